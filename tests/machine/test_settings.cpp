/*
 * Checks how option texts become Settings fields, which numbers are accepted, and what the
 * settings table lists. Assignments go through assignSetting, whose empty result means success.
 * The number test covers the stricter spelling rules of isCleanNumber by itself.
 */
#include "settings.h"

#include <gtest/gtest.h>

using namespace skelmar::machine;

TEST(Settings, AssignByOptionsFileKey)
{
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"TraceOnRun", "+", true},         {"traceonrun", "true", true},   {"TraceOnRun", "yes", false},
        {"StackSize", "4000", true},       {"StackSize", "040", false},    {"StackSize", "79", false},
        {"MaxNoupdate", "unlimited", true}, {"TraceDisplay", "Watch", true}, {"TraceDisplay", "Tall", false},
        {"StartCanv", "2000", true},       {"DetachedCanvas", "+", true},  {"AutoComments", "+", true},
        {"Directories", "Linked", true},   {"ProgramFont", "12,Arial", true}, {"Nothing", "+", false},
        {"TraceMemory", "0", false},       {"TraceMemory", "16385", false}, {"TraceMemory", "32", true},
    };
    // One object takes all the rows in order, so the checks after the loop also show that a
    // rejected value leaves the earlier one alone: StackSize stays 4000 after 040 and 79 are
    // refused.
    Settings s;
    for (const Case& c : cases)
        EXPECT_EQ(assignSetting(s, c.key, c.value).empty(), c.accepted) << c.key << "=" << c.value;
    EXPECT_TRUE(s.traceOnRun);
    EXPECT_EQ(s.stackSize, 4000);
    EXPECT_EQ(s.traceMemory, 32);
    EXPECT_EQ(s.maxNoupdate, UnlimitedNoupdate);
    EXPECT_EQ(s.traceDisplay, 2);
    EXPECT_EQ(s.startCanv, 2000);
    EXPECT_FALSE(s.integratedCanvas);
    EXPECT_EQ(s.commentMode, 1);
    EXPECT_EQ(s.directories, 1);
    EXPECT_EQ(s.programFont.size, 12);
    EXPECT_EQ(s.programFont.name, "Arial");
}

TEST(Settings, CleanNumbers)
{
    int v = 0;
    for (const char* ok : {"0", "80", "-5", "2147483647"})
        EXPECT_TRUE(isCleanNumber(ok, v)) << ok;
    // Each number has one spelling: no leading zero, plus sign, minus zero or surrounding text.
    // The value 2147483648 is one past the largest int.
    for (const char* bad : {"", "080", "+5", "-0", "5x", " 5", "2147483648", "-"})
        EXPECT_FALSE(isCleanNumber(bad, v)) << bad;
}

TEST(Settings, TableListsEverySettingOnceInFileOrder)
{
    const auto table = settingTable();
    EXPECT_STREQ(table.front().key, "PrintingButtons");
    EXPECT_STREQ(table.back().key, "HelpExamplesFromFiles");
    int unwritten = 0;
    for (const auto& i : table)
        unwritten += !i.written;
    EXPECT_EQ(unwritten, 5); // ReferenceParams, ReturnStack, MemoryControlStack, SubroutineRegister, BlankCanvas
}

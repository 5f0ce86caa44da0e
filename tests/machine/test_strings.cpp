#include "pcode_asm.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>

using skelmar::machine::Machine;
using skelmar::test::TestMachine;

namespace {

std::string stringAt(TestMachine& t, int32_t a) { return t.m.readString(a, false); }

// Runs source and returns the string whose address is on top of the stack.
std::string result(const char* source, bool autoDelete = true)
{
    TestMachine t;
    t.settings.autoDelStrings = autoDelete;
    t.run(source);
    EXPECT_TRUE(t.host.errors.empty()) << source << ": " << (t.host.errors.empty() ? "" : t.host.errors[0].second);
    return t.stack().empty() ? "<empty stack>" : stringAt(t, t.stack().back());
}

struct StringCase {
    const char* source;
    const char* expected;
};

class StringResult : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringResult, Produces)
{
    EXPECT_EQ(result(GetParam().source), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Instructions, StringResult, ::testing::Values(
    StringCase{"LDIN 321 CTOS", "A"},
    StringCase{"LDIN -42 ITOS", "-42"},
    StringCase{"LDIN -1 LDIN 2 HEXS", "FFFFFFFF"},
    StringCase{"LDIN 255 LDIN 4 HEXS", "00FF"},
    StringCase{"LDIN 1 LDIN 3 LDIN 20 QTOS", "0.33333333333333300000"},
    StringCase{"LDIN -5 LDIN 2 LDIN 0 QTOS", "-3"},
    StringCase{"LDIN 2 LDIN 3 LDIN 2 QTOS", "0.67"},
    StringCase{"LDIN 100 LDIN 1 LDIN 1 QTOS", "100.0"},
    StringCase{"LSTR \"ab\" LSTR \"cd\" SCAT", "abcd"},
    StringCase{"LSTR \"aBz9\" LDIN 1 CASE", "ABZ9"},
    StringCase{"LSTR \"aBz9\" LDIN -1 CASE", "abz9"},
    StringCase{"LSTR \"aBz9\" LDIN 0 CASE", "aBz9"},
    StringCase{"LSTR \"hello\" LDIN 2 LDIN 3 COPY", "ell"},
    StringCase{"LSTR \"hello\" LDIN -4 LDIN 2 COPY", "he"},
    StringCase{"LSTR \"hello\" LDIN 9 LDIN 2 COPY", ""},
    StringCase{"LSTR \"hello\" LDIN 4 LDIN 99 COPY", "lo"},
    StringCase{"LSTR \"hello\" LDIN 6 LDIN 1 COPY", ""},
    StringCase{"LSTR \"hello\" LDIN 1 LDIN 0 COPY", ""},
    StringCase{"LSTR \"hello\" LDIN 1 LDIN -3 COPY", ""},
    StringCase{"LSTR \"hello\" LDIN 2147483647 LDIN 2147483647 COPY", ""},
    StringCase{"LSTR \"\" LDIN 1 LDIN 5 COPY", ""},
    StringCase{"LSTR \"\" LDIN 1 CASE", ""},
    StringCase{"LSTR \"@[`{az AZ\" LDIN 1 CASE", "@[`{AZ AZ"},
    StringCase{"LSTR \"@[`{az AZ\" LDIN -1 CASE", "@[`{az az"},
    StringCase{"LSTR \"hello\" LDIN 2 LDIN 2 DELS", "hlo"},
    StringCase{"LSTR \"hello\" LDIN 0 LDIN 2 DELS", "hello"},
    StringCase{"LSTR \"XY\" LSTR \"hello\" LDIN 3 INSS", "heXYllo"},
    StringCase{"LSTR \"XY\" LSTR \"hello\" LDIN 99 INSS", "helloXY"},
    StringCase{"LSTR \"b\" LSTR \"a\" SMAX", "b"},
    StringCase{"LSTR \"b\" LSTR \"a\" SMIN", "a"}));

struct ValueCase {
    const char* source;
    int32_t expected;
};

class StringValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StringValue, Produces)
{
    TestMachine t;
    t.run(GetParam().source);
    ASSERT_TRUE(t.host.errors.empty()) << GetParam().source;
    ASSERT_FALSE(t.stack().empty());
    EXPECT_EQ(t.stack().back(), GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Conversions, StringValue, ::testing::Values(
    ValueCase{"LSTR \" -12 \" LDIN 7 SVAL", -12},
    ValueCase{"LSTR \"12x\" LDIN 7 SVAL", 7},
    ValueCase{"LSTR \"99999999999\" LDIN 7 SVAL", 7},
    ValueCase{"LSTR \"2.5\" LDIN 10 LDIN 7 QVAL", 25},
    ValueCase{"LSTR \"2.5\" LDIN 1 LDIN 7 QVAL", 2},
    ValueCase{"LSTR \"abc\" LDIN 10 LDIN 7 QVAL", 7},
    ValueCase{"LSTR \"hello\" SLEN", 5},
    ValueCase{"LSTR \"ll\" LSTR \"hello\" POSS", 3},
    ValueCase{"LSTR \"\" LSTR \"hello\" POSS", 0},
    ValueCase{"LSTR \"ab\" LSTR \"ab\" SEQL", -1},
    ValueCase{"LSTR \"ab\" LSTR \"abc\" SLES", -1},
    ValueCase{"LSTR \"b\" LSTR \"abc\" SMOR", -1},
    ValueCase{"LSTR \"ab\" LSTR \"ab\" SNEQ", 0},
    ValueCase{"LSTR \"ab\" LSTR \"ab\" SLEQ", -1},
    ValueCase{"LSTR \"a\" LSTR \"b\" SMEQ", 0},
    // The search: a false start just before the match, the match at the very end, a needle as
    // long as and longer than the string searched, an empty string searched.
    ValueCase{"LSTR \"aab\" LSTR \"xaaab\" POSS", 3},
    ValueCase{"LSTR \"hello\" LSTR \"hello\" POSS", 1},
    ValueCase{"LSTR \"helloo\" LSTR \"hello\" POSS", 0},
    ValueCase{"LSTR \"a\" LSTR \"\" POSS", 0},
    ValueCase{"LSTR \"\" LSTR \"\" POSS", 0},
    ValueCase{"LSTR \"z\" LSTR \"abc\" POSS", 0}));

TEST(Heap, ConcatenationReusesReleasedOperand)
{
    TestMachine t;
    t.run("LSTR \"ab\" LSTR \"cd\" SCAT");
    // "ab" at 800, "cd" at 803; SCAT releases "cd" and puts "abcd" there.
    EXPECT_EQ(t.stack(), std::vector<int32_t>{803});
    EXPECT_EQ(t.m.readString(803, false), "abcd");
    EXPECT_EQ(t.m.heapTop, 807);
}

TEST(Heap, WithoutAutoDeleteEveryStringStays)
{
    TestMachine t;
    t.settings.autoDelStrings = false;
    t.run("LSTR \"ab\" LSTR \"cd\" SCAT HCLR");
    EXPECT_EQ(t.stack(), std::vector<int32_t>{806});
    EXPECT_EQ(t.m.readString(800, false), "ab");
    EXPECT_EQ(t.m.readString(803, false), "cd");
    EXPECT_EQ(t.m.heapTop, 810);
}

TEST(Heap, FixPointProtectsAndHclrReleases)
{
    TestMachine t;
    t.run("LSTR \"ab\" HFIX LSTR \"cd\" HCLR");
    EXPECT_EQ(t.m.heapFix, 802);
    EXPECT_EQ(t.m.heapTop, 802);
    EXPECT_EQ(t.m.heapHigh, 805);
}

TEST(Heap, StaleAndOddCells)
{
    TestMachine t;
    t.run("LDIN 97 STVG 300 LDIN 300 STVG 301 LDIN 98 STVG 302 LDIN 300 SLEN LDIN 900 SLEN");
    // 300 is skipped when read, still counted by SLEN; above the heap top reads as empty.
    EXPECT_EQ(t.m.readString(300, false), "ab");
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(t.m.readString(900, true), "");
    EXPECT_EQ(t.m.heapTop, 799) << "reading above the top releases nothing";
}

TEST(Heap, BufferLayout)
{
    TestMachine t;
    t.run("LDIN 32 BUFR");
    EXPECT_EQ(t.stack(), std::vector<int32_t>{800});
    EXPECT_EQ(t.m.peek(800), 835);
    EXPECT_EQ(t.m.peek(801), 803);
    EXPECT_EQ(t.m.peek(802), 803);
    EXPECT_EQ(t.m.heapTop, 835);
}

TEST(Heap, BufferOverflowStoresNothing)
{
    TestMachine t;
    t.settings.stackSize = 20000;
    t.run("LDIN 5000 BUFR");
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0], "Heap overflow on buffer creation - the strings in use fill the Memory Heap");
    EXPECT_EQ(t.m.heapTop, 19999);
}

TEST(Text, WritesToOutputAndConsole)
{
    TestMachine t;
    t.run("LSTR \"hi\" TEXT NEWL LSTR \"\" TEXT");
    EXPECT_EQ(t.host.output, "hi\n");
    EXPECT_EQ(t.host.console, "hi\n");
    EXPECT_EQ(t.m.heapTop, 799);
}

} // namespace

// Cells that are no characters are passed over wherever they lie, also where a limited read
// (COPY's) has to look past them for the characters it still wants; a string running to the last
// cell of memory ends there.
TEST(HeapStrings, CellsOutsideTheCharactersAreSkippedInEveryRead)
{
    TestMachine t;
    t.run("LSTR \"abcdef\" DUPL DUPL DUPL LDIN 1 PLUS LDIN 300 SWAP SPTR LDIN 3 PLUS LDIN -7 SWAP SPTR");
    ASSERT_TRUE(t.host.errors.empty());
    const int32_t a = t.stack().front();
    EXPECT_EQ(t.m.readString(a, false), "acef");
    EXPECT_EQ(t.m.readString(a, false, 2), "ac");
    EXPECT_EQ(t.m.readString(a, false, 3), "ace");
    EXPECT_EQ(t.m.readString(a, false, 0), "");
    for (int32_t c = skelmar::machine::MemoryHigh - 2; c <= skelmar::machine::MemoryHigh; ++c)
        t.m.cell(c) = 'x';
    t.m.heapTop = skelmar::machine::MemoryHigh;
    EXPECT_EQ(t.m.readString(skelmar::machine::MemoryHigh - 2, false), "xxx");
    EXPECT_EQ(t.m.readString(skelmar::machine::MemoryHigh - 2, false, 2), "xx");
}

namespace {

struct CellsCase {
    const char* name;
    const char* tail;     // the instructions applied to the string "abcde" at 800 (heap top 802)
    bool autoDelete;
    int32_t address;      // of the result
    const char* expected; // "" when the result is a number
    int32_t heapTop;
};

class OnTheCells : public ::testing::TestWithParam<CellsCase> {};

// COPY, CASE, POSS and the comparisons work on the cells in place: a released operand is written over by its own
// result, a string running on above the heap top is copied before the cells it is copied into are
// stored, and a cell that is no character sends the instruction the long way with the same result.
TEST_P(OnTheCells, MatchTheCharacterReads)
{
    const CellsCase& c = GetParam();
    TestMachine t;
    t.settings.autoDelStrings = c.autoDelete;
    // "ab" at 800..802, then its 0 and the cells above the heap top overwritten: "abcde" 0.
    t.run(std::string("LSTR \"ab\" LDIN 99 LDIN 802 SPTR LDIN 100 LDIN 803 SPTR LDIN 101 LDIN 804 SPTR "
                      "LDIN 0 LDIN 805 SPTR ")
          + c.tail);
    ASSERT_TRUE(t.host.errors.empty()) << c.name << ": " << t.host.errors[0].second;
    ASSERT_FALSE(t.stack().empty()) << c.name;
    if (*c.expected) {
        EXPECT_EQ(t.stack().back(), c.address) << c.name;
        EXPECT_EQ(t.m.readString(t.stack().back(), false), c.expected) << c.name;
    } else {
        EXPECT_EQ(t.stack().back(), c.address) << c.name;
    }
    EXPECT_EQ(t.m.heapTop, c.heapTop) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Strings, OnTheCells, ::testing::Values(
    CellsCase{"CopyReleased", "LDIN 800 LDIN 2 LDIN 3 COPY", true, 800, "bcd", 803},
    CellsCase{"CopyAboveTop", "LDIN 800 LDIN 1 LDIN 9 COPY", false, 803, "abcde", 808},
    CellsCase{"CaseAboveTop", "LDIN 800 LDIN 1 CASE", false, 803, "ABCDE", 808},
    CellsCase{"CaseReleased", "LDIN 800 LDIN 1 CASE", true, 800, "ABCDE", 805},
    CellsCase{"PosReleases", "LDIN 801 LDIN 800 POSS", true, 2, "", 799},
    CellsCase{"PosFixed", "HFIX LDIN 801 LDIN 800 POSS", true, 2, "", 802},
    CellsCase{"CopyOdd", "LDIN 300 LDIN 802 SPTR LDIN 800 LDIN 2 LDIN 3 COPY", true, 800, "bde", 803},
    CellsCase{"CaseOdd", "LDIN -5 LDIN 801 SPTR LDIN 800 LDIN 1 CASE", true, 800, "ACDE", 804},
    CellsCase{"PosOddNeedle", "LDIN 300 LDIN 801 SPTR LDIN 801 LDIN 800 POSS", false, 2, "", 802},
    CellsCase{"PosOddString", "LDIN 300 LDIN 800 SPTR LDIN 801 LDIN 800 POSS", false, 1, "", 802},
    CellsCase{"CopyAboveHeapTop", "LDIN 900 LDIN 1 LDIN 3 COPY", true, 803, "", 803},
    CellsCase{"LessPrefix", "LDIN 801 LDIN 800 SLES", true, 0, "", 799},
    CellsCase{"MoreFirstCell", "LDIN 801 LDIN 800 SMOR", true, -1, "", 799},
    CellsCase{"EqualEmpty", "LDIN 900 LDIN 901 SEQL", true, -1, "", 802},
    CellsCase{"LessOdd", "LDIN 300 LDIN 801 SPTR LDIN 802 LDIN 800 SLES", false, 0, "", 802},
    CellsCase{"MaxReleasedOver", "LDIN 801 LDIN 800 SMAX", true, 800, "bcde", 804},
    CellsCase{"MinAboveTop", "LDIN 801 LDIN 800 SMIN", false, 803, "abcde", 808},
    CellsCase{"MinEmpty", "LDIN 800 LDIN 900 SMIN", true, 803, "", 803},
    CellsCase{"PosAboveHeapTop", "LDIN 900 LDIN 800 POSS", true, 0, "", 799}));

// The result that meets the end of the heap: stored up to its last cell without its 0 when it does
// not fit, and the overflow shown once.
TEST(HeapStrings, CopyAndCaseStopAtTheEndOfTheHeap)
{
    struct Case {
        const char* tail;
        int room; // cells left above "hello" when the result is made
        const char* stored;
    };
    for (const Case c : {Case{"LDIN 1 LDIN 5 COPY", 6, "hello"}, Case{"LDIN 1 LDIN 5 COPY", 5, "hello"},
                         Case{"LDIN 2 LDIN 9 COPY", 3, "ell"}, Case{"LDIN 1 CASE", 3, "HEL"},
                         Case{"LDIN 1 CASE", 0, ""}}) {
        TestMachine t;
        t.settings.stackSize = 20000;
        t.settings.autoDelStrings = false;
        // The buffer leaves "hello" (6 cells) followed by `room` cells.
        const int m = 25000 - c.room - 6 - 20003;
        t.run("LDIN " + std::to_string(m) + " BUFR LSTR \"hello\" " + c.tail);
        const int32_t address = 25000 - c.room + 1;
        ASSERT_TRUE(t.host.errors.empty()) << c.tail;
        const bool fits = c.room >= 6;
        EXPECT_EQ(t.host.messages.size(), fits ? 0u : 1u) << c.tail << c.room;
        if (!fits) {
            EXPECT_EQ(t.host.messages[0], "Heap overflow on string creation - the strings in use fill the Memory Heap");
            EXPECT_EQ(t.m.heapTop, 25000);
        }
        ASSERT_GE(t.stack().size(), 2u);
        EXPECT_EQ(t.stack()[1], address) << c.tail << c.room;
        std::string cells;
        for (int32_t a = address; a <= 25000 && a < address + static_cast<int>(std::strlen(c.stored)); ++a)
            cells.push_back(static_cast<char>(t.m.peek(a)));
        EXPECT_EQ(cells, c.stored) << c.tail << c.room;
        if (fits) {
            EXPECT_EQ(t.m.peek(address + 5), 0);
        }
    }
}

TEST(HeapStrings, UnassignedOperandsFaultWithRun1)
{
    for (const char* source : {"LDIN 0 LDIN 1 LDIN 2 COPY", "LDIN 0 LDIN 1 CASE", "LDIN 0 LSTR \"a\" POSS",
                               "LSTR \"a\" LDIN 0 POSS"}) {
        TestMachine t;
        t.run(source);
        ASSERT_EQ(t.host.errors.size(), 1u) << source;
        EXPECT_EQ(t.host.errors[0].second.substr(0, 31), "Run1: String pointer unassigned") << source;
    }
}

} // namespace

namespace {

// A loop on a 5000-cell heap (the memory stack takes the rest) that leaves temporaries behind;
// `keep` strings are held in memory cells, on the stack or as a buffer all the while.
struct ReclaimCase {
    const char* name;
    const char* setup; // line 1
    const char* turn;  // line 2, repeated
    bool autoDelete;
    Machine::Stop stop;
};

class HeapReclaim : public ::testing::TestWithParam<ReclaimCase> {};

TEST_P(HeapReclaim, TemporariesNobodyHoldsMakeRoom)
{
    const ReclaimCase& c = GetParam();
    TestMachine t;
    t.settings.stackSize = 20000;
    t.settings.autoDelStrings = c.autoDelete;
    t.m.maxCycles = 40000;
    t.run(std::string(c.setup) + "\n" + c.turn + " JUMP 2\n");
    ASSERT_TRUE(t.host.errors.empty()) << t.host.errors[0].second;
    EXPECT_EQ(t.m.stopReason, c.stop) << t.m.errorText;
    EXPECT_LE(t.m.heapTop, 25000);
    if (c.stop != Machine::Stop::CycleLimit)
        return;
    // What was held reads as it was made.
    EXPECT_EQ(stringAt(t, t.m.peek(30)), "kept");
    ASSERT_FALSE(t.stack().empty());
    EXPECT_EQ(stringAt(t, t.stack().front()), "bottom");
    if (const int32_t b = t.m.peek(32)) { // the buffer's ring cells and positions
        EXPECT_EQ(t.m.peek(b), b + 13);
        EXPECT_EQ(t.m.peek(b + 1), b + 3);
        EXPECT_EQ(t.m.peek(b + 2), b + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, HeapReclaim, ::testing::Values(
    // SLEN never releases; a string above the fix point is held by a cell.
    ReclaimCase{"Length", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 0 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS SLEN STVG 21", true, Machine::Stop::CycleLimit},
    // A buffer made above the fix point stays whole.
    ReclaimCase{"Buffer", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 10 BUFR STVG 32 LDIN 0 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS SLEN STVG 21", true, Machine::Stop::CycleLimit},
    // Without auto-delete every string stays, as the learner asked.
    ReclaimCase{"AutoDeleteOff", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 0 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS SLEN STVG 21", false, Machine::Stop::Overflow},
    // Fixed strings that nothing refers to any more make room below the fix point.
    ReclaimCase{"Fixed", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 0 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS STVG 31 HFIX", true, Machine::Stop::CycleLimit},
    // An integer that runs through the heap's addresses holds one string at a time.
    ReclaimCase{"Pinned", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 0 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS SLEN LDVG 33 PLUS STVG 33", true, Machine::Stop::CycleLimit},
    // Every string held, one to a cell: the heap really is full.
    ReclaimCase{"Held", "LSTR \"bottom\" LSTR \"kept\" STVG 30 LDIN 100 STVG 20",
                "LDVG 20 INCR STVG 20 LDVG 20 ITOS LDVG 20 SPTR HFIX", true, Machine::Stop::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

// Random string programs on a small heap, three ways: without reclaiming on a large heap, with
// only the top of the heap reclaimed (as before free runs were reused), and as now. Wherever the
// top alone was enough, the run is the same to the last cell; wherever it was not, the run now
// writes what the large heap writes, up to where the small one really fills (then its output is
// the start of the other's).
TEST(HeapReclaim, RandomStringProgramsWriteWhatALargeHeapWrites)
{
    // Each leaves the stack as it found it and, as the compilers do, fixes what it stores in a
    // string variable, so that no string is read after it was released.
    const char* snippets[] = {
        "LSTR \"ab\" LDVG 20 ITOS SCAT TEXT NEWL",
        "LDVG 20 ITOS SLEN STVG 22",
        "LDIN 55 CTOS LDVG 20 ITOS POSS STVG 23",
        "LDVG 24 LSTR \"xy\" SCAT LDIN 2 LDIN 7 COPY STVG 24 HFIX",
        "LDVG 24 LSTR \"\" SCAT TEXT NEWL",
        "LDVG 24 LSTR \"m\" SMAX LDIN 1 CASE TEXT NEWL",
        "LDVG 20 ITOS LSTR \"-\" SCAT LDVG 20 LDIN 3 MOD ITOS SCAT LDIN 2 LDIN 1 DELS TEXT NEWL",
        "LDVG 22 LDVG 23 PLUS ITOS TEXT NEWL",
        "LDVG 20 LDIN 4 HEXS STVG 25 HFIX",
        "LDVG 25 LDVG 24 LDIN 2 INSS TEXT NEWL",
        "LSTR \"q\" LDVG 20 ITOS SLES ITOS TEXT NEWL",
        "LDVG 24 LDVG 20 ITOS SCAT STVG 26 HFIX LDVG 26 SLEN LDVG 27 PLUS STVG 27",
    };
    constexpr int count = sizeof snippets / sizeof snippets[0];
    std::mt19937 random(20260126);
    int topOnly = 0, freeRuns = 0;
    for (int program = 0; program < 60; ++program) {
        std::string source = "LDIN 0 STVG 20 LSTR \"\" STVG 24 HFIX LSTR \"z\" STVG 25 HFIX\nLDVG 20 INCR STVG 20\n";
        const int lines = 1 + static_cast<int>(random() % 4);
        for (int l = 0; l < lines; ++l) {
            const int n = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < n; ++k)
                source += std::string(snippets[random() % count]) + " ";
            source += "\n";
        }
        source += "JUMP 2\n";
        SCOPED_TRACE(source);
        TestMachine large, before, now;
        large.m.reclaimStrings = false;
        before.m.reuseFreeRuns = false;
        before.settings.stackSize = now.settings.stackSize = 20000;
        for (TestMachine* t : {&large, &before, &now}) {
            t->m.maxCycles = 30000;
            t->run(source);
            ASSERT_TRUE(t->host.errors.empty()) << t->host.errors[0].second;
        }
        if (before.m.stopReason == Machine::Stop::CycleLimit) {
            EXPECT_EQ(now.host.output, before.host.output);
            EXPECT_EQ(now.m.cycles, before.m.cycles);
            EXPECT_TRUE(now.m.memory == before.m.memory);
            EXPECT_EQ(now.m.heapTop, before.m.heapTop);
            EXPECT_EQ(now.m.heapFix, before.m.heapFix);
            EXPECT_EQ(now.m.heapHigh, before.m.heapHigh);
            topOnly += large.m.heapHigh - large.m.heapBase > 25000 - now.m.heapBase;
            continue;
        }
        ASSERT_EQ(before.m.stopReason, Machine::Stop::Overflow);
        if (now.m.stopReason == Machine::Stop::CycleLimit && large.m.stopReason == Machine::Stop::CycleLimit) {
            EXPECT_EQ(now.host.output, large.host.output);
            EXPECT_EQ(now.m.cycles, large.m.cycles);
        } else {
            // Whichever really filled its heap stopped first: its whole lines start the other's.
            const bool nowFirst = now.m.stopReason == Machine::Stop::Overflow &&
                                  (large.m.stopReason != Machine::Stop::Overflow || now.m.cycles <= large.m.cycles);
            const std::string& out = (nowFirst ? now : large).host.output;
            const std::string whole = out.substr(0, out.rfind('\n') + 1); // the line being written stops short
            EXPECT_EQ((nowFirst ? large : now).host.output.substr(0, whole.size()), whole);
        }
        freeRuns += now.m.stopReason == Machine::Stop::CycleLimit;
    }
    // Programs that needed more heap than the small one has, made room for either way.
    EXPECT_GE(topOnly, 3);
    EXPECT_GE(freeRuns, 10);
}

} // namespace

// COPY, POSS and CASE find a string's end and its odd cells sixteen cells at a time: wherever
// the 0 or an odd cell falls in or across a group of sixteen, and when the string runs on to the
// end of memory, the instructions give what reading the characters one by one gives.
TEST(HeapStrings, EveryLengthAndOddCellReadsAsTheCharacters)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const int length : {0, 1, 7, 15, 16, 17, 31, 32, 33, 47, 50}) {
        for (const int odd : {-1, 0, 1, 14, 15, 16, 17, 32, 49}) {
            if (odd >= length)
                continue;
            for (const int32_t value : {300, -7}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " odd cell " << odd << " = " << value);
                const std::string text = alphabet.substr(0, static_cast<size_t>(length));
                std::string shown = text; // what a character read gives
                if (odd >= 0)
                    shown.erase(static_cast<size_t>(odd), 1);
                // The string at 800, its odd cell written over, then: COPY of all but the first
                // character, POSS of its last character, CASE up.
                std::string src = "LSTR \"" + text + "\" ";
                if (odd >= 0)
                    src += "LDIN " + std::to_string(value) + " LDIN " + std::to_string(800 + odd) + " SPTR ";
                src += "HFIX LDIN 800 LDIN 2 LDIN 99 COPY ";
                src += "LSTR \"" + (shown.empty() ? std::string("?") : shown.substr(shown.size() - 1)) + "\" LDIN 800 POSS ";
                src += "LDIN 800 LDIN 1 CASE";
                TestMachine t;
                t.run(src);
                ASSERT_TRUE(t.host.errors.empty());
                const std::vector<int32_t> s = t.stack();
                ASSERT_EQ(s.size(), 4u);
                EXPECT_EQ(t.m.readString(s[1], false), shown.empty() ? "" : shown.substr(1));
                EXPECT_EQ(s[2], shown.empty() ? 0 : static_cast<int32_t>(shown.size()));
                std::string upper = shown;
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                EXPECT_EQ(t.m.readString(s[3], false), upper);
            }
        }
    }
    // Characters up to the last cell of memory and no 0 after them, in a buffer that fills the
    // heap: POSS finds the last one.
    for (const int32_t from : {skelmar::machine::MemoryHigh - 20, skelmar::machine::MemoryHigh - 5}) {
        TestMachine t;
        for (int32_t a = from; a <= skelmar::machine::MemoryHigh; ++a)
            t.m.cell(a) = 'a' + (a % 26);
        const std::string last(1, static_cast<char>('a' + skelmar::machine::MemoryHigh % 26));
        const int m = skelmar::machine::MemoryHigh - 802 - 3; // the buffer after the needle's two cells
        t.run("LSTR \"" + last + "\" LDIN " + std::to_string(m) + " BUFR SWAP HFIX LDIN " + std::to_string(from) + " POSS");
        ASSERT_TRUE(t.host.errors.empty());
        ASSERT_EQ(t.m.heapTop, skelmar::machine::MemoryHigh);
        EXPECT_EQ(t.stack().back(), skelmar::machine::MemoryHigh - from + 1) << from;
    }
}

// A string is read as its cells are when it is read, not as they were made: between two
// instructions (at a line end, or a pause inside a line) the window, or a step back in time, may
// change memory, so no length found when the string was made may be trusted.
TEST(HeapStrings, AStringChangedAfterItWasMadeIsReadAsItIs)
{
    for (const bool sameLine : {true, false}) {
        SCOPED_TRACE(sameLine ? "same line" : "next line");
        TestMachine t;
        // "hello" copied; POSS of "l" in the copy, at once or on the next line.
        t.load(std::string("LSTR \"l\" LSTR \"hello\" LDIN 1 LDIN 5 COPY") + (sameLine ? " POSS" : "\nPOSS"));
        int32_t copy = 0;
        t.host.onEvents = [&] {
            // At the first line end: the copy's second cell is no character any more.
            if (copy == 0 && t.m.evalHeight == 2) {
                copy = t.m.eval[2];
                t.m.cell(copy + 1) = 300;
            }
        };
        t.m.run(false);
        ASSERT_TRUE(t.host.errors.empty());
        ASSERT_EQ(t.stack().size(), 1u);
        // "hllo" once the odd cell is passed over; "hello" when POSS ran before the line end.
        EXPECT_EQ(t.stack()[0], sameLine ? 3 : 2);
        EXPECT_EQ(copy != 0, !sameLine);
    }
}

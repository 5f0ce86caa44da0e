/*
 * Checks the tables a compile leaves behind, from the store that holds them to the usage and PCode
 * tables written into it. TableStore keeps rows as strings with bars between the fields and adds
 * to one current table, so selectTable has to come before addRow. The usage tests reset a
 * UsageTable, record uses and compare the rows writeUsageTable makes from it. The PCode tests
 * format single lines with pcodeListingRows, then let writePCodeListings list a whole store.
 */
#include "analysis.h"
#include "tables.h"

#include "NativeTypes.h"
#include "PCodeTypes.h"

#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

using Rows = std::vector<std::string>;

// A result of -1 means the table is missing and no header was given to create it with; the current
// table then stays as it was. Selecting A without a header keeps its rows, while the last call,
// with a header and true, replaces the header and empties the table.
TEST(TableStore, SelectTableFindsCreatesOrRefuses)
{
    TableStore s;
    EXPECT_EQ(s.selectTable("Lexemes", std::nullopt, true), -1);
    EXPECT_EQ(s.current, -1);
    s.addRow("ignored"); // no current table
    EXPECT_EQ(s.selectTable("A", "x|y", false), 0);
    s.addRow(std::string(250, 'a'));
    EXPECT_EQ(s.tables[0].rows[0].size(), 200u);
    EXPECT_EQ(s.selectTable("B", "z", false), 1);
    EXPECT_EQ(s.selectTable("Missing", std::nullopt, false), -1);
    EXPECT_EQ(s.current, 1); // unchanged
    EXPECT_EQ(s.selectTable("A", std::nullopt, false), 0);
    EXPECT_EQ(s.tables[0].rows.size(), 1u);
    EXPECT_EQ(s.selectTable("A", "p|q", true), 0);
    EXPECT_TRUE(s.tables[0].rows.empty());
    EXPECT_EQ(s.tables[0].header, "p|q");
}

// The key picks the row, and each field of the new text is appended to the field at the same
// position. "||||Start" has four empty fields before its word, so Start lands in the fifth, Entry
// State, and the first four stay unchanged.
TEST(TableStore, MergeCellsAppendsFieldByField)
{
    TableStore s;
    s.selectTable("Lexemes", "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref", false);
    s.addRow("1|1|program|program");
    // This row stands before the one with key 2, so a search for "2|" anywhere in the text would
    // stop here. The whole first field has to match.
    s.addRow("12|2|x|identifier");
    s.addRow("2|1|demo|identifier");

    EXPECT_TRUE(s.mergeCells("2", "||||Start"));
    EXPECT_EQ(s.tables[0].rows[2], "2|1|demo|identifier|Start|");
    EXPECT_TRUE(s.mergeCells("2", "|||||ProgSemi"));
    EXPECT_EQ(s.tables[0].rows[2], "2|1|demo|identifier|Start|ProgSemi|");
    // An existing field grows; fewer new fields leave the rest as they were.
    EXPECT_TRUE(s.mergeCells("2", "||||PROG "));
    EXPECT_EQ(s.tables[0].rows[2], "2|1|demo|identifier|StartPROG |ProgSemi|");
    EXPECT_TRUE(s.mergeCells("12", "|||||||E-i "));
    EXPECT_EQ(s.tables[0].rows[1], "12|2|x|identifier||||E-i |");
    EXPECT_FALSE(s.mergeCells("3", "||||x"));
    // The hint is only a shortcut: a wrong one still finds the row.
    EXPECT_TRUE(s.mergeCells("1", "||||Start", 2));
    EXPECT_EQ(s.tables[0].rows[0], "1|1|program|program|Start|");

    s.addRow("4|" + std::string(190, 'a'));
    EXPECT_TRUE(s.mergeCells("4", "|" + std::string(30, 'b')));
    EXPECT_EQ(s.tables[0].rows[3].size(), 200u);
}

TEST(UsageTable, ResetListsGroupsByLevelThenStructures)
{
    UsageTable u;
    u.reset();
    ASSERT_GT(u.count, 0);
    EXPECT_EQ(u[0].name, "Turtle: relative movement");
    EXPECT_EQ(u[0].kind, UsageHeading);
    // Within a group, level 1 items come before level 2 items, in table order.
    int lastLevel = 0;
    int i = 1;
    // Stops only at the next heading, so a second group has to follow; i - 1 is then the last item
    // of the first.
    for (; u[i].kind != UsageHeading; ++i) {
        EXPECT_GE(u[i].level, lastLevel);
        lastLevel = u[i].level;
    }
    EXPECT_EQ(u[i - 1].kind, UsageLastItem);
    EXPECT_EQ(u[1].name, "back");
    const Texpritem* structures = u.find("Command structures");
    ASSERT_NE(structures, nullptr);
    EXPECT_EQ(structures[1].name, "if");
    EXPECT_EQ(structures[7].name, "function");
    EXPECT_EQ(structures[7].level, 3);
    EXPECT_EQ(structures[7].kind, UsageLastItem);
    EXPECT_EQ(u[u.count - 1].name, "Subroutine calls");
    EXPECT_EQ(u.count, 11 + machine::nativeCount() + 8 + 1);
}

TEST(UsageTable, WrittenRowsShowOnlyUsedGroupsWithTotals)
{
    UsageTable u;
    u.reset();
    u.recordUse("forward", 3);
    u.recordUse("forward", 7);
    u.recordUse("color", 4);
    // Not a name that reset lists, so it appears with level 0 under Subroutine calls. Its single
    // row has count 2, and so has the total: totals add up counts, not rows.
    u.recordUse("spiral", 9);
    u.recordUse("spiral", 12);
    u.recordUse("if", 5);
    EXPECT_EQ(u.find("colour")->count, 1);
    TableStore s;
    writeUsageTable(s, u);
    const Tdisplay* t = s.find("Usage");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header, "Expression|Level|Count|Program Lines|Category");
    EXPECT_EQ(t->rows, (Rows{
                           "||||Turtle: relative movement",
                           "forward|1|2|3 7 ",
                           "|TOTAL:|2",
                           "||||Other Turtle commands",
                           "colour|1|1|4 ",
                           "|TOTAL:|1",
                           "||||Command structures",
                           "if|1|1|5 ",
                           "|TOTAL:|1",
                           "||||Subroutine calls",
                           "spiral|0|2|9 12 ",
                           "|TOTAL:|2",
                       }));
}

// Values are stored from index 1 and count is the index of the last one. The list has to fit the
// values array.
machine::PCodeLine makeLine(std::initializer_list<int32_t> values)
{
    machine::PCodeLine l;
    for (int32_t v : values)
        l.values[static_cast<size_t>(++l.count)] = v;
    return l;
}

TEST(PCodeListing, RowsOfTenWithContinuations)
{
    using namespace machine::op;
    Rows rows;
    machine::PCodeLine l;
    // Ten values fill a row, and continuation rows start with dots in place of the line number: 23
    // codes give rows of 10, 10 and 3.
    for (int i = 0; i < 23; ++i)
        l.values[static_cast<size_t>(++l.count)] = DUPL;
    pcodeListingRows(l, 4, true, false, rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "4|DUPL|DUPL|DUPL|DUPL|DUPL|DUPL|DUPL|DUPL|DUPL|DUPL");
    EXPECT_EQ(rows[2], "...|DUPL|DUPL|DUPL");

    rows.clear();
    l.count = 10;
    pcodeListingRows(l, 4, true, false, rows);
    EXPECT_EQ(rows.size(), 1u);
    rows.clear();
    l.count = 0;
    pcodeListingRows(l, 4, true, false, rows);
    EXPECT_EQ(rows, Rows{"4"});
}

TEST(PCodeListing, FourModes)
{
    using namespace machine::op;
    // LDIN takes 255 as its argument. LSTR takes values up to the zero: 72 shows as H, while 7 and
    // 0 are not printable and show as numbers. 6 and 300 then stand where codes are expected but
    // match none, and the final JUMP lacks its argument, which adds the message row.
    const machine::PCodeLine l = makeLine({LDIN, 255, LSTR, 72, 7, 0, 6, 300, JUMP});
    struct Case {
        bool mnemonics, hex;
        Rows rows;
    };
    const Case cases[] = {
        {true, false, {"18|LDIN|255|LSTR|H|#7|#0|? 6|?? 300|JUMP", MissingArguments}},
        {true, true, {"12|LDIN|FF|LSTR|H|#07|#00|? 06|?? 12C|JUMP", MissingArguments}},
        {false, false, {"18|80|255|87|72|7|0|? 6|?? 300|128", MissingArguments}},
        {false, true, {"12|50|FF|57|48|07|00|? 06|?? 12C|80", MissingArguments}},
    };
    for (const Case& k : cases) {
        Rows rows;
        pcodeListingRows(l, 18, k.mnemonics, k.hex, rows);
        EXPECT_EQ(rows, k.rows) << k.mnemonics << k.hex;
    }
    Rows rows;
    pcodeListingRows(makeLine({LDIN, -1}), 1, false, true, rows);
    EXPECT_EQ(rows, Rows{"01|50|FFFFFFFF"});
}

TEST(PCodeListing, WrittenForEveryLineInUse)
{
    auto store = std::make_unique<machine::PCodeStore>();
    store->lines[1] = makeLine({machine::op::HALT});
    store->last = 2;
    TableStore s;
    writePCodeListings(s, *store);
    for (const char* name : {"PCodeAD", "PCodeAH", "PCodeND", "PCodeNH"}) {
        const Tdisplay* t = s.find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->header, "PCode|.1|.2|.3|.4|.5|.6|.7|.8|.9|.10");
        EXPECT_EQ(t->rows.size(), 2u);
    }
    EXPECT_EQ(s.find("PCodeND")->rows[0], "1|130");
    EXPECT_EQ(s.find("PCodeAH")->rows[1], "02");
}

} // namespace
} // namespace skelmar::compiler::test

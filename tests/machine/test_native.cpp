/*
 * Checks the table of native commands and the list rows built from it by nativeCommandList. The
 * first tests pin the table itself: row order, levels, field consistency, some exact rows, name
 * lookup, group names and the guard against overfilling. The later ones apply selections by level,
 * group box or group order and compare the returned rows with the table. Both halves meet in the
 * index that findNative returns: it is a position in nativeTable() and also the value a list row
 * holds in its native field. Exact counts and neighbours are pinned, so adding or moving a command
 * means updating these numbers too.
 */
#include "NativeTypes.h"
#include "PCodeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace skelmar::machine {
namespace {

// EXPECT_GE is used because a fatal ASSERT cannot stand in a function that returns a value. An
// unknown name gives -1, which std::max turns into 0, so the caller gets the first row and the
// test is marked as failed without an index below the table.
const TNative& native(const char* name)
{
    const int i = findNative(name);
    EXPECT_GE(i, 0) << name;
    return nativeTable()[std::max(i, 0)];
}

// Reports nothing itself: an unknown name comes back as -1, so callers that need a real row have
// to check for it.
int indexOf(const char* name)
{
    return findNative(name);
}

TEST(NativeTable, HoldsTheCommandsInTheirOrderWithTheirLevels)
{
    // Fatal on purpose, since the later checks only make sense on a completely filled table.
    ASSERT_EQ(nativeCount(), MaxNative);
    const auto& t = nativeTable();
    EXPECT_STREQ(t.front().name, "abs");
    EXPECT_STREQ(t.back().name, "writeln");
    // Not alphabetical everywhere: the order is the table's own.
    EXPECT_EQ(indexOf("pos") + 1, indexOf("polygon"));
    EXPECT_EQ(indexOf("right") + 1, indexOf("rgb"));
    EXPECT_EQ(indexOf("antilog") + 1, indexOf("angles"));

    // Slot 0 stays unused so that the level is the index. The two fatal range checks in the loop
    // come before the increment and keep it inside the four slots. The expected counts 31, 33 and
    // 30 add up to the 94 rows of the table.
    int perLevel[4] = {};
    for (const TNative& n : t) {
        ASSERT_GE(n.level, 1);
        ASSERT_LE(n.level, 3);
        ++perLevel[n.level];
    }
    EXPECT_EQ(perLevel[1], 31);
    EXPECT_EQ(perLevel[2], 33);
    EXPECT_EQ(perLevel[3], 30);
}

TEST(NativeTable, EveryRecordIsConsistent)
{
    std::set<std::string> names;
    for (int i = 0; i < nativeCount(); ++i) {
        const TNative& n = nativeTable()[i];
        SCOPED_TRACE(n.name);
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(names.insert(n.name).second);
        // The lambda takes unsigned char because std::isupper is undefined for negative values,
        // which a plain char may have.
        EXPECT_TRUE(std::none_of(n.name, n.name + std::strlen(n.name), [](unsigned char c) { return std::isupper(c); }));
        EXPECT_EQ(findNative(n.name), i);
        const std::string params = n.paramNames;
        // One more name than commas: "x,y,colour,border" has three commas, so four names, matching
        // the four letters "iiib". The empty string needs its own case, or it would count as one
        // name.
        const std::size_t nameCount = params.empty() ? 0 : std::count(params.begin(), params.end(), ',') + 1;
        EXPECT_EQ(std::strlen(n.letters), nameCount);
        EXPECT_STRNE(nativeMnemonic(n), "");
        EXPECT_GE(n.group, 1);
        EXPECT_LE(n.group, NativeGroupCount);
        // Other tests here show how some of these codes are displayed: box has 6 and shows "-",
        // detect has 2 and shows "Boolean", chr has 3 and shows "Char".
        EXPECT_TRUE(std::set<int>({2, 3, 5, 6, 8}).count(n.resultType));
    }
}

TEST(NativeTable, ExactRows)
{
    // One expected row of the table, field by field. The texts are C strings, so the loop below
    // compares them with EXPECT_STREQ; EXPECT_EQ would compare the pointers.
    struct Row {
        const char* name;
        uint8_t type;
        int code;
        const char* mnemonic;
        const char* letters;
        const char* params;
        const char* description;
        int group, level;
    };
    // The rows include the odd cases: chr has code 0 and still needs the mnemonic "NULL", dump and
    // readln take no parameters, and the parameter text of reset begins with a question mark.
    const Row rows[] = {
        {"box", 6, 246, "BOX", "iiib", "x,y,colour,border", "Draw box with turtle at top-left corner", 3, 2},
        {"dump", 6, 170, "DUMP", "", "", "Dump memory to \"Memory\" window", 11, 3},
        {"reset", 6, 185, "ICLR", "i", "?input query code", "Reset input status to default -1", 10, 3},
        {"detect", 2, 179, "TDET", "ii", "keycode,millisecs", "Detect input during specified time", 10, 2},
        {"chr", 3, 0, "NULL", "i", "charcode", "Convert ascii code to character", 9, 3},
        {"inc", 6, 4, "INCR", "I", "variable", "Increment variable (i.e. add 1)", 6, 1},
        {"newturtle", 6, 202, "NEWT", "A", "newTurtleArray", "Set integer array as new Turtle", 4, 3},
        {"writeln", 6, 205, "TEXL", "s", "string", "String and line end to \"Output\"", 8, 1},
        {"qval", 5, 53, "QVAL", "sii", "string,n,default", "Evaluate decimal string*n, rounded", 9, 2},
        {"output", 6, 166, "OUTP", "bib", "clear,col,tofront", "Clear / colour / bring-to-front Output Tab", 4, 2},
        {"cursor", 6, 213, "CURS", "i", "cursorcode", "Set cursor style (0-16)", 10, 2},
        {"readln", 8, 188, "RDLN", "", "", "Read input line, up to <Enter> key", 10, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TNative& n = native(r.name);
        EXPECT_EQ(n.resultType, r.type);
        EXPECT_EQ(n.pcode, r.code);
        EXPECT_STREQ(nativeMnemonic(n), r.mnemonic);
        EXPECT_STREQ(n.letters, r.letters);
        EXPECT_STREQ(n.paramNames, r.params);
        EXPECT_STREQ(n.description, r.description);
        EXPECT_EQ(n.group, r.group);
        EXPECT_EQ(n.level, r.level);
    }
}

TEST(NativeTable, LookupIgnoresCaseAndAcceptsColor)
{
    const int colour = indexOf("colour");
    // Without this stop, a missing "colour" would make the expected index -1, and failed lookups
    // of the other spellings would then count as matches.
    ASSERT_GE(colour, 0);
    for (const char* name : {"Color", "COLOUR", "color", "CoLoR"})
        EXPECT_EQ(findNative(name), colour) << name;
    EXPECT_EQ(findNative("WriteLn"), indexOf("writeln"));
    // "colo" and "colours" show that only whole names match. "aaa" and "zzz" lie alphabetically
    // before the first row, "abs", and after the last, "writeln".
    for (const char* name : {"", "colours", "colo", "gray", "red", "aaa", "zzz"})
        EXPECT_EQ(findNative(name), -1) << name;
}

TEST(NativeTable, GroupNames)
{
    EXPECT_STREQ(nativeGroupName(1), "Turtle: relative movement");
    EXPECT_STREQ(nativeGroupName(7), "Trig / exp / log functions");
    EXPECT_STREQ(nativeGroupName(11), "Skelmar Machine monitoring");
    // 0 and 12 lie just outside the valid numbers 1 to 11 and give an empty string rather than a
    // null pointer, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ(nativeGroupName(0), "");
    EXPECT_STREQ(nativeGroupName(12), "");
}

TEST(NativeTableDeathTest, OverflowStopsWithTheAssertionMessage)
{
    // A local table is filled to its last slot, with addNative advancing count, so the real table
    // is not touched. EXPECT_DEATH runs the one call too many in a child process and looks for the
    // message in its error output.
    std::array<TNative, MaxNative> table{};
    int count = 0;
    for (int i = 0; i < MaxNative; ++i)
        addNative(table, count, nativeTable()[i]);
    EXPECT_EQ(count, MaxNative);
    EXPECT_DEATH(addNative(table, count, nativeTable()[0]), "MAXNATIVE needs to be increased");
}

// ---- The command list ---------------------------------------------------------------------

std::vector<std::string> identifiers(const std::vector<NativeListRow>& rows)
{
    // Flattens rows to one string each. A heading has an empty identifier and carries its title in
    // effect, so it is shown as "#" plus that title and cannot be mistaken for a command.
    std::vector<std::string> out;
    for (const NativeListRow& r : rows)
        out.push_back(r.heading ? "#" + r.effect : r.identifier);
    return out;
}

NativeListSelection levelsOnly(bool simple, bool intermediate, bool advanced)
{
    // allLevels has to be cleared, since it overrides the single boxes. Slot 0 of levels stands
    // for level 1, slot 2 for level 3. The group settings keep their defaults, which let all
    // groups through.
    NativeListSelection s;
    s.allLevels = false;
    s.levels = {simple, intermediate, advanced};
    return s;
}

TEST(NativeCommandList, AllLevelsAndGroupsGiveTheTableInOrder)
{
    // A default selection filters nothing, so row i describes native i. CellTexts relies on this
    // when it uses a table index as a row index.
    const auto rows = nativeCommandList(NativeListSelection{});
    ASSERT_EQ(rows.size(), std::size_t(MaxNative));
    for (int i = 0; i < MaxNative; ++i) {
        EXPECT_FALSE(rows[i].heading);
        EXPECT_EQ(rows[i].native, i);
        EXPECT_EQ(rows[i].identifier, nativeTable()[i].name);
    }
}

TEST(NativeCommandList, LevelSelection)
{
    const auto advanced = nativeCommandList(levelsOnly(false, false, true));
    EXPECT_EQ(advanced.size(), 30u);
    for (const NativeListRow& r : advanced)
        EXPECT_EQ(nativeTable()[r.native].level, 3) << r.identifier;
    // The first level 3 command in table order, so filtering has not reordered the rows.
    EXPECT_EQ(advanced.front().identifier, "antilog");

    // Levels 1 and 3 together: 31 + 30 = 61.
    EXPECT_EQ(nativeCommandList(levelsOnly(true, false, true)).size(), 61u);
    EXPECT_TRUE(nativeCommandList(levelsOnly(false, false, false)).empty());
    // "Include all levels" wins over the single boxes.
    NativeListSelection all = levelsOnly(false, false, false);
    all.allLevels = true;
    EXPECT_EQ(nativeCommandList(all).size(), std::size_t(MaxNative));
}

TEST(NativeCommandList, GroupBoxesCoverTheirGroups)
{
    NativeListSelection s;
    s.allGroups = false;
    // The index is that of a box, not of a group, and one box may cover several groups.
    s.groupBoxes[2] = true; // "Other Turtle and Canvas commands": groups 4 and 5
    const auto rows = nativeCommandList(s);
    EXPECT_EQ(rows.size(), 20u);
    for (const NativeListRow& r : rows)
        EXPECT_TRUE(r.group == 4 || r.group == 5) << r.identifier;
    // Table order mixes the two groups.
    const auto ids = identifiers(rows);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
              (std::vector<std::string>{"angles", "blank", "canvas", "colour"}));

    // With allGroups still off and no box ticked nothing is selected; an empty choice does not
    // fall back to everything.
    s.groupBoxes = {};
    EXPECT_TRUE(nativeCommandList(s).empty());
    s.groupBoxes[7] = true;
    EXPECT_EQ(identifiers(nativeCommandList(s)), (std::vector<std::string>{"dump", "trace", "watch"}));
}

TEST(NativeCommandList, ByGroupPutsAHeadingBeforeEachNonEmptyGroup)
{
    NativeListSelection s;
    s.byGroup = true;
    const auto rows = nativeCommandList(s);
    // With nothing filtered out each group has commands, so the list grows by exactly one heading
    // per group.
    ASSERT_EQ(rows.size(), std::size_t(MaxNative + NativeGroupCount));
    const auto ids = identifiers(rows);
    const std::vector<std::string> firstGroup(ids.begin(), ids.begin() + 7);
    EXPECT_EQ(firstGroup, (std::vector<std::string>{"#Turtle: relative movement", "back", "drawxy", "forward", "left",
                                                    "movexy", "right"}));
    EXPECT_EQ(ids[7], "#Turtle: absolute movement");
    const NativeListRow& h = rows[0];
    EXPECT_TRUE(h.heading);
    EXPECT_EQ(h.group, 1);
    // A heading belongs to no command, so its native field must not be used to index the table.
    EXPECT_EQ(h.native, -1);
    EXPECT_TRUE(h.identifier.empty() && h.type.empty() && h.parameters.empty() && h.pcode.empty());
    EXPECT_EQ(rows.back().identifier, "watch");

    // Groups 1 to 3 hold no advanced command, so the first heading is group 4's.
    NativeListSelection adv = levelsOnly(false, false, true);
    adv.byGroup = true;
    const auto advRows = identifiers(nativeCommandList(adv));
    const std::vector<std::string> start(advRows.begin(), advRows.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{"#Other Turtle commands", "newturtle", "oldturtle", "rgb",
                                               "#Canvas operations"}));
    // Leaving out the headings gives the same 30 commands as the ungrouped list: grouping neither
    // drops nor repeats one.
    EXPECT_EQ(std::count_if(advRows.begin(), advRows.end(), [](const std::string& x) { return x[0] != '#'; }), 30);
}

TEST(NativeCommandList, CellTexts)
{
    struct Cells {
        const char* name;
        const char* type;
        const char* parameters;
        const char* pcode;
    };
    const Cells cases[] = {
        {"inc", "-", "variable (I or C)", "INCR"},
        {"dec", "-", "variable (I or C)", "DECR"},
        {"box", "-", "x,y,colour,border (iiib)", "BOX"},
        {"home", "-", "-", "HOME"},
        {"maxint", "Integer", "-", "MXIN"},
        {"detect", "Boolean", "keycode,millisecs (ii)", "TDET"},
        {"chr", "Char", "charcode (i)", "NULL"},
        {"copy", "String", "string,start,length (sii)", "COPY"},
        {"newturtle", "-", "newTurtleArray (A)", "NEWT"},
        {"uppercase", "String", "string (s)", "UPPC"},
        {"keybuffer", "-", "size (i)", "BUFR"},
    };
    const auto rows = nativeCommandList(NativeListSelection{});
    for (const Cells& c : cases) {
        SCOPED_TRACE(c.name);
        // The unfiltered list keeps the table's positions, so the index found by name also picks
        // the row.
        const NativeListRow& r = rows[indexOf(c.name)];
        EXPECT_EQ(r.identifier, c.name);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.parameters, c.parameters);
        EXPECT_EQ(r.pcode, c.pcode);
        EXPECT_EQ(r.effect, nativeTable()[r.native].description);
    }
}

} // namespace
} // namespace skelmar::machine

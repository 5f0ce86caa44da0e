// What the analysis grids make of a stored row, and the CSV text of a grid.

#include "gridtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace skelmar::environment;

namespace {

// The grid's headings set the number of cells asked for, not the bars in the row. A short row
// therefore gives empty strings up to the last heading, and text past it never reaches the
// comparison.
std::vector<std::string> cells(const GridSpec& g, const std::string& row)
{
    std::vector<std::string> out;
    for (int c = 0; c < static_cast<int>(g.headings.size()); ++c)
        out.push_back(gridCell(g, row, c));
    return out;
}

TEST(GridText, RowsAreCutIntoTheGridsColumns)
{
    struct Case {
        // Held by reference, so the grid functions must return objects that outlive this array.
        const GridSpec& grid;
        std::string row;
        std::vector<std::string> shown;
        bool category;
    };
    // A category row stores its text without spaces after four bars, one more than this grid has
    // columns. The text is shown in the last column behind these 42 spaces.
    const std::string indent(42, ' ');
    // Rows are cut at the bars before hidden parts are dropped. "b{[|c]}" becomes the cells "b{["
    // and "c]}", neither holds a whole part, and both stay as they are.
    const Case cases[] = {
        {usageGrid(), "forward|1|2|3 7 ", {"forward", "1", "2", "3 7 "}, false},
        {usageGrid(), "||||Turtle: relative movement", {"", "", "", indent + "Turtle: relative movement"}, true},
        {usageGrid(), "|TOTAL:|2", {"", "TOTAL:", "2", ""}, false},
        {usageGrid(), "a|1|2|3|", {"a", "1", "2", "3"}, false}, // a trailing bar leaves nothing over
        {commentsGrid(), "4|12|0|1|{ draw }", {"4", "12", "0", "1", "{ draw }"}, false},
        // Text beyond the last column of a grid without category rows is not shown.
        {commentsGrid(), "1|2|3|4|5|6", {"1", "2", "3", "4", "5"}, false},
        // "{[" ... "]}" parts are dropped, an unclosed one is kept.
        {lexemesGrid(), "1|1|x{[hidden]}y|{[a]}|b{[|c]}", {"1", "1", "xy", "", "b{[", "c]}", "", "", ""}, false},
        {variablesGrid(), "n{[ok", {"n{[ok", "", "", "", "", "", "", ""}, false},
        {pcodeGrid(), "|||Error|miss|ing|argum|ents|||", {"", "", "", "Error", "miss", "ing", "argum", "ents", "", "", ""},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cells(c.grid, c.row), c.shown) << c.row;
        EXPECT_EQ(isCategoryRow(c.grid, c.row), c.category) << c.row;
    }
    EXPECT_EQ(shownField("a{[b]}c{[d]}e"), "ac{[d]}e") << "the first part goes";
    EXPECT_EQ(shownField("]}{["), "]}{[") << "\"]}\" before \"{[\" is no part";
}

TEST(GridText, EveryStoredTableHasItsGrid)
{
    // Comparing addresses demands one shared grid object for the four names; an equal copy would
    // fail.
    for (const char* name : {"PCodeAD", "PCodeAH", "PCodeND", "PCodeNH"})
        EXPECT_EQ(gridForTable(name), &pcodeGrid());
    EXPECT_EQ(gridForTable("Usage")->headings.back(), "Program Lines              Category");
    EXPECT_EQ(gridForTable("Subroutines")->headings[6], "Pcode Scope");
    // An unknown name gives a null pointer, even here where traceGrid() exists, so callers must
    // test the result.
    EXPECT_EQ(gridForTable("Trace"), nullptr);
    EXPECT_EQ(alignmentOf(usageGrid().cellAlign, 0), CellAlign::Left);
    EXPECT_EQ(alignmentOf(usageGrid().cellAlign, 1), CellAlign::Centre);
    EXPECT_EQ(alignmentOf(usageGrid().cellAlign, 9), CellAlign::Centre) << "a missing letter is centred";
    EXPECT_EQ(alignmentOf("R", 0), CellAlign::Right);
    EXPECT_EQ(traceGrid().headings.size(), static_cast<size_t>(TraceColumns));
}

TEST(GridText, CsvOfAThreeByTwoGridAndRfc4180Quoting)
{
    const std::vector<std::string> headings = {"A", "B", "C"};
    // Every cell gets its own number, row 1 and column 2 giving 5, so swapped rows and columns
    // would show.
    const std::string plain = csvText(headings, 2, [](int r, int c) { return std::to_string(r * 3 + c); });
    EXPECT_EQ(plain, "A,B,C\r\n0,1,2\r\n3,4,5\r\n");

    const char* const awkward[] = {"a,b", "say \"hi\"", "two\nlines"};
    // A comma, a quote and a line feed each force quoting. The inner quotes are doubled, and the
    // bare line feed stays while records end in CR LF.
    const std::string quoted = csvText({"x", "y", "z"}, 1, [&](int, int c) { return std::string(awkward[c]); });
    EXPECT_EQ(quoted, "x,y,z\r\n\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
    EXPECT_EQ(csvField("  spaced  "), "  spaced  ") << "spaces are kept as shown";

    // The header stored in the table must not reach the CSV, whose first line comes from the
    // grid's headings.
    skelmar::compiler::Tdisplay t{"Comments", "ignored|header", {"3|1|0|2|{ a, b }"}};
    EXPECT_EQ(tableCsv(t, commentsGrid()), "Line,Lexeme,Newlines,Spaces,CommentText\r\n3,1,0,2,\"{ a, b }\"\r\n");
}

} // namespace

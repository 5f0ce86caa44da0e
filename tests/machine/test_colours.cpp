/*
 * Checks how small number codes turn into colours, fonts and cursors, and how the reference grids
 * lay those codes out. The colour table is the common ground: conversions, name lookup and the
 * colour grid are all compared with its entries or with literal values copied beside the tests. A
 * number from 1 to 50 is treated as a table code and other numbers as RGB, so several cases sit on
 * either side of that border. The grid tests go through the cell texts back to the lookup
 * functions, so a change to a table or a code layout shows up in both places. The tests keep no
 * state between them and can run in any order.
 */
#include "colours.h"
#include "raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>

namespace skelmar::machine {
namespace {

// Samples entries by literal value, then checks that the names are short and distinct across the
// whole table.
TEST(ColourTable, Entries)
{
    struct Entry {
        int code;
        const char* name;
        int32_t rgb;
    };
    const Entry entries[] = {
        {1, "green", 0x228B22},     {2, "red", 0xFF0000},       {3, "blue", 0x0000FF},
        {19, "darkbrown", 0x5C4033}, {25, "lilac", 0xB093FF},   {26, "yellowgreen", 0xAACC33},
        {38, "turquoise", 0x00BEC1}, {43, "bluegrey", 0x8080A0}, {49, "white", 0xFFFFFF},
        {50, "black", 0x000000},
    };
    const auto& t = colourTable();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.code);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
        // addresses.
        EXPECT_STREQ(t[e.code].name, e.name);
        EXPECT_EQ(t[e.code].rgb, e.rgb);
    }
    // Entry 0 is no turtle colour, but it exists so that codes can index the table directly, and
    // it carries its own light shade.
    EXPECT_STREQ(t[0].name, "");
    EXPECT_EQ(t[0].rgb, 0);
    EXPECT_EQ(t[0].light, 0xE0E0E0);
    // The toolkit value holds the same colour with red in the lowest byte, so red 0xFF0000 becomes
    // 0x0000FF. Green 0x228B22 reads the same both ways because its red and blue bytes are equal.
    EXPECT_EQ(t[2].toolkit, 0x0000FF);
    EXPECT_EQ(t[3].toolkit, 0xFF0000);
    EXPECT_EQ(t[1].toolkit, 0x228B22);
    EXPECT_EQ(t[39].toolkit, 0x3F6F92);

    std::set<std::string> names;
    for (int k = 1; k <= TurtleColourCount; ++k) {
        EXPECT_LE(std::strlen(t[k].name), 15u);
        // insert reports false for a repeated name. Names must be unique because findColour gives
        // back a single code for a name.
        EXPECT_TRUE(names.insert(t[k].name).second) << t[k].name;
    }
}

// The light shade repeats every 20 codes: the source is 21 + (code - 1) % 20, so 1 and 41 both use
// 21, and 50 uses 21 + 49 % 20 = 30. Entries 21 to 40 are therefore their own light shade.
TEST(ColourTable, LightColoursComeFromEntries21To40)
{
    const auto& t = colourTable();
    const std::pair<int, int> cases[] = {{1, 21}, {20, 40}, {21, 21}, {40, 40}, {41, 21}, {50, 30}, {33, 33}};
    for (auto [entry, source] : cases)
        EXPECT_EQ(t[entry].light, t[source].rgb) << entry;
    // Codes on either side of the range 1 to 50 get the same fallback shade as entry 0.
    EXPECT_EQ(lightColour(0), 0xE0E0E0);
    EXPECT_EQ(lightColour(5), t[25].rgb);
    EXPECT_EQ(lightColour(51), 0xE0E0E0);
}

// Lookup ignores case and accepts the gray spelling, but the whole name must match: a longer word
// such as reds gives -1, as does grey on its own.
TEST(ColourTable, NamesLookedUpLoweredWithGrayAsGrey)
{
    EXPECT_EQ(findColour("red"), 2);
    EXPECT_EQ(findColour("Red"), 2);
    EXPECT_EQ(findColour("YELLOWGREEN"), 26);
    EXPECT_EQ(findColour("DarkGray"), 45);
    EXPECT_EQ(findColour("midgray"), 46);
    EXPECT_EQ(findColour("GrayGray"), -1);
    EXPECT_EQ(findColour("grey"), -1);
    EXPECT_EQ(findColour(""), -1);
    EXPECT_EQ(findColour("reds"), -1);
}

// Each value is converted to both pixel formats and compared with the same three components.
TEST(ColourConversion, ValueToToolkitColour)
{
    struct Case {
        int32_t value;
        int r, g, b;
    };
    const Case cases[] = {
        {2, 0xFF, 0, 0},           // turtle colour red
        {0xFF0000, 0xFF, 0, 0},    // the RGB number draws the same red
        {0, 0, 0, 0},              // 0 is not a turtle colour: RGB black
        {51, 0, 0, 0x33},          // an RGB number, dark blue
        {1, 0x22, 0x8B, 0x22},
        {39, 0x92, 0x6F, 0x3F},
        {50, 0, 0, 0},
        {0x123456, 0x12, 0x34, 0x56},
        {0x7F123456, 0x12, 0x34, 0x56}, // bits above the colour drop out
        {-1, 0x00, 0xFF, 0xFF},    // the division truncates toward zero
        {-65536, 0xFF, 0x00, 0x00},
        {INT_MIN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The alpha byte is expected to be 0xFF for each value, negative ones included.
        EXPECT_EQ(toQRgb(c.value), 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
        // The components go in the reverse order here: for code 39 it is 0x92 | 0x6F << 8 | 0x3F
        // << 16 = 0x3F6F92.
        EXPECT_EQ(toolkitColour(c.value), c.r | (c.g << 8) | (c.b << 16));
    }
}

TEST(ColourConversion, PixelBackToRgb)
{
    // Alpha is dropped on the way back, whether it is opaque or zero.
    EXPECT_EQ(fromQRgb(0xFF123456u), 0x123456);
    EXPECT_EQ(fromQRgb(0x00FF0000u), 0xFF0000);

    // What the canvas reads back is what was drawn, as an RGB value (turtle codes come back as RGB).
    skelmar::machine::Bitmap image(4, 1);
    // 2 and 48 are table codes and come back as their RGB values; the other two lie above 50 and
    // come back unchanged.
    const int32_t drawn[] = {2, 0x00C957, 51, 48};
    const int32_t read[] = {0xFF0000, 0x00C957, 51, 0xC0C0C0};
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, toQRgb(drawn[x]));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(fromQRgb(image.pixel(x, 0)), read[x]) << x;

    // The round trip holds only for values that are not codes 1 to 50, so this list avoids them.
    for (int32_t v : {0, 0x0000FF, 0xABCDEF, 0xFFFFFF, 0x010203})
        EXPECT_EQ(fromQRgb(toQRgb(v)), v) << v;
}

// Codes 1 to 50 become their RGB value and anything else passes through untouched, including -1,
// which toQRgb would turn into a colour.
TEST(ColourConversion, RgbInstruction)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},   {2, 0xFF0000}, {49, 0xFFFFFF}, {50, 0},
                                                 {23, 0x99BBFF}, {51, 51}, {-1, -1},        {0xFF0000, 0xFF0000}};
    for (auto [c, r] : cases)
        EXPECT_EQ(rgbOfColourCode(c), r) << c;
}

// The low four bits choose the family; 16 adds bold, 32 italic, 64 underline and 128 strikeout. So
// 144 = 128 + 16 + 0 is Arial, bold and struck out.
TEST(Fonts, CodeGivesFamilyAndStyle)
{
    struct Case {
        int code;
        const char* family;
        bool bold, italic, underline, strikeout;
    };
    const Case cases[] = {
        {0, "Arial", false, false, false, false},
        {21, "Courier New", true, false, false, false},
        {144, "Arial", true, false, false, true},
        {13, "Symbol", false, false, false, false},
        {15 + 32 + 64, "Verdana", false, true, true, false},
        {255, "Verdana", true, true, true, true},
        {12 + 16 + 32, "Old English Text MT", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto s = fontFromCode(c.code);
        // Fatal on purpose: the lines below dereference the optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_STREQ(s->family, c.family);
        EXPECT_EQ(s->bold, c.bold);
        EXPECT_EQ(s->italic, c.italic);
        EXPECT_EQ(s->underline, c.underline);
        EXPECT_EQ(s->strikeout, c.strikeout);
    }
    // Codes outside 0 to 255 give no font rather than being masked into range.
    for (int code : {-1, 256, 300})
        EXPECT_FALSE(fontFromCode(code).has_value()) << code;
    EXPECT_STREQ(fontFamilyName(11), "Lucida Sans Typewriter");
    EXPECT_STREQ(fontFamilyName(16), "");
}

// Code 0 selects a shape although it has no name, so an empty name alone doesn't mean that a code
// is out of range.
TEST(Cursors, CodesNamesAndShapes)
{
    EXPECT_TRUE(cursorSelectsShape(0));
    EXPECT_TRUE(cursorSelectsShape(15));
    for (int code : {16, -1, 1000}) {
        EXPECT_FALSE(cursorSelectsShape(code)) << code;
        EXPECT_STREQ(cursorName(code), "");
    }
    EXPECT_STREQ(cursorName(0), "");
    EXPECT_STREQ(cursorName(1), "Arrow");
    EXPECT_STREQ(cursorName(6), "ArrowsNESW");
    EXPECT_STREQ(cursorName(12), "WaitArrow");
    EXPECT_STREQ(cursorName(15), "QueryArrow");
}

// ---- Reference grids ------------------------------------------------------------------------

void expectRectangular(const ReferenceGrid& g, std::size_t rows, std::size_t columns)
{
    // A fatal assertion needs a function returning void, and it ends only this helper, not the
    // calling test.
    ASSERT_EQ(g.headers.size(), columns);
    ASSERT_EQ(g.rows.size(), rows);
    for (const auto& row : g.rows)
        ASSERT_EQ(row.size(), columns);
}

// Five groups of three columns (code, name, blank) hold the 50 colours. Rows 0 to 4 start at 1,
// 11, 21, 31, 41 and rows 5 to 9 at 6, 16, 26, 36, 46, with codes rising by one per group: row 7
// holds 26 to 30.
TEST(ReferenceGrids, ColourGridLayoutAndTextColour)
{
    const ReferenceGrid g = colourReferenceGrid();
    expectRectangular(g, 10, 15);
    EXPECT_EQ(g.headers[0], "Code");
    EXPECT_EQ(g.headers[1], "Name");
    EXPECT_EQ(g.headers[2], "");

    std::vector<std::string> firstGroup;
    for (const auto& row : g.rows)
        firstGroup.push_back(row[0].text);
    EXPECT_EQ(firstGroup, (std::vector<std::string>{"1", "11", "21", "31", "41", "6", "16", "26", "36", "46"}));
    std::vector<std::string> firstRow, sixthRow;
    for (int j = 0; j < 5; ++j) {
        firstRow.push_back(g.rows[0][3 * j].text);
        sixthRow.push_back(g.rows[5][3 * j].text);
    }
    EXPECT_EQ(firstRow, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(sixthRow, (std::vector<std::string>{"6", "7", "8", "9", "10"}));

    std::set<int> seen;
    for (const auto& row : g.rows)
        for (int j = 0; j < 5; ++j) {
            const int code = std::stoi(row[3 * j].text);
            EXPECT_TRUE(seen.insert(code).second) << code;
            const ReferenceCell& name = row[3 * j + 1];
            EXPECT_EQ(name.text, colourTable()[code].name);
            EXPECT_EQ(name.background, colourTable()[code].rgb);
            EXPECT_TRUE(row[3 * j + 2].text.empty());
        }
    // Together with the insert check above, this shows 50 different codes in 50 places.
    EXPECT_EQ(seen.size(), 50u);

    // Finds a name cell by the code printed to its left. It returns a reference, so an unknown
    // code falls back to the first name cell.
    auto nameCell = [&](int code) -> const ReferenceCell& {
        for (const auto& row : g.rows)
            for (int j = 0; j < 5; ++j)
                if (row[3 * j].text == std::to_string(code))
                    return row[3 * j + 1];
        return g.rows[0][1];
    };
    // 5r + 10g + 2b <= 1900 gives white text.
    const std::pair<int, int32_t> text[] = {{50, 0xFFFFFF}, {49, 0x000000}, {3, 0xFFFFFF}, {4, 0x000000},
                                            {45, 0xFFFFFF}, {46, 0x000000}, {2, 0xFFFFFF}, {6, 0x000000}};
    for (auto [code, fg] : text)
        EXPECT_EQ(nameCell(code).foreground, fg) << code;
}

TEST(ReferenceGrids, FontGridRowsAndCharacterSet)
{
    const ReferenceGrid g = fontReferenceGrid();
    expectRectangular(g, 16, 8);
    EXPECT_EQ(g.headers, (std::vector<std::string>{"Font Family Name", "Plain", "Bold", "Italic", "B&&I", "Under",
                                                   "Strike", "Character Set"}));

    const auto& courier = g.rows[5];
    EXPECT_EQ(courier[0].text, "Courier New");
    // Family 5 plus 0, 16, 32, 48, 64 and 128, in the order of the style columns.
    const char* codes[] = {"5", "21", "37", "53", "69", "133"};
    for (int c = 0; c < 6; ++c) {
        const ReferenceCell& cell = courier[c + 1];
        EXPECT_EQ(cell.text, codes[c]);
        EXPECT_STREQ(cell.fontFamily, "Courier New");
        const auto style = *fontFromCode(std::stoi(cell.text));
        EXPECT_EQ(cell.bold, style.bold);
        EXPECT_EQ(cell.italic, style.italic);
        EXPECT_EQ(cell.underline, style.underline);
        EXPECT_EQ(cell.strikeout, style.strikeout);
    }
    EXPECT_TRUE(courier[4].bold && courier[4].italic);
    EXPECT_TRUE(courier[6].strikeout && !courier[6].bold);

    // Unlike the Courier New row, the Symbol row draws its sample cells in another family, Arial.
    EXPECT_EQ(g.rows[13][0].text, "Symbol");
    EXPECT_STREQ(g.rows[13][1].fontFamily, "Arial");

    EXPECT_EQ(g.rows[0][7].text, "Click on font name to see");
    EXPECT_EQ(g.rows[1][7].text, "the character set below");
    EXPECT_NE(g.rows[0][7].background, -1);
    EXPECT_EQ(g.rows[2][7].text, " !\"#$%&'()*+,-./");
    std::string all;
    // After two rows of hint text, 14 rows of 16 characters cover codes 32 to 255: 14 * 16 = 224.
    for (int r = 2; r < 16; ++r) {
        EXPECT_EQ(g.rows[r][7].text.size(), 16u);
        EXPECT_STREQ(g.rows[r][7].fontFamily, "Arial");
        all += g.rows[r][7].text;
    }
    ASSERT_EQ(all.size(), 224u);
    // The cast matters where char is signed: character 200 would otherwise read as -56.
    for (int i = 0; i < 224; ++i)
        ASSERT_EQ(static_cast<unsigned char>(all[i]), 32 + i);

    // The argument chooses the family of the character set column; the default grid above shows
    // Arial.
    EXPECT_STREQ(fontReferenceGrid(13).rows[9][7].fontFamily, "Symbol");
}

TEST(ReferenceGrids, CursorGrid)
{
    const ReferenceGrid g = cursorReferenceGrid();
    expectRectangular(g, 5, 9);
    // Codes run down each group of three columns: code = k + 1 + 5 * j, so row 3 of the middle
    // group is 9.
    const int firstCodes[5][3] = {{1, 6, 11}, {2, 7, 12}, {3, 8, 13}, {4, 9, 14}, {5, 10, 15}};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 3; ++j) {
            const int code = firstCodes[k][j];
            EXPECT_EQ(g.rows[k][3 * j].text, std::to_string(code));
            EXPECT_EQ(g.rows[k][3 * j + 1].text, cursorName(code));
            EXPECT_EQ(g.rows[k][3 * j + 2].cursorCode, code);
        }
    EXPECT_EQ(g.rows[3][4].text, "ArrowsWE");
}

} // namespace
} // namespace skelmar::machine

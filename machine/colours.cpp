/*
 * Turns colour values, print font codes and cursor codes into names, pixel values and display
 * grids, all from constant tables indexed by code. Colours start as name and RGB pairs, which the
 * first call of colourTable() expands into a shared table that is only read afterwards. Drawing
 * values pass through toolkitColour() and then toQRgb(); fromQRgb() brings a pixel back to RGB.
 * The grid builders use the same tables and conversions, so what they show matches what the codes
 * select.
 */
#include "colours.h"

#include <algorithm>
#include <cctype>

namespace skelmar::machine {

namespace {

struct NamedRgb {
    const char* name;
    int32_t rgb;
};

// The position fixes the code: element 0 is code 1, element 49 is code 50. Names must be lower
// case and spelt with "grey", because findColour() normalises its input that way before an exact
// comparison. Reordering entries changes both the codes and the tints.
const NamedRgb colourSource[TurtleColourCount] = {
    {"green", 0x228B22},      {"red", 0xFF0000},        {"blue", 0x0000FF},
    {"yellow", 0xFFFF00},     {"violet", 0x8A2BE2},     {"lime", 0x00FF00},
    {"orange", 0xFFAA00},     {"skyblue", 0x00B0FF},    {"brown", 0x964B00},
    {"pink", 0xEE1289},       {"darkgreen", 0x006400},  {"darkred", 0xB22222},
    {"darkblue", 0x000080},   {"ochre", 0xC0B030},      {"indigo", 0x4B0082},
    {"olive", 0x808000},      {"orangered", 0xFF6600},  {"teal", 0x008080},
    {"darkbrown", 0x5C4033},  {"magenta", 0xFF00FF},    {"lightgreen", 0x98FB98},
    {"lightred", 0xCD5C5C},   {"lightblue", 0x99BBFF},  {"cream", 0xFFFFBB},
    {"lilac", 0xB093FF},      {"yellowgreen", 0xAACC33}, {"peach", 0xFFCCB0},
    {"cyan", 0x00FFFF},       {"lightbrown", 0xB08050}, {"lightpink", 0xFFB6C1},
    {"seagreen", 0x3CB371},   {"maroon", 0x800000},     {"royal", 0x4169E1},
    {"gold", 0xFFC800},       {"purple", 0x800080},     {"emerald", 0x00C957},
    {"salmon", 0xFA8072},     {"turquoise", 0x00BEC1},  {"coffee", 0x926F3F},
    {"rose", 0xFF88AA},       {"greengrey", 0x709070},  {"redgrey", 0xB08080},
    {"bluegrey", 0x8080A0},   {"yellowgrey", 0x909070}, {"darkgrey", 0x404040},
    {"midgrey", 0x808080},    {"lightgrey", 0xA0A0A0},  {"silver", 0xC0C0C0},
    {"white", 0xFFFFFF},      {"black", 0x000000},
};

// Works in two passes, since the tint of entry 1 is the RGB of entry 21, which must already be
// filled in. The index wraps every 20 entries: codes 1, 21 and 41 all take lightgreen, entry 21,
// and code 2 takes lightred, entry 22.
std::array<TurtleColour, TurtleColourCount + 1> buildColours()
{
    std::array<TurtleColour, TurtleColourCount + 1> t{};
    t[0] = {"", 0, 0, 0xE0E0E0};
    for (int k = 1; k <= TurtleColourCount; ++k)
        t[k] = {colourSource[k - 1].name, colourSource[k - 1].rgb, swapRedBlue(colourSource[k - 1].rgb), 0};
    // Tints come from the pale half of the table, entries 21 to 40.
    for (int k = 1; k <= TurtleColourCount; ++k)
        t[k].light = t[(k - 1) % 20 + 21].rgb;
    return t;
}

const std::array<const char*, FontFamilyCount> fontFamilies = {
    "Arial",          "Arial Black",         "Arial Narrow",          "Bookman Old Style",
    "Comic Sans MS",  "Courier New",         "Georgia",               "Lucida Bright",
    "Lucida Calligraphy", "Lucida Handwriting", "Lucida Sans",        "Lucida Sans Typewriter",
    "Old English Text MT", "Symbol",         "Times New Roman",       "Verdana",
};

// Index of "Symbol" in fontFamilies; the two must change together.
constexpr int SymbolFamily = 13;

const std::array<const char*, CursorCodeCount> cursorNames = {
    "",          "Arrow",     "HandPoint", "Cross",     "Beam",      "ArrowsFour",
    "ArrowsNESW", "ArrowsNS", "ArrowsNWSE", "ArrowsWE", "ArrowUp",   "Wait",
    "WaitArrow", "Stop",      "RedStop",   "QueryArrow",
};

// The mask follows the shift, so a negative value still gives a component from 0 to 255.
int red(int32_t rgb) { return (rgb >> 16) & 0xFF; }
int green(int32_t rgb) { return (rgb >> 8) & 0xFF; }
int blue(int32_t rgb) { return rgb & 0xFF; }

} // namespace

const std::array<TurtleColour, TurtleColourCount + 1>& colourTable()
{
    // Built on the first call, so it does not depend on the order of static initialisation across
    // source files; the reference stays valid until the program ends.
    static const auto table = buildColours();
    return table;
}

int findColour(std::string_view name)
{
    if (name.empty())
        return -1;
    std::string key(name.size(), '\0');
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can be.
    std::transform(name.begin(), name.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Runs after lowering, so "DarkGray" becomes "darkgrey" and gives code 45.
    for (std::size_t p = key.find("gray"); p != std::string::npos; p = key.find("gray", p + 4))
        key[p + 2] = 'e';
    const auto& table = colourTable();
    for (int k = 1; k <= TurtleColourCount; ++k)
        if (key == table[k].name)
            return k;
    return -1;
}

int32_t swapRedBlue(int32_t v)
{
    // The division must not become a shift: for -1 it gives 0, where an arithmetic shift would
    // give 0xFF in the low byte. So -1 becomes 0xFFFF00 here, and toQRgb() draws it as cyan,
    // 0xFF00FFFF. For values from 0 to 0xFFFFFF, applying the swap twice restores the original.
    return ((v & 0xFF) << 16) + (v & 0xFF00) + ((v / 65536) & 0xFF);
}

int32_t toolkitColour(int32_t colourValue)
{
    // Codes take precedence over RGB, so the near-black values 1 to 50 cannot be given as RGB
    // numbers. 0 goes through the swap and stays black.
    if (colourValue >= 1 && colourValue <= TurtleColourCount)
        return colourTable()[colourValue].toolkit;
    return swapRedBlue(colourValue);
}

uint32_t toQRgb(int32_t colourValue)
{
    const uint32_t t = static_cast<uint32_t>(toolkitColour(colourValue));
    // Toolkit form has red in the low byte, so the outer bytes trade places again. Code 7, orange,
    // is 0x00AAFF in toolkit form and becomes 0xFFFFAA00.
    return 0xFF000000u | (t & 0xFF) << 16 | (t & 0xFF00) | (t >> 16 & 0xFF);
}

int32_t fromQRgb(uint32_t pixel)
{
    // Rebuilds the toolkit form first, then swaps it to RGB. A pixel drawn with code 7 reads back
    // as 0xFFAA00, not as 7.
    const int32_t t = static_cast<int32_t>((pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16);
    return swapRedBlue(t);
}

int32_t rgbOfColourCode(int32_t c)
{
    return c >= 0 && c <= TurtleColourCount ? colourTable()[c].rgb : c;
}

int32_t lightColour(int entry)
{
    const auto& table = colourTable();
    return entry >= 0 && entry <= TurtleColourCount ? table[entry].light : table[0].light;
}

const char* fontFamilyName(int family)
{
    return family >= 0 && family < FontFamilyCount ? fontFamilies[family] : "";
}

std::optional<FontStyle> fontFromCode(int32_t code)
{
    // Must precede the remainder below, which would be a negative index for a negative code.
    if (code < 0 || code > 255)
        return std::nullopt;
    FontStyle s;
    // The low four bits pick the family and the next four are the style flags: 53 = 5 + 16 + 32 is
    // Courier New, bold and italic.
    s.family = fontFamilies[code % FontFamilyCount];
    s.bold = code & FontBold;
    s.italic = code & FontItalic;
    s.underline = code & FontUnderline;
    s.strikeout = code & FontStrikeout;
    return s;
}

const char* cursorName(int code)
{
    return code >= 0 && code < CursorCodeCount ? cursorNames[code] : "";
}

bool cursorSelectsShape(int code)
{
    // Code 0 counts as a selection; only codes outside the table return false.
    return code >= 0 && code < CursorCodeCount;
}

ReferenceGrid colourReferenceGrid()
{
    ReferenceGrid g;
    for (int j = 0; j < 5; ++j)
        g.headers.insert(g.headers.end(), {"Code", "Name", ""});
    const auto& table = colourTable();
    for (int k = 1; k <= 10; ++k) {
        std::vector<ReferenceCell> row(g.headers.size());
        for (int j = 1; j <= 5; ++j) {
            // The upper five rows hold the first half of each ten, the lower five the second half:
            // row 1 shows 1 to 5, row 2 shows 11 to 15, row 6 shows 6 to 10 and row 10 shows 46 to
            // 50.
            const int code = k <= 5 ? (k - 1) * 10 + j : (k - 6) * 10 + 5 + j;
            const int32_t rgb = table[code].rgb;
            ReferenceCell& codeCell = row[3 * (j - 1)];
            codeCell.text = std::to_string(code);
            ReferenceCell& nameCell = row[3 * (j - 1) + 1];
            nameCell.text = table[code].name;
            nameCell.background = rgb;
            // Weighted brightness, at most 17 * 255 = 4335, picks white or black text. Green
            // 0x228B22 scores 170 + 1390 + 68 = 1628 and gets white; lime scores 2550 and gets
            // black.
            const bool dark = 5 * red(rgb) + 10 * green(rgb) + 2 * blue(rgb) <= 1900;
            nameCell.foreground = dark ? 0xFFFFFF : 0x000000;
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

ReferenceGrid fontReferenceGrid(int characterSetFamily)
{
    static constexpr int styleOffsets[6] = {0, FontBold, FontItalic, FontBold + FontItalic,
                                            FontUnderline, FontStrikeout};
    ReferenceGrid g;
    g.headers = {"Font Family Name", "Plain", "Bold", "Italic", "B&&I", "Under", "Strike", "Character Set"};
    const char* charFamily = fontFamilyName(characterSetFamily);
    // A family outside 0 to 15 falls back to Arial for the character column.
    if (*charFamily == '\0')
        charFamily = fontFamilies[0];
    for (int r = 0; r < FontFamilyCount; ++r) {
        std::vector<ReferenceCell> row(g.headers.size());
        row[0].text = fontFamilies[r];
        // Symbol's glyphs would hide the codes, so its row is written in Arial.
        const char* rowFamily = r == SymbolFamily ? fontFamilies[0] : fontFamilies[r];
        for (int c = 0; c < 6; ++c) {
            const int code = r + styleOffsets[c];
            // The optional always holds a value here: the largest code is 15 + 128 = 143, within
            // the accepted 0 to 255.
            const FontStyle s = *fontFromCode(code);
            ReferenceCell& cell = row[c + 1];
            cell.text = std::to_string(code);
            cell.fontFamily = rowFamily;
            cell.bold = s.bold;
            cell.italic = s.italic;
            cell.underline = s.underline;
            cell.strikeout = s.strikeout;
        }
        ReferenceCell& last = row[7];
        if (r < 2) {
            last.text = r == 0 ? "Click on font name to see" : "the character set below";
            last.background = 0xFFFFC0;
        } else {
            // Sixteen characters a row: r = 2 covers 32 to 47 and r = 15 covers 240 to 255. Codes
            // above 127 are stored as single 8-bit chars, so the text is not UTF-8.
            for (int ch = 32 + 16 * (r - 2); ch < 48 + 16 * (r - 2); ++ch)
                last.text.push_back(static_cast<char>(ch));
            last.fontFamily = charFamily;
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

ReferenceGrid cursorReferenceGrid()
{
    ReferenceGrid g;
    for (int j = 0; j < 3; ++j)
        g.headers.insert(g.headers.end(), {"Code", "Name", "Shape"});
    for (int k = 0; k < 5; ++k) {
        std::vector<ReferenceCell> row(g.headers.size());
        for (int j = 0; j < 3; ++j) {
            // Codes run down each group, so the first row holds 1, 6 and 11 and the last 5, 10 and
            // 15. Code 0 is left out.
            const int code = j * 5 + k + 1;
            row[3 * j].text = std::to_string(code);
            row[3 * j + 1].text = cursorNames[code];
            row[3 * j + 2].cursorCode = code;
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

} // namespace skelmar::machine

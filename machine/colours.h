#pragma once
// Named drawing values: the turtle colours, the print fonts and the canvas cursors, with the
// conversions the machine applies when it draws, and the content of their reference grids.
//
// A colour value is a machine integer. 1 to 50 are turtle colour codes; every other value is an
// RGB number laid out 0xRRGGBB: red in bits 16-23, green in bits 8-15, blue in bits 0-7 (so
// 0xFF0000 is red and 0x0000FF blue). Drawing goes through the toolkit form 0xBBGGRR, reached by
// the machine's own red/blue swap; that arithmetic also decides what a negative value draws.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::machine {

// ---- Turtle colours ----------------------------------------------------------------------

constexpr int TurtleColourCount = 50;

struct TurtleColour {
    const char* name; // lower case, at most 15 characters; "" for entry 0
    int32_t rgb;      // 0xRRGGBB
    int32_t toolkit;  // the same colour as 0xBBGGRR
    int32_t light;    // 0xRRGGBB tint for the memory display
};

// Entries 0 to 50, built once; entry 0 has no name, RGB 0 and the light colour 0xE0E0E0.
const std::array<TurtleColour, TurtleColourCount + 1>& colourTable();

// Code 1..50 of a colour name, or -1. The name is lowered and "gray" read as "grey".
int findColour(std::string_view name);

// The red/blue swap: ((v and FF) shl 16) + (v and FF00) + ((v div 65536) and FF), with div
// truncating toward zero. It maps RGB to toolkit form and back.
int32_t swapRedBlue(int32_t v);

// A colour value in toolkit form (0xBBGGRR): 1..50 the entry's toolkit colour, else the swap.
int32_t toolkitColour(int32_t colourValue);

// A colour value as Qt sees it: an opaque QRgb, 0xAARRGGBB (toQColor in qtcolours.h).
uint32_t toQRgb(int32_t colourValue);

// A pixel read back from the canvas as an RGB value 0xRRGGBB (alpha ignored).
int32_t fromQRgb(uint32_t pixel);

// The RGB instruction: for 0 <= c <= 50 the RGB value of entry c (0 for c = 0); otherwise c.
int32_t rgbOfColourCode(int32_t c);

// Light colour (0xRRGGBB) of entry 0..50; entry 0 for anything outside.
int32_t lightColour(int entry);

// ---- Fonts ------------------------------------------------------------------------------

constexpr int FontFamilyCount = 16;
constexpr int FontBold = 16;
constexpr int FontItalic = 32;
constexpr int FontUnderline = 64;
constexpr int FontStrikeout = 128;

const char* fontFamilyName(int family); // 0..15; "" outside

struct FontStyle {
    const char* family;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// The font a print font code selects: family code + 16 bold + 32 italic + 64 underline +
// 128 strikeout. Codes outside 0..255 select nothing (a print keeps its previous font).
std::optional<FontStyle> fontFromCode(int32_t code);

// ---- Cursors ----------------------------------------------------------------------------

constexpr int CursorCodeCount = 16;

// Name shown in the reference grid for codes 1..15; "" for 0 and everything else.
const char* cursorName(int code);

// False when a code restores the canvas's default cursor (anything outside 0..15).
bool cursorSelectsShape(int code);


// The two label lines under the cursor grid.
constexpr std::array<const char*, 2> CursorNoteLines = {
    "cursor(0) hides the cursor; any value outside the 0-15 range restores the default cursor. Some",
    "cursors may be machine-dependent or substituted (e.g. 10=>2; 12=>11; 13 or 14=>3; 15=>1).",
};

// ---- Reference grids --------------------------------------------------------------------

struct ReferenceCell {
    std::string text;        // 8-bit code-page characters, one char per character code
    int32_t background = -1; // 0xRRGGBB; -1 for the grid's own
    int32_t foreground = -1; // 0xRRGGBB; -1 for the grid's own
    const char* fontFamily = nullptr; // nullptr for the grid's font
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int cursorCode = -1;     // a picture cell: draw the shape of this cursor code
};

struct ReferenceGrid {
    std::vector<std::string> headers;
    std::vector<std::vector<ReferenceCell>> rows; // every row has headers.size() cells
};

// Five groups of "Code", "Name" and a spacer, ten rows; the name cell shows the colour.
ReferenceGrid colourReferenceGrid();

// Sixteen font rows; the last column's rows 3 to 16 show characters 32..255 in family
// characterSetFamily (the font name the learner last clicked).
ReferenceGrid fontReferenceGrid(int characterSetFamily = 0);

// Three groups of code, name and picture, five rows: codes 1-5, 6-10, 11-15.
ReferenceGrid cursorReferenceGrid();

} // namespace skelmar::machine

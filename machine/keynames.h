#pragma once
// Input codes: the key names and input queries the languages write, the key state table's
// shift and click values, and the mouse button bits. One table serves every lexer and
// expression compiler so that the dialects can never disagree on a code.

#include <array>
#include <string_view>

namespace skelmar::machine {

// How a dialect spells the word-like key names ("\escape") and the query names ("?mousex").
// Pascal and Python use the lower-case forms, BASIC the upper-case forms ("\ESCAPE", "?MOUSEX").
// Either way the comparison is exact; the one-character names ("\a", "\5"), the numeric-pad
// names ("\#5") and the function keys ("\f12") are always written in lower case.
enum class NameCase { Lower, Upper };

struct KeyName {
    const char* name; // with its backslash, lower case
    int code;         // virtual-key code (0 is the key buffer's entry)
};

inline constexpr std::array<KeyName, 22> keyNames = {{
    {"\\keybuffer", 0},
    {"\\backspace", 8},
    {"\\tab", 9},
    {"\\return", 13},
    {"\\shift", 16},
    {"\\ctrl", 17},
    {"\\alt", 18},
    {"\\capslock", 20},
    {"\\space", 32},
    {"\\pgup", 33},
    {"\\pgdn", 34},
    {"\\end", 35},
    {"\\home", 36},
    {"\\left", 37},
    {"\\up", 38},
    {"\\escape", 27},
    {"\\right", 39},
    {"\\down", 40},
    {"\\insert", 45},
    {"\\delete", 46},
    {"\\lwin", 91},
    {"\\rwin", 92},
}};

// Entry i (from 0) is the query at key state table index -(i + 1).
inline constexpr std::array<const char*, 10> queryNames = {
    "?lmouse",
    "?rmouse",
    "?mmouse",
    "?click",
    "?clickx",
    "?clicky",
    "?mousex",
    "?mousey",
    "?key",
    "?kshift",
};

// The code of a key name, given the text after its backslash ("escape", "a", "f12", "#5").
// False for an illegal name, the empty text included; a compiler that gives the empty text its
// own message tests for it first.
bool lookupKeyName(std::string_view afterBackslash, int& code, NameCase names = NameCase::Lower);

// The key state table index (-1 for "?lmouse" .. -10 for "?kshift") of a query, given its whole
// text with the question mark. A query compiles to LDIN index, INPT. False for anything else,
// "?" alone included.
bool lookupQuery(std::string_view text, int& index, NameCase names = NameCase::Lower);

// Key state table indices of the queries.
namespace query {
inline constexpr int LeftMouse = -1, RightMouse = -2, MiddleMouse = -3, Click = -4, ClickX = -5,
                     ClickY = -6, MouseX = -7, MouseY = -8, Key = -9, KeyShift = -10;
}

// Mouse buttons as the window names them to the machine; each is also its bit in a click value.
inline constexpr int LeftButton = 1, RightButton = 2, MiddleButton = 4;

// A key press's value: always positive, the bits telling the modifiers held.
constexpr int shiftValue(bool shift, bool alt, bool ctrl)
{
    return 128 + (shift ? 8 : 0) + (alt ? 16 : 0) + (ctrl ? 32 : 0);
}

// A mouse press's value: the shift value, 64 for a double click, and the button's bit.
constexpr int clickValue(int button, bool shift, bool alt, bool ctrl, bool doubleClick)
{
    return shiftValue(shift, alt, ctrl) + (doubleClick ? 64 : 0) + button;
}

} // namespace skelmar::machine

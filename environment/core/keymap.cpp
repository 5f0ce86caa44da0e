/*
 * Translates toolkit key codes into the machine's codes, by arithmetic for digits, letters and
 * function keys and by table for the rest. The ranges are tried first, then the keypad table if
 * the key is on the pad, then the general table. A key found nowhere gives 0.
 */
#include "keymap.h"

namespace skelmar::environment {

namespace {

// The toolkit's key codes (Qt::Key), fixed by its binary interface; the core names them itself
// so that it needs no toolkit header.
namespace Qt {
// These values must equal the toolkit's own, since callers pass its codes as plain integers.
enum Key : int {
    Key_Space = 0x20, Key_Asterisk = 0x2a, Key_Plus = 0x2b, Key_Comma = 0x2c, Key_Minus = 0x2d,
    Key_Period = 0x2e, Key_Slash = 0x2f, Key_0 = 0x30, Key_9 = 0x39, Key_A = 0x41, Key_Z = 0x5a,
    Key_Escape = 0x01000000, Key_Tab = 0x01000001, Key_Backtab = 0x01000002, Key_Backspace = 0x01000003,
    Key_Return = 0x01000004, Key_Enter = 0x01000005, Key_Insert = 0x01000006, Key_Delete = 0x01000007,
    Key_Pause = 0x01000008, Key_Home = 0x01000010, Key_End = 0x01000011, Key_Left = 0x01000012,
    Key_Up = 0x01000013, Key_Right = 0x01000014, Key_Down = 0x01000015, Key_PageUp = 0x01000016,
    Key_PageDown = 0x01000017, Key_Shift = 0x01000020, Key_Control = 0x01000021, Key_Meta = 0x01000022,
    Key_Alt = 0x01000023, Key_CapsLock = 0x01000024, Key_NumLock = 0x01000025, Key_ScrollLock = 0x01000026,
    Key_F1 = 0x01000030, Key_F12 = 0x0100003b, Key_Super_L = 0x01000053, Key_Super_R = 0x01000054,
    Key_Menu = 0x01000055, Key_AltGr = 0x01001103,
};
} // namespace Qt

struct KeyRow {
    int qt;
    int code;
};

// Keys whose code does not follow from a range below.
constexpr KeyRow keyRows[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},     {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},  {Qt::Key_End, 35},
    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},        {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},      {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},   {Qt::Key_Super_R, 92},  {Qt::Key_Menu, 93},      {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
};

// The operator keys of the numeric pad.
constexpr KeyRow keypadRows[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110},
    {Qt::Key_Comma, 110},    {Qt::Key_Slash, 111},
};

} // namespace

int virtualKeyCode(int qtKey, bool keypad)
{
    // Main digits keep their code, while keypad digits start at 96: keypad 5 is 0x35 - 0x30 = 5,
    // so 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    // The function keys are consecutive on both sides: F5 lies 4 above F1 and gives 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    // A keypad key missing from this table, such as Enter, falls through to the general one and
    // gives 13. The operators stand only here, so a plus off the pad gives 0.
    if (keypad)
        for (const KeyRow& r : keypadRows)
            if (r.qt == qtKey)
                return r.code;
    for (const KeyRow& r : keyRows)
        if (r.qt == qtKey)
            return r.code;
    return 0;
}

} // namespace skelmar::environment

/*
 * Translates a Qt key number into a virtual-key code, by arithmetic for digits, letters and F1 to
 * F12 and by table for the rest. The range tests come first, then the keypad table when the key is
 * on the pad, then the general table. A key found nowhere gives 0.
 */
#include "keymap.h"

#include <Qt>

namespace skelmar::environment {

namespace {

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
    // Qt numbers digits and capital letters by their ASCII codes, which are returned unchanged.
    // The pad has its own digits: 5 is 53 on the main keys and 96 + 5 = 101 on the pad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    // A pad key missing from this table, such as Enter, still finds its code in the general one.
    // Without the keypad flag, Plus is in neither range nor table and gives 0.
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

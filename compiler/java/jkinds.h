/*
 * Numbers the kinds of lexeme and gives each its spelling, with the number serving as the index
 * into kindNames. Keywords come first, then punctuation, assignments, operators, and literals and
 * names. Range tests and table lookups lean on neighbouring numbers, so the order matters as much
 * as the names.
 */
#pragma once
// The Java lexeme kinds. One table serves keyword lookup (entries 1 to LastKeyword), the "Type"
// column of the "Lexemes" table and the operator names quoted in messages.

#include <array>
#include <cstddef>
#include <cstdint>

namespace skelmar::java {

enum Kind : uint8_t {
    JNone = 0,
    JBoolean = 1,
    JBreak,
    JCase,
    JChar,
    JClass,
    JContinue,
    JDefault,
    JDo,
    JElse,
    JFalse,
    JFinal,
    JFor,
    JIf,
    JInt,
    JNew,
    JPrivate,
    JPublic,
    JReturn,
    JStatic,
    JString,
    JSwitch,
    JTrue,
    JVoid,
    // The written numbers pin the ends of groups. A keyword added before this one without raising
    // them would silently share the number 24.
    JWhile = 24,
    JSemicolon = 25,
    JComma,
    JLParen,
    JRParen,
    JLBracket,
    JRBracket,
    JLBrace,
    JRBrace,
    JDot,
    JQuestion,
    JColon = 35,
    JAssign = 36,
    // isCompoundAssign tests the range from here to JModAssign, so the five must stay together.
    JPlusAssign,
    JMinusAssign,
    JTimesAssign,
    JDivideAssign,
    JModAssign,
    JIncrement,
    JDecrement = 43,
    JPlus = 44,
    JMinus,
    JTimes,
    JDivide,
    JMod = 48,
    JEqual = 49,
    JNotEqual,
    // The four comparisons must keep this order, as relational uses the distance from JLess to
    // choose an opcode.
    JLess,
    JGreater,
    JLessEq,
    JGreaterEq = 54,
    JAndAnd = 55,
    JOrOr,
    JNot,
    JAnd,
    JOr,
    JXor = 60,
    JDecnum = 61,
    JHexnum,
    JCharVal,
    JStrVal,
    JIdentifier,
    JKeycode,
    JQuery,
    JError = 68,
    JNegate = 69, // "-" before one operand, as the parser rewrites it
};

// One more than the highest kind, JNegate at 69. A table with too few entries still compiles and
// ends in null pointers.
constexpr int KindCount = 70;
constexpr int LastKeyword = JWhile;

inline constexpr std::array<const char*, KindCount> kindNames = {
    "",         "boolean",  "break",   "case",    "char",    "class",   "continue", "default", "do",
    "else",     "false",    "final",   "for",     "if",      "int",     "new",      "private", "public",
    "return",   "static",   "String",  "switch",  "true",    "void",    "while",    ";",       ",",
    "(",        ")",        "[",       "]",       "{",       "}",       ".",        "?",       ":",
    "=",        "+=",       "-=",      "*=",      "/=",      "%=",      "++",       "--",      "+",
    "-",        "*",        "/",       "%",       "==",      "!=",      "<",        ">",       "<=",
    ">=",       "&&",       "||",      "!",       "&",       "|",       "^",        "decnum",  "hexnum",
    "char_val", "str_val",  "identifier", "keycode", "?input", "error", "-",
};

// A number outside the table gives an empty name.
inline const char* kindName(int k) { return k >= 0 && k < KindCount ? kindNames[static_cast<size_t>(k)] : ""; }

constexpr bool isCompoundAssign(int k) { return k >= JPlusAssign && k <= JModAssign; }
constexpr bool isTypeWord(int k) { return k == JInt || k == JBoolean || k == JChar || k == JString; }

} // namespace skelmar::java

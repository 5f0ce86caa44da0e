#pragma once
// The Pascal lexeme kinds. One table serves keyword lookup, the "Type" column of the "Lexemes"
// table and the operator names quoted in type errors.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace skelmar::pascal {

enum Kind : uint8_t {
    KNone = 0,
    KAnd = 1,
    KArray,
    KBegin,
    KBoolean,
    KChar,
    KConst,
    KDo,
    KDownto,
    KElse,
    KEnd,
    KFalse,
    KFor,
    KFunction,
    KIf,
    KInteger,
    KMod,
    KNot,
    KOf,
    KOr,
    KProcedure,
    KProgram,
    KQuery, // "?input": an input query such as ?mousex; never matches a word
    KRepeat,
    KResult,
    KString,
    KThen,
    KTo,
    KTrue,
    KUntil,
    KVar,
    KWhile,
    KXor = 32,
    KSemicolon = 33,
    KComma = 34,
    KLParen = 35,
    KRParen = 36,
    KLBracket = 37,
    KRBracket = 38,
    KColon = 39,
    KAssign = 40,
    KDot = 41,
    KDotDot = 42,
    KPlus = 43,
    KConcat = 44,   // "+" joining strings
    KMinus = 45,
    KSubtract = 46, // "-" between two operands
    KNegate = 47,   // unary "-"
    KTimes = 48,
    KDivide = 49,
    KEqual = 50,    // each relational kind is followed by its string variant
    KSEqual = 51,
    KNotEqual = 52,
    KSNotEqual = 53,
    KLess = 54,
    KSLess = 55,
    KGreater = 56,
    KSGreater = 57,
    KLessEq = 58,
    KSLessEq = 59,
    KGreaterEq = 60,
    KSGreaterEq = 61,
    KDecnum = 62,
    KHexnum = 63,
    KIdK = 64, // never stored
    KIdentifier = 65,
    KCharVal = 66,
    KStrVal = 67,
    KConstant = 68,
    KKeycode = 69,
    KEol = 70, // not used by Pascal
    KError = 71,
};

constexpr int KindCount = 72;

inline constexpr std::array<const char*, KindCount> kindNames = {
    "",          "and",   "array",     "begin",   "boolean",  "char",    "const",    "do",
    "downto",    "else",  "end",       "false",   "for",      "function", "if",      "integer",
    "mod",       "not",   "of",        "or",      "procedure", "program", "?input",  "repeat",
    "result",    "string", "then",     "to",      "true",     "until",   "var",      "while",
    "xor",       ";",     ",",         "(",       ")",        "[",       "]",        ":",
    ":=",        ".",     "..",        "+",       "+",        "-",       "-",        "-",
    "*",         "/",     "=",         "=",       "<>",       "<>",      "<",        "<",
    ">",         ">",     "<=",        "<=",      ">=",       ">=",      "decnum",   "hexnum",
    "IdK",       "identifier", "char_val", "str_val", "constant", "keycode", "Eol",  "error",
};

inline const char* kindName(int k) { return k >= 0 && k < KindCount ? kindNames[static_cast<size_t>(k)] : ""; }

constexpr bool isRelational(int k) { return k >= KEqual && k <= KSGreaterEq; }

} // namespace skelmar::pascal

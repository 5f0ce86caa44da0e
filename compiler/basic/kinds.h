#pragma once
// The BASIC lexeme kinds. One table serves keyword lookup (entries 1 to 27), the "Type" column
// of the "Lexemes" table and the operator names quoted in type errors.

#include <array>
#include <cstdint>

namespace skelmar::basic {

enum Kind : uint8_t {
    KNone = 0,
    KAnd = 1,
    KDef,
    KElse,
    KEnd,
    KEndif,
    KEndproc,
    KEndwhile,
    KEor,
    KFalse,
    KFor,
    KIf,
    KLocal,
    KMod,
    KNext,
    KNot,
    KOr,
    KPrivate,
    KQuery, // "?input": an input query such as ?MOUSEX; never matches a word
    KRem,   // never produced: a word that begins with REM opens a comment
    KRepeat,
    KReturn,
    KStep,
    KThen,
    KTo,
    KTrue,
    KUntil,
    KWhile = 27,
    KColon = 28,
    KDefProc = 29, // DEF followed by a PROC name
    KDefFn = 30,   // DEF followed by an FN name
    KComma = 31,
    KLParen = 32,
    KRParen = 33,
    KPlus = 34,
    KConcat = 35,   // "+" joining strings
    KMinus = 36,
    KSubtract = 37, // "-" between two operands
    KNegate = 38,   // unary "-"
    KTimes = 39,
    KDivide = 40,
    KEqual = 41, // each relational kind is followed by its string variant
    KSEqual = 42,
    KNotEqual = 43,
    KSNotEqual = 44,
    KLess = 45,
    KSLess = 46,
    KGreater = 47,
    KSGreater = 48,
    KLessEq = 49,
    KSLessEq = 50,
    KGreaterEq = 51,
    KSGreaterEq = 52,
    KDecnum = 53,
    KHexnum = 54,
    KIdK = 55, // never stored
    KIdentifier = 56,
    KStrVal = 57,
    KKeycode = 58,
    KEol = 59,
    KError = 60,
};

constexpr int KindCount = 61;
constexpr int LastKeyword = KWhile;

inline constexpr std::array<const char*, KindCount> kindNames = {
    "",       "AND",     "DEF",   "ELSE",     "END",    "ENDIF",  "ENDPROC", "ENDWHILE", "EOR",
    "FALSE",  "FOR",     "IF",    "LOCAL",    "MOD",    "NEXT",   "NOT",     "OR",       "PRIVATE",
    "?input", "REM",     "REPEAT", "RETURN",  "STEP",   "THEN",   "TO",      "TRUE",     "UNTIL",
    "WHILE",  ":",       "DEF",   "DEF",      ",",      "(",      ")",       "+",        "+",
    "-",      "-",       "-",     "*",        "/",      "=",      "=",       "<>",       "<>",
    "<",      "<",       ">",     ">",        "<=",     "<=",     ">=",      ">=",       "decnum",
    "hexnum", "IdK",     "identifier", "str_val", "keycode", "Eol", "error",
};

inline const char* kindName(int k) { return k >= 0 && k < KindCount ? kindNames[static_cast<size_t>(k)] : ""; }

} // namespace skelmar::basic

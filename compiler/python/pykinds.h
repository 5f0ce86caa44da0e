#pragma once
// The Python lexeme kinds. One table serves keyword lookup (entries 1 to 20), the "Type" column
// of the "Lexemes" table and the operator names quoted in type errors.

#include <array>
#include <cstdint>

namespace skelmar::python {

enum Kind : uint8_t {
    PNone = 0,
    PAnd = 1,
    PDef,
    PElse,
    PFalse,
    PFor,
    PGlobal,
    PIf,
    PIn,
    PMod,
    PNoneWord, // None
    PNonlocal,
    PNot,
    POr,
    PQuery, // "?input": an input query such as ?mousex; never matches a word
    PPass,
    PRange,
    PReturn,
    PTrue,
    PWhile,
    PXor = 20,
    PSemicolon = 21,
    PComma = 22,
    PLParen = 23,
    PRParen = 24,
    PLBracket = 25, // never produced
    PRBracket = 26, // never produced
    PColon = 27,
    PAssign = 28,
    PDot = 29,
    PPlus = 30,
    PConcat = 31,   // "+" joining strings
    PMinus = 32,
    PSubtract = 33, // "-" between two operands
    PNegate = 34,   // unary "-"
    PTimes = 35,
    PDivide = 36,   // "//"
    PEqual = 37,    // each relational kind is followed by its string variant
    PSEqual = 38,
    PNotEqual = 39,
    PSNotEqual = 40,
    PLess = 41,
    PSLess = 42,
    PGreater = 43,
    PSGreater = 44,
    PLessEq = 45,
    PSLessEq = 46,
    PGreaterEq = 47,
    PSGreaterEq = 48,
    PDecnum = 49,
    PHexnum = 50,
    PIdK = 51, // never stored
    PIdentifier = 52,
    PCharVal = 53, // never produced
    PStrVal = 54,
    PKeycode = 55,
    PEol = 56,
    PError = 57,
    PHash = 58, // never produced
};

constexpr int KindCount = 59;
constexpr int LastKeyword = PXor;

inline constexpr std::array<const char*, KindCount> kindNames = {
    "",       "and",    "def",    "else",  "False", "for",    "global", "if",     "in",      "mod",
    "None",   "nonlocal", "not",  "or",    "?input", "pass",  "range",  "return", "True",    "while",
    "xor",    ";",      ",",      "(",     ")",     "[",      "]",      ":",      "=",       ".",
    "+",      "+",      "-",      "-",     "-",     "*",      "//",     "==",     "==",      "<>",
    "<>",     "<",      "<",      ">",     ">",     "<=",     "<=",     ">=",     ">=",      "decnum",
    "hexnum", "IdK",    "identifier", "char_val", "str_val", "keycode", "Eol", "error",  "#",
};

inline const char* kindName(int k) { return k >= 0 && k < KindCount ? kindNames[static_cast<size_t>(k)] : ""; }

constexpr bool isRelational(int k) { return k >= PEqual && k <= PSGreaterEq; }
constexpr bool isAdding(int k) { return k == POr || k == PXor || k == PPlus || k == PConcat || k == PMinus || k == PSubtract; }
constexpr bool isMultiplying(int k) { return k == PAnd || k == PMod || k == PTimes || k == PDivide; }

} // namespace skelmar::python

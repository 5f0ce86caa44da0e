#pragma once
// Scanning shared by the dialects' lexers: numbers, quoted strings, the names after "?" and "\",
// and the lexer messages they have in common. Each function reads a line of text (with its line
// end) from a position and says where the lexeme ends; storing it, and what follows an error,
// stay with each lexer because the dialects differ there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skelmar::compiler::lexscan {

// Every lexer appends this to the line it is given.
inline constexpr char LineEnd = 13;

inline constexpr const char* TooLargeMessage = "Lex8lexan: Integer too large for system";
inline constexpr const char* HexExpectedMessage = "Lex5lexan: Hexadecimal number expected";
inline constexpr const char* StringAtLineEndMessage = "Lex1lexan: String cannot extend beyond line end";
inline constexpr const char* DotNumberMessage = "Lex7lexan: \".\" followed by a number makes no sense here";

inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "Decimal number cannot contain" / "Hexadecimal number cannot contain" the letter.
std::string decimalLetterMessage(char letter);
std::string hexLetterMessage(char letter);

// The digits from `from`: where they end, and whether their value is beyond 2147483647.
struct DecimalRun {
    size_t end;
    bool tooLarge;
};
DecimalRun scanDecimal(std::string_view text, size_t from);

// The end of the hex digits after the "#" at `from`.
size_t hexEnd(std::string_view text, size_t from);

// The number of hex digits left when leading zeros are passed over.
size_t significantHexDigits(std::string_view digits);

// The end of a query ("?" and letters) or a keycode ("\" and letters, digits and "#") at `from`.
size_t queryEnd(std::string_view text, size_t from);
size_t keycodeEnd(std::string_view text, size_t from);

// A string in `quote`s from `from`, a doubled quote standing for one. `lexeme` is the string
// with its quotes and the doubled quotes made single; when the line end comes first, `closed`
// is false, `lexeme` is what was read so far and `end` is the line end's position.
struct QuotedRun {
    std::string lexeme;
    size_t end;
    bool closed;
};
QuotedRun scanQuoted(std::string_view text, size_t from, char quote);

// Value of a decnum or hexnum lexeme text ("#FF" is 255, "#FFFFFFFF" is -1); 0 when it is
// not a number the lexer accepted.
int32_t numberValue(std::string_view text);

// The program name a first comment gives, from the comment's text after its opening word or
// sign: trimmed, spaces made "_", and every other character that is not a letter or "-" left out.
std::string programNameOf(std::string_view commentBody);

} // namespace skelmar::compiler::lexscan

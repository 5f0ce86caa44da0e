#pragma once
// Scanning shared by the dialects' lexers: numbers, quoted strings, the names after "?" and "\",
// and the lexer messages they have in common. Each function reads a line of text (with its line
// end) from a position and says where the lexeme ends; storing it, and what follows an error,
// stay with each lexer because the dialects differ there. LineScanner puts these together for the
// lexemes every dialect scans alike.

#include "source.h"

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

// Lexes the source a line at a time, each with its line end appended, until an error stops it:
// lexLine(line) is called with the model's line and pending counts set for that line.
template <class LexLine> void lexLines(const SourceText& source, SourceModel& model, LexLine lexLine)
{
    std::string buffer;
    for (int n = 1; n <= source.lineCount(); ++n) {
        model.line = n;
        ++model.pendingNewlines;
        model.pendingSpaces = 0;
        buffer.assign(source.line(n));
        buffer.push_back(LineEnd);
        lexLine(std::string_view(buffer));
        if (model.errors.failed())
            break;
    }
}

// The line a dialect's lexer reads, its position, and the lexemes the dialects scan alike: words,
// decimal and hexadecimal numbers, quoted strings. `Lexer` supplies what differs between them:
//   store(text, kind)          stores a lexeme;
//   fail(text, message, rest)  stores the error lexeme and then what is left of the line from rest;
//   restOfLine(rest)           what is left of the line after an error recorded at a stored lexeme.
// Both of the last two leave the position at the end of the line.
template <class Lexer>
class LineScanner {
protected:
    LineScanner(SourceModel& m, std::string_view line) : model(m), text(line) {}

    SourceModel& model;
    std::string_view text;
    size_t pos = 0;

    char at(size_t i) const { return i < text.size() ? text[i] : '\0'; }

    // Stores text[pos, e) as kind and goes on at e.
    void scanned(int kind, size_t e)
    {
        self().store(text.substr(pos, e - pos), kind);
        pos = e;
    }

    // A lexeme of one character at pos; of two (t2 as k2) when `two`, else of one (t1 as k1).
    void single(std::string_view t, int kind)
    {
        self().store(t, kind);
        ++pos;
    }
    void pair(bool two, std::string_view t2, int k2, std::string_view t1, int k1)
    {
        if (two) {
            self().store(t2, k2);
            pos += 2;
        } else {
            single(t1, k1);
        }
    }

    // The end of the word at pos: letters, digits and the characters of `extra`.
    size_t wordEnd(std::string_view extra = {}) const
    {
        size_t e = pos;
        while (isLetter(at(e)) || isDigit(at(e)) || (e < text.size() && extra.find(text[e]) != extra.npos))
            ++e;
        return e;
    }

    // Stores the word text[pos, e) as kind; a "." with a digit after it cannot follow a word.
    void word(int kind, size_t e)
    {
        scanned(kind, e);
        if (at(e) == '.' && isDigit(at(e + 1)))
            self().fail(".", DotNumberMessage, e + 1);
    }

    void decimal(int kind)
    {
        const auto [e, tooLarge] = scanDecimal(text, pos);
        if (isLetter(at(e))) {
            self().fail(text.substr(pos, e + 1 - pos), decimalLetterMessage(text[e]), e + 1);
            return;
        }
        scanned(kind, e);
        if (tooLarge)
            tooLargeAt(e);
    }

    // The hex digits after a prefix of `prefix` characters ("#", "0x"). With `zerosCount`, leading
    // zeros count toward the eight digits a number may have.
    void hexadecimal(int kind, size_t prefix, bool zerosCount)
    {
        size_t e = pos + prefix;
        while (isHexDigit(at(e)))
            ++e;
        if (isLetter(at(e))) {
            self().fail(text.substr(pos, e + 1 - pos), hexLetterMessage(text[e]), e + 1);
            return;
        }
        if (e == pos + prefix) {
            self().fail(text.substr(pos, prefix), HexExpectedMessage, pos + prefix);
            return;
        }
        const std::string_view digits = text.substr(pos + prefix, e - pos - prefix);
        scanned(kind, e);
        if ((zerosCount ? digits.size() : significantHexDigits(digits)) > 8)
            tooLargeAt(e);
    }

    // A string in `quote`s at pos; one of a single character is stored as charKind. A string the
    // line end cuts short is the error lexeme: as written with `asWritten`, else as read so far.
    void quoted(char quote, int kind, int charKind, bool asWritten = false)
    {
        const QuotedRun q = scanQuoted(text, pos, quote);
        if (!q.closed) {
            // The line end itself was reached: nothing of the line is left unexamined.
            self().fail(asWritten ? text.substr(pos, q.end - pos) : std::string_view(q.lexeme),
                        StringAtLineEndMessage, text.size());
            return;
        }
        self().store(q.lexeme, q.lexeme.size() == 3 ? charKind : kind);
        pos = q.end;
    }

private:
    Lexer& self() { return static_cast<Lexer&>(*this); }

    // The number just stored is too large: the error is at it, and the line ends there.
    void tooLargeAt(size_t e)
    {
        model.errors.record(TooLargeMessage, model.store.count);
        self().restOfLine(e);
    }
};

} // namespace skelmar::compiler::lexscan

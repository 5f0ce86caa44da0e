#pragma once
// Scanning shared by the dialects' lexers: numbers, quoted strings, the names after "?" and "\",
// and the lexer messages they have in common. Each function reads a line of text (with its line
// end) from a position and says where the lexeme ends; storing it, and what follows an error,
// stay with each lexer because the dialects differ there. LineScanner puts these together for the
// lexemes every dialect scans alike.

#include "source.h"

#include <cstddef>
#include <cstdint>
#include <span>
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

// The keyword kind, 1 to `last`, whose entry in the dialect's kind names is `word` as it stands;
// `none` for a word that is no keyword. The names in that range are distinct; `notKeyword` is
// a kind among them whose name is no keyword's.
int keywordKind(std::span<const char* const> names, int last, std::string_view word, int none, int notKeyword = -1);

// A first comment that no lexeme comes before names the program: its text after the opening
// word or sign of `opening` characters.
void nameProgramByFirstComment(SourceModel& model, size_t opening);

// Lexes the source a line at a time, each with its line end appended, until an error stops it:
// lexLine(line) is called with the model's line and pending counts set for that line.
// `newlinesBefore` is the count of line starts the first lexeme is given beyond its own.
template <class LexLine>
void lexLines(const SourceText& source, SourceModel& model, LexLine lexLine, int newlinesBefore = 0)
{
    model.line = 0;
    model.pendingNewlines = newlinesBefore;
    model.pendingSpaces = 0;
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

// An operator or a punctuation mark, as a dialect writes it and the kind it is stored as.
struct Symbol {
    std::string_view text;
    int kind;
};

// The kinds of the lexemes a dialect scans as the others do (-1 for one it does not have or
// scans its own way), and its symbols.
struct SharedLexemes {
    int decnum = -1;
    int hexnum = -1; // after "#"
    bool hexZerosCount = false;
    char quote = 0; // the string quote, 0 for none
    int strVal = -1;
    int charVal = -1;
    bool cutStringAsWritten = false;
    int query = -1;
    int keycode = -1;
    std::span<const Symbol> symbols;
};

// The line a dialect's lexer reads, its position, and the lexemes the dialects scan alike: words,
// decimal and hexadecimal numbers, quoted strings, queries, keycodes, blanks and symbols.
// `Lexer` supplies what differs between them:
//   store(text, kind)          stores a lexeme;
//   fail(text, message, rest)  stores the error lexeme and then what is left of the line from rest
//                              (by default as restOfLine does);
//   restOfLine(rest)           what is left of the line after an error recorded at a stored lexeme
//                              (restOfLineAs gives the usual forms).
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

    // Stores the longest of the symbols that stands at pos; false when none does.
    bool symbol(std::span<const Symbol> symbols)
    {
        const Symbol* found = nullptr;
        for (const Symbol& s : symbols)
            if (text.substr(pos, s.text.size()) == s.text && (found == nullptr || s.text.size() > found->text.size()))
                found = &s;
        if (found == nullptr)
            return false;
        self().store(found->text, found->kind);
        pos += found->text.size();
        return true;
    }

    // Scans the lexeme at pos when it is one of those the dialect scans as the others do: a number,
    // a string, a query, a keycode or a symbol, or else a blank, which is counted. False when the
    // character at pos begins none of them.
    bool sharedLexeme(const SharedLexemes& k)
    {
        const char c = at(pos);
        if (isDigit(c) && k.decnum >= 0) {
            decimal(k.decnum);
        } else if (isBlank(c)) {
            ++model.pendingSpaces;
            ++pos;
        } else if (c == '#' && k.hexnum >= 0) {
            hexadecimal(k.hexnum, 1, k.hexZerosCount);
        } else if (c == k.quote && k.quote != 0) {
            quoted(k.quote, k.strVal, k.charVal, k.cutStringAsWritten);
        } else if (c == '?' && k.query >= 0) {
            scanned(k.query, queryEnd(text, pos));
        } else if (c == '\\' && k.keycode >= 0) {
            scanned(k.keycode, keycodeEnd(text, pos));
        } else {
            return symbol(k.symbols);
        }
        return true;
    }

    void fail(std::string_view t, std::string_view message, size_t rest)
    {
        model.appendError(t, message);
        self().restOfLine(rest);
    }

    // Stores what is left of the line from `rest`, if anything, as one lexeme of errorKind, with
    // the line end or without it; the position goes to the end of the line.
    void restOfLineAs(int errorKind, size_t rest, bool withLineEnd)
    {
        const size_t end = withLineEnd || text.empty() || text.back() != LineEnd ? text.size() : text.size() - 1;
        if (rest < end)
            model.append(text.substr(rest, end - rest), errorKind);
        pos = text.size();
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

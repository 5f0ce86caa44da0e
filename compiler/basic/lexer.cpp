/*
 * Turns BASIC source into lexemes and comments in a SourceModel, one line at a time. lexProgram
 * copies each line into a buffer with a line end added, and a LineLexer picks a scanner by the
 * first character of each lexeme; the scanner appends what it read and returns the index to go on
 * from. A lexical error stores the offending text and the remainder of its line as error lexemes
 * and ends that line. Lexing stops altogether once the model's errors report failure.
 */
#include "lexer.h"

#include "kinds.h"
#include "lexscan.h"

#include <cstdint>

namespace skelmar::basic {

using namespace compiler;
using namespace compiler::lexscan;

namespace {

// Lives for one line only. It holds references to the caller's model, buffer and comment flag, so
// the buffer must not change while run is working.
class LineLexer {
public:
    LineLexer(SourceModel& m, std::string& buffer, bool& comment) : m(m), s(buffer), comment(comment) {}

    // Lexes s (the line with its line end appended).
    void run()
    {
        size_t i = 0;
        while (i < s.size() && !m.errors.failed()) {
            const char ch = s[i];
            if (comment) {
                if (ch == LineEnd) {
                    // A comment ends with its line, and the line still gets its KEol, just as a
                    // blank line does.
                    comment = false;
                    m.append("", KEol);
                } else {
                    m.addCommentChar(ch);
                }
                ++i;
            } else if (isLetter(ch)) {
                i = word(i);
            } else if (isDigit(ch)) {
                i = decimal(i);
            } else if (isBlank(ch)) {
                ++m.pendingSpaces;
                ++i;
            } else if (ch == LineEnd) {
                m.append("", KEol);
                ++i;
            } else if (ch == '"') {
                i = string(i);
            } else if (ch == '#') {
                i = hexadecimal(i);
            } else if (ch == '?') {
                const size_t j = queryEnd(s, i);
                m.append(std::string_view(s).substr(i, j - i), KQuery);
                i = j;
            } else if (ch == '\\') {
                const size_t j = keycodeEnd(s, i);
                m.append(std::string_view(s).substr(i, j - i), KKeycode);
                i = j;
            } else if (ch == '<') {
                // The two-character operators are tried first; otherwise <= would come out as <
                // followed by =.
                if (at(i + 1) == '=') {
                    m.append("<=", KLessEq);
                    i += 2;
                } else if (at(i + 1) == '>') {
                    m.append("<>", KNotEqual);
                    i += 2;
                } else {
                    m.append("<", KLess);
                    ++i;
                }
            } else if (ch == '>') {
                if (at(i + 1) == '=') {
                    m.append(">=", KGreaterEq);
                    i += 2;
                } else {
                    m.append(">", KGreater);
                    ++i;
                }
            } else if (const int k = single(ch)) {
                m.append(std::string_view(s).substr(i, 1), k);
                ++i;
            } else if (ch == '$') {
                error(i, 1, "LexV2lexan: \"$\" must occur at the end of a string identifier");
                return;
            } else if (ch == '%') {
                error(i, 1, "LexV1lexan: \"%\" must occur at the end of an integer identifier");
                return;
            } else {
                error(i, 1, std::string("\"") + ch + "\" is an illegal character in BASIC");
                return;
            }
        }
    }

private:
    SourceModel& m;
    std::string& s;
    bool& comment;

    // Gives a null character past the end, so callers can look ahead without checking the length.
    char at(size_t j) const { return j < s.size() ? s[j] : '\0'; }

    // Returns 0 for no match, which run treats as false before trying its remaining cases. No real
    // kind has that value.
    static int single(char ch)
    {
        switch (ch) {
        case '=': return KEqual;
        case '(': return KLParen;
        case ')': return KRParen;
        case '+': return KPlus;
        case '-': return KMinus;
        case '*': return KTimes;
        case '/': return KDivide;
        case ',': return KComma;
        case ':': return KColon;
        default: return 0;
        }
    }

    // Stores the error text s[from, from + length) with the message, then the rest of the line.
    void error(size_t from, size_t length, const std::string& message)
    {
        m.appendError(std::string_view(s).substr(from, length), message);
        rest(from + length);
    }

    // For 12X+3 the error text is 12X, so from is 3; with the line end s has 6 characters, and the
    // 6 - 1 - 3 = 2 left are +3. When only the line end remains, nothing is stored.
    void rest(size_t from)
    {
        // Without the line end, which is not part of the text.
        if (from + 1 < s.size())
            m.append(std::string_view(s).substr(from, s.size() - 1 - from), KError);
    }

    size_t word(size_t i)
    {
        size_t j = i;
        while (isLetter(at(j)) || isDigit(at(j)) || at(j) == '$' || at(j) == '%')
            ++j;
        const std::string_view run = std::string_view(s).substr(i, j - i);
        // Tested before the keyword lookup and on the prefix alone, so REMARK opens a comment too.
        // The whole run, REM included, goes into the comment text, and programName relies on that.
        if (run.substr(0, 3) == "REM") {
            m.openComment();
            for (char c : run)
                m.addCommentChar(c);
            comment = true;
            return j;
        }
        // The word is stored before the check for a dot, so A.5 gives the identifier A, then the
        // error text "." and the remainder 5.
        m.append(run, keywordKind(run));
        if (at(j) == '.' && isDigit(at(j + 1))) {
            error(j, 1, DotNumberMessage);
            // Returning the full length ends the loop in run, so the line end is not reached and
            // this line gets no KEol. The other scanners leave in the same way after an error.
            return s.size();
        }
        return j;
    }

    size_t decimal(size_t i)
    {
        const auto [j, tooLarge] = scanDecimal(s, i);
        // The letter is included in the error text, hence the extra 1 in the length.
        if (isLetter(at(j))) {
            error(i, j + 1 - i, decimalLetterMessage(at(j)));
            return s.size();
        }
        m.append(std::string_view(s).substr(i, j - i), KDecnum);
        if (tooLarge) {
            // The number is already stored, so store.count is its own index and the error points
            // at it. Appending has to come first.
            m.errors.record(TooLargeMessage, m.store.count);
            rest(j);
            return s.size();
        }
        return j;
    }

    size_t hexadecimal(size_t i)
    {
        const size_t j = hexEnd(s, i);
        // Checked before the test for missing digits, so #G is reported for its letter and a lone
        // # for having no digits.
        if (isLetter(at(j))) {
            error(i, j + 1 - i, hexLetterMessage(at(j)));
            return s.size();
        }
        if (j == i + 1) {
            error(i, 1, HexExpectedMessage);
            return s.size();
        }
        m.append(std::string_view(s).substr(i, j - i), KHexnum);
        // Eight hex digits fill 32 bits, so #123456789 with its nine is too large.
        if (significantHexDigits(std::string_view(s).substr(i + 1, j - i - 1)) > 8) {
            m.errors.record(TooLargeMessage, m.store.count);
            rest(j);
            return s.size();
        }
        return j;
    }

    size_t string(size_t i)
    {
        const QuotedRun q = scanQuoted(s, i, '"');
        if (!q.closed) {
            // What was read, as written.
            error(i, q.end - i, StringAtLineEndMessage);
            return s.size();
        }
        m.append(q.lexeme, KStrVal);
        return q.end;
    }
};

} // namespace

int keywordKind(std::string_view w)
{
    // The search stops at the last keyword, so DEF gives KDef and not KDefProc or KDefFn, which
    // share its name further up the table. The whole word must match, in the same case: FORX is an
    // identifier.
    for (int k = LastKeyword; k >= 1; --k)
        if (w == kindNames[static_cast<size_t>(k)])
            return k;
    return KIdentifier;
}

std::string programName(std::string_view text)
{
    // Drops the leading REM that word put into the comment text. The length test keeps substr from
    // throwing on a shorter text.
    return programNameOf(text.size() > 3 ? text.substr(3) : std::string_view{});
}

void lexProgram(const SourceText& text, SourceModel& m)
{
    // Each line adds one before it is lexed, so starting at -1 leaves the first line with no
    // newlines before it.
    m.pendingNewlines = -1;
    bool comment = false;
    std::string buffer;
    for (int n = 1; n <= text.lineCount(); ++n) {
        m.line = n;
        ++m.pendingNewlines;
        m.pendingSpaces = 0;
        buffer.assign(text.line(n));
        // The scanners count on this last character: it closes a comment, produces the KEol and is
        // what rest leaves out.
        buffer += LineEnd;
        LineLexer(m, buffer, comment).run();
        if (m.errors.failed())
            break;
    }
    // Only the first comment can name the program, and only if its lexemeCount is 0.
    if (m.comments.count >= 1 && m.comments[1].lexemeCount == 0)
        m.errors.setProgramName(programName(m.comments[1].text));
}

} // namespace skelmar::basic

/*
 * Turns program text into numbered lexemes, one line at a time. lexProgram copies each line into a
 * buffer, ends it with LineEnd and gives it to a fresh LineLexer, which settles the indentation
 * first and then calls step until the line is used up. The Indents stack and the SourceModel are
 * shared by all lines, so the lines must be read in order. After an error the unread part of the
 * line is kept as a single error lexeme, and no further line is read.
 */
#include "pylexer.h"

#include "lexscan.h"
#include "pykinds.h"

#include <array>
#include <string>

namespace skelmar::python {

namespace {

using compiler::SourceModel;
using namespace compiler::lexscan;

// Widths of the open indentation levels; entry 0 is the width 0 of unindented code.
constexpr int MaxIndents = 1001;
inline constexpr const char* IndentsFull =
    "LexI3lexan: Too many levels of indentation - at most 1000 are possible";

// Widths rise strictly from entry 0 to entry top; entries above top are left over from deeper code
// and get overwritten. One Indents serves the whole program, while a LineLexer lives for one line.
struct Indents {
    std::array<int, MaxIndents> widths{};
    int top = 0;
};

class LineLexer {
public:
    LineLexer(SourceModel& m, Indents& i, const std::string& buffer) : model(m), indents(i), text(buffer) {}

    void lex()
    {
        model.pendingSpaces = 0;
        size_t w = 0;
        while (isBlank(at(w)))
            ++w;
        // Blank and comment lines return before indent is called, so their width neither opens nor
        // closes a level.
        if (at(w) == LineEnd)
            return; // a blank line
        if (at(w) == '#') {
            comment(w);
            return;
        }
        if (!indent(static_cast<int>(w)))
            return;
        pos = w;
        while (pos < text.size() && !model.errors.failed())
            step();
    }

private:
    SourceModel& model;
    Indents& indents;
    const std::string& text;
    size_t pos = 0;
    int level = 0;           // given to the line's first lexeme
    bool firstStored = false;

    char at(size_t i) const { return i < text.size() ? text[i] : '\0'; }

    void comment(size_t from)
    {
        model.pendingSpaces = 0;
        model.openComment();
        for (size_t i = from; i < text.size() && at(i) != LineEnd; ++i)
            model.addCommentChar(text[i]);
    }

    // Finds the line's level on the indentation stack; false after an error.
    bool indent(int w)
    {
        // A wider line opens exactly one level, however much wider it is; otherwise the stack is
        // searched downwards for the same width. With widths 0, 4 and 8, a line of width 4 sets
        // top to 1 and level to 2, while width 6 matches nothing and is an error.
        if (w > indents.widths[static_cast<size_t>(indents.top)]) {
            // Entry 0 takes one of the 1001 places, which leaves 1000 real indents: with top at
            // 1000 the next one is refused.
            if (indents.top + 1 >= MaxIndents) {
                fail(std::string_view(text).substr(0, static_cast<size_t>(w)), IndentsFull, static_cast<size_t>(w));
                return false;
            }
            indents.widths[static_cast<size_t>(++indents.top)] = w;
        } else {
            int i = indents.top;
            while (i > 0 && indents.widths[static_cast<size_t>(i)] != w)
                --i;
            if (indents.widths[static_cast<size_t>(i)] != w) {
                // Set ahead of fail, which writes the level onto the error lexeme.
                level = indents.top + 1;
                fail("", "LexI1lexan: Number of spaces for indent must match a previous indent", static_cast<size_t>(w));
                return false;
            }
            indents.top = i;
        }
        level = indents.top + 1;
        return true;
    }

    void store(std::string_view t, int kind)
    {
        model.append(t, kind);
        markFirst();
    }

    // Gives the level to the lexeme just appended if it is the line's first. Parser::statement
    // relies on this to tell the first statement of a line from one after ";".
    void markFirst()
    {
        if (firstStored || model.store.count < 1)
            return;
        firstStored = true;
        model.store.edit(model.store.count).indent = level;
    }

    // Stores the error lexeme, then the unexamined rest of the line (from `rest`) as one more.
    void fail(std::string_view t, std::string_view message, size_t rest)
    {
        model.appendError(t, message);
        // Comes before restOfLine, so that the level goes to the error lexeme and not to the
        // remainder.
        markFirst();
        restOfLine(rest);
    }

    void restOfLine(size_t rest)
    {
        size_t end = text.size();
        if (end > 0 && at(end - 1) == LineEnd)
            --end;
        if (rest < end)
            model.append(std::string_view(text).substr(rest, end - rest), PError);
        // Ends the loop in lex.
        pos = text.size();
    }

    // Branches that return have moved pos themselves; those that break rely on the final ++pos. A
    // two-character operator steps once in its case and once at the end, so "<=" moves pos by 2.
    void step()
    {
        const char c = at(pos);
        if (isLetter(c)) {
            word();
            return;
        }
        if (isDigit(c)) {
            decimal();
            return;
        }
        switch (c) {
        case ' ':
        case '\t':
            ++model.pendingSpaces;
            break;
        case LineEnd:
            store("", PEol);
            break;
        // A "#" met here is not a comment, since lex takes only one that opens the line. In `x = 5
        // # note` it is read as a hex number without digits, which is an error.
        case '#':
            hexadecimal();
            return;
        case '\'':
            quoted();
            return;
        case '?':
            scanned(PQuery, queryEnd(text, pos));
            return;
        case '\\':
            scanned(PKeycode, keycodeEnd(text, pos));
            return;
        case '/':
            if (at(pos + 1) == '/') {
                store("//", PDivide);
                ++pos;
            } else {
                fail("/", "LexI2lexan: \"/\" must be \"//\" for integer division", pos + 1);
                return;
            }
            break;
        case '=':
            if (at(pos + 1) == '=') {
                store("==", PEqual);
                ++pos;
            } else {
                store("=", PAssign);
            }
            break;
        case '<':
            if (at(pos + 1) == '=') {
                store("<=", PLessEq);
                ++pos;
            } else if (at(pos + 1) == '>') {
                store("<>", PNotEqual);
                ++pos;
            } else {
                store("<", PLess);
            }
            break;
        case '>':
            if (at(pos + 1) == '=') {
                store(">=", PGreaterEq);
                ++pos;
            } else {
                store(">", PGreater);
            }
            break;
        case ';': store(";", PSemicolon); break;
        case ',': store(",", PComma); break;
        case '(': store("(", PLParen); break;
        case ')': store(")", PRParen); break;
        case ':': store(":", PColon); break;
        case '.': store(".", PDot); break;
        case '+': store("+", PPlus); break;
        case '-': store("-", PMinus); break;
        case '*': store("*", PTimes); break;
        default:
            // Characters that begin no lexeme (double quotes among them) are passed over.
            break;
        }
        ++pos;
    }

    void scanned(int kind, size_t e)
    {
        store(std::string_view(text).substr(pos, e - pos), kind);
        pos = e;
    }

    void word()
    {
        size_t e = pos;
        while (e < text.size() && (isLetter(at(e)) || isDigit(at(e))))
            ++e;
        const std::string_view run = std::string_view(text).substr(pos, e - pos);
        store(run, keywordKind(run));
        pos = e;
        // For `a.5` the word "a" is stored first, then "." as the error lexeme and "5" as the
        // rest.
        if (at(e) == '.' && isDigit(at(e + 1)))
            fail(".", DotNumberMessage, e + 1);
    }

    void decimal()
    {
        const auto [e, tooLarge] = scanDecimal(text, pos);
        // The offending letter becomes part of the error lexeme: `12ab` gives "12a" and leaves "b"
        // as the rest.
        if (isLetter(at(e))) {
            fail(std::string_view(text).substr(pos, e + 1 - pos), decimalLetterMessage(text[e]), e + 1);
            return;
        }
        store(std::string_view(text).substr(pos, e - pos), PDecnum);
        pos = e;
        if (tooLarge) {
            // The number was stored just before, so count is its own lexeme number and the error
            // points at it.
            model.errors.record(TooLargeMessage, model.store.count);
            restOfLine(e);
        }
    }

    void hexadecimal()
    {
        const size_t e = hexEnd(text, pos);
        if (isLetter(at(e))) {
            fail(std::string_view(text).substr(pos, e + 1 - pos), hexLetterMessage(text[e]), e + 1);
            return;
        }
        if (e == pos + 1) {
            fail("#", HexExpectedMessage, pos + 1);
            return;
        }
        const std::string_view digits = std::string_view(text).substr(pos + 1, e - pos - 1);
        store(std::string_view(text).substr(pos, e - pos), PHexnum);
        pos = e;
        // Eight hex digits fill 32 bits; a ninth significant one cannot fit.
        if (significantHexDigits(digits) > 8) {
            model.errors.record(TooLargeMessage, model.store.count);
            restOfLine(e);
        }
    }

    void quoted()
    {
        const QuotedRun q = scanQuoted(text, pos, '\'');
        if (!q.closed) {
            // The line end itself was reached: nothing of the line is left unexamined.
            model.appendError(q.lexeme, StringAtLineEndMessage);
            markFirst();
            pos = text.size();
            return;
        }
        store(q.lexeme, PStrVal);
        pos = q.end;
    }
};

// The program name from the first comment: after "#", trimmed, spaces to "_", and every other
// character that is not a letter or "-" left out.
std::string programName(std::string_view comment)
{
    return programNameOf(comment.size() > 1 ? comment.substr(1) : std::string_view{});
}

} // namespace

// Tries the table from LastKeyword down to PAnd and falls back to an identifier, so `true` is an
// ordinary name while `True` gives PTrue.
int keywordKind(std::string_view word)
{
    for (int k = LastKeyword; k >= PAnd; --k)
        if (k != PQuery && word == kindNames[static_cast<size_t>(k)])
            return k;
    return PIdentifier;
}

void lexProgram(const compiler::SourceText& source, SourceModel& model)
{
    model.line = 0;
    model.pendingNewlines = 0;
    model.pendingSpaces = 0;
    Indents indents;
    std::string buffer;
    for (int n = 1; n <= source.lineCount(); ++n) {
        ++model.line;
        ++model.pendingNewlines;
        buffer.assign(source.line(n));
        // Lets a code line end in a PEol even when it is the last one and the text has no final
        // line break.
        buffer.push_back(LineEnd);
        LineLexer(model, indents, buffer).lex();
        if (model.errors.failed())
            break;
    }
    model.finishComments();
    // A lexemeCount of 0 means that no lexeme came before the comment, so a comment below the
    // first code line does not name the program.
    if (model.comments.count > 0 && model.comments[1].lexemeCount == 0)
        model.errors.setProgramName(programName(model.comments[1].text));
}

} // namespace skelmar::python

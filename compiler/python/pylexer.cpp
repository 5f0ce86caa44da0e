/*
 * Turns program text into lexemes a line at a time, working out the indentation of each code line
 * before scanning it. A fresh LineLexer handles each line, while one Indents stack lives across
 * them all, so the level of a line depends on the lines before it. lex() sorts out blank and
 * comment lines, finds the level and then steps through the text: words, the line end and a lone
 * "/" are dealt with here, and the rest goes to the shared scanner with Python's symbols and
 * kinds. An error stores an error lexeme and ends the scan of its line.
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

// Widths rise strictly from entry 0 to top, because a width is pushed only when it exceeds the top
// one; entries above top are leftovers of closed levels. Lines of widths 0, 4, 8 and 4 leave top
// at 0, 1, 2 and 1 and so get levels 1, 2, 3 and 2.
struct Indents {
    std::array<int, MaxIndents> widths{};
    int top = 0;
};

constexpr Symbol Symbols[] = {
    {"//", PDivide}, {"=", PAssign},  {"==", PEqual}, {"<", PLess},   {"<>", PNotEqual}, {"<=", PLessEq},
    {">", PGreater}, {">=", PGreaterEq}, {";", PSemicolon}, {",", PComma}, {"(", PLParen}, {")", PRParen},
    {":", PColon},   {".", PDot},     {"+", PPlus},   {"-", PMinus},  {"*", PTimes},
};

// strVal and charVal are the same kind, so a quoted single character reaches the parser as a
// string.
constexpr SharedLexemes Shared{.decnum = PDecnum, .hexnum = PHexnum, .quote = '\'', .strVal = PStrVal,
                               .charVal = PStrVal, .query = PQuery, .keycode = PKeycode, .symbols = Symbols};

class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, Indents& i, std::string_view line) : LineScanner(m, line), indents(i) {}

    void lex()
    {
        size_t w = 0;
        while (isBlank(at(w)))
            ++w;
        if (at(w) == LineEnd)
            return; // a blank line
        // A comment line returns before indent() is called, so wherever its "#" stands it opens
        // and closes no level.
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
    friend LineScanner;
    Indents& indents;
    int level = 0;           // given to the line's first lexeme
    bool firstStored = false;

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
        if (w > indents.widths[static_cast<size_t>(indents.top)]) {
            if (indents.top + 1 >= MaxIndents) {
                fail(text.substr(0, static_cast<size_t>(w)), IndentsFull, static_cast<size_t>(w));
                return false;
            }
            indents.widths[static_cast<size_t>(++indents.top)] = w;
        } else {
            int i = indents.top;
            // Entry 0 ends the search at the latest. With widths 0, 4 and 8 open, width 4 drops
            // back to entry 1, while width 6 matches none and is an error.
            while (i > 0 && indents.widths[static_cast<size_t>(i)] != w)
                --i;
            if (indents.widths[static_cast<size_t>(i)] != w) {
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

    // The parser takes a nonzero level as the start of a line, so just the first lexeme stored may
    // carry it, even when that is an error lexeme.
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
        markFirst();
        restOfLine(rest);
    }

    void restOfLine(size_t rest) { restOfLineAs(PError, rest, false); }

    void step()
    {
        const char c = at(pos);
        if (isLetter(c)) {
            const size_t e = wordEnd();
            word(keywordKind(text.substr(pos, e - pos)), e);
            return;
        }
        if (c == LineEnd) {
            store("", PEol);
            ++pos;
            return;
        }
        if (c == '/' && at(pos + 1) != '/') {
            fail("/", "LexI2lexan: \"/\" must be \"//\" for integer division", pos + 1);
            return;
        }
        // Characters that begin no lexeme (double quotes among them) are passed over.
        if (!sharedLexeme(Shared))
            ++pos;
    }
};

} // namespace

int keywordKind(std::string_view word)
{
    return compiler::lexscan::keywordKind(kindNames, LastKeyword, word, PIdentifier, PQuery);
}

void lexProgram(const compiler::SourceText& source, SourceModel& model)
{
    Indents indents;
    lexLines(source, model, [&](std::string_view line) { LineLexer(model, indents, line).lex(); });
    model.finishComments();
    // After the "#".
    nameProgramByFirstComment(model, 1);
}

} // namespace skelmar::python

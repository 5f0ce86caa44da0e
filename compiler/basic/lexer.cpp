/*
 * Turns BASIC program text into lexemes and comments in the source model. lexProgram makes a new
 * LineLexer for each line it is handed, and run() gives the character at pos to the open comment,
 * the word reader, the line-end case, the shared scanner or, last, the error report. When the
 * lines are done, the first comment names the program.
 */
#include "lexer.h"

#include "kinds.h"
#include "lexscan.h"

#include <cstdint>
#include <string>

namespace skelmar::basic {

using namespace compiler;
using namespace compiler::lexscan;

namespace {

// Only the plain kinds are given here: "-" is KMinus whether it subtracts or negates, and "=" is
// KEqual even between strings.
constexpr Symbol Symbols[] = {
    {"<", KLess}, {"<=", KLessEq}, {"<>", KNotEqual}, {">", KGreater}, {">=", KGreaterEq}, {"=", KEqual},
    {"(", KLParen}, {")", KRParen}, {"+", KPlus},     {"-", KMinus},   {"*", KTimes},       {"/", KDivide},
    {",", KComma},  {":", KColon},
};

// A string the line end cuts short is the error lexeme as it was written.
constexpr SharedLexemes Shared{.decnum = KDecnum, .hexnum = KHexnum, .quote = '"', .strVal = KStrVal,
                               .charVal = KStrVal, .cutStringAsWritten = true, .query = KQuery,
                               .keycode = KKeycode, .symbols = Symbols};

class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, std::string_view line, bool& comment) : LineScanner(m, line), comment(comment) {}

    // Lexes the line (with its line end appended).
    void run()
    {
        // The comment test comes first, so quotes, letters and symbols inside a comment stay text
        // until the line end.
        while (pos < text.size() && !model.errors.failed()) {
            const char ch = text[pos];
            if (comment) {
                if (ch == LineEnd) {
                    comment = false;
                    // A line that ends in a comment still gets its Eol lexeme.
                    model.append("", KEol);
                } else {
                    model.addCommentChar(ch);
                }
                ++pos;
            } else if (isLetter(ch)) {
                basicWord();
            } else if (ch == LineEnd) {
                model.append("", KEol);
                ++pos;
            } else if (!sharedLexeme(Shared)) {
                misplaced(ch);
            }
        }
    }

private:
    friend LineScanner;
    bool& comment;

    void store(std::string_view t, int kind) { model.append(t, kind); }

    // A character that begins no lexeme.
    void misplaced(char ch)
    {
        if (ch == '$')
            fail("$", "LexV2lexan: \"$\" must occur at the end of a string identifier", pos + 1);
        else if (ch == '%')
            fail("%", "LexV1lexan: \"%\" must occur at the end of an integer identifier", pos + 1);
        else
            fail(text.substr(pos, 1), std::string("\"") + ch + "\" is an illegal character in BASIC", pos + 1);
    }

    // Without the line end, which is not part of the text.
    void restOfLine(size_t from) { restOfLineAs(KError, from, false); }

    void basicWord()
    {
        // The whole run is taken before the REM test, so "REMARK" opens a comment too, and its
        // text keeps all six letters.
        const size_t e = wordEnd("$%");
        const std::string_view run = text.substr(pos, e - pos);
        if (run.substr(0, 3) == "REM") {
            model.openComment();
            for (char c : run)
                model.addCommentChar(c);
            // From here run() collects the rest of the line, one character at a time.
            comment = true;
            pos = e;
            return;
        }
        word(keywordKind(run), e);
    }
};

} // namespace

int keywordKind(std::string_view w)
{
    // Qualified because the one-argument function of the same name hides the shared one in this
    // namespace.
    return compiler::lexscan::keywordKind(kindNames, LastKeyword, w, KIdentifier);
}

std::string programName(std::string_view text)
{
    // The length test matters because substr(3) throws on a text shorter than three characters.
    return programNameOf(text.size() > 3 ? text.substr(3) : std::string_view{});
}

void lexProgram(const SourceText& text, SourceModel& m)
{
    bool comment = false;
    // The first line's start is not counted as a new line.
    lexLines(text, m, [&](std::string_view line) { LineLexer(m, line, comment).run(); }, -1);
    // After "REM".
    nameProgramByFirstComment(m, 3);
}

} // namespace skelmar::basic

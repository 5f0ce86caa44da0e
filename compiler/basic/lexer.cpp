#include "lexer.h"

#include "kinds.h"
#include "lexscan.h"

#include <cstdint>
#include <string>

namespace skelmar::basic {

using namespace compiler;
using namespace compiler::lexscan;

namespace {

class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, std::string_view line, bool& comment) : LineScanner(m, line), comment(comment) {}

    // Lexes the line (with its line end appended).
    void run()
    {
        while (pos < text.size() && !model.errors.failed()) {
            const char ch = text[pos];
            if (comment) {
                if (ch == LineEnd) {
                    comment = false;
                    model.append("", KEol);
                } else {
                    model.addCommentChar(ch);
                }
                ++pos;
            } else if (isLetter(ch)) {
                basicWord();
            } else if (isDigit(ch)) {
                decimal(KDecnum);
            } else if (isBlank(ch)) {
                ++model.pendingSpaces;
                ++pos;
            } else if (ch == LineEnd) {
                model.append("", KEol);
                ++pos;
            } else if (ch == '"') {
                quoted('"', KStrVal, KStrVal, true);
            } else if (ch == '#') {
                hexadecimal(KHexnum, 1, false);
            } else if (ch == '?') {
                scanned(KQuery, queryEnd(text, pos));
            } else if (ch == '\\') {
                scanned(KKeycode, keycodeEnd(text, pos));
            } else if (ch == '<') {
                if (at(pos + 1) == '=')
                    scanned(KLessEq, pos + 2);
                else if (at(pos + 1) == '>')
                    scanned(KNotEqual, pos + 2);
                else
                    scanned(KLess, pos + 1);
            } else if (ch == '>') {
                scanned(at(pos + 1) == '=' ? KGreaterEq : KGreater, at(pos + 1) == '=' ? pos + 2 : pos + 1);
            } else if (const int k = single(ch)) {
                scanned(k, pos + 1);
            } else if (ch == '$') {
                fail("$", "LexV2lexan: \"$\" must occur at the end of a string identifier", pos + 1);
            } else if (ch == '%') {
                fail("%", "LexV1lexan: \"%\" must occur at the end of an integer identifier", pos + 1);
            } else {
                fail(text.substr(pos, 1), std::string("\"") + ch + "\" is an illegal character in BASIC", pos + 1);
            }
        }
    }

private:
    friend LineScanner;
    bool& comment;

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

    void store(std::string_view t, int kind) { model.append(t, kind); }

    void fail(std::string_view t, std::string_view message, size_t rest)
    {
        model.appendError(t, message);
        restOfLine(rest);
    }

    void restOfLine(size_t from)
    {
        // Without the line end, which is not part of the text.
        if (from + 1 < text.size())
            model.append(text.substr(from, text.size() - 1 - from), KError);
        pos = text.size();
    }

    void basicWord()
    {
        const size_t e = wordEnd("$%");
        const std::string_view run = text.substr(pos, e - pos);
        if (run.substr(0, 3) == "REM") {
            model.openComment();
            for (char c : run)
                model.addCommentChar(c);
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
    for (int k = LastKeyword; k >= 1; --k)
        if (w == kindNames[static_cast<size_t>(k)])
            return k;
    return KIdentifier;
}

std::string programName(std::string_view text)
{
    return programNameOf(text.size() > 3 ? text.substr(3) : std::string_view{});
}

void lexProgram(const SourceText& text, SourceModel& m)
{
    m.pendingNewlines = -1;
    bool comment = false;
    lexLines(text, m, [&](std::string_view line) { LineLexer(m, line, comment).run(); });
    if (m.comments.count >= 1 && m.comments[1].lexemeCount == 0)
        m.errors.setProgramName(programName(m.comments[1].text));
}

} // namespace skelmar::basic

#include "lexer.h"

#include "kinds.h"
#include "lexscan.h"

#include <string>

namespace skelmar::pascal {

namespace {

using compiler::SourceModel;
using namespace compiler::lexscan;

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const char* IllegalSuffix = "\" is an illegal character in Pascal";

// One line of text with its line end, and the lexer's position in it.
class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, int& commentDepth, int& bracketDepth, std::string_view line)
        : LineScanner(m, line), depth(commentDepth), brackets(bracketDepth)
    {
    }

    void lex()
    {
        pos = 0;
        model.pendingSpaces = 0;
        const size_t end = text.size();
        while (pos < end && !model.errors.failed()) {
            if (depth > 0) {
                commentChar();
                ++pos;
                continue;
            }
            step();
        }
    }

private:
    friend LineScanner;
    int& depth;
    int& brackets;

    void commentChar()
    {
        const char c = text[pos];
        if (c == '}')
            --depth;
        else if (c == '{')
            ++depth;
        if (depth > 0)
            model.addCommentChar(c);
    }

    void store(std::string_view t, int kind) { model.append(t, kind); }

    // Stores the error lexeme, then the unexamined rest of the line (from `rest`) as one more.
    void fail(std::string_view t, std::string_view message, size_t rest)
    {
        model.appendError(t, message);
        restOfLine(rest);
    }

    void restOfLine(size_t rest)
    {
        if (rest < text.size())
            model.append(text.substr(rest), KError);
        pos = text.size();
    }

    void step()
    {
        const char c = at(pos);
        if (isLetter(c)) {
            pascalWord();
            return;
        }
        if (isDigit(c)) {
            decimal(KDecnum);
            return;
        }
        switch (c) {
        case ' ':
        case '\t':
            ++model.pendingSpaces;
            break;
        case LineEnd:
            model.pendingSpaces = 0;
            break;
        case '#':
            // Leading zeros count here, unlike in BASIC and Python.
            hexadecimal(KHexnum, 1, true);
            return;
        case '\'':
            quoted('\'', KStrVal, KCharVal);
            return;
        case '(': store("(", KLParen); break;
        case ')': store(")", KRParen); break;
        case '*': store("*", KTimes); break;
        case '+': store("+", KPlus); break;
        case ',': store(",", KComma); break;
        case '-': store("-", KMinus); break;
        case '/': store("/", KDivide); break;
        case ';': store(";", KSemicolon); break;
        case '=': store("=", KEqual); break;
        case '[':
            store("[", KLBracket);
            ++brackets;
            break;
        case ']':
            if (brackets == 0) {
                fail("]", "Lex8lexan: \"]\" does not match with any \"[\"", pos + 1);
                return;
            }
            store("]", KRBracket);
            --brackets;
            break;
        case ':': return pair(at(pos + 1) == '=', ":=", KAssign, ":", KColon);
        case '<':
            if (at(pos + 1) == '>')
                return pair(true, "<>", KNotEqual, "", 0);
            return pair(at(pos + 1) == '=', "<=", KLessEq, "<", KLess);
        case '>': return pair(at(pos + 1) == '=', ">=", KGreaterEq, ">", KGreater);
        case '.':
            if (isDigit(at(pos + 1))) {
                fail(".", "Lex6lexan: Only integer (whole) numbers are permitted", pos + 1);
                return;
            }
            return pair(at(pos + 1) == '.', "..", KDotDot, ".", KDot);
        case '?':
            scanned(KQuery, queryEnd(text, pos));
            return;
        case '\\':
            scanned(KKeycode, keycodeEnd(text, pos));
            return;
        case '{':
            model.openComment();
            depth = 1;
            break;
        default: {
            const std::string t(1, c);
            fail(t, "\"" + t + IllegalSuffix, pos + 1);
            return;
        }
        }
        ++pos;
    }

    void pascalWord()
    {
        const size_t e = wordEnd();
        std::string lower(text.substr(pos, e - pos));
        for (char& ch : lower)
            ch = lowerChar(ch);
        word(keywordKind(lower), e);
    }
};

} // namespace

int keywordKind(std::string_view lower)
{
    for (int k = KXor; k >= KAnd; --k)
        if (k != KQuery && lower == kindNames[static_cast<size_t>(k)])
            return k;
    return KIdentifier;
}

void lexProgram(const compiler::SourceText& source, SourceModel& model)
{
    model.line = 0;
    model.pendingNewlines = 0;
    model.pendingSpaces = 0;
    int commentDepth = 0;
    int bracketDepth = 0;
    lexLines(source, model, [&](std::string_view line) { LineLexer(model, commentDepth, bracketDepth, line).lex(); });
    model.finishComments();
}

} // namespace skelmar::pascal

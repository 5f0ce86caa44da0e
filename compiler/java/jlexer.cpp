#include "jlexer.h"

#include "jkinds.h"
#include "keynames.h"
#include "lexscan.h"

namespace skelmar::java {

using namespace compiler;
using namespace compiler::lexscan;

namespace {

constexpr const char* CharLiteralMessage = "LexJ1lexan: A char literal holds exactly one character, as in 'a'";
constexpr const char* OpenCommentMessage = "LexJ2lexan: Comment \"/*\" is not closed by \"*/\"";

char escaped(char c)
{
    switch (c) {
    case 'n': return 10;
    case 't': return 9;
    case 'r': return 13;
    case '0': return 0;
    case '\\': return '\\';
    case '\'': return '\'';
    case '"': return '"';
    default: return -1;
    }
}

class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, std::string_view t, bool& inComment) : LineScanner(m, t), comment(inComment) {}

    void lex()
    {
        while (pos < text.size() && !model.errors.failed()) {
            if (comment)
                commentBody();
            else
                step();
        }
    }

private:
    friend LineScanner;
    bool& comment; // a /* comment carries on from an earlier line

    void store(std::string_view t, int kind) { model.append(t, kind); }

    // Stores the error lexeme and passes over the rest of the line, which is not stored.
    void fail(std::string_view t, std::string_view message, size_t = 0)
    {
        model.appendError(t, message);
        restOfLine();
    }

    void restOfLine(size_t = 0) { pos = text.size(); }

    void commentBody()
    {
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == '*' && at(pos + 1) == '/') {
                model.addCommentChar('*');
                model.addCommentChar('/');
                pos += 2;
                comment = false;
                return;
            }
            model.addCommentChar(c);
            ++pos;
        }
    }

    void step()
    {
        const char c = at(pos);
        if (isLetter(c) || c == '$') {
            const size_t e = wordEnd("$");
            scanned(keywordKind(text.substr(pos, e - pos)), e);
            return;
        }
        if (isDigit(c)) {
            if (c == '0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X'))
                hexadecimal(JHexnum, 2, false);
            else
                decimal(JDecnum);
            return;
        }
        const char n = at(pos + 1);
        switch (c) {
        case ' ':
        case '\t':
            ++model.pendingSpaces;
            ++pos;
            return;
        case LineEnd:
            ++pos;
            return;
        case '/':
            if (n == '/') {
                // A comment keeps its delimiters, so the formatter writes it back as it was.
                model.openComment();
                for (size_t i = pos; i < text.size() && text[i] != LineEnd; ++i)
                    model.addCommentChar(text[i]);
                pos = text.size();
                return;
            }
            if (n == '*') {
                model.openComment();
                model.addCommentChar('/');
                model.addCommentChar('*');
                pos += 2;
                comment = true;
                return;
            }
            return pair(n == '=', "/=", JDivideAssign, "/", JDivide);
        case '"': javaQuoted('"', JStrVal); return;
        case '\'': javaQuoted('\'', JCharVal); return;
        case '?': {
            // "?mousex" is an input query; any other "?" is the conditional operator.
            const size_t e = queryEnd(text, pos);
            int index = 0;
            if (e > pos + 1 && machine::lookupQuery(text.substr(pos, e - pos), index, machine::NameCase::Lower))
                return scanned(JQuery, e);
            return single("?", JQuestion);
        }
        case '\\': return scanned(JKeycode, keycodeEnd(text, pos));
        case '=': return pair(n == '=', "==", JEqual, "=", JAssign);
        case '!': return pair(n == '=', "!=", JNotEqual, "!", JNot);
        case '<': return pair(n == '=', "<=", JLessEq, "<", JLess);
        case '>': return pair(n == '=', ">=", JGreaterEq, ">", JGreater);
        case '*': return pair(n == '=', "*=", JTimesAssign, "*", JTimes);
        case '%': return pair(n == '=', "%=", JModAssign, "%", JMod);
        case '+':
            if (n == '+')
                return pair(true, "++", JIncrement, "", 0);
            return pair(n == '=', "+=", JPlusAssign, "+", JPlus);
        case '-':
            if (n == '-')
                return pair(true, "--", JDecrement, "", 0);
            return pair(n == '=', "-=", JMinusAssign, "-", JMinus);
        case '&': return pair(n == '&', "&&", JAndAnd, "&", JAnd);
        case '|': return pair(n == '|', "||", JOrOr, "|", JOr);
        case '^': return single("^", JXor);
        case ';': return single(";", JSemicolon);
        case ',': return single(",", JComma);
        case '(': return single("(", JLParen);
        case ')': return single(")", JRParen);
        case '[': return single("[", JLBracket);
        case ']': return single("]", JRBracket);
        case '{': return single("{", JLBrace);
        case '}': return single("}", JRBrace);
        case ':': return single(":", JColon);
        case '.':
            if (isDigit(n))
                return fail(".", DotNumberMessage);
            return single(".", JDot);
        default:
            fail(text.substr(pos, 1), std::string("LexJ4lexan: The character \"") + c + "\" has no meaning in Java");
            return;
        }
    }

    void javaQuoted(char quote, int kind)
    {
        size_t e = pos + 1;
        int characters = 0;
        for (;;) {
            const char c = at(e);
            if (e >= text.size() || c == LineEnd)
                return fail(text.substr(pos, e - pos), StringAtLineEndMessage);
            if (c == quote)
                break;
            if (c == '\\') {
                if (escaped(at(e + 1)) < 0 || at(e + 1) == '0')
                    return fail(text.substr(pos, e + 2 - pos),
                                std::string("LexJ3lexan: \"\\") + at(e + 1) +
                                    "\" is not an escape of this dialect - use \\n \\t \\r \\\\ \\' or \\\"");
                e += 2;
            } else {
                ++e;
            }
            ++characters;
        }
        const std::string_view t = text.substr(pos, e + 1 - pos);
        if (kind == JCharVal && characters != 1)
            return fail(t, CharLiteralMessage);
        store(t, kind);
        pos = e + 1;
    }
};

} // namespace

int keywordKind(std::string_view word)
{
    for (int k = JBoolean; k <= LastKeyword; ++k)
        if (word == kindNames[static_cast<size_t>(k)])
            return k;
    return JIdentifier;
}

std::string literalText(std::string_view lexeme)
{
    std::string s;
    if (lexeme.size() < 2)
        return s;
    const std::string_view body = lexeme.substr(1, lexeme.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) {
            const char e = escaped(body[++i]);
            s.push_back(e < 0 ? body[i] : e);
        } else {
            s.push_back(body[i]);
        }
    }
    return s;
}

void lexProgram(const SourceText& source, SourceModel& model)
{
    model.line = 0;
    model.pendingNewlines = 0;
    model.pendingSpaces = 0;
    bool comment = false;
    lexLines(source, model, [&](std::string_view line) { LineLexer(model, line, comment).lex(); });
    if (comment && !model.errors.failed()) {
        // Shown where the comment opens: that is where a "*/" is missing.
        model.line = model.comments[model.comments.count].line;
        model.appendError("/*", OpenCommentMessage);
    }
    model.finishComments();
}

} // namespace skelmar::java

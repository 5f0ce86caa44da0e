/*
 * Turns Java program text into typed lexemes and a comment table, one line at a time. lexProgram
 * makes a LineLexer for a line, and its lex() loop goes either to commentBody() or to step(),
 * which picks a scanner by the first character and leaves the position after what was taken. The
 * state carried from line to line is the flag for an open block comment, held by lexProgram and
 * shared by reference. An error in the model ends the loop, and an unclosed comment is reported
 * once the lines are done. Literals are stored with quotes and escapes in place; literalText
 * decodes them later.
 */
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

// Maps the letter after a backslash to its character code, so 'n' gives 10. Zero is a real answer
// here, which is why callers test for a negative result and not for zero.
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

constexpr Symbol Symbols[] = {
    {"/", JDivide},     {"/=", JDivideAssign}, {"?", JQuestion},     {"=", JAssign},       {"==", JEqual},
    {"!", JNot},        {"!=", JNotEqual},     {"<", JLess},         {"<=", JLessEq},      {">", JGreater},
    {">=", JGreaterEq}, {"*", JTimes},         {"*=", JTimesAssign}, {"%", JMod},          {"%=", JModAssign},
    {"+", JPlus},       {"++", JIncrement},    {"+=", JPlusAssign},  {"-", JMinus},        {"--", JDecrement},
    {"-=", JMinusAssign}, {"&", JAnd},         {"&&", JAndAnd},      {"|", JOr},           {"||", JOrOr},
    {"^", JXor},        {";", JSemicolon},     {",", JComma},        {"(", JLParen},       {")", JRParen},
    {"[", JLBracket},   {"]", JRBracket},      {"{", JLBrace},       {"}", JRBrace},       {":", JColon},
    {".", JDot},
};

// Numbers, strings and queries are Java's own; blanks, keycodes and symbols are scanned alike.
constexpr SharedLexemes Shared{.keycode = JKeycode, .symbols = Symbols};

// The base takes this class as its template argument and is made a friend, so it can reach the
// private members below without virtual calls.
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

    // Moving pos to the end of the text is what ends the loop in lex() for this line.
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
            break;
        case '"': javaQuoted('"', JStrVal); return;
        case '\'': javaQuoted('\'', JCharVal); return;
        case '?': {
            // "?mousex" is an input query; any other "?" is the conditional operator.
            const size_t e = queryEnd(text, pos);
            int index = 0;
            // At least one character must follow the "?" before the name is looked up. A lone "?",
            // or an unknown name, goes on to the symbol table.
            if (e > pos + 1 && machine::lookupQuery(text.substr(pos, e - pos), index, machine::NameCase::Lower))
                return scanned(JQuery, e);
            break;
        }
        case '.':
            if (isDigit(n))
                return fail(".", DotNumberMessage);
            break;
        default:
            break;
        }
        if (!sharedLexeme(Shared))
            fail(text.substr(pos, 1), std::string("LexJ4lexan: The character \"") + c + "\" has no meaning in Java");
    }

    void javaQuoted(char quote, int kind)
    {
        size_t e = pos + 1;
        // An escape counts as one character though it takes two in the text. So '\n' passes as a
        // char literal, while '' counts 0 and 'ab' counts 2, and both are refused.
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
    // The qualified name is needed: inside this namespace the one-argument function hides the
    // shared one.
    return compiler::lexscan::keywordKind(kindNames, LastKeyword, word, JIdentifier);
}

std::string literalText(std::string_view lexeme)
{
    std::string s;
    if (lexeme.size() < 2)
        return s;
    const std::string_view body = lexeme.substr(1, lexeme.size() - 2);
    for (size_t i = 0; i < body.size(); ++i) {
        // The lexeme "a\n" has five characters with its quotes; the body has three and the result
        // two. A backslash at the very end of the body has no partner and is copied as it is.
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
    bool comment = false;
    // A new LineLexer is made for each line, so the comment flag has to live out here to survive
    // from one to the next.
    lexLines(source, model, [&](std::string_view line) { LineLexer(model, line, comment).lex(); });
    if (comment && !model.errors.failed()) {
        // Shown where the comment opens: that is where a "*/" is missing.
        model.line = model.comments[model.comments.count].line;
        model.appendError("/*", OpenCommentMessage);
    }
    model.finishComments();
}

} // namespace skelmar::java

/*
 * Turns Pascal text into the model's lexemes and comments, line by line. A new LineLexer serves
 * each line, but the comment and bracket depths belong to lexProgram and are shared by reference,
 * so an open comment or "[" carries over to the next line. Within a comment, characters go to
 * commentChar; elsewhere step deals with words, line ends and the opening of comments, checks
 * brackets and dots, and leaves the rest to the shared scanner. Scanning a line ends at the first
 * recorded error.
 */
#include "lexer.h"

#include "kinds.h"
#include "lexscan.h"
#include "words.h"

#include <string>

namespace skelmar::pascal {

namespace {

using compiler::SourceModel;
using namespace compiler::lexscan;

// Starts in mid-sentence: step puts an opening quote and the character before it.
const char* IllegalSuffix = "\" is an illegal character in Pascal";

constexpr Symbol Symbols[] = {
    {"(", KLParen}, {")", KRParen}, {"*", KTimes},     {"+", KPlus},       {",", KComma},   {"-", KMinus},
    {"/", KDivide}, {";", KSemicolon}, {"=", KEqual},  {"[", KLBracket},   {"]", KRBracket}, {":", KColon},
    {":=", KAssign}, {"<", KLess},  {"<>", KNotEqual}, {"<=", KLessEq},    {">", KGreater}, {">=", KGreaterEq},
    {".", KDot},    {"..", KDotDot},
};

// Leading zeros count toward a hexadecimal number's eight digits, unlike in BASIC and Python.
constexpr SharedLexemes Shared{.decnum = KDecnum, .hexnum = KHexnum, .hexZerosCount = true, .quote = '\'',
                               .strVal = KStrVal, .charVal = KCharVal, .query = KQuery, .keycode = KKeycode,
                               .symbols = Symbols};

// One line of text with its line end, and the lexer's position in it.
class LineLexer : public LineScanner<LineLexer> {
public:
    LineLexer(SourceModel& m, int& commentDepth, int& bracketDepth, std::string_view line)
        : LineScanner(m, line), depth(commentDepth), brackets(bracketDepth)
    {
    }

    void lex()
    {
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

    // Comments nest: in {a{b}c} the depth goes 1, 2, 1, 0. Inner braces are kept as comment text,
    // but the brace that brings the depth to 0 is not.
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

    void restOfLine(size_t rest) { restOfLineAs(KError, rest, true); }

    void step()
    {
        const char c = at(pos);
        if (isLetter(c)) {
            pascalWord();
            return;
        }
        switch (c) {
        case LineEnd:
            model.pendingSpaces = 0;
            ++pos;
            return;
        case '[':
            ++brackets;
            break;
        case ']':
            // Refused here because no "[" is open, on this line or an earlier one.
            if (brackets == 0) {
                fail("]", "Lex8lexan: \"]\" does not match with any \"[\"", pos + 1);
                return;
            }
            --brackets;
            break;
        case '.':
            // A dot before a digit would begin a fraction. Any other dot, including the first of
            // "..", goes on to the symbol table.
            if (isDigit(at(pos + 1))) {
                fail(".", "Lex6lexan: Only integer (whole) numbers are permitted", pos + 1);
                return;
            }
            break;
        case '{':
            model.openComment();
            depth = 1;
            ++pos;
            return;
        default:
            break;
        }
        // Brackets and dots that passed the checks above are stored here as well. False means that
        // no lexeme starts with this character.
        if (!sharedLexeme(Shared)) {
            const std::string t(1, c);
            fail(t, "\"" + t + IllegalSuffix, pos + 1);
        }
    }

    void pascalWord()
    {
        const size_t e = wordEnd();
        word(keywordKind(compiler::lowerCase(text.substr(pos, e - pos))), e);
    }
};

} // namespace

int keywordKind(std::string_view lower)
{
    // KXor is the last of the keyword kinds, so the symbol names after it are not matched as
    // words.
    return compiler::lexscan::keywordKind(kindNames, KXor, lower, KIdentifier, KQuery);
}

void lexProgram(const compiler::SourceText& source, SourceModel& model)
{
    int commentDepth = 0;
    int bracketDepth = 0;
    lexLines(source, model, [&](std::string_view line) { LineLexer(model, commentDepth, bracketDepth, line).lex(); });
    model.finishComments();
}

} // namespace skelmar::pascal

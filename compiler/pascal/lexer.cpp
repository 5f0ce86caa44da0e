#include "lexer.h"

#include "kinds.h"

#include <string>

namespace skelmar::pascal {

namespace {

using compiler::SourceModel;

constexpr char LineEnd = 13;

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(unsigned char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const char* IllegalSuffix = "\" is an illegal character in Pascal";

// One line of text with its line end, and the lexer's position in it.
class LineLexer {
public:
    LineLexer(SourceModel& m, int& commentDepth, int& bracketDepth, std::string& buffer)
        : model(m), depth(commentDepth), brackets(bracketDepth), text(buffer)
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
    SourceModel& model;
    int& depth;
    int& brackets;
    std::string& text;
    size_t pos = 0;

    unsigned char at(size_t i) const { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; }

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
            model.append(std::string_view(text).substr(rest), KError);
        pos = text.size();
    }

    void step()
    {
        const unsigned char c = at(pos);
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
            model.pendingSpaces = 0;
            break;
        case '#':
            hexadecimal();
            return;
        case '\'':
            quoted();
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
        case ':':
            if (at(pos + 1) == '=') {
                store(":=", KAssign);
                ++pos;
            } else {
                store(":", KColon);
            }
            break;
        case '<':
            if (at(pos + 1) == '=') {
                store("<=", KLessEq);
                ++pos;
            } else if (at(pos + 1) == '>') {
                store("<>", KNotEqual);
                ++pos;
            } else {
                store("<", KLess);
            }
            break;
        case '>':
            if (at(pos + 1) == '=') {
                store(">=", KGreaterEq);
                ++pos;
            } else {
                store(">", KGreater);
            }
            break;
        case '.':
            if (isDigit(at(pos + 1))) {
                fail(".", "Lex6lexan: Only integer (whole) numbers are permitted", pos + 1);
                return;
            }
            if (at(pos + 1) == '.') {
                store("..", KDotDot);
                ++pos;
            } else {
                store(".", KDot);
            }
            break;
        case '?':
            scanned(KQuery, [](unsigned char ch) { return isLetter(ch); });
            return;
        case '\\':
            scanned(KKeycode, [](unsigned char ch) { return isLetter(ch) || isDigit(ch) || ch == '#'; });
            return;
        case '{':
            model.openComment();
            depth = 1;
            break;
        default: {
            const std::string t(1, static_cast<char>(c));
            fail(t, "\"" + t + IllegalSuffix, pos + 1);
            return;
        }
        }
        ++pos;
    }

    template <typename Pred>
    void scanned(int kind, Pred inName)
    {
        size_t e = pos + 1;
        while (e < text.size() && inName(at(e)))
            ++e;
        store(std::string_view(text).substr(pos, e - pos), kind);
        pos = e;
    }

    void word()
    {
        size_t e = pos;
        while (e < text.size() && (isLetter(at(e)) || isDigit(at(e))))
            ++e;
        const std::string_view run = std::string_view(text).substr(pos, e - pos);
        std::string lower(run);
        for (char& ch : lower)
            ch = lowerChar(ch);
        store(run, keywordKind(lower));
        pos = e;
        if (at(e) == '.' && isDigit(at(e + 1)))
            fail(".", "Lex7lexan: \".\" followed by a number makes no sense here", e + 1);
    }

    void decimal()
    {
        size_t e = pos;
        int64_t value = 0;
        while (e < text.size() && isDigit(at(e))) {
            if (value <= INT32_MAX)
                value = value * 10 + (at(e) - '0');
            ++e;
        }
        const std::string_view digits = std::string_view(text).substr(pos, e - pos);
        if (isLetter(at(e))) {
            const std::string letter(1, text[e]);
            fail(std::string(digits) + letter, "Lex3lexan: Decimal number cannot contain \"" + letter + "\"", e + 1);
            return;
        }
        store(digits, KDecnum);
        pos = e;
        if (value > INT32_MAX) {
            model.errors.record("Lex8lexan: Integer too large for system", model.store.count);
            restOfLine(e);
        }
    }

    void hexadecimal()
    {
        size_t e = pos + 1;
        while (e < text.size() && isHexDigit(at(e)))
            ++e;
        const std::string_view scanned = std::string_view(text).substr(pos, e - pos);
        if (isLetter(at(e))) {
            const std::string letter(1, text[e]);
            fail(std::string(scanned) + letter, "Lex4lexan: Hexadecimal number cannot contain \"" + letter + "\"",
                 e + 1);
            return;
        }
        if (e == pos + 1) {
            fail("#", "Lex5lexan: Hexadecimal number expected", pos + 1);
            return;
        }
        store(scanned, KHexnum);
        pos = e;
        if (scanned.size() - 1 > 8) {
            model.errors.record("Lex8lexan: Integer too large for system", model.store.count);
            restOfLine(e);
        }
    }

    void quoted()
    {
        std::string t = "'";
        size_t e = pos + 1;
        for (;;) {
            if (e >= text.size() || at(e) == LineEnd) {
                // The line end itself was reached: nothing of the line is left unexamined.
                model.appendError(t, "Lex1lexan: String cannot extend beyond line end");
                pos = text.size();
                return;
            }
            const char ch = text[e];
            if (ch == '\'') {
                if (at(e + 1) == '\'') {
                    t.push_back('\'');
                    e += 2;
                    continue;
                }
                t.push_back('\'');
                ++e;
                break;
            }
            t.push_back(ch);
            ++e;
        }
        store(t, t.size() == 3 ? KCharVal : KStrVal);
        pos = e;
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

int32_t numberValue(std::string_view text)
{
    if (text.empty())
        return 0;
    uint32_t v = 0;
    if (text[0] == '#') {
        for (size_t i = 1; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const uint32_t d = isDigit(c) ? c - '0' : (lowerChar(static_cast<char>(c)) - 'a' + 10);
            v = (v << 4) | (d & 15);
        }
        return static_cast<int32_t>(v);
    }
    for (char c : text) {
        if (!isDigit(static_cast<unsigned char>(c)))
            return 0;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(v);
}

void lexProgram(const compiler::SourceText& source, SourceModel& model)
{
    model.line = 0;
    model.pendingNewlines = 0;
    model.pendingSpaces = 0;
    int commentDepth = 0;
    int bracketDepth = 0;
    std::string buffer;
    for (int n = 1; n <= source.lineCount(); ++n) {
        ++model.line;
        ++model.pendingNewlines;
        buffer.assign(source.line(n));
        buffer.push_back(LineEnd);
        LineLexer(model, commentDepth, bracketDepth, buffer).lex();
        if (model.errors.failed())
            break;
    }
    model.finishComments();
}

} // namespace skelmar::pascal

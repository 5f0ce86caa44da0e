#include "pylexer.h"

#include "pykinds.h"

#include <array>
#include <string>

namespace skelmar::python {

namespace {

using compiler::SourceModel;

constexpr char LineEnd = 13;
// Widths of the open indentation levels; entry 0 is the width 0 of unindented code.
constexpr int MaxIndents = 1001;
inline constexpr const char* IndentsFull =
    "LexI3lexan: Too many levels of indentation - at most 1000 are possible";

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(unsigned char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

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

    unsigned char at(size_t i) const { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; }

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
                fail(std::string_view(text).substr(0, static_cast<size_t>(w)), IndentsFull, static_cast<size_t>(w));
                return false;
            }
            indents.widths[static_cast<size_t>(++indents.top)] = w;
        } else {
            int i = indents.top;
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

    void restOfLine(size_t rest)
    {
        size_t end = text.size();
        if (end > 0 && at(end - 1) == LineEnd)
            --end;
        if (rest < end)
            model.append(std::string_view(text).substr(rest, end - rest), PError);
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
            store("", PEol);
            break;
        case '#':
            hexadecimal();
            return;
        case '\'':
            quoted();
            return;
        case '?':
            scanned(PQuery, [](unsigned char ch) { return isLetter(ch); });
            return;
        case '\\':
            scanned(PKeycode, [](unsigned char ch) { return isLetter(ch) || isDigit(ch) || ch == '#'; });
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
        store(run, keywordKind(run));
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
        store(digits, PDecnum);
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
        store(scanned, PHexnum);
        pos = e;
        size_t first = 1;
        while (first + 1 < scanned.size() && scanned[first] == '0')
            ++first;
        if (scanned.size() - first > 8) {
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
                markFirst();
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
        store(t, PStrVal);
        pos = e;
    }
};

// The program name from the first comment: after "#", trimmed, spaces to "_", and every other
// character that is not a letter or "-" left out.
std::string programName(std::string_view comment)
{
    std::string_view t = comment.size() > 1 ? comment.substr(1) : std::string_view{};
    while (!t.empty() && isBlank(static_cast<unsigned char>(t.front())))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(static_cast<unsigned char>(t.back())))
        t.remove_suffix(1);
    std::string name;
    for (char ch : t) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == ' ')
            name.push_back('_');
        else if (isLetter(u) || ch == '-')
            name.push_back(ch);
    }
    return name;
}

} // namespace

int keywordKind(std::string_view word)
{
    for (int k = LastKeyword; k >= PAnd; --k)
        if (k != PQuery && word == kindNames[static_cast<size_t>(k)])
            return k;
    return PIdentifier;
}

int32_t numberValue(std::string_view text)
{
    if (text.empty())
        return 0;
    uint32_t v = 0;
    if (text[0] == '#') {
        for (size_t i = 1; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const uint32_t d = isDigit(c) ? c - '0' : ((c | 0x20) - 'a' + 10);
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
    Indents indents;
    std::string buffer;
    for (int n = 1; n <= source.lineCount(); ++n) {
        ++model.line;
        ++model.pendingNewlines;
        buffer.assign(source.line(n));
        buffer.push_back(LineEnd);
        LineLexer(model, indents, buffer).lex();
        if (model.errors.failed())
            break;
    }
    model.finishComments();
    if (model.comments.count > 0 && model.comments[1].lexemeCount == 0)
        model.errors.setProgramName(programName(model.comments[1].text));
}

} // namespace skelmar::python

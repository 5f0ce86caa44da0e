// The Pascal formatter's placing rules: lines and indentation from the parser's indent values,
// keyword case from their sign and size, standard spacing by three kind sets, wrapping at the
// right margin, and the four treatments of brace comments.

#include "layout.h"

#include "../compiler/pascal/kinds.h"

#include <array>

namespace skelmar::tools {

using namespace compiler;
using namespace pascal;

namespace {

// Three tables indexed by lexeme kind, read in placeLexeme. A space goes between two neighbours if
// the left one is in spaceAfter, the right one is in spaceBefore, or both are in separated.
// Lookups are unchecked, so kinds must stay within 0 to 255.
struct KindSets {
    std::array<bool, 256> spaceAfter{}, spaceBefore{}, separated{};
    KindSets()
    {
        for (int k : {KAnd, KBegin, KConst, KDo, KDownto, KElse, KFor, KFunction, KIf, KMod, KOf, KOr, KProcedure,
                      KProgram, KRepeat, KThen, KTo, KUntil, KVar, KWhile, KXor, KColon})
            spaceAfter[k] = true;
        for (int k : {KAnd, KArray, KBegin, KBoolean, KChar, KConst, KDo, KDownto, KElse, KEnd, KFor, KFunction, KIf,
                      KInteger, KMod, KOf, KOr, KProcedure, KProgram, KRepeat, KString, KThen, KTo, KUntil, KWhile,
                      KXor})
            spaceBefore[k] = true;
        // Takes in whatever kinds.h numbers from KAnd to KXor, so renumbering the kinds there
        // changes the spacing here.
        for (int k = KAnd; k <= KXor; ++k)
            separated[k] = true;
        for (int k : {KDecnum, KHexnum, KIdK, KIdentifier, KCharVal, KStrVal, KConstant, KKeycode})
            separated[k] = true;
    }
};
const KindSets sets;

// ASCII letters only, whatever the locale; bytes above 127 pass through unchanged.
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

class PascalLayout : public Layout {
public:
    using Layout::Layout;

protected:
    bool firstLexemeStartsLine() const override { return true; }

    // A nonzero indent value starts a line with one space fewer than its size, so -3 gives two
    // spaces. Its sign affects only letter case and the blank line before BEGIN. Zero continues
    // the current line.
    bool placeLexeme(int n) override
    {
        const Lexeme& l = lexemes_[n];
        const int v = indent(n);
        const int kind = l.kind;
        std::string text = literal(l);
        applyCase(text, kind, v);

        if (v != 0) {
            const long depth = v < 0 ? -static_cast<long>(v) : v;
            if (mode_ == StripOnly) {
                for (int i = 0; i < l.newlines; ++i)
                    pushLine();
                line_ = spaces(depth - 1) + text;
                return true;
            }
            // The StripOnly branch has already returned, so that mode keeps these semicolons.
            if (kind == KSemicolon)
                return true; // redundant before END or UNTIL
            // A structural BEGIN gets a blank line when it is shallower than the previous one: -1
            // after -3 does, -3 after -1 does not.
            const bool blank = kind == KProcedure || kind == KFunction || (kind == KProgram && !list_.empty()) ||
                               (kind == KBegin && v < 0 && v > lastBegin_);
            // Must follow the test above, which needs the previous BEGIN's value.
            if (kind == KBegin && v < 0)
                lastBegin_ = v;
            if (blank)
                pushLine();
            pushLine();
            line_ = spaces(depth - 1) + text;
            return true;
        }
        // A lexeme that began a source line but has no indent value is joined to the current line
        // by the standard rules.
        if (standard_ || l.newlines > 0) {
            const bool space = sets.spaceAfter[previousKind_] || sets.spaceBefore[kind] ||
                               (sets.separated[previousKind_] && sets.separated[kind]);
            // Without a space there is no place to break, so such text is added even past the
            // margin.
            if (!space) {
                line_ += text;
            } else if (static_cast<long>(line_.size() + text.size()) >= margin_) {
                pushLine();
                line_ = spaces(wrapIndent_) + text;
            } else {
                line_ += ' ';
                line_ += text;
            }
            return true;
        }
        line_ += spaces(l.spaces);
        line_ += text;
        return true;
    }

    void emitComment(const Tcomment& c, bool first) override
    {
        long lead = 0; // spaces before the opening brace
        std::string text = c.text;
        if (mode_ == OriginalLayout) {
            for (int i = 0; i < c.newlines; ++i)
                pushLine();
            lead = c.spaces;
        } else if (static_cast<long>(line_.size() + text.size()) < margin_) {
            text = oneLine(text);
            lead = 1;
        } else if (text.find('\r') == std::string::npos && first && list_.empty()) {
            // An overlong one-line comment stays on the current line only if it is the first and
            // no line is finished yet.
            lead = 1;
        } else {
            pushLine();
        }
        size_t start = 0;
        bool firstLine = true;
        while (true) {
            const size_t cr = text.find('\r', start);
            std::string piece = text.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
            if (mode_ == AutoLayout)
                piece.erase(0, piece.find_first_not_of(' ') == std::string::npos ? piece.size()
                                                                                   : piece.find_first_not_of(' '));
            if (firstLine) {
                line_ += spaces(lead);
                line_ += '{';
            }
            line_ += piece;
            firstLine = false;
            // Leaves before pushLine, so the closing brace lands on the last piece's line.
            if (cr == std::string::npos)
                break;
            pushLine();
            start = cr + 1;
        }
        line_ += '}';
    }

private:
    // A literal's text as it is written in the program: inner quotes doubled again.
    // A lexeme cut at its longest is written whole.
    static std::string literal(const Lexeme& l)
    {
        const std::string whole = l.text + l.rest;
        // The size test also keeps front() and back() below from reading an empty text or writing
        // a lone character twice.
        if ((l.kind != KCharVal && l.kind != KStrVal) || whole.size() <= 2)
            return whole;
        std::string out;
        out.reserve(whole.size() + 4);
        out += whole.front();
        for (size_t i = 1; i + 1 < whole.size(); ++i) {
            out += whole[i];
            if (whole[i] == '\'')
                out += '\'';
        }
        out += whole.back();
        return out;
    }

    // With upperCaseStructure off, values -1 and -2 leave the case as written, even if
    // lowerCaseOther is on. From -3 down, text is lowered whatever the options.
    void applyCase(std::string& text, int kind, int v) const
    {
        if (kind == KCharVal || kind == KStrVal)
            return;
        if (v == -1) {
            if (options_.upperCaseStructure)
                for (char& ch : text)
                    ch = upperChar(ch);
        } else if (v == -2) {
            if (options_.upperCaseStructure) {
                for (char& ch : text)
                    ch = lowerChar(ch);
                if (!text.empty())
                    text[0] = upperChar(text[0]);
            }
        } else if (v <= -3 || options_.lowerCaseOther) {
            for (char& ch : text)
                ch = lowerChar(ch);
        }
    }

    // A comment on one line: runs of spaces and line ends become one space, the ends trimmed.
    static std::string oneLine(std::string s)
    {
        // Runs backwards so that erasing shifts only characters already handled, and a line end to
        // the right has already become a space. With a space on each side of a line end, the right
        // space stays, then the line end and the left space are erased.
        for (size_t i = s.size(); i-- > 0;) {
            if (s[i] != ' ' && s[i] != '\r')
                continue;
            if (i + 1 == s.size() || s[i + 1] == ' ')
                s.erase(i, 1);
            else if (s[i] == '\r')
                s[i] = ' ';
        }
        const size_t b = s.find_first_not_of(" \t");
        if (b == std::string::npos)
            return {};
        const size_t e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }

    // Starting at 0 means the first structural BEGIN, being negative, never counts as shallower.
    int lastBegin_ = 0; // indent value of the last structural BEGIN that started a line
};

} // namespace

// PascalLayout is local to this file, so other code gets one only through this function, as a
// Layout.
std::unique_ptr<Layout> pascalLayout(const LexemeStore& lexemes, const CommentTable& comments,
                                     const FormatOptions& options)
{
    return std::make_unique<PascalLayout>(lexemes, comments, options);
}

} // namespace skelmar::tools

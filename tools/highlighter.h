#pragma once
// What the three syntax highlighters share: the five display attributes, the token, and the
// line-at-a-time interface the source editor drives. Each language's scanner is its own small,
// forgiving one (it never stops at an error, unlike the compilers' lexers), so that a line being
// typed is always coloured.
//
// How the editor uses a highlighter, for each line it draws: setRange(the range carried from the
// line above; 0 for the first line), setLine(text), then while !eol(): tokenText(), tokenPos(),
// tokenKind(), tokenAttr(), next(); finally range() is carried into the line below. Only the
// Pascal highlighter carries anything (the depth of nested brace comments).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::tools {

enum class Attr : uint8_t { Comment, Default, Keyword, StringLiteral, Error };

// How an attribute looks: its colour (unless the editor's own), boldness and slant.
struct AttrStyle {
    const char* name;
    bool editorColour;
    int red, green, blue;
    bool bold, italic;
};
const AttrStyle& attrStyle(Attr a);

struct Token {
    // A token whose end is not start + text length is a fault of the scanner itself.
    Token(int start, int end, std::string_view text, int kind);
    int start;
    int end;
    std::string_view text;
    int kind;
};

// Character classes of all three scanners.
constexpr bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
constexpr bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }

class Highlighter {
public:
    virtual ~Highlighter() = default;

    virtual void setRange(int range) { range_ = range; }
    int range() const { return range_; }
    void resetRange() { setRange(0); }
    // Scans the line; a line end is appended to it first and marks its end.
    void setLine(std::string_view line);

    bool eol() const { return current_ >= tokens_.size(); }
    std::string_view tokenText() const { return tokens_[current_].text; }
    int tokenPos() const { return tokens_[current_].start; }
    int tokenKind() const { return tokens_[current_].kind; }
    Attr tokenAttr() const { return attrs_[current_]; }
    void next() { ++current_; }
    static Attr defaultAttr() { return Attr::Default; }

    virtual const char* kindName(int kind) const = 0;
    const std::vector<Token>& tokens() const { return tokens_; }

protected:
    // Splits line_ (which ends with the line-end character) into tokens_.
    virtual void scan() = 0;
    // Gives every token its attribute, kinds adjusted as the walk decides; updates range_.
    virtual void choose() = 0;
    void add(int start, int end, int kind);

    // Scanning helpers over line_; `end` is the position of the line-end character.
    int end() const { return static_cast<int>(line_.size()) - 1; }
    char at(int i) const { return line_[static_cast<size_t>(i)]; }
    // The first position from `from` on whose character does not satisfy pred.
    template <typename Pred> int runWhile(int from, Pred pred) const
    {
        while (from < end() && pred(at(from)))
            ++from;
        return from;
    }
    // After a quote at `from`: the position after the closing quote (two in a row stand for
    // one), or the line end when the string is not closed there.
    int quoted(int from, char quote, bool& closed) const;
    // An input query ("?" and letters) or a key name ("\" and letters, digits and "#") at `from`:
    // the position after it.
    int inputQuery(int from) const { return runWhile(from + 1, isLetter); }
    int keyName(int from) const
    {
        return runWhile(from + 1, [](char c) { return isLetterOrDigit(c) || c == '#'; });
    }
    // A decimal number, or a hex prefix of `hexPrefix` characters ("#", "0x"; 0 for a decimal
    // number) and hex digits, at `from`, run together with the word characters that follow a
    // letter after it; tells whether it is an error (a letter after the digits, or a prefix
    // without a hex digit).
    template <typename Pred> int number(int from, int hexPrefix, Pred wordChar, bool& error) const
    {
        int i = hexPrefix > 0 ? runWhile(from + hexPrefix, isHexDigit) : runWhile(from, isDigit);
        if (i < end() && isLetter(at(i))) {
            error = true;
            return runWhile(i + 1, wordChar);
        }
        error = hexPrefix > 0 && i == from + hexPrefix;
        return i;
    }
    // Adds the word of wordChar characters at `from` as keywordKind when isKeyword says it is
    // one, else as wordKind; the position after it.
    template <typename Pred>
    int word(int from, Pred wordChar, bool (*isKeyword)(std::string_view), int keywordKind, int wordKind)
    {
        const int e = runWhile(from, wordChar);
        add(from, e, isKeyword(std::string_view(line_).substr(from, e - from)) ? keywordKind : wordKind);
        return e;
    }

    std::string line_;
    std::vector<Token> tokens_;
    std::vector<Attr> attrs_;
    size_t current_ = 0;
    int range_ = 0;
};

// A line's colouring as runs of one attribute each (adjacent tokens of the same attribute
// merged), and the range to carry into the next line.
struct AttrRun {
    int start;
    int length;
    Attr attr;
    bool operator==(const AttrRun&) const = default;
};
int highlightLine(Highlighter& h, std::string_view line, int range, std::vector<AttrRun>& runs);

} // namespace skelmar::tools

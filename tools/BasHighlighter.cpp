/*
 * Turns a line of Skelmar BASIC into coloured tokens, and holds the kind names, attributes and
 * fallback scanning for the line kinds. scan walks the line from left to right, adding words,
 * numbers and comments itself and handing other characters to scanOther. choose gives one
 * attribute to each token collected by then, so it has to run after the scan.
 */
#include "BasHighlighter.h"

#include <algorithm>
#include <array>

namespace skelmar::tools {

const char* lineKindName(int kind)
{
    // The order has to match LineKind, since the kind is the index; a number outside 0 to KWord
    // gives an empty string.
    static const char* const names[] = {"comment", "string", "keyword", "keyname", "input", "error", "punctuation",
                                        "word"};
    return kind >= 0 && kind <= KWord ? names[kind] : "";
}

Attr lineKindAttr(int kind)
{
    switch (kind) {
    case KComment: return Attr::Comment;
    case KString: return Attr::StringLiteral;
    case KKeyword: case KKeyName: case KInput: return Attr::Keyword;
    case KError: return Attr::Error;
    default: return Attr::Default;
    }
}

namespace {

// binary_search needs byte order here, so a new word goes in its sorted place and the array length
// grows with it.
constexpr std::array<std::string_view, 25> keywords = {
    "AND", "DEF", "ELSE", "END", "ENDIF", "ENDPROC", "ENDWHILE", "EOR", "FALSE", "FOR", "IF", "LOCAL", "MOD",
    "NEXT", "NOT", "OR", "PRIVATE", "REPEAT", "RETURN", "STEP", "THEN", "TO", "TRUE", "UNTIL", "WHILE",
};

bool isWordChar(char c) { return isLetterOrDigit(c) || c == '$' || c == '%'; }

bool isPunctuation(char c)
{
    switch (c) {
    case ' ': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case ':': case '<': case '=':
    case '>':
        return true;
    default:
        return false;
    }
}

} // namespace

void LineHighlighter::choose()
{
    for (const Token& t : tokens_)
        attrs_.push_back(lineKindAttr(t.kind));
    // Zero means nothing is left open at the end of the line; a highlighter whose comments run
    // over lines sets the range again after this call.
    range_ = 0;
}

int LineHighlighter::scanOther(int i, char quote, bool (*punctuation)(char))
{
    const char c = at(i);
    const int start = i;
    if (c == quote) {
        bool closed = false;
        i = quoted(i, quote, closed);
        add(start, i, closed ? KString : KError);
    } else if (c == '?') {
        i = inputQuery(i);
        add(start, i, KInput);
    } else if (c == '\\') {
        i = keyName(i);
        add(start, i, KKeyName);
    } else {
        // Exactly one character is taken, even an unknown one, so the scanning loops that call
        // this move on.
        add(start, ++i, punctuation(c) ? KPunct : KError);
    }
    return i;
}

bool BasHighlighter::isKeyword(std::string_view word)
{
    // The prefix test takes any word beginning with REM; scan cuts its words at REM, so from there
    // only REM itself gets this far.
    return word.substr(0, 3) == "REM" || std::binary_search(keywords.begin(), keywords.end(), word);
}

void BasHighlighter::scan()
{
    int i = 0;
    while (i < end()) {
        const char c = at(i);
        const int start = i;
        bool bad = false;
        if (isLetter(c)) {
            // A word stops as soon as it reads REM, so REMARK is the keyword REM and a comment.
            while (i < end() && isWordChar(at(i))) {
                ++i;
                if (i - start == 3 && line_.compare(static_cast<size_t>(start), 3, "REM") == 0)
                    break;
            }
            const std::string_view word = std::string_view(line_).substr(start, i - start);
            add(start, i, isKeyword(word) ? KKeyword : KWord);
            if (word == "REM") {
                if (i < end())
                    add(i, end(), KComment);
                i = end();
            }
        } else if (isDigit(c) || c == '#') {
            i = c == '#' ? number(i, 1, isLetterOrDigit, bad) : number(i, 0, isWordChar, bad);
            add(start, i, bad ? KError : KPunct);
        } else {
            i = scanOther(i, '"', isPunctuation);
        }
    }
}

} // namespace skelmar::tools

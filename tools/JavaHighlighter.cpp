/*
 * Colours Java source line by line, including comments that run over several lines. scan reads
 * range_ to learn whether the line begins inside a comment, and keeps that state in openComment_
 * while commentFrom opens and closes comments. choose lets the base class colour the tokens and
 * then puts the state back into range_ for the next line, so scan has to come first.
 */
#include "JavaHighlighter.h"

#include <algorithm>
#include <array>

namespace skelmar::tools {

namespace {

// Sorted by byte value, as binary_search compares them.
constexpr std::array<std::string_view, 24> keywords = {
    "String", "boolean", "break", "case",   "char",   "class",  "continue", "default",
    "do",     "else",    "false", "final",  "for",    "if",     "int",      "new",
    "private", "public", "return", "static", "switch", "true",  "void",     "while",
};

bool isPunctuation(char c)
{
    switch (c) {
    case ' ': case '\t': case '(': case ')': case '*': case '+': case ',': case '-': case '.': case '/': case ':':
    case ';': case '<': case '=': case '>': case '{': case '}': case '[': case ']': case '!': case '&': case '|':
    case '^': case '%':
        return true;
    default:
        return false;
    }
}

} // namespace

bool JavaHighlighter::isKeyword(std::string_view word)
{
    return std::binary_search(keywords.begin(), keywords.end(), word);
}

int JavaHighlighter::literal(int from, char quote, bool& closed) const
{
    int i = from + 1;
    while (i < end()) {
        // A backslash takes the next character with it, so in "a\"b" the middle quote does not
        // close the literal. A backslash at the very end has nothing to take, and the literal
        // stays open.
        if (at(i) == '\\' && i + 1 < end()) {
            i += 2;
            continue;
        }
        if (at(i) == quote) {
            closed = true;
            return i + 1;
        }
        ++i;
    }
    closed = false;
    return end();
}

void JavaHighlighter::scan()
{
    int i = 0;
    openComment_ = range_ == 1;
    auto commentFrom = [&](int start, int from) {
        // to its "*/", or on to the next line
        for (int k = from; k + 1 < end(); ++k)
            if (at(k) == '*' && at(k + 1) == '/') {
                add(start, k + 2, KComment);
                openComment_ = false;
                return k + 2;
            }
        add(start, end(), KComment);
        openComment_ = true;
        return end();
    };
    // An empty line skips this call, so openComment_ stays set and the comment goes on past it.
    if (openComment_ && i < end())
        i = commentFrom(0, 0);
    while (i < end()) {
        const char c = at(i);
        const int start = i;
        bool bad = false;
        if (isLetter(c) || c == '$') {
            i = word(i, [](char x) { return isLetterOrDigit(x) || x == '$'; }, isKeyword, KKeyword, KWord);
        } else if (isDigit(c)) {
            i = number(i, c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X') ? 2 : 0, isLetterOrDigit, bad);
            add(start, i, bad ? KError : KPunct);
        } else if (c == '/' && at(i + 1) == '/') {
            add(start, end(), KComment);
            i = end();
        } else if (c == '/' && at(i + 1) == '*') {
            // The search begins after both opening characters, so their star cannot also serve as
            // the start of the closing mark.
            i = commentFrom(start, i + 2);
        } else if (c == '"' || c == '\'') {
            bool closed = false;
            i = literal(i, c, closed);
            add(start, i, closed ? KString : KError);
        } else {
            // Both quote characters were handled above, so only other characters get as far as
            // scanOther.
            i = scanOther(i, '"', isPunctuation);
        }
    }
}

void JavaHighlighter::choose()
{
    LineHighlighter::choose();
    // The base choose sets range_ to 0, so this has to follow it.
    range_ = openComment_ ? 1 : 0;
}

} // namespace skelmar::tools

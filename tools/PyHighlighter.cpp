/*
 * Cuts one line into tokens according to the character each one starts with, then gives every
 * token a display attribute. The scan moves a single index forward and each branch consumes at
 * least one character, so the loop ends and no character is skipped between tokens. choose() then
 * turns the entries of tokens_ into attributes, one each and in the same order.
 */
#include "PyHighlighter.h"

#include <algorithm>
#include <array>

namespace skelmar::tools {

namespace {

// Sorted by byte value, as binary_search compares them.
constexpr std::array<std::string_view, 18> keywords = {
    "False", "None", "True", "and", "def", "else", "for", "global", "if",
    "in", "mod", "nonlocal", "or", "pass", "range", "return", "while", "xor",
};

bool isPunctuation(char c)
{
    switch (c) {
    case ' ': case '(': case ')': case '*': case '+': case ',': case '-': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>':
        return true;
    default:
        return false;
    }
}

} // namespace

bool PyHighlighter::isKeyword(std::string_view word)
{
    return std::binary_search(keywords.begin(), keywords.end(), word);
}

void PyHighlighter::scan()
{
    const std::string& s = line_;
    // The last character of line_ is left out of the scan. An empty line gives -1, so the loop
    // does not run.
    const int end = static_cast<int>(s.size()) - 1;
    int i = 0;
    auto run = [&](int from, auto pred) {
        while (from < end && pred(s[static_cast<size_t>(from)]))
            ++from;
        return from;
    };
    while (i < end) {
        const char c = s[static_cast<size_t>(i)];
        const int start = i;
        if (isLetter(c)) {
            i = run(i, isLetterOrDigit);
            add(start, i, isKeyword(std::string_view(s).substr(start, i - start)) ? KKeyword : KWord);
        } else if (isDigit(c)) {
            i = run(i, isDigit);
            // Digits that run into a letter make one error token: 12ab is marked whole, not as a
            // number and a word.
            if (i < end && isLetter(s[static_cast<size_t>(i)])) {
                i = run(i + 1, isLetterOrDigit);
                add(start, i, KError);
            } else {
                add(start, i, KPunct);
            }
        } else if (c == '#') {
            // A hex number, or else a comment to the end of the line.
            i = run(i + 1, isHexDigit);
            // The character after the hex digits decides: #ff) is a number, while #fog stops at
            // the letter o and becomes a comment.
            if (i == start + 1 || (i < end && isLetter(s[static_cast<size_t>(i)]))) {
                i = end;
                add(start, i, KComment);
            } else {
                add(start, i, KPunct);
            }
        } else if (c == '\'') {
            ++i;
            bool closed = false;
            while (i < end) {
                if (s[static_cast<size_t>(i)] == '\'') {
                    // A doubled quote belongs to the string, so 'it''s' is one token. Without this
                    // test the string would end after it.
                    if (i + 1 < end && s[static_cast<size_t>(i + 1)] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            add(start, i, closed ? KString : KError);
        } else if (c == '?') {
            i = run(i + 1, isLetter);
            add(start, i, KInput);
        } else if (c == '\\') {
            i = run(i + 1, [](char ch) { return isLetterOrDigit(ch) || ch == '#'; });
            add(start, i, KKeyName);
        } else {
            add(start, ++i, isPunctuation(c) ? KPunct : KError);
        }
    }
}

void PyHighlighter::choose()
{
    for (const Token& t : tokens_)
        attrs_.push_back(lineKindAttr(t.kind));
    range_ = 0;
}

} // namespace skelmar::tools

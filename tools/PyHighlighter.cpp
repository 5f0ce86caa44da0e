/*
 * Cuts a line of Python into tokens of the shared line kinds. scan takes words, numbers and
 * comments itself and leaves strings and the remaining characters to scanOther, with the single
 * quote as the string mark.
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
    // The case has to match: True is found, true is not.
    return std::binary_search(keywords.begin(), keywords.end(), word);
}

void PyHighlighter::scan()
{
    int i = 0;
    while (i < end()) {
        const char c = at(i);
        const int start = i;
        bool bad = false;
        if (isLetter(c)) {
            i = word(i, isLetterOrDigit, isKeyword, KKeyword, KWord);
        } else if (isDigit(c)) {
            i = number(i, 0, isLetterOrDigit, bad);
            add(start, i, bad ? KError : KPunct);
        } else if (c == '#') {
            // A hex number, or else a comment to the end of the line.
            i = number(i, 1, isLetterOrDigit, bad);
            // number has to run first, as its verdict tells the two uses apart; a failed hex
            // number is therefore coloured as a comment, not as an error.
            if (bad)
                i = end();
            add(start, i, bad ? KComment : KPunct);
        } else {
            i = scanOther(i, '\'', isPunctuation);
        }
    }
}

} // namespace skelmar::tools

/*
 * Colours Pascal source, where brace comments nest and may run over lines. scan only cuts the line
 * into tokens, noting quotes and braces without deciding what they mean. choose walks the tokens
 * with the comment depth found in range_, pairs up the quotes, marks stray closing braces and adds
 * one attribute for each token. The new depth goes back into range_, so the lines have to be
 * coloured in order.
 */
#include "PasHighlighter.h"

#include <algorithm>
#include <array>

namespace skelmar::tools {

namespace {

constexpr std::array<std::string_view, 30> keywords = {
    "and",  "array", "begin",  "boolean", "char",    "const",     "do",      "downto", "else",   "end",
    "false", "for",  "function", "if",    "integer", "mod",       "not",     "of",     "or",     "procedure",
    "program", "repeat", "result", "string", "then", "to",        "until",   "var",    "while",  "xor",
};

bool isPunctuation(char c)
{
    switch (c) {
    case ' ': case '(': case ')': case '*': case '+': case ',': case '-': case '.': case '/':
    case ':': case ';': case '<': case '=': case '>': case '[': case ']':
        return true;
    default:
        return false;
    }
}

} // namespace

const char* PasHighlighter::kindName(int kind) const
{
    static const char* const names[] = {"LBRACE", "RBRACE", "RBRACERR", "QUOTE1", "QUOTE2", "KEYWORD",
                                        "KEYBOARD", "INPUT", "ERROR", "IGNORE", "NORMAL"};
    return kind >= 0 && kind <= NORMAL ? names[kind] : "";
}

bool PasHighlighter::isKeyword(std::string_view word)
{
    // The longest keyword, procedure, has 9 letters, so longer words are turned away before they
    // could overrun the buffer. Adding a longer keyword means raising this limit and checking the
    // buffer.
    if (word.size() > 9)
        return false;
    char lower[10];
    for (size_t i = 0; i < word.size(); ++i)
        lower[i] = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
    const std::string_view w(lower, word.size());
    return std::binary_search(keywords.begin(), keywords.end(), w);
}

void PasHighlighter::scan()
{
    int i = 0;
    while (i < end()) {
        const char c = at(i);
        const int start = i;
        bool bad = false;
        if (isLetter(c)) {
            i = word(i, isLetterOrDigit, isKeyword, KEYWORD, NORMAL);
        } else if (isDigit(c) || c == '#') {
            i = number(i, c == '#' ? 1 : 0, isLetterOrDigit, bad);
            add(start, i, bad ? ERROR : IGNORE);
        } else if (c == '\'') {
            // Two quotes side by side become one QUOTE2, so ''' gives QUOTE2 and then QUOTE1;
            // choose tells an empty string from a quote inside one.
            const bool twice = i + 1 < end() && at(i + 1) == '\'';
            i += twice ? 2 : 1;
            add(start, i, twice ? QUOTE2 : QUOTE1);
        } else if (c == '?') {
            i = inputQuery(i);
            add(start, i, INPUT);
        } else if (c == '\\') {
            i = keyName(i);
            add(start, i, KEYBOARD);
        } else if (c == '{' || c == '}') {
            add(start, ++i, c == '{' ? LBRACE : RBRACE);
        } else {
            add(start, ++i, isPunctuation(c) ? IGNORE : ERROR);
        }
    }
}

void PasHighlighter::choose()
{
    int depth = range_;
    int stringStart = -1; // the token that opened the string; strings end with their line
    bool doubled = false; // the string opened with two quotes
    int previous = NORMAL;
    for (size_t n = 0; n < tokens_.size(); ++n) {
        Token& t = tokens_[n];
        int k = t.kind;
        if (stringStart < 0) {
            if (k == LBRACE)
                ++depth;
            else if (k == RBRACE) {
                if (depth > 0)
                    --depth;
                else
                    k = RBRACERR;
            }
        }
        if (depth <= 0 && k != RBRACE) {
            if (stringStart >= 0) {
                // A string is ended on the token after its closing quote, so that the quote itself
                // still gets the string colour. For 'ab'; the tokens are QUOTE1, NORMAL, QUOTE1,
                // IGNORE: at IGNORE the previous quote is token 2, not the opener at 0, so the
                // string is over.
                if (previous == QUOTE1 && static_cast<int>(n) - 1 != stringStart) {
                    // For '''a' the opener is QUOTE2, and the QUOTE1 after it only clears doubled;
                    // the string goes on to the last quote.
                    if (doubled)
                        doubled = false;
                    else
                        stringStart = -1;
                } else if (previous == QUOTE2 && k != QUOTE1 && k != QUOTE2 && doubled) {
                    // An opening QUOTE2 with no quote after it was an empty string.
                    doubled = false;
                    stringStart = -1;
                }
            }
            if (stringStart < 0 && (k == QUOTE1 || k == QUOTE2)) {
                stringStart = static_cast<int>(n);
                doubled = k == QUOTE2;
            }
        }
        t.kind = k;
        Attr a;
        if (depth > 0)
            a = Attr::Comment;
        else if (stringStart >= 0)
            a = Attr::StringLiteral;
        else
            switch (k) {
            case LBRACE: case RBRACERR: case QUOTE1: case QUOTE2: case ERROR: a = Attr::Error; break;
            // The brace that brings the depth back to 0 still belongs to the comment.
            case RBRACE: a = Attr::Comment; break;
            case KEYWORD: case KEYBOARD: case INPUT: a = Attr::Keyword; break;
            default: a = Attr::Default; break;
            }
        attrs_.push_back(a);
        previous = k;
    }
    range_ = depth;
}

} // namespace skelmar::tools

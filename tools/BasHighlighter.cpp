/*
 * Colours one line of BASIC in two steps. scan() walks line_ from left to right and cuts it into
 * tokens with a kind, and choose() then turns those kinds into display attributes, so it needs the
 * tokens first. The kind names and attributes are plain functions because the Python highlighter
 * uses the same kinds.
 */
#include "BasHighlighter.h"

#include <algorithm>
#include <array>

namespace skelmar::tools {

const char* lineKindName(int kind)
{
    // In the order of LineKind, with KWord last; a new kind needs its name at the same place. A
    // number out of range gives an empty name.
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

// Must stay in ASCII order for the binary search, and the size must match the entries, since empty
// ones at the end would break that order.
constexpr std::array<std::string_view, 25> keywords = {
    "AND", "DEF", "ELSE", "END", "ENDIF", "ENDPROC", "ENDWHILE", "EOR", "FALSE", "FOR", "IF", "LOCAL", "MOD",
    "NEXT", "NOT", "OR", "PRIVATE", "REPEAT", "RETURN", "STEP", "THEN", "TO", "TRUE", "UNTIL", "WHILE",
};

// $ and % belong to the word, so END% is an ordinary word and not the keyword END.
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

bool BasHighlighter::isKeyword(std::string_view word)
{
    return word.substr(0, 3) == "REM" || std::binary_search(keywords.begin(), keywords.end(), word);
}

void BasHighlighter::scan()
{
    const std::string& s = line_;
    // The last character is the line end and gets no token. An empty line_ gives -1, and the loop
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
            // A word stops as soon as it reads REM, so REMARK is the keyword REM and a comment.
            while (i < end && isWordChar(s[static_cast<size_t>(i)])) {
                ++i;
                // Only the first three letters count: AREM stays one ordinary word.
                if (i - start == 3 && s.compare(static_cast<size_t>(start), 3, "REM") == 0)
                    break;
            }
            const std::string_view word = std::string_view(s).substr(start, i - start);
            add(start, i, isKeyword(word) ? KKeyword : KWord);
            if (word == "REM") {
                if (i < end)
                    add(i, end, KComment);
                i = end;
            }
        } else if (isDigit(c) || c == '#') {
            // Digits with a letter behind them become one error token, as in 12AB or #1G, and so
            // does a # without digits. #FF is a valid number.
            i = run(i + (c == '#'), c == '#' ? isHexDigit : isDigit);
            if (i < end && isLetter(s[static_cast<size_t>(i)])) {
                i = run(i + 1, c == '#' ? isLetterOrDigit : isWordChar);
                add(start, i, KError);
            } else {
                add(start, i, c == '#' && i == start + 1 ? KError : KPunct);
            }
        } else if (c == '"') {
            ++i;
            bool closed = false;
            while (i < end) {
                if (s[static_cast<size_t>(i)] == '"') {
                    // A doubled quote stays inside the string, so "a""b" is one token. Without a
                    // closing quote the rest of the line is an error.
                    if (i + 1 < end && s[static_cast<size_t>(i + 1)] == '"') {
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

void BasHighlighter::choose()
{
    for (const Token& t : tokens_)
        attrs_.push_back(lineKindAttr(t.kind));
    range_ = 0;
}

} // namespace skelmar::tools

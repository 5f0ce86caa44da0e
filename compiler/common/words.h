#pragma once
// Letter case and quoting as the compilers use them on names and in messages: only the ASCII
// letters change case, as the dialects' names are made of them.

#include <string>
#include <string_view>

namespace skelmar::compiler {

inline char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = lowerLetter(c);
    return r;
}

inline std::string upperCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = upperLetter(c);
    return r;
}

// A text in double quotes, for a message.
inline std::string quoted(std::string_view s)
{
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

} // namespace skelmar::compiler

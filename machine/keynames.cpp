/*
 * Turns the key and query names written in a program into the integer codes of the key state
 * table. Both lookups are stateless, need an exact match and write their output argument only on
 * success, so a caller must test the result before using it. Key names are sorted by shape first,
 * and the table is searched last.
 */
#include "keynames.h"

#include <cctype>

namespace skelmar::machine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The name as the dialect writes it equals `lowerName` in the chosen case.
bool sameName(std::string_view written, const char* lowerName, NameCase names)
{
    const std::string_view expected(lowerName);
    if (written.size() != expected.size())
        return false;
    for (size_t i = 0; i < written.size(); ++i) {
        const char e = names == NameCase::Upper
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(expected[i])))
                           : expected[i];
        if (written[i] != e)
            return false;
    }
    return true;
}

} // namespace

bool lookupKeyName(std::string_view text, int& code, NameCase names)
{
    if (text.empty())
        return false;
    if (text[0] == '#') {
        // The numeric pad: its keys lie 48 above the digits' character codes.
        if (text.size() != 2 || !isDigit(text[1]))
            return false;
        // '5' is character code 53, so "#5" gives 101.
        code = 48 + text[1];
        return true;
    }
    if (text.size() == 1) {
        const char c = text[0];
        if (isDigit(c)) {
            code = c;
            return true;
        }
        if (c >= 'a' && c <= 'z') {
            code = c - 'a' + 'A';
            return true;
        }
        return false;
    }
    if (text[0] == 'f') {
        const std::string_view n = text.substr(1);
        // A lone "f" was taken as a letter above, so n[0] exists here. Leading zeros fail: "f5"
        // passes, "f05" does not.
        if (n.size() > 2 || n[0] == '0' || !isDigit(n[0]) || (n.size() == 2 && !isDigit(n[1])))
            return false;
        const int f = n.size() == 1 ? n[0] - '0' : (n[0] - '0') * 10 + (n[1] - '0');
        if (f > 12)
            return false;
        code = 111 + f;
        return true;
    }
    for (const KeyName& k : keyNames) {
        // The table's names keep their backslash but the text has lost it, hence the + 1.
        if (sameName(text, k.name + 1, names)) {
            code = k.code;
            return true;
        }
    }
    return false;
}

bool lookupQuery(std::string_view text, int& index, NameCase names)
{
    for (size_t i = 0; i < queryNames.size(); ++i) {
        if (sameName(text, queryNames[i], names)) {
            // Entry 6, "?mousex", gives -7; the shift by one keeps entry 0 off index 0.
            index = -static_cast<int>(i) - 1;
            return true;
        }
    }
    return false;
}

} // namespace skelmar::machine

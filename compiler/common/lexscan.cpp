/*
 * Finds where lexemes end in a line of text and turns lexeme text into values, keyword kinds or a
 * program name. The scanners take the position where a lexeme starts, keep no state between calls
 * and return the position just past what they read, so the caller decides what to store and where
 * to go on. Only the naming from the first comment touches the source model.
 */
#include "lexscan.h"
#include "words.h"

namespace skelmar::compiler::lexscan {

namespace {

// Past the end this gives a NUL, which is no letter, digit or quote, so the loops below stop there
// without their own bounds check.
char at(std::string_view text, size_t i) { return i < text.size() ? text[i] : '\0'; }

} // namespace

std::string decimalLetterMessage(char letter)
{
    return std::string("Lex3lexan: Decimal number cannot contain \"") + letter + "\"";
}

std::string hexLetterMessage(char letter)
{
    return std::string("Lex4lexan: Hexadecimal number cannot contain \"") + letter + "\"";
}

DecimalRun scanDecimal(std::string_view text, size_t from)
{
    size_t e = from;
    int64_t value = 0;
    while (isDigit(at(text, e))) {
        // Once the value passes 2147483647 it stops growing, so it can't overflow 64 bits however
        // long the run; the digits are still stepped over, to leave the end after the last one.
        if (value <= INT32_MAX)
            value = value * 10 + (text[e] - '0');
        ++e;
    }
    return {e, value > INT32_MAX};
}

size_t hexEnd(std::string_view text, size_t from)
{
    size_t e = from + 1;
    while (isHexDigit(at(text, e)))
        ++e;
    return e;
}

size_t significantHexDigits(std::string_view digits)
{
    size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    return digits.size() - first;
}

size_t queryEnd(std::string_view text, size_t from)
{
    size_t e = from + 1;
    while (isLetter(at(text, e)))
        ++e;
    return e;
}

size_t keycodeEnd(std::string_view text, size_t from)
{
    size_t e = from + 1;
    while (isLetter(at(text, e)) || isDigit(at(text, e)) || at(text, e) == '#')
        ++e;
    return e;
}

QuotedRun scanQuoted(std::string_view text, size_t from, char quote)
{
    std::string t(1, quote);
    size_t e = from + 1;
    for (;;) {
        if (e >= text.size() || text[e] == LineEnd)
            return {t, e, false};
        const char ch = text[e];
        if (ch == quote) {
            t.push_back(quote);
            // A doubled quote adds one quote and the scan goes on: 'a''b' gives 'a'b' with its
            // outer quotes kept.
            if (at(text, e + 1) == quote) {
                e += 2;
                continue;
            }
            return {t, e + 1, true};
        }
        t.push_back(ch);
        ++e;
    }
}

int32_t numberValue(std::string_view text)
{
    if (text.empty())
        return 0;
    uint32_t v = 0;
    if (text[0] == '#') {
        for (size_t i = 1; i < text.size(); ++i) {
            const char c = text[i];
            const char lower = lowerLetter(c);
            const uint32_t d = isDigit(c) ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(lower - 'a' + 10);
            v = (v << 4) | (d & 15);
        }
        return static_cast<int32_t>(v);
    }
    for (char c : text) {
        if (!isDigit(c))
            return 0;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(v);
}

int keywordKind(std::span<const char* const> names, int last, std::string_view word, int none, int notKeyword)
{
    // Entry 0 is never compared. The names are distinct, so searching downwards finds the same
    // kind as searching upwards would.
    for (int k = last; k >= 1; --k)
        if (k != notKeyword && word == names[static_cast<size_t>(k)])
            return k;
    return none;
}

void nameProgramByFirstComment(SourceModel& model, size_t opening)
{
    if (model.comments.count < 1 || model.comments[1].lexemeCount != 0)
        return;
    const std::string_view text = model.comments[1].text;
    // A comment no longer than its opening sets an empty name.
    model.errors.setProgramName(programNameOf(text.size() > opening ? text.substr(opening) : std::string_view{}));
}

std::string programNameOf(std::string_view t)
{
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    std::string name;
    for (char ch : t) {
        // Digits and inner tabs are dropped, while "_" passes as a letter: "My prog 2" becomes
        // "My_prog_".
        if (ch == ' ')
            name.push_back('_');
        else if (isLetter(ch) || ch == '-')
            name.push_back(ch);
    }
    return name;
}

} // namespace skelmar::compiler::lexscan

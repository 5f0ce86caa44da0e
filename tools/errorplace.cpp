#include "errorplace.h"

#include <algorithm>

namespace skelmar::tools {

using namespace compiler;

std::optional<SourcePlace> lexemePlace(const LexemeStore& lexemes, const SourceText& text, int n)
{
    if (n < 1 || n > lexemes.count || lexemes[n].line < 1 || lexemes[n].line > text.lineCount())
        return std::nullopt;
    const int lineNo = lexemes[n].line;
    const std::string_view line = text.line(lineNo);
    int first = n;
    while (first > 1 && lexemes[first - 1].line == lineNo)
        --first;
    // Each lexeme is looked for after the one before it: the lexemes keep their text as written,
    // except literals whose doubled quotes were made single, which fall back on the spaces count.
    size_t at = 0;
    SourcePlace place{lineNo, 0, 0};
    for (int k = first; k <= n; ++k) {
        const Lexeme& l = lexemes[k];
        size_t found = l.text.empty() ? std::string_view::npos : line.find(l.text, at);
        size_t length = l.text.size();
        if (found == std::string_view::npos) {
            found = std::min(line.size(), at + static_cast<size_t>(std::max(0, l.spaces)));
            length = std::max<size_t>(1, std::min(length, line.size() - found));
        }
        place.column = static_cast<int>(found);
        place.length = static_cast<int>(length);
        at = found + length;
    }
    return place;
}

int runtimeLexeme(const LexemeStore& lexemes, int location)
{
    int before = 0;
    for (int n = 1; n <= lexemes.count; ++n) {
        const int ref = lexemes[n].pcodeRef();
        if (ref < 1)
            continue;
        if (ref >= location)
            break;
        before = n;
    }
    return before != 0 ? before : std::min(1, lexemes.count);
}

} // namespace skelmar::tools

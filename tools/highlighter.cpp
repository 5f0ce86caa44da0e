/*
 * Splits a source line into tokens and then into runs of one colour. setLine takes a copy of the
 * line, has the language's scan() fill the tokens and its choose() the attributes, and
 * highlightLine walks the two lists side by side. The range given must be the one the line above
 * returned.
 */
#include "highlighter.h"

#include <cstdio>
#include <cstdlib>

namespace skelmar::tools {

const AttrStyle& attrStyle(Attr a)
{
    // Indexed by the value of Attr, so the rows must keep the enumeration's order.
    static const AttrStyle styles[] = {
        {"CommentAttr", false, 0, 0, 255, false, true},
        {"DefaultAttr", true, 0, 0, 0, false, false},
        {"KeywordAttr", false, 160, 0, 0, true, false},
        {"StringLiteralAttr", false, 0, 170, 0, false, false},
        {"ErrorAttr", false, 255, 0, 128, false, false},
    };
    return styles[static_cast<int>(a)];
}

Token::Token(int s, int e, std::string_view t, int k) : start(s), end(e), text(t), kind(k)
{
    if (end != start + static_cast<int>(text.size())) {
        std::fprintf(stderr, "Internal error: highlighter token %d..%d does not hold its text\n", start, end);
        std::abort();
    }
}

void Highlighter::setLine(std::string_view line)
{
    line_.assign(line);
    line_ += '\r';
    tokens_.clear();
    attrs_.clear();
    current_ = 0;
    scan();
    choose();
}

void Highlighter::add(int start, int end, int kind)
{
    // The token's text is a view into line_, so it lasts only until the next setLine.
    tokens_.emplace_back(start, end, std::string_view(line_).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
                         kind);
}

int highlightLine(Highlighter& h, std::string_view line, int range, std::vector<AttrRun>& runs)
{
    runs.clear();
    h.setRange(range);
    h.setLine(line);
    for (; !h.eol(); h.next()) {
        const int start = h.tokenPos();
        const int length = static_cast<int>(h.tokenText().size());
        const Attr a = h.tokenAttr();
        if (!runs.empty() && runs.back().attr == a && runs.back().start + runs.back().length == start)
            runs.back().length += length;
        else
            runs.push_back({start, length, a});
    }
    return h.range();
}

} // namespace skelmar::tools

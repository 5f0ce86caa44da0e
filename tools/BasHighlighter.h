#pragma once
// The Skelmar BASIC highlighter: keywords in their exact (capital) case, REM comments to the end
// of the line, double-quoted strings. Nothing is carried from line to line.

#include "highlighter.h"

namespace skelmar::tools {

// The token kinds of the BASIC and Python highlighters.
enum LineKind : int { KComment, KString, KKeyword, KKeyName, KInput, KError, KPunct, KWord };
const char* lineKindName(int kind);
Attr lineKindAttr(int kind);

// What the BASIC and Python highlighters share: their kinds' attributes, nothing carried to the
// next line, and the tokens both scan alike.
class LineHighlighter : public Highlighter {
public:
    const char* kindName(int kind) const override { return lineKindName(kind); }

protected:
    void choose() override;
    // A string in `quote`s, an input query, a key name, or a one-character punctuation or error
    // token at `i`: the position after it.
    int scanOther(int i, char quote, bool (*punctuation)(char));
};

class BasHighlighter : public LineHighlighter {
public:
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
};

} // namespace skelmar::tools

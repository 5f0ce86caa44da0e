#pragma once
// The Skelmar BASIC highlighter: keywords in their exact (capital) case, REM comments to the end
// of the line, double-quoted strings. Nothing is carried from line to line.

#include "highlighter.h"

namespace skelmar::tools {

// The token kinds of the BASIC and Python highlighters.
enum LineKind : int { KComment, KString, KKeyword, KKeyName, KInput, KError, KPunct, KWord };
const char* lineKindName(int kind);
Attr lineKindAttr(int kind);

class BasHighlighter : public Highlighter {
public:
    const char* kindName(int kind) const override { return lineKindName(kind); }
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
    void choose() override;
};

} // namespace skelmar::tools

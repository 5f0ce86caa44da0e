#pragma once
// The Skelmar Pascal highlighter. Its range is the depth of nested brace comments, so a comment
// opened on one line colours every line down to its closing brace.

#include "highlighter.h"

namespace skelmar::tools {

class PasHighlighter : public Highlighter {
public:
    enum Kind : int { LBRACE, RBRACE, RBRACERR, QUOTE1, QUOTE2, KEYWORD, KEYBOARD, INPUT, ERROR, IGNORE, NORMAL };
    const char* kindName(int kind) const override;
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
    void choose() override;
};

} // namespace skelmar::tools

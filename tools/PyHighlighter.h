#pragma once
// The Skelmar Python highlighter: keywords in their exact case, "#" comments to the end of the
// line (unless "#" begins a hex number), single-quoted strings. Nothing is carried from line to
// line.

#include "BasHighlighter.h"

namespace skelmar::tools {

class PyHighlighter : public Highlighter {
public:
    const char* kindName(int kind) const override { return lineKindName(kind); }
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
    void choose() override;
};

} // namespace skelmar::tools

#pragma once
// The Skelmar Python highlighter: keywords in their exact case, "#" comments to the end of the
// line (unless "#" begins a hex number), single-quoted strings. Nothing is carried from line to
// line.

#include "BasHighlighter.h"

namespace skelmar::tools {

class PyHighlighter : public LineHighlighter {
public:
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
};

} // namespace skelmar::tools

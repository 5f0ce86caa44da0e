#pragma once
// The Skelmar Java highlighter: keywords in their exact case, "//" comments to the end of the
// line and "/* */" comments over lines (the range carried to the next line is 1 inside one),
// double-quoted strings and single-quoted chars with backslash escapes.

#include "BasHighlighter.h"

namespace skelmar::tools {

class JavaHighlighter : public LineHighlighter {
public:
    static bool isKeyword(std::string_view word);

protected:
    void scan() override;
    void choose() override;

private:
    int literal(int from, char quote, bool& closed) const;
    bool openComment_ = false; // the line ends inside a /* comment
};

} // namespace skelmar::tools

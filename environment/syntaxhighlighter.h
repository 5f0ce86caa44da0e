#pragma once
// The editors' highlighter: the source tools' line scanner of a language behind the toolkit's
// per-block highlighter, whose block state carries the scanner's range (the Pascal comment
// depth). The toolkit re-highlights only the edited block, and the blocks below it only while
// the range they receive changes, so typing in a long program stays instant.

#include "highlighter.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <memory>
#include <vector>

namespace skelmar::environment {

class SyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SyntaxHighlighter(QTextDocument* document);
    ~SyntaxHighlighter() override;

    // The language whose highlighter colours the text (1 Pascal, 3 BASIC, 4 Python); any other
    // number keeps the current one. Re-highlights the document when it changes.
    void setLanguage(int language);
    int language() const { return language_; }

    // How many lines have been highlighted so far (what one edit costs can be seen).
    long linesHighlighted() const { return linesHighlighted_; }

    // The format a display attribute is drawn with (also in the printout).
    static QTextCharFormat format(tools::Attr attr);

protected:
    void highlightBlock(const QString& text) override;

private:
    int language_ = 0;
    long linesHighlighted_ = 0;
    std::unique_ptr<tools::Highlighter> scanner_;
    std::array<QTextCharFormat, 5> formats_;
    std::vector<tools::AttrRun> runs_;
    std::string line_;
};

} // namespace skelmar::environment

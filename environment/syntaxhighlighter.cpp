/*
 * Colours a document one text block at a time: a language's line scanner splits the line into
 * runs, and each run's attribute picks a character format made once in the constructor. The range
 * the scanner ends a line with is stored as the block's state and handed to the scan of the next
 * one. Changing the language swaps the scanner and colours the whole document again.
 */
#include "syntaxhighlighter.h"

#include "BasHighlighter.h"
#include "PasHighlighter.h"
#include "PyHighlighter.h"
#include "JavaHighlighter.h"

namespace skelmar::environment {

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    for (int a = 0; a < 5; ++a)
        formats_[static_cast<size_t>(a)] = format(static_cast<tools::Attr>(a));
    // language_ starts at 0, so this counts as a change and creates the first scanner.
    setLanguage(1);
}

SyntaxHighlighter::~SyntaxHighlighter() = default;

QTextCharFormat SyntaxHighlighter::format(tools::Attr attr)
{
    const tools::AttrStyle& s = tools::attrStyle(attr);
    QTextCharFormat f;
    // With no foreground set, the text keeps the editor's own colour.
    if (!s.editorColour)
        f.setForeground(QColor(s.red, s.green, s.blue));
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    return f;
}

void SyntaxHighlighter::setLanguage(int language)
{
    std::unique_ptr<tools::Highlighter> scanner;
    switch (language) {
    case 1: scanner = std::make_unique<tools::PasHighlighter>(); break;
    case 3: scanner = std::make_unique<tools::BasHighlighter>(); break;
    case 2: scanner = std::make_unique<tools::JavaHighlighter>(); break;
    case 4: scanner = std::make_unique<tools::PyHighlighter>(); break;
    default: return;
    }
    if (language == language_)
        return;
    language_ = language;
    scanner_ = std::move(scanner);
    rehighlight();
}

void SyntaxHighlighter::highlightBlock(const QString& text)
{
    ++linesHighlighted_;
    // The program's characters are single bytes, as the compilers see them.
    const QByteArray bytes = text.toLatin1();
    line_.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    const int before = previousBlockState();
    // A first block has no predecessor and reads -1, which becomes range 0.
    const int range = tools::highlightLine(*scanner_, line_, before < 0 ? 0 : before, runs_);
    for (const tools::AttrRun& r : runs_)
        if (r.attr != tools::Attr::Default)
            setFormat(r.start, r.length, formats_[static_cast<size_t>(r.attr)]);
    setCurrentBlockState(range);
}

} // namespace skelmar::environment

#pragma once
// The source editor of one program slot: a plain-text editor with a line-number gutter, the
// syntax highlighter of its language, and the mark of the last error found in it.

#include <QPlainTextEdit>

namespace skelmar::environment {

class SyntaxHighlighter;

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // The editor font; the tab width stays one character.
    void setEditorFont(const QFont& font);
    int gutterWidth() const;

    // The highlighter of a language (1 Pascal, 3 BASIC, 4 Python; Java keeps the current one).
    void setLanguage(int language);
    SyntaxHighlighter* highlighter() const { return highlighter_; }

    // Marks an error at `length` characters from `column` of `line` (1-based; columns from 0):
    // a red wave under them, a marker in the gutter, the cursor moved there. The mark stays
    // until that line is edited or the text replaced.
    void markError(int line, int column, int length);
    void clearErrorMark();
    int errorLine() const { return errorLine_; } // 0 when nothing is marked

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberGutter;
    void paintGutter(QPaintEvent* event);
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);
    void textChanged(int position, int removed, int added);
    QWidget* gutter_;
    SyntaxHighlighter* highlighter_;
    int errorLine_ = 0;
    QString markedText_;
};

} // namespace skelmar::environment

#pragma once
// The source editor of one program slot: a plain-text editor with a line-number gutter, the
// syntax highlighter of its language, and the mark of the last error found in it.

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

class QPainter;

#include <functional>
#include <vector>

namespace skelmar::environment {

class SyntaxHighlighter;

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // The editor font; the tab width stays one character.
    void setEditorFont(const QFont& font);
    int gutterWidth() const;

    // The highlighter of a language (1 Pascal, 2 Java, 3 BASIC, 4 Python).
    void setLanguage(int language);
    SyntaxHighlighter* highlighter() const { return highlighter_; }

    // Marks an error at `length` characters from `column` of `line` (1-based; columns from 0):
    // a red wave under them, a marker in the gutter, the cursor moved there. The mark stays
    // until that line is edited or the text replaced.
    void markError(int line, int column, int length);
    void clearErrorMark();
    int errorLine() const { return errorLine_; } // 0 when nothing is marked
    // ---- breakpoints: red dots in the gutter, toggled by a click there. Each is kept as a
    // cursor at its line, so it moves with the line when lines are inserted or deleted above.
    void toggleBreakpoint(int line);
    // Source line numbers, ascending, each once.
    std::vector<int> breakpointLines() const;
    void clearBreakpoints();
    QWidget* gutter() const { return gutter_; }

    // ---- the line where a paused run stands, highlighted; 0 for none.
    void setExecutionLine(int line);
    int executionLine() const { return executionLine_; }

    // ---- what helps while typing (editorassist.cpp)
    // The bracket beside the cursor and its partner, shaded; none when there is no pair.
    std::pair<int, int> matchedBrackets() const { return brackets_; }
    // Where the partner of the bracket at `position` is, or -1 (round, square and curly).
    int matchingBracket(int position) const;
    // Every match of a word in the visible lines, shaded as the find bar asks; empty for none.
    void setHighlightedText(const QString& text, QTextDocument::FindFlags flags);
    const QString& highlightedText() const { return highlightText_; }
    // The indentation a new line gets after `line` (the text of the line before it) in the
    // editor's language: the same, one step more after a block opener.
    QString indentAfter(const QString& line) const;
    static constexpr int IndentStep = 2;
    // Shifts the lines of the selection (or the cursor's line) one step right or left.
    void indentLines(bool right);
    // What the mouse pointer shows over a word; set by the window (values of a paused run).
    std::function<QString(const QString& word)> hoverText;
    // The word (an identifier, with BASIC's % or $) at a point of the viewport, or empty.
    QString wordAt(const QPoint& viewportPoint) const;
    // The tooltip shown at a point of the viewport, empty for none.
    QString hoverTextAt(const QPoint& viewportPoint) const;

signals:
    void breakpointsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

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

    void gutterClicked(int y);
    void paintBreakpointDot(QPainter& p, int line, int top, int height);
    std::vector<QTextCursor> breakpoints_;
    int executionLine_ = 0;
    void showMarks();
    QList<QTextEdit::ExtraSelection> errorMark_;
    QList<QTextEdit::ExtraSelection> executionMark_;
    QList<QTextEdit::ExtraSelection> cursorMarks_; // the current line and the bracket pair
    void cursorMoved();
    void paintMatches();
    std::pair<int, int> brackets_{-1, -1};
    QString highlightText_;
    QTextDocument::FindFlags highlightFlags_;
    // Escape was the last key: the next Tab or Shift+Tab leaves the editor.
    bool leaving_ = false;
};

} // namespace skelmar::environment

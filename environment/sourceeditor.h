#pragma once
// The source editor of one program slot: a plain-text editor with a line-number gutter.

#include <QPlainTextEdit>
#include <QTextCursor>

class QPainter;

#include <vector>

namespace skelmar::environment {

class SourceEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    // The editor font; the tab width stays one character.
    void setEditorFont(const QFont& font);
    int gutterWidth() const;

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

signals:
    void breakpointsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberGutter;
    void paintGutter(QPaintEvent* event);
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);
    QWidget* gutter_;

    void gutterClicked(int y);
    void paintBreakpointDot(QPainter& p, int line, int top, int height);
    std::vector<QTextCursor> breakpoints_;
    int executionLine_ = 0;
};

} // namespace skelmar::environment

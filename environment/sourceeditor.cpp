#include "sourceeditor.h"

#include "syntaxhighlighter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace skelmar::environment {

class LineNumberGutter : public QWidget {
public:
    explicit LineNumberGutter(SourceEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }
    // The gutter and the viewport begin at the same height, so this y can be compared with block
    // positions as it is.
    void mousePressEvent(QMouseEvent* event) override { editor_->gutterClicked(event->position().toPoint().y()); }

private:
    SourceEditor* editor_;
};

SourceEditor::SourceEditor(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new LineNumberGutter(this)), highlighter_(new SyntaxHighlighter(document()))
{
    // Without wrapping, a block is one row; the gutter's numbering and the row count in
    // setExecutionLine rely on that.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEditor::updateGutter);
    setEditorFont(QFont("Courier New", 10));
    updateGutterWidth();
    connect(document(), &QTextDocument::contentsChange, this, &SourceEditor::textChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SourceEditor::cursorMoved);
    cursorMoved();
}

void SourceEditor::setLanguage(int language)
{
    highlighter_->setLanguage(language);
}

void SourceEditor::markError(int line, int column, int length)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) {
        clearErrorMark();
        return;
    }
    // length() counts the block's end too, so a line of 6 characters gives 7. Column 9 is pulled
    // back to 6, where no room is left and the wave is empty; column 4 with length 9 has room 2
    // and underlines 2 characters.
    column = std::clamp(column, 0, block.length() - 1);
    const int room = block.length() - 1 - column; // characters left on the line
    length = room > 0 ? std::clamp(length, 1, room) : 0;
    QTextCursor c(block);
    c.setPosition(block.position() + column);
    // Handed over before the selection is made, so the user's cursor stands at the error with
    // nothing selected.
    setTextCursor(c);
    c.setPosition(block.position() + column + length, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection wave;
    wave.cursor = c;
    wave.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wave.format.setUnderlineColor(Qt::red);
    errorMark_ = {wave};
    showMarks();
    errorLine_ = line;
    markedText_ = block.text();
    ensureCursorVisible();
    gutter_->update();
}

void SourceEditor::clearErrorMark()
{
    if (errorLine_ == 0)
        return;
    errorLine_ = 0;
    errorMark_.clear();
    showMarks();
    gutter_->update();
}

void SourceEditor::textChanged(int, int, int)
{
    if (errorLine_ == 0)
        return;
    // Re-highlighting also reports changes, so the line's text tells whether it was edited (or
    // moved by lines added or removed above it).
    const QTextBlock marked = document()->findBlockByNumber(errorLine_ - 1);
    if (!marked.isValid() || marked.text() != markedText_)
        clearErrorMark();
}

void SourceEditor::setEditorFont(const QFont& font)
{
    setFont(font);
    document()->setDefaultFont(font);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    updateGutterWidth();
}

int SourceEditor::gutterWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void SourceEditor::updateGutterWidth()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

void SourceEditor::updateGutter(const QRect& rect, int dy)
{
    // A scroll by dy pixels moves what is already painted and repaints only the strip laid bare;
    // otherwise just the rows of the changed area are redrawn.
    if (dy != 0)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void SourceEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // The gutter fills the strip that updateGutterWidth's viewport margin keeps free at the left,
    // inside the frame.
    const QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

void SourceEditor::paintGutter(QPaintEvent* event)
{
    QPainter p(gutter_);
    p.fillRect(event->rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    // Block geometry is in document coordinates; contentOffset turns it into viewport ones. From
    // here on each block's top is the bottom of the one before.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int w = gutter_->width() - 4;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            if (number == errorLine_) {
                // The error's line: a warning triangle before its number, unlike a breakpoint's
                // round dot, so that the two are never taken for each other.
                const int h = fontMetrics().height();
                // A text height of 16 gives a triangle 12 high, starting 2 pixels below the row's
                // top.
                const int d = std::max(6, h - 4);
                const int y = top + (h - d) / 2;
                const QPointF corners[] = {{2.0 + d / 2.0, double(y)}, {2.0 + d, double(y + d)}, {2.0, double(y + d)}};
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(QColor(128, 0, 0), 1));
                p.setBrush(QColor(255, 200, 0));
                p.drawPolygon(corners, 3);
                p.restore();
            }
            paintBreakpointDot(p, number, top, fontMetrics().height());
            p.drawText(0, top, w, fontMetrics().height(), Qt::AlignRight, QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

// ---- breakpoints ------------------------------------------------------------------------

void SourceEditor::gutterClicked(int y)
{
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // The lower edge is excluded, so a click on the border of two rows belongs to the lower
        // one. A click below the last line changes nothing.
        if (block.isVisible() && y >= top && y < bottom) {
            toggleBreakpoint(block.blockNumber() + 1);
            return;
        }
        block = block.next();
        top = bottom;
    }
}

void SourceEditor::toggleBreakpoint(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    const auto here = std::find_if(breakpoints_.begin(), breakpoints_.end(),
                                   [&](const QTextCursor& c) { return c.blockNumber() == block.blockNumber(); });
    if (here != breakpoints_.end()) {
        // Lines that were joined may have brought several breakpoints onto one line.
        std::erase_if(breakpoints_, [&](const QTextCursor& c) { return c.blockNumber() == block.blockNumber(); });
    } else {
        // The cursor sits at the start of the block and is moved by the document when text is
        // added or removed before it.
        breakpoints_.emplace_back(block);
    }
    gutter_->update();
    emit breakpointsChanged();
}

std::vector<int> SourceEditor::breakpointLines() const
{
    std::vector<int> lines;
    for (const QTextCursor& c : breakpoints_)
        if (!c.isNull())
            lines.push_back(c.blockNumber() + 1);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

void SourceEditor::clearBreakpoints()
{
    if (breakpoints_.empty())
        return;
    breakpoints_.clear();
    gutter_->update();
    emit breakpointsChanged();
}

void SourceEditor::paintBreakpointDot(QPainter& p, int line, int top, int height)
{
    const bool set = std::any_of(breakpoints_.begin(), breakpoints_.end(),
                                 [&](const QTextCursor& c) { return c.blockNumber() + 1 == line; });
    if (!set)
        return;
    const int d = std::max(4, height - 6);
    // paintGutter draws the line number next with the same painter; without save and restore it
    // would have no pen.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(2, top + (height - d) / 2, d, d);
    p.restore();
}

// ---- the current line of a paused run ----------------------------------------------------
// Drawn as an extra selection; a highlighter's own marks are block formats and stay visible.

void SourceEditor::setExecutionLine(int line)
{
    executionLine_ = line;
    cursorMoved(); // the run's line stands in place of the cursor's
    QList<QTextEdit::ExtraSelection>& marks = executionMark_;
    marks.clear();
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (line > 0 && block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 240, 120));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks.append(mark);
        // Into view without moving the learner's cursor (Run to cursor reads it).
        const int first = firstVisibleBlock().blockNumber();
        // A viewport 400 high with rows of 16 shows 25. The last of them counts as out of view;
        // block 100 would then scroll to 100 - 8 = 92, about a third of the way down.
        const int shown = std::max(1, viewport()->height() / std::max(1, fontMetrics().height()));
        if (block.blockNumber() < first || block.blockNumber() >= first + shown - 1)
            verticalScrollBar()->setValue(std::max(0, block.blockNumber() - shown / 3));
    }
    showMarks();
}

// The paused run's line below, the error's wave above it: both can stand at once.
void SourceEditor::showMarks()
{
    // setExtraSelections replaces the whole list, so a mark set on its own would wipe out the
    // others.
    setExtraSelections(cursorMarks_ + executionMark_ + errorMark_);
}

} // namespace skelmar::environment

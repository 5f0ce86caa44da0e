#include "sourceeditor.h"

#include "syntaxhighlighter.h"

#include <QPainter>
#include <QTextBlock>

namespace skelmar::environment {

class LineNumberGutter : public QWidget {
public:
    explicit LineNumberGutter(SourceEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }

private:
    SourceEditor* editor_;
};

SourceEditor::SourceEditor(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new LineNumberGutter(this)), highlighter_(new SyntaxHighlighter(document()))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEditor::updateGutter);
    setEditorFont(QFont("Courier New", 10));
    updateGutterWidth();
    connect(document(), &QTextDocument::contentsChange, this, &SourceEditor::textChanged);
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
    column = std::clamp(column, 0, block.length() - 1);
    const int room = block.length() - 1 - column; // characters left on the line
    length = room > 0 ? std::clamp(length, 1, room) : 0;
    QTextCursor c(block);
    c.setPosition(block.position() + column);
    setTextCursor(c);
    c.setPosition(block.position() + column + length, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection wave;
    wave.cursor = c;
    wave.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wave.format.setUnderlineColor(Qt::red);
    setExtraSelections({wave});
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
    setExtraSelections({});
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
    if (dy != 0)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void SourceEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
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
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int w = gutter_->width() - 4;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            if (number == errorLine_) {
                // The error's line: a red marker before its number.
                const int h = fontMetrics().height();
                const int d = std::max(4, h / 2);
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::red);
                p.drawEllipse(2, top + (h - d) / 2, d, d);
                p.restore();
            }
            p.drawText(0, top, w, fontMetrics().height(), Qt::AlignRight, QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

} // namespace skelmar::environment

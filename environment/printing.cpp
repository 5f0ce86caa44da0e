/*
 * Lays a text document out for paper and paints it top to bottom in one pass. Each block gets a
 * fresh layout measured for the printer, with its colours and emphasis gathered by the two helpers
 * above the print function. A running y position decides when a line no longer fits; the page then
 * changes and the header is drawn again before the line. The document itself is only read, so the
 * text on screen keeps its own layout.
 */
#include "printing.h"

#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace skelmar::environment {

namespace {

// What a printed character keeps of its format: colour and emphasis, never the screen's font.
QTextCharFormat printable(const QTextCharFormat& f)
{
    QTextCharFormat out;
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        out.setForeground(f.foreground());
    // A white background is dropped, since it would only paint white over the paper.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().color() != Qt::white)
        out.setBackground(f.background());
    if (f.hasProperty(QTextFormat::FontWeight))
        out.setFontWeight(f.fontWeight());
    if (f.hasProperty(QTextFormat::FontItalic))
        out.setFontItalic(f.fontItalic());
    if (f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle))
        out.setFontUnderline(f.fontUnderline());
    return out;
}

QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block)
{
    // Format ranges count from the start of their block, while fragments count from the start of
    // the document: a fragment at 125 in a block at 120 becomes start 5.
    QList<QTextLayout::FormatRange> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            ranges.append({fragment.position() - block.position(), fragment.length(), printable(fragment.charFormat())});
    }
    // A highlighter's colours lie over the text's own.
    if (const QTextLayout* shown = block.layout())
        for (const QTextLayout::FormatRange& r : shown->formats())
            ranges.append({r.start, r.length, printable(r.format)});
    return ranges;
}

} // namespace

bool printDocument(QPrinter& printer, const QTextDocument& document, const PrintLayout& layout)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(layout.font);
    // Measured against the printer, so widths and heights are in the same device pixels as the
    // page rectangle.
    const QFontMetricsF metrics(layout.font, &printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    const qreal lineHeight = metrics.lineSpacing();

    const int blocks = document.blockCount();
    // Two digits wider than the largest line number: 120 blocks give room for five digits.
    const qreal gutter =
        layout.lineNumbers ? metrics.horizontalAdvance(QString(QString::number(blocks).size() + 2, QLatin1Char('0')))
                           : 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(metrics.horizontalAdvance(QLatin1Char(' ')));

    qreal y = 0;
    // Leaves y two line heights down, where the text starts; the page-break test relies on this
    // value.
    auto header = [&] {
        painter.setPen(Qt::black);
        const QRectF band(0, 0, width, lineHeight);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, layout.headerLeft);
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, layout.headerRight);
        painter.drawLine(QPointF(0, lineHeight * 1.25), QPointF(width, lineHeight * 1.25));
        y = lineHeight * 2;
    };
    header();

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout text(block.text(), layout.font, &printer);
        text.setTextOption(option);
        text.setFormats(formatsOf(block));
        text.beginLayout();
        for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine())
            line.setLineWidth(std::max<qreal>(width - gutter, metrics.averageCharWidth()));
        text.endLayout();

        // A block without layout lines still takes one row.
        for (int i = 0; i < std::max(1, text.lineCount()); ++i) {
            const qreal h = text.lineCount() > 0 ? text.lineAt(i).height() : lineHeight;
            // With a line height of 50 and a page of 1000, a line at y = 1000 moves to the next
            // page and restarts at 100. The second condition keeps a line taller than the page
            // from breaking again straight after a header.
            if (y + h > height && y > lineHeight * 2) {
                printer.newPage();
                header();
            }
            // A wrapped block is numbered on its first line only.
            if (i == 0 && layout.lineNumbers) {
                painter.setPen(Qt::darkGray);
                painter.drawText(QRectF(0, y, gutter - metrics.averageCharWidth(), h), Qt::AlignRight | Qt::AlignTop,
                                 QString::number(block.blockNumber() + 1));
            }
            if (text.lineCount() > 0) {
                painter.setPen(Qt::black);
                QTextLine line = text.lineAt(i);
                // draw() adds the line's own position to the point given, so line.y() is taken off
                // first.
                line.draw(&painter, QPointF(gutter, y - line.y()));
            }
            y += h;
        }
    }
    return painter.end();
}

} // namespace skelmar::environment

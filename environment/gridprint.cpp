/*
 * Prints a grid model as a paged A4 table, or writes it out as CSV, after asking the user for a
 * printer or a file name. The report code works only through the GridModel interface, so it needs
 * to know nothing of the table behind it. printGrid runs the dialogs, then either hands the model
 * to gridCsv and writes the bytes, or collects the on-screen column widths into a GridReport for
 * printGridReport. Failures of either path end in context.message, while a cancelled dialog ends
 * the job silently.
 */
#include "gridprint.h"

#include "gridmodels.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <numeric>

namespace skelmar::environment {

namespace {

// Takes only the horizontal part of the model's alignment and centres vertically. A cell without
// an alignment goes left, whereas a heading without one is centred in pageHead.
Qt::Alignment alignmentOf(const GridModel& model, int row, int column)
{
    const QVariant v = model.data(model.index(row, column), Qt::TextAlignmentRole);
    if (!v.isValid())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return (Qt::Alignment(v.toInt()) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

} // namespace

bool printGridReport(QPrinter& printer, const GridModel& model, const GridReport& report)
{
    // The layout is set before the painter begins, and the page size is read after it, so that
    // width and height already leave out the margins.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(7, 7, 7, 15),
                                      QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    QFont font(QStringLiteral("Arial"), 8);
    QFont bold = font;
    bold.setBold(true);
    QFont emphasis = bold;
    emphasis.setItalic(true);
    const QFontMetricsF metrics(font, &printer);
    const qreal rowHeight = metrics.height() * 1.35;
    const qreal pad = metrics.averageCharWidth() * 0.5;

    // The grid's widths at the printer's resolution, narrowed to the page when they are wider.
    const int columns = model.columnCount();
    // Columns beyond the end of report.columnWidths keep a width of 60, and given widths are
    // raised to at least 1.
    std::vector<qreal> widths(static_cast<size_t>(columns), 60.0);
    for (int c = 0; c < columns && static_cast<size_t>(c) < report.columnWidths.size(); ++c)
        widths[static_cast<size_t>(c)] = std::max(1, report.columnWidths[static_cast<size_t>(c)]);
    const qreal total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Widths are screen pixels, taken as 96 to the inch. At 1200 dpi the factor is 12.5, so 1000
    // pixels would need 12500 dots; the printable 196 mm hold about 9260, so the scale drops to
    // about 9.26. A narrow grid is not stretched to the page.
    const qreal scale = std::min(printer.resolution() / 96.0, total > 0 ? width / total : 1.0);
    // Column c spans left[c] to left[c + 1], so left.back() is the right edge of the table, and 0
    // when there are no columns.
    std::vector<qreal> left(static_cast<size_t>(columns) + 1, 0);
    for (int c = 0; c < columns; ++c)
        left[static_cast<size_t>(c) + 1] = left[static_cast<size_t>(c)] + widths[static_cast<size_t>(c)] * scale;

    // Taken once, so that all pages of a report carry the same time.
    const QString time = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    int pageNumber = 0;
    qreal y = 0;
    // Reads y by reference, so the same call serves the heading line and whichever row is current.
    auto cellRect = [&](int c) {
        return QRectF(left[static_cast<size_t>(c)] + pad, y, left[static_cast<size_t>(c) + 1] - left[static_cast<size_t>(c)] - 2 * pad, rowHeight);
    };
    // Leaves y at 2.5 row heights, where the first row goes, and the bold font set; the row loop
    // therefore sets its own font and pen.
    auto pageHead = [&] {
        ++pageNumber;
        y = 0;
        painter.setPen(Qt::black);
        painter.setFont(bold);
        const QRectF band(0, 0, width, rowHeight);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, report.title);
        painter.setFont(font);
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Time: ") + time);
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page: %1").arg(pageNumber));
        y = rowHeight * 1.5;
        painter.fillRect(QRectF(0, y, left.back(), rowHeight), QColor(0xE0, 0xE0, 0xE0));
        painter.setFont(bold);
        for (int c = 0; c < columns; ++c) {
            const QRectF r = cellRect(c);
            const QVariant a = model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
            const Qt::Alignment h = a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignHCenter;
            painter.drawText(r, h | Qt::AlignVCenter,
                             metrics.elidedText(model.heading(c), Qt::ElideRight, r.width()));
        }
        y += rowHeight;
        painter.drawLine(QPointF(0, y), QPointF(left.back(), y));
    };
    pageHead();

    for (int r = 0; r < model.rowCount(); ++r) {
        // Breaks before a row that would cross the bottom edge. On a page 100 row heights tall,
        // rows start at 2.5, so 97 fit and the 98th opens a new page.
        if (y + rowHeight > height) {
            printer.newPage();
            pageHead();
        }
        // All backgrounds of the row are filled before its texts, so no fill can cover a
        // neighbour's text.
        for (int c = 0; c < columns; ++c) {
            const QColor bg = model.background(r, c);
            if (bg.isValid() && bg != Qt::white)
                painter.fillRect(QRectF(left[static_cast<size_t>(c)], y, left[static_cast<size_t>(c) + 1] - left[static_cast<size_t>(c)], rowHeight), bg);
        }
        painter.setFont(model.emphasised(r) ? emphasis : font);
        painter.setPen(Qt::black);
        for (int c = 0; c < columns; ++c) {
            const QString text = model.text(r, c);
            if (text.isEmpty())
                continue;
            const QRectF rect = cellRect(c);
            painter.drawText(rect, alignmentOf(model, r, c), metrics.elidedText(text, Qt::ElideRight, rect.width()));
        }
        y += rowHeight;
    }
    return painter.end();
}

std::string gridCsv(const GridModel& model)
{
    std::vector<std::string> headings;
    // Headings and cells are both turned into Latin-1, one byte per character.
    for (int c = 0; c < model.columnCount(); ++c)
        headings.push_back(model.heading(c).toLatin1().toStdString());
    return csvText(headings, model.rowCount(),
                   [&](int r, int c) { return model.text(r, c).toLatin1().toStdString(); });
}

} // namespace skelmar::environment

#include "files.h"
#include "gridview.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintDialog>

namespace skelmar::environment {

namespace {

// The dialog works on the caller's printer, so the choices made in it apply to the later printing.
bool setupPrinter(QPrinter& printer, const PrintContext& context)
{
    QPrintDialog setup(&printer, context.parent);
    return context.modal(setup) == QDialog::Accepted;
}

} // namespace

void printGrid(const Grid& grid, const QString& title, bool toCsv, bool setupFirst, const PrintContext& context)
{
    QPrinter printer(QPrinter::HighResolution);
    if (setupFirst && !setupPrinter(printer, context))
        return;
    if (toCsv) {
        QFileDialog d(context.parent, QStringLiteral("Save Table Data in CSV Format"), {},
                      QStringLiteral("CSV files (*.csv);;Text files (*.txt);;All files (*)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setDefaultSuffix(QStringLiteral("csv"));
        // Keeps the question before an existing file is replaced.
        d.setOption(QFileDialog::DontConfirmOverwrite, false);
        if (context.modal(d) != QDialog::Accepted || d.selectedFiles().isEmpty() || d.selectedFiles().first().isEmpty())
            return;
        const QString path = d.selectedFiles().first();
        const std::string csv = gridCsv(*grid.gridModel());
        std::string error;
        if (!writeFileBytes(QFile::encodeName(path).toStdString(), csv, error))
            context.message(QString::fromLocal8Bit(error));
        return;
    }
    if (!setupPrinter(printer, context))
        return;
    printer.setDocName(title);
    GridReport report;
    report.title = title;
    // A hidden column is passed as 0 rather than left out, so that the widths stay in step with
    // the model's column numbers.
    for (int c = 0; c < grid.gridModel()->columnCount(); ++c)
        report.columnWidths.push_back(grid.isColumnHidden(c) ? 0 : grid.columnWidth(c));
    if (!printGridReport(printer, *grid.gridModel(), report)) {
        // An output file name is set when the user prints to a file, so the message names that
        // file instead of the printer.
        if (!printer.outputFileName().isEmpty())
            context.message(printer.outputFileName() + QStringLiteral(": cannot be written"));
        else
            context.message(QStringLiteral("The printer \"%1\" cannot be used").arg(printer.printerName()));
    }
}

} // namespace skelmar::environment

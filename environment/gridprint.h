#pragma once
// Printing a grid: a paged report on A4 (margins 7, 7, 15 and 7 millimetres: left, top, bottom,
// right) with a title, "Page:" and "Time:" labels and the column headings on every page, rows
// in the grid's fonts and colours; or the grid's CSV text for a file.

#include <QString>

#include <string>
#include <vector>

class QPrinter;

namespace skelmar::environment {

class GridModel;

// Column widths in pixels as the grid shows them; the report scales them to the page.
struct GridReport {
    QString title;
    std::vector<int> columnWidths;
};

// Prints the model on the printer, which is set to A4 and the report's margins first. False
// when the printer cannot be started (an output file that cannot be written).
bool printGridReport(QPrinter& printer, const GridModel& model, const GridReport& report);

// The model's headings and cells as CSV (RFC 4180, lines ended by CR LF).
std::string gridCsv(const GridModel& model);

} // namespace skelmar::environment

#include <functional>

class QDialog;
class QWidget;

namespace skelmar::environment {

class Grid;

// How a grid's printing asks its questions: every dialog goes through `modal` (the window's
// runModal, so tests can answer), a failure is said with `message`.
struct PrintContext {
    QWidget* parent = nullptr;
    std::function<int(QDialog&)> modal;
    std::function<void(const QString&)> message;
};

// PrintGrid: into a CSV file when `toCsv`, else through the printer set-up dialog as a report.
// `setupFirst` shows the printer set-up dialog before anything else (the command list's button).
void printGrid(const Grid& grid, const QString& title, bool toCsv, bool setupFirst, const PrintContext& context);

} // namespace skelmar::environment

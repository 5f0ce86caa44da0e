#pragma once
// What the analysis grids show of the named tables, widget-free: each grid's headings and
// alignments, how a stored row is cut into the grid's cells, the usage grid's category rows, and
// the CSV text of a grid. The window's grid models read the table store through these functions,
// and `skelmarc table --csv` writes exactly the CSV the window writes.

#include "tables.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::environment {

enum class CellAlign { Left, Centre, Right };

struct GridSpec {
    const char* name;         // the table it shows ("Usage"; "PCode" for the four listings)
    std::vector<std::string> headings;
    std::string cellAlign;    // one letter per column: L left, R right, anything else centred
    std::string headingAlign; // the same for the headings; missing letters mean centred
    bool categoryRows = false;
};

// Headings written with "|" between them.
std::vector<std::string> splitHeadings(std::string_view headings);

// The alignment letter of a column; a missing letter is centred.
CellAlign alignmentOf(const std::string& letters, int column);

// The grids of the analysis tabs.
const GridSpec& usageGrid();
const GridSpec& commentsGrid();
const GridSpec& lexemesGrid();
const GridSpec& variablesGrid();
const GridSpec& subroutinesGrid();
const GridSpec& pcodeGrid();
// The trace grid; its last heading follows the TraceDisplay setting and its ninth is ours.
const GridSpec& traceGrid();
constexpr int TraceColumns = 10;
constexpr int TraceFixedColumns = 7;

// The grid that shows a named table ("PCodeAD" ... "PCodeNH" all show in the PCode grid), or
// nullptr for a name no grid shows.
const GridSpec* gridForTable(std::string_view tableName);

// Field `column` (0-based) of a stored row: the text up to the next "|", or all the rest for
// the last field present; empty past the row's end.
std::string_view rowField(std::string_view row, int column);
// What is left of a row once `columns` fields have been taken ("" when nothing is).
std::string_view rowRemainder(std::string_view row, int columns);
// A field as a cell shows it: a "{[" ... "]}" part, when "{[" stands before "]}", is removed.
std::string shownField(std::string_view field);

// The usage grid's rows with more fields than columns are category headings.
bool isCategoryRow(const GridSpec& grid, std::string_view row);
// A cell as the grid shows it: the field without its "{[...]}" part; a category row's last column
// shows 42 spaces and the remaining text.
std::string gridCell(const GridSpec& grid, std::string_view row, int column);

// RFC 4180: a field holding a comma, a double quote or a line break is quoted, its quotes
// doubled; every other field is written as it is.
std::string csvField(std::string_view text);
// Headings, then one line per row, each line ended by CR LF, fields separated by ",".
std::string csvText(const std::vector<std::string>& headings, int rows,
                    const std::function<std::string(int row, int column)>& cell);
// The CSV of a stored table shown in its grid.
std::string tableCsv(const compiler::Tdisplay& table, const GridSpec& grid);

} // namespace skelmar::environment

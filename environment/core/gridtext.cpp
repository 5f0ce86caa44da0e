/*
 * Cuts stored rows, whose fields are separated by "|", into the cells of a grid, and writes a grid
 * as CSV. A GridSpec supplies the headings and alignment letters, and its number of headings also
 * serves as the column count. gridCell joins the steps: rowField cuts out the field and shownField
 * strips its marked part, except in the last column of a category row. tableCsv hands the same
 * cells to csvText, so the CSV and the grid agree.
 */
#include "gridtext.h"

namespace skelmar::environment {

std::vector<std::string> splitHeadings(std::string_view headings)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t bar = headings.find('|', start);
        out.emplace_back(headings.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        // The last piece is added before this test, so an empty string gives one empty heading and
        // "A||B" gives "A", "" and "B".
        if (bar == std::string_view::npos)
            return out;
        start = bar + 1;
    }
}

namespace {

GridSpec make(const char* name, const char* headings, const char* cells, const char* heads, bool categories = false)
{
    return GridSpec{name, splitHeadings(headings), cells, heads, categories};
}

constexpr size_t CategoryIndent = 42;

} // namespace

CellAlign alignmentOf(const std::string& letters, int column)
{
    // Letter strings may be shorter than the grid: the PCode grid passes none, so all its columns
    // are centred.
    if (column < 0 || static_cast<size_t>(column) >= letters.size())
        return CellAlign::Centre;
    switch (letters[static_cast<size_t>(column)]) {
    case 'L':
        return CellAlign::Left;
    case 'R':
        return CellAlign::Right;
    default:
        return CellAlign::Centre;
    }
}

const GridSpec& usageGrid()
{
    // Built on the first call and kept for the rest of the run, so the pointers gridForTable
    // returns to these grids stay valid.
    static const GridSpec g = make("Usage", "Expression|Level|Count|Program Lines              Category", "LCCL",
                                   "CCCL", true);
    return g;
}

const GridSpec& commentsGrid()
{
    static const GridSpec g = make("Comments", "Line|Lexeme|Newlines|Spaces|CommentText", "CCCCL", "");
    return g;
}

const GridSpec& lexemesGrid()
{
    static const GridSpec g =
        make("Lexemes", "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref", "CCLCCCCLC", "");
    return g;
}

const GridSpec& variablesGrid()
{
    static const GridSpec g = make(
        "Variables", "Identifier|Context|Index|Array|Type|Reference|Line Scope|PCode Scope", "LLCCCCCC", "");
    return g;
}

const GridSpec& subroutinesGrid()
{
    static const GridSpec g = make(
        "Subroutines", "Index|Declaration|Identifier|Params|Mem|Line Scope|Pcode Scope|Entry|Exit", "CLLLCCCCC", "");
    return g;
}

const GridSpec& pcodeGrid()
{
    static const GridSpec g = make("PCode", "PCode|.1|.2|.3|.4|.5|.6|.7|.8|.9|.10", "", "");
    return g;
}

const GridSpec& traceGrid()
{
    static const GridSpec g =
        make("Trace", "Cycle|PCode|Instr|Param|Flags|MStack|Subr|EvStack1|EvStack2|EvStack3", "CCCLCCCCCC", "");
    return g;
}

const GridSpec* gridForTable(std::string_view name)
{
    // Only the names of these five grids match here. The PCode grid is reached through its four
    // listing names below, so plain "PCode" gives nullptr, and so does "Trace".
    for (const GridSpec* g : {&usageGrid(), &commentsGrid(), &lexemesGrid(), &variablesGrid(), &subroutinesGrid()})
        if (name == g->name)
            return g;
    if (name == "PCodeAD" || name == "PCodeAH" || name == "PCodeND" || name == "PCodeNH")
        return &pcodeGrid();
    return nullptr;
}

std::string_view rowField(std::string_view row, int column)
{
    // For "a|b|c" and column 1 the loop moves start to 2 and the next bar is at 3, giving "b".
    // Column 3 runs out of bars and gives an empty view, which a caller cannot tell from an empty
    // field. The result points into the row's text and must not outlive it.
    size_t start = 0;
    for (int c = 0; c < column; ++c) {
        const size_t bar = row.find('|', start);
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    const size_t bar = row.find('|', start);
    return row.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
}

std::string_view rowRemainder(std::string_view row, int columns)
{
    size_t start = 0;
    for (int c = 0; c < columns; ++c) {
        const size_t bar = row.find('|', start);
        // Each field taken must be closed by a bar: "a|b" with 2 columns fails here, while "a|b|c"
        // leaves "c".
        if (bar == std::string_view::npos)
            return {};
        start = bar + 1;
    }
    return row.substr(start);
}

std::string shownField(std::string_view field)
{
    const size_t open = field.find("{[");
    if (open == std::string_view::npos)
        return std::string(field);
    // The search starts behind the opening mark, so an earlier "]}" is not taken for the end.
    // "12{[x]}" becomes "12"; only the first marked part is removed.
    const size_t close = field.find("]}", open + 2);
    if (close == std::string_view::npos)
        return std::string(field);
    std::string out(field.substr(0, open));
    out += field.substr(close + 2);
    return out;
}

bool isCategoryRow(const GridSpec& grid, std::string_view row)
{
    return grid.categoryRows && !rowRemainder(row, static_cast<int>(grid.headings.size())).empty();
}

std::string gridCell(const GridSpec& grid, std::string_view row, int column)
{
    const int last = static_cast<int>(grid.headings.size()) - 1;
    if (column == last && grid.categoryRows) {
        // With four headings, "a|b|c|d|e" leaves "e", which replaces the fourth field "d" in the
        // last column. The text is shown as stored, without going through shownField.
        const std::string_view rest = rowRemainder(row, last + 1);
        if (!rest.empty())
            return std::string(CategoryIndent, ' ') + std::string(rest);
    }
    return shownField(rowField(row, column));
}

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    // Wraps the field in quotes and doubles those inside, so a"b is written as "a""b".
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csvText(const std::vector<std::string>& headings, int rows,
                    const std::function<std::string(int row, int column)>& cell)
{
    std::string out;
    const int columns = static_cast<int>(headings.size());
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out += ',';
        out += csvField(headings[static_cast<size_t>(c)]);
    }
    out += "\r\n";
    // The cells are fetched row by row before the function returns, which is why tableCsv's lambda
    // can capture its arguments by reference.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out += ',';
            out += csvField(cell(r, c));
        }
        out += "\r\n";
    }
    return out;
}

std::string tableCsv(const compiler::Tdisplay& table, const GridSpec& grid)
{
    return csvText(grid.headings, static_cast<int>(table.rows.size()),
                   [&](int r, int c) { return gridCell(grid, table.rows[static_cast<size_t>(r)], c); });
}

} // namespace skelmar::environment

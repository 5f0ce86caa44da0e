/*
 * Presents the compiler's tables, the variables' values, the trace, the memory display and the
 * reference lists to Qt's grid views. GridModel supplies the headings' text and alignment; its
 * subclasses supply cell text, colours and fonts through data(). The table, trace and memory
 * models read stores that others fill, and keep a row count of their own which changes within Qt's
 * begin and end calls, so a view does not see rows come or go unannounced. After a store changes,
 * its model must therefore be told through fill(), grow() or refresh(). The reference and command
 * list models hold their rows themselves.
 */
#include "gridmodels.h"

#include "machine.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cctype>

namespace skelmar::environment {

namespace {

// The length is passed along, so the view need not end in a zero byte.
QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// The number is red, green and blue from the high byte down, and the top byte is set to make it
// opaque: 0xFF0000 becomes 0xFFFF0000, plain red.
QColor rgbColour(int32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u); }

const QFont& headingRowFont()
{
    // Made on first use and then shared, because data() is asked for the font of every heading
    // cell drawn.
    static const QFont f = [] {
        QFont font;
        font.setBold(true);
        font.setItalic(true);
        return font;
    }();
    return f;
}

// A small drawing of a cursor shape for the reference grid's picture cells.
QPixmap cursorPicture(int code)
{
    // Codes 1 to 15 have a drawing; any other code leaves the white square empty.
    QPixmap p(20, 20);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1.5));
    auto arrow = [&](QPointF tip, qreal dx, qreal dy) { // a line with a head at `tip`
        // (dx, dy) is the direction the arrow points in, about one unit long. The head runs 5 back
        // from the tip and 3 to either side: for the tip (10, 2) and direction (0, -1), back is
        // (10, 7), side is (3, 0), and the strokes end at (13, 7) and (7, 7). The shaft is drawn
        // by the caller.
        const QPointF back(tip.x() - dx * 5, tip.y() - dy * 5);
        const QPointF side(-dy * 3, dx * 3);
        g.drawLine(tip, back);
        g.drawLine(tip, back + side);
        g.drawLine(tip, back - side);
    };
    auto pointer = [&](qreal x, qreal y) {
        // (x, y) is the tip; the outline reaches 9 to the right and 13 down. Drawn at (2, 2) it
        // leaves room at the lower right for a second sign, as codes 12 and 15 need.
        const QPointF shape[] = {{x, y}, {x, y + 12}, {x + 3, y + 9}, {x + 5, y + 13}, {x + 7, y + 12}, {x + 5, y + 8}, {x + 9, y + 8}};
        g.setBrush(Qt::white);
        g.drawPolygon(shape, 7);
    };
    switch (code) {
    case 1: pointer(6, 3); break;
    case 2: // pointing hand
        g.drawRoundedRect(QRectF(5, 9, 10, 8), 2, 2);
        g.drawRect(QRectF(8, 2, 3, 8));
        break;
    case 3: g.drawLine(10, 2, 10, 18); g.drawLine(2, 10, 18, 10); break;
    case 4: g.drawLine(10, 3, 10, 17); g.drawLine(7, 3, 13, 3); g.drawLine(7, 17, 13, 17); break;
    case 5:
        // The pairs of braces are tips at the middle of the four edges, each with its outward
        // direction; the two lines then join them as a cross.
        arrow({10, 2}, 0, -1); arrow({10, 18}, 0, 1); arrow({2, 10}, -1, 0); arrow({18, 10}, 1, 0);
        g.drawLine(10, 2, 10, 18); g.drawLine(2, 10, 18, 10);
        break;
    case 6: g.drawLine(4, 16, 16, 4); arrow({16, 4}, 0.7, -0.7); arrow({4, 16}, -0.7, 0.7); break;
    case 7: g.drawLine(10, 2, 10, 18); arrow({10, 2}, 0, -1); arrow({10, 18}, 0, 1); break;
    case 8: g.drawLine(4, 4, 16, 16); arrow({4, 4}, -0.7, -0.7); arrow({16, 16}, 0.7, 0.7); break;
    case 9: g.drawLine(2, 10, 18, 10); arrow({2, 10}, -1, 0); arrow({18, 10}, 1, 0); break;
    case 10: g.drawLine(10, 2, 10, 18); arrow({10, 2}, 0, -1); break;
    case 11: { // hourglass
        // The corners are listed crosswise on purpose: top left, top right, bottom left, bottom
        // right. The two long sides then cross at (10, 10), which gives the waist of the glass.
        const QPointF glass[] = {{5, 3}, {15, 3}, {5, 17}, {15, 17}};
        g.drawPolygon(glass, 4);
        break;
    }
    case 12: {
        pointer(2, 2);
        const QPointF glass[] = {{11, 9}, {18, 9}, {11, 18}, {18, 18}};
        g.drawPolygon(glass, 4);
        break;
    }
    case 13:
    case 14:
        // Codes 13 and 14 share one drawing and differ in the colour of the pen.
        g.setPen(QPen(code == 14 ? Qt::red : Qt::black, 2));
        g.drawEllipse(QRectF(4, 4, 12, 12));
        g.drawLine(6, 14, 14, 6);
        break;
    case 15:
        pointer(2, 2);
        g.drawText(QRectF(10, 6, 10, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
    return p;
}

} // namespace

QColor headingRowColour() { return QColor(255, 255, 192); }

// Row headings are left empty; the subclasses supply just the column headings.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return heading(section);
    if (role == Qt::TextAlignmentRole)
        return alignment(headingAlign(section));
    return {};
}

// Left and right need the vertical centring added, since a bare horizontal flag would leave the
// vertical place unsaid; AlignCenter covers both directions.
QVariant GridModel::alignment(CellAlign a)
{
    switch (a) {
    case CellAlign::Left:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case CellAlign::Right:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant::fromValue(Qt::AlignCenter);
    }
}

// ---- the table store --------------------------------------------------------------------

StoreTableModel::StoreTableModel(const compiler::TableStore& store, const GridSpec& grid, QObject* parent)
    : GridModel(parent), store_(store), grid_(grid)
{
}

// Binds the model to the table of this name and takes its row count. The search does not stop at
// the first hit, so of several tables with the same name the last is shown.
void StoreTableModel::fill(const std::string& tableName)
{
    int found = -1;
    for (size_t i = 0; i < store_.tables.size(); ++i)
        if (store_.tables[i].name == tableName)
            found = static_cast<int>(i);
    if (found < 0)
        return; // nothing compiled yet: the grid keeps what it shows
    beginResetModel();
    name_ = tableName;
    table_ = found;
    // The count is remembered rather than read from the store each time, so that it stays as
    // announced to the view until the next fill, even if the store is refilled meanwhile.
    rows_ = static_cast<int>(store_.tables[static_cast<size_t>(found)].rows.size());
    endResetModel();
}

// The store may have changed since the fill (a compile refills it before the grid is told), so
// a row is read only while it exists.
const std::string* StoreTableModel::row(int r) const
{
    if (table_ < 0 || static_cast<size_t>(table_) >= store_.tables.size() || r < 0)
        return nullptr;
    const auto& rows = store_.tables[static_cast<size_t>(table_)].rows;
    return static_cast<size_t>(r) < rows.size() ? &rows[static_cast<size_t>(r)] : nullptr;
}

int StoreTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int StoreTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grid_.headings.size());
}

// A row that has gone from the store since the fill gives an empty cell, so a view may ask for it
// before the model is told of the change.
QString StoreTableModel::text(int r, int column) const
{
    const std::string* s = row(r);
    return s ? latin1(gridCell(grid_, *s, column)) : QString();
}

QString StoreTableModel::heading(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < grid_.headings.size()
               ? latin1(grid_.headings[static_cast<size_t>(column)])
               : QString();
}

// Whether a row is a heading is judged from the stored line itself; a missing row is none.
bool StoreTableModel::emphasised(int r) const
{
    const std::string* s = row(r);
    return s && isCategoryRow(grid_, *s);
}

QColor StoreTableModel::background(int r, int) const
{
    return emphasised(r) ? headingRowColour() : QColor();
}

QVariant StoreTableModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole: // the stored cell also where a subclass shows more columns
        // The qualified call skips the override in VariablesModel, whose data() has already turned
        // the view's column into a stored one; a virtual call would convert it a second time.
        return StoreTableModel::text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return alignment(alignmentOf(grid_.cellAlign, index.column()));
    case Qt::FontRole:
        if (emphasised(index.row()))
            return headingRowFont();
        return {};
    case Qt::BackgroundRole:
        if (emphasised(index.row()))
            return QBrush(headingRowColour());
        return {};
    default:
        return {};
    }
}

// ---- the variables with their values ----------------------------------------------------

VariablesModel::VariablesModel(const compiler::TableStore& store, const GridSpec& grid, QObject* parent)
    : StoreTableModel(store, grid, parent)
{
}

// The first call makes the Value column appear; later ones replace its contents and keep the
// column, so the view holds on to its widths and scroll position.
void VariablesModel::setValues(std::vector<QString> values)
{
    if (!shown_) {
        // columnCount() depends on shown_, so the flag must change between the begin and end
        // calls, with the values already in place for a view that asks at once.
        beginInsertColumns({}, ValueColumn, ValueColumn);
        values_ = std::move(values);
        shown_ = true;
        endInsertColumns();
        return;
    }
    values_ = std::move(values);
    // An empty grid has no last row to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn), {Qt::DisplayRole});
}

// Calling this without a Value column does nothing; removing a column that was not announced would
// break the view's count.
void VariablesModel::clearValues()
{
    if (!shown_)
        return;
    beginRemoveColumns({}, ValueColumn, ValueColumn);
    shown_ = false;
    values_.clear();
    endRemoveColumns();
}

// Turns a column of the view into one of the store, or -1 for the Value column. Columns before it
// keep their number and those after it move down by one: if ValueColumn were 2, the view's columns
// 1, 2 and 3 would give 1, -1 and 2. Without values shown, nothing is changed.
int VariablesModel::stored(int column) const
{
    if (!shown_ || column < ValueColumn)
        return column;
    return column == ValueColumn ? -1 : column - 1;
}

// The Value column adds one to the stored columns while it is shown.
int VariablesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : StoreTableModel::columnCount() + int(shown_);
}

QString VariablesModel::text(int r, int column) const
{
    const int c = stored(column);
    if (c >= 0)
        return StoreTableModel::text(r, c);
    // The values are matched to rows by position. There may be fewer or more than there are rows:
    // a row without one is empty, and surplus values are not shown.
    return r >= 0 && static_cast<size_t>(r) < values_.size() && r < rowCount() ? values_[static_cast<size_t>(r)] : QString();
}

QString VariablesModel::heading(int column) const
{
    const int c = stored(column);
    return c >= 0 ? StoreTableModel::heading(c) : QStringLiteral("Value");
}

QColor VariablesModel::background(int r, int column) const
{
    const int c = stored(column);
    return c >= 0 ? StoreTableModel::background(r, c) : QColor();
}

CellAlign VariablesModel::headingAlign(int column) const
{
    const int c = stored(column);
    return c >= 0 ? StoreTableModel::headingAlign(c) : CellAlign::Centre;
}

QVariant VariablesModel::data(const QModelIndex& index, int role) const
{
    const int c = stored(index.column());
    // The index is made anew with the stored column, so the base class can look up text and
    // alignment as if there were no Value column.
    if (c >= 0)
        return StoreTableModel::data(this->index(index.row(), c), role);
    // The Value column has neither font nor background of its own, also in a heading row, which
    // agrees with background().
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return alignment(CellAlign::Left);
    default:
        return {};
    }
}

// ---- the trace --------------------------------------------------------------------------

TraceModel::TraceModel(const machine::Machine& m, QObject* parent) : GridModel(parent), machine_(m) {}

// Takes over the whole trace at once, without regard to the interval. The timer is made invalid so
// that the next grow() is not held back.
void TraceModel::fill()
{
    beginResetModel();
    sinceGrow_.invalidate();
    rows_ = static_cast<int>(machine_.storedTrace().count());
    leftOut_ = machine_.storedTrace().leftOut();
    cachedRow_ = -1;
    endResetModel();
}

void TraceModel::grow()
{
    // The window is brought up to date a hundred times a second; a grid a few times a second
    // is as readable, and a traced run spends its time on the run.
    if (sinceGrow_.isValid() && sinceGrow_.elapsed() < GrowIntervalMs)
        return;
    sinceGrow_.start();
    const machine::TraceStore& trace = machine_.storedTrace();
    const int n = static_cast<int>(trace.count());
    const uint64_t leftOut = trace.leftOut();
    // Fewer lines than shown means the trace was started again; rows cannot be treated as added,
    // so the model is reset.
    if (n < rows_) {
        fill();
        return;
    }
    if (n > rows_) {
        // Qt wants the first and last new row: going from 100 lines to 130 announces rows 100 to
        // 129.
        beginInsertRows({}, rows_, n - 1);
        rows_ = n;
        endInsertRows();
    }
    // The row count can stay the same while every row now shows a later line. The cached line is
    // then out of date, and the whole grid is reported as changed.
    if (leftOut != leftOut_) {
        // Full: the latest lines move up by as many as were left out since.
        leftOut_ = leftOut;
        cachedRow_ = -1;
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, TraceColumns - 1));
    }
}

// Empties the grid but not the trace store: with rows_ at 0, text() no longer asks for lines. The
// heading given is kept in last_ for the last column.
void TraceModel::clear(const std::string& lastHeading)
{
    beginResetModel();
    rows_ = 0;
    leftOut_ = 0;
    cachedRow_ = -1;
    sinceGrow_.invalidate();
    last_ = latin1(lastHeading);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, TraceColumns - 1, TraceColumns - 1);
}

int TraceModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TraceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TraceColumns; }

QString TraceModel::text(int r, int column) const
{
    // Lines are numbered from 1; a run started since the fill may have fewer. A row's cells are
    // asked for one after another, and its line is made from its record only once.
    if (r < 0 || r >= rows_)
        return {};
    const machine::TraceStore& trace = machine_.storedTrace();
    const size_t count = trace.count();
    const uint64_t leftOut = trace.leftOut();
    // Row number alone is not enough as a key, since the same row can hold another line once the
    // store has grown or dropped old ones. A cachedRow_ of -1 matches no row and so forces a new
    // line.
    if (r != cachedRow_ || count != cachedCount_ || leftOut != cachedLeftOut_) {
        cachedLine_ = trace.line(static_cast<size_t>(r) + 1);
        cachedRow_ = r;
        cachedCount_ = count;
        cachedLeftOut_ = leftOut;
    }
    return latin1(rowField(cachedLine_, column));
}

QString TraceModel::heading(int column) const
{
    // The last column's heading varies and comes from clear(); the others are fixed in the trace
    // grid's description.
    if (column == TraceColumns - 1)
        return last_;
    return column >= 0 && column < TraceColumns ? latin1(traceGrid().headings[static_cast<size_t>(column)])
                                                : QString();
}

QVariant TraceModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return alignment(alignmentOf(traceGrid().cellAlign, index.column()));
    return {};
}

// ---- the memory display -----------------------------------------------------------------

MemoryModel::MemoryModel(const compiler::MemoryGrid& grid, QObject* parent) : GridModel(parent), grid_(grid) {}

// To be called after the memory grid was filled anew: until then the view keeps the former row
// count.
void MemoryModel::refresh()
{
    beginResetModel();
    rows_ = static_cast<int>(grid_.rows.size());
    endResetModel();
}

int MemoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int MemoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : compiler::MemoryGridColumns;
}

// A row outside the grid is no separator, so callers may ask for any number.
bool MemoryModel::separator(int r) const
{
    return r >= 0 && static_cast<size_t>(r) < grid_.rows.size() &&
           grid_.rows[static_cast<size_t>(r)].kind == compiler::MemoryRowKind::Separator;
}

QString MemoryModel::text(int r, int column) const
{
    // Checked against the grid itself and not against rows_, as the grid may have shrunk since the
    // last refresh().
    if (r < 0 || static_cast<size_t>(r) >= grid_.rows.size() || column < 0 || column >= compiler::MemoryGridColumns)
        return {};
    return latin1(grid_.rows[static_cast<size_t>(r)].cells[static_cast<size_t>(column)].text);
}

QString MemoryModel::heading(int column) const
{
    return column >= 0 && column < compiler::MemoryGridColumns ? latin1(grid_.headers[static_cast<size_t>(column)])
                                                                : QString();
}

// The order decides which colour wins: a separator is grey across its full width, then the first
// column looks like a heading, and after that a cell's own tint counts.
QColor MemoryModel::background(int r, int column) const
{
    if (r < 0 || static_cast<size_t>(r) >= grid_.rows.size() || column < 0 || column >= compiler::MemoryGridColumns)
        return {};
    const compiler::MemoryRow& row = grid_.rows[static_cast<size_t>(r)];
    if (row.kind == compiler::MemoryRowKind::Separator)
        return QColor(0xC0, 0xC0, 0xC0);
    // Taken from the palette at each call, so it follows a change of the desktop's colours.
    if (column == 0)
        return QGuiApplication::palette().color(QPalette::Button);
    const compiler::MemoryCell& c = row.cells[static_cast<size_t>(column)];
    // An invalid colour means that the cell has none, and data() turns it into an empty answer so
    // that the view uses its own background.
    return c.tinted ? rgbColour(c.tint) : QColor();
}

QVariant MemoryModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return alignment(CellAlign::Centre);
    case Qt::BackgroundRole: {
        const QColor c = background(index.row(), index.column());
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default:
        return {};
    }
}

// ---- the reference grids ----------------------------------------------------------------

ReferenceModel::ReferenceModel(QObject* parent) : GridModel(parent) {}

// Takes the grid over by value, so the caller's copy may go afterwards.
void ReferenceModel::setGrid(machine::ReferenceGrid grid)
{
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
}

int ReferenceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grid_.rows.size());
}

// The headers decide the number of columns, and the range checks below rely on it: every row must
// have at least as many cells as there are headers.
int ReferenceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grid_.headers.size());
}

QString ReferenceModel::text(int r, int column) const
{
    if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return latin1(grid_.rows[static_cast<size_t>(r)][static_cast<size_t>(column)].text);
}

QString ReferenceModel::heading(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    // A heading is no menu caption: a doubled ampersand is one ampersand.
    return latin1(grid_.headers[static_cast<size_t>(column)]).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QColor ReferenceModel::background(int r, int column) const
{
    if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const machine::ReferenceCell& c = grid_.rows[static_cast<size_t>(r)][static_cast<size_t>(column)];
    // A negative number means no colour, since 0 is already black.
    return c.background >= 0 ? rgbColour(c.background) : QColor();
}

QVariant ReferenceModel::data(const QModelIndex& index, int role) const
{
    const int r = index.row(), column = index.column();
    if (r < 0 || r >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const machine::ReferenceCell& c = grid_.rows[static_cast<size_t>(r)][static_cast<size_t>(column)];
    switch (role) {
    case Qt::DisplayRole:
        return text(r, column);
    case Qt::TextAlignmentRole:
        // A cell with a font of its own is centred up to 8 characters and set to the left from 9
        // on; cells without one are centred whatever their length.
        return alignment(c.fontFamily && c.text.size() > 8 ? CellAlign::Left : CellAlign::Centre);
    case Qt::BackgroundRole:
        return c.background >= 0 ? QVariant(QBrush(rgbColour(c.background))) : QVariant();
    case Qt::ForegroundRole:
        return c.foreground >= 0 ? QVariant(QBrush(rgbColour(c.foreground))) : QVariant();
    case Qt::FontRole: {
        // A cell without any style gives no answer, which leaves the view's own font in force.
        if (!c.fontFamily && !c.bold && !c.italic && !c.underline && !c.strikeout)
            return {};
        QFont f;
        if (c.fontFamily)
            f = machine::toQFont(machine::FontStyle{c.fontFamily, c.bold, c.italic, c.underline, c.strikeout});
        // Set last, so that it also applies to a font made by toQFont().
        f.setPointSize(9);
        return f;
    }
    case Qt::DecorationRole:
        // The picture is drawn anew at each request. Code 0 still gives one, a blank square, while
        // a negative code gives none.
        if (c.cursorCode >= 0)
            return cursorPicture(c.cursorCode);
        return {};
    // Gives the cursor code behind the picture as a number; a cell without a cursor answers with
    // its negative code.
    case Qt::UserRole:
        return c.cursorCode;
    default:
        return {};
    }
}

// ---- the command list -------------------------------------------------------------------

CommandListModel::CommandListModel(QObject* parent) : GridModel(parent) {}

// Only the model's own copy of the names is changed to capitals; types, parameters and effects
// stay as they are. The change is made within the reset, so the view does not see a half-converted
// list.
void CommandListModel::setRows(std::vector<machine::NativeListRow> rows, bool upperCaseNames)
{
    beginResetModel();
    rows_ = std::move(rows);
    if (upperCaseNames)
        for (machine::NativeListRow& r : rows_)
            for (char& ch : r.identifier)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    endResetModel();
}

int CommandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CommandListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(machine::NativeListColumns.size());
}

QString CommandListModel::text(int r, int column) const
{
    if (r < 0 || r >= rowCount())
        return {};
    const machine::NativeListRow& row = rows_[static_cast<size_t>(r)];
    // The cases must keep the order of NativeListColumns, from which the headings and the column
    // count are taken; a column added there stays empty until it has a case here.
    switch (column) {
    case 0:
        return latin1(row.identifier);
    case 1:
        return latin1(row.type);
    case 2:
        return latin1(row.parameters);
    case 3:
        return latin1(row.effect);
    case 4:
        return latin1(row.pcode);
    default:
        return {};
    }
}

QString CommandListModel::heading(int column) const
{
    return column >= 0 && column < columnCount() ? QString::fromLatin1(machine::NativeListColumns[static_cast<size_t>(column)])
                                                 : QString();
}

// The row itself says whether it is a heading; a number out of range is none, which lets
// background() and data() ask without a check.
bool CommandListModel::emphasised(int r) const { return r >= 0 && r < rowCount() && rows_[static_cast<size_t>(r)].heading; }

QColor CommandListModel::background(int r, int) const { return emphasised(r) ? headingRowColour() : QColor(); }

QVariant CommandListModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Columns 1 and 4, the type and the PCode, are centred; the names and longer texts begin
        // at the left.
        return alignment(index.column() == 1 || index.column() == 4 ? CellAlign::Centre : CellAlign::Left);
    case Qt::FontRole:
        if (emphasised(index.row()))
            return headingRowFont();
        return {};
    case Qt::BackgroundRole:
        if (emphasised(index.row()))
            return QBrush(headingRowColour());
        return {};
    default:
        return {};
    }
}

} // namespace skelmar::environment

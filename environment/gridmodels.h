#pragma once
// The models behind the window's grids. Each reads its source where it lives (the table store,
// the machine's trace lines, the memory display, the reference grids, the command list) and
// cuts a cell out of it only when the view asks for it, so filling a grid of 10 000 rows costs
// a model reset, nothing per row.
//
// Every model answers text(row, column) and the headings as the grid shows them, which is what
// printing and the CSV file write.

#include "gridtext.h"
#include "memorydisplay.h"

#include "NativeTypes.h"
#include "qtcolours.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFont>

#include <string>
#include <vector>

namespace skelmar::machine {
class Machine;
}

namespace skelmar::environment {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A cell as shown, and the headings; what a printout or a CSV file holds.
    virtual QString text(int row, int column) const = 0;
    virtual QString heading(int column) const = 0;
    // Row emphasis that printing keeps: a heading row's font and background.
    virtual bool emphasised(int row) const { return false; }
    virtual QColor background(int row, int column) const { return {}; }
    virtual CellAlign headingAlign(int column) const { return CellAlign::Centre; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // Alignment role of a column from its letter.
    static QVariant alignment(CellAlign a);
};

// One named table of the store shown in its grid.
class StoreTableModel : public GridModel {
    Q_OBJECT
public:
    StoreTableModel(const compiler::TableStore& store, const GridSpec& grid, QObject* parent = nullptr);

    // FillGrid: shows the named table, or leaves the grid as it is when the store has none.
    void fill(const std::string& tableName);
    const std::string& tableName() const { return name_; }
    const GridSpec& grid() const { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;
    bool emphasised(int row) const override;
    QColor background(int row, int column) const override;
    CellAlign headingAlign(int column) const override { return alignmentOf(grid_.headingAlign, column); }

private:
    const std::string* row(int r) const;
    const compiler::TableStore& store_;
    const GridSpec& grid_;
    std::string name_;
    int table_ = -1;
    int rows_ = 0;
};

// The Variables table, and while a run stands at a line each variable's current value in a
// "Value" column. The column comes right after the Identifier, so that a name and its value read
// together without scrolling the grid sideways; without values the grid is the stored table.
class VariablesModel : public StoreTableModel {
    Q_OBJECT
public:
    static constexpr int ValueColumn = 1;
    VariablesModel(const compiler::TableStore& store, const GridSpec& grid, QObject* parent = nullptr);

    // Row r (variable r + 1 of the table) shows values[r]; rows past the end show nothing.
    void setValues(std::vector<QString> values);
    // The Value column goes.
    void clearValues();
    bool showsValues() const { return shown_; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;
    QColor background(int row, int column) const override;
    CellAlign headingAlign(int column) const override;

private:
    // The stored column shown in grid column c; -1 for the Value column.
    int stored(int column) const;
    std::vector<QString> values_;
    bool shown_ = false;
};

// The machine's stored trace lines, ten fields each.
class TraceModel : public GridModel {
    Q_OBJECT
public:
    explicit TraceModel(const machine::Machine& m, QObject* parent = nullptr);

    // FillTrace: one row per stored trace line.
    void fill();
    // While the run goes on: the rows recorded since the last fill or grow.
    void grow();
    // Empties the grid and names the last column ("EvStack3", "Height" or "Watch").
    void clear(const std::string& lastHeading);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;

private:
    const machine::Machine& machine_;
    QString last_ = QStringLiteral("EvStack3");
    int rows_ = 0;
    uint64_t leftOut_ = 0;
    static constexpr int GrowIntervalMs = 100;
    QElapsedTimer sinceGrow_;
    // The line of the row last asked for, and the state of the store it was made from.
    mutable int cachedRow_ = -1;
    mutable size_t cachedCount_ = 0;
    mutable uint64_t cachedLeftOut_ = 0;
    mutable std::string cachedLine_;
};

// One grid of the memory display.
class MemoryModel : public GridModel {
    Q_OBJECT
public:
    explicit MemoryModel(const compiler::MemoryGrid& grid, QObject* parent = nullptr);
    void refresh(); // after the grid was refilled

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;
    QColor background(int row, int column) const override;
    bool separator(int row) const;

private:
    const compiler::MemoryGrid& grid_;
    int rows_ = 0;
};

// A reference grid of the first Quick Help tab (colours, fonts, cursors, operators).
class ReferenceModel : public GridModel {
    Q_OBJECT
public:
    explicit ReferenceModel(QObject* parent = nullptr);
    void setGrid(machine::ReferenceGrid grid);
    const machine::ReferenceGrid& grid() const { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;
    QColor background(int row, int column) const override;

private:
    machine::ReferenceGrid grid_;
};

// The command list of the second Quick Help tab.
class CommandListModel : public GridModel {
    Q_OBJECT
public:
    explicit CommandListModel(QObject* parent = nullptr);
    // The listed commands, their names spelt as the language writes them.
    void setRows(std::vector<machine::NativeListRow> rows, bool upperCaseNames);
    const std::vector<machine::NativeListRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString text(int row, int column) const override;
    QString heading(int column) const override;
    bool emphasised(int row) const override;
    QColor background(int row, int column) const override;

private:
    std::vector<machine::NativeListRow> rows_;
};

// The light-yellow background of category and group heading rows.
QColor headingRowColour();

} // namespace skelmar::environment

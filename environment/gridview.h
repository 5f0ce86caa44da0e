#pragma once
// A read-only grid over one GridModel: rows of one height, columns that can be fixed at the left
// (they stay in place while the rest scrolls sideways), and the grid's printing button in its
// bottom-right corner, shown only while printing buttons are wanted.

#include <QTableView>

class QPushButton;

namespace skelmar::environment {

class GridModel;

class Grid : public QTableView {
    Q_OBJECT
public:
    // `name` is the accessible name of the grid and, with " printing", of its button.
    Grid(GridModel* model, const QString& name, int fixedColumns = 0, QWidget* parent = nullptr);

    GridModel* gridModel() const { return model_; }
    QPushButton* printButton() const { return printButton_; }
    int fixedColumns() const { return fixed_; }
    // Whether the printing button shows (it does only while the grid is visible, too).
    void setPrintingButton(bool shown);
    // Column widths in pixels, first column first; the rest keep theirs.
    void setColumnWidths(std::initializer_list<int> widths);
    void setUniformColumnWidth(int width);
    // The height of every row (the fixed columns' rows follow).
    void setDefaultRowHeight(int height);
    // The font of every cell; the fixed columns follow.
    void setGridFont(const QFont& font);

signals:
    void printRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlays();
    GridModel* model_;
    int fixed_;
    QTableView* frozen_ = nullptr;
    QPushButton* printButton_ = nullptr;
    bool printingButton_ = false;
};

} // namespace skelmar::environment

/*
 * Shows a table whose leftmost columns stay put, by laying a second table view over the first.
 * Both views share one model and one selection; the constructor ties their column widths, row
 * heights and vertical scroll positions together, and the setters pass each change on to the
 * overlay when it exists. placeOverlays works out where the overlay and the printing button belong
 * from the current sizes, so it runs again after resizing, showing, a width change or a scroll
 * bar's coming and going.
 */
#include "gridview.h"

#include "gridmodels.h"

#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>

namespace skelmar::environment {

namespace {

constexpr int RowHeight = 18;

void setUp(QTableView* v)
{
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setWordWrap(false);
    // Read-only: the arrow keys move between cells, and Tab goes on to the next control instead of
    // keeping a keyboard user inside the grid.
    v->setTabKeyNavigation(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->verticalHeader()->hide();
    // Rows of one height: the view never measures its rows, so 10 000 of them cost nothing.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Allows row heights below the style's own minimum.
    v->verticalHeader()->setMinimumSectionSize(2);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    v->horizontalHeader()->setHighlightSections(false);
}

} // namespace

Grid::Grid(GridModel* model, const QString& name, int fixedColumns, QWidget* parent)
    : QTableView(parent), model_(model), fixed_(fixedColumns)
{
    setModel(model);
    setUp(this);
    setAccessibleName(name);
    setObjectName(name);

    if (fixed_ > 0) {
        frozen_ = new QTableView(this);
        frozen_->setModel(model);
        // Has to follow setModel, which gives a view a selection model of its own; sharing one
        // makes a cell chosen in either view current in both.
        frozen_->setSelectionModel(selectionModel());
        setUp(frozen_);
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        frozen_->setAccessibleName(name + QStringLiteral(" fixed columns"));
        // The overlay must lie above the viewport, or the scrolling cells would cover the fixed
        // ones.
        viewport()->stackUnder(frozen_);
        // The overlay holds the whole model and hides the columns from fixed_ on. A model reset
        // can bring other columns, so the hiding is repeated then.
        auto hideMoving = [this] {
            for (int c = 0; c < model_->columnCount(); ++c)
                frozen_->setColumnHidden(c, c >= fixed_);
        };
        hideMoving();
        connect(model, &QAbstractItemModel::modelReset, this, hideMoving);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (column < fixed_) {
                frozen_->setColumnWidth(column, size);
                placeOverlays();
            }
        });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
        // The two bars drive each other without looping, because valueChanged is sent only when
        // the value really changes.
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    }

    printButton_ = new QPushButton(QStringLiteral("Print"), this);
    printButton_->setAccessibleName(name + QStringLiteral(" printing"));
    printButton_->setFocusPolicy(Qt::TabFocus); // a click leaves the focus; Tab reaches it from the grid
    printButton_->setFixedSize(40, 17);
    QFont small = printButton_->font();
    small.setPointSize(7);
    printButton_->setFont(small);
    printButton_->hide();
    connect(printButton_, &QPushButton::clicked, this, &Grid::printRequested);
    // The scroll bars come and go with the content; the button keeps clear of them.
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
}

// Watches only; the event goes on to the base class in either case.
bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == horizontalScrollBar() || watched == verticalScrollBar()) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        placeOverlays();
    return QTableView::eventFilter(watched, event);
}

void Grid::setPrintingButton(bool shown)
{
    printingButton_ = shown;
    printButton_->setVisible(shown);
    placeOverlays();
}

void Grid::setColumnWidths(std::initializer_list<int> widths)
{
    int c = 0;
    for (const int w : widths) {
        setColumnWidth(c, w);
        if (frozen_)
            frozen_->setColumnWidth(c, w);
        ++c;
    }
    placeOverlays();
}

void Grid::setUniformColumnWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    if (frozen_)
        frozen_->horizontalHeader()->setDefaultSectionSize(width);
    placeOverlays();
}

void Grid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    if (frozen_)
        frozen_->verticalHeader()->setDefaultSectionSize(height);
}

// Setting the grid's font also reaches its header through Qt's font inheritance, so the heading
// font is put back afterwards.
void Grid::setGridFont(const QFont& font)
{
    setFont(font);
    if (frozen_)
        frozen_->setFont(font);
    // The headings keep the window's font.
    horizontalHeader()->setFont(parentWidget() ? parentWidget()->font() : QFont());
    if (frozen_)
        frozen_->horizontalHeader()->setFont(horizontalHeader()->font());
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeOverlays();
}

void Grid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    placeOverlays();
}

void Grid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (frozen_)
        frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void Grid::placeOverlays()
{
    if (frozen_) {
        // With two fixed columns of 60 and 80 pixels the overlay is 140 wide. It starts inside the
        // frame and spans heading and cells, and the equal header height keeps both views' rows
        // level.
        int width = 0;
        for (int c = 0; c < fixed_; ++c)
            width += columnWidth(c);
        frozen_->setGeometry(frameWidth(), frameWidth(), width,
                             viewport()->height() + horizontalHeader()->height());
        frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    }
    // 19 pixels above the grid's bottom edge, clear of the vertical scroll bar.
    const int right = width() - frameWidth() - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    // Over the horizontal scroll bar, when there is one, it would be hidden: it then sits just above.
    int y = height() - 19;
    // In a grid 200 high y starts at 181; with the scroll bar's top at 183 the button, 17 high,
    // moves up to 165.
    if (horizontalScrollBar()->isVisible())
        y = std::min(y, horizontalScrollBar()->mapTo(this, QPoint(0, 0)).y() - printButton_->height() - 1);
    // The lower bound of 0 keeps the button from going past the left or top edge of a very small
    // grid. The overlay is a sibling of the button, so raise keeps the button on top.
    printButton_->move(std::max(0, right - printButton_->width() - 2), std::max(0, y));
    printButton_->raise();
}

} // namespace skelmar::environment

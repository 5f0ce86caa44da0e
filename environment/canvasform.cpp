/*
 * Two separate top-level windows that take in widgets by reparenting them. Sizes are handled as
 * the area left for the content, with the menu bar or a small margin added on top. Closing either
 * one announces it by signal and leaves the content where it is, so the receiver has to move it
 * out.
 */
#include "canvasform.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace skelmar::environment {

namespace {

// Qt::Window keeps these as windows of their own although they have a parent widget.
constexpr Qt::WindowFlags OnTop = Qt::Window | Qt::WindowStaysOnTopHint;

} // namespace

CanvasForm::CanvasForm(QWidget* parent) : QMainWindow(parent, OnTop)
{
    setWindowTitle(QStringLiteral("Canvas Form"));
    setObjectName(QStringLiteral("canvasForm"));
    QAction* run = menuBar()->addAction(QStringLiteral("&Run/Stop"));
    run->setObjectName(QStringLiteral("formRunStop"));
    connect(run, &QAction::triggered, this, &CanvasForm::runStop);
    QMenu* resize = menuBar()->addMenu(QStringLiteral("Re&size")); // Alt+S: Alt+R is Run/Stop
    QAction* a = resize->addAction(QStringLiteral("&Square"), this, &CanvasForm::square);
    a->setObjectName(QStringLiteral("formSquare"));
    a = resize->addAction(QStringLiteral("&Default"), this, [this] { setClientSize(DefaultSide, DefaultSide); });
    a->setObjectName(QStringLiteral("formDefault"));
    a = resize->addAction(QStringLiteral("&Full Size"), this, [this] { setClientSize(FullSide, FullSide); });
    a->setObjectName(QStringLiteral("formFullSize"));

    holder_ = new QWidget(this);
    holder_->setObjectName(QStringLiteral("canvasHolder"));
    auto* layout = new QVBoxLayout(holder_);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(holder_);
    setClientSize(FirstSide, FirstSide);
}

// resize counts the menu bar, so its height is added: with a 22 pixel bar, 502 by 502 becomes 502
// by 524. The size hint serves because the bar may not be laid out yet.
void CanvasForm::setClientSize(int width, int height)
{
    resize(width, height + menuBar()->sizeHint().height());
}

QSize CanvasForm::clientSize() const { return holder_->size(); }

// Only the step from holding to not holding resets the size; repeated calls with false leave it
// alone.
void CanvasForm::setHoldsCanvas(bool holds)
{
    if (holdsCanvas_ && !holds)
        setClientSize(DefaultSide, DefaultSide);
    holdsCanvas_ = holds;
}

void CanvasForm::square()
{
    const QSize c = clientSize();
    const int side = std::min(c.width(), c.height());
    setClientSize(side, side);
}

// The signal goes out before the window is hidden. A close() from code raises it too, while hide()
// does not.
void CanvasForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByUser();
}

TabsForm::TabsForm(QWidget* parent) : QWidget(parent, OnTop)
{
    setWindowTitle(QStringLiteral("Tabs Form"));
    setObjectName(QStringLiteral("tabsForm"));
}

void TabsForm::hold(QWidget* panel)
{
    panel_ = panel;
    // A panel of 400 by 300 gives a window of 400 by 304.
    const QSize size = panel->size();
    panel->setParent(this);
    panel->move(0, 3);
    resize(size.width(), size.height() + 4);
    // Changing the parent hides a widget, so it has to be shown again.
    panel->show();
}

void TabsForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closedByUser();
}

void TabsForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // panel_ is not cleared when the panel moves elsewhere; without the parent test this form
    // would go on resizing it inside its new window.
    if (panel_ && panel_->parentWidget() == this)
        panel_->setGeometry(0, 3, width(), height() - 4);
}

} // namespace skelmar::environment

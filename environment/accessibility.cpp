// What a screen reader hears and where the keyboard goes: the accessible names and descriptions of
// the main window's own controls, the order the Tab key walks them in, and the About box. The
// parts of the window built elsewhere (grids, Quick Help, the stepping controls, the dialogs) name
// their controls where they make them.

#include "mainwindow.h"

#include "canvasform.h"
#include "canvasview.h"
#include "errorbox.h"
#include "languages.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "version.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace skelmar::environment {

namespace {

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// What the status fields show, in their order x, y, dir, w, c.
constexpr const char* statusNames[] = {"Turtle x", "Turtle y", "Turtle direction", "Turtle pen thickness",
                                       "Turtle colour"};

QString turtleDescription(int x, int y, int direction)
{
    return QStringLiteral("Turtle at x %1, y %2, heading %3").arg(x).arg(y).arg(direction);
}

// The canvas is a picture to a screen reader, not an empty panel.
QAccessibleInterface* canvasAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(CanvasView::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void MainWindow::nameControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    (void)installed;

    editorTabs_->setAccessibleName(QStringLiteral("Programs"));
    editorTabs_->tabBar()->setAccessibleName(QStringLiteral("Program tabs"));
    for (int s = 0; s < SlotCount; ++s)
        nameEditor(s);

    // The error box only paints its text; with the focus a screen reader reads it out.
    errorBox_->setFocusPolicy(Qt::TabFocus);

    console_->setAccessibleName(QStringLiteral("Console"));
    console_->setAccessibleDescription(QStringLiteral("Text the running program writes beside the canvas"));
    output_->setAccessibleName(QStringLiteral("Output"));
    output_->setAccessibleDescription(QStringLiteral("Text output of the running program"));
    wordwrap_->setAccessibleName(QStringLiteral("Wordwrap"));
    wordwrap_->setAccessibleDescription(QStringLiteral("Wrap long lines of the output and the console"));
    areaTabs_->setAccessibleName(QStringLiteral("Tab set"));
    areaTabs_->tabBar()->setAccessibleName(QStringLiteral("Tab set tabs"));

    CanvasView* canvas = canvasPanel_->view();
    canvas->setAccessibleName(QStringLiteral("Canvas"));
    // Tab stops at the canvas so that a screen reader says where the turtle is; a click on it stays
    // a click for the running program.
    canvas->setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i < 10; ++i)
        canvasPanel_->coordinateLabel(i)->setAccessibleName(
            QStringLiteral("Canvas %1 coordinate %2").arg(i < 5 ? QStringLiteral("x") : QStringLiteral("y")).arg(i % 5 + 1));

    // The RUN button's caption (RUN, WAIT, HALT) is its name, so the name follows the state.
    runButton_->setAccessibleDescription(QStringLiteral("Runs the program (Ctrl+R); halts a running program (Ctrl+H)"));
    pauseButton_->setAccessibleDescription(QStringLiteral("Pauses the running program (Ctrl+P)"));
    continueButton_->setAccessibleDescription(QStringLiteral("Lets the paused program go on (Ctrl+P)"));
    keySink_->setAccessibleName(QStringLiteral("Keys for the running program"));
    keySink_->setAccessibleDescription(QStringLiteral("Holds the focus during a run: keys typed go to the program"));
    // It takes the focus when a run starts; Tab never stops at an invisible box.
    keySink_->setFocusPolicy(Qt::ClickFocus);

    // A sighted learner hovering over them is told the same.
    runButton_->setToolTip(QStringLiteral("RUN compiles and runs the program (Ctrl+R); while it runs, HALT stops it (Ctrl+H)"));
    pauseButton_->setToolTip(QStringLiteral("Pause the running program (Ctrl+P)"));
    continueButton_->setToolTip(QStringLiteral("Continue the paused program (Ctrl+P)"));
    static constexpr const char* statusTips[] = {
        "The turtle's x coordinate", "The turtle's y coordinate", "The turtle's direction in degrees (0 is up)",
        "The thickness of the turtle's pen", "The colour of the turtle's pen"};
    for (size_t i = 0; i < status_.size(); ++i) {
        status_[i]->setAccessibleName(QString::fromLatin1(statusNames[i]));
        status_[i]->setToolTip(QString::fromLatin1(statusTips[i]));
        if (QLabel* caption = statusCaption(static_cast<int>(i)))
            caption->setToolTip(QString::fromLatin1(statusTips[i]));
    }
    programLabel_->setAccessibleDescription(QStringLiteral("Name of the current program"));
    languageLabel_->setAccessibleDescription(QStringLiteral("Current language"));

    // Where the menu bar is too narrow for its menus, Qt's button at its end opens the rest.
    for (QMenuBar* bar : {menuBar(), canvasForm_->menuBar()})
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
            more->setAccessibleName(QStringLiteral("More menus"));
    canvasForm_->setAccessibleName(canvasForm_->windowTitle());
    canvasForm_->setAccessibleDescription(QStringLiteral("The canvas in a window of its own"));
    tabsForm_->setAccessibleName(tabsForm_->windowTitle());
    tabsForm_->setAccessibleDescription(QStringLiteral("The tab set in a window of its own"));

    // Tab walks the window as it is laid out: the run controls above the editor, the editor, its
    // error line, then the tab set beside them. The stepping controls leave the focus where it is
    // (their commands are the Run menu's F8 items).
    QWidget::setTabOrder(runButton_, pauseButton_);
    QWidget::setTabOrder(pauseButton_, continueButton_);
    QWidget::setTabOrder(continueButton_, editorTabs_);
    QWidget::setTabOrder(editorTabs_, errorBox_);
    QWidget::setTabOrder(errorBox_, areaTabs_);
}

void MainWindow::nameEditor(int slot)
{
    const Tprog& p = bench_.progs[static_cast<size_t>(slot)];
    SourceEditor* e = editor(slot);
    QString name = slot == 0 ? QStringLiteral("Program editor, scratch slot") : QStringLiteral("Program editor %1").arg(slot);
    if (slot != 0 && !p.name.empty())
        name += QStringLiteral(": ") + latin1(p.name);
    if (e->accessibleName() != name)
        e->setAccessibleName(name);
    const QString description =
        validLanguage(p.language) ? QStringLiteral("%1 source").arg(QString::fromLatin1(languageRow(p.language).name))
                                  : QString();
    if (e->accessibleDescription() != description)
        e->setAccessibleDescription(description);
}

void MainWindow::describeTurtle(int x, int y, int direction)
{
    CanvasView* canvas = canvasPanel_->view();
    const QString d = turtleDescription(x, y, direction);
    if (canvas->accessibleDescription() != d)
        canvas->setAccessibleDescription(d);
}

void MainWindow::describeStatus(int i, const QString& value)
{
    status_[static_cast<size_t>(i)]->setAccessibleDescription(value);
}

void MainWindow::showAbout()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Skelmar"),
                    QStringLiteral("Skelmar Programming System\nVersion " SKELMAR_VERSION "\n\n"
                                   "Write programs in Pascal, BASIC or Python, compile them to PCode and run them "
                                   "on a stack machine that draws with a turtle."),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setAccessibleName(box.windowTitle());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dialogResult(box);
}

} // namespace skelmar::environment

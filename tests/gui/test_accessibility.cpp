// What a screen reader finds in the window: every control a learner can reach has a name (read
// through the same accessible interface the accessibility bus uses), the editors and the canvas
// say what they hold, the error dialog's message can be read, and the About box shows the version.

#include "autoformatdialog.h"
#include "canvasform.h"
#include "canvasview.h"
#include "confirmdialog.h"
#include "errorbox.h"
#include "errordialog.h"
#include "exportdialog.h"
#include "gridview.h"
#include "helpmenu.h"
#include "analysistabs.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "quickhelp.h"
#include "runoptions.h"
#include "sourceeditor.h"
#include "version.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

// GoogleTest finds a type's printer by argument-dependent lookup, so PrintTo has to stand in the
// namespace QString lives in, which these macros open when Qt is built inside one. A failed
// comparison then prints the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// qobject_cast matches derived classes too, so the program's own buttons, grids and editors count
// through their Qt bases. A plain QLabel is not in the list, so a test that needs a label's name
// asks for it directly.
bool interactive(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTabWidget*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const environment::CanvasView*>(w);
}

// The parts Qt builds inside its own controls and exposes by their role: scroll bars of a scroll
// area, the headers and corner button of a table, a combo box's list, a spin box's edit line.
bool partOfQtControl(const QWidget* w)
{
    // The walk starts at the parent, so a combo box or spin box is still checked itself and just
    // the widgets inside it are passed over.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_")))
            return true;
    }
    const QWidget* parent = w->parentWidget();
    // Here the direct parent decides. A header is itself an item view, so interactive() accepts it
    // and this test has to take it out again. The corner button's class is private to Qt and can
    // be matched by class name alone.
    if (qobject_cast<const QAbstractItemView*>(parent) &&
        (qobject_cast<const QHeaderView*>(w) || w->inherits("QTableCornerButton")))
        return true;
    return false;
}

QString accessibleName(QWidget* w)
{
    // A widget without an interface gives an empty name, and trimming makes a name of blanks empty
    // as well, so both are reported as unnamed. Qt keeps the interface; it must not be deleted
    // here.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// A control as "Class 'objectName'", then its ancestors up to the first one with a name, so that
// a failure says where the control is.
std::string describe(const QWidget* w)
{
    std::string text;
    // At most six widgets are written. The widget's own name does not end the walk (depth 0),
    // since it doesn't tell where the widget is; the first ancestor with a name does.
    for (int depth = 0; w && depth < 6; w = w->parentWidget(), ++depth) {
        const QString name = w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
        text += (depth ? " in " : "") + std::string(w->metaObject()->className()) + " '" + name.toStdString() + "'";
        if (depth > 0 && !name.isEmpty())
            break;
    }
    return text;
}

// Every interactive control under `root` (its own windows included) without a name.
std::vector<std::string> unnamedControls(QWidget* root)
{
    std::vector<std::string> offenders;
    // findChildren goes down through the whole tree but leaves out `root`, which is therefore put
    // in front by hand.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all)
        if (interactive(w) && !partOfQtControl(w) && accessibleName(w).isEmpty())
            offenders.push_back(describe(w));
    return offenders;
}

// Each test gets a fresh window with a temporary home directory. Dialogs that go through runModal
// are answered at once instead of being shown, and message boxes leave their words in `shown` for
// the test to read.
struct Accessibility : ::testing::Test {
    MainWindow w;
    QTemporaryDir home;
    // One entry for each message box, as "title|text|accessible name".
    std::vector<QString> shown;

    Accessibility()
    {
        // Set before the window is shown, so that a dialog raised through it during start cannot
        // wait for a user. Dialogs other than message boxes are accepted without a record.
        w.runModal = [this](QDialog& d) {
            if (auto* m = qobject_cast<QMessageBox*>(&d))
                shown.push_back(m->windowTitle() + "|" + m->text() + "|" + accessibleName(m));
            return int(QDialog::Accepted);
        };
        // QTemporaryDir's path has no slash at its end, so one is added. The directory is set
        // again after firstActivation(), so the test body starts with the temporary one whatever
        // that call leaves there.
        w.bench().homeDir = home.path().toStdString() + "/";
        w.bench().settings.powerMenu = true;
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        w.bench().homeDir = home.path().toStdString() + "/";
    }
};

TEST_F(Accessibility, EveryControlOfTheWindowAndItsFormsHasAName)
{
    // With the power menu every tab of the tab set exists; all of them are walked, shown or not.
    w.applyViewState();
    w.quickHelp()->build(); // the hidden tabs' contents are built when first shown
    w.analysis()->build();
    // Comparing with an empty list, rather than asking whether the result is empty, makes a
    // failure print the description of each unnamed control.
    EXPECT_EQ(unnamedControls(&w), std::vector<std::string>{});
    EXPECT_EQ(accessibleName(w.canvasForm()), "Canvas Form");
    EXPECT_EQ(accessibleName(w.tabsForm()), "Tabs Form");
}

TEST_F(Accessibility, EveryControlOfTheDialogsHasAName)
{
    compiler::ErrorDialog error;
    error.caption = "Skelmar Pascal Syntax Error (code Syn5if)";
    error.label = "ERROR  (code Syn5) in line 3:  IF expression must be followed by THEN";
    error.excerpt = "if x > 1 do";
    // The highlight is a half-open range: in "if x > 1 do" characters 9 and 10 are "do", and 11 is
    // the end of the text.
    error.highlightStart = 9;
    error.highlightEnd = 11;
    environment::ErrorDialog errorDialog(error, &w);
    environment::RunOptionsDialog runOptions(w.bench().settings, &w);
    environment::ExportDetails details;
    details.name = "Spiral";
    environment::ExportDialog exportDialog(details, &w);
    environment::AutoformatDialog autoformat(w.bench().settings, false, &w);
    environment::ConfirmDialog confirm(QStringLiteral("Are You Sure?"), QStringLiteral("Replace it?"), &w);
    // The dialogs are never run, just built and searched. They are children of the window but live
    // on the stack after it, so they are destroyed first and leave its child list themselves.
    for (QDialog* d : std::initializer_list<QDialog*>{&errorDialog, &runOptions, &exportDialog, &autoformat, &confirm}) {
        SCOPED_TRACE(d->metaObject()->className());
        EXPECT_EQ(unnamedControls(d), std::vector<std::string>{});
        EXPECT_EQ(accessibleName(d), d->windowTitle());
    }

    // The error dialog's message can be reached with Tab, selected, and is read out by name.
    QLabel* label = errorDialog.label();
    // Both are sets of flags, so one bit is tested; an equality test would fail for a label that
    // can also be focused or selected with the mouse.
    EXPECT_TRUE(label->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(accessibleName(label), "Error message");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    // The name stays the fixed "Error message" and the message itself is the description. The
    // dialog carries the same description, so the text can be had from either.
    EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), error.label);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&errorDialog)->text(QAccessible::Description).toStdString(),
              error.label);
}

TEST_F(Accessibility, EditorsAreNamedBySlotAndProgramAndFollowTheName)
{
    EXPECT_EQ(accessibleName(w.editor(1)), "Program editor 1");
    EXPECT_EQ(accessibleName(w.editor(0)), "Program editor, scratch slot");
    w.files()->newProgram();
    // Read after newProgram(), because the slot the new program went into is what the expected
    // name must contain.
    const int slot = w.bench().currentSlot;
    EXPECT_EQ(accessibleName(w.editor(slot)), QStringLiteral("Program editor %1: (new program)").arg(slot));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.editor(slot))->text(QAccessible::Description),
              "Pascal source");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spiral.skp"));
    {
        // The inner block closes the file, which writes out its buffer, before the window opens
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("program spiral;\nbegin\nend.\n");
    }
    ASSERT_TRUE(w.openFile(path));
    // Just the beginning is compared: the name goes on after "spiral" in a way this test leaves
    // open.
    EXPECT_TRUE(accessibleName(w.editor(w.bench().currentSlot)).startsWith(
        QStringLiteral("Program editor %1: spiral").arg(w.bench().currentSlot)))
        << accessibleName(w.editor(w.bench().currentSlot)).toStdString();
}

TEST_F(Accessibility, CanvasAndStatusFieldsTellWhereTheTurtleIs)
{
    environment::CanvasView* canvas = w.canvasPanel()->view();
    EXPECT_EQ(accessibleName(canvas), "Canvas");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(canvas)->role(), QAccessible::Graphic);
    static const char* const names[] = {"Turtle x", "Turtle y", "Turtle direction", "Turtle pen thickness",
                                        "Turtle colour"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(accessibleName(w.statusLabel(i)), names[i]);

    w.editor(1)->setPlainText(QStringLiteral("program walk;\nbegin\n  forward(100);\n  right(90)\nend.\n"));
    w.runControl()->runProgram();
    // The expected description is built from the status fields, so the test ties the two together
    // without fixing x and y. The heading is fixed: right(90) from heading 0 gives 90.
    const QString x = w.statusLabel(0)->text(), y = w.statusLabel(1)->text(), d = w.statusLabel(2)->text();
    EXPECT_EQ(d, "90");
    const QString description = QAccessible::queryAccessibleInterface(canvas)->text(QAccessible::Description);
    EXPECT_EQ(description, QStringLiteral("Turtle at x %1, y %2, heading %3").arg(x, y, d));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.statusLabel(2))->text(QAccessible::Description), "90");
}

TEST_F(Accessibility, APausedRunDescribesTheTurtleWhereItStands)
{
    environment::SourceEditor* e = w.editor(1);
    e->setPlainText(QStringLiteral("program walk;\nbegin\n  forward(100);\n  right(90);\n  forward(50)\nend.\n"));
    // This `shown` hides the fixture's member of the same name. Both lists get one entry at each
    // pause and are compared whole at the end.
    std::vector<QString> described, shown; // at each pause: the canvas's description, the status fields
    QTimer poll;
    poll.setInterval(2);
    // The stepLine trigger further down returns when the run is over, so the pauses have to be
    // handled from a timer that fires while the run is waiting.
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // Both conditions are needed: a tick may come when the machine is paused but the editor
        // shows no execution line yet, and such a tick must not count as a pause.
        if (!w.bench().machine.paused || e->executionLine() == 0)
            return;
        described.push_back(QAccessible::queryAccessibleInterface(w.canvasPanel()->view())->text(QAccessible::Description));
        shown.push_back(QStringLiteral("Turtle at x %1, y %2, heading %3")
                            .arg(w.statusLabel(0)->text(), w.statusLabel(1)->text(), w.statusLabel(2)->text()));
        // The first two pauses step on; the third lets the run finish. They stand before
        // forward(100), after it with heading 0, and after right(90) with heading 90.
        if (described.size() < 3)
            w.action(QStringLiteral("stepLine"))->trigger();
        else
            w.runControl()->continueButton();
    });
    poll.start();
    QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); }); // a failing test still ends
    w.action(QStringLiteral("stepLine"))->trigger();
    ASSERT_EQ(described.size(), 3u);
    EXPECT_EQ(described, shown);
    EXPECT_NE(described[0], described[1]); // forward(100) ran before the second pause
    EXPECT_TRUE(described[1].endsWith(QStringLiteral("heading 0"))) << described[1].toStdString();
    EXPECT_TRUE(described[2].endsWith(QStringLiteral("heading 90"))) << described[2].toStdString();
}

TEST_F(Accessibility, EveryMenuOfTheBarHasAMnemonicAndTheRunControlsHaveKeys)
{
    for (QMenuBar* bar : {w.menuBar(), w.canvasForm()->menuBar()}) {
        for (QAction* a : bar->actions()) {
            // Hidden entries are passed over, and so are disabled ones without a menu, as they
            // cannot be opened from the keyboard.
            if (a->isVisible() && (a->menu() || a->isEnabled())) {
                EXPECT_TRUE(a->text().contains(QLatin1Char('&'))) << a->text().toStdString();
            }
        }
    }
    for (const char* name : {"run", "halt", "pause", "stepLine", "stepOver", "runToCursor"}) {
        // An assertion, not an expectation, because the next line uses the pointer.
        ASSERT_TRUE(w.action(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(w.action(QString::fromLatin1(name))->shortcut().isEmpty()) << name;
    }
}

TEST_F(Accessibility, FocusWalksTheRunButtonTheEditorTheErrorBoxThenTheTabSetAndTheCanvas)
{
    std::vector<QWidget*> order;
    QWidget* start = w.runButtonWidget();
    // The focus chain is a ring that also holds widgets Tab does not stop at, so these are
    // filtered out and the walk ends on coming back to `start`. The limit of 500 ends it should
    // the ring not lead back.
    for (QWidget* f = start->nextInFocusChain(); f != start && order.size() < 500; f = f->nextInFocusChain())
        if (f->focusPolicy() & Qt::TabFocus)
            order.push_back(f);
    // A widget that is not in the chain gets order.size() as its place. The comparisons below form
    // one rising chain ending under that size, so they also prove that each of the six widgets was
    // found.
    auto at = [&](const QWidget* x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
    const auto editors = at(w.editorTabs()->tabBar()), editor = at(w.editor(1)), error = at(w.errorBox()),
               tabs = at(w.areaTabs()->tabBar()), canvas = at(w.canvasPanel()->view()), console = at(w.console());
    EXPECT_LT(editors, editor);
    EXPECT_LT(editor, error);
    EXPECT_LT(error, tabs);
    EXPECT_LT(tabs, canvas);
    EXPECT_LT(canvas, console);
    EXPECT_LT(console, static_cast<long>(order.size()));
}

TEST_F(Accessibility, AboutBoxAtTheEndOfTheHelpMenuShowsTheVersion)
{
    // The menu is never opened here, so the signal is sent by hand to let its handlers bring the
    // entries up to date before they are read.
    emit w.help()->menu()->aboutToShow();
    const QList<QAction*> items = w.help()->menu()->actions();
    ASSERT_FALSE(items.isEmpty());
    QAction* about = items.back();
    EXPECT_EQ(about->text(), QString::fromUtf8("&About Skelmar\u2026"));
    EXPECT_TRUE(about->isVisible());
    about->trigger();
    // Exactly one box: this also shows that none was raised while the window started.
    ASSERT_EQ(shown.size(), 1u);
    // SKELMAR_VERSION is joined to its neighbours by the preprocessor's string concatenation, so
    // it has to be a string literal.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("About Skelmar|Skelmar Programming System\nVersion " SKELMAR_VERSION "\n")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("|About Skelmar")));
}

TEST_F(Accessibility, TabLeavesAGridForItsPrintingButton)
{
    w.applyViewState();
    w.quickHelp()->build(); // the hidden tabs' contents are built when first shown
    auto* grid = w.findChild<environment::Grid*>(QStringLiteral("Commands"));
    ASSERT_TRUE(grid);
    // With tabKeyNavigation on, Qt's item views use Tab to go from cell to cell, and a keyboard
    // user could not get out of the grid to the button.
    EXPECT_FALSE(grid->tabKeyNavigation());
    EXPECT_TRUE(grid->printButton()->focusPolicy() & Qt::TabFocus);
}

} // namespace

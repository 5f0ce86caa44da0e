// The view state of the main window: the four canvas layouts and the two extra windows, tab
// visibility and captions, fonts, the power user policy and the menu rules, options files that
// change the view, and the window faults a new user met (clipped status fields, hidden program
// tabs, the error box, a row that moved).

#include "analysistabs.h"
#include "dialog_answers.h"
#include "canvasform.h"
#include "canvasview.h"
#include "errorbox.h"
#include "keynames.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "optionsfile.h"
#include "pcode_asm.h"
#include "sourceeditor.h"
#include "viewpolicy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

using namespace skelmar;
using environment::AreaTab;
using environment::MainWindow;

// GoogleTest looks for PrintTo in the namespace of the printed type, so this overload has to stand
// where QString is declared, which the two Qt macros ensure even when Qt is built inside a
// namespace of its own. With it, a failed comparison prints the string in quotes instead of as a
// list of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test gets a new fixture, so no setting or window state passes from one test to the next.
// The directory is declared before the window and is therefore removed only after the window has
// been destroyed.
struct View : ::testing::Test {
    QTemporaryDir dir;
    MainWindow w;
    // One answer per dialog, in order; a dialog without one is cancelled.
    test::DialogAnswers answers;

    View()
    {
        // The home directory is set before the window is shown and activated, so whatever those
        // steps look up under it finds an empty temporary directory and not the files of the
        // person running the tests.
        w.bench().homeDir = dir.path().toStdString() + "/";
        // This hook stands in for running a dialog modally, so a test never waits for a person.
        // The answer functions receive the dialog, can fill it in and return its result code; with
        // the queue empty the result is Rejected.
        w.runModal = [this](QDialog& d) {
            return test::answerNext(answers, d, int(QDialog::Rejected));
        };
        w.show();
        // Later tests check keyboard focus, and hasFocus() is true only in the active window. The
        // check is an EXPECT because the ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
    }
    machine::Settings& settings() { return w.bench().settings; }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Fires the action without opening its menu, so aboutToShow is not emitted and the item's
    // state is the one left by the last refresh. Qt ignores trigger() on an action that was
    // explicitly disabled. A failed ASSERT here leaves only this helper; the calling test goes on.
    void trigger(const char* name)
    {
        QAction* a = w.action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // An item as its menu shows it, with the rules of the moment applied.
    QAction* item(const char* name)
    {
        QAction* a = w.action(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        // No menu is really opened in the tests, so the signal that refreshes the items is emitted
        // by hand. An action can be attached to several widgets; the cast picks out the menus
        // among them.
        for (QObject* o : a->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o))
                emit menu->aboutToShow();
        return a;
    }
    // Goes the way a user would: writes the text to a file, queues an answer that selects it, and
    // triggers the load item. Opening with WriteOnly truncates, so a second call in one test
    // replaces the first file. The text is written as bytes, which keeps the line ends as given.
    void loadOptions(const QByteArray& text)
    {
        const QString file = path("view.sko");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        answers.push_back([file](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
        trigger("loadOptions");
        // An answer still in the queue means the dialog never asked for it. The check also covers
        // answers queued earlier by the caller, so those have to be used up before this helper is
        // called.
        ASSERT_TRUE(answers.empty()) << "no file dialog was shown";
    }
    // The tab is found by its page and not by a fixed number, so the order of the tabs does not
    // matter. Hiding a tab leaves it in the set with its index. For a page that is not in the set
    // the index is -1, which Qt reports as not visible.
    bool tabShown(AreaTab t) const { return w.areaTabs()->isTabVisible(w.areaTabs()->indexOf(w.areaPage(t))); }
    QString tabCaption(AreaTab t) const { return w.areaTabs()->tabText(w.areaTabs()->indexOf(w.areaPage(t))); }
    bool menuShown(const char* name) const { return w.menu(QString::fromLatin1(name))->menuAction()->isVisible(); }
    QWidget* canvasPicture() const { return w.canvasPanel()->view(); }
    // Replaces the compiler: whatever the editor holds, the given code is assembled into the
    // machine and success is reported. The words that tests put in the editor, such as "loop", are
    // therefore never compiled. The string is captured by value because the front end is called
    // after this helper has returned.
    void fakeFrontEnd(const std::string& pcode)
    {
        w.bench().frontEnd = [pcode](environment::Workbench& b, const std::string&, int, bool) {
            test::assemble(b.machine.pcode(), pcode);
            return true;
        };
    }
};

TEST_F(View, EachLayoutAndBack)
{
    trigger("powerMenu"); // the tabs window is the power user's
    // Measured before any layout item is triggered, so it is the reference for every later return
    // to the narrow editor.
    const int narrowWidth = w.editorTabs()->width();
    struct Case {
        const char* item;
        bool canvasWindow, tabsWindow;
    };
    // The state carries over from one case to the next, so the order matters. Each item changes
    // one of two independent choices, the canvas window or the tabs window, and leaves the other
    // alone. The first four steps go round the four combinations one way, ending with both windows
    // closed, and the last four go round them the other way.
    const Case cases[] = {
        {"detached", true, false}, {"wide", true, true},       {"integrated", false, true},
        {"narrow", false, false},  {"wide", false, true},      {"detached", true, true},
        {"narrow", true, false},   {"integrated", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        trigger(c.item);
        // Layout changes are partly carried out by posted events; they have to be delivered before
        // sizes and visibility are read.
        QApplication::processEvents();
        EXPECT_EQ(w.canvasForm()->isVisible(), c.canvasWindow);
        EXPECT_EQ(w.tabsForm()->isVisible(), c.tabsWindow);
        EXPECT_EQ(settings().integratedCanvas, !c.canvasWindow);
        EXPECT_EQ(settings().narrowEditor, !c.tabsWindow);
        // The picture is in exactly one holder, and the Canvas tab offers the way back meanwhile.
        EXPECT_EQ(canvasPicture()->window(), c.canvasWindow ? static_cast<QWidget*>(w.canvasForm()) : w.tabPanel()->window());
        // isVisibleTo asks whether the widget would show if the page did. Plain isVisible would be
        // false whenever another tab is in front, whatever the layout.
        EXPECT_EQ(w.canvasPanel()->isVisibleTo(w.areaPage(AreaTab::Canvas)), !c.canvasWindow);
        EXPECT_EQ(w.restoreCanvasButton()->isVisibleTo(w.areaPage(AreaTab::Canvas)), c.canvasWindow);
        EXPECT_EQ(w.tabPanel()->window(), c.tabsWindow ? static_cast<QWidget*>(w.tabsForm()) : &w);
        EXPECT_EQ(w.action("detached")->isChecked(), c.canvasWindow);
        EXPECT_EQ(w.action("integrated")->isChecked(), !c.canvasWindow);
        EXPECT_EQ(w.action("wide")->isChecked(), c.tabsWindow);
        if (c.tabsWindow)
            EXPECT_GE(w.editorTabs()->width(), w.content()->width() - 16) << "the editor takes the window's width";
        else
            EXPECT_EQ(w.editorTabs()->width(), narrowWidth);
        // Mouse positions are converted with the size the picture is shown at.
        EXPECT_EQ(w.bench().machine.canvas.iw, canvasPicture()->width());
        EXPECT_EQ(w.bench().machine.canvas.ih, canvasPicture()->height());
    }
    // The last case was "integrated" with the narrow editor, so by now the picture has been in the
    // separate window twice and must be back at its size in the panel.
    EXPECT_EQ(canvasPicture()->size(), QSize(500, 500));
    EXPECT_EQ(w.areaTabs()->currentWidget(), w.areaPage(AreaTab::Canvas)) << "integrated activates the Canvas tab";
}

TEST_F(View, ClosingEitherWindowOrTheRestoreButtonBringsItsContentHome)
{
    // Another tab is put in front first, so that the later check for the Canvas tab proves that
    // closing the window switched to it.
    w.areaTabs()->setCurrentWidget(w.areaPage(AreaTab::Output));
    trigger("detached");
    EXPECT_EQ(w.canvasForm()->windowTitle(), "Canvas Form");
    EXPECT_TRUE(w.canvasForm()->windowFlags() & Qt::WindowStaysOnTopHint);
    w.canvasForm()->close(); // the close box
    EXPECT_TRUE(settings().integratedCanvas);
    EXPECT_FALSE(w.canvasForm()->isVisible());
    EXPECT_TRUE(w.canvasPanel()->isVisible());
    // One widget lies between the picture and the panel. The check makes sure that the picture
    // returned to that nesting and was not merely put somewhere in the main window.
    EXPECT_EQ(canvasPicture()->parentWidget()->parentWidget(), w.canvasPanel());
    EXPECT_EQ(w.areaTabs()->currentWidget(), w.areaPage(AreaTab::Canvas));

    trigger("detached");
    QTest::mouseClick(w.restoreCanvasButton(), Qt::LeftButton);
    EXPECT_TRUE(settings().integratedCanvas);
    EXPECT_FALSE(w.canvasForm()->isVisible());

    // Both windows are opened this time, to see what closing the tabs window does to a canvas that
    // is detached as well.
    trigger("powerMenu");
    trigger("detached");
    trigger("wide");
    EXPECT_EQ(w.tabsForm()->windowTitle(), "Tabs Form");
    EXPECT_EQ(w.tabPanel()->pos(), QPoint(0, 3));
    EXPECT_EQ(w.tabsForm()->height(), w.tabPanel()->height() + 4);
    w.tabsForm()->close();
    EXPECT_TRUE(settings().narrowEditor);
    EXPECT_TRUE(settings().integratedCanvas) << "closing the tabs window also brings the canvas back";
    EXPECT_FALSE(w.canvasForm()->isVisible());
    EXPECT_EQ(w.tabPanel()->window(), &w);
}

TEST_F(View, CanvasFormSizesAndItsRunStop)
{
    environment::CanvasForm* form = w.canvasForm();
    trigger("powerMenu");
    trigger("detached");
    QApplication::processEvents();
    EXPECT_EQ(form->clientSize(), QSize(542, 542)) << "at first";
    EXPECT_EQ(canvasPicture()->size(), QSize(542, 542)) << "the picture fills the client area";
    const QRect main = w.frameGeometry(), canvas = form->frameGeometry();
    EXPECT_LE(std::abs(main.center().x() - canvas.center().x()), 2) << "centred on the main window";

    // The size is deliberately not square: the Square item has to turn 700 by 560 into 560 by 560,
    // the shorter side. The items after it set fixed sizes and do not depend on this one.
    form->setClientSize(700, 560);
    form->findChild<QAction*>("formSquare")->trigger();
    EXPECT_EQ(form->clientSize(), QSize(560, 560));
    form->findChild<QAction*>("formFullSize")->trigger();
    EXPECT_EQ(form->clientSize(), QSize(1002, 1002));
    QApplication::processEvents();
    EXPECT_EQ(w.bench().machine.canvas.iw, 1002);
    form->findChild<QAction*>("formDefault")->trigger();
    EXPECT_EQ(form->clientSize(), QSize(502, 502));

    fakeFrontEnd("LDIN 0; INCR; JUMP 2");
    w.editor(1)->setPlainText("loop");
    // The value -1 stays if the timer never fires during the run, and the comparison with Running
    // then fails.
    int stateSeen = -1;
    // The action that starts the run does not return until the run is over, so whatever has to
    // happen during it is scheduled beforehand. The same action starts a program when the machine
    // is idle and stops it when one is running; the program itself jumps back and would go on.
    QTimer::singleShot(40, &w, [&] {
        stateSeen = w.bench().machine.state;
        form->findChild<QAction*>("formRunStop")->trigger(); // stops the run
    });
    // A fallback that halts the program after 20 seconds, so that a stop that has no effect cannot
    // hang the test. With the window as its context the timer is dropped when the window is
    // destroyed, so it does not fire into a later test.
    QTimer::singleShot(20000, &w, [&] { w.runControl()->requestHalt(); });
    form->findChild<QAction*>("formRunStop")->trigger();
    EXPECT_EQ(stateSeen, machine::Running);
    EXPECT_EQ(w.bench().machine.state, machine::Idle);

    // Once it has given the canvas back it comes again at the default size.
    form->setClientSize(700, 700);
    trigger("integrated");
    trigger("detached");
    QApplication::processEvents();
    EXPECT_EQ(form->clientSize(), QSize(502, 502));
}

TEST_F(View, LargeCanvasSitsTopRightWithTheMainWindowBesideIt)
{
    settings().powerMenu = true;
    w.applyPowerPolicy(false);
    trigger("large");
    QApplication::processEvents();
    // The available geometry leaves out task bars and the like, and it is the area in which the
    // edges are compared below.
    const QRect screen = w.screen()->availableGeometry();
    const QRect form = w.canvasForm()->frameGeometry();
    // The full size where the screen has room for it, else what the screen has.
    if (screen.height() >= 1002 + 80)
        EXPECT_EQ(w.canvasForm()->clientSize(), QSize(1002, 1002));
    else
        EXPECT_TRUE(screen.contains(form)) << "inside a screen too small for the full size";
    // Within the frame: the offscreen platform places a frame a little off where it was asked.
    EXPECT_LE(std::abs(form.right() - screen.right()), 4);
    EXPECT_LE(std::abs(form.top() - screen.top()), 4);
    // The main window stands to the left of the canvas window but does not go past the left edge
    // of the screen. With the canvas window starting at 900 and a main window 1024 wide, 900 -
    // 1024 is -124, so on a screen that starts at 0 the window is expected at 0 and the two
    // overlap.
    EXPECT_LE(std::abs(w.frameGeometry().left() - std::max(screen.left(), form.left() - w.frameGeometry().width())), 4);

    // The counterpart of "large": the canvas goes back into the main window, which is centred on
    // the screen again.
    trigger("middle");
    EXPECT_TRUE(settings().integratedCanvas);
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - screen.center().x()), 1);
}

TEST_F(View, PowerModeOffResetsTheSettingsAndHidesTheMenus)
{
    EXPECT_FALSE(menuShown("tabsMenu"));
    EXPECT_FALSE(menuShown("compileMenu"));
    EXPECT_FALSE(item("runOptions")->isVisible()) << "an item that is shown must work";
    EXPECT_FALSE(item("autoRun")->isVisible());

    trigger("powerMenu");
    EXPECT_TRUE(settings().powerMenu);
    EXPECT_TRUE(w.action("powerMenu")->isChecked());
    EXPECT_TRUE(menuShown("tabsMenu"));
    EXPECT_TRUE(menuShown("compileMenu"));
    EXPECT_TRUE(item("runOptions")->isVisible());
    EXPECT_TRUE(item("runOptions")->isEnabled());
    for (AreaTab t : environment::analysisTabs())
        EXPECT_TRUE(tabShown(t)) << static_cast<int>(t);

    // The settings are moved away from their defaults and the tabs window is opened, so that
    // switching the mode off has something to undo. The stack size, for instance, has to go from
    // 4000 back to 800.
    settings().stackSize = 4000;
    trigger("autoRun");
    trigger("wide");
    trigger("powerMenu");
    EXPECT_FALSE(settings().powerMenu);
    EXPECT_EQ(settings().stackSize, 800);
    EXPECT_FALSE(settings().autoRun);
    EXPECT_FALSE(w.action("autoRun")->isChecked());
    EXPECT_TRUE(settings().narrowEditor);
    EXPECT_FALSE(w.tabsForm()->isVisible());
    EXPECT_FALSE(menuShown("tabsMenu"));
    EXPECT_FALSE(menuShown("compileMenu"));
    for (AreaTab t : environment::analysisTabs())
        EXPECT_FALSE(tabShown(t)) << static_cast<int>(t);
    // The tabs that belong to the simple mode must survive the reset that hides the analysis tabs.
    EXPECT_TRUE(tabShown(AreaTab::Output));
    EXPECT_TRUE(tabShown(AreaTab::QuickHelp1));
}

TEST_F(View, DisablePowerFromTheMenuOrAnOptionsFile)
{
    trigger("powerMenu");
    EXPECT_TRUE(item("disablePower")->isVisible());
    trigger("disablePower");
    EXPECT_TRUE(settings().disablePower);
    EXPECT_FALSE(settings().powerMenu);
    EXPECT_FALSE(item("powerMenu")->isVisible());
    EXPECT_FALSE(item("powerMenu")->isEnabled());
    EXPECT_FALSE(item("disablePower")->isVisible());
    // The function is called directly because the hidden and disabled item would ignore a trigger.
    // This shows that the function itself respects the setting and does not rely on the menu to
    // block it.
    w.togglePowerMenu();
    EXPECT_FALSE(settings().powerMenu) << "cannot be switched on again";

    // Clearing the flag by hand and applying the view state shows that the item's visibility is
    // worked out from the settings. It also gives the options file below a state that it can
    // change.
    settings().disablePower = false;
    w.applyViewState();
    EXPECT_TRUE(item("powerMenu")->isVisible());
    EXPECT_FALSE(item("disablePower")->isVisible()) << "the disable item follows the power mode";
    loadOptions("Skelmar Pascal settings\r\nDisablePower+\r\n");
    EXPECT_TRUE(settings().disablePower);
    EXPECT_FALSE(item("powerMenu")->isVisible());
    w.togglePowerMenu();
    EXPECT_FALSE(settings().powerMenu);
    EXPECT_FALSE(menuShown("compileMenu"));
}

TEST_F(View, CrowdedTabCaptions)
{
    EXPECT_EQ(tabCaption(AreaTab::QuickHelp1), "QuickHelp 1");
    EXPECT_EQ(tabCaption(AreaTab::QuickHelp2), "QuickHelp 2");
    // The doubled ampersand is Qt's way to show a single one; on its own it would mark the next
    // letter as the shortcut.
    EXPECT_EQ(tabCaption(AreaTab::Canvas), "Canvas && Console");
    trigger("powerMenu"); // shows every tab
    EXPECT_EQ(tabCaption(AreaTab::QuickHelp1), "Help1");
    EXPECT_EQ(tabCaption(AreaTab::QuickHelp2), "Help2");
    EXPECT_EQ(tabCaption(AreaTab::Canvas), "Canvas");
    const QTabBar* bar = w.areaTabs()->tabBar();
    EXPECT_LE(bar->tabRect(w.areaTabs()->indexOf(w.areaPage(AreaTab::Memory))).right(), bar->width())
        << "all ten tabs are in sight";

    // The rule counts the visible tabs from 0; a hidden tab is at -1.
    struct Case {
        int memory, pcode;
        const char* help1;
        const char* canvas;
    };
    // The captions give way in steps. With Memory at 6 both are long, at 7 only the Canvas caption
    // is shortened, and at 8 the help caption is too. PCode at 7 with Memory hidden shortens both,
    // while PCode at 6 does not shorten the help caption.
    const Case cases[] = {
        {-1, -1, "QuickHelp 1", "Canvas && Console"}, {6, 5, "QuickHelp 1", "Canvas && Console"},
        {7, 6, "QuickHelp 1", "Canvas"},              {8, -1, "Help1", "Canvas"},
        {-1, 7, "Help1", "Canvas"},                   {6, -1, "QuickHelp 1", "Canvas && Console"},
    };
    for (const Case& c : cases) {
        const environment::CrowdedCaptions got = environment::crowdedCaptions(c.memory, c.pcode);
        EXPECT_EQ(got.help1, c.help1) << c.memory << " " << c.pcode;
        EXPECT_EQ(got.canvas, c.canvas) << c.memory << " " << c.pcode;
    }

    // Hiding the tab that is in front brings the Canvas tab forward.
    w.areaTabs()->setCurrentWidget(w.areaPage(AreaTab::Memory));
    // Power mode has made the Memory tab visible, so this trigger hides it. It was put in front
    // first, because only a tab in front makes the switch necessary.
    trigger("tabMemory");
    EXPECT_FALSE(tabShown(AreaTab::Memory));
    EXPECT_EQ(w.areaTabs()->currentWidget(), w.areaPage(AreaTab::Canvas));
}

TEST_F(View, TabsMenuGroupCaptions)
{
    trigger("powerMenu");
    // The pointer is kept and its text read again without another call to item(). The checks that
    // follow therefore show that the caption changes when a tab is toggled, and not only when the
    // menu is opened.
    QAction* help = item("tabsGroup1");
    EXPECT_EQ(help->text(), "HIDE &QUICK HELP TABS");
    trigger("tabQuickHelp2");
    EXPECT_FALSE(tabShown(AreaTab::QuickHelp2));
    EXPECT_FALSE(w.action("tabQuickHelp2")->isChecked());
    EXPECT_EQ(help->text(), "SHOW &QUICK HELP TABS") << "as soon as one of the two is hidden";
    // One tab of the group is hidden and one is shown at this point. The SHOW action has to bring
    // back the missing one without toggling the other; the next trigger then finds both shown and
    // hides both.
    help->trigger();
    EXPECT_TRUE(tabShown(AreaTab::QuickHelp1));
    EXPECT_TRUE(tabShown(AreaTab::QuickHelp2));
    EXPECT_EQ(help->text(), "HIDE &QUICK HELP TABS");
    help->trigger();
    EXPECT_FALSE(tabShown(AreaTab::QuickHelp1));
    EXPECT_FALSE(tabShown(AreaTab::QuickHelp2));

    EXPECT_EQ(item("tabsGroup0")->text(), "HIDE TEXT &OUTPUT TAB");
    EXPECT_EQ(item("tabsGroup2")->text(), "HIDE &SOURCE CODE TABS");
    trigger("tabComments");
    EXPECT_EQ(item("tabsGroup2")->text(), "SHOW &SOURCE CODE TABS");
    EXPECT_EQ(item("tabsGroup3")->text(), "HIDE &COMPILED CODE TABS");
}

TEST_F(View, RunMenuWhileRunningAndIdle)
{
    fakeFrontEnd("LDIN 0; INCR; JUMP 2");
    w.editor(1)->setPlainText("loop");
    const char* const idleItems[] = {"run", "showCanvas", "new", "open", "undo", "paste", "store"};
    const char* const runningItems[] = {"halt", "pause"};
    for (const char* name : idleItems)
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    for (const char* name : runningItems)
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    // The names are collected during the run and judged after it, so a failure reports the first
    // item that was in the wrong state. Every call to item() in the timer refreshes the menus
    // while the machine is running, which is the state under test.
    std::vector<std::string> wrong;
    QTimer::singleShot(40, &w, [&] {
        for (const char* name : idleItems)
            if (item(name)->isEnabled())
                wrong.push_back(name);
        for (const char* name : runningItems)
            if (!item(name)->isEnabled())
                wrong.push_back(name);
        w.runControl()->requestHalt();
    });
    QTimer::singleShot(20000, &w, [&] { w.runControl()->requestHalt(); });
    // Returns only when the run has ended, here through the halt requested in the timer. The
    // checks after it therefore see the idle state.
    w.runControl()->runProgram();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_TRUE(item("run")->isEnabled());
    EXPECT_FALSE(item("halt")->isEnabled());

    // Redo is for the editor; with the output pane focused it is off.
    w.output()->setFocus();
    EXPECT_FALSE(item("redo")->isEnabled());
    w.editor(1)->setFocus();
    EXPECT_TRUE(item("redo")->isEnabled());
    // The Compile menu's Pascal-only items.
    trigger("powerMenu");
    // Opening the Run menu takes the focus from the PCode tab's "Trace on Run" check box.
    w.areaTabs()->setCurrentWidget(w.areaPage(AreaTab::PCode));
    QCheckBox* box = w.analysis()->traceOnRunBox();
    box->setFocus();
    // An ASSERT, because without the focus on the box the check after the menu opens would pass
    // without proving anything.
    ASSERT_TRUE(box->hasFocus());
    emit w.menu("runMenu")->aboutToShow();
    EXPECT_FALSE(box->hasFocus());
    EXPECT_TRUE(item("turtleGlobals")->isVisible());
    trigger("languageBASIC");
    EXPECT_FALSE(item("turtleGlobals")->isVisible());
    EXPECT_FALSE(item("initializeLocals")->isVisible());
}

TEST_F(View, FontCaptionsAndTheFontsTheyApply)
{
    struct Case {
        const char* item;
        environment::FontTarget target;
        const char* select;
        const char* restore;
    };
    // Each item works as a switch. While the default font is in use it opens the font dialog; once
    // a font has been chosen it reads "Restore" and puts the default back without asking. The loop
    // takes every item through cancel, accept and restore.
    const Case cases[] = {
        {"programFont", environment::FontTarget::Program, "Select &font for program", "Restore default &font for program"},
        {"consoleFont", environment::FontTarget::Console, "Select font for &console", "Restore default font for &console"},
        {"outputFont", environment::FontTarget::Output, "Select &font for text &output",
         "Restore default font for text &output"},
    };
    trigger("powerMenu"); // the console and output items are the power user's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* a = item(c.item);
        EXPECT_EQ(a->text(), c.select);
        // The font is read again on each call, so the checks see the change. The program font is
        // looked up in editor 5 and not in the first one, to show that a choice reaches editors
        // other than the one in front.
        auto font = [&] {
            switch (c.target) {
            case environment::FontTarget::Program: return w.editor(5)->font();
            case environment::FontTarget::Console: return w.console()->font();
            default: return w.output()->font();
            }
        };
        // The answer changes the font in the dialog before rejecting it, so a window that took
        // over the selection in spite of the cancel would be noticed.
        answers.push_back([](QDialog& d) { // cancelled: nothing changes
            static_cast<QFontDialog&>(d).setCurrentFont(QFont("Liberation Sans", 14));
            return int(QDialog::Rejected);
        });
        a->trigger();
        EXPECT_EQ(a->text(), c.select);
        EXPECT_EQ(font().pointSize(), 10);
        int offered = 0;
        answers.push_back([&](QDialog& d) {
            offered = static_cast<QFontDialog&>(d).currentFont().pointSize();
            static_cast<QFontDialog&>(d).setCurrentFont(QFont("Liberation Sans", 14));
            return int(QDialog::Accepted);
        });
        a->trigger();
        EXPECT_EQ(offered, 10) << "the dialog opens with the current font";
        EXPECT_EQ(a->text(), c.restore);
        EXPECT_EQ(font().pointSize(), 14);
        EXPECT_FALSE(settings().*environment::fontDefaultFlag(c.target));
        EXPECT_EQ((settings().*environment::fontSetting(c.target)).size, 14);
        // No answer is queued for this trigger, since restoring is not expected to open a dialog.
        // A dialog that did open would be cancelled by the fixture, and the font would stay at 14.
        a->trigger();
        EXPECT_EQ(a->text(), c.select);
        EXPECT_EQ(font().family(), "Courier New");
        EXPECT_EQ(font().pointSize(), 10);
        EXPECT_TRUE(settings().*environment::fontDefaultFlag(c.target));
    }
    // The chosen font is what the options file records.
    answers.push_back([](QDialog& d) {
        static_cast<QFontDialog&>(d).setCurrentFont(QFont("Liberation Serif", 12));
        return int(QDialog::Accepted);
    });
    trigger("programFont");
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(w.editor(s)->font().pointSize(), 12) << s;
    // The two lines are searched for as one string, so the flag and the font must follow each
    // other directly, with the flag at minus because a font has been chosen.
    const std::string file = environment::optionsText(settings());
    EXPECT_NE(file.find("DefaultProgramFont-\r\nProgramFont:12,Liberation Serif\r\n"), std::string::npos);
}

TEST_F(View, AnOptionsFileChangesLayoutTabsAndPositionButNeverTheFonts)
{
    answers.push_back([](QDialog& d) {
        static_cast<QFontDialog&>(d).setCurrentFont(QFont("Liberation Serif", 12));
        return int(QDialog::Accepted);
    });
    // The font is chosen before the file is loaded, so that the line DefaultProgramFont+ in the
    // file contradicts the window. If that line were obeyed, the checks on the editor font below
    // would fail.
    trigger("programFont");
    loadOptions("Skelmar Pascal settings\r\nDetachedCanvas\r\nWideEditor\r\nDefaultProgramFont+\r\n"
                "DefaultConsoleFont-\r\nConsoleFont:16,Liberation Sans\r\nTabsAtTop\r\nPowerMenu\r\nLanguageMenu-\r\n"
                "UsageTab+\r\nSyntaxTab+\r\nQuickHelp2Tab-\r\nStartCanv:2000\r\n");
    EXPECT_TRUE(w.canvasForm()->isVisible());
    EXPECT_TRUE(w.tabsForm()->isVisible());
    EXPECT_EQ(w.areaTabs()->currentWidget(), w.areaPage(AreaTab::Canvas));
    EXPECT_TRUE(tabShown(AreaTab::Usage));
    EXPECT_TRUE(tabShown(AreaTab::Syntax));
    EXPECT_FALSE(tabShown(AreaTab::QuickHelp2));
    EXPECT_FALSE(tabShown(AreaTab::Comments));
    EXPECT_EQ(w.areaTabs()->tabPosition(), QTabWidget::North);
    EXPECT_EQ(w.editorTabs()->tabPosition(), QTabWidget::North);
    EXPECT_TRUE(w.action("tabsAtTop")->isChecked());
    EXPECT_FALSE(w.menu("languageMenu")->menuAction()->isVisible());
    // With the language menu hidden, the tab shows the number alone. Once the second file brings
    // the menu back, the caption has the letter again and reads "  1 p  ".
    EXPECT_EQ(w.editorTabs()->tabText(1), "   1   ");
    EXPECT_EQ(item("tabsGroup1")->text(), "SHOW &QUICK HELP TABS");
    // Fonts are the window's own: neither the default flag nor the font lines are read.
    EXPECT_EQ(w.editor(1)->font().family(), "Liberation Serif");
    EXPECT_EQ(item("programFont")->text(), "Restore default &font for program");
    EXPECT_EQ(w.console()->font().family(), "Courier New");
    EXPECT_EQ(item("consoleFont")->text(), "Select font for &console");
    // The new start size gives the canvas its axes at once.
    EXPECT_EQ(w.bench().machine.canvas.rw, 2000);
    // The axes run equally far to both sides of zero: a width of 2000 starts at -1000.
    EXPECT_EQ(w.canvasPanel()->coordinateLabel(0)->text(), "-1000");

    // The simple mode of a file puts everything back beside the editor.
    loadOptions("Skelmar Pascal settings\r\nIntegratedCanvas\r\nWideEditor\r\nTabsAtBottom\r\nSimpleMenu\r\n"
                "LanguageMenu+\r\nUsageTab+\r\n");
    EXPECT_FALSE(w.canvasForm()->isVisible());
    // The file asks for the wide editor and the Usage tab, but SimpleMenu wins over both. The
    // second quick help tab, hidden by the first file and not named in this one, is shown again by
    // the same policy.
    EXPECT_FALSE(w.tabsForm()->isVisible());
    EXPECT_FALSE(tabShown(AreaTab::Usage));
    EXPECT_TRUE(tabShown(AreaTab::QuickHelp2));
    EXPECT_EQ(w.areaTabs()->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(w.menu("languageMenu")->menuAction()->isVisible());
    EXPECT_EQ(w.editorTabs()->tabText(1), "  1 p  ");
}

// What the learner can tick in the simple mode stays ticked when the options are saved and read
// back: the simple-mode policy never undoes a shown item without a word.
TEST_F(View, SimpleModeNeverUnticksWhatItOffers)
{
    // The items are gathered first and triggered afterwards, because a trigger can change which
    // items the menus show while they are being walked through.
    std::vector<QAction*> offered;
    for (QMenu* m : w.menuBar()->findChildren<QMenu*>()) {
        if (!m->menuAction()->isVisible())
            continue;
        // The items take their visible and enabled state from this signal, so it has to come
        // before they are filtered. The item "powerMenu" is left out below because ticking it
        // would end the simple mode.
        emit m->aboutToShow();
        for (QAction* a : m->actions())
            if (a->isCheckable() && a->isVisible() && a->isEnabled() && a->objectName() != "powerMenu")
                offered.push_back(a);
    }
    // Guards against a filter that finds almost nothing, in which case the loop would pass without
    // testing much.
    ASSERT_GT(offered.size(), 5u);
    for (QAction* a : offered) {
        SCOPED_TRACE(a->objectName().toStdString());
        a->trigger();
        // The state is read after the trigger and not assumed to be reversed, since an item of an
        // exclusive choice stays ticked when it is triggered again. Earlier changes are not
        // undone, so each round runs with those of the rounds before it.
        const bool ticked = a->isChecked();
        const QString file = path("back.sko");
        answers.push_back([file](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
        trigger("saveOptions");
        EXPECT_EQ(item(a->objectName().toLatin1().constData())->isChecked(), ticked);
    }
}

TEST_F(View, StatusFieldsHoldFiveDigits)
{
    for (int i = 0; i < 4; ++i) {
        // contentsRect leaves out the frame and margins, so the text is compared with the space it
        // really has. The sample has a minus sign before its five digits, which makes it wider
        // than the digits alone.
        QLabel* l = w.statusLabel(i);
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance("-10591")) << i;
    }
}

TEST_F(View, EightProgramTabsFitAndCtrlPageSwitchesThem)
{
    // The window starts with one program in use; seven more fill all eight slots, and the last one
    // made becomes the current one.
    for (int i = 0; i < 7; ++i)
        trigger("new");
    // Takes the narrowest width that the layout allows, so tabs that fit here fit at any larger
    // size.
    w.resize(w.minimumSizeHint().width(), 724);
    QApplication::processEvents();
    const QTabBar* bar = w.editorTabs()->tabBar();
    for (int s = 1; s <= 8; ++s) {
        // The index of a tab is the same as its slot number, so the programs are at 1 to 8.
        EXPECT_TRUE(bar->isTabVisible(s));
        EXPECT_GE(bar->tabRect(s).left(), 0) << s;
        EXPECT_LE(bar->tabRect(s).right(), w.editorTabs()->width()) << s;
    }
    EXPECT_EQ(w.bench().currentSlot, 8);
    QTest::keyClick(w.editor(8), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w.bench().currentSlot, 1) << "round to the first";
    QTest::keyClick(w.editor(1), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w.bench().currentSlot, 8);
    // The second step back, from 8 to 7, is an ordinary one. Together with the wrap in both
    // directions it shows that slot 0 is never landed on.
    QTest::keyClick(w.editor(8), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w.bench().currentSlot, 7);
    EXPECT_EQ(w.editorTabs()->currentIndex(), 7);
}

TEST_F(View, ErrorBoxShowsTheStartAndClearsAfterASuccessfulCompile)
{
    const QString message =
        "ERROR  (code Syn5if) in line 3:  IF expression should be followed immediately by THEN, which it is not, "
        "and this message goes on far beyond the width of the box so that its end cannot be seen at all";
    bool fails = true;
    // The flag is captured by reference, so the one front end fails for the first compile and
    // succeeds for the second after the flag is changed. On failure it reports through the
    // window's own error dialog, for which an answer is queued below.
    w.bench().frontEnd = [&](environment::Workbench& b, const std::string&, int, bool) {
        if (fails) {
            compiler::ErrorDialog d;
            d.errorBox = message.toStdString();
            b.ui->showErrorDialog(d);
        }
        return !fails;
    };
    answers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    w.editor(1)->setPlainText("wrong");
    w.compile(true, false, true);
    environment::ErrorBox* box = w.errorBox();
    EXPECT_EQ(box->text(), message);
    EXPECT_EQ(box->toolTip(), message);
    EXPECT_TRUE(box->shownText().startsWith("ERROR  (code Syn5if) in line 3:"));
    // The character is the ellipsis. The box keeps the whole message as its text and tool tip and
    // shortens only what it draws.
    EXPECT_TRUE(box->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(box->shownText().size(), message.size());

    fails = false;
    w.compile(true, false, true);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->toolTip().isEmpty());
}

TEST_F(View, NothingMovesWhenARunStartsOrEnds)
{
    fakeFrontEnd("LDIN 0; INCR; JUMP 2");
    w.editor(1)->setPlainText("loop");
    auto places = [&] {
        return std::vector<QRect>{w.editorTabs()->geometry(), w.runButtonWidget()->geometry(),
                                  w.statusLabel(0)->geometry(), w.programLabel()->geometry()};
    };
    const std::vector<QRect> idle = places();
    std::vector<QRect> running;
    bool labelShown = false;
    QTimer::singleShot(40, &w, [&] {
        // The events are processed inside the run so that any move caused by its start has taken
        // place before the positions are taken.
        QApplication::processEvents();
        running = places();
        labelShown = w.runningLabel()->isVisible();
        w.runControl()->requestHalt();
    });
    QTimer::singleShot(20000, &w, [&] { w.runControl()->requestHalt(); });
    w.runControl()->runProgram();
    QApplication::processEvents();
    // Without this check the comparison could pass because nothing had appeared. The label must
    // have been visible while the positions stayed the same.
    EXPECT_TRUE(labelShown);
    EXPECT_EQ(running, idle);
    EXPECT_EQ(places(), idle);
    trigger("powerMenu");
    trigger("traceOnRun"); // TRACE ON shows in the same place
    QApplication::processEvents();
    EXPECT_TRUE(w.traceOnLabel()->isVisible());
    EXPECT_EQ(places(), idle);
}

TEST_F(View, WindowFitsASmallLaptopScreen)
{
    // The least height is the outer one, frame included.
    const int frame = w.frameGeometry().height() - w.geometry().height();
    EXPECT_EQ(w.minimumHeight() + frame, 724);
    EXPECT_EQ(w.frameGeometry().height(), 724) << "the start size";
    EXPECT_LE(w.minimumSizeHint().width(), 1024);
    w.resize(1024, w.minimumHeight());
    QApplication::processEvents();
    const QWidget* central = w.centralWidget();
    // The widgets lie at different depths of the layout, so their corners are mapped to the
    // central widget before the rectangles are compared.
    auto inside = [&](const QWidget* x) {
        return central->rect().contains(QRect(x->mapTo(central, QPoint(0, 0)), x->size()));
    };
    EXPECT_TRUE(inside(w.canvasPanel()));
    EXPECT_TRUE(inside(w.errorBox()));
    EXPECT_GE(w.console()->height(), 70);
    // A taller window gives the editor and the tab set the height.
    w.resize(1024, 760);
    QApplication::processEvents();
    const int editor = w.editorTabs()->height(), tabs = w.areaTabs()->height();
    w.resize(1024, 860);
    QApplication::processEvents();
    // Both have to grow by the full 100 between the heights 760 and 860, which means that no other
    // part of the window takes a share of the extra height.
    EXPECT_EQ(w.editorTabs()->height(), editor + 100);
    EXPECT_EQ(w.areaTabs()->height(), tabs + 100);
}

} // namespace

namespace {

// The detached canvas window passes its keys to a running program, and mouse positions on a
// picture stretched to the window's client area still come out in canvas units.
TEST_F(View, TheCanvasFormPassesKeysAndMouseToTheRunningProgram)
{
    trigger("detached");
    // The two sides differ, so that the scales for x and y differ as well; a mix-up of the two
    // would go unnoticed on a square picture.
    w.canvasForm()->setClientSize(800, 400);
    QApplication::processEvents();
    ASSERT_EQ(canvasPicture()->size(), QSize(800, 400));
    // The program only waits, long enough to be still running when the timer fires after 40
    // milliseconds.
    fakeFrontEnd("LDIN 60000 WAIT");
    w.editor(1)->setPlainText("keys");
    machine::Machine& m = w.bench().machine;
    std::vector<int32_t> seen;
    QTimer::singleShot(40, &w, [&] {
        QTest::keyPress(w.canvasForm(), Qt::Key_A);
        // The key state is read between press and release. The event goes to the form and not to
        // the picture, and 65 is the code of the letter A.
        seen.push_back(m.key(65));
        QTest::keyRelease(w.canvasForm(), Qt::Key_A);
        QMouseEvent move(QEvent::MouseMove, QPointF(400, 100), canvasPicture()->mapToGlobal(QPointF(400, 100)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the new position can be queried on
        // the next line.
        QApplication::sendEvent(canvasPicture(), &move);
        seen.push_back(m.key(machine::query::MouseX));
        seen.push_back(m.key(machine::query::MouseY));
        w.runControl()->requestHalt();
    });
    QTimer::singleShot(20000, &w, [&] { w.runControl()->requestHalt(); });
    w.runControl()->runProgram();
    // Halfway across, 400 of 800, gives 500 on a canvas of 1000 units, and 100 of 400 gives 250.
    // If the timer had never fired, the list would be empty and the check would fail.
    EXPECT_EQ(seen, (std::vector<int32_t>{128, 500, 250}));
}

} // namespace

// Watching a run in the window: breakpoints in the gutter that move with their lines, the paused
// line highlighted, the variables grid's Value column and the call chain on the Vars/Subs tab,
// stepping from idle and from a pause.

#include "analysistabs.h"
#include "gridview.h"
#include "languages.h"
#include "languagemenu.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "recursion_program.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "variable_value.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

using test::Recursion;

struct Paused {
    int highlighted;
    std::string n, r, chain;
    QWidget* currentTab;
    std::string memory; // the Memory Stack grid's text
};

struct Watching : ::testing::Test {
    MainWindow w;
    environment::SourceEditor* editor = nullptr;
    std::vector<Paused> pauses;
    // What to do at each pause, after it is recorded; the run goes on by default.
    std::function<void(size_t)> atPause = [this](size_t) { w.runControl()->continueButton(); };
    QTimer poll;

    Watching()
    {
        w.runModal = [](QDialog&) { return int(QDialog::Accepted); };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        editor = w.editor(1);
        // Timers fire inside the run, also while it waits in a pause.
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, &w, [this] {
            // A pause counts once the run has reached the line end where it takes effect.
            if (!w.bench().machine.paused || editor->executionLine() == 0)
                return;
            pauses.push_back({editor->executionLine(), value("n"), value("r"), chain(), w.areaTabs()->currentWidget(),
                              gridText(*w.analysis()->stackGrid()->gridModel())});
            atPause(pauses.size() - 1);
        });
        poll.start();
        QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); }); // a failing test still ends
    }
    const environment::GridModel& variables() const { return *w.analysis()->variablesGrid()->gridModel(); }
    // The Value column of the variable's row, read from the grid's own model.
    std::string value(const char* name) const
    {
        return test::variableValue(variables(), name);
    }
    static std::string gridText(const environment::GridModel& m)
    {
        std::string out;
        for (int row = 0; row < m.rowCount(); ++row) {
            for (int c = 0; c < m.columnCount(); ++c)
                out += m.text(row, c).toStdString() + "|";
            out += "\n";
        }
        return out;
    }
    // The call chain label, while it shows.
    std::string chain() const
    {
        const QLabel* l = w.analysis()->callChainLabel();
        return l->isVisibleTo(l->parentWidget()) ? l->text().toStdString() : "(hidden)";
    }
    void clickGutter(int line)
    {
        const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
        const int y = editor->cursorRect(QTextCursor(block)).center().y();
        QTest::mouseClick(editor->gutter(), Qt::LeftButton, {}, QPoint(4, y));
    }
};

TEST_F(Watching, GutterClicksToggleBreakpointsThatMoveWithTheirLines)
{
    editor->setPlainText("a\nb\nc\nd\ne");
    clickGutter(3);
    clickGutter(5);
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{3, 5}));

    // Two lines inserted above, by typing at the end of line 1 and at the start of the text.
    QTextCursor c(editor->document()->findBlockByNumber(0));
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText("\nnew");
    QTextCursor(editor->document()).insertText("top\n");
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{5, 7}));

    // The three lines above the first breakpoint's line deleted.
    QTextCursor d(editor->document()->findBlockByNumber(0));
    d.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
    d.removeSelectedText();
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{2, 4}));
    EXPECT_EQ(editor->document()->findBlockByNumber(1).text(), "c");

    clickGutter(2);
    EXPECT_EQ(editor->breakpointLines(), (std::vector<int>{4}));
}

TEST_F(Watching, BreakpointInARecursionPausesPerActivationWithTheInnermostValues)
{
    editor->setPlainText(Recursion);
    editor->toggleBreakpoint(8);
    QTest::mouseClick(w.runButtonWidget(), Qt::LeftButton);
    ASSERT_EQ(pauses.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pauses[i].highlighted, 8);
        EXPECT_EQ(pauses[i].n, std::to_string(3 - i));
        EXPECT_EQ(pauses[i].r, "0");
    }
    EXPECT_EQ(pauses[0].chain, "Line 8, calls: rec > fact");
    EXPECT_EQ(pauses[2].chain, "Line 8, calls: rec > fact > fact > fact");
    EXPECT_EQ(w.output()->toPlainText(), "6\n");
    EXPECT_EQ(editor->executionLine(), 0); // the highlight goes with the run
    EXPECT_EQ(w.bench().machine.state, machine::Idle);

    // A breakpoint leaves the tab set as the learner has it.
    for (const Paused& p : pauses)
        EXPECT_EQ(p.currentTab, w.areaPage(environment::AreaTab::Canvas));
    // The Memory tab's grids are refreshed at each pause: each activation adds its frame.
    EXPECT_NE(pauses[0].memory, "");
    EXPECT_NE(pauses[1].memory, pauses[0].memory);
    EXPECT_NE(pauses[2].memory, pauses[1].memory);
    // With the run over the grid keeps the final values, the chain says so; the next compile
    // brings the stored table back.
    EXPECT_EQ(value("r"), "6");
    EXPECT_EQ(chain(), "After the run (kept until the next compile)");
    w.compile(true, false, true);
    const environment::GridModel& m = variables();
    EXPECT_EQ(m.columnCount(), 8);
    EXPECT_EQ(m.heading(1), "Context");
    EXPECT_EQ(m.text(5, 1), "(0) PROGRAM");
    EXPECT_EQ(chain(), "(hidden)");
}

TEST_F(Watching, TheValueColumnGoesWhileTheRunGoesOn)
{
    editor->setPlainText(Recursion);
    editor->toggleBreakpoint(8);
    std::vector<int> columnsOnContinue;
    atPause = [&](size_t) {
        w.runControl()->continueButton();
        columnsOnContinue.push_back(variables().columnCount());
        EXPECT_EQ(chain(), "(hidden)");
    };
    QTest::mouseClick(w.runButtonWidget(), Qt::LeftButton);
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_EQ(columnsOnContinue, (std::vector<int>{8, 8, 8}));
}

TEST_F(Watching, StepFromIdleThenStepOverThenHalt)
{
    editor->setPlainText(Recursion);
    QTabWidget* tabs = w.areaTabs();
    atPause = [&](size_t k) {
        if (k == 0) {
            // Stepping on from a step: the learner's look at the canvas is left alone.
            tabs->setCurrentWidget(w.areaPage(environment::AreaTab::Canvas));
            w.runWatch()->stepButton()->click(); // from line 15 into fact
        } else if (k == 1)
            w.action("stepOver")->trigger(); // line 7 to line 8
        else if (k == 2)
            w.runWatch()->cursorButton()->click();
        else
            w.runControl()->runButton(); // HALT
    };
    // Run to cursor from line 8 to line 16, where the cursor stands.
    QTextCursor c(editor->document()->findBlockByNumber(15));
    editor->setTextCursor(c);
    w.action("stepLine")->trigger();
    ASSERT_EQ(pauses.size(), 4u);
    // Stepping leaves the canvas in view: the values show in the strip under it.
    EXPECT_EQ(pauses[0].currentTab, w.areaPage(environment::AreaTab::Canvas));
    EXPECT_FALSE(w.bench().settings.varsSubsTab);
    EXPECT_EQ(pauses[1].currentTab, w.areaPage(environment::AreaTab::Canvas));
    EXPECT_EQ(pauses[0].chain, "Line 15, calls: rec");
    EXPECT_EQ(pauses[1].chain, "Line 7, calls: rec > fact");
    EXPECT_EQ(pauses[0].highlighted, 15);
    EXPECT_EQ(pauses[0].n, ""); // fact has no open activation yet
    EXPECT_EQ(pauses[1].highlighted, 7);
    EXPECT_EQ(pauses[1].n, "3");
    EXPECT_EQ(pauses[2].highlighted, 8);
    EXPECT_EQ(pauses[3].highlighted, 16);
    EXPECT_EQ(pauses[3].r, "6");
    EXPECT_EQ(pauses[3].n, "");
    EXPECT_EQ(w.output()->toPlainText(), ""); // halted before line 16 ran
    EXPECT_EQ(w.bench().machine.state, machine::Idle);
}

TEST_F(Watching, ThePauseButtonShowsWhereTheRunStands)
{
    editor->setPlainText("program spin;\n"
                         "var k: integer;\n"
                         "begin\n"
                         "  k := 0;\n"
                         "  while true do\n"
                         "    k := k + 1\n"
                         "end.\n");
    std::string k;
    atPause = [&](size_t) {
        k = value("k");
        w.runControl()->runButton(); // HALT
    };
    QTimer click;
    click.setInterval(2);
    QObject::connect(&click, &QTimer::timeout, &w, [&] {
        if (w.bench().machine.cycles > 2000 && !w.bench().machine.paused) {
            click.stop();
            QTest::mouseClick(w.pauseButtonWidget(), Qt::LeftButton);
        }
    });
    click.start();
    QTest::mouseClick(w.runButtonWidget(), Qt::LeftButton);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_TRUE(pauses[0].highlighted == 5 || pauses[0].highlighted == 6) << pauses[0].highlighted;
    EXPECT_EQ(variables().text(5, 0), "k");
    EXPECT_GT(std::stoi(k), 0) << k;
    EXPECT_EQ(w.bench().machine.state, machine::Idle);
}

// The values of a BASIC and a Python function's innermost activation, at a breakpoint on the
// line after the local is set; the shared grid shows them on the Memory tab too.
TEST_F(Watching, BasicAndPythonPauseAtABreakpointWithTheirValues)
{
    struct Case {
        int language;
        const char* text;
        int line;
        const char* local;
        const char* value;
        const char* chain;
    };
    const Case cases[] = {
        {environment::Basic,
         "r%=FNtwice(21)\nWRITELN(STR(r%))\nEND\n\nDEF FNtwice(n%)\n LOCAL t$\n t$=\"it's\"\n =n%*2\n",
         8, "t$", "'it''s'", "Line 8, calls: PROGRAM > FNtwice"},
        {environment::Python,
         "def twice(n):\n  t = 'ok'\n  return n * 2\n\ndef main():\n  r = twice(21)\n  writeln(str(r))\n",
         3, "t", "'ok'", "Line 3, calls: PROGRAM > main > twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        pauses.clear();
        w.languages()->chooseLanguage(c.language);
        editor = w.editor(w.bench().currentSlot);
        editor->setPlainText(c.text);
        editor->toggleBreakpoint(c.line);
        std::string local, n, onMemory;
        atPause = [&](size_t) {
            local = value(c.local);
            n = value(c.language == environment::Basic ? "n%" : "n");
            // The Memory tab takes the shared grid while it shows the Variables Table.
            w.bench().settings.showMemVars = true;
            w.areaTabs()->setCurrentWidget(w.analysis()->memoryPage());
            if (w.analysis()->variablesGrid()->parentWidget() == w.analysis()->memoryPage())
                onMemory = value(c.local);
            w.areaTabs()->setCurrentWidget(w.areaPage(environment::AreaTab::Canvas));
            w.runControl()->continueButton();
        };
        QTest::mouseClick(w.runButtonWidget(), Qt::LeftButton);
        ASSERT_EQ(pauses.size(), 1u);
        EXPECT_EQ(pauses[0].highlighted, c.line);
        EXPECT_EQ(n, "21");
        EXPECT_EQ(local, c.value);
        EXPECT_EQ(onMemory, local);
        EXPECT_EQ(pauses[0].chain, c.chain);
        EXPECT_EQ(w.output()->toPlainText(), "42\n");
        editor->toggleBreakpoint(c.line);
    }
}

} // namespace

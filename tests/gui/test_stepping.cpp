// Watching a run in the window: breakpoints in the gutter that move with their lines, the paused
// line highlighted, the Watch tab's values and call chain, stepping from idle and from a pause.

#include "mainwindow.h"
#include "runwatch.h"
#include "sourceeditor.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

// fact(3) recursing down to fact(1); line 8 is the function's IF, line 11 the recursive call.
const char* const Recursion =
    "program rec;\n"
    "var r: integer;\n"
    "\n"
    "function fact(n: integer): integer;\n"
    "var here: string;\n"
    "begin\n"
    "  here := 'in';\n"
    "  if n <= 1 then\n"
    "    result := 1\n"
    "  else\n"
    "    result := n * fact(n - 1)\n"
    "end;\n"
    "\n"
    "begin\n"
    "  r := fact(3);\n"
    "  writeln(str(r))\n"
    "end.\n";

struct Paused {
    int highlighted;
    std::string n, r, chain;
};

struct Watching : ::testing::Test {
    MainWindow w;
    environment::SourceEditor* editor = nullptr;
    std::vector<Paused> pauses;
    // What to do at each pause, after it is recorded; the run goes on by default.
    std::function<void(size_t)> atPause = [this](size_t) { w.continueButton(); };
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
            pauses.push_back({editor->executionLine(), value("n"), value("r"), w.runWatch()->callChain()->text().toStdString()});
            atPause(pauses.size() - 1);
        });
        poll.start();
        QTimer::singleShot(20000, &w, [this] { w.requestHalt(); }); // a failing test still ends
    }
    std::string value(const char* name) const
    {
        const QTableWidget* t = w.runWatch()->variables();
        for (int row = 0; row < t->rowCount(); ++row)
            if (t->item(row, 0) && t->item(row, 0)->text() == QLatin1String(name))
                return t->item(row, 2)->text().toStdString();
        return "(none)";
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
}

TEST_F(Watching, StepFromIdleThenStepOverThenHalt)
{
    editor->setPlainText(Recursion);
    atPause = [this](size_t k) {
        if (k == 0)
            w.runWatch()->stepButton()->click(); // from line 15 into fact
        else if (k == 1)
            w.action("stepOver")->trigger(); // line 7 to line 8
        else if (k == 2)
            w.runWatch()->cursorButton()->click();
        else
            w.runButton(); // HALT
    };
    // Run to cursor from line 8 to line 16, where the cursor stands.
    QTextCursor c(editor->document()->findBlockByNumber(15));
    editor->setTextCursor(c);
    w.action("stepLine")->trigger();
    ASSERT_EQ(pauses.size(), 4u);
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
    atPause = [this](size_t) { w.runButton(); }; // HALT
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
    const QTableWidget* t = w.runWatch()->variables();
    ASSERT_EQ(t->item(5, 0)->text(), "k");
    EXPECT_GT(t->item(5, 2)->text().toInt(), 0);
    EXPECT_EQ(w.bench().machine.state, machine::Idle);
}

} // namespace

// Going back through a run in the window, in every language: each step back shows exactly what
// the forward step to that point showed (line, variables, watch strip, output, Memory grid,
// cycle count); stepping forward again lands on the same points; the timeline moves the whole
// run; Continue from the past goes on live and the run ends as it would have.

#include "analysistabs.h"
#include "gridview.h"
#include "languages.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "travelwatch.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;
using environment::TravelWatch;

namespace {

struct Seen {
    int line = 0;
    int depth = 0;
    uint64_t cycles = 0;
    std::string strip, output, memory;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "line " << s.line << " depth " << s.depth << " cycle " << s.cycles << " strip [" << s.strip << "] output ["
        << s.output << "]";
}

struct Program {
    int language;
    const char* text;
    int cursorLine; // a line run more than once
};

void PrintTo(const Program& p, std::ostream* os) { *os << "language " << p.language; }

// A loop calling a function and writing a line each turn.
const Program programs[] = {
    {environment::Pascal,
     "program t;\nvar i, s: integer;\n\nfunction sq(n: integer): integer;\nbegin\n  result := n * n\nend;\n\n"
     "begin\n  s := 0;\n  for i := 1 to 3 do\n  begin\n    s := s + sq(i);\n    writeln(str(s))\n  end\nend.\n",
     14},
    {environment::Basic, "s%=0\nFOR i%=1 TO 3\n s%=s%+FNsq(i%)\n WRITELN(STR(s%))\nNEXT\nEND\n\nDEF FNsq(n%)\n=n%*n%\n", 4},
    {environment::Python,
     "def sq(n):\n  return n * n\n\ndef main():\n  s = 0\n  for i in range(1, 4, 1):\n    s = s + sq(i)\n    writeln(str(s))\n",
     8},
};

struct Travelling : ::testing::TestWithParam<Program> {
    MainWindow w;
    QTimer poll;
    // One action per pause (the run stays paused after a step back, so the next tick finds it
    // paused again); what the window showed before each action is kept.
    std::vector<std::function<void()>> script;
    size_t next = 0;
    std::vector<Seen> seen;

    Travelling()
    {
        w.runModal = [](QDialog&) { return int(QDialog::Accepted); };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &w, [this] {
            if (!w.bench().machine.paused || editor()->executionLine() == 0)
                return;
            seen.push_back(look());
            if (next < script.size())
                script[next++]();
            else
                w.runControl()->runButton(); // HALT
        });
        QTimer::singleShot(30000, &w, [this] { w.runControl()->requestHalt(); }); // a failing test still ends
    }
    environment::SourceEditor* editor() { return w.editor(w.bench().currentSlot); }
    TravelWatch& travel() { return *w.travelWatch(); }
    Seen look()
    {
        const machine::Machine& m = w.bench().machine;
        Seen s;
        s.line = editor()->executionLine();
        s.depth = m.returnHeight;
        s.cycles = m.cycles;
        s.strip = w.watchStrip()->toPlainText().toStdString();
        s.output = w.output()->toPlainText().toStdString();
        const environment::GridModel& g = *w.analysis()->stackGrid()->gridModel();
        for (int row = 0; row < g.rowCount(); ++row)
            for (int c = 0; c < g.columnCount(); ++c)
                s.memory += g.text(row, c).toStdString() + "|";
        return s;
    }
    void start()
    {
        w.chooseLanguage(GetParam().language);
        editor()->setPlainText(GetParam().text);
    }
    // Steps line by line from idle to the end (or `most` pauses), keeping what each pause shows.
    std::vector<Seen> forward(size_t most)
    {
        seen.clear();
        script.assign(most, [this] { w.runWatch()->stepLine(); });
        next = 0;
        poll.start();
        w.runWatch()->stepLine();
        poll.stop();
        EXPECT_FALSE(seen.empty()) << w.output()->toPlainText().toStdString() << "|" << int(w.bench().machine.stopReason) << "|" << w.bench().machine.cycles
                                   << "|" << w.bench().currentSlot;
        return seen;
    }
};

TEST_P(Travelling, BackAndForthShowsExactlyWhatTheForwardStepsShowed)
{
    start();
    const std::vector<Seen> steps = forward(40);
    ASSERT_GE(steps.size(), 10u);
    const std::string finalOutput = w.output()->toPlainText().toStdString();
    ASSERT_FALSE(finalOutput.empty());

    // Eight steps forward live, then back to the first pause, then forward again through the
    // recording, then a timeline move to the start and to the present.
    const size_t k = 8;
    script.clear();
    next = 0;
    seen.clear();
    for (size_t i = 0; i < k; ++i)
        script.push_back([this] { w.runWatch()->stepLine(); });
    for (size_t i = 0; i < k; ++i)
        script.push_back([this] { w.action("stepBack")->trigger(); });
    script.push_back([this] { w.action("stepBack")->trigger(); }); // nothing before the first
    for (size_t i = 0; i < k; ++i)
        script.push_back([this] { w.runWatch()->stepLine(); });
    script.push_back([this] { travel().moveTo(0); });
    script.push_back([this] { travel().moveTo(UINT64_MAX); });
    poll.start();
    w.runWatch()->stepLine();
    poll.stop();
    ASSERT_GE(seen.size(), 3 * k + 4);
    for (size_t i = 0; i <= k; ++i)
        EXPECT_EQ(seen[i], steps[i]) << "live step " << i;
    for (size_t i = 0; i <= k; ++i)
        EXPECT_EQ(seen[k + i], steps[k - i]) << "back to " << k - i;
    EXPECT_EQ(seen[2 * k + 1], steps[0]) << "the first line has nothing before it";
    for (size_t i = 1; i <= k; ++i)
        EXPECT_EQ(seen[2 * k + 1 + i], steps[i]) << "forward again to " << i;
    EXPECT_EQ(seen[3 * k + 2].cycles, 0u) << "the timeline's start";
    EXPECT_EQ(seen[3 * k + 2].output, "");
    EXPECT_EQ(seen[3 * k + 3], steps[k]) << "the timeline's end is the present";
}

TEST_P(Travelling, StepBackOverCursorBreakpointThenContinueLive)
{
    start();
    const std::vector<Seen> steps = forward(40);
    const std::string finalOutput = w.output()->toPlainText().toStdString();
    const int cursor = GetParam().cursorLine;
    // The last pause before `at` that keeps to a depth, or stands at the cursor line.
    auto before = [&](size_t at, auto keep) {
        for (size_t i = at; i-- > 0;)
            if (keep(steps[i]))
                return i;
        return at;
    };
    const size_t k = std::min<size_t>(steps.size() - 1, 14);
    const size_t over = before(k, [&](const Seen& s) { return s.depth <= steps[k].depth; });
    const size_t atCursor = before(over, [&](const Seen& s) { return s.line == cursor; });
    ASSERT_LT(atCursor, over) << "the cursor line runs before step " << over;
    const size_t atBreak = before(atCursor, [&](const Seen& s) { return s.line == steps[1].line; });
    ASSERT_LT(atBreak, atCursor);

    script.clear();
    next = 0;
    seen.clear();
    for (size_t i = 0; i < k; ++i)
        script.push_back([this] { w.runWatch()->stepLine(); });
    script.push_back([this] { w.action("stepBackOver")->trigger(); });
    script.push_back([&] {
        QTextCursor c(editor()->document()->findBlockByNumber(cursor - 1));
        editor()->setTextCursor(c);
        w.action("runBackToCursor")->trigger();
    });
    script.push_back([&] {
        editor()->toggleBreakpoint(steps[1].line);
        w.action("runBackToBreakpoint")->trigger();
    });
    script.push_back([&] {
        editor()->toggleBreakpoint(steps[1].line);
        w.runControl()->continueButton(); // live from here: the recording after it goes
    });
    poll.start();
    w.runWatch()->stepLine();
    poll.stop();
    ASSERT_GE(seen.size(), k + 4);
    EXPECT_EQ(seen[k], steps[k]);
    EXPECT_EQ(seen[k + 1], steps[over]) << "step back over";
    EXPECT_EQ(seen[k + 2], steps[atCursor]) << "run back to cursor";
    EXPECT_EQ(seen[k + 3], steps[atBreak]) << "run back to breakpoint";
    // Continued live from there: the run ends as the first one did.
    EXPECT_EQ(w.bench().machine.state, machine::Idle);
    EXPECT_EQ(w.output()->toPlainText().toStdString(), finalOutput);
    EXPECT_EQ(w.bench().machine.cycles, w.travelWatch()->travel().endCycle());

    // After the end, a step back shows the last pause again and the timeline stays until the next
    // compile.
    w.action("stepBack")->trigger();
    EXPECT_EQ(look(), steps.back());
    EXPECT_TRUE(travel().timeline()->isVisibleTo(&w));
    w.compile(true, false, false);
    EXPECT_FALSE(travel().timeline()->isVisibleTo(&w));
}

INSTANTIATE_TEST_SUITE_P(Languages, Travelling, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::to_string(info.param.language); });

} // namespace

// Going back through a run in the window, in every language: each step back shows exactly what
// the forward step to that point showed (line, variables, watch strip, output, Memory grid,
// cycle count); stepping forward again lands on the same points; the timeline moves the whole
// run; Continue from the past goes on live and the run ends as it would have.

#include "analysistabs.h"
#include "gridview.h"
#include "recursion_program.h"
#include "instructionstep.h"
#include "PCodeTypes.h"
#include "languages.h"
#include "languagemenu.h"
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
    // Also a pause where no source line shows (an instruction of the program's prologue).
    bool anyPause = false;

    Travelling()
    {
        w.runModal = [](QDialog&) { return int(QDialog::Accepted); };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &w, [this] {
            if (!w.bench().machine.paused || (editor()->executionLine() == 0 && !anyPause))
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
        w.languages()->chooseLanguage(GetParam().language);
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

// What an instruction step shows: the point, the PCode grid's cell, the register panel, and the
// Variables, Memory and watch strip as they follow.
struct InstructionSeen {
    uint64_t cycles = 0;
    bool midLine = false;
    int row = -1, column = -1;
    std::string cell, panel, variables;
    Seen shown;
    bool operator==(const InstructionSeen&) const = default;
};

void PrintTo(const InstructionSeen& s, std::ostream* os)
{
    *os << "cycle " << s.cycles << (s.midLine ? " inside" : " line end") << " cell " << s.row << "," << s.column
        << " [" << s.cell << "] variables [" << s.variables << "] ";
    PrintTo(s.shown, os);
    *os << " memory " << s.shown.memory.size();
}

TEST_P(Travelling, StepInstructionShowsEachInstructionAndStepsBackExactly)
{
    start();
    std::vector<InstructionSeen> at;
    auto lookInstruction = [this] {
        const machine::Machine& m = w.bench().machine;
        InstructionSeen s;
        s.cycles = m.cycles;
        s.midLine = m.midLine;
        const environment::Grid* grid = w.analysis()->pcodeGrid();
        const QModelIndex i = grid->currentIndex();
        s.row = i.row();
        s.column = i.column();
        s.cell = grid->gridModel()->text(i.row(), i.column()).toStdString();
        const auto* panel = travel().instructionStep()->panel();
        EXPECT_TRUE(panel->isVisibleTo(&w));
        s.panel = panel->toPlainText().toStdString();
        const environment::VariablesModel* v = w.analysis()->variablesModel();
        for (int r = 0; r < v->rowCount(); ++r)
            s.variables += v->text(r, environment::VariablesModel::ValueColumn).toStdString() + "|";
        s.shown = look();
        // The cell is the instruction about to run, and the panel shows the evaluation stack.
        const auto [line, position] = environment::InstructionStep::nextInstruction(m);
        const machine::PCodeLine& rec = w.bench().machine.pcode().lines[static_cast<size_t>(line)];
        const int code = rec.values[static_cast<size_t>(position)];
        EXPECT_TRUE(s.cell == machine::pcodes[static_cast<size_t>(code)].mnemonic || s.cell == std::to_string(code))
            << s.cell << " for code " << code << " at " << line << "." << position;
        EXPECT_NE(s.panel.find("Evaluation stack (" + std::to_string(m.evalHeight) + ")"), std::string::npos) << s.panel;
        return s;
    };
    const size_t k = 14;
    anyPause = true;
    script.clear();
    next = 0;
    seen.clear();
    auto step = [&] {
        at.push_back(lookInstruction());
        w.action("stepInstruction")->trigger();
    };
    auto back = [&] {
        at.push_back(lookInstruction());
        w.action("stepBackInstruction")->trigger();
    };
    for (size_t i = 0; i < k; ++i)
        script.push_back(step);
    for (size_t i = 0; i < k; ++i)
        script.push_back(back);
    for (size_t i = 0; i < k; ++i)
        script.push_back(step);
    script.push_back([&] { at.push_back(lookInstruction()); });
    poll.start();
    w.action("stepInstruction")->trigger();
    poll.stop();
    ASSERT_EQ(at.size(), 3 * k + 1);
    int inside = 0;
    for (size_t i = 0; i <= k; ++i) {
        EXPECT_EQ(at[i].cycles, i + 1) << "one instruction a step";
        inside += at[i].midLine;
    }
    EXPECT_GT(inside, 3);
    // Back one instruction at a time, then forward again through the recording to the present.
    for (size_t i = 0; i <= k; ++i)
        EXPECT_EQ(at[k + i], at[k - i]) << "back to " << k - i;
    for (size_t i = 0; i <= k; ++i)
        EXPECT_EQ(at[2 * k + i], at[i]) << "forward again to " << i;
}

// The points a step lands on, found window by window backwards from checkpoints near the
// present, are those of a walk from the start: in each language and in a recursion.
TEST_P(Travelling, WindowsBackFromThePresentFindTheSamePoints)
{
    // Also calls as statements, whose return is followed at once by the next source line.
    const char* const calls = "program p;\nvar i, s: integer;\n\nprocedure add(n: integer);\nbegin\n  s := s + n\nend;\n\n"
                              "begin\n  s := 0;\n  for i := 1 to 4 do\n  begin\n    add(i);\n    add(2 * i)\n  end;\n"
                              "  writeln(str(s))\nend.\n";
    const bool pascal = GetParam().language == environment::Pascal;
    for (const char* text : {GetParam().text, pascal ? test::Recursion : nullptr, pascal ? calls : nullptr}) {
        if (!text)
            continue;
        w.languages()->chooseLanguage(GetParam().language);
        editor()->setPlainText(text);
        travel().travel().firstSpacing = 8;
        travel().travel().spacingFollowsCost = false;
        w.runControl()->runProgram();
        ASSERT_EQ(w.bench().machine.state, machine::Idle);
        ASSERT_GT(travel().travel().checkpointCount(), 10u);
        travel().fullWalkLimit = UINT64_MAX;
        const std::vector<uint64_t> fromStart = travel().allPoints();
        ASSERT_GT(fromStart.size(), 5u);
        for (uint64_t window : {1, 5, 40}) {
            travel().fullWalkLimit = 0;
            travel().walkWindow = window;
            travel().windowsResumed = 0;
            EXPECT_EQ(travel().allPoints(), fromStart) << "window " << window;
            EXPECT_GT(travel().windowsResumed, window < 40 ? 3u : 0u) << "window " << window;
        }
        // And the steps back land on them.
        travel().walkWindow = 3;
        travel().allPoints();
        w.action("stepBack")->trigger();
        EXPECT_EQ(w.bench().machine.cycles, fromStart.back());
        w.action("stepBack")->trigger();
        EXPECT_EQ(w.bench().machine.cycles, fromStart[fromStart.size() - 2]);
        travel().fullWalkLimit = 20000000;
        travel().walkWindow = uint64_t(1) << 20;
    }
}

// A run that ends in a run-time error shows the error on the timeline, with its output lines.
TEST(TravelMarks, TheTimelineMarksTheRunTimeError)
{
    MainWindow w;
    w.runModal = [](QDialog&) { return int(QDialog::Accepted); };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.firstActivation();
    w.languages()->chooseLanguage(environment::Pascal);
    w.editor(w.bench().currentSlot)
        ->setPlainText("program e;\nvar i, z: integer;\nbegin\n  z := 0;\n  for i := 1 to 3 do\n    writeln(str(i));\n"
                       "  i := 10 / z\nend.\n");
    w.runControl()->runProgram();
    ASSERT_EQ(w.bench().machine.stopReason, machine::Machine::Stop::RuntimeError);
    const auto marks = w.travelWatch()->timelineMarks();
    int errors = 0, outputs = 0;
    for (const auto& [where, kind] : marks) {
        errors += kind == "error";
        outputs += kind == "output";
        EXPECT_GE(where, 0.0);
        EXPECT_LE(where, 1.0);
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(outputs, 3);
    EXPECT_TRUE(w.travelWatch()->timeline()->isVisibleTo(&w));
}

INSTANTIATE_TEST_SUITE_P(Languages, Travelling, ::testing::ValuesIn(programs),
                         [](const auto& info) { return std::to_string(info.param.language); });

} // namespace

// The stepper inside a run: a breakpoint set while the program runs, and the watch leaving once
// nothing needs it. (The pause sequences themselves are tested through skelmarc.)

#include "pcode_asm.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace skelmar;
using environment::Stepper;
using environment::Workbench;

namespace {

struct QuietUi : environment::WorkbenchUi {
    void showErrorDialog(const compiler::ErrorDialog&) override {}
    void showMessage(const std::string&) override {}
};

// Line 5 runs 2000 times; line 7 once, after the loop.
const char* const Loop = "program loop;\n"
                         "var i, k: integer;\n"
                         "begin\n"
                         "  for i := 1 to 2000 do\n"
                         "    k := k + i;\n"
                         "  k := k + 1;\n"
                         "  k := -k\n"
                         "end.\n";

struct Running : ::testing::Test {
    test::RecordingHost host;
    Workbench bench{host};
    QuietUi ui;
    std::vector<std::pair<int, int32_t>> stops; // line, k

    Running()
    {
        bench.ui = &ui;
        bench.settings.language = 1;
        EXPECT_TRUE(bench.compile(Loop, true, false, true));
        bench.stepper.onPause = [this](const Stepper::Stop& s) {
            stops.emplace_back(s.sourceLine, bench.machine.peek(bench.tables.symbols.variable(
                                                  bench.tables.symbols.findVariable("k")).index));
        };
    }
};

TEST_F(Running, BreakpointSetDuringTheRunPausesAtTheNextBeginningOfItsLine)
{
    int events = 0;
    host.onEvents = [&] {
        if (++events == 100) // mid-loop: the window's gutter click
            bench.stepper.setBreakpoints({7});
    };
    bench.run();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].first, 7);
    EXPECT_EQ(stops[0].second, 2001001); // lines 5 and 6 have run, line 7 not yet
    EXPECT_EQ(bench.machine.lineWatch(), nullptr);
}

TEST_F(Running, TheWatchLeavesWhenTheLastBreakpointGoes)
{
    bench.stepper.setBreakpoints({5});
    bench.stepper.onPause = [this](const Stepper::Stop& s) {
        stops.emplace_back(s.sourceLine, 0);
        if (stops.size() == 3)
            bench.stepper.setBreakpoints({});
    };
    bool watchedAfter = false;
    host.onEvents = [&] {
        if (stops.size() == 3 && bench.machine.cycles > 1000 && bench.machine.lineWatch() != nullptr)
            watchedAfter = true;
    };
    bench.run();
    EXPECT_EQ(stops.size(), 3u);
    EXPECT_FALSE(watchedAfter);
    EXPECT_EQ(bench.machine.peek(bench.tables.symbols.variable(bench.tables.symbols.findVariable("k")).index), -2001001);
}

} // namespace

// The line watch: it sees every line end while installed, leaves the window's update rhythm as
// it was, and once removed (also by itself, mid-run) leaves nothing behind.

#include "pcode_asm.h"

#include <gtest/gtest.h>

#include <vector>

using skelmar::machine::LineWatch;
using skelmar::machine::Machine;
using skelmar::test::TestMachine;

namespace {

struct Watch : LineWatch {
    std::vector<int> next; // the line about to begin at each line end
    int removeAfter = -1;  // removes itself after this many line ends
    bool pauseOnce = false;
    void lineEnd(Machine& m) override
    {
        next.push_back(m.line + 1);
        if (pauseOnce) {
            pauseOnce = false;
            m.paused = true;
        }
        if (static_cast<int>(next.size()) == removeAfter)
            m.setLineWatch(nullptr);
    }
};

// Three lines a turn, 250000 turns, updating off.
const char* const Loop = "NDAT LDIN 250000 STVG 300; LDVG 300 DECR STVG 300; LDVG 300 IFNO 5 JUMP 2; UDAT";

// The loop run once plainly and once with the watch installed.
struct LineWatchRuns : ::testing::Test {
    TestMachine plain, t;
    Watch w;
    void runBoth()
    {
        plain.settings.maxNoupdate = t.settings.maxNoupdate = 300000;
        plain.run(Loop);
        t.m.setLineWatch(&w);
        t.run(Loop);
    }
};

TEST_F(LineWatchRuns, SeesEveryLineEndAndKeepsTheUpdateRhythm)
{
    runBoth();
    EXPECT_EQ(w.next.size(), 1u + 2u * 250000u); // line 1, then lines 2 and 3 each turn (the last IFNO leaves)
    EXPECT_EQ(w.next[0], 2);
    EXPECT_EQ(w.next[1], 3);
    EXPECT_EQ(w.next[2], 2);
    EXPECT_EQ(t.host.events, plain.host.events);
    EXPECT_EQ(t.m.cycles, plain.m.cycles);
}

TEST_F(LineWatchRuns, RemovedMidRunItSeesNoMoreAndTheThresholdIsBack)
{
    w.removeAfter = 10;
    runBoth();
    EXPECT_EQ(w.next.size(), 10u);
    EXPECT_EQ(t.m.lineWatch(), nullptr);
    EXPECT_EQ(t.host.events, plain.host.events);
    EXPECT_EQ(t.m.nextUpdate, plain.m.nextUpdate);
}

TEST(LineWatch, PausesBeforeTheNextLine)
{
    TestMachine t;
    Watch w;
    w.pauseOnce = true;
    int turns = 0;
    uint64_t cyclesWhilePaused = 0;
    t.host.onEvents = [&] {
        if (t.m.paused && ++turns == 5) {
            cyclesWhilePaused = t.m.cycles;
            t.m.paused = false;
        }
    };
    t.m.setLineWatch(&w);
    t.run("LDIN 1 LDIN 2; LDIN 3");
    EXPECT_EQ(turns, 5);
    EXPECT_EQ(cyclesWhilePaused, 2u); // only the first line had run
    EXPECT_EQ(t.m.cycles, 3u);
}

} // namespace

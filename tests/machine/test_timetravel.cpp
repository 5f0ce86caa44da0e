// Time travel: the state reached by going back from a recorded run's end to cycle c is the state
// of a fresh run stopped at c, for random programs and for a program fed keys, the clock and
// random numbers; there and back again lands on the same state; the checkpoints keep within
// their memory bound.

#include "fastpath_diff.h"
#include "pcode_asm.h"
#include "timetravel.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace skelmar;
using machine::Machine;
using machine::TimeTravel;

namespace {

// Everything a run shows at a line end, compared; "" when the same.
std::string difference(const Machine& x, const test::RecordingHost& hx, const Machine& y, const test::RecordingHost& hy)
{
    std::ostringstream d;
    auto check = [&](bool same, const char* what) {
        if (!same)
            d << what << " differs; ";
    };
    check(x.cycles == y.cycles, "cycle count");
    check(x.memory == y.memory, "memory");
    check(x.evalHeight == y.evalHeight && std::equal(x.eval.begin(), x.eval.begin() + x.evalHeight + 1, y.eval.begin()),
          "evaluation stack");
    check(x.returnHeight == y.returnHeight &&
              std::equal(x.returns.begin(), x.returns.begin() + x.returnHeight + 1, y.returns.begin()),
          "return stack");
    check(x.registerHeight == y.registerHeight &&
              std::equal(x.registers.begin(), x.registers.begin() + x.registerHeight + 1, y.registers.begin()),
          "register stack");
    check(x.memoryControlHeight == y.memoryControlHeight &&
              std::equal(x.memoryControl.begin(), x.memoryControl.begin() + x.memoryControlHeight + 1,
                         y.memoryControl.begin()),
          "memory control stack");
    check(x.heapTop == y.heapTop && x.heapFix == y.heapFix && x.heapHigh == y.heapHigh && x.memoryHigh == y.memoryHigh,
          "heap");
    check(x.line == y.line && x.jumped == y.jumped, "line registers");
    check(x.updating == y.updating && x.penDown == y.penDown && x.tracing == y.tracing && x.keyEcho == y.keyEcho &&
              x.watch == y.watch && x.startTime == y.startTime,
          "flags");
    check(x.keyTable == y.keyTable, "key table");
    check(x.random == y.random, "random state");
    check(x.tracedCycles == y.tracedCycles && x.storedTrace() == y.storedTrace(), "trace");
    check(x.canvas.cx == y.canvas.cx && x.canvas.cw == y.canvas.cw && x.canvas.rw == y.canvas.rw &&
              x.canvas.points == y.canvas.points && x.canvas.newest == y.canvas.newest,
          "canvas registers");
    check(hx.output == hy.output, "output");
    check(hx.console == hy.console, "console");
    return d.str();
}

// The window's way of sending events: every line end, with a key pressed and released now and
// then, and the clock moving with each call.
struct LiveHost : test::RecordingHost {
    Machine* machine = nullptr;
    LiveHost() { showsStatus = false; }
    void processEvents() override
    {
        RecordingHost::processEvents();
        clock += 3;
        if (events % 97 == 0)
            machine->keyDown(events % 200 + 1, events % 2 == 0, false, false);
        if (events % 97 == 40)
            machine->keyUp(events % 200 + 1);
        if (events % 301 == 0)
            machine->mouseDown(1, events % 500, events % 300, false, true, false, false);
    }
};

struct LiveRun {
    LiveHost host;
    machine::Settings settings;
    Machine m{host, settings};
    explicit LiveRun(const std::string& source)
    {
        host.machine = &m;
        settings.startCanv = 500;
        m.seedRandom(11);
        test::assemble(m.pcode(), source);
    }
};

// Keys, the clock, random numbers and text, in a loop of 4000 turns, then a timed wait.
const char* const Interactive = "LDIN 0 STVG 30\n"
                                "LDIN -9 INPT LDVG 31 PLUS STVG 31 TIME LDVG 32 PLUS STVG 32 LDIN 1000 RAND LDVG 33 PLUS STVG 33\n"
                                "LDIN -4 INPT LDVG 34 XOR STVG 34 LDVG 30 ITOS TEXT NEWL\n"
                                "LDVG 30 INCR STVG 30 LDVG 30 LDIN 4000 LESS IFNO 6\n"
                                "JUMP 2\n"
                                "LDIN 40 WAIT TIME STVG 35\n"
                                "NULL\n";

TEST(TimeTravel, BackFromTheEndEqualsAFreshRunStoppedThere)
{
    LiveRun recorded(Interactive);
    TimeTravel travel;
    travel.firstSpacing = 512;
    travel.spacingFollowsCost = false;
    travel.attach(recorded.m);
    recorded.m.run(true);
    ASSERT_TRUE(travel.complete());
    const uint64_t end = travel.endCycle();
    ASSERT_GT(end, 40000u);
    ASSERT_GT(travel.eventCount(), 10u);
    ASSERT_GT(travel.checkpointCount(), 10u);
    // Backwards, forwards, onto a checkpoint and between, the start and the end itself.
    for (uint64_t c : {end - 5, uint64_t(1), uint64_t(30000), uint64_t(512), uint64_t(513), uint64_t(7777), end / 2,
                       uint64_t(0), uint64_t(25000), end}) {
        SCOPED_TRACE(c);
        LiveRun fresh(Interactive);
        fresh.m.maxCycles = c == end ? 0 : c;
        if (c == 0)
            fresh.m.resetForRun(true);
        else
            fresh.m.run(true);
        const uint64_t reached = travel.goTo(c);
        EXPECT_EQ(reached, fresh.m.cycles);
        EXPECT_EQ(difference(recorded.m, recorded.host, fresh.m, fresh.host), "");
    }
}

TEST(TimeTravel, ThereAndBackAgainLandsOnTheSameState)
{
    LiveRun recorded(Interactive);
    TimeTravel travel;
    travel.firstSpacing = 1000;
    travel.attach(recorded.m);
    recorded.m.run(false);
    travel.goTo(20000);
    TimeTravel::Snapshot* none = nullptr;
    (void)none;
    const Machine& m = recorded.m;
    const auto memory = m.memory;
    const auto keys = m.keyTable;
    const uint64_t cycles = m.cycles;
    const std::string output = recorded.host.output;
    travel.goTo(3000);
    EXPECT_NE(m.cycles, cycles);
    travel.goTo(20000);
    EXPECT_EQ(m.cycles, cycles);
    EXPECT_TRUE(m.memory == memory);
    EXPECT_TRUE(m.keyTable == keys);
    EXPECT_EQ(recorded.host.output, output);
}

TEST(TimeTravel, CheckpointsKeepWithinTheirBoundOnALongRun)
{
    // Two million turns of a loop: some ten million instructions.
    const char* const Long = "LDIN 0 STVG 30\n"
                             "LDVG 30 INCR STVG 30 LDVG 30 LDIN 2000000 LESS IFNO 4\n"
                             "JUMP 2\n"
                             "NULL\n";
    LiveRun recorded(Long);
    recorded.host.eventsEachLine = false;
    TimeTravel travel;
    travel.firstSpacing = 256;
    travel.spacingFollowsCost = false;
    travel.memoryBound = size_t(4) << 20;
    travel.attach(recorded.m);
    recorded.m.run(false);
    EXPECT_LE(travel.checkpointBytes(), travel.memoryBound);
    EXPECT_GE(travel.checkpointCount(), 8u);
    // Still exact after the thinning.
    travel.goTo(5555555);
    LiveRun fresh(Long);
    fresh.host.eventsEachLine = false;
    fresh.m.maxCycles = 5555555;
    fresh.m.run(false);
    EXPECT_EQ(difference(recorded.m, recorded.host, fresh.m, fresh.host), "");
}

// The fast path's random programs (with their hosts' halts, pauses and event strides), each
// recorded and travelled to a few points.
TEST(TimeTravel, RandomProgramsTravelExactly)
{
    std::mt19937 random(20261231);
    auto setUp = [](test::DiffRun& r, const test::DiffCase& c) {
        r.settings.startCanv = 500;
        r.settings.checkArrays = c.checkArrays;
        r.settings.autoDelStrings = c.autoDelete;
        r.settings.preventCollision = c.preventCollision;
        r.settings.stackSize = c.stackSize;
        r.settings.traceDisplay = c.traceDisplay;
        r.settings.maxNoupdate = c.maxNoupdate;
        r.host.eventsEachLine = c.eventsEachLine;
        r.host.showsStatus = false;
        r.host.stride = c.stride;
        r.host.eventTicks = c.timed ? &r.host.ticks : nullptr;
        r.host.haltAt = c.haltAt;
        r.host.pauseAt = c.pauseAt;
        r.m.seedRandom(7);
        r.m.fuseOperations = c.fuse;
        test::assemble(r.m.pcode(), c.source);
    };
    for (int i = 0; i < 150; ++i) {
        std::vector<uint8_t> bytes(400);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        test::DiffBytes b(bytes.data(), bytes.size());
        test::DiffCase c = test::makeDiffCase(b);
        c.maxCycles = c.maxCycles == 0 ? 200000 : std::min<uint64_t>(c.maxCycles, 200000);
        auto recorded = std::make_unique<test::DiffRun>();
        setUp(*recorded, c);
        recorded->m.maxCycles = c.maxCycles;
        TimeTravel travel;
        travel.firstSpacing = 64;
        travel.attach(recorded->m);
        recorded->m.run(c.trace);
        const uint64_t end = travel.endCycle();
        for (uint64_t at : {end / 3, end - end / 5, uint64_t(1), end / 2 + 1}) {
            if (at == 0 || at >= end)
                continue;
            auto fresh = std::make_unique<test::DiffRun>();
            setUp(*fresh, c);
            fresh->m.maxCycles = at;
            fresh->m.run(c.trace);
            travel.goTo(at);
            ASSERT_EQ(difference(recorded->m, recorded->host, fresh->m, fresh->host), "")
                << "case " << i << " at " << at << "\n" << c.source;
        }
    }
}

} // namespace

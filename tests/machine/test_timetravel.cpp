// Time travel: the state reached by going back from a recorded run's end to cycle c is the state
// of a fresh run stopped at c, for random programs and for a program fed keys, the clock and
// random numbers; there and back again lands on the same state; the checkpoints keep within
// their memory bound.

#include "fastpath_diff.h"
#include "pcode_asm.h"
#include "timetravel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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
    // Each turn of a wait or a pause loop, after the host's own.
    std::function<void()> onIdle;
    void idle(Wait w, int64_t remaining) override
    {
        RecordingHost::idle(w, remaining);
        if (onIdle)
            onIdle();
    }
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

// A fast-path random case set up for recording; `hostEvents` keeps its host's halts, pauses and
// event ticks (the landings inside lines are tested without them).
static void setUpCase(test::DiffRun& r, const test::DiffCase& c, bool hostEvents)
{
    r.settings.startCanv = 500;
    r.settings.checkArrays = c.checkArrays;
    r.settings.autoDelStrings = c.autoDelete;
    r.settings.preventCollision = c.preventCollision;
    r.settings.stackSize = c.stackSize;
    r.settings.traceDisplay = c.traceDisplay;
    r.settings.maxNoupdate = c.maxNoupdate;
    r.host.eventsEachLine = hostEvents && c.eventsEachLine;
    r.host.showsStatus = false;
    r.host.stride = c.stride;
    if (hostEvents) {
        r.host.eventTicks = c.timed ? &r.host.ticks : nullptr;
        r.host.haltAt = c.haltAt;
        r.host.pauseAt = c.pauseAt;
    }
    r.m.seedRandom(7);
    r.m.fuseOperations = c.fuse;
    test::assemble(r.m.pcode(), c.source);
}

// The fast path's random programs (with their hosts' halts, pauses and event strides), each
// recorded and travelled to a few points.
TEST(TimeTravel, RandomProgramsTravelExactly)
{
    std::mt19937 random(20261231);
    auto setUp = [](test::DiffRun& r, const test::DiffCase& c) { setUpCase(r, c, true); };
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

namespace {

// What a run shows at a point, line end or inside a line, kept for a later comparison.
struct State {
    uint64_t cycles = 0;
    std::vector<int32_t> memory, eval, returns, registers, control, keys;
    std::vector<int> registersOfLine; // heap, line and position registers
    std::mt19937 random;
    uint64_t traced = 0;
    machine::TraceStore trace;
    std::string output, console;
    std::vector<machine::Point> points;

    static State of(const Machine& m, const test::RecordingHost& h)
    {
        State s;
        s.cycles = m.cycles;
        s.memory.assign(m.memory.begin(), m.memory.end());
        s.eval.assign(m.eval.begin(), m.eval.begin() + m.evalHeight + 1);
        s.returns.assign(m.returns.begin(), m.returns.begin() + m.returnHeight + 1);
        s.registers.assign(m.registers.begin(), m.registers.begin() + m.registerHeight + 1);
        s.control.assign(m.memoryControl.begin(), m.memoryControl.begin() + m.memoryControlHeight + 1);
        s.keys.assign(m.keyTable.begin(), m.keyTable.end());
        s.registersOfLine = {m.heapTop, m.heapFix, m.heapHigh, m.memoryHigh, m.line, m.jumped, m.midLine,
                             m.midLine ? m.position : 0, m.midLine ? m.runningLine : 0, m.tracing, m.updating,
                             m.penDown, m.keyEcho, m.firstOutput};
        s.random = m.random;
        s.traced = m.tracedCycles;
        s.trace = m.storedTrace();
        s.output = h.output;
        s.console = h.console;
        s.points.assign(m.canvas.points.begin(), m.canvas.points.end());
        return s;
    }
    std::string differences(const State& o) const
    {
        std::string d;
        auto check = [&](bool same, const char* what) {
            if (!same)
                d += std::string(what) + " differs; ";
        };
        check(cycles == o.cycles, "cycle count");
        check(memory == o.memory, "memory");
        check(eval == o.eval, "evaluation stack");
        check(returns == o.returns && registers == o.registers && control == o.control, "stacks");
        check(keys == o.keys, "key table");
        check(registersOfLine == o.registersOfLine, "registers");
        check(random == o.random, "random state");
        check(traced == o.traced && trace == o.trace, "trace");
        check(output == o.output && console == o.console, "panes");
        check(points == o.points, "canvas points");
        return d;
    }
};

// Stops a run right after its c-th instruction: execute() returns there, inside a line or at
// the line end.
struct StopAfter : machine::InstructionWatch {
    void instructionEnd(Machine& m) override
    {
        if (m.midLine)
            m.stopReason = Machine::Stop::CycleLimit;
        else
            m.maxCycles = m.cycles;
    }
};

template <class Run>
void runStoppedAfter(Run& r, uint64_t c, bool trace)
{
    StopAfter stop;
    r.m.resetForRun(trace);
    if (c == 0)
        return;
    r.m.instructionSteps = c;
    r.m.instructionWatch = &stop;
    r.m.execute();
    r.m.instructionWatch = nullptr;
    r.m.instructionSteps = 0;
}

} // namespace

TEST(TimeTravel, ExactlyAtAnyInstructionEqualsAFreshRunStoppedAfterIt)
{
    LiveRun recorded(Interactive);
    TimeTravel travel;
    travel.firstSpacing = 512;
    travel.spacingFollowsCost = false;
    travel.attach(recorded.m);
    recorded.m.run(true);
    ASSERT_TRUE(travel.complete());
    const uint64_t end = travel.endCycle();
    // Inside lines and at their ends, on and beside checkpoints, in the wait at the end.
    int inside = 0;
    for (uint64_t c : {uint64_t(30001), uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(511), uint64_t(512),
                       uint64_t(513), uint64_t(7777), uint64_t(7778), end / 2, end - 3, end - 1, uint64_t(0),
                       uint64_t(12345), end}) {
        SCOPED_TRACE(c);
        LiveRun fresh(Interactive);
        runStoppedAfter(fresh, c, true);
        const uint64_t reached = travel.goTo(c, true, true);
        EXPECT_EQ(reached, c);
        inside += recorded.m.midLine;
        EXPECT_EQ(State::of(recorded.m, recorded.host).differences(State::of(fresh.m, fresh.host)), "");
    }
    EXPECT_GT(inside, 6);
}

TEST(TimeTravel, RandomProgramsLandExactlyInsideLines)
{
    std::mt19937 random(20270101);
    auto setUp = [](test::DiffRun& r, const test::DiffCase& c) { setUpCase(r, c, false); };
    for (int i = 0; i < 80; ++i) {
        std::vector<uint8_t> bytes(400);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        test::DiffBytes b(bytes.data(), bytes.size());
        test::DiffCase c = test::makeDiffCase(b);
        auto recorded = std::make_unique<test::DiffRun>();
        setUp(*recorded, c);
        recorded->m.maxCycles = 100000;
        TimeTravel travel;
        travel.firstSpacing = 64;
        travel.attach(recorded->m);
        recorded->m.run(c.trace);
        const uint64_t end = travel.endCycle();
        for (uint64_t at : {end / 3 + 1, end - end / 5, uint64_t(2), end / 2 + 3, end - 1}) {
            if (at == 0 || at >= end)
                continue;
            auto fresh = std::make_unique<test::DiffRun>();
            setUp(*fresh, c);
            runStoppedAfter(*fresh, at, c.trace);
            travel.goTo(at, true, true);
            ASSERT_EQ(State::of(recorded->m, recorded->host).differences(State::of(fresh->m, fresh->host)), "")
                << "case " << i << " at " << at << "\n" << c.source;
        }
    }
}

// A window's instruction steps: the run pauses after each instruction, the window's keys and
// clock go on arriving while it stands inside a line; going back one instruction at a time
// returns to exactly the states seen on the way, forward again to the present, and a run cut
// inside a line goes on live from there.
TEST(TimeTravel, InstructionStepsBackAndForthLandOnTheStatesSeen)
{
    struct Pauser : machine::InstructionWatch {
        void instructionEnd(Machine& m) override { m.paused = true; }
    } pauser;
    LiveRun recorded(Interactive);
    Machine& m = recorded.m;
    TimeTravel travel;
    travel.firstSpacing = 700;
    travel.attach(m);
    std::map<uint64_t, State> seen;
    uint64_t first = 0, present = 0;
    int phase = 0;
    std::vector<std::string> failures;
    auto expectSeen = [&](uint64_t c) {
        const std::string d = State::of(m, recorded.host).differences(seen.at(c));
        if (!d.empty())
            failures.push_back("at " + std::to_string(c) + ": " + d);
    };
    recorded.host.onEvents = [&] {
        if (phase == 0 && m.cycles >= 20000 && !m.paused) {
            phase = 1;
            m.instructionWatch = &pauser;
            m.instructionSteps = 1;
        }
    };
    auto onIdle = [&] {
        if (!m.paused || phase == 0 || phase == 3)
            return;
        if (phase == 1) {
            if (first == 0)
                first = m.cycles;
            seen[m.cycles] = State::of(m, recorded.host);
            if (seen.size() < 40) {
                m.instructionSteps = 1;
                m.paused = false;
                return;
            }
            present = m.cycles;
            // Back one instruction at a time to the first pause, then forward again.
            for (uint64_t c = present - 1; c >= first; --c) {
                travel.goTo(c, true, true);
                expectSeen(c);
            }
            for (uint64_t c = first + 1; c < present; c += 3) {
                travel.goTo(c, true, true);
                expectSeen(c);
            }
            travel.goTo(present, true, true);
            expectSeen(present);
            // Live again from a point inside a line: five more steps, then the run goes on.
            travel.goTo(first + 7, true, true);
            phase = 2;
            present = first + 7;
            m.instructionSteps = 1;
            m.paused = false;
            return;
        }
        if (phase == 2) {
            seen[m.cycles] = State::of(m, recorded.host);
            if (m.cycles < present + 5) {
                m.instructionSteps = 1;
                m.paused = false;
                return;
            }
            phase = 3;
            m.instructionWatch = nullptr;
            m.paused = false;
        }
    };
    recorded.host.onIdle = onIdle;
    m.run(true);
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(seen.size(), 40u);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    ASSERT_TRUE(travel.complete());
    // The recording kept what came before the cut and holds the live run after it.
    for (uint64_t c : {first + 2, first + 7, first + 9, first + 12}) {
        travel.goTo(c, true, true);
        expectSeen(c);
    }
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

/*
 * Runs short p-code programs on the machine and checks what they leave behind: the evaluation
 * stack, errors and messages sent to the host, cycle counts, the stop reason and trace lines. Many
 * tests load and run a source in one call; those that must alter a bound or the heap call load,
 * resetForRun, execute and finishRun in that order and make the change after the reset. Program
 * lines count from 1, and a position such as 1.3 counts operands as well as instructions. Host
 * callbacks pause or halt a run under way.
 */
#include "pcode_asm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

using skelmar::test::TestMachine;
using skelmar::machine::Machine;

namespace {

// The expected values are listed from the bottom of the stack to the top, so LDIN 1 LDIN 2 would
// read {1, 2}.
struct StackCase {
    const char* source;
    std::vector<int32_t> expected;
};

class StackResult : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackResult, LeavesExpectedStack)
{
    TestMachine t;
    t.run(GetParam().source);
    // The streamed message is evaluated only when the check fails, that is when an error exists,
    // so front() is not called on an empty list.
    EXPECT_TRUE(t.host.errors.empty()) << t.host.errors.front().second;
    EXPECT_EQ(t.stack(), GetParam().expected) << GetParam().source;
}

// Results wrap at 32 bits: 100000 * 100000 is 10000000000, less twice 4294967296 gives 1410065408.
// Division truncates toward zero and the remainder takes the dividend's sign, so -7 by 2 gives -3
// and -1. The lowest integer divided by -1 wraps to itself instead of trapping. Comparisons yield
// -1 for true and 0 for false.
INSTANTIATE_TEST_SUITE_P(Arithmetic, StackResult, ::testing::Values(
    StackCase{"LDIN 7 DUPL", {7, 7}},
    StackCase{"LDIN 1 LDIN 2 SWAP", {2, 1}},
    StackCase{"LDIN 1 LDIN 2 LDIN 3 ROTA", {2, 3, 1}},
    StackCase{"LDIN 2147483647 INCR LDIN -2147483648 DECR", {-2147483647 - 1, 2147483647}},
    StackCase{"LDIN -1 NOT LDIN 12 LDIN 10 AND LDIN 12 LDIN 10 OR LDIN 12 LDIN 10 XOR", {0, 8, 14, 6}},
    StackCase{"LDIN -2147483648 NEG LDIN -2147483648 ABS LDIN -5 ABS", {-2147483647 - 1, -2147483647 - 1, 5}},
    StackCase{"LDIN 100000 LDIN 100000 MULT", {1410065408}},
    StackCase{"LDIN -7 LDIN 2 DIV LDIN -7 LDIN 2 MOD", {-3, -1}},
    StackCase{"LDIN -2147483648 LDIN -1 DIV LDIN -2147483648 LDIN -1 MOD", {-2147483647 - 1, 0}},
    StackCase{"LDIN 3 LDIN 4 LESS LDIN 3 LDIN 4 MREQ LDIN 3 LDIN 9 MAXI LDIN 3 LDIN 9 MINI", {-1, 0, 9, 3}},
    StackCase{"LDIN 0 RAND", {0}},
    StackCase{"MXIN", {2147483647}}));

// Fractions are passed as a numerator and a denominator, and results are scaled by a multiplier.
// DIVM wraps the product before dividing: 100000 * 100000 becomes 1410065408, and a third of that
// rounds to 470021803. Halves round to even, so 2.5 gives 2 and 3.5 gives 4. ANGL sets the units
// in a full circle: with 400, the arctangent of 1 is 50 instead of 45.
INSTANTIATE_TEST_SUITE_P(ScaledReals, StackResult, ::testing::Values(
    StackCase{"LDIN 100000 LDIN 3 LDIN 100000 DIVM", {470021803}},
    StackCase{"LDIN 5 LDIN 2 LDIN 1 DIVM LDIN 7 LDIN 2 LDIN 1 DIVM", {2, 4}},
    StackCase{"LDIN 2 LDIN 1000 SQRT", {1414}},
    StackCase{"LDIN 3 LDIN 4 LDIN 1 HYP", {5}},
    StackCase{"LDIN 27 LDIN 1 LDIN 3 LDIN 100 ROOT", {300}},
    StackCase{"LDIN 3 LDIN 2 LDIN 2 LDIN 100 POWR", {225}},
    StackCase{"LDIN 1000 LDIN 1 LDIN 10 LOG LDIN 2 LDIN 1 LDIN 1 ALOG", {30, 100}},
    StackCase{"LDIN 1 LDIN 1 LDIN 1000 LN LDIN 1 LDIN 1 LDIN 1000 EXP", {0, 2718}},
    StackCase{"LDIN 30 LDIN 1 LDIN 1000 SIN LDIN 60 LDIN 1 LDIN 1000 COS LDIN 45 LDIN 1 LDIN 1000 TAN", {500, 500, 1000}},
    StackCase{"LDIN 1 LDIN 2 LDIN 1 ASIN LDIN 1 LDIN 1 LDIN 1 ACOS LDIN 1 LDIN 1 LDIN 1 ATAN", {30, 0, 45}},
    StackCase{"LDIN 1000 PI", {3142}},
    StackCase{"LDIN 400 ANGL LDIN 1 LDIN 1 LDIN 1 ATAN", {50}}));

// Cell 10 holds the base address for subroutine 1, so with 500 there, offset 3 means cell 503. The
// R forms go one step further: cell 500 holds 600, and the value 5 lands in cell 600. The CPTR
// case copies two cells from 300 to 301, which overlap; a plain ascending copy would give {1, 1}
// instead of {1, 2}.
INSTANTIATE_TEST_SUITE_P(LoadsAndStores, StackResult, ::testing::Values(
    StackCase{"LDIN 42 STVG 300 LDVG 300 LDAG 300", {42, 300}},
    StackCase{"LDIN 500 STVG 10 LDIN 9 STVV 1 3 LDVV 1 3 LDAV 1 3", {9, 503}},
    StackCase{"LDIN 500 STVG 10 LDIN 600 STVV 1 0 LDIN 5 STVR 1 0 LDVR 1 0 LDAR 1 0 LDVG 600", {5, 600, 5}},
    StackCase{"LDIN 500 STVG 10 LDIN 77 STAR 1 1 LDVV 1 1 ZERO 1 1 LDVV 1 1", {77, 0}},
    StackCase{"LDIN 11 LDIN 300 SPTR LDIN 300 LPTR", {11}},
    StackCase{"LDIN 1 STVG 300 LDIN 2 STVG 301 LDIN 300 LDIN 301 LDIN 2 CPTR LDVG 301 LDVG 302", {1, 2}},
    StackCase{"LDIN 1 STVG 300 LDIN 300 LDIN 1 ZPTR LDVG 300", {0}},
    StackCase{"LDIN 55 STMT LDMT", {55}},
    StackCase{"LDIN 321 STMB 2 LDMB 2", {321}}));

// JUMP and SUBR leave their line at once, so LDIN 9 after SUBR does not run, and RETN resumes at
// the line after the call. HALT instead lets its own line finish: LDIN 2 still runs, LDIN 3 does
// not. IFNO jumps on zero and otherwise carries on. The numeric codes in the last case leave the
// stack alone and raise no error.
INSTANTIATE_TEST_SUITE_P(Control, StackResult, ::testing::Values(
    StackCase{"LDIN 1 JUMP 3; LDIN 2; LDIN 3", {1, 3}},
    StackCase{"LDIN 0 IFNO 3; LDIN 2; LDIN 5 IFNO 1 LDIN 6", {5 == 0 ? 0 : 6}},
    StackCase{"LDIN 1 HALT LDIN 2; LDIN 3", {1, 2}},
    StackCase{"SUBR 3 LDIN 9; HALT; LDIN 4 RETN", {4}},
    StackCase{"PSRJ SUBR 3; HALT; LDIN 4 SWAP PLRJ", {4}},
    StackCase{"#6 LDIN 1 #250", {1}}));

// Subroutine 1 opens a frame of 3 cells over memory top 20, then closes it.
TEST(Machine, MemoryControlFrames)
{
    // MEMC raises the memory top from 20 to 23 and puts the old top in cell 10, whose 7 it saves.
    // MEMR restores both, while memoryHigh stays at the peak.
    TestMachine t;
    t.run("LDIN 20 STMT LDIN 7 STVG 10 MEMC 1 3 LDMT LDVG 10 MEMR 1 LDMT LDVG 10");
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{23, 20, 20, 7}));
    EXPECT_EQ(t.m.memoryHigh, 23);
}

TEST(Machine, RunStartClearsLowCellsAndKeepsHighOnes)
{
    TestMachine t;
    // Cells 3 and 251 lie on either side of the range that a run start clears.
    t.run("LDIN 5 STVG 3 LDIN 6 STVG 251");
    t.run("LDVG 3 LDVG 251");
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{0, 6}));
}

struct ErrorCase {
    const char* source;
    const char* text;
};

class RunTimeError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RunTimeError, StopsWithLocatedMessage)
{
    TestMachine t;
    t.run(GetParam().source);
    ASSERT_EQ(t.host.errors.size(), 1u) << GetParam().source;
    EXPECT_EQ(t.host.errors[0].second, GetParam().text);
    EXPECT_EQ(t.m.stopReason, Machine::Stop::RuntimeError);
}

// Positions include operands: LDIN 0 fills 1.1 and 1.2, so the next instruction is at 1.3. An
// undefined result such as 0/0 or the arcsine of 2 gives Run4, as does a finite one far too large,
// while 1/0 in DIVM and the logarithm of 0 give Run8. Integer DIV and MOD by zero have Run3 to
// themselves along with ANGL 0. Run8 also covers an empty stack and addresses outside memory.
INSTANTIATE_TEST_SUITE_P(Faults, RunTimeError, ::testing::Values(
    ErrorCase{"LDIN 0 TEXT", "Run1: String pointer unassigned at 1.3"},
    ErrorCase{"LDIN 5 LDIN 300 STVG 300 LDIN 2 STVG 300 LDIN 300 TEST", "Run2: Array index out of range at 1.13"},
    ErrorCase{"LDIN 1 LDIN 0 DIV", "Run3: Division by zero at 1.5"},
    ErrorCase{"LDIN 1 LDIN 0 MOD", "Run3: Division by zero at 1.5"},
    ErrorCase{"LDIN 0 ANGL", "Run3: Division by zero at 1.3"},
    ErrorCase{"LDIN -4 LDIN 10 SQRT", "Run4: Invalid operation at 1.5"},
    ErrorCase{"LDIN 2 LDIN 1 LDIN 1 ASIN", "Run4: Invalid operation at 1.7"},
    ErrorCase{"LDIN 0 LDIN 0 LDIN 1 DIVM", "Run4: Invalid operation at 1.7"},
    ErrorCase{"LDIN 40 LDIN 1 LDIN 2147483647 EXP", "Run4: Invalid operation at 1.7"},
    ErrorCase{"LDIN 0 LDIN 1 LDIN 1 LOG", "Run8: Run-time error at 1.7"},
    ErrorCase{"LDIN 1 LDIN 0 LDIN 1 DIVM", "Run8: Run-time error at 1.7"},
    ErrorCase{"PLUS", "Run8: Run-time error at 1.1"},
    ErrorCase{"LDVG 25001", "Run8: Run-time error at 1.1"},
    ErrorCase{"LDIN 1 LDIN -101 SPTR", "Run8: Run-time error at 1.5"},
    ErrorCase{"RETN", "Run8: Run-time error at 1.1"},
    ErrorCase{"JUMP 0", "Run8: Run-time error at 1.1"}));

TEST(Machine, DivisionByZeroLocatedAtLineTwelveAndLaterLinesSkipped)
{
    TestMachine t;
    std::string src;
    for (int i = 1; i <= 11; ++i)
        src += "NULL;";
    src += "LDIN 1 LDIN 0 DIV;LDIN 99";
    t.run(src, true);
    ASSERT_EQ(t.host.errors.size(), 1u);
    // The numeric location packs line and position as 12 * 1000 + 5.
    EXPECT_EQ(t.host.errors[0].first, 12005);
    EXPECT_EQ(t.host.errors[0].second, "Run3: Division by zero at 12.5");
    // The failed DIV leaves its operands on the stack.
    EXPECT_EQ(t.stack(), (std::vector<int32_t>{1, 0})) << "line 13 must not run";
    // The faulting instruction is still traced.
    EXPECT_EQ(t.m.storedTrace().line(t.m.storedTrace().count()).substr(0, t.m.storedTrace().line(t.m.storedTrace().count()).find('|', 5)), std::to_string(t.m.cycles) + "|12.5");
}

TEST(Machine, EvaluationStackOverflowIsARunTimeError)
{
    TestMachine t;
    // Each turn leaves one more value. Once 10000 are held, the next LDIN faults before pushing,
    // so the height stays at the limit.
    t.run("LDIN 1 JUMP 1");
    ASSERT_EQ(t.host.errors.size(), 1u);
    EXPECT_EQ(t.host.errors[0].second, "Run8: Run-time error at 1.1");
    EXPECT_EQ(t.m.evalHeight, 10000);
}

struct OverflowCase {
    const char* source;
    const char* message;
};

class OverflowStop : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowStop, ShowsMessageAndEndsTheRun)
{
    TestMachine t;
    t.run(GetParam().source);
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.host.messages[0], GetParam().message);
    EXPECT_EQ(t.m.stopReason, Machine::Stop::Overflow);
    EXPECT_TRUE(t.host.errors.empty());
}

// These limits reach the host as messages, not errors. MEMC 1 0 opens empty frames, so the memory
// top stays put and the pointer stack is what fills. The 1000-cell frame crosses into the heap in
// one step. The string loop keeps each pointer on the stack, so no string can be reclaimed, and at
// 16 characters apiece they fill 25000 cells well before 10000 pointers are held.
INSTANTIATE_TEST_SUITE_P(Limits, OverflowStop, ::testing::Values(
    OverflowCase{"SUBR 1", "Subroutine return stack overflow - probable cause is unterminated recursion"},
    OverflowCase{"PSSR 1 JUMP 1", "Subroutine register stack overflow - probable cause is unterminated recursion"},
    OverflowCase{"MEMC 1 0 JUMP 1", "Memory pointer stack overflow - probable cause is unterminated recursion"},
    OverflowCase{"LDIN 100 STMT MEMC 1 1000", "Memory Stack overflow into Memory Heap - probable cause is unterminated recursion"},
    OverflowCase{"LSTR \"abcdefghijklmnop\" JUMP 1", "Heap overflow on string creation - the strings in use fill the Memory Heap"}));

TEST(Machine, CollisionAllowedWhenPreventionIsOff)
{
    TestMachine t;
    t.settings.preventCollision = false;
    // The frame takes the top from 70 to 120, past the stack's end at 80.
    t.settings.stackSize = 80;
    t.run("LDIN 70 STMT MEMC 1 50 LDMT");
    EXPECT_TRUE(t.host.messages.empty());
    EXPECT_EQ(t.stack(), std::vector<int32_t>{120});
}

TEST(Machine, OverflowSkipsRestOfLine)
{
    TestMachine t;
    t.settings.stackSize = 20000;
    t.load("LDIN 24994 STMT LDIN 1 NULL");
    // Heap starts at 20000; fill it so that a 10-character literal stores only 5.
    t.m.run(false);
    t.load("LSTR \"abcdefghij\" LDIN 7");
    // The run is taken apart here so that the heap can be filled between the reset and the first
    // instruction.
    t.m.resetForRun(false);
    t.m.heapTop = t.m.heapFix = 24995;
    t.m.reclaimStrings = false; // a heap filled by hand holds nothing a reclaim would keep
    t.m.execute();
    t.m.finishRun();
    ASSERT_EQ(t.host.messages.size(), 1u);
    EXPECT_EQ(t.m.heapTop, 25000);
    // From 24995 five cells remain up to 25000, so "abcde" is stored, and the pointer 24996 is
    // still pushed.
    EXPECT_EQ(t.m.peek(24996), 'a');
    EXPECT_EQ(t.m.peek(25000), 'e');
    EXPECT_EQ(t.stack(), std::vector<int32_t>{24996}) << "LDIN 7 after the overflow must not run";
}

// Splits a trace line at its bars and keeps empty fields, so nine bars give ten fields and an
// empty line gives one.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> f;
    size_t b = 0;
    for (;;) {
        size_t e = line.find('|', b);
        f.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos)
            return f;
        b = e + 1;
    }
}

TEST(Trace, TenFieldsPerLine)
{
    TestMachine t;
    // A row shows the state after its instruction: the NDAT row already reads N. LSTR takes one
    // code, its length one more and its 11 characters the rest, so #7 stands at 2.14. The operand
    // column cuts the string to 8 characters, and the last three columns hold the top of the
    // stack, topmost first.
    t.run("LDIN 5 LDIN 6 LDIN 7 PNUP NDAT; LSTR \"abcdefghijk\" #7", true);
    ASSERT_EQ(t.m.tracedCycles, 7u);
    ASSERT_EQ(t.m.storedTrace().count(), 7u);
    EXPECT_EQ(fields(t.m.storedTrace().line(3)), (std::vector<std::string>{"3", "1.5", "LDIN", "7", "Pd U", "0", "0/0", "7", "6", "5"}));
    EXPECT_EQ(fields(t.m.storedTrace().line(5)), (std::vector<std::string>{"5", "1.8", "NDAT", "", "Pu N", "0", "0/0", "7", "6", "5"}));
    EXPECT_EQ(fields(t.m.storedTrace().line(6))[3], "abcdefgh");
    EXPECT_EQ(fields(t.m.storedTrace().line(7)), (std::vector<std::string>{"7", "2.14", "? 7", "", "Pu N", "0", "0/0", "800", "7", "6"}));
}

TEST(Trace, HeightAndWatchColumns)
{
    TestMachine t;
    // Display 1 puts the stack height in the last column, where display 0 has the third value.
    t.settings.traceDisplay = 1;
    t.run("LDIN 1 LDIN 2 LDIN 3", true);
    EXPECT_EQ(fields(t.m.storedTrace().line(3)), (std::vector<std::string>{"3", "1.5", "LDIN", "3", "Pd U", "0", "0/0", "3", "2", "3"}));

    // Display 2 shows the watched cell there instead: its address on the first row and when MEMW
    // changes it, otherwise its value.
    t.settings.traceDisplay = 2;
    t.run("LDIN 9 STVG 300 LDIN 300 MEMW LDIN 1", true);
    EXPECT_EQ(fields(t.m.storedTrace().line(1))[9], "=>[0]");
    EXPECT_EQ(fields(t.m.storedTrace().line(2))[9], "0");
    EXPECT_EQ(fields(t.m.storedTrace().line(4))[9], "=>[300]");
    EXPECT_EQ(fields(t.m.storedTrace().line(5))[9], "9");
}

TEST(Trace, TracOnMidRunRecordsFromNextInstruction)
{
    TestMachine t;
    // Cycles 4 to 6 are recorded. Neither TRAC appears, and row 1 keeps its true cycle number 4.
    t.run("LDIN 1 LDIN -1 TRAC LDIN 2 LDIN 3 LDIN 0 TRAC LDIN 4");
    EXPECT_EQ(t.m.tracedCycles, 3u);
    ASSERT_EQ(t.m.storedTrace().count(), 3u);
    EXPECT_EQ(fields(t.m.storedTrace().line(1))[0], "4");
    EXPECT_EQ(fields(t.m.storedTrace().line(1))[2], "LDIN");
}

TEST(Trace, HexadecimalDisplay)
{
    TestMachine t;
    t.m.hexDisplay = true;
    t.run("LDIN 255 LDIN -1", true);
    EXPECT_EQ(fields(t.m.storedTrace().line(2))[3], "FFFFFFFF");
    EXPECT_EQ(fields(t.m.storedTrace().line(2))[8], "FF");
}

TEST(RunControl, HaltRequestEndsAtLineEnd)
{
    TestMachine t;
    t.host.onEvents = [&] {
        // The loop's lines take two cycles and one, so line ends fall at 2, 3, 5, 6, 8, 9 and 11;
        // the first to satisfy this is 11.
        if (t.m.cycles >= 10)
            t.m.state = skelmar::machine::HaltRequested;
    };
    t.run("LDIN 1 LDIN 2; JUMP 1");
    EXPECT_EQ(t.m.cycles, 11u) << "the request is seen at the end of the line after cycle 10";
    EXPECT_EQ(t.m.stopReason, Machine::Stop::Halted);
    EXPECT_EQ(t.m.state, skelmar::machine::Idle);
}

TEST(RunControl, PauseDoesNotCountCycles)
{
    TestMachine t;
    int pausedTurns = 0;
    t.host.onEvents = [&] {
        // The cycle count stays at 2 during the pause, so the pausedTurns test prevents a second
        // pause. The machine has to keep calling the host while paused, or nothing could clear the
        // flag.
        if (t.m.cycles == 2 && pausedTurns == 0)
            t.m.paused = true;
        if (t.m.paused && ++pausedTurns == 50)
            t.m.paused = false;
    };
    t.run("LDIN 1 LDIN 2; LDIN 3");
    EXPECT_EQ(pausedTurns, 50);
    EXPECT_EQ(t.m.cycles, 3u);
}

TEST(RunControl, UpdatingOffProcessesEventsEveryMaxNoupdate)
{
    TestMachine t;
    t.settings.maxNoupdate = 300000;
    // 4 instructions per loop line: 250000 turns = 1000000 instructions.
    t.run("NDAT LDIN 250000 STVG 300; LDVG 300 DECR STVG 300; LDVG 300 IFNO 5 JUMP 2; UDAT");
    EXPECT_GE(t.host.events, 3);
    EXPECT_LE(t.host.events, 6);
}

// A host that asks for events by time: another thread raises its ticks while a compute loop
// runs on the fast path, and the halt it then requests is seen long before the display-update
// threshold would have called.
TEST(RunControl, TicksRaisedByAnotherThreadReachARunningLoop)
{
    TestMachine t;
    skelmar::machine::Host::EventTicks ticks;
    t.host.eventTicks = &ticks;
    // This threshold lies beyond maxCycles, so a halt before the limit can come only from the
    // ticks.
    t.settings.maxNoupdate = 1073741823;
    t.m.maxCycles = 300000000; // ends the run should the raise never be seen
    t.host.onEvents = [&] {
        if (ticks.raised())
            t.m.state = skelmar::machine::HaltRequested;
        ticks.lower();
    };
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ticks.raise();
    });
    t.run("LDIN 0 STVG 300; LDVG 300 INCR STVG 300 JUMP 2");
    raiser.join();
    EXPECT_EQ(t.m.stopReason, Machine::Stop::Halted);
    EXPECT_LT(t.m.cycles, 300000000u);
}

// With updating off the first call comes MaxNoupdate cycles after the last line end that had
// updating on, also for a host with event ticks, which is not called at every line end: NDAT
// starts the threshold for it. 150 turns of 6 instructions with updating on, NDAT, 150 more.
TEST(RunControl, NoupdateCountsMaxNoupdateFromTheLastUpdatingLine)
{
    for (const bool ticked : {false, true}) {
        TestMachine t;
        skelmar::machine::Host::EventTicks ticks; // never raised
        if (ticked)
            t.host.eventTicks = &ticks;
        t.settings.maxNoupdate = 1000;
        std::vector<uint64_t> afterNoupdate;
        t.host.onEvents = [&] {
            if (!t.m.updating)
                afterNoupdate.push_back(t.m.cycles);
        };
        t.run("LDIN 150 STVG 300; LDVG 300 DECR STVG 300; LDVG 300 IFNO 4 JUMP 2; NDAT LDIN 150 STVG 300; "
              "LDVG 300 DECR STVG 300; LDVG 300 IFNO 7 JUMP 5; NULL");
        EXPECT_TRUE(t.host.errors.empty());
        EXPECT_FALSE(t.m.updating);
        EXPECT_GT(t.m.cycles, 1700u);
        // The last line with updating on ends at cycle 901, which puts the first call at 1901. The
        // program ends at 1804, so none is expected. Counting from the run's start would have
        // given a call soon after cycle 1000.
        EXPECT_EQ(afterNoupdate, std::vector<uint64_t>{}) << ticked;
    }
}

TEST(RunControl, CycleLimitStopsTheRun)
{
    TestMachine t;
    t.m.maxCycles = 1000;
    t.run("JUMP 1");
    EXPECT_EQ(t.m.stopReason, Machine::Stop::CycleLimit);
    EXPECT_EQ(t.m.cycles, 1000u);
}

TEST(RunControl, MalformedPCodeNeverCrashes)
{
    // Operands running off the end of a line, huge codes, a count-0 line, jumps far away.
    TestMachine t;
    // The LSTR here announces 65 characters and supplies one.
    t.load("LDIN 1 LDVV; #999 #-5 LSTR 65 66; ; MEMC 3");
    t.m.pcode().lines[3].count = 0;
    t.m.run(false);
    t.load("JUMP 9999");
    t.m.run(false);
    EXPECT_EQ(t.m.state, skelmar::machine::Idle);
}

} // namespace

namespace {

TEST(RunControl, NonPositiveMaxNoupdateStillReachesTheWindow)
{
    for (int setting : {0, -5}) {
        TestMachine t;
        t.settings.maxNoupdate = setting;
        // Neither setting may silence the host: it still has to be called at least twice in these
        // five instructions.
        t.run("NDAT; LDIN 1 LDIN 2 PLUS; LDIN 3");
        EXPECT_GE(t.host.events, 2) << setting;
    }
}

} // namespace

namespace {

// Found by fuzzing: a turtle address at the top of the integer range once overflowed while the
// status labels were read at the end of the line.
TEST(RunControl, StrayTurtleAddressEndsTheLineSafely)
{
    TestMachine t;
    t.run("LDIN 2147483647 STVG 0 LDIN 1");
    EXPECT_TRUE(t.host.errors.empty());
    EXPECT_EQ(t.stack(), std::vector<int32_t>{1});
}

} // namespace

// A stored trace that reaches its memory bound keeps the first lines and the latest ones, in
// order, with one row between them for the lines left out; the run itself goes on.
TEST(Trace, StoredTraceKeepsItsBound)
{
    TestMachine t;
    t.m.maxCycles = 100;
    t.load("LDIN 1 STVG 20 JUMP 1");
    t.settings.traceMemory = 3; // megabytes, taken at run start
    t.m.resetForRun(true);
    EXPECT_EQ(t.m.traceMemoryLimit, size_t(3) << 20);
    // Set after the reset, which has just taken its own value from the settings. Ten lines of room
    // keep the first five and the last five.
    t.m.traceMemoryLimit = 10 * (sizeof(std::string) + 128); // ten lines
    t.m.execute();
    t.m.finishRun();
    const uint64_t n = t.m.tracedCycles; // the run goes on to the line end after the limit
    EXPECT_GE(n, 100u);
    EXPECT_EQ(t.m.traceLeftOut(), n - 10);
    ASSERT_EQ(t.m.storedTrace().count(), 10u + 1u);
    auto cycle = [&](size_t i) { return t.m.storedTrace().line(i).substr(0, t.m.storedTrace().line(i).find('|')); };
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(cycle(i), std::to_string(i));
    // With n = 102 this row reads 6-97 with 92 lines left out, and rows 7 to 11 hold cycles 98 to
    // 102.
    EXPECT_EQ(t.m.storedTrace().line(6), "6-" + std::to_string(n - 5) + "|...|...|" + std::to_string(n - 10) + " trace lines left out||||||");
    for (size_t i = 7; i <= 11; ++i)
        EXPECT_EQ(cycle(i), std::to_string(n - 11 + i));
}

namespace {

// Copies each line into its own string, so the view need not outlive the call.
struct CollectTrace : skelmar::machine::TraceSink {
    std::vector<std::string> lines;
    void traceLine(std::string_view line) override { lines.emplace_back(line); }
};

// A loop whose trace shows a watch, a character list, the pen, a growing stack and hexadecimal.
constexpr const char* MixedLoop = "LDIN 300 MEMW LDIN 7 STVG 300 LSTR \"abcdefghijk\" LDIN -5 PNUP\n"
                                  "LDVG 300 INCR STVG 300 PNDN JUMP 1";

} // namespace

// The stored trace's lines are made from records when they are read: they are the lines a sink
// is sent as the run goes, in every display, bounded or not.
TEST(Trace, StoredLinesAreTheLinesMadeAsTheRunGoes)
{
    for (const int display : {0, 1, 2})
        for (const bool hex : {false, true})
            for (const size_t kept : {size_t(0), size_t(10)}) {
                SCOPED_TRACE(testing::Message() << "display " << display << " hex " << hex << " kept " << kept);
                auto run = [&](TestMachine& t, skelmar::machine::TraceSink* sink) {
                    t.settings.traceDisplay = display;
                    t.m.hexDisplay = hex;
                    t.m.maxCycles = 100;
                    t.m.traceSink = sink;
                    t.load(MixedLoop);
                    t.m.resetForRun(true);
                    // With kept at 0 the limit from the settings stands, and this short run stays
                    // within it.
                    if (kept)
                        t.m.traceMemoryLimit = kept * skelmar::machine::TraceStore::LineCost;
                    t.m.execute();
                    t.m.finishRun();
                };
                TestMachine sent, stored;
                CollectTrace sink;
                run(sent, &sink);
                run(stored, nullptr);
                const std::vector<std::string> lines = stored.m.storedTrace().lines();
                ASSERT_GE(sink.lines.size(), 100u);
                if (!kept) {
                    EXPECT_EQ(lines, sink.lines);
                    continue;
                }
                ASSERT_EQ(lines.size(), kept + 1);
                const size_t n = sink.lines.size();
                // With kept at 10, entries 0 to 4 are the oldest lines, entry 5 is the gap row and
                // entries 6 to 10 are the newest.
                for (size_t i = 0; i < kept / 2; ++i) {
                    EXPECT_EQ(lines[i], sink.lines[i]);
                    EXPECT_EQ(lines[kept / 2 + 1 + i], sink.lines[n - kept / 2 + i]);
                }
                EXPECT_EQ(lines[kept / 2], std::to_string(kept / 2 + 1) + "-" + std::to_string(n - kept / 2) +
                                               "|...|...|" + std::to_string(n - kept) + " trace lines left out||||||");
                for (size_t i = 1; i <= lines.size(); ++i)
                    EXPECT_EQ(stored.m.storedTrace().line(i), lines[i - 1]);
                // Row numbers start at 1, and one outside the range gives an empty string.
                EXPECT_EQ(stored.m.storedTrace().line(0), "");
                EXPECT_EQ(stored.m.storedTrace().line(lines.size() + 1), "");
            }
}

// Another thread may read the lines recorded so far while the run goes on, also once the
// latest lines give way to newer ones: every line it reads is whole.
TEST(Trace, ReadWhileTheRunRecords)
{
    TestMachine t;
    t.m.maxCycles = 1000000;
    t.load("LDIN 300 MEMW LDIN 7 STVG 300 PNUP\nLDVG 300 INCR STVG 300 LDIN -5 LDIN 6 PLUS STVG 301 JUMP 2");
    t.m.resetForRun(true);
    t.m.traceMemoryLimit = 64 * skelmar::machine::TraceStore::LineCost;
    std::atomic<bool> done{false};
    size_t reads = 0, bad = 0;
    std::thread reader([&] {
        while (!done.load()) {
            const size_t n = t.m.storedTrace().count();
            // Reads the last 41 rows, the part being overwritten once the store is full. The gap
            // row also has nine bars and starts with a digit, so it passes the same test.
            for (size_t i = n > 40 ? n - 40 : 1; i <= n; ++i) {
                const std::string line = t.m.storedTrace().line(i);
                ++reads;
                if (std::count(line.begin(), line.end(), '|') != 9 || line.empty() || !std::isdigit(line[0]))
                    ++bad;
            }
        }
    });
    t.m.execute();
    t.m.finishRun();
    done = true;
    // The join makes the plain counters reads and bad readable here; until then they belong to the
    // reader thread.
    reader.join();
    EXPECT_EQ(bad, 0u) << "of " << reads;
    EXPECT_GT(reads, 0u);
    EXPECT_EQ(t.m.stopReason, skelmar::machine::Machine::Stop::CycleLimit);
    EXPECT_EQ(t.m.storedTrace().count(), 65u);
}

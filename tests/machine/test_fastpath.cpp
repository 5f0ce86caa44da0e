// The fast path (decoded lines, fused operations) against the exact interpreter. A line runs on
// the fast path from its second entry on, so every program here runs its line of interest in a
// loop: the first pass is exact, the second fast, and the fault comes on the second.

#include "fastpath_diff.h"

#include <gtest/gtest.h>

#include <random>

using skelmar::test::DiffBytes;
using skelmar::test::DiffCase;
using skelmar::test::makeDiffCase;
using skelmar::test::runDiffCase;

namespace {

DiffCase plain(const std::string& source)
{
    DiffCase c;
    c.source = source;
    c.maxCycles = 100000;
    return c;
}

// The source both ways at every `step`-th cycle limit below `limits`, and with events at line
// ends, counted and timed, at strides 1 to 4: the first difference with its setting, or "".
std::string differenceAtLimitsAndStrides(const std::string& source, bool fuse, uint64_t limits, uint64_t step)
{
    for (uint64_t limit = 1; limit < limits; limit += step) {
        DiffCase c = plain(source);
        c.maxCycles = limit;
        c.fuse = fuse;
        if (const std::string d = runDiffCase(c); !d.empty())
            return "limit " + std::to_string(limit) + ": " + d;
    }
    for (const bool timed : {false, true}) {
        for (const int stride : {1, 2, 3, 4}) {
            DiffCase c = plain(source);
            c.fuse = fuse;
            c.eventsEachLine = true;
            c.timed = timed;
            c.stride = stride;
            c.maxNoupdate = 7;
            if (const std::string d = runDiffCase(c); !d.empty())
                return std::string(timed ? "timed" : "counted") + " stride " + std::to_string(stride) + ": " + d;
        }
    }
    return "";
}

} // namespace

// Random programs of the fuzz target's generator, from fixed seeds.
TEST(FastPath, RandomProgramsRunAsOnTheExactPath)
{
    std::mt19937 random(20261222);
    for (int i = 0; i < 400; ++i) { // the fuzz target goes on from here
        std::vector<uint8_t> bytes(400);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        DiffBytes b(bytes.data(), bytes.size());
        const DiffCase c = makeDiffCase(b);
        ASSERT_EQ(runDiffCase(c), "") << "case " << i << "\n" << c.source;
    }
}

// Each fused pattern with the check that fails inside it, on the second pass of a loop: cell 20
// counts the passes (line 1 sets it to 2), line 3 is the pattern, and line 4 loops back while the
// count lasts. The value that makes the check fail is put in place on the second pass only
// (line 2: cell 21 is 0 on the first pass, `bad` on the second).
struct FaultCase {
    const char* name;
    const char* setup;   // line 2's end, run before the pattern on each pass
    const char* pattern; // line 3
    const char* bad;     // what cell 21 holds on the second pass
    const char* stop;    // how the run ends (with the stack as the setup leaves it)
};

class FusedFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FusedFaults, HandOverAtTheFaultingInstruction)
{
    const FaultCase& f = GetParam();
    for (const bool fuse : {true, false}) {
        for (const char* stack : {"", "LDIN 1 ", "LDIN 1 LDIN 2 "}) {
            DiffCase c = plain(std::string("LDIN 2 STVG 20 LDIN 16 STVG 9 LDIN 0 STVG 21\n") +
                               "LDVG 20 LDIN 1 EQAL IFNO 3 LDIN " + f.bad + " STVG 21\n" + "NULL " + stack + f.setup + "\n" +
                               f.pattern + "\n" + "LDVG 20 DECR DUPL STVG 20 IFNO 6 JUMP 2\nNULL\n");
            c.fuse = fuse;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << f.name << " fuse " << fuse << " stack '" << stack << "'\n" << c.source;
            if (*stack == 0) {
                EXPECT_EQ(stop, f.stop) << f.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FastPath, FusedFaults,
    ::testing::Values(
        // A binary operation with its constant, global or local operand: the stack empty, the
        // divisor 0, the local's cell outside memory.
        FaultCase{"PlusK", "LDVG 21 LDIN 0 EQAL IFNO 4 LDIN 1", "LDIN 3 PLUS STVG 22", "1", "Run8: Run-time error at 4.3"},
        FaultCase{"DivG", "LDIN 7", "LDVG 21 DIV STVG 22", "0", "Run3: Division by zero at 4.3"},
        FaultCase{"ModG", "LDIN 7", "LDVG 21 MOD STVG 22", "0", "Run3: Division by zero at 4.3"},
        FaultCase{"DivL", "LDIN 7 LDVG 21 STVG 17", "LDVV 0 1 DIV STVG 22", "0", "Run3: Division by zero at 4.4"},
        FaultCase{"MultL", "LDIN 5 LDVG 21 STVG 9", "LDVV 0 0 MULT STVG 22", "25001", "Run8: Run-time error at 4.1"},
        FaultCase{"DivK", "LDIN 7", "LDIN 0 DIV STVG 22", "0", "Run3: Division by zero at 4.3"},
        FaultCase{"DivMinus", "LDIN -2147483647 DECR", "LDIN -1 DIV LDVG 20 LDIN -1 MOD STVG 23 STVG 22", "0", ""},
        // Compare + IFNO: the stack short, the branch taken on the second pass.
        FaultCase{"LessKIfno", "LDVG 21", "LDIN 1 LESS IFNO 4 LDIN 9 STVG 23", "5", "Run8: Run-time error at 4.3"},
        FaultCase{"MreqGIfno", "LDIN 4", "LDVG 21 MREQ IFNO 4 LDIN 9 STVG 23", "9", "Run8: Run-time error at 4.3"},
        FaultCase{"EqalLIfno", "LDIN 0 LDVG 21 STVG 9", "LDVV 0 21 EQAL IFNO 4 LDIN 9 STVG 23", "-200", "Run8: Run-time error at 4.1"},
        FaultCase{"NoeqIfno", "LDVG 21 LDIN 0", "NOEQ IFNO 4 LDIN 9 STVG 23", "1", "Run8: Run-time error at 4.1"},
        // Moves: the local's base cell moved out of memory on the second pass.
        FaultCase{"MoveKL", "LDVG 21 STVG 9", "LDIN 5 STVV 0 30", "25000", "Run8: Run-time error at 4.3"},
        FaultCase{"MoveGL", "LDVG 21 STVG 9", "LDVG 20 STVV 0 30", "-200", "Run8: Run-time error at 4.3"},
        FaultCase{"MoveLG", "LDVG 21 STVG 9", "LDVV 0 30 STVG 22", "24990", "Run8: Run-time error at 4.1"},
        FaultCase{"MoveKG", "", "LDIN 5 STVG 22 LDVG 21 LPTR", "-300", "Run8: Run-time error at 4.7"},
        // Increment of a pushed global, then an indirect store through a bad pointer.
        FaultCase{"PushGIncr", "LDIN 1", "LDVG 21 INCR SPTR", "30000", "Run8: Run-time error at 4.4"},
        // Array element: TEST failing on the second pass, then the element store.
        FaultCase{"Test", "LDIN 3 STVG 30 LDVG 21 LDIN 30", "TEST SWAP LDIN 31 PLUS SPTR", "3", "Run2: Array index out of range at 4.1"},
        // Frames: MEMC overflowing into the heap, MEMR and PLSR with nothing to pop.
        FaultCase{"Memc", "LDVG 21 STMT", "MEMC 0 10 MEMR 0", "30000", "Memory Stack overflow into Memory Heap - probable cause is unterminated recursion"},
        FaultCase{"Plsr", "LDVG 21 IFNO 3 PLSR", "PSSR 4 PLSR PLSR", "1", ""},
        // Array elements: the index out of range, the array's address out of memory, the element
        // store through an address out of memory.
        FaultCase{"ElemGG", "LDIN 3 STVG 30 LDIN 30 STVG 31", "LDVG 31 LDVG 21 SWAP TEST PLUS INCR LDIN -1 SWAP SPTR", "3", "Run2: Array index out of range at 4.6"},
        FaultCase{"ElemLL", "LDIN 3 STVG 30 LDIN 30 STVG 31", "LDVV 0 15 LDVV 0 5 SWAP TEST PLUS INCR LPTR IFNO 5", "-1", "Run2: Array index out of range at 4.8"},
        FaultCase{"ElemAddress", "LDIN 3 STVG 30 LDIN 30 LDVG 21 PLUS STVG 31", "LDVG 31 LDIN 0 SWAP TEST PLUS INCR LDVG 20 SWAP SPTR", "30000", "Run8: Run-time error at 4.6"},
        FaultCase{"StoreInd", "LDVG 21", "LDIN 5 SWAP SPTR", "-200", "Run8: Run-time error at 4.4"},
        FaultCase{"LptrIfno", "LDVG 21", "LPTR IFNO 5 LDIN 1 STVG 23", "25001", "Run8: Run-time error at 4.1"},
        // The epilogue with nothing on the memory control stack, then with nothing to return to.
        FaultCase{"Epilogue", "LDIN 5 STMT LDVG 21 IFNO 4 MEMC 0 2 PSSR 1", "LDMB 0 STMB 1 MEMR 0 PLSR RETN", "1", "Run8: Run-time error at 4.5"},
        FaultCase{"EpilogueRetn", "LDIN 5 STMT MEMC 0 2 PSSR 1", "LDMB 0 STMB 1 MEMR 0 PLSR RETN", "1", "Run8: Run-time error at 4.8"},
        // An increment of a global and the FOR step with the stack full.
        FaultCase{"AddKG", "LDVG 21 IFNO 4 LDIN 9998 LDIN 0 ZPTR LDMT LDIN 9990 ZPTR", "LDVG 22 LDIN 1 PLUS STVG 22", "1", ""},
        FaultCase{"CompareGK", "", "LDVG 21 LDIN 5 MORE IFNO 5 LDIN 1 STVG 23", "9", ""},
        // The FOR step of a local: its base cell moved out of memory; the FOR head's store and
        // push with nothing to store, of a global and of a local whose cell is out of memory.
        FaultCase{"PushLIncrJump", "LDVG 21 STVG 9", "LDVV 0 30 INCR JUMP 5", "24990", "Run8: Run-time error at 4.1"},
        FaultCase{"StoreGPushK", "LDIN 7 LDVG 21 IFNO 4 STVG 23 STVG 23", "STVG 22 LDIN 3", "1", "Run8: Run-time error at 4.1"},
        FaultCase{"StoreLPushK", "LDIN 1 LDVG 21 STVG 9", "STVV 0 30 LDIN 3", "24990", "Run8: Run-time error at 4.1"},
        // A string instruction run in place: an unassigned string on the second pass.
        FaultCase{"SlowCopy", "LSTR \"abc\" STVG 23 HFIX", "LDVG 23 LDVG 21 LDIN 0 EQAL AND LDIN 1 LDIN 2 COPY SLEN STVG 22", "1", "Run1: String pointer unassigned at 4.13"},
        FaultCase{"SlowDivm", "", "LDIN 6 LDVG 21 LDIN 0 EQAL LDIN 4 DIVM STVG 22", "1", "Run8: Run-time error at 4.10"},
        // Locals of one frame set from two of them or from one plus or minus one: each of the
        // three cells in turn out of memory (the base cell moved), then in the middle of a line.
        FaultCase{"AddLLFirst", "LDVG 21 STVG 9", "LDVV 0 30 LDVV 0 1 PLUS STVV 0 2", "24990", "Run8: Run-time error at 4.1"},
        FaultCase{"AddLLSecond", "LDVG 21 STVG 9", "LDVV 0 1 LDVV 0 30 PLUS STVV 0 2", "24990", "Run8: Run-time error at 4.4"},
        FaultCase{"AddLLStore", "LDVG 21 STVG 9", "LDVV 0 1 LDVV 0 2 PLUS STVV 0 30", "-110", "Run8: Run-time error at 4.1"},
        FaultCase{"IncrLL", "LDVG 21 STVG 9", "LDVV 0 1 INCR STVV 0 30 LDIN 1 STVG 23", "24990", "Run8: Run-time error at 4.5"},
        FaultCase{"DecrLL", "LDVG 21 STVG 9", "LDVV 0 -30 DECR STVV 0 1", "-80", "Run8: Run-time error at 4.1"},
        // The line z := (x + y * K) mod M, of globals and of locals: each local's cell in turn
        // out of memory (the base cell moved); the divisor 0 and -1, which are not fused.
        FaultCase{"AffineModFirst", "LDVG 21 STVG 9", "LDVV 0 30 LDVV 0 1 LDIN 7 MULT PLUS LDIN 5 MOD STVV 0 2", "24990", "Run8: Run-time error at 4.1"},
        FaultCase{"AffineModSecond", "LDVG 21 STVG 9", "LDVV 0 1 LDVV 0 30 LDIN 7 MULT PLUS LDIN 5 MOD STVV 0 2", "24990", "Run8: Run-time error at 4.4"},
        FaultCase{"AffineModStore", "LDVG 21 STVG 9", "LDVV 0 1 LDVV 0 2 LDIN 7 MULT PLUS LDIN 5 MOD STVV 0 30", "24980", "Run8: Run-time error at 4.14"},
        FaultCase{"AffineModZero", "LDIN 0", "LDVG 21 LDVG 22 LDIN 7 MULT PLUS LDIN 0 MOD STVG 23", "5", "Run3: Division by zero at 4.11"},
        FaultCase{"AffineModMinus", "LDIN -2147483647 DECR STVG 22", "LDVG 22 LDVG 21 LDIN 7 MULT PLUS LDIN -1 MOD STVG 23", "0", ""},
        // Calls: RETN with an empty return stack keeps running the rest of the line.
        FaultCase{"Retn", "LDVG 21 IFNO 3 RETN", "LDIN 3 LDIN 4 PLUS STVG 24", "1", ""}));

// The fast path's line end keeps the window's rhythm: the same number of event calls and the
// same line countdown, or the same calls for a raised events flag, with screen updating on and
// off.
TEST(FastPath, LineEndsCallTheWindowAsOnTheExactPath)
{
    for (const bool each : {false, true}) {
        for (const bool timed : {false, true}) {
            for (const int stride : {1, 3, 7}) {
                for (const int noupdate : {1, 50, 3000000}) {
                    DiffCase c = plain("LDIN 300 STVG 20\nLDVG 20 DECR DUPL STVG 20 IFNO 4\nJUMP 2\nNDAT LDIN 200 STVG 20\n"
                                       "LDVG 20 DECR DUPL STVG 20 IFNO 7\nJUMP 5\nNULL\n");
                    c.eventsEachLine = each;
                    c.timed = timed;
                    c.stride = stride;
                    c.maxNoupdate = noupdate;
                    c.pauseAt = 5;
                    c.haltAt = each ? 400 : -1;
                    ASSERT_EQ(runDiffCase(c), "") << each << " " << timed << " " << stride << " " << noupdate;
                }
            }
        }
    }
}

// --max-cycles stops at the same line end, whatever the limit.
TEST(FastPath, CycleLimitStopsAtTheSameLineEnd)
{
    for (uint64_t limit = 1; limit < 200; limit += 7) {
        DiffCase c = plain("LDIN 100 STVG 20\nLDVG 20 LDIN 1 SUBT STVG 20 LDVG 20 LDIN 0 MORE IFNO 4 JUMP 2\nNULL\n");
        c.maxCycles = limit;
        ASSERT_EQ(runDiffCase(c), "") << limit;
    }
}

// TRAC switching tracing on in the middle of a fast loop: the trace from there on is the same.
TEST(FastPath, TracingSwitchedOnInALoop)
{
    DiffCase c = plain("LDIN 6 STVG 20\nLDVG 20 LDIN 3 EQAL IFNO 3 LDIN 1 TRAC\nLDVG 20 LDIN 2 MULT STVG 21 LDVG 20 DECR "
                       "DUPL STVG 20 IFNO 5 JUMP 2\nNULL\n");
    for (const int display : {0, 1, 2}) {
        c.traceDisplay = display;
        ASSERT_EQ(runDiffCase(c), "") << display;
    }
}

// The room a fused push needs although its value never reaches the stack: each pattern runs in a
// loop that leaves one more value on the stack per turn, until the stack is full and the run
// stops with a run-time error somewhere in the pattern, at the same instruction either way.
TEST(FastPath, FullStackFaultsInsideFusedOperations)
{
    static const char* const patterns[] = {
        "LDVG 31 LDVG 32 SWAP TEST PLUS INCR LDIN 5 SWAP SPTR",
        "LDVV 0 31 LDVV 0 32 SWAP TEST PLUS INCR LPTR LDIN 3 SWAP SPTR",
        "LDVG 32 LDIN 1 PLUS STVG 33",
        "LDVG 32 LDVG 32 PLUS STVG 33",
        "LDVG 32 LDIN 5 LESS IFNO 3",
        "LDVV 0 32 LDIN 5 LESS IFNO 3",
        "LDIN 4 STVV 0 33 LDVV 0 32 STVV 0 33 LDVG 32 STVG 33 LDIN 2 STVG 34",
        "LDIN 3 PLUS LDVG 32 MULT LDVV 0 32 SUBT",
        "LDVG 32 LDIN 1 EQAL IFNO 3 LDVG 32 INCR STVG 33",
        "DUPL LDIN 0 EQAL IFNO 3 LDVG 32 DECR STVG 33",
        "LDVV 0 32 INCR JUMP 3",
        "STVV 0 33 LDIN 5",
        "LDVV 0 32 LDVV 0 33 PLUS STVV 0 34",
        "LDVV 0 32 INCR STVV 0 33 LDVV 0 33 DECR STVV 0 32",
        "LDVG 32 LDVG 31 LDIN 7 MULT PLUS LDIN 5 MOD STVG 33",
        "LDVV 0 32 LDVV 0 31 LDIN -7 MULT PLUS LDIN 1000003 MOD STVV 0 33",
    };
    for (const char* pattern : patterns) {
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(std::string("LDIN 3 STVG 40 LDIN 40 STVG 31 LDIN 1 STVG 32\nLDIN 7 ") + pattern +
                               "\nJUMP 2\n");
            c.maxCycles = 400000;
            c.fuse = fuse;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << pattern << " fuse " << fuse;
            EXPECT_NE(stop.find("Run8: Run-time error at 2."), std::string::npos) << pattern << ": " << stop;
        }
    }
}

// String instructions run in place on the fast path until the heap overflows: the message, the
// line end and the heap are the same as on the exact path.
TEST(FastPath, HeapOverflowInsideAFastLine)
{
    for (const bool autoDelete : {false, true}) {
        DiffCase c = plain("LDIN 1 STVG 20\nLDVG 20 INCR DUPL STVG 20 ITOS LDVG 20 ITOS SCAT STVG 24 LDIN 0 LDIN 0 PLUS STVG 25\nJUMP 2\n");
        c.stackSize = 20000;
        c.maxCycles = 200000;
        c.autoDelete = autoDelete;
        c.reclaim = false; // the old strings are never referred to again
        std::string stop;
        ASSERT_EQ(runDiffCase(c, &stop), "") << autoDelete;
        EXPECT_EQ(stop, "Heap overflow on string creation - the strings in use fill the Memory Heap");
    }
}

// The call prologue over three lines (PSSR / MEMC / STVV) runs as one operation, and LDVV LDIN
// PLUS/SUBT as one push. A recursion that never ends (or ends with a call missing its argument)
// meets each limit inside the prologue: the register stack, the memory control stack, the heap,
// the cell STVV stores to, the empty stack; each variant also under cycle limits and window line
// countdowns that fall between the prologue's lines.
// A function whose result is moved on a line of its own before the epilogue line (the two run
// as one operation when nothing between them could be observed): recursion to depth 5 and back,
// and each check of the move, the epilogue and the line end between them failing somewhere.
TEST(FastPath, ResultMoveAndEpilogueFaultsAndLineEnds)
{
    struct Variant {
        const char* name;
        const char* first; // lines 1 and 2: the call and what follows it
        const char* body;  // line 6, before the depth test
        const char* move;  // line 8
    };
    static const Variant variants[] = {
        {"Plain", "LDIN 0 SUBR 3\nHALT", "", "LDVV 1 2 STVV 1 3"},
        {"FromOut", "LDIN 24999 STVG 309 LDIN 0 SUBR 3\nHALT", "", "LDVV 300 2 STVV 1 3"},
        {"ToOut", "LDIN 24999 STVG 309 LDIN 0 SUBR 3\nHALT", "", "LDVV 1 2 STVV 300 2"},
        {"NoMemoryControl", "LDIN 0 SUBR 3\nHALT", "MEMR 3 ", "LDVV 1 2 STVV 1 3"},
        {"NoRegister", "LDIN 0 SUBR 3\nHALT", "PLSR ", "LDVV 1 2 STVV 1 3"},
        {"NoReturn", "LDIN 0\nNULL", "", "LDVV 1 2 STVV 1 3"},
    };
    for (const Variant& v : variants) {
        const std::string source = std::string(v.first) + "\nPSSR 1\nMEMC 1 3\nSTVV 1 2\n" + v.body +
                                   "LDVV 1 2 LDIN 5 LESS IFNO 8\nLDVV 1 2 INCR SUBR 3\n" + v.move +
                                   "\nLDMB 1 STMB 2 MEMR 1 PLSR RETN\n";
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(source);
            c.maxCycles = 0;
            c.fuse = fuse;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << v.name << " fuse " << fuse;
            EXPECT_EQ(stop == "", std::string(v.name) == "Plain") << v.name << ": " << stop;
            ASSERT_EQ(differenceAtLimitsAndStrides(source, fuse, 160, fuse ? 1 : 3), "") << v.name << " fuse " << fuse;
        }
    }
}

TEST(FastPath, CallPrologueFaultsAndLineEnds)
{
    struct Variant {
        const char* name;
        const char* first; // line 1
        const char* body;  // line 5, before the recursive call
        const char* call;  // line 5's call
    };
    static const Variant variants[] = {
        {"Plain", "LDIN 7", "", "LDVV 1 2 LDIN 1 PLUS SUBR 2"},
        {"Registers", "LDIN 7", "PSSR 5 ", "LDVV 1 2 LDIN 1 SUBT SUBR 2"},
        {"MemoryControl", "LDIN 7", "MEMC 3 1 ", "LDVV 1 2 LDIN -3 PLUS SUBR 2"},
        {"MemoryTop", "LDIN 7", "LDMT LDIN 40 PLUS STMT ", "LDVV 1 2 LDIN 1 PLUS SUBR 2"},
        {"MemoryTopFar", "LDIN 7", "LDMT LDIN 400 PLUS STMT ", "LDVV 1 2 LDIN 1 PLUS SUBR 2"},
        {"NoArgument", "LDIN 0", "LDVV 1 2 LDIN 5 LESS IFNO 6 ", "LDVV 1 2 INCR SUBR 2\nSUBR 2"},
        {"ArgumentFullStack", "LDIN 0", "LDVV 1 2 LDVV 1 2 ", "LDVV 1 2 LDIN 2147483647 PLUS SUBR 2"},
    };
    for (const Variant& v : variants) {
        const std::string source = std::string(v.first) + "\nPSSR 1\nMEMC 1 2\nSTVV 1 2\n" + v.body + v.call + "\n";
        for (const bool fuse : {true, false}) {
            for (const bool prevent : {true, false}) {
                for (const int stackSize : {80, 20000}) {
                    DiffCase c = plain(source);
                    c.maxCycles = 0;
                    c.fuse = fuse;
                    c.preventCollision = prevent;
                    c.stackSize = stackSize;
                    std::string stop;
                    ASSERT_EQ(runDiffCase(c, &stop), "") << v.name << " fuse " << fuse << " prevent " << prevent << " " << stackSize;
                    EXPECT_NE(stop, "") << v.name;
                }
            }
            ASSERT_EQ(differenceAtLimitsAndStrides(source, fuse, 120, fuse ? 1 : 5), "") << v.name << " fuse " << fuse;
        }
    }
}

// Lines that fall through into one another run as one unit when none of the line ends between
// them could be observed. Line 2 counts the passes down (3 of them; the first is exact, the
// second decodes the unit, the third meets what each variant puts into lines 3 to 5: a fault, a
// branch out, a call, a string, output, TRAC), and every cycle limit and every window stride
// falls somewhere between the unit's lines.
TEST(FastPath, UnitsOfLinesAndEveryLineEndBetween)
{
    struct Variant {
        const char* name;
        const char* body; // lines 3 to 5 (cell 22 holds the pass's count: 2, 1, 0)
        const char* sub;  // lines 9 on
        const char* stop; // how the run ends
    };
    static const Variant variants[] = {
        {"Plain", "LDVG 21 LDIN 2 PLUS STVG 21\nLDVV 0 21 LDIN 3 MULT STVV 0 23\nLDIN 5 STVG 24", "", ""},
        {"DivisionByZero", "LDVG 21 INCR STVG 21\nLDIN 6 LDVG 22 DIV STVG 23\nLDIN 5 STVG 24", "", "Run3: Division by zero at 4.5"},
        {"BranchOutAndEmptyStack", "LDVG 21 INCR STVG 21\nLDVG 22 LDIN 0 EQAL IFNO 6\nSWAP PLUS STVG 27", "", "Run8: Run-time error at 5.1"},
        {"BranchOutEachPass", "LDVG 22 LDIN 1 EQAL IFNO 5\nLDVG 21 INCR STVG 21\nLDIN 5 STVG 24", "", ""},
        {"Call", "LDVG 21 INCR STVG 21\nLDVG 22 SUBR 9\nSTVG 25", "LDIN 2 PLUS\nRETN", ""},
        {"CallReturningMidLine", "LDVG 22 SUBR 9\nSTVG 25 LDIN 1 STVG 26\nLDIN 5 STVG 24",
         "LDIN 2 PLUS RETN LDIN 4 STVG 28", ""},
        {"Strings", "LDVG 22 ITOS LDVG 22 ITOS SCAT STVG 29\nLDVG 29 SLEN STVG 23\nLDIN 5 STVG 24", "", ""},
        {"Output", "LDVG 21 INCR STVG 21\nLDVG 22 ITOS TEXT\nLDIN 5 STVG 24", "", ""},
        {"TraceOn", "LDVG 21 INCR STVG 21\nLDVG 22 LDIN 0 EQAL IFNO 5 LDIN 1 TRAC\nLDIN 5 STVG 24", "", ""},
        {"Halt", "LDVG 21 INCR STVG 21\nLDVG 22 LDIN 0 EQAL IFNO 5 HALT\nLDIN 5 STVG 24", "", ""},
        {"EmptyLines", "\nNULL\nLDIN 5 STVG 24", "", ""},
        {"AffineMod", "LDVG 21 LDVG 22 LDIN 7 MULT PLUS LDIN 1000003 MOD STVG 21\nLDVV 0 21 LDVV 0 22 LDIN -3 MULT PLUS LDIN 11 MOD STVV 0 21\nLDIN 5 STVG 24", "", ""},
    };
    for (const Variant& v : variants) {
        std::string source = std::string("LDIN 3 STVG 20 LDIN 30 STVG 9\nLDVG 20 DECR DUPL STVG 20 STVG 22\n") + v.body +
                             "\nLDVG 20 LDIN 0 MORE IFNO 8\nJUMP 2\nHALT\n" + v.sub + "\n";
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(source);
            c.fuse = fuse;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << v.name << " fuse " << fuse;
            EXPECT_EQ(stop, v.stop) << v.name;
            c.trace = true;
            ASSERT_EQ(runDiffCase(c), "") << v.name << " traced, fuse " << fuse;
            ASSERT_EQ(differenceAtLimitsAndStrides(source, fuse, 100, fuse ? 1 : 9), "") << v.name << " fuse " << fuse;
        }
    }
}

// Units follow jumps, calls and the returns of the subroutines they called, so that a call and
// its return run inside one unit: the front ends' recursive function (with the result in its
// return cell, or in a local moved there on a line of its own), a FOR loop around a call, a
// procedure whose RETN stands alone, a callee that returns in the middle of a line (which stays a
// line of its own) and one that overflows the return stack. Each at every cycle limit and every
// window stride, so that each line end the units hide is a place to stop.
TEST(FastPath, UnitsAcrossJumpsCallsAndReturns)
{
    const std::string fib = "PSSR 1\nMEMC 1 2\nSTVV 1 2\nLDVV 1 2 LDIN 2 LESS IFNO 9\nLDVV 1 2 STVV 1 1\nJUMP 14\nNULL\n"
                            "LDVV 1 2 LDIN 1 SUBT SUBR 3\nLDVV 2 1\nLDVV 1 2 LDIN 2 SUBT SUBR 3\n";
    struct Variant {
        const char* name;
        std::string source;
        const char* stop;
        uint64_t limits; // the cycle limits tried: the whole run, or its first calls
    };
    const Variant variants[] = {
        {"Function", "LDIN 100 STMT LDIN 5 SUBR 3\nLDVV 2 1 STVG 50 HALT\n" + fib + "LDVV 2 1 PLUS STVV 1 1\nLDMB 1 STMB 2 MEMR 1 PLSR RETN\n", "", 310},
        {"ResultLocal",
         "LDIN 100 STMT LDIN 5 SUBR 3\nLDVV 2 1 STVG 50 HALT\n" + std::string("PSSR 1\nMEMC 1 3\nSTVV 1 2\nLDVV 1 2 LDIN 2 LESS IFNO 9\n") +
             "LDVV 1 2 STVV 1 3\nJUMP 14\nNULL\nLDVV 1 2 LDIN 1 SUBT SUBR 3\nLDVV 2 1\nLDVV 1 2 LDIN 2 SUBT SUBR 3\n"
             "LDVV 2 1 PLUS STVV 1 3\nLDVV 1 3 STVV 1 1\nLDMB 1 STMB 2 MEMR 1 PLSR RETN\n",
         "", 340},
        {"LoopAroundACall",
         "LDIN 100 STMT JUMP 6\nPSSR 1\nMEMC 1 3\nSTVV 1 3 STVV 1 2\nLDVV 1 2 LDIN 3 MULT LDVV 1 3 PLUS STVV 1 1 LDMB 1 STMB 2 MEMR 1 PLSR RETN\n"
         "LDIN 0 STVG 20\nLDIN 1\nSTVG 18 LDIN 4\nLDVG 18 MREQ IFNO 17\nLDIN 1\nSTVG 19 LDIN 5\nLDVG 19 MREQ IFNO 16\n"
         "LDVG 18 LDVG 19 SUBR 2\nLDVV 2 1 LDVG 20 PLUS STVG 20\nLDVG 19 INCR JUMP 11\nLDVG 18 INCR JUMP 8\nHALT\n",
         "", 340},
        {"RetnAlone", "LDIN 9 STVG 40\nLDVG 40 DECR DUPL STVG 40 SUBR 5\nLDIN 0 MORE IFNO 7\nJUMP 2\nLDVG 41 INCR STVG 41\nRETN\nHALT\n", "", 120},
        {"ReturnMidLine",
         "LDIN 9 STVG 40\nLDVG 40 DECR DUPL STVG 40 SUBR 5\nLDIN 0 MORE IFNO 8\nJUMP 2\nLDVG 41 INCR STVG 41\n"
         "LDVG 43 DECR STVG 43\nLDIN 2 STVG 42 RETN LDVG 42 INCR STVG 42\nHALT\n",
         "", 220},
        {"ReturnStackOverflow", "LDIN 0 STVG 40\nLDVG 40 INCR STVG 40 SUBR 2\n", "?", 60},
        {"RegisterStackOverflow", "LDIN 100 STMT LDIN 0\nPSSR 1\nMEMC 1 2\nSTVV 1 2\nLDVV 1 2 LDIN 1 PLUS SUBR 2\n", "?", 60},
    };
    for (const Variant& v : variants) {
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(v.source);
            c.maxCycles = 0;
            c.fuse = fuse;
            c.stackSize = 20000;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << v.name << " fuse " << fuse;
            if (std::string(v.stop) == "?")
                EXPECT_NE(stop, "") << v.name;
            else
                EXPECT_EQ(stop, v.stop) << v.name;
            c.trace = true;
            ASSERT_EQ(runDiffCase(c), "") << v.name << " traced, fuse " << fuse;
            ASSERT_EQ(differenceAtLimitsAndStrides(v.source, fuse, v.limits, fuse ? 1 : 13), "") << v.name << " fuse " << fuse;
        }
    }
}

// A FOR loop's step, head and test run inside a unit as one operation, across the jump back:
// the loop of globals and of locals (the front ends' forms) under each comparison, a loop
// variable that is the frame's base cell itself (its store moves the frame under the test),
// locals out of memory, and a loop that leaves a value on the stack each turn until the stack
// is full. Each at every cycle limit and window stride over its first turns.
TEST(FastPath, ForLoopsInUnits)
{
    auto loop = [](const std::string& init, const std::string& head, const std::string& test, const std::string& body,
                   const std::string& step) {
        // Line 1 sets up, 2 starts the variable, 3 is the head, 4 the test, 5 the body, 6 the
        // step; 7 ends.
        return init + "\nLDIN 1\n" + head + "\n" + test + " IFNO 7\n" + body + "\n" + step + " JUMP 3\nHALT\n";
    };
    const std::string globals = "LDIN 0 STVG 17";
    const std::string locals = "LDIN 30 STVG 10 LDIN 0 STVV 1 2";
    const char* const compares[] = {"MREQ", "MORE", "LSEQ", "LESS", "NOEQ", "EQAL"};
    struct Variant {
        std::string name, source;
        uint64_t limits;
    };
    std::vector<Variant> variants;
    for (const char* cmp : compares) {
        variants.push_back({std::string("Globals") + cmp,
                            loop(globals, "STVG 16 LDIN 9", std::string("LDVG 16 ") + cmp,
                                 "LDVG 17 LDVG 16 LDIN 7 MULT PLUS LDIN 13 MOD STVG 17", "LDVG 16 INCR"),
                            160});
        variants.push_back({std::string("Locals") + cmp,
                            loop(locals, "STVV 1 3 LDIN 9", std::string("LDVV 1 3 ") + cmp,
                                 "LDVV 1 2 LDVV 1 3 LDIN 7 MULT PLUS LDIN 13 MOD STVV 1 2", "LDVV 1 3 INCR"),
                            160});
    }
    variants.push_back({"LocalsStep3", loop(locals, "STVV 1 3 LDIN 20", "LDVV 1 3 MREQ", "LDVV 1 3 STVG 40",
                                            "LDVV 1 3 LDIN 3 PLUS"), 160});
    variants.push_back({"TwoCells", loop(globals, "STVG 18 LDIN 9", "LDVG 16 MREQ", "LDVG 18 STVG 16", "LDVG 16 INCR"), 160});
    // The head stores to cell 10, the frame's base cell, which the body sets to 5 each turn: the
    // store moves the frame to 7 (cell 25 holds 6) under the test, which reads cell 37, twice
    // the turns counted in cell 35.
    variants.push_back({"BaseCell",
                        "LDIN 6 STVG 25 LDIN 0 STVG 35\nLDIN 5\nSTVV 1 5 LDIN 30\nLDVV 1 30 MREQ IFNO 7\n"
                        "LDVG 35 INCR STVG 35 LDVG 35 LDIN 2 MULT STVG 37 LDIN 5 STVG 10\nLDVV 1 20 INCR JUMP 3\nHALT\n",
                        200});
    // The frame moved out of memory on the third turn, for each of the three cells.
    for (const char* cells : {"a", "b", "c"}) {
        const std::string c = cells;
        const std::string off = "24990";
        variants.push_back({std::string("OutOfMemory_") + c,
                            loop("LDIN 10 STVG 10",
                                 c == "b" ? "STVV 1 " + off + " LDIN 9" : "STVV 1 3 LDIN 9",
                                 c == "c" ? "LDVV 1 " + off + " MREQ" : "LDVV 1 3 MREQ",
                                 "LDVV 1 3 LDIN 3 EQAL IFNO 6 LDIN 10 STVG 10",
                                 c == "a" ? "LDVV 1 " + off + " INCR" : "LDVV 1 3 INCR"),
                            200});
    }
    for (const Variant& v : variants) {
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(v.source);
            c.fuse = fuse;
            ASSERT_EQ(runDiffCase(c), "") << v.name << " fuse " << fuse << "\n" << v.source;
            c.trace = true;
            ASSERT_EQ(runDiffCase(c), "") << v.name << " traced, fuse " << fuse;
            ASSERT_EQ(differenceAtLimitsAndStrides(v.source, fuse, v.limits, fuse ? 1 : 11), "") << v.name << " fuse " << fuse;
        }
    }
    // Each turn leaves its body's value on the stack, until the stack is full somewhere in the
    // loop, with globals and with locals.
    for (const bool local : {false, true}) {
        const std::string source = local ? loop(locals, "STVV 1 3 LDIN 100000", "LDVV 1 3 MREQ", "LDIN 4", "LDVV 1 3 INCR")
                                         : loop(globals, "STVG 16 LDIN 100000", "LDVG 16 MREQ", "LDIN 4", "LDVG 16 INCR");
        for (const bool fuse : {true, false}) {
            DiffCase c = plain(source);
            c.maxCycles = 400000;
            c.fuse = fuse;
            std::string stop;
            ASSERT_EQ(runDiffCase(c, &stop), "") << local << " fuse " << fuse;
            EXPECT_NE(stop.find("Run8: Run-time error at"), std::string::npos) << local << ": " << stop;
        }
    }
}

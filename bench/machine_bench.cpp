// Interpreter throughput on straight-line integer PCode, tracing off, and a check that such a
// run allocates nothing.

#include "pcode_asm.h"
#include "quietworkbench.h"
#include "workbench.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

static std::atomic<long> allocations{0};

void* operator new(std::size_t n)
{
    ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Line 1 sets a counter; lines 2..101 hold 498 values of integer work each; the last line
// counts down and jumps back.
std::string program(int turns)
{
    std::string work;
    for (int i = 0; i < 55; ++i)
        work += "LDIN 7 LDIN 5 PLUS LDIN 3 MULT XOR ";
    std::string src = "LDIN " + std::to_string(turns) + " STVG 300\n";
    for (int l = 0; l < 100; ++l)
        src += "LDIN 0 " + work + "STVG 301\n";
    src += "LDVG 300 DECR DUPL STVG 300 IFNO 104 JUMP 2\nNULL\n";
    return src;
}

void StraightLineInteger(benchmark::State& state)
{
    skelmar::test::TestMachine t;
    t.load(program(20));
    uint64_t instructions = 0;
    long allocated = 0;
    for (auto _ : state) {
        t.m.resetForRun(false);
        const long before = allocations.load();
        t.m.execute();
        allocated += allocations.load() - before;
        t.m.finishRun();
        instructions += t.m.cycles;
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(StraightLineInteger)->Unit(benchmark::kMillisecond);

// 100 000 FWRD moves on the default 1000 x 1000 canvas, drawing or not: the pen-up run is the
// machine's own cost per move, the difference to the pen-down run is the raster engine's.
void TurtleMoves(benchmark::State& state)
{
    const bool penDown = state.range(0) != 0;
    skelmar::test::TestMachine t;
    // Turtle block at 10, then 1000 turns of 100 moves (FWRD 37, RGHT 89) on one line each.
    std::string src = "LDIN 10 STVG 0 LDIN 5 STVG 10 HOME LDIN 1 THIK LDIN 1000 STVG 300";
    src += penDown ? " PNDN\n" : " PNUP\n";
    for (int i = 0; i < 50; ++i)
        src += i == 0 ? "LDIN 37 FWRD LDIN 89 RGHT" : " LDIN 37 FWRD LDIN 89 RGHT";
    src += "\n";
    src += src.substr(src.find('\n') + 1); // the second line of 50 moves
    src += "LDVG 300 DECR DUPL STVG 300 IFNO 5 JUMP 2\nNULL\n";
    t.load(src);
    for (auto _ : state) {
        t.m.resetForRun(false);
        t.m.execute();
        t.m.finishRun();
    }
    state.counters["s/move"] = benchmark::Counter(100000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(TurtleMoves)->Arg(0)->Arg(1)->ArgNames({"pen"})->Unit(benchmark::kMillisecond);


// The scaled real functions, each with arguments that vary from call to call: one line of 16
// calls (SIN COS TAN ASIN ACOS ATAN SQRT HYP POWR ROOT LOG ALOG LN EXP DIVM PI), 1000 turns.
void RealFunctions(benchmark::State& state)
{
    skelmar::test::TestMachine t;
    std::string src = "LDIN 1000 STVG 300\n";
    const char* calls[] = {
        "LDVG 300 LDIN 7 LDIN 100000 SIN", "LDVG 300 LDIN 7 LDIN 100000 COS",
        "LDVG 300 LDIN 13 LDIN 100000 TAN", "LDVG 300 LDIN 1001 LDIN 100000 ASIN",
        "LDVG 300 LDIN 1001 LDIN 100000 ACOS", "LDVG 300 LDIN 37 LDIN 100000 ATAN",
        "LDVG 300 LDIN 100000 SQRT", "LDVG 300 LDIN 77 LDIN 1000 HYP",
        "LDVG 300 LDIN 997 LDIN 5 LDIN 100000 POWR", "LDVG 300 LDIN 3 LDIN 3 LDIN 100000 ROOT",
        "LDVG 300 LDIN 7 LDIN 100000 LOG", "LDVG 300 LDIN 1000 LDIN 100000 ALOG",
        "LDVG 300 LDIN 7 LDIN 100000 LN", "LDVG 300 LDIN 1000 LDIN 100000 EXP",
        "LDVG 300 LDIN 7 LDIN 3 DIVM", "LDVG 300 PI",
    };
    for (const char* c : calls)
        src += std::string(c) + " STVG 301 ";
    src += "\nLDVG 300 DECR DUPL STVG 300 IFNO 4 JUMP 2\nNULL\n";
    t.load(src);
    for (auto _ : state) {
        t.m.resetForRun(false);
        t.m.execute();
        t.m.finishRun();
    }
    state.counters["s/call"] = benchmark::Counter(16000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RealFunctions)->Unit(benchmark::kMillisecond);

// The compute rows of bench/run (their Pascal programs) through the workbench as the window runs
// them, untraced and traced into the stored trace (its default bound, so that the longer rows
// also pay for the latest lines giving way), their first 5 * 10^6 instructions: the traced
// row's instructions/s over the untraced one's is what tracing costs per instruction.
void TracedComputeRow(benchmark::State& state, const char* name)
{
    const bool traced = state.range(0) != 0;
    skelmar::bench::QuietWorkbench quiet;
    skelmar::environment::Workbench& bench = quiet.bench;
    bench.settings.stackSize = 20000;
    bench.settings.traceOnRun = traced;
    if (const char* mb = std::getenv("TRACE_MB"))
        bench.settings.traceMemory = std::atoi(mb);
    if (!bench.compile(skelmar::bench::QuietWorkbench::program(name), true, false, true)) {
        state.SkipWithError("does not compile");
        return;
    }
    bench.machine.maxCycles = 5000000;
    uint64_t instructions = 0;
    for (auto _ : state) {
        bench.run();
        instructions += bench.machine.cycles;
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["traced"] = static_cast<double>(bench.machine.tracedCycles);
}
BENCHMARK_CAPTURE(TracedComputeRow, intloop, "intloop")->Arg(0)->Arg(1)->ArgNames({"traced"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TracedComputeRow, fib, "fib")->Arg(0)->Arg(1)->ArgNames({"traced"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TracedComputeRow, sieve, "sieve")->Arg(0)->Arg(1)->ArgNames({"traced"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TracedComputeRow, calls, "calls")->Arg(0)->Arg(1)->ArgNames({"traced"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TracedComputeRow, strings, "strings")->Arg(0)->Arg(1)->ArgNames({"traced"})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

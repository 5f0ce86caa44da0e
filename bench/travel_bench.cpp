// Time travel: what recording costs a compute-bound run, how long a step back takes on a run of
// 10^8 instructions, and the checkpoints' memory per 10^6 instructions.

#include "pcode_asm.h"
#include "timetravel.h"
#include "stepper.h"
#include "quietworkbench.h"
#include "workbench.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// A counting loop of `turns` turns, five instructions a turn plus the jump line.
std::string loop(int turns)
{
    return "LDIN 0 STVG 30\n"
           "LDVG 30 INCR STVG 30 LDVG 30 LDIN " + std::to_string(turns) + " LESS IFNO 4\n"
           "JUMP 2\n"
           "NULL\n";
}

void CountingLoop(benchmark::State& state)
{
    const bool recorded = state.range(0) != 0;
    skelmar::test::TestMachine t;
    t.host.eventsEachLine = false;
    t.host.showsStatus = false;
    skelmar::test::assemble(t.m.pcode(), loop(2000000));
    skelmar::machine::TimeTravel travel;
    if (recorded)
        travel.attach(t.m);
    for (auto _ : state)
        t.m.run(false);
    state.counters["instructions"] = static_cast<double>(t.m.cycles);
    if (recorded)
        state.counters["checkpoints"] = static_cast<double>(travel.checkpointCount());
}
BENCHMARK(CountingLoop)->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);

// One run of some 10^8 instructions recorded, then steps back of one loop turn (a source line
// of a compiled loop is about this long) from near its end.
void StepBackOnALongRun(benchmark::State& state)
{
    skelmar::test::TestMachine t;
    t.host.eventsEachLine = false;
    t.host.showsStatus = false;
    skelmar::test::assemble(t.m.pcode(), loop(14000000));
    skelmar::machine::TimeTravel travel;
    travel.attach(t.m);
    t.m.run(false);
    const uint64_t end = travel.endCycle();
    uint64_t at = end - 3;
    for (auto _ : state) {
        travel.goTo(at);
        at -= 7;
    }
    state.counters["instructions"] = static_cast<double>(end);
    state.counters["checkpoints"] = static_cast<double>(travel.checkpointCount());
    state.counters["bytes_per_1e6_instructions"] =
        static_cast<double>(travel.checkpointBytes()) / (static_cast<double>(end) / 1e6);
}
BENCHMARK(StepBackOnALongRun)->Unit(benchmark::kMillisecond)->Iterations(50);

// The window's step back on a compiled program of some 10^8 instructions, from its end: the
// points a step lands on near there (the walk TravelWatch makes: from the start, as it did for
// every run, or window by window from the checkpoints near the present, as it does for a long
// one) and the move to the one before the end.
void WindowStepBackOnALongRun(benchmark::State& state)
{
    const bool windowed = state.range(0) != 0;
    skelmar::bench::QuietWorkbench quiet;
    skelmar::environment::Workbench& bench = quiet.bench;
    const char* const program = "program long;\nvar i, s: integer;\n\nfunction f(n: integer): integer;\nbegin\n"
                                "  result := (n * 7) mod 1000003\nend;\n\nbegin\n  s := 0;\n"
                                "  for i := 1 to 3300000 do\n    s := (s + f(i)) mod 1000003;\n  writeln(str(s))\nend.\n";
    if (!bench.compile(program, true, false, true)) {
        state.SkipWithError("does not compile");
        return;
    }
    skelmar::machine::TimeTravel travel;
    travel.attach(bench.machine);
    bench.run();
    const uint64_t end = travel.endCycle();
    skelmar::machine::Machine& replay = travel.replayMachine();
    for (auto _ : state) {
        skelmar::environment::Stepper stepper(replay, bench.tables);
        std::vector<uint64_t> points;
        stepper.keepStepping = true;
        stepper.onPause = [&](const skelmar::environment::Stepper::Stop&) { points.push_back(replay.cycles); };
        uint64_t from = windowed && end > (1u << 20) ? end - (1u << 20) : 0, start = 0;
        for (;;) {
            points.clear();
            stepper.stepLine();
            stepper.runStarts();
            const uint64_t reached = travel.scanFrom(
                from, end, stepper,
                [&](const skelmar::machine::Machine& m) { return m.cycles == 0 || stepper.resumeAt(m); }, start);
            stepper.runEnded();
            if (reached != UINT64_MAX)
                break;
            from = start - 1;
        }
        travel.goTo(points.size() > 2 ? points[points.size() - 2] : 0);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["instructions"] = static_cast<double>(end);
}
BENCHMARK(WindowStepBackOnALongRun)->Arg(0)->Arg(1)->ArgNames({"windowed"})->Unit(benchmark::kMillisecond)->Iterations(3);


// The compute rows of bench/run (their Pascal programs) through the workbench, as the window
// runs them, without and with the recorder the window keeps attached.
void ComputeRow(benchmark::State& state, const char* name)
{
    const bool recorded = state.range(0) != 0;
    skelmar::bench::QuietWorkbench quiet;
    skelmar::environment::Workbench& bench = quiet.bench;
    if (!bench.compile(skelmar::bench::QuietWorkbench::program(name), true, false, true)) {
        state.SkipWithError("does not compile");
        return;
    }
    skelmar::machine::TimeTravel travel;
    if (recorded)
        travel.attach(bench.machine);
    for (auto _ : state)
        bench.run();
    state.counters["instructions"] = static_cast<double>(bench.machine.cycles);
}
BENCHMARK_CAPTURE(ComputeRow, intloop, "intloop")->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputeRow, fib, "fib")->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputeRow, sieve, "sieve")->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComputeRow, strings, "strings")->Arg(0)->Arg(1)->ArgNames({"recorded"})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Time travel: what recording costs a compute-bound run, how long a step back takes on a run of
// 10^8 instructions, and the checkpoints' memory per 10^6 instructions.

#include "pcode_asm.h"
#include "timetravel.h"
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

struct QuietUi : skelmar::environment::WorkbenchUi {
    void showErrorDialog(const skelmar::compiler::ErrorDialog&) override {}
    void showMessage(const std::string&) override {}
};

// The compute rows of bench/run (their Pascal programs) through the workbench, as the window
// runs them, without and with the recorder the window keeps attached.
void ComputeRow(benchmark::State& state, const char* name)
{
    const bool recorded = state.range(0) != 0;
    skelmar::test::RecordingHost host;
    host.eventsEachLine = false;
    host.showsStatus = false;
    skelmar::environment::Workbench bench{host};
    QuietUi ui;
    bench.ui = &ui;
    bench.settings.language = 1;
    std::ifstream in(std::string(SKELMAR_BENCH_PROGRAMS) + "/" + name + ".skp");
    std::stringstream text;
    text << in.rdbuf();
    if (!bench.compile(text.str(), true, false, true)) {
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

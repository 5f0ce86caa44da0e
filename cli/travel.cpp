#include "travel.h"

#include "runview.h"
#include "stepper.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace skelmar::cli {

namespace {

// Where a forward --step pauses (each line end at which a source line begins), with what it
// writes there, read from the replay machine standing at that very point.
struct Pause {
    uint64_t cycle;
    std::string text;
};

std::vector<Pause> forwardPauses(machine::TimeTravel& travel, environment::Workbench& bench, uint64_t until)
{
    using environment::Stepper;
    std::vector<Pause> pauses;
    machine::Machine& replay = travel.replayMachine();
    Stepper stepper(replay, bench.tables);
    stepper.keepStepping = true;
    stepper.stepLine();
    stepper.onPause = [&](const Stepper::Stop& s) {
        const std::string values = compiler::scopeValues(replay, bench.tables.symbols, s.subroutine);
        std::string text = "line " + std::to_string(s.sourceLine) + ":";
        if (!values.empty())
            text += " " + values;
        text += '\n';
        pauses.push_back(Pause{replay.cycles, std::move(text)});
    };
    stepper.runStarts();
    travel.scan(0, until, stepper);
    stepper.runEnded();
    // The scan runs to the first line end at or after `until`; a pause there is one the run
    // stopped at --at would not have reached.
    while (!pauses.empty() && pauses.back().cycle > until)
        pauses.pop_back();
    return pauses;
}

} // namespace

void travelBeforeRun(machine::TimeTravel& travel, environment::Workbench& bench) { travel.attach(bench.machine); }

void travelAfterRun(machine::TimeTravel& travel, environment::Workbench& bench, const TravelRequest& request,
                    machine::TraceSink* trace)
{
    machine::Machine& m = bench.machine;
    if (!travel.complete()) {
        // Whatever the run wrote is written as it stands at its end.
        machine::TimeTravel::showPanes(m, travel.livePanes());
        if (travel.overflowed())
            std::fputs("skelmarc: the run read the clock or the window too often to be recorded within its memory "
                       "bound; shown as it ended\n",
                       stderr);
        return;
    }
    const uint64_t end = travel.endCycle();
    const uint64_t target = request.haveAt ? request.at : end;
    if (request.stepBack) {
        std::vector<Pause> pauses = forwardPauses(travel, bench, target < end ? target : end);
        // One replay from the start finds the pauses (a step needs to know where every open
        // activation stands, which only a walk from the start gives) and what each shows.
        for (auto p = pauses.rbegin(); p != pauses.rend(); ++p)
            std::fwrite(p->text.data(), 1, p->text.size(), stderr);
    }
    if (trace)
        travel.traceTo(target, *trace, request.exact);
    const machine::Machine::Stop stopped = m.stopReason;
    const std::string why = m.errorText;
    const uint64_t reached = travel.goTo(target, true, request.exact);
    if (reached >= end) {
        // The run's own end, and why it ended.
        m.stopReason = stopped;
        m.errorText = why;
    } else {
        m.stopReason = machine::Machine::Stop::CycleLimit;
        m.errorText.clear();
    }
    bench.refreshMemoryDisplay();
}

} // namespace skelmar::cli

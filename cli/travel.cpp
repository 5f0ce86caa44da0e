#include "travel.h"

#include "runview.h"
#include "stepper.h"

#include <cstdio>
#include <vector>

namespace skelmar::cli {

namespace {

// Where a forward --step pauses: each line end at which a source line begins.
struct Pause {
    uint64_t cycle;
    environment::Stepper::Stop stop;
};

std::vector<Pause> forwardPauses(machine::TimeTravel& travel, environment::Workbench& bench, uint64_t until)
{
    using environment::Stepper;
    std::vector<Pause> pauses;
    machine::Machine& replay = travel.replayMachine();
    Stepper stepper(replay, bench.tables);
    stepper.keepStepping = true;
    stepper.stepLine();
    stepper.onPause = [&](const Stepper::Stop& s) { pauses.push_back(Pause{replay.cycles, s}); };
    stepper.runStarts();
    travel.scan(0, until, stepper);
    stepper.runEnded();
    // The scan runs to the first line end at or after `until`; a pause there is one the run
    // stopped at --at would not have reached.
    while (!pauses.empty() && until != 0 && pauses.back().cycle > until)
        pauses.pop_back();
    return pauses;
}

} // namespace

void travelBeforeRun(machine::TimeTravel& travel, environment::Workbench& bench) { travel.attach(bench.machine); }

void travelAfterRun(machine::TimeTravel& travel, environment::Workbench& bench, const TravelRequest& request)
{
    machine::Machine& m = bench.machine;
    if (!travel.complete())
        return;
    const uint64_t end = travel.endCycle();
    const uint64_t target = request.haveAt ? request.at : end;
    if (request.stepBack) {
        std::vector<Pause> pauses = forwardPauses(travel, bench, target < end ? target : end);
        for (auto p = pauses.rbegin(); p != pauses.rend(); ++p) {
            travel.goTo(p->cycle);
            const std::string values = compiler::scopeValues(m, bench.tables.symbols, p->stop.subroutine);
            std::string text = "line " + std::to_string(p->stop.sourceLine) + ":";
            if (!values.empty())
                text += " " + values;
            text += '\n';
            std::fwrite(text.data(), 1, text.size(), stderr);
        }
    }
    const machine::Machine::Stop stopped = m.stopReason;
    const std::string why = m.errorText;
    const uint64_t reached = travel.goTo(target);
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

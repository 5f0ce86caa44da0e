#pragma once
// `skelmarc run --at CYCLE` and `--step-back`: the run is recorded, then travelled through.

#include "timetravel.h"
#include "workbench.h"

#include <cstdint>
#include <string>

namespace skelmar::cli {

struct TravelRequest {
    bool wanted() const { return haveAt || stepBack; }
    bool haveAt = false;
    uint64_t at = 0;
    bool stepBack = false;
    bool exact = false; // --at lands right after that instruction, inside a line or at its end
};

// Installs the recorder before the run.
void travelBeforeRun(machine::TimeTravel& travel, environment::Workbench& bench);
// After the run: with --step-back, writes one line per backward pause to standard error, from the
// end (or --at) back to the start; then leaves the machine, its panes and the memory display in
// the state at --at (or at the end). A point before the run's end stops the run there, as
// --max-cycles does. With `trace`, the trace of the run up to that point is written to it.
void travelAfterRun(machine::TimeTravel& travel, environment::Workbench& bench, const TravelRequest& request,
                    machine::TraceSink* trace = nullptr);

} // namespace skelmar::cli

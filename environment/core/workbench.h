#pragma once
// The one owner of what the main window holds for the life of the program: the settings and the
// Skelmar Machine with its PCode store and canvas (and, as they arrive, the compiler tables).
// The main window owns one Workbench; the command-line tool and the tests own their own.

#include "host.h"
#include "machine.h"
#include "settings.h"

namespace skelmar::environment {

class Workbench {
public:
    explicit Workbench(machine::Host& host);

    machine::Host& host;
    machine::Settings settings;
    machine::Machine machine;

    // Runs what the PCode store holds, with the trace-on-run setting.
    void run();
};

} // namespace skelmar::environment

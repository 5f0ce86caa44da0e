#pragma once
// A machine for fuzz targets: any wait ends the run at once, since a wait for keys or time that
// never come is not a fault.

#include "pcode_asm.h"

namespace skelmar::fuzz {

struct FuzzHost : test::RecordingHost {
    machine::Machine* machine = nullptr;
    void idle(Wait, int64_t) override { machine->state = machine::HaltRequested; }
};

struct FuzzMachine {
    FuzzHost host;
    machine::Settings settings;
    machine::Machine m{host, settings};
    FuzzMachine()
    {
        host.machine = &m;
        settings.startCanv = 500;
    }
};

} // namespace skelmar::fuzz

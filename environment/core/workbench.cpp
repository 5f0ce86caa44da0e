#include "workbench.h"

namespace skelmar::environment {

Workbench::Workbench(machine::Host& h) : host(h), machine(h, settings) {}

void Workbench::run()
{
    machine.run(settings.traceOnRun);
}

} // namespace skelmar::environment

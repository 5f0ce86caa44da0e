#pragma once
// A workbench that runs programs as the window does, without dialogs, a status line or events
// between lines, for the benchmarks that time whole runs.

#include "pcode_asm.h"
#include "workbench.h"

#include <fstream>
#include <sstream>
#include <string>

namespace skelmar::bench {

struct QuietUi : environment::WorkbenchUi {
    void showErrorDialog(const compiler::ErrorDialog&) override {}
    void showMessage(const std::string&) override {}
};

struct QuietHost : test::RecordingHost {
    QuietHost()
    {
        eventsEachLine = false;
        showsStatus = false;
    }
};

struct QuietWorkbench {
    QuietHost host;
    environment::Workbench bench{host};
    QuietUi ui;
    QuietWorkbench()
    {
        bench.ui = &ui;
        bench.settings.language = 1;
    }
    // The Pascal program `name` of bench/programs.
    static std::string program(const char* name)
    {
        std::ifstream in(std::string(SKELMAR_BENCH_PROGRAMS) + "/" + name + ".skp");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace skelmar::bench

// The Python compile entry on arbitrary text; whatever compiles is also run for a bounded number
// of cycles.

#include "pycompile.h"
#include "compilertables.h"
#include "fuzz_machine.h"

namespace {
struct Bench : skelmar::fuzz::FuzzMachine {
    skelmar::compiler::CompilerTables tables;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench& b = *new Bench;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (skelmar::python::compilePython(text, b.tables, b.settings, b.m.pcode(), true, nullptr)) {
        b.m.maxCycles = 3000;
        b.m.run(false);
    }
    return 0;
}

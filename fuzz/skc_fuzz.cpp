// The compiled PCode reader on arbitrary bytes, and a short run of whatever decodes, with the
// memory display the run's end builds.

#include "fuzz_machine.h"
#include "memorydisplay.h"
#include "pcodefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static skelmar::fuzz::FuzzMachine& t = *new skelmar::fuzz::FuzzMachine;
    skelmar::machine::PCodeStore& store = t.m.pcode();
    std::string reason;
    if (skelmar::machine::decodePCode(reinterpret_cast<const char*>(data), size, store, reason)) {
        // Whatever decodes must encode back to the same bytes.
        if (skelmar::machine::encodePCode(store) != std::string(reinterpret_cast<const char*>(data), size))
            __builtin_trap();
        t.settings.stackSize = 800;
        t.m.maxCycles = 3000;
        t.m.run(false);
        static skelmar::compiler::ErrorRecorder& errors = *new skelmar::compiler::ErrorRecorder;
    static skelmar::compiler::SymbolTables& symbols = *new skelmar::compiler::SymbolTables(errors);
        skelmar::compiler::MemoryGrid stack, heap;
        skelmar::compiler::refreshMemoryDisplay(t.m, symbols, false, stack, heap);
    }
    return 0;
}

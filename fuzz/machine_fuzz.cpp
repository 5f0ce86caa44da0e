// The machine on arbitrary PCode: the input's bytes become line counts and values. No input may
// crash the process or run unbounded.

#include "fuzz_machine.h"
#include "memorydisplay.h"
#include "pcodefile.h"

#include <cstring>

using skelmar::fuzz::FuzzMachine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzMachine& t = *new FuzzMachine;
    auto& store = t.m.pcode();
    store.clear();
    size_t i = 0;
    auto next = [&]() -> int32_t {
        if (i >= size)
            return 0;
        // Mostly small values (codes and operands); now and then a full 32-bit one.
        const uint8_t b = data[i++];
        if (b == 0xFF && i + 4 <= size) {
            int32_t v;
            std::memcpy(&v, data + i, 4);
            i += 4;
            return v;
        }
        return b;
    };
    int line = 0;
    while (i < size && line < 50) {
        auto& l = store.lines[static_cast<size_t>(++line)];
        l = skelmar::machine::PCodeLine{};
        const int count = next() % 40;
        for (int k = 1; k <= count; ++k)
            l.values[static_cast<size_t>(k)] = next();
        l.count = count;
    }
    store.last = line;
    t.settings.stackSize = 800;
    // Few enough that a program of nothing but whole-canvas fills still ends in seconds.
    t.m.maxCycles = 3000;
    t.m.run(false);
    // The end-of-run memory display, over whatever bounds the program left.
    static skelmar::compiler::ErrorRecorder& errors = *new skelmar::compiler::ErrorRecorder;
    static skelmar::compiler::SymbolTables& symbols = *new skelmar::compiler::SymbolTables(errors);
    skelmar::compiler::MemoryGrid stack, heap;
    skelmar::compiler::refreshMemoryDisplay(t.m, symbols, size % 2 == 0, stack, heap);
    return 0;
}

#pragma once
// The fuzz body shared by the dialects' compile entries: the input as program text, and whatever
// compiles is also run for a bounded number of cycles.

#include "compilertables.h"
#include "fuzz_machine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace skelmar::fuzz {

struct CompileBench : FuzzMachine {
    compiler::CompilerTables tables;
};

// `compile` is a dialect's compile entry (compilePascal, compileBasic, compilePython).
template <typename Compile>
int compileAndRun(const uint8_t* data, size_t size, Compile compile)
{
    static CompileBench& b = *new CompileBench;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (compile(text, b.tables, b.settings, b.m.pcode(), true, nullptr)) {
        b.m.maxCycles = 3000;
        b.m.run(false);
    }
    return 0;
}

} // namespace skelmar::fuzz

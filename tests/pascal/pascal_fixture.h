#pragma once
// Compiling Pascal fixtures into the test machine's PCode store (readers in compiled_program.h).

#include "compiled_program.h"
#include "compile.h"
#include "kinds.h"

#include <string>

namespace skelmar::test {

class Pascal : public CompiledProgram {
public:
    explicit Pascal(const std::string& source, const machine::Settings* settings = nullptr)
        : CompiledProgram(compiler::Language::Pascal, settings)
    {
        ok = pascal::compilePascal(source, bench.tables, bench.machine.settings, bench.machine.m.pcode(), true,
                                   nullptr);
    }
};

} // namespace skelmar::test

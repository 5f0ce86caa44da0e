#pragma once
// Compiling Python fixtures into the test machine's PCode store (readers in compiled_program.h).

#include "compiled_program.h"
#include "pycompile.h"
#include "pykinds.h"

#include <string>

namespace skelmar::test {

class Python : public CompiledProgram {
public:
    explicit Python(const std::string& source, const machine::Settings* settings = nullptr)
        : CompiledProgram(compiler::Language::Python, settings)
    {
        ok = python::compilePython(source, bench.tables, bench.machine.settings, bench.machine.m.pcode(), true,
                                   nullptr);
    }
};

} // namespace skelmar::test

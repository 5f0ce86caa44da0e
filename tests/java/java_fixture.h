#pragma once
// Compiling Java fixtures into the test machine's PCode store (readers in compiled_program.h).

#include "compiled_program.h"
#include "jcompile.h"
#include "jkinds.h"

#include <string>

namespace skelmar::test {

class Java : public CompiledProgram {
public:
    explicit Java(const std::string& source, const machine::Settings* settings = nullptr)
        : CompiledProgram(compiler::Language::Java, settings)
    {
        ok = java::compileJava(source, bench.tables, bench.machine.settings, bench.machine.m.pcode(), true, nullptr);
    }
};

} // namespace skelmar::test

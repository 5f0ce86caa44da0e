#pragma once
// Compiling BASIC fixtures into the test machine's PCode store (readers in compiled_program.h),
// with the few readers only BASIC's tests use.

#include "basiccompile.h"
#include "compiled_program.h"
#include "kinds.h"

#include "canvas.h"

#include <string>
#include <vector>

namespace skelmar::test {

class Basic : public CompiledProgram {
public:
    explicit Basic(const std::string& source, const machine::Settings* settings = nullptr)
        : CompiledProgram(compiler::Language::Basic, settings)
    {
        ok = basic::compileBasic(source, bench.tables, bench.machine.settings, bench.machine.m.pcode(), true, nullptr);
    }

    int errorLine() const { return lexeme(errorLexeme()).line; }

    using CompiledProgram::lines;
    // Every PCode line, one per entry.
    std::vector<std::string> lines() const { return lines(1, pcode().last); }

    uint32_t pixel(int x, int y) const { return machine::canvasImage(bench.machine.m).pixel(x, y) & 0xFFFFFF; }

    std::vector<std::string> rows(const std::string& name) const
    {
        const compiler::Tdisplay* t = table(name);
        return t ? t->rows : std::vector<std::string>{};
    }
};

} // namespace skelmar::test

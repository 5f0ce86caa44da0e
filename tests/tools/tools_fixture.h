#pragma once
// One set of compiler tables and one PCode store for the whole test binary, refilled by every
// compile as in the environment, and the formatter run over them.

#include "basiccompile.h"
#include "compile.h"
#include "formatter.h"
#include "jcompile.h"
#include "pycompile.h"

#include <optional>
#include <string>

namespace skelmar::test {

struct ToolsBench {
    compiler::CompilerTables tables;
    machine::PCodeStore pcode;
    machine::Settings settings;

    static ToolsBench& get()
    {
        static auto* bench = new ToolsBench;
        return *bench;
    }
};

// The formatted text, or the text itself when the formatter leaves it as it is.
inline std::string formatted(const std::string& text, const tools::FormatOptions& options,
                             compiler::Language language = compiler::Language::Pascal)
{
    ToolsBench& b = ToolsBench::get();
    const std::optional<std::string> out =
        tools::formatProgram(text, language, b.tables, b.settings, b.pcode, options);
    return out ? *out : text;
}

// Compiles without reporting, as the formatter does.
inline bool compileAs(compiler::Language language, const std::string& text)
{
    ToolsBench& b = ToolsBench::get();
    switch (language) {
    case compiler::Language::Basic: return basic::compileBasic(text, b.tables, b.settings, b.pcode, false, nullptr);
    case compiler::Language::Python: return python::compilePython(text, b.tables, b.settings, b.pcode, false, nullptr);
    case compiler::Language::Java: return java::compileJava(text, b.tables, b.settings, b.pcode, false, nullptr);
    default: return pascal::compilePascal(text, b.tables, b.settings, b.pcode, false, nullptr);
    }
}

inline tools::FormatOptions withComments(int mode)
{
    tools::FormatOptions o;
    o.commentMode = mode;
    return o;
}

} // namespace skelmar::test

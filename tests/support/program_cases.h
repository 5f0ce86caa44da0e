#pragma once
// Whole programs as parameterised test cases: a name, the source and the output the program must
// write, each run under the default options and under a dialect's other options.

#include "compiled_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace skelmar::test {

struct Program {
    const char* name;
    const char* source;
    const char* output;
};

inline void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// A program, and whether it runs under the other options.
using ProgramRun = std::tuple<Program, bool>;

// "Loops_Defaults", "Loops_OtherOptions".
inline std::string programRunName(const testing::TestParamInfo<ProgramRun>& info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_OtherOptions" : "_Defaults");
}

// Runs the compiled program: it writes `expected`, with no run-time error and no message.
inline void expectRunWrites(CompiledProgram& p, const std::string& expected)
{
    const std::string out = p.run();
    for (const auto& e : p.host().errors)
        ADD_FAILURE() << e.second << " at " << e.first;
    EXPECT_TRUE(p.host().messages.empty()) << p.host().messages.front();
    EXPECT_EQ(out, expected);
}

// The options a program runs under: the defaults, or the other options of the structured
// dialects (no memory control stack, return stack or subroutine register, locals set to zero,
// no turtle globals, no default key buffer).
inline machine::Settings programOptions(bool other)
{
    machine::Settings settings;
    if (other) {
        settings.memoryControlStack = false;
        settings.returnStack = false;
        settings.subroutineRegister = false;
        settings.initializeLocals = true;
        settings.turtleGlobals = false;
        settings.defaultKeyBuffer = false;
    }
    return settings;
}

// Compiles the program with the front end's fixture under its options, then runs it: it
// compiles, and it writes what it must.
template <class Front>
void expectProgramWrites(const ProgramRun& run)
{
    const auto& [program, other] = run;
    const machine::Settings settings = programOptions(other);
    Front p(program.source, &settings);
    ASSERT_TRUE(p.ok) << p.message() << " at lexeme " << p.errorLexeme() << " \"" << p.errorText() << "\"";
    expectRunWrites(p, program.output);
}

} // namespace skelmar::test

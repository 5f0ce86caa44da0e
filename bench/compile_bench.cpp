// Compiling a Skelmar Pascal, a Skelmar BASIC and a Skelmar Python program of about 10 000 lexemes
// each, with every analysis table (tables:1, as the window compiles) and without them (tables:0,
// as `skelmarc run` and `compile` do).

#include "basiccompile.h"
#include "compile.h"
#include "compilertables.h"
#include "pycompile.h"
#include "machine.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using CompileEntry = bool (*)(std::string_view, skelmar::compiler::CompilerTables&, const skelmar::machine::Settings&,
                              skelmar::machine::PCodeStore&, bool, skelmar::compiler::ErrorReporter*);

// Times one compiler on one text. The entry pointer lets the three languages share this loop, and
// l has to name the language that entry compiles, because it picks the lexeme table whose count
// feeds both counters.
void compileLoop(benchmark::State& state, const std::string& text, CompileEntry entry, skelmar::compiler::Language l)
{
    // Tables, settings and store are made once, before the timed loop, so building them is not
    // measured and each compile after the first works on objects the previous one has used.
    skelmar::compiler::CompilerTables tables;
    tables.analysis = state.range(0) != 0;
    skelmar::machine::Settings settings;
    auto store = std::make_unique<skelmar::machine::PCodeStore>();
    int lexemes = 0;
    for (auto _ : state) {
        if (!entry(text, tables, settings, *store, true, nullptr))
            state.SkipWithError(tables.errors.message.c_str());
        // Overwritten, not summed: the text is the same at each turn, so the last count stands for
        // one compile.
        lexemes = tables.lexemes(l).count;
    }
    // The rate below multiplies its value by the iterations, divides by the measured time and
    // inverts the result: 10 000 lexemes give 10.0, and 50 compiles in 0.5 s make 10 * 50 / 0.5 =
    // 1000, shown as 0.001.
    state.counters["lexemes"] = lexemes;
    // Seconds per thousand lexemes.
    state.counters["s/1000 lexemes"] = benchmark::Counter(
        lexemes / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Procedures with locals, loops, conditions, calls and string work, repeated to the size wanted.
std::string program(int procedures)
{
    std::string s = "program big;\r\nvar total: integer;\r\n    name: string;\r\n";
    for (int p = 1; p <= procedures; ++p) {
        const std::string n = std::to_string(p);
        // The number keeps the procedure names distinct. b is a var parameter, so the calls must
        // pass a variable, here total.
        s += "procedure step" + n + "(a: integer; var b: integer);\r\n"
             "var i, j: integer;\r\n"
             "begin\r\n"
             "  for i := 1 to a do\r\n"
             "  begin\r\n"
             "    j := (i * 3 + a) mod 7;\r\n"
             "    if j > 3 then b := b + j else b := b - 1;\r\n"
             "    while j > 0 do j := j - 1;\r\n"
             "    forward(i); right(90)\r\n"
             "  end\r\n"
             "end;\r\n";
    }
    s += "begin\r\n  total := 0;\r\n";
    // Same bounds as the loop above, so that each call finds its procedure.
    for (int p = 1; p <= procedures; ++p)
        s += "  step" + std::to_string(p) + "(3, total);\r\n";
    s += "  name := 'total ' + str(total);\r\n  writeln(name)\r\nend.\r\n";
    return s;
}

void CompilePascal10000Lexemes(benchmark::State& state)
{
    // Counting each word, number, string and symbol as one, a procedure with its call takes 88 and
    // the rest of the text 32: 113 * 88 + 32 = 9976. One more procedure would pass 10 000. The
    // text is built before the timed loop starts.
    compileLoop(state, program(113), skelmar::pascal::compilePascal, skelmar::compiler::Language::Pascal);
}
BENCHMARK(CompilePascal10000Lexemes)->ArgName("tables")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same procedures in BASIC.
std::string basicProgram(int procedures)
{
    std::string s = "REM big\r\ntotal% = 0\r\n";
    // Unlike in the Pascal text, the calls come first, so the compiler meets each name before its
    // DEF.
    for (int p = 1; p <= procedures; ++p)
        s += "PROCstep" + std::to_string(p) + "(3, total%)\r\n";
    s += "name$ = \"total \" + STR(total%)\r\nWRITELN(name$)\r\nEND\r\n";
    for (int p = 1; p <= procedures; ++p) {
        // RETURN b% takes the place of Pascal's var parameter. Name and count must match the calls
        // above.
        s += "DEF PROCstep" + std::to_string(p) + "(a%, RETURN b%)\r\n"
             "LOCAL i%, j%\r\n"
             "FOR i% = 1 TO a%\r\n"
             "  j% = (i% * 3 + a%) MOD 7\r\n"
             "  IF j% > 3 THEN b% = b% + j% ELSE b% = b% - 1\r\n"
             "  WHILE j% > 0: j% = j% - 1: ENDWHILE\r\n"
             "  FORWARD(i%): RIGHT(90)\r\n"
             "NEXT\r\n"
             "ENDPROC\r\n";
    }
    return s;
}

void CompileBasic10000Lexemes(benchmark::State& state)
{
    compileLoop(state, basicProgram(118), skelmar::basic::compileBasic, skelmar::compiler::Language::Basic);
}
BENCHMARK(CompileBasic10000Lexemes)->ArgName("tables")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same kind of program in Skelmar Python: functions with a parameter, loops, conditions,
// calls and string work, all typed by inference.
std::string pythonProgram(int functions)
{
    std::string s = "# big\r\n";
    for (int p = 1; p <= functions; ++p) {
        const std::string n = std::to_string(p);
        // No variable is passed in to be changed: b starts at 0 and goes back as the result, which
        // main adds to total. The leading spaces carry the block structure, so they must stay
        // consistent.
        s += "def step" + n + "(a):\r\n"
             "  b = 0\r\n"
             "  for i in range(1, a, 1):\r\n"
             "    j = (i * 3 + a) mod 7\r\n"
             "    if j > 3:\r\n"
             "      b = b + j\r\n"
             "    else:\r\n"
             "      b = b - 1\r\n"
             "    while j > 0:\r\n"
             "      j = j - 1\r\n"
             "    forward(i); right(90)\r\n"
             "  return b\r\n";
    }
    s += "def main():\r\n  total = 0\r\n";
    for (int p = 1; p <= functions; ++p)
        s += "  total = total + step" + std::to_string(p) + "(3)\r\n";
    s += "  name = 'total ' + str(total)\r\n  writeln(name)\r\n";
    return s;
}

void CompilePython10000Lexemes(benchmark::State& state)
{
    compileLoop(state, pythonProgram(108), skelmar::python::compilePython, skelmar::compiler::Language::Python);
}
BENCHMARK(CompilePython10000Lexemes)->ArgName("tables")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines the program's main, which runs the
// benchmarks registered above, each once per Arg.
BENCHMARK_MAIN();

// Hostile input: every table limit ends in its message, and text of any shape ends in a clean
// error or a program, never a crash or a hang.

#include "python_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace skelmar;

namespace {

// Drives the compiler past its table limits and feeds it random text. The first tests build
// programs just large enough to overflow one table and expect that table's message. The last one
// compiles generated text and requires a message for every refusal; what compiles is also run,
// under a cycle limit. A crash or an endless loop would show as the test binary dying or hanging,
// not as a failed comparison.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(PythonRobustness, LimitsEndInTheirMessages)
{
    // Each if is indented one blank deeper than the one before, so the last of them opens level
    // 1001.
    std::string deep = "def main():\n";
    for (int i = 1; i <= 1001; ++i)
        deep += std::string(static_cast<size_t>(i), ' ') + "if 1 == 1:\n";
    std::string functions;
    for (int i = 0; i < 251; ++i)
        functions += "def f" + std::to_string(i) + "():\n  pass\n";
    std::string variables = "def main():\n";
    for (int i = 0; i < 1000; ++i)
        variables += "  v" + std::to_string(i) + " = 1\n";
    std::string nested;
    // The deepest header stands at 500 blanks on level 250, so the indentation limit of 1000 is
    // not met first.
    for (int i = 0; i < 251; ++i)
        nested += std::string(static_cast<size_t>(2 * i), ' ') + "def f" + std::to_string(i) + "():\n";

    struct Case {
        std::string source;
        const char* message;
    };
    // One case by numbers: each 1 is loaded as LDIN 1, two values, so 301 of them need 602 and
    // exceed the 500 of a line even without the additions.
    const Case cases[] = {
        {deep, "LexI3lexan: Too many levels of indentation - at most 1000 are possible"},
        {"def main():\n  x = " + repeat("(", 500) + "1" + repeat(")", 500) + "\n",
         "SynB22factor: Expression is nested too deeply"},
        {"def main():\n  x = " + repeat("not ", 500) + "1\n", "SynB22factor: Expression is nested too deeply"},
        {"def main():\n" + repeat("  x = 1\n", 2600), "Lex90append: Lexeme table full - a program may hold at most 10000 lexemes"},
        {functions, "Sub1addsub: Too many subroutines - 250 are already defined"},
        {nested, "Sub1addsub: Too many subroutines - 250 are already defined"},
        {variables, "Var1addvar: Too many variables - 1000 are already defined"},
        {"def main():\n  x = " + repeat("1 + ", 300) + "1\n", "Syn90emit: PCode line full - a PCode line may hold at most 500 values"},
        {"def main():\n  writeln(" + repeat("'ab' + ", 300) + "'c')\n",
         "Syn90emit: PCode line full - a PCode line may hold at most 500 values"},
    };
    for (const Case& c : cases) {
        test::Python p(c.source);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.message(), c.message);
    }
}

TEST(PythonRobustness, ManyCommentsFillTheirTable)
{
    // One comment more than fits; the program after them is correct.
    test::Python p(repeat("# note\n", 1001) + "def main():\n  pass\n");
    EXPECT_EQ(p.message(), "Lex91comment: Comment table full - a program may hold at most 1000 comments");
}

// Token soup and damaged programs: whatever the compiler says, it says it cleanly.
TEST(PythonRobustness, RandomTextEndsCleanly)
{
    const char* const pieces[] = {"def", "main", "f", "(", ")", ":", "\n", "  ", "\t", "if", "else", "while", "for",
                                  "in", "range", "return", "pass", "global", "nonlocal", "x", "=", "==", "1", "-1",
                                  "'s'", ",", ";", "+", "-", "*", "//", "<", "not", "and", "None", "True", "#",
                                  "\\a", "?key", "forward", "str", "writeln", "elif", "\"", "%", "#FF"};
    const char* const program = "def f(n):\n  if n < 2:\n    return n\n  return f(n - 1) + f(n - 2)\n"
                                "def main():\n  global g\n  g = 0\n  for i in range(0, 5, 1):\n"
                                "    g = g + f(i); writeln(str(g))\n  while g > 0:\n    g = g - 1\n";
    // A fixed seed gives the same numbers in every run, so a failure can be repeated.
    std::mt19937 random(14);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        if (round % 2 == 0) {
            // From 0 to 59 pieces, so empty text can occur too.
            const int n = static_cast<int>(random() % 60);
            for (int i = 0; i < n; ++i)
                text += std::string(pieces[random() % std::size(pieces)]) + (random() % 3 ? " " : "");
        } else {
            text = program;
            for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
                // At most three edits remove at most 4 characters each, so the text never gets
                // empty and the remainder is defined.
                const size_t at = random() % text.size();
                switch (random() % 3) {
                // erase stops at the end of the text if fewer characters are left.
                case 0: text.erase(at, 1 + random() % 4); break;
                case 1: text.insert(at, pieces[random() % std::size(pieces)]); break;
                // Any byte value can occur, including zero and those beyond ASCII.
                default: text[at] = static_cast<char>(random() % 256); break;
                }
            }
        }
        test::Python p(text);
        if (!p.ok) {
            EXPECT_FALSE(p.message().empty()) << text;
        }
        if (p.ok) {
            // Random programs may loop for ever; the limit ends them.
            p.m().maxCycles = 200000;
            p.run();
            // The machine outlives this test, and later runs would otherwise keep the limit.
            p.m().maxCycles = 0;
        }
    }
}

} // namespace

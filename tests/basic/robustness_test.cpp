// No text makes the BASIC compiler crash, hang or write past its tables: arbitrary bytes, token
// soup, very long lines, deep nesting and texts at the limits all end in a recorded message or
// a clean compilation, and what compiles runs without harm.

#include "basic_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace skelmar;

namespace {

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Compiles, and when that succeeds runs briefly: nothing may crash either way.
void compileAndMaybeRun(const std::string& text)
{
    test::Basic b(text);
    if (!b.ok) {
        EXPECT_FALSE(b.message().empty());
        return;
    }
    b.m().maxCycles = 20000;
    b.bench.machine.host.onEvents = [&b] {
        if (b.m().state == machine::Running && b.host().events > 200)
            b.m().state = machine::HaltRequested; // a wait for input that never comes
    };
    b.run();
    b.bench.machine.host.onEvents = nullptr;
}

TEST(BasicRobustness, ArbitraryBytes)
{
    std::mt19937 random(20261222);
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 400, ' ');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        if (i % 3 == 0)
            text = "x% = 1\n" + text + "\nEND\n";
        compileAndMaybeRun(text);
    }
}

TEST(BasicRobustness, TokenSoup)
{
    static const char* const words[] = {
        "IF",     "THEN",   "ELSE",   "ENDIF",   "FOR",     "i%",     "=",      "1",       "TO",     "STEP",
        "-",      "NEXT",   "REPEAT", "UNTIL",   "WHILE",   "ENDWHILE", "END", "ENDPROC", "DEF",    "PROCa",
        "FNb",    "(",      ")",      ",",       ":",       "\n",     "\n",     "RETURN",  "LOCAL",  "PRIVATE",
        "x%",     "s$",     "\"a\"",  "#FF",     "+",       "*",      "/",      "MOD",     "AND",    "OR",
        "EOR",    "NOT",    "<",      ">=",      "<>",      "TRUE",   "FALSE",  "FORWARD", "WRITELN", "STR",
        "?KEY",   "\\ESCAPE", "RED",  "INC",     "RESET",   "TURTX%", "q",      "FNb(1)",  "PROCa(x%)", "\\a"};
    const std::string prelude = "x% = 1: s$ = \"\"\n";
    const std::string subroutines =
        "\nEND\nDEF PROCa(RETURN v%)\nv% = v% + 1\nENDPROC\nDEF FNb(n%)\n= n% * 2\n";
    std::mt19937 random(7);
    for (int i = 0; i < 600; ++i) {
        std::string text = i % 2 ? prelude : std::string();
        const int n = 1 + static_cast<int>(random() % 60);
        for (int w = 0; w < n; ++w) {
            text += words[random() % std::size(words)];
            text += ' ';
        }
        if (i % 3)
            text += subroutines;
        compileAndMaybeRun(text);
    }
}

TEST(BasicRobustness, DeepNestingEndsInAMessage)
{
    // Brackets nested far beyond the expression compiler's depth.
    test::Basic brackets("x% = " + repeat("(", 2000) + "1" + repeat(")", 2000) + "\nEND\n");
    EXPECT_EQ(brackets.message(), "Syn22factor: Expression is nested too deeply");
    test::Basic nots("x% = " + repeat("NOT ", 2000) + "1\nEND\n");
    EXPECT_EQ(nots.message(), "Syn22factor: Expression is nested too deeply");
    // Structures nested beyond the stack.
    test::Basic ifs("x% = 1\n" + repeat("IF x% THEN\n", 1100) + repeat("ENDIF\n", 1100) + "END\n");
    EXPECT_EQ(ifs.message(), "Syn23push: Too many nested structures - at most 1001 can be open at once");
    // Deep but within the limits: compiles and runs.
    test::Basic loops("x% = 0\n" + repeat("REPEAT\n", 500) + "x% = x% + 1\n" + repeat("UNTIL 1\n", 500) +
                      "WRITELN(STR(x%))\nEND\n");
    ASSERT_TRUE(loops.ok) << loops.message();
    EXPECT_EQ(loops.run(), "1\n");
}

TEST(BasicRobustness, LongLinesAndFullTables)
{
    // A line far longer than a lexeme's text: the string literal is cut, the program still compiles.
    test::Basic longString("s$ = \"" + std::string(5000, 'a') + "\"\nWRITELN(STR(LENGTH(s$)))\nEND\n");
    ASSERT_TRUE(longString.ok) << longString.message();
    EXPECT_EQ(longString.run(), "253\n");

    // One line of 10 000 lexemes and more: the lexeme table's limit.
    test::Basic full("x% = 0" + repeat(" + 1", 5000) + "\nEND\n");
    EXPECT_EQ(full.message(), compiler::LexemeTableFull);
    test::Basic longLine("x% = 0" + repeat(" + 1", 4990) + "\nEND\n");
    EXPECT_EQ(longLine.message(), compiler::PCodeLineFull);
    test::Basic justUnder("x% = 0\n" + repeat("x% = x% + 1\n", 1600) + "WRITELN(STR(x%))\nEND\n");
    ASSERT_TRUE(justUnder.ok) << justUnder.message();
    EXPECT_GT(justUnder.lexemes().count, 9600);
    EXPECT_EQ(justUnder.run(), "1600\n");

    // More variables than the table holds.
    std::string many;
    for (int i = 0; i < 1100; ++i)
        many += "v" + std::to_string(i) + "% = " + std::to_string(i) + "\n";
    test::Basic variables(many + "END\n");
    EXPECT_EQ(variables.message(), "Var1addvar: Too many variables - 1000 are already defined");
}

TEST(BasicRobustness, EmptyAndCommentOnlyPrograms)
{
    for (const char* text : {"", "\n\n\n", "REM only a comment", ":::", "END", "END\n\n:\n"}) {
        test::Basic b(text);
        if (std::string(text).find("END") == std::string::npos) {
            EXPECT_EQ(b.message(), "LexV7bascompile: Program should finish with \"END\"") << text;
        } else {
            ASSERT_TRUE(b.ok) << text << ": " << b.message();
            // The single line END compiles to the start-up code and HALT, with no jump.
            EXPECT_EQ(b.lines().size(), 3u);
            EXPECT_EQ(b.line(3), "HALT");
        }
    }
}

} // namespace

// No text makes the compiler crash, hang or write past its tables: arbitrary bytes, token soup,
// deep nesting and texts at the limits all end in a recorded message or a clean compilation.

#include "pascal_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace skelmar;

namespace {

// Builds source texts that are random, oversized or deeply nested and hands them to the
// constructor of test::Pascal; the outcome is read straight afterwards from ok, message() and the
// lexeme store, with no separate compile call. The two random tests accept success or failure and
// ask just that a failure has a message. The others pin exact messages, several with a text that
// must still compile beside them, so moving a limit or rewording an error means changing the
// numbers or strings here. The repeat helper makes the oversized inputs.
std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

TEST(PascalRobustness, ArbitraryBytes)
{
    // The standard fixes the mt19937 sequence for a given seed, and plain % is used instead of a
    // distribution, so a failing text comes back on the next run.
    std::mt19937 random(20240611);
    for (int i = 0; i < 300; ++i) {
        std::string text(random() % 400, ' ');
        for (char& c : text)
            c = static_cast<char>(random() % 256);
        // One text in three gets a valid heading, so the noise reaches statement parsing instead
        // of being refused at the missing PROGRAM.
        if (i % 3 == 0)
            text = "program p; var x: integer; begin " + text;
        test::Pascal p(text);
        if (!p.ok) {
            EXPECT_FALSE(p.message().empty());
        }
    }
}

TEST(PascalRobustness, TokenSoup)
{
    static const char* const words[] = {
        "program", "p",     ";",      "var",     "x",    ":",       "integer", "begin", "end",    ".",
        "const",   "c",     "=",      "5",       "if",   "then",    "else",    "while", "do",     "repeat",
        "until",   "for",   ":=",     "to",      "downto", "(",     ")",       "[",     "]",      ",",
        "array",   "of",    "..",     "procedure", "function", "result", "'a'", "'abc'", "#ff",  "+",
        "-",       "*",     "/",      "mod",     "and",  "or",      "not",     "<",     ">=",     "<>",
        "forward", "writeln", "inc", "reset",    "?key", "\\escape", "red",    "string", "boolean", "char",
        "a",       "f",     "q",      "true",    "false", "length", "newturtle", "s", "xor", "\\A"};
    // Odd rounds start inside a body where x, s, a, f and q from the word list are declared, so
    // the soup gets past name lookup; even rounds start where declarations may still come.
    const std::string prelude =
        "program p; const k = 3; var x: integer; s: string; a: array[1..3] of integer;\n"
        "function f(n: integer): integer; begin result := n end;\n"
        "procedure q(var v: integer; w: array of integer); begin v := 1 end;\nbegin\n";
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        std::string text = i % 2 ? prelude : std::string("program p; ");
        const int n = 1 + static_cast<int>(random() % 60);
        for (int w = 0; w < n; ++w) {
            text += words[random() % std::size(words)];
            // The blank keeps neighbours apart; without it ":" and "=" would join into ":=".
            text += ' ';
        }
        test::Pascal p(text);
        if (!p.ok) {
            EXPECT_FALSE(p.message().empty()) << text;
        }
    }
}

TEST(PascalRobustness, UnclosedCommentEndsInTheMissingEnd)
{
    // The open brace swallows "end." too, so "begin" is the last lexeme and the error lands on it.
    test::Pascal p("program p;\nbegin\n{ the rest is comment\nend.\n");
    EXPECT_EQ(p.message(), "Blk19compile: Program should finish with \"END.\"");
    EXPECT_EQ(p.errorText(), "begin");
}

TEST(PascalRobustness, TooManyLexemes)
{
    // Four lexemes per statement make 10000 from the 2500 copies, and the heading adds more.
    test::Pascal p("program p; var x: integer; begin\n" + repeat("x := 1;\n", 2500) + "end.");
    EXPECT_EQ(p.lexemes().count, compiler::MaxLexemes);
    EXPECT_EQ(p.message(), compiler::LexemeTableFull);
}

TEST(PascalRobustness, StructureStackLimitIsAMessage)
{
    // The outer begin counts as well: 1 + 1001 is over the limit of 1000, while 1 + 999 below
    // meets it exactly.
    test::Pascal deep("program p; begin " + repeat("begin ", 1001) + repeat("end; ", 1001) + "end.");
    EXPECT_EQ(deep.message(), "Blk22stmt: Too many nested structures - at most 1000 can be open at once");

    test::Pascal ok("program p; begin " + repeat("begin ", 999) + repeat("end ", 999) + "end.");
    EXPECT_TRUE(ok.ok) << ok.message();

    // An open if takes a place on the same stack, even with no begin.
    test::Pascal ifs("program p; var a: boolean; begin " + repeat("if a then ", 1200) + "a := true end.");
    EXPECT_EQ(ifs.message(), "Blk22stmt: Too many nested structures - at most 1000 can be open at once");
}

TEST(PascalRobustness, DeepExpressionsAreRefused)
{
    // Brackets, not and call arguments are three separate ways to nest a factor, and all must meet
    // the same limit.
    test::Pascal brackets("program p; var x: integer; begin x := " + repeat("(", 3000) + "1" + repeat(")", 3000) +
                          " end.");
    EXPECT_EQ(brackets.message(), "Syn22factor: Expression is nested too deeply");
    test::Pascal nots("program p; var b: boolean; begin b := " + repeat("not ", 5000) + "b end.");
    EXPECT_EQ(nots.message(), "Syn22factor: Expression is nested too deeply");
    test::Pascal calls("program p; var x: integer; begin x := " + repeat("abs(", 2000) + "1" + repeat(")", 2000) +
                       " end.");
    EXPECT_EQ(calls.message(), "Syn22factor: Expression is nested too deeply");

    test::Pascal fine("program p; var x: integer; begin x := " + repeat("(", 100) + "1" + repeat(")", 100) +
                      " end.");
    EXPECT_TRUE(fine.ok) << fine.message();
}

TEST(PascalRobustness, FullPCodeLineIsAMessage)
{
    test::Pascal p("program p; var x: integer; begin x := 1" + repeat(" + 1", 300) + " end.");
    EXPECT_EQ(p.message(), compiler::PCodeLineFull);
}

TEST(PascalRobustness, ArraysLargerThanMemoryAreRefused)
{
    // The last two shapes have 10^12 and 4294967295 elements; a count kept in 32 signed bits would
    // wrap, the latter to -1, and slip under a size check.
    for (const char* shape : {"[1..30000]", "[1..1000, 1..1000, 1..1000, 1..1000]", "[-2147483647..2147483647]"}) {
        test::Pascal p(std::string("program p; var a: array") + shape + " of integer; begin end.");
        EXPECT_EQ(p.message(), "Arr21addarr: Array is too large for the memory of the Skelmar Machine") << shape;
    }
    test::Pascal local("program p; procedure q; var a: array[0..99, 0..99, 0..99] of char; begin end; begin end.");
    EXPECT_EQ(local.message(), "Arr21addarr: Array is too large for the memory of the Skelmar Machine");
    // Shows that the refusal starts somewhere above 20000 elements, as 30000 is refused above.
    test::Pascal fits("program p; var a: array[1..20000] of integer; begin a[20000] := 1 end.");
    EXPECT_TRUE(fits.ok) << fits.message();
}

TEST(PascalRobustness, EmptyAndCommentOnlyPrograms)
{
    for (const char* text : {"", "\n\n\n", "{ only a comment }", "{ a }\n{ b }"}) {
        test::Pascal p(text);
        EXPECT_EQ(p.message(), "Blk1Fstart: Program must start with keyword PROGRAM");
        // Nothing was stored, so the error position is one past the count of 0.
        EXPECT_EQ(p.errorLexeme(), 1);
        EXPECT_EQ(p.lexemes().count, 0);
    }
}

} // namespace

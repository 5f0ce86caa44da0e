// The PCode of statements and expressions: jumps of the structures, the FOR loop's three lines,
// literals, key codes, input queries, colours, and the operator kinds the compiler rewrites.

#include "basic_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;
using namespace skelmar::basic;

namespace {

TEST(BasicListings, StructuresExpressionsAndLiterals)
{
    test::Basic b(R"(a% = 1: b% = 2: s$ = "x"
IF a% > b% THEN
  a% = 3
ELSE
  a% = 4
ENDIF
WHILE a% < 9
  a% = a% + 1
ENDWHILE
REPEAT
  a% = a% - 1
UNTIL a% = 0
FOR i% = 10 TO 1 STEP -1
NEXT
IF s$ < "y" THEN a% = ?MOUSEX + \a + \f12 + \#5 + \ESCAPE
x% = NOT a% = b%
c% = -a% - 2
COLOUR(MIDGRAY): COLOR(MIDGREY)
END
)");
    ASSERT_TRUE(b.ok) << b.message();
    const std::vector<std::string> lines = b.lines();
    const std::vector<std::string> expected = {
        "LDIN 1 STVG 16",
        "LDIN 2 STVG 17",
        "LSTR \"x\" STVG 18 HFIX",
        "LDVG 16 LDVG 17 MORE IFNO 9",
        "LDIN 3 STVG 16",
        "JUMP 10",
        "LDIN 4 STVG 16",
        "LDVG 16 LDIN 9 LESS IFNO 13",
        "LDVG 16 LDIN 1 PLUS STVG 16",
        "JUMP 10",
        "LDVG 16 LDIN 1 SUBT STVG 16",
        "LDVG 16 LDIN 0 EQAL IFNO 13",
        "LDIN 10",
        "STVG 19 LDIN 1",
        "LDVG 19 LSEQ IFNO 19",
        "LDVG 19 DECR JUMP 16",
        "LDVG 18 LSTR \"y\" SLES IFNO 21",
        "LDIN -7 INPT LDIN 65 PLUS LDIN 123 PLUS LDIN 101 PLUS LDIN 27 PLUS STVG 16",
        "LDVG 16 NOT LDVG 17 EQAL STVG 20",
        "LDVG 16 NEG LDIN 2 SUBT STVG 21",
        "LDIN 8421504 COLR",
        "LDIN 8421504 COLR",
        "HALT",
    };
    ASSERT_EQ(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);

    // The operator lexemes say what was compiled.
    EXPECT_EQ(b.lexeme(b.find("\"y\"") - 1).kind, KSLess);
    const int c = b.find("c%");
    EXPECT_EQ(b.lexeme(c + 2).kind, KNegate);
    EXPECT_EQ(b.lexeme(c + 4).kind, KSubtract);
    EXPECT_EQ(b.lexeme(b.find("+", b.find("?MOUSEX"))).kind, KPlus);
}

TEST(BasicListings, StringsJoinAndFunctionsReturnThroughTheRegister)
{
    test::Basic b("s$ = \"a\" + FNb$(\"c\")\nEND\nDEF FNb$(t$)\n= t$ + t$\n");
    ASSERT_TRUE(b.ok) << b.message();
    EXPECT_EQ(b.lexeme(b.find("+")).kind, KConcat);
    // The jump over the subroutine, its entry and exit, then the main program's call.
    EXPECT_EQ(b.line(3), "JUMP 9");
    EXPECT_EQ(b.line(4), "PSSR 1");
    EXPECT_EQ(b.line(5), "MEMC 1 2");
    EXPECT_EQ(b.line(6), "STVV 1 2");
    EXPECT_EQ(b.line(7), "LDVV 1 2 LDVV 1 2 SCAT STVV 1 1 HFIX");
    // Register n + 1 = 2 carries the frame of the function that returned last.
    EXPECT_EQ(b.line(8), "LDMB 1 STMB 2 MEMR 1 PLSR RETN");
    EXPECT_EQ(b.line(9), "LSTR \"a\"");
    EXPECT_EQ(b.line(10), "LSTR \"c\" HFIX SUBR 4");
    EXPECT_EQ(b.line(11), "LDVV 2 1 SCAT STVG 18 HFIX");
    EXPECT_EQ(b.line(12), "HALT");
    EXPECT_EQ(b.symbols().subroutine(1).type, compiler::String);
}

TEST(BasicListings, IntegerFirstThenStringForTheResult)
{
    // Wrong both ways: the String attempt's error is the one reported.
    test::Basic wrong("END\nDEF FNa(n%)\n= n% + \"x\"\n");
    EXPECT_EQ(wrong.message(), "Syn18ctype: Type error: String expected but Integer found");
    EXPECT_EQ(wrong.errorText(), "n%");
    // The attempt that failed leaves no trace in the tables.
    test::Basic right("END\nDEF FNa(s$)\n= s$ + \"x\"\n");
    ASSERT_TRUE(right.ok) << right.message();
    const int n = right.find("s$", right.find("="));
    EXPECT_EQ(right.lexemeCell(n - 1, compiler::ParseColumn), "");
    EXPECT_EQ(right.lexemeCell(n, compiler::ParseColumn), "E-s S-s T-s F-s Vr ");
}

TEST(BasicListings, FunctionTypesAreKnownBeforeTheirBodiesAreCompiled)
{
    // FNa's result is FNb's, defined further down; FNrev$ calls itself before its "=" line.
    test::Basic b("WRITELN(STR(FNa) + FNrev$(\"abc\"))\nEND\nDEF FNa\n= FNb(1) + 1\nDEF FNb(n%)\n= n% * 10\n"
                  "DEF FNrev$(s$)\nLOCAL r$\nr$ = \"\"\nIF LENGTH(s$) > 0 THEN r$ = FNrev$(COPY(s$, 2, LENGTH(s$) - 1)) + "
                  "COPY(s$, 1, 1)\n= r$\n");
    ASSERT_TRUE(b.ok) << b.message() << " at " << b.errorText();
    EXPECT_EQ(b.symbols().subroutine(1).type, compiler::Integer);
    EXPECT_EQ(b.symbols().subroutine(2).type, compiler::Integer);
    EXPECT_EQ(b.symbols().subroutine(3).type, compiler::String);
    EXPECT_EQ(b.run(), "11cba\n");
    // A function whose result can be neither an Integer nor a String still says so.
    test::Basic never("x% = FNa\nEND\nDEF FNa\n= FNa - \"x\"\n");
    EXPECT_EQ(never.message(), "Syn18ctype: Type error: String expected but Function found");
    EXPECT_EQ(never.errorLine(), 4);
}

} // namespace

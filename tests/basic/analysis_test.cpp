// The analysis tables and the memory display of one BASIC program with subroutines.

#include "basic_fixture.h"
#include "memorydisplay.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

const char* const Program = R"(REM tables demo
n% = 3
PROCdraw(n%, c%)
WRITELN(STR(FNtwice(n%)))
END
DEF PROCdraw(size%, RETURN count%)
LOCAL i%
PRIVATE seen%
FOR i% = 1 TO size%
  FORWARD(size%)
  count% = count% + 1
NEXT
ENDPROC
DEF FNtwice(x%)
= x% * 2
)";

class Tables : public testing::Test {
protected:
    // Google Test builds a new fixture object for each test, so running the program in one test
    // cannot disturb the tables another one reads.
    test::Basic b{Program};
};

TEST_F(Tables, Variables)
{
    ASSERT_TRUE(b.ok) << b.message();
    // The third cell is the address. seen% is private to PROCdraw, yet sits at 20 among the
    // program's variables, while the local i% has slot 3 of PROCdraw. A function's result takes
    // slot 1, which puts x% at 2.
    const std::vector<std::string> expected = {
        "TURTX%|(0) PROGRAM|14|-|Integer|global|1 to 5|19 to 24",
        "TURTY%|(0) PROGRAM|15|-|Integer|global|1 to 5|19 to 24",
        "TURTD%|(0) PROGRAM|16|-|Integer|global|1 to 5|19 to 24",
        "TURTT%|(0) PROGRAM|17|-|Integer|global|1 to 5|19 to 24",
        "TURTC%|(0) PROGRAM|18|-|Integer|global|1 to 5|19 to 24",
        "n%|(0) PROGRAM|19|-|Integer|global|1 to 5|19 to 24",
        "size%|(1) PROCdraw|1|-|Integer|value|9 to 13|4 to 13",
        "count%|(1) PROCdraw|2|-|Integer|reference|9 to 13|4 to 13",
        "i%|(1) PROCdraw|3|-|Integer|local|9 to 13|4 to 13",
        "seen%|(0) PROGRAM|20|-|Integer|private|1 to 5|19 to 24",
        "result|(2) FNtwice|1|-|Integer|local|15 to 15|14 to 18",
        "x%|(2) FNtwice|2|-|Integer|value|15 to 15|14 to 18",
        // Assigned only by the call that passes it to a RETURN parameter.
        "c%|(0) PROGRAM|21|-|Integer|global|1 to 5|19 to 24",
    };
    EXPECT_EQ(b.rows("Variables"), expected);
}

TEST_F(Tables, Subroutines)
{
    // In "2: i I" the capital marks the RETURN parameter. The 3 after it equals the slot of i%,
    // the last variable of PROCdraw; seen% is not counted there.
    const std::vector<std::string> expected = {
        "0|PROGRAM|tables_demo|0:|21|1 to 5|19 to 24|1|24",
        "1|Procedure|PROCdraw|2: i I|3|9 to 13|4 to 13|4|13",
        "2|Integer|FNtwice|1: i|2|15 to 15|14 to 18|14|18",
    };
    EXPECT_EQ(b.rows("Subroutines"), expected);
}

TEST_F(Tables, UsageCountsKeywordsAndNativesInLowerCase)
{
    const std::vector<std::string> expected = {
        "||||Turtle: relative movement", "forward|1|1|10 ", "|TOTAL:|1",
        "||||String operations", "writeln|1|1|4 ", "|TOTAL:|1",
        "||||Type conversion routines", "str|1|1|4 ", "|TOTAL:|1",
        "||||Command structures", "for|1|1|9 ", "procedure|2|1|6 ", "function|3|1|14 ", "|TOTAL:|3",
        "||||Subroutine calls", "return|0|1|6 ", "local|0|1|7 ", "private|0|1|8 ", "PROCdraw|0|1|3 ",
        "FNtwice|0|1|4 ", "|TOTAL:|5",
    };
    EXPECT_EQ(b.rows("Usage"), expected);
}

TEST_F(Tables, LexemesShowStatesTracesIndentsAndReferences)
{
    EXPECT_EQ(b.table("Lexemes")->header, "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    const auto rows = b.rows("Lexemes");
    // This has to stop the test, because the rows below are indexed directly, up to 72. Row n
    // holds lexeme n + 1.
    ASSERT_EQ(rows.size(), 73u);
    EXPECT_EQ(rows[1], "2|2|n%|identifier|Start|PROG |1||19.0|");
    EXPECT_EQ(rows[3], "4|2|3|decnum||PROG ||E-i S-- T-- F-- |19.4|");
    EXPECT_EQ(rows[25], "26|6|DEF|DEF|ProgSub||1|");
    EXPECT_EQ(rows[32], "33|6|)|)|SubParSemi|SubRbkt|");
    EXPECT_EQ(rows[34], "35|7|LOCAL|LOCAL|SubRbkt|SubLocPriv|2|");
    EXPECT_EQ(rows[40], "41|9|FOR|FOR|SubLPSemi|SUB |2|");
    EXPECT_EQ(rows[45], "46|9|size%|identifier||SUB F||E-i S-- T-- F-- Vr |9.5|");
    EXPECT_EQ(rows[47], "48|10|FORWARD|identifier|SUB F||3||10.0|");
    EXPECT_EQ(rows[56], "57|11|1|decnum||SUB F||T-i F-i |11.9|");
    EXPECT_EQ(rows[58], "59|12|NEXT|NEXT|SUB F|SUB |2||12.6|");
    EXPECT_EQ(rows[61], "62|13||Eol||ProgSub|");
    EXPECT_EQ(rows[68], "69|15|=|=|SubRbkt|SUB |2||17.0|");
    EXPECT_EQ(rows[72], "73|15||Eol||ProgEnd||fii ti- si- eii |");
}

TEST_F(Tables, PCodeListingOfTheLoop)
{
    EXPECT_EQ(b.line(3), "JUMP 19");
    EXPECT_EQ(b.line(7), "LDIN 1");
    EXPECT_EQ(b.line(8), "STVV 1 3 LDVV 1 1");
    EXPECT_EQ(b.line(9), "LDVV 1 3 MREQ IFNO 13");
    EXPECT_EQ(b.line(12), "LDVV 1 3 INCR JUMP 8");
    EXPECT_EQ(b.line(17), "LDVV 2 2 LDIN 2 MULT STVV 2 1");
    const auto rows = b.rows("PCodeAD");
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[5], "3|JUMP|19");
}

TEST_F(Tables, MemoryDisplayLabelsTheVariables)
{
    ASSERT_TRUE(b.ok);
    b.run();
    compiler::MemoryGrid stack, heap;
    compiler::refreshMemoryDisplay(b.m(), b.symbols(), false, stack, heap);
    const std::string text = compiler::memoryGridsText(stack, heap);
    EXPECT_NE(text.find("|TURTX%|TURTY%|TURTD%|TURTT%|TURTC%|n%"), std::string::npos) << text;
    // The row that starts at address 20 has to agree with the Variables table, where seen% is 20
    // and c% is 21.
    EXPECT_NE(text.find("20|seen%|c%|"), std::string::npos) << text;
}

} // namespace

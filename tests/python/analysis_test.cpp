// The analysis tables of one program with a nested function: variables in frame order, the
// subroutines with their scopes, the structure states, parse traces and PCode references of
// the lexemes, the usage, and the PCode layout of a Python program.

#include "python_fixture.h"

#include "memorydisplay.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// Compiles small programs and compares rows of the resulting tables as text, with the cells joined
// by "|". Most tests share this source, and their expected rows hold its line numbers, lexeme
// numbers, frame slots and PCode lines, so an added line or word here shifts values in several
// tests at once. The rows helper fetches a table by name for them. The tables also agree with each
// other: a PCode range under Subroutines is where the layout test finds that body. The last test
// goes further and runs its program, to label the memory the run leaves behind.
const char* const Nested = R"(# Nested
def outer(n):
  def inner(k):
    nonlocal n
    n = n + k
  inner(2)
  return n

def main():
  global g
  g = outer(5)
  writeln(str(g))
)";

std::vector<std::string> rows(const test::Python& p, const char* table)
{
    const compiler::Tdisplay* t = p.table(table);
    // An absent table gives no rows, so the caller's comparison fails with a readable difference
    // instead of following a null pointer.
    return t ? t->rows : std::vector<std::string>{};
}

TEST(PythonAnalysis, VariablesAndSubroutinesOfNestedFunctions)
{
    test::Python p(Nested);
    ASSERT_TRUE(p.ok) << p.message();
    // Slots 15 to 19 go to the five turt variables and the global g takes the next, 20. In a
    // subroutine result% has slot 1 and a parameter slot 2; inner and main return nothing, yet
    // keep the slot with type Null.
    EXPECT_EQ(rows(p, "Variables"), (std::vector<std::string>{
                                        "turtx|(0) PROGRAM|15|-|Integer|global|2 to 12|3 to 23",
                                        "turty|(0) PROGRAM|16|-|Integer|global|2 to 12|3 to 23",
                                        "turtd|(0) PROGRAM|17|-|Integer|global|2 to 12|3 to 23",
                                        "turtt|(0) PROGRAM|18|-|Integer|global|2 to 12|3 to 23",
                                        "turtc|(0) PROGRAM|19|-|Integer|global|2 to 12|3 to 23",
                                        "g|(0) PROGRAM|20|-|Integer|global|2 to 12|3 to 23",
                                        "result%|(1) outer|1|-|Integer|local|6 to 7|9 to 14",
                                        "n|(1) outer|2|-|Integer|value|6 to 7|9 to 14",
                                        "result%|(2) inner|1|-|Null|local|5 to 5|4 to 8",
                                        "k|(2) inner|2|-|Integer|value|5 to 5|4 to 8",
                                        "result%|(3) main|1|-|Null|local|11 to 12|15 to 21",
                                    }));
    // Outer's own lines are 6 to 7, after the nested def, and its PCode 9 to 14 follows inner's 4
    // to 8. The number after the parameters matches the last slot under Variables: 20, 2, 2 and 1.
    EXPECT_EQ(rows(p, "Subroutines"), (std::vector<std::string>{
                                          "0|PROGRAM|Nested|0:|20|2 to 12|3 to 23|1|23",
                                          "1|Integer|outer|1: i|2|6 to 7|9 to 14|9|14",
                                          "2|Procedure|inner|1: i|2|5 to 5|4 to 8|4|8",
                                          "3|Procedure|main|0:|1|11 to 12|15 to 21|15|21",
                                      }));
}

TEST(PythonAnalysis, LexemesCarryStatesTracesAndReferences)
{
    test::Python p(Nested);
    ASSERT_TRUE(p.ok) << p.message();
    const std::vector<std::string> r = rows(p, "Lexemes");
    // Stops the test before the fixed indexes below, up to 53, could run past the end. Row n holds
    // lexeme n + 1.
    ASSERT_GE(r.size(), 55u);
    EXPECT_EQ(r[0], "1|2|def|def|Start|Header|1|");
    EXPECT_EQ(r[14], "15|4|nonlocal|nonlocal||VariablesN|3|");
    EXPECT_EQ(r[15], "16|4|n|identifier|VariablesN|Declarations|");
    EXPECT_EQ(r[17], "18|5|n|identifier|||3||7.0|");
    EXPECT_EQ(r[19], "20|5|n|identifier||||E-i S-- T-- F-- Vr |");
    EXPECT_EQ(r[22], "23|5||Eol||Suite ||fii tii si- eii |7.10|");
    EXPECT_EQ(r[31], "32|9|def|def|Suite |Header|1|");
    EXPECT_EQ(r[53], "54|12|)|)||||fss tss sss ess |");

    test::Python q("def main():\n  x = 0\n  if x == 0:\n    while x < 3:\n      x = x + 1\n  else:\n    pass\n");
    ASSERT_TRUE(q.ok) << q.message();
    // Searching for "x" after the while would find the one in its condition. The first "=" after
    // it belongs to x = x + 1, so one lexeme back is the start of the loop body. Cell 4 is Entry
    // State.
    EXPECT_EQ(q.lexemeCell(q.find("=", q.find("while")) - 1, 4), "Suite TW") << "the blocks open there, outermost first";
    EXPECT_EQ(q.lexemeCell(q.find("pass"), 4), "Suite TE");
}

TEST(PythonAnalysis, UsageCountsCallsAndWords)
{
    test::Python p(Nested);
    ASSERT_TRUE(p.ok) << p.message();
    // The last group adds up to 8: three defs and one each of the five others. The call of main is
    // made by the compiler, not written in the source, so main has no row.
    EXPECT_EQ(rows(p, "Usage"), (std::vector<std::string>{
                                    "||||String operations",
                                    "writeln|1|1|12 ",
                                    "|TOTAL:|1",
                                    "||||Type conversion routines",
                                    "str|1|1|12 ",
                                    "|TOTAL:|1",
                                    "||||Subroutine calls",
                                    "def|0|3|2 3 9 ",
                                    "nonlocal|0|1|4 ",
                                    "inner|0|1|6 ",
                                    "return|0|1|7 ",
                                    "global|0|1|10 ",
                                    "outer|0|1|11 ",
                                    "|TOTAL:|8",
                                }));
    // A call that is tried as an Integer and compiled as a String is counted once.
    test::Python q("def name(n):\n  return str(n)\ndef main():\n  writeln(name(1))\n");
    ASSERT_TRUE(q.ok) << q.message();
    // Row 4 is str because the writeln group fills rows 0 to 2 and row 3 is the next heading.
    EXPECT_EQ(q.row("Usage", 4), "str|1|1|2 ");
}

TEST(PythonAnalysis, InnerFunctionsComeBeforeTheBodyThatHoldsThem)
{
    test::Python p(Nested);
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.line(3), "JUMP 22");
    EXPECT_EQ(p.line(4), "PSSR 2") << "inner first";
    EXPECT_EQ(p.line(9), "PSSR 1") << "then outer, whose body follows inner";
    // Slot 2 of outer's frame is n and slot 1 is result%, as in the Variables table.
    EXPECT_EQ(p.line(13), "LDVV 1 2 STVV 1 1") << "n to result%";
    EXPECT_EQ(p.line(14), "LDMB 1 STMB 4 MEMR 1 PLSR RETN");
    // 15 is the PCode line where main starts in the Subroutines table.
    EXPECT_EQ(p.line(22), "SUBR 15");
    EXPECT_EQ(p.line(23), "HALT");
    EXPECT_EQ(p.row("PCodeAD", 0).substr(0, 12), "1|LDIN|14|DU") << "T = 10 + 3 defs + 1";
}

TEST(PythonAnalysis, MemoryDisplayLabelsTheFrames)
{
    // The run stops inside f, so its frame is still there to be labelled.
    test::Python p(R"(def f(a, b):
  c = a // (b - b)
  return c

def main():
  global total
  total = f(30, 12)
)");
    ASSERT_TRUE(p.ok) << p.message();
    // f(30, 12) divides by 12 - 12, so the run ends at the // before the return could release the
    // frame.
    p.run();
    compiler::MemoryGrid stack, heap;
    compiler::refreshMemoryDisplay(p.m(), p.symbols(), false, stack, heap);
    const std::string text = compiler::memoryGridsText(stack, heap);
    // The bars around a and b make the search match a whole cell; a bare letter would turn up
    // inside other words.
    for (const char* label : {"^subr 1", "^fnbase", "TURTLE", "total", "result%", "|a|", "|b|"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in\n" << text;
}

} // namespace

// What parsing writes into the "Lexemes" table (states, indents, parse trace, references), the
// indent field the formatter reads, and the usage records.

#include "pascal_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// Column numbers in a row of the "Lexemes" table, as passed to lexemeCell.
constexpr int Entry = 4, Exit = 5, Indent = 6, Parse = 7, PCref = 8;

const char* const Demo = R"(program Demo;
var x: integer;
procedure go(n: integer);
begin
  forward(n);
end;
begin
  x := 1;
  if x = 1 then
    go(10)
  else
    forward(20);
  while x < 3 do begin x := x + 1; end;
end.
)";

TEST(PascalAnalysis, StructureStatesPerLexeme)
{
    test::Pascal p(Demo);
    ASSERT_TRUE(p.ok) << p.message();
    struct Cell {
        int lexeme, column;
        const char* text;
    };
    // The state left by one lexeme is the state the next one starts in: lexeme 3 exits with
    // "ProgSemi" and lexeme 4 enters with it. "then", "else" and the "begin" of the while body add
    // T, E and WB after "PROG ", and the matching "end" at 57 goes back to the bare form. The
    // blank at the end of "PROG " and "SUB " is part of the text.
    const Cell cells[] = {
        {1, Entry, "Start"},     {3, Exit, "ProgSemi"},  {4, Entry, "ProgSemi"}, {5, Exit, "VarName"},
        {8, Exit, "VarSemi"},    {10, Exit, "SubName"},  {11, Entry, "SubName"}, {11, Exit, "SubLbkt"},
        {15, Exit, "SubRbkt"},   {16, Exit, "SubSemi"},  {17, Exit, "SUB "},     {24, Exit, "ProgSemi"},
        {25, Exit, "PROG "},     {34, Exit, "PROG T"},   {39, Exit, "PROG E"},   {50, Exit, "PROG WB"},
        {57, Exit, "PROG "},     {60, Exit, "ProgEnd"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(p.lexemeCell(c.lexeme, c.column), c.text) << "lexeme " << c.lexeme << " " << p.lexeme(c.lexeme).text;
}

TEST(PascalAnalysis, IndentsAndSemicolonMarks)
{
    test::Pascal p(Demo);
    ASSERT_TRUE(p.ok) << p.message();
    struct Mark {
        int lexeme;
        int indent;
        const char* cell;
    };
    // The number and its cell text can differ: a semicolon before "end" has indent 1 but shows
    // "X", and an indent of 0 shows an empty cell. Negative values mark program and subroutine
    // keywords by depth, -1 for the program and -2 for the procedure, while statements have
    // positive ones.
    const Mark marks[] = {
        {1, -1, "-1"},  // PROGRAM
        {4, -1, "-1"},  // VAR
        {9, -2, "-2"},  // PROCEDURE
        {17, -2, "-2"}, // the procedure's BEGIN
        {18, 3, "3"},   // a statement of the procedure body
        {22, 1, "X"},   // ";" before END
        {23, -2, "-2"}, // the procedure's END
        {25, -1, "-1"}, // the main BEGIN
        {26, 2, "2"},
        {29, 0, ""}, // ";" between statements loses its mark
        {30, 2, "2"},   {35, 3, "3"}, {39, 2, "2"}, {40, 3, "3"}, {45, 2, "2"},
        {50, 3, "3"}, // BEGIN as the body of WHILE
        {51, 4, "4"},   {56, 1, "X"}, {57, 3, "3"}, {58, 1, "X"},
        {59, -1, "-1"}, // the main END
    };
    for (const Mark& m : marks) {
        EXPECT_EQ(p.lexeme(m.lexeme).indent, m.indent) << "lexeme " << m.lexeme << " " << p.lexeme(m.lexeme).text;
        EXPECT_EQ(p.lexemeCell(m.lexeme, Indent), m.cell) << "lexeme " << m.lexeme;
    }
}

TEST(PascalAnalysis, DeclarationIndents)
{
    test::Pascal p("program p;\nconst a = 1;\n  b = 2;\nvar x: integer;\n  y: integer;\n"
                   "procedure q;\nvar u: integer;\n  w: integer;\n  procedure r;\n  begin\n  end;\nbegin\nend;\n"
                   "begin\nend.\n");
    ASSERT_TRUE(p.ok) << p.message();
    // Gives the indent of the first lexeme with this text at or after from. The start matters
    // because words such as "var" and "begin" occur several times.
    auto indentOf = [&](const std::string& text, int from = 1) { return p.lexeme(p.find(text, from)).indent; };
    EXPECT_EQ(indentOf("const"), -1);
    // A further declaration lines up with the name after the keyword: "const " is 6 characters
    // wide, so b gets 7, and "var " is 4 wide, so y gets 5. Inside the procedure w gets one more,
    // 6.
    EXPECT_EQ(indentOf("b"), 7);
    EXPECT_EQ(indentOf("var"), -1);
    EXPECT_EQ(indentOf("y"), 5);
    EXPECT_EQ(indentOf("procedure"), -2);
    const int q = p.find("q");
    EXPECT_EQ(indentOf("var", q), -2);
    EXPECT_EQ(indentOf("w"), 6);
    EXPECT_EQ(indentOf("procedure", q), -3);
    const int r = p.find("r", q);
    EXPECT_EQ(indentOf("begin", r), -3);
    EXPECT_EQ(indentOf("end", r), -3);
    // The search starts at the "end" of r, so it finds the "begin" of the enclosing q, which is
    // back at -2.
    EXPECT_EQ(indentOf("begin", p.find("end", r)), -2);
}

TEST(PascalAnalysis, ElseIfChainKeepsTheIndentOfItsFirstIf)
{
    test::Pascal p("program p; var x: integer; begin\nif x = 1 then x := 2\nelse if x = 2 then x := 3\n"
                   "else if x = 3 then x := 4\nelse x := 5\nend.");
    ASSERT_TRUE(p.ok) << p.message();
    int n = 0;
    for (int k = 1; k <= p.lexemes().count; ++k) {
        const std::string& t = p.lexeme(k).text;
        // Each "if" and "else" of the chain must have indent 2. If every "else if" counted as a
        // nested statement, the values would grow along the chain.
        if (t == "if" || t == "else") {
            EXPECT_EQ(p.lexeme(k).indent, 2) << t << " #" << ++n;
        }
    }
    // Adding 1 steps past the first "else", so this is the ":=" after the second one. It stands
    // inside a statement and therefore has no indent.
    EXPECT_EQ(p.lexeme(p.find(":=", p.find("else", p.find("else") + 1))).indent, 0);
}

TEST(PascalAnalysis, ParseTraceAndReferences)
{
    test::Pascal p(Demo);
    ASSERT_TRUE(p.ok) << p.message();
    // The levels entered are noted in capitals on the first lexeme of an expression, and those
    // left in small letters on the lexeme after it: here n at 20 and the closing bracket at 21.
    EXPECT_EQ(p.lexemeCell(20, Parse), "E-i S-i T-i F-i Vr ");
    EXPECT_EQ(p.lexemeCell(21, Parse), "fii tii sii eii ");
    EXPECT_EQ(p.lexemeCell(31, Parse), "E-b S-- T-- F-- Vr ");
    EXPECT_EQ(p.lexemeCell(34, Parse), "fii tii sii ebb ");
    EXPECT_EQ(p.lexemeCell(18, PCref), "7.0");
    EXPECT_EQ(p.lexemeCell(60, PCref), "17.1");

    test::Pascal q("program p; var x: integer; begin x := #1 + ?key + \\a + length('ab') end.");
    ASSERT_TRUE(q.ok) << q.message();
    EXPECT_EQ(q.lexemeCell(q.find("#1"), Parse), "E-i S-i T-i F-i Hx ");
    // After "+" the parser is still inside the same expression and goes down again from T, so the
    // later operands lack the E and S entries that "#1" has. The argument of length is an
    // expression of its own and starts at E again.
    EXPECT_EQ(q.lexemeCell(q.find("?key"), Parse), "T-i F-i Iq ");
    EXPECT_EQ(q.lexemeCell(q.find("\\a"), Parse), "T-i F-i Ky ");
    EXPECT_EQ(q.lexemeCell(q.find("'ab'"), Parse), "E-s S-s T-s F-s St ");
}

TEST(PascalAnalysis, UsageRecords)
{
    test::Pascal p(Demo);
    ASSERT_TRUE(p.ok) << p.message();
    const compiler::Tdisplay* usage = p.table("Usage");
    ASSERT_NE(usage, nullptr);
    const std::vector<std::string> expected = {"||||Turtle: relative movement",
                                               "forward|1|2|5 12 ",
                                               "|TOTAL:|2",
                                               "||||Command structures",
                                               "if|1|1|9 ",
                                               "else|1|1|11 ",
                                               "while|2|1|13 ",
                                               "procedure|2|1|3 ",
                                               "|TOTAL:|4",
                                               "||||Subroutine calls",
                                               "go|0|1|10 ",
                                               "|TOTAL:|1"};
    EXPECT_EQ(usage->rows, expected);

    test::Pascal q("program p; var i: integer; function f: integer; begin result := 1 end;\n"
                   "begin Color(red); COLOUR(blue); for i := 1 to f do repeat until true end.");
    ASSERT_TRUE(q.ok) << q.message();
    const auto& rows = q.table("Usage")->rows;
    // Both spellings count under the one name "colour", and two uses on the same line list that
    // line twice.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "colour|1|2|2 2 "), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "for|1|1|2 "), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "repeat|2|1|2 "), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "function|3|1|1 "), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "f|0|1|2 "), rows.end());
}

TEST(PascalAnalysis, SubroutineRecords)
{
    test::Pascal p("program p;\nprocedure q(var a, b: integer; c: char; var d: array of string; e: array[1..2] of boolean);\n"
                   "begin end;\nbegin end.");
    ASSERT_TRUE(p.ok) << p.message();
    const compiler::Tsubr& q = p.symbols().subroutine(1);
    // One letter per parameter, so "a, b" gives two. Capitals stand for var parameters and small
    // letters for values: d is a var array and gives A, e is an array passed by value and gives a.
    EXPECT_EQ(q.signature, "IIcAa");
    EXPECT_EQ(q.parameterNames, "a,b,c,d,e");
    // a, b, c, d one cell each; e one cell and its block of three.
    EXPECT_EQ(q.memory, 8);
    EXPECT_EQ(p.symbols().variable(10).kind, compiler::CopyArray);
    EXPECT_EQ(p.symbols().variable(10).index, 5);
    // The row repeats the values checked above: five parameters with their letters spaced out, and
    // 8 cells of memory.
    EXPECT_EQ(p.row("Subroutines", 1), "1|Procedure|q|5: I I c A a|8|3 to 3|4 to 7|4|7");
}

} // namespace

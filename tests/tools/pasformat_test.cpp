// The Pascal formatter: golden layouts for the options and the four comment treatments.

#include "tools_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;
using skelmar::test::formatted;
using skelmar::test::withComments;
using tools::FormatOptions;

namespace {

const char* const OneLine =
    "program p; var x: integer; procedure outer(n: integer); procedure inner; begin x := x + 1; end; "
    "begin inner; end; begin x := 0; outer(2); if x > 3 then x := 1 else begin x := 2; end; end.";

TEST(PascalFormat, OneLineProgramGetsStatementsLinesAndStructureCase)
{
    // Structure keywords in capitals at the top level, capitalised one level down, lower case
    // deeper; one statement a line indented by the parser; the ";" before each END dropped.
    EXPECT_EQ(formatted(OneLine, FormatOptions{}),
              "PROGRAM p;\n"
              "VAR x: integer;\n"
              "\n"
              " Procedure outer(n: integer);\n"
              "\n"
              "  procedure inner;\n"
              "  begin\n"
              "   x:=x+1\n"
              "  end;\n"
              "\n"
              " Begin\n"
              "  inner\n"
              " End;\n"
              "\n"
              "BEGIN\n"
              " x:=0;\n"
              " outer(2);\n"
              " if x>3 then\n"
              "  x:=1\n"
              " else\n"
              "  begin\n"
              "   x:=2\n"
              "  end\n"
              "END.");
}

TEST(PascalFormat, CaseOptions)
{
    const std::string text = "Program P; Var X: Integer; Begin X := 1; IF X > 3 THEN X := 2 End.";
    FormatOptions plain;
    plain.upperCaseStructure = false;
    EXPECT_EQ(formatted(text, plain), "Program P;\nVar X: Integer;\nBegin\n X:=1;\n IF X>3 THEN\n  X:=2\nEnd.");
    FormatOptions lower = plain;
    lower.lowerCaseOther = true;
    EXPECT_EQ(formatted(text, lower), "Program p;\nVar x: integer;\nBegin\n x:=1;\n if x>3 then\n  x:=2\nEnd.");
    EXPECT_EQ(formatted(text, FormatOptions::builtInLayout()),
              "PROGRAM p;\nVAR x: integer;\nBEGIN\n x:=1;\n if x>3 then\n  x:=2\nEND.");
}

TEST(PascalFormat, SpacingStandardAndRetained)
{
    const std::string text = "program p;\nvar a,b : integer;\nbegin\na  :=  a+ 1 ;  if a>3 then b:=-a*  2;\n"
                             "writeln( 'x' + str(a))\nend.";
    EXPECT_EQ(formatted(text, FormatOptions{}),
              "PROGRAM p;\nVAR a,b: integer;\nBEGIN\n a:=a+1;\n if a>3 then\n  b:=-a*2;\n writeln('x'+str(a))\nEND.");
    FormatOptions retain;
    retain.retainSpacing = true;
    EXPECT_EQ(formatted(text, retain),
              "PROGRAM p;\nVAR a,b : integer;\nBEGIN\n a  :=  a+ 1 ;\n if a>3 then\n  b:=-a*  2;\n"
              " writeln( 'x' + str(a))\nEND.");
}

TEST(PascalFormat, WrapsAtTheMarginWithTheLeftIndent)
{
    const std::string text = "program p; var a, b, c: integer; begin begin begin "
                             "if (a > 1) and (b > 2) and (c > 3) and (a < 100) and (b < 200) then a := 1 end end end.";
    FormatOptions narrow;
    narrow.rightMargin = 50;
    EXPECT_EQ(formatted(text, narrow),
              "PROGRAM p;\nVAR a,b,c: integer;\nBEGIN\n begin\n  begin\n"
              "   if (a>1) and (b>2) and (c>3) and (a<100) and (b<200)\n"
              "     then\n"
              "    a:=1\n  end\n end\nEND.");
    narrow.indentWordwrap = false;
    EXPECT_NE(formatted(text, narrow).find("(b<200)\nthen\n"), std::string::npos);
    narrow.wordwrap = false;
    EXPECT_NE(formatted(text, narrow).find("and (b<200) then"), std::string::npos);
}

TEST(PascalFormat, LiteralsKeepTheirDoubledQuotes)
{
    EXPECT_EQ(formatted("program p; var c: char; begin writeln('it''s'); c := ''''; writeln('''') end.", FormatOptions{}),
              "PROGRAM p;\nVAR c: char;\nBEGIN\n writeln('it''s');\n c:='''';\n writeln('''')\nEND.");
}

// One program under the four treatments of comments.
const char* const Commented = "{ Draws\n   a square }\n"
                              "program sq;   { the name }\n"
                              "begin\n"
                              "  forward(10);\n"
                              "  {turn\n      now}\n"
                              "  right(90) {done}\n"
                              "end.";

TEST(PascalFormat, CommentsWithTheirOriginalLayout)
{
    EXPECT_EQ(formatted(Commented, withComments(tools::OriginalLayout)),
              "{ Draws\n   a square }\n"
              "\n"
              "PROGRAM sq;   { the name }\n"
              "BEGIN\n"
              " forward(10);\n"
              "  {turn\n      now}\n"
              " right(90) {done}\n"
              "END.");
}

TEST(PascalFormat, CommentsWithAutoLayout)
{
    // A comment that fits is made one line and joins the line before it.
    EXPECT_EQ(formatted(Commented, withComments(tools::AutoLayout)),
              " {Draws a square}\n"
              "PROGRAM sq; {the name}\n"
              "BEGIN\n"
              " forward(10); {turn now}\n"
              " right(90) {done}\n"
              "END.");
    // One that does not fit starts its own line, each of its lines without leading blanks.
    FormatOptions narrow = withComments(tools::AutoLayout);
    narrow.rightMargin = 50;
    const std::string text = "program p; begin forward(10); {a comment far too long to sit on the line\n"
                             "     of the statement before it} right(90) end.";
    EXPECT_EQ(formatted(text, narrow),
              "PROGRAM p;\nBEGIN\n forward(10);\n{a comment far too long to sit on the line\nof the statement before it}\n"
              " right(90)\nEND.");
}

TEST(PascalFormat, CommentsStripped)
{
    EXPECT_EQ(formatted(Commented, withComments(tools::StripAndFormat)),
              "PROGRAM sq;\nBEGIN\n forward(10);\n right(90)\nEND.");
    // Strip only: the lines and their indentation as typed, spacing retained, the case as it was
    // unless every other word is to be lowered.
    const std::string typed = "Program Sq; {c}\nBegin\n    Forward(10);   {c}\n\n  Right( 90 ) {c}\nEnd.";
    EXPECT_EQ(formatted(typed, withComments(tools::StripOnly)),
              "Program Sq;\nBegin\n    Forward(10);\n\n  Right( 90 )\nEnd.");
    FormatOptions lower = withComments(tools::StripOnly);
    lower.lowerCaseOther = true;
    EXPECT_EQ(formatted(typed, lower), "program sq;\nbegin\n    forward(10);\n\n  right( 90 )\nend.");
}

TEST(PascalFormat, CompileErrorLimitsTheFormattedLines)
{
    // Lines from the error's line on are kept exactly; a comment on the last formatted line, and
    // the comment lines after it, are neither lost nor doubled.
    const std::string text = "program p; var x: integer;\nbegin x := 1; {one\ntwo}\n{three}\n"
                             "  x := = 2;   { kept }\n  x:=3\nend.";
    EXPECT_EQ(formatted(text, FormatOptions{}),
              "PROGRAM p;\nVAR x: integer;\nBEGIN\n x:=1; {one\ntwo}\n{three}\n  x := = 2;   { kept }\n  x:=3\nend.");
    // An error on the first line of lexemes leaves everything as it was; so does an empty text.
    const std::string first = "\n{c}\nprogram p begin end.\n";
    {
        auto& b = test::ToolsBench::get();
        EXPECT_FALSE(tools::formatProgram(first, compiler::Language::Pascal, b.tables, b.settings, b.pcode,
                                          FormatOptions{}));
        EXPECT_FALSE(tools::formatProgram("", compiler::Language::Pascal, b.tables, b.settings, b.pcode,
                                          FormatOptions{}));
    }
}

} // namespace

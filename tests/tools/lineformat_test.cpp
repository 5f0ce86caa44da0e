// The BASIC, Python and Java formatters: golden layouts for spacing, nesting and the comment
// treatments, and what they leave alone after an error.

#include "tools_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;
using compiler::Language;
using skelmar::test::formatted;
using skelmar::test::withComments;
using tools::FormatOptions;

namespace {

const char* const Basic = "REM Boxes\n"
                          "REM by a learner\n"
                          "size% = 10\n"
                          "IF size% > 0 THEN\n"
                          "      WHILE size% < 50\n"
                          "  size% = size% + 10   REM grow\n"
                          "          ENDWHILE\n"
                          "ENDIF\n"
                          "\n"
                          "WRITELN(\"say \"\"hi\"\"\")\n"
                          "PROCbox(size%)\n"
                          "END\n"
                          "DEF PROCbox(s%)\n"
                          "IF s% > 5 THEN FORWARD(s%) ELSE RIGHT(90)\n"
                          "ENDPROC\n";

TEST(BasicFormat, CommentsWithTheirOriginalLayout)
{
    // A space after IF and before THEN, none around the comparison; one space a level; the
    // doubled quote kept; an empty line after a first comment that comes before every lexeme and
    // before each DEF; a one-line IF stays one line.
    EXPECT_EQ(formatted(Basic, FormatOptions{}, Language::Basic),
              "REM Boxes\n"
              "\n"
              "REM by a learner\n"
              "size%=10\n"
              "IF size%>0 THEN\n"
              " WHILE size%<50\n"
              "  size%=size%+10   REM grow\n"
              " ENDWHILE\n"
              "ENDIF\n"
              "WRITELN(\"say \"\"hi\"\"\")\n"
              "PROCbox(size%)\n"
              "END\n"
              "\n"
              "DEF PROCbox(s%)\n"
              " IF s%>5 THEN FORWARD(s%) ELSE RIGHT(90)\n"
              "ENDPROC");
}

TEST(BasicFormat, CommentTreatments)
{
    const std::string text = "REM first\nx% = 1\nREM own line\nWRITE(STR(x%))  REM after\nEND\n";
    EXPECT_EQ(formatted(text, withComments(tools::AutoLayout), Language::Basic),
              "REM first\n\nx%=1 REM own line\nWRITE(STR(x%)) REM after\nEND");
    EXPECT_EQ(formatted(text, withComments(tools::StripAndFormat), Language::Basic), "x%=1\nWRITE(STR(x%))\nEND");
    // Strip only: the lines as typed, indentation and spacing kept.
    EXPECT_EQ(formatted("x% = 1\n  WRITE( STR(x%))  REM after\nEND\n", withComments(tools::StripOnly), Language::Basic),
              "x% = 1\n  WRITE( STR(x%))\nEND");
    FormatOptions retain;
    retain.retainSpacing = true;
    EXPECT_EQ(formatted("x% = 1 :  y% =2\nEND\n", retain, Language::Basic), "x% = 1 :\ny% =2\nEND");
}

TEST(BasicFormat, NoIndentValuesLeaveTheProgramAsItIs)
{
    // An error in the first pass leaves no indent values behind: nothing is formatted rather
    // than the lines run together.
    const std::string text = "x% = 1\nIF x% THEN\nEND\n";
    EXPECT_EQ(formatted(text, FormatOptions{}, Language::Basic), text);
    // A later error: the lines before it are formatted, the rest kept as written.
    EXPECT_EQ(formatted("x%  =  1\ny% = \"a\"  +  1\nEND\n", FormatOptions{}, Language::Basic),
              "x%=1\ny% = \"a\"  +  1\nEND");
}

const char* const Python = "# Squares\n"
                           "def square(size):\n"
                           "    # four sides\n"
                           "    for i in range(0, 4, 1):\n"
                           "        forward(size) ;  right(90)\n"
                           "def main():\n"
                           "    n = 3\n"
                           "\n"
                           "    # grow\n"
                           "    while n < 30:\n"
                           "            n = n * 2\n"
                           "    square(n)\n"
                           "    writeln('it''s ' + str(n))\n";

TEST(PythonFormat, CommentsWithTheirOriginalLayout)
{
    // Two spaces a level whatever the source used, an empty line before each def, comment lines
    // indented like the code they come before.
    EXPECT_EQ(formatted(Python, FormatOptions{}, Language::Python),
              "# Squares\n"
              "\n"
              "def square(size):\n"
              "  # four sides\n"
              "  for i in range(0,4,1):\n"
              "    forward(size);right(90)\n"
              "\n"
              "def main():\n"
              "  n=3\n"
              "\n"
              "  # grow\n"
              "  while n<30:\n"
              "    n=n*2\n"
              "  square(n)\n"
              "  writeln('it''s '+str(n))");
}

TEST(PythonFormat, CommentTreatments)
{
    // Auto-layout keeps a comment on a line of its own: in Python "#" opens a comment only there.
    EXPECT_EQ(formatted(Python, withComments(tools::AutoLayout), Language::Python),
              "# Squares\n\ndef square(size):\n  # four sides\n  for i in range(0,4,1):\n    forward(size);right(90)\n"
              "\ndef main():\n  n=3\n  # grow\n  while n<30:\n    n=n*2\n  square(n)\n  writeln('it''s '+str(n))");
    // Strip only keeps every line's indentation as written (the lexer records no blanks before a
    // line's first lexeme, so the levels alone would re-indent the program). The line of a
    // comment goes with it, and so do the blank lines before it, which the comment's newlines
    // counted.
    EXPECT_EQ(formatted(Python, withComments(tools::StripOnly), Language::Python),
              "def square(size):\n    for i in range(0, 4, 1):\n        forward(size) ;  right(90)\ndef main():\n"
              "    n = 3\n    while n < 30:\n            n = n * 2\n    square(n)\n    writeln('it''s ' + str(n))");
    FormatOptions retain = withComments(tools::StripAndFormat);
    retain.retainSpacing = true;
    EXPECT_EQ(formatted(Python, retain, Language::Python),
              "def square(size):\n  for i in range(0, 4, 1):\n    forward(size) ;  right(90)\n\ndef main():\n  n = 3\n"
              "  while n < 30:\n    n = n * 2\n  square(n)\n  writeln('it''s ' + str(n))");
}

TEST(PythonFormat, AnErrorKeepsTheIndentationOfTheLinesBeforeIt)
{
    // The lines from the error on stay as written; re-indenting the lines before them would put
    // one block at two widths.
    EXPECT_EQ(formatted("def main():\n    x  =  1\n    y = 2 + a\n    z = 3\n", FormatOptions{}, Language::Python),
              "def main():\n    x=1\n    y = 2 + a\n    z = 3");
}

} // namespace

namespace {

// Java: braces on lines of their own, "else if" together, a switch's labels one level in, a blank
// line before each method after the first member, long statements wrapped under the left indent.
TEST(JavaFormat, BuiltInLayout)
{
    const std::string text = "class   Messy {\n"
                             "// fields first\n"
                             "final int N=3; int[] a=new int[N];\n"
                             "  int twice(int x){return x*2;}\n"
                             "/* the start */\n"
                             "void main(){int s=0;for(int i=0;i<N;i++){a[i]=twice(i);s+=a[i];}\n"
                             "if(s>5){writeln(\"big\");}else if(s>2)writeln(\"middle\");else{writeln(\"small\");}\n"
                             "switch(s){case 1:writeln(\"one\");break;default:writeln(\"x=\"+s);}\n"
                             "do{s--;}while(s>0);\n"
                             "writeln(\"a very long line that goes on and on \" + s + \" and on \" + s + \" and still on \" "
                             "+ s + \" until it wraps\");\n"
                             "}\n"
                             "}\n";
    EXPECT_EQ(formatted(text, FormatOptions::builtInLayout(), Language::Java),
              "class Messy\n"
              "{\n"
              "// fields first\n"
              "  final int N = 3;\n"
              "  int[] a = new int[N];\n"
              "\n"
              "  int twice(int x)\n"
              "  {\n"
              "    return x * 2;\n"
              "  }\n"
              "\n"
              "/* the start */\n"
              "  void main()\n"
              "  {\n"
              "    int s = 0;\n"
              "    for (int i = 0; i < N; i++)\n"
              "    {\n"
              "      a[i] = twice(i);\n"
              "      s += a[i];\n"
              "    }\n"
              "    if (s > 5)\n"
              "    {\n"
              "      writeln(\"big\");\n"
              "    }\n"
              "    else if (s > 2)\n"
              "      writeln(\"middle\");\n"
              "    else\n"
              "    {\n"
              "      writeln(\"small\");\n"
              "    }\n"
              "    switch (s)\n"
              "    {\n"
              "      case 1:\n"
              "        writeln(\"one\");\n"
              "        break;\n"
              "      default:\n"
              "        writeln(\"x=\" + s);\n"
              "    }\n"
              "    do\n"
              "    {\n"
              "      s--;\n"
              "    } while (s > 0);\n"
              "    writeln(\"a very long line that goes on and on \" + s + \" and on \" + s + \" and still on \" + s +\n"
              "         \" until it wraps\");\n"
              "  }\n"
              "}");
}

TEST(JavaFormat, CommentTreatmentsAndSpacing)
{
    const std::string text = "class T {\n"
                             "  // one\n"
                             "  int  f( int x ) { return x+1;   /* two\n"
                             "   lines */ }\n"
                             "void main(){ writeln( f(1) ); }   // three\n"
                             "}\n";
    // Auto-layout: each comment follows the lexeme before it; one over lines keeps its lines.
    EXPECT_EQ(formatted(text, withComments(tools::AutoLayout), Language::Java),
              "class T\n{ // one\n  int f(int x)\n  {\n    return x + 1; /* two\n   lines */\n  }\n\n  void main()\n"
              "  {\n    writeln(f(1));\n  } // three\n}");
    EXPECT_EQ(formatted(text, withComments(tools::StripAndFormat), Language::Java),
              "class T\n{\n  int f(int x)\n  {\n    return x + 1;\n  }\n\n  void main()\n  {\n    writeln(f(1));\n  }\n}");
    // Strip only: the lines as typed, without the comments.
    EXPECT_EQ(formatted(text, withComments(tools::StripOnly), Language::Java),
              "class T {\n  int  f( int x ) { return x+1;\n }\nvoid main(){ writeln( f(1) ); }\n}");
    FormatOptions retain;
    retain.retainSpacing = true;
    EXPECT_EQ(formatted(text, retain, Language::Java),
              "class T\n{\n  // one\n  int  f( int x )\n  {\n    return x+1;   /* two\n   lines */\n  }\n\n  void main()\n"
              "  {\n    writeln( f(1) );\n  }   // three\n}");
}

} // namespace

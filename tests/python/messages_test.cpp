// The messages of the lexer, the structure machine, the statements and the type checks: each
// fixture with the exact message and the line it is reported on (0: unlocated).

#include "python_fixture.h"
#include "message_cases.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

using Case = test::MessageCase;

// A body for fixtures that only need a correct main after them.
#define MAIN "\ndef main():\n  pass\n"

const Case Cases[] = {
    // lexer
    {"def main():\n    x = 5\n  y = 2\n", "LexI1lexan: Number of spaces for indent must match a previous indent", 3},
    {"def main():\n    x = 5\n\ty = 2\n", "LexI1lexan: Number of spaces for indent must match a previous indent", 3},
    {"def main():\n  x = 5  # five\n", "Lex5lexan: Hexadecimal number expected", 2},
    {"def main():\n  x = a / b\n", "LexI2lexan: \"/\" must be \"//\" for integer division", 2},
    {"def main():\n  s = 'open\n", "Lex1lexan: String cannot extend beyond line end", 2},
    {"def main():\n  x = 12ab\n", "Lex3lexan: Decimal number cannot contain \"a\"", 2},
    {"def main():\n  x = #1FG\n", "Lex4lexan: Hexadecimal number cannot contain \"G\"", 2},
    {"def main():\n  x = a.5\n", "Lex7lexan: \".\" followed by a number makes no sense here", 2},
    {"def main():\n  x = 2147483648\n", "Lex8lexan: Integer too large for system", 2},
    {"def main():\n  x = #123456789\n", "Lex8lexan: Integer too large for system", 2},
    // structure
    {"x = 1\n" MAIN, "FSM3Function: A function definition is required", 1},
    {"def main():\n  pass\nmain()\n", "FSM3Function: A function definition is required", 3},
    {"  def main():\n  pass\n", "FSM2Function: Too many indents for function definition", 1},
    {"def f:\n  pass\n" MAIN, "FSM7Header: \"def f\" must be followed by \"(\"", 1},
    {"def f()\n  pass\n" MAIN, "FSM5Header: A \"def\" statement must end with \":\"", 1},
    {"def main(x):\n  pass\n", "FSM4Header: Function \"main\" cannot have parameters", 1},
    {"def (x):\n  pass\n", "FSM8Header: \"def\" must be followed by an identifier", 1},
    {"def f(1):\n  pass\n" MAIN, "FSM6Header: An empty parameter list must end with \")\"", 1},
    {"def f(a,):\n  pass\n" MAIN, "FSM10Parameters: A comma must be followed by an identifier in a parameter list", 1},
    {"def f(a)\n  pass\n" MAIN, "FSM11Parameters: A \"def\" statement must end with \":\"", 1},
    {"def f(a b):\n  pass\n" MAIN,
     "FSM12Parameters: An identifier must be followed by \",\" or \")\" in a parameter list", 1},
    {"def f(forward):\n  pass\n" MAIN,
     "FSM9Parameters: \"forward\" is already the name of a function or native command", 1},
    {"def f(a, a):\n  pass\n" MAIN, "Par3addvar: Duplicate parameter name - \"a\" is already defined", 1},
    {"def f():\n  pass\ndef f():\n  pass\n" MAIN, "Sub5addsub: Duplicate subroutine name - \"f\" is already defined",
     3},
    {"def main():\n  pass\n", nullptr, 0},
    {"def main():\n", "FSM13Declarations: A program cannot end with a \"def\", \"global\" and \"nonlocal\" statement",
     1},
    {"def main(): pass\n", "FSM18Declarations: A \"def\", \"global\" and \"nonlocal\" statements must be on their own line",
     1},
    {"def main():\n    x = 1\n  y = 1\n", "LexI1lexan: Number of spaces for indent must match a previous indent", 3},
    {"def main():\n  global g\n    g = 1\n", "FSM17Declarations: Too many indents for \"identifier\" statement", 3},
    {"def main():\nx = 1\n", "FSM16Declarations: Not enough indents for \"identifier\" statement", 2},
    {"def main():\n  global\n", "FSM14Declarations: A \"global\" statement must be followed by an identifier", 2},
    {"def main():\n  nonlocal 5\n", "FSM15Declarations: A \"nonlocal\" statement must be followed by an identifier",
     2},
    {"def main():\n  global g\n  global g\n  g = 1\n",
     "FSM19VariablesG: \"g\" is already declared in function \"main\"", 3},
    {"def main():\n  global forward\n  pass\n",
     "FSM20VariablesG: \"forward\" is already the name of a function or native command", 2},
    {"def main():\n  global g,\n  g = 1\n",
     "FSM21VariablesG: A comma must be followed by an identifier in \"global\" statement", 2},
    {"def f(n):\n  nonlocal n\n  pass\n" MAIN, "FSM22VariablesN: \"n\" is already declared in function \"f\"", 2},
    {"def main():\n  nonlocal n\n  pass\n", "FSM23VariablesN: Cannot find a nonlocal variable \"n\" in scope", 2},
    {"def main():\n  x = 1\n  def f():\n    pass\n", "ChkS17else: Statement cannot begin with \"def\"", 3},
    // checks between the passes
    {"def f():\n  pass\n", "ChkM1checkmain: The program must have a main() function (at the top level)", 1},
    {"def f():\n  def main():\n    pass\n  pass\n",
     "ChkM1checkmain: The program must have a main() function (at the top level)", 1},
    {"def main():\n  return 1\n", "ChkM2checkmain: Function main() cannot return a value", 0},
    {"def main():\n  global g\n  pass\n", "ChkN1checknulls: Cannot determine type of global variable \"g", 1},
    {"def f(p):\n  pass\n" MAIN, "ChkN2checknulls: Cannot determine type of parameter \"p\" in function \"f\".", 0},
    {"def main():\n  y = x\n  x = y\n",
     "ChkN3checknulls: Cannot determine type of local variable \"y\" in function \"main\"", 0},
    // statements
    {"def main():\n  x = 1\n    y = 2\n", "ChkS1checkstatement: Too many indents for \"y\" in this code block", 3},
    {"def main():\n  if 1 == 1:\n    x = 1\n    else:\n      x = 2\n",
     "ChkS1checkstatement: Too many indents for \"else\" in this code block", 4},
    {"def main():\n  pass x\n", "ChkS2ltPass: A \"pass\" statement must be on its own line", 2},
    {"def main():\n  if 1 == 1\n    pass\n", "ChkS7ltIf: \"if\" expression should be followed immediately by \":\"",
     2},
    {"def main():\n  if 1 == 1: pass\n", "ChkS8ltIf: \"if\" expression should be on its own line", 2},
    {"def main():\n  else:\n    pass\n", "ChkS1checkstatement: Too many indents for \"else\" in this code block", 2},
    {"def main():\n  while 1 == 1:\n    pass\n  else:\n    pass\n", "ChkS11ltElse: \"else\" statement does not match an opening \"if\" statement",
     4},
    {"def main():\n  if 1 == 1:\n    pass\n  else\n    pass\n",
     "ChkS9ltElse: \"else\" expression should be followed immediately by \":\"", 4},
    {"def main():\n  if 1 == 1:\n    pass\n  else: pass\n", "ChkS10ltElse: \"else:\" expression should be on its own line",
     4},
    {"def main():\n  while 1 == 1\n    pass\n",
     "ChkS12ltWhile: \"while\" expression should be followed immediately by \":\"", 2},
    {"def main():\n  while 1 == 1: pass\n", "ChkS13ltWhile: \"while\" expression should be on its own line", 2},
    {"def main():\n  for 5 in range(0, 1, 1):\n    pass\n", "ChkS14ltFor: \"for\" should be followed by an identifier",
     2},
    {"def main():\n  for i in range(0, 1, 1)\n    pass\n",
     "ChkS15ltFor: \"for\" expression should be followed immediately by \":\"", 2},
    {"def main():\n  for i in range(0, 1, 1): pass\n", "ChkS16ltFor: \"for\" expression should be on its own line", 2},
    {"def f():\n  return None 1\n" MAIN, "ChkS3ltReturn: \"return none\" must be on its own line", 2},
    {"def f():\n  return 1 2\n" MAIN, "ChkS4ltReturn: A \"return\" statement must be on its own line", 2},
    {"def f():\n  return 1\n  x = 2\n" MAIN, "ChkS5ltReturn: Too many indents after \"return\" statement", 3},
    {"def f():\n  if 1 == 1:\n    return 1\n    x = 2\n  return 2\n" MAIN,
     "ChkS5ltReturn: Too many indents after \"return\" statement", 4},
    {"def main():\n  5\n", "ChkS17else: Statement cannot begin with \"5\"", 2},
    {"def main():\n  x = 1\n  elif x == 1:\n    pass\n", "Var2id: Variable \"elif\" must be followed by \"= expression\"", 3},
    {"def main():\n  Forward(100)\n", "Var2id: Variable \"Forward\" must be followed by \"= expression\"", 2},
    {"def main():\n  forward = 1\n", "Var3id: Variable \"forward\" is already the name of a function or native command",
     2},
    {"def f(a):\n  a\n" MAIN, "Var1id: Variable \"a\" must be followed by \"= expression\"", 2},
    {"def main():\n  x = 1;\n", "PDA1processidsemivars: An identifier or function call must follow \";\"", 2},
    {"def main():\n  x = 1 y = 2\n",
     "PDA2processidsemivars: An assignment statement must be on its own line or followed by a \";\"", 2},
    // pass 2
    {"def main():\n  if 'a':\n    pass\n", "ChkSynB1addif: Integer (boolean) value required", 2},
    {"def main():\n  x = 1\n  if x 1:\n    pass\n", "ChkSynB2addif: Expression syntax incorrect", 3},
    {"def main():\n  x = 1\n  if x == 1 else:\n    pass\n",
     "ChkSynB3addif: \"if\" (or \"elif\") expression should be followed immediately by :", 3},
    {"def main():\n  x = 1\n  while x 1:\n    pass\n", "ChkSynB5addwhile: Expression syntax incorrect", 3},
    {"def main():\n  global turtx\n  for turtx in range(0, 1, 1):\n    pass\n",
     "ForB4for: Turtle attribute cannot be used as \"for\" variable", 3},
    {"def main():\n  s = 'a'\n  for s in range(0, 1, 1):\n    pass\n",
     "ForB3for: \"for\" expression must be an Integer variable, not String", 3},
    {"def main():\n  for i of range(0, 1, 1):\n    pass\n", "ForB6for: \"for i\" should be followed by \"in\"", 2},
    {"def main():\n  for i in rang(0, 1, 1):\n    pass\n", "ForB7for: \"for i in\" should be followed by \"range\"", 2},
    {"def main():\n  for i in range 0, 1, 1:\n    pass\n", "ForB8for: \"for i in range\" should be followed by \"(\"",
     2},
    {"def main():\n  for i in range(0 1, 1):\n    pass\n",
     "ForB10for: \"range\" has three arguments: range(start,end,inc)", 2},
    {"def main():\n  for i in range(0, 10):\n    pass\n",
     "ForB14for: \"range\" has three arguments: range(start,end,inc)", 2},
    {"def main():\n  for i in range(0, 10, 2):\n    pass\n",
     "ForB15for: \"range\" has three arguments: range(start,end,inc). Increment must be \"1\" or \"-1\"", 2},
    {"def main():\n  for i in range(0, 10, 1:\n    pass\n", "ForB16for: \"range\" must have a closing \")\"", 2},
    {"def main():\n  x = 5\n  x = 'a'\n", "SynB18ctype: Type error: Integer expected but String found", 3},
    {"def main():\n  s = 'a'\n  n = 1\n  n = (s == 'a')\n", "SynB18ctype: Type error: Integer expected but String found",
     4},
    {"def main():\n  s = 'a'\n  s = ('a' == 'b')\n",
     "SynB21expr: Type error: == will give Boolean result rather than String", 3},
    {"def main():\n  s = 'a'\n  if s == 1:\n    pass\n", "SynB18ctype: Type error: String expected but Integer found", 3},
    {"def main():\n  s = 'a' - 'b'\n", "SynB19simple: Type error: \"-\" operator cannot be applied to String", 2},
    {"def main():\n  s = 'a' * 2\n", "SynB19term: Type error: \"*\" operator cannot be applied to String", 2},
    {"def main():\n  x = (1 + 2\n", "SynB15factor: \")\" expected", 2},
    {"def main():\n  x = 1 + ,\n", "SynB17factor2: Syntax error", 2},
    {"def main():\n  x = 1\n  x = y\n", "SynB3factor: \"y\" not recognised", 3},
    // "gray" reads as "grey" inside a name; no colour is called just grey
    {"def main():\n  colour(gray)\n", "SynB3factor: \"gray\" not recognised", 2},
    {"def main():\n  x = square(2)\n" "def square(n):\n  return n * n\n", "SynB3factor: \"square\" not recognised", 2},
    {"def main():\n  x = turtx\n", "SubB15factorA: \"turtx\" in function \"main\" is not in scope", 2},
    {"def main():\n  inc(turtx)\n", "SubB15factorA: \"turtx\" in function \"main\" is not in scope", 2},
    {"def f():\n  pass\ndef main():\n  x = f()\n", "SubB15factorA: \"f\" does not have a return value", 4},
    // f's type would come from its parameter, which nothing types
    {"def f(n):\n  return n\ndef main():\n  y = f(y)\n",
     "SubB15factorA: \"f\" does not have a return value", 4},
    {"def main():\n  x = penup()\n", "SubB15factorB: \"penup\" is a procedure, not a function", 2},
    {"def f():\n  return 1\ndef main():\n  f()\n", "Sub16idA: \"f\" is a function, not a procedure", 4},
    {"def main():\n  abs(1)\n", "Sub16idB: \"abs\" is a function, not a procedure", 2},
    {"def main():\n  x = 1\n  x(1)\n", "Var2id: Variable \"x\" must be followed by \"= expression\"", 3},
    {"def g(k):\n  def f():\n    nonlocal k\n    k(1)\n  f()\n" MAIN,
     "VarB1id: Variable \"k\" must be followed by \"= expression\"", 4},
    {"def main():\n  x = abs\n", "SubB18ckparsA: Call of abs should take form \"abs(number)\"", 2},
    {"def main():\n  penup(1)\n", "SubB17ckpars: Call of penup should take form \"penup()\"", 2},
    {"def main():\n  x = time\n", "SubB17ckpars: Call of time should take form \"time()\"", 2},
    {"def main():\n  forward()\n", "SubB18ckparsB: Incorrect parameters for call of forward", 2},
    {"def main():\n  forward(1 2)\n", "ParB12ckpars: Syntax error in parameter(s) to forward", 2},
    {"def main():\n  forward(1, 2)\n", "ParB11ckpars: FORWARD takes 1 parameter: distance", 2},
    {"def f(a, b):\n  forward(a + b)\ndef main():\n  f(1)\n", "ParB11ckpars: F takes 2 parameters: a,b", 4},
    {"def main():\n  x = 'a'\n  return x\n", "ChkM2checkmain: Function main() cannot return a value", 0},
    {"def f(n):\n  if n > 0:\n    return 'yes'\n  return 1\n" MAIN,
     "SynB18ctype: Type error: String expected but Integer found", 4},
    // the final pass
    {"def main():\n  x = \\A\n", "Syn13pushkB: Illegal keycode", 2},
    {"def main():\n  x = ?mouse\n", "Syn14pushkB: Illegal input query code", 2},
    {"def main():\n  x = 1\n  inc(x + 1)\n", "Par20ckpars: \")\" expected after VAR parameter", 3},
    {"def main():\n  inc(5)\n", "Par17ckpars: Name of Integer variable expected", 2},
    {"def main():\n  s = 'a'\n  inc(s)\n", "Par21ckpars: String parameter given when Integer was expected", 3},
};

// The class is empty because a case needs no set-up of its own: the compiler tables and the
// machine live in CompilerBench::get(), created once and then shared by the fixtures of the whole
// binary. A row must not count on what an earlier row left behind, since each compilation refills
// those tables in place.
class Messages : public testing::TestWithParam<Case> {};

// Each row runs as a test of its own, so one wrong message does not hide the result of the next.
// The expected text includes the code and the name run together with it, as in Lex3lexan, so a
// change to a code or to the wording in the compiler has to be made in the row as well.
TEST_P(Messages, ExactTextAndLine)
{
    // GetParam gives the row of the current run, and the template argument names the fixture type
    // that compiles it. The constructor of test::Python does the whole compilation, so the message
    // and the lexeme it points at can be read as soon as the object exists.
    test::expectMessageAt<test::Python>(GetParam());
}

// ValuesIn takes the length from the array type, so a new row needs no count changed. No name
// function is given, so gtest numbers the tests from 0: Python/Messages.ExactTextAndLine/2 is the
// row with "# five". A row put in the middle renumbers those after it, which matters to a test
// filter that picks rows by number.
INSTANTIATE_TEST_SUITE_P(Python, Messages, testing::ValuesIn(Cases));

// Follows one located error from the compiler tables into the dialog: caption, label, excerpt and
// highlighted part. The same source stands in the table above, where only its message and line are
// checked, so a failure here alone points at the building of the report and not at the compiler.
TEST(PythonMessages, ReportShowsTheLongCodeAndTheRebuiltLine)
{
    test::Python p("def main():\n  x = 1\n  if x == 1 else:\n    pass\n");
    // A compilation that succeeded would leave no error to describe, so the test ends here before
    // it builds a report.
    ASSERT_FALSE(p.ok);
    // The report is built from the lexemes of the Python front end and the error record, both held
    // in the shared bench and filled by the latest compilation. Constructing another fixture
    // between p and this call would replace them, and the report would describe that other
    // program.
    const compiler::ErrorReport r =
        compiler::buildErrorReport(p.lexemes(), p.bench.tables.errors, "Skelmar Python", compiler::ErrorKind::Syntax);
    // An ASSERT, because the checks below read the dialog and cut a piece out of its excerpt by
    // position, which has a meaning just for an error tied to a lexeme.
    ASSERT_TRUE(r.located);
    // The caption joins the name passed in, the error kind and the full code, which is the part of
    // the message before its first colon.
    EXPECT_EQ(r.dialog.caption, "Skelmar Python Syntax Error (code ChkSynB3addif)");
    // The label shortens the code to ChkSynB3, dropping the addif that the caption keeps, and then
    // gives the line number and the message text that followed the code. The colon at the very end
    // belongs to that text.
    EXPECT_EQ(r.dialog.label,
              "ERROR  (code ChkSynB3) in line 3:  \"if\" (or \"elif\") expression should be followed immediately by :");
    // The leading blanks of a line are not kept: the line starts at its first lexeme.
    EXPECT_EQ(r.dialog.excerpt, "3    if x == 1 else:");
    // The two offsets are 0-based positions in the excerpt, the end being one past the last marked
    // character. In "3    if x == 1 else:" the word else begins at 15 and ends before 19, so 19 -
    // 15 = 4 characters are cut out. They count the line number and the blanks after it: in the
    // source line the same word begins at 12. A negative start would become a huge size_t in the
    // cast, and substr would throw.
    EXPECT_EQ(r.dialog.excerpt.substr(static_cast<size_t>(r.dialog.highlightStart),
                                      static_cast<size_t>(r.dialog.highlightEnd - r.dialog.highlightStart)),
              "else");
}

TEST(PythonMessages, UnlocatedErrorsHaveNoLexeme)
{
    // Nothing gives p a type: the body of f does not use it and main never calls f. A call such as
    // f(1) would make it an Integer and remove the error. The correct main is needed as well,
    // since a program without one is stopped by a different message, ChkM1checkmain.
    test::Python p("def f(p):\n  pass\ndef main():\n  pass\n");
    // The call is the same as for a located error. The caller does not choose between the two
    // forms; it learns from the located flag which of them it received.
    const compiler::ErrorReport r =
        compiler::buildErrorReport(p.lexemes(), p.bench.tables.errors, "Skelmar Python", compiler::ErrorKind::Syntax);
    // An EXPECT is enough here, as the text compared next can be read whatever the flag says.
    EXPECT_FALSE(r.located);
    // The message is carried whole behind the prefix, with the full code ChkN2checknulls, unlike
    // the label of a located error, which shortens the code.
    EXPECT_EQ(r.unlocated, "UNLOCATED ERROR: ChkN2checknulls: Cannot determine type of parameter \"p\" in function \"f\".");
}

} // namespace

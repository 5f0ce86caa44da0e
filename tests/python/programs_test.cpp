// Whole programs compiled and run, under the default options and under the other calling and
// memory options, which change every call, frame and turtle access.

#include "python_fixture.h"
#include "program_cases.h"

#include "canvas.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// Compiles whole Python programs, runs them on the shared test machine and compares what they
// write, character for character. Each entry here is a name, a source and its full output; the
// tests further down also look at types, canvas pixels, run-time errors and PCode layout. The
// least obvious result is "sum 39": outer(10) raises k by 10 twice to 30, back(2) returns outer(1)
// + 1 = 3 + 1 = 4, so k ends at 34, and the 5 from setup makes 39.
const test::Program Sources[] = {
    {"RecursionAndTwoParameters", R"(# recursion
def fib(n):
  if n < 2:
    return n
  else:
    return fib(n - 1) + fib(n - 2)

def add(a, b):
  return a - b + 2 * b

def hanoi(n, a, b, c):
  if n == 0:
    return 0
  return hanoi(n - 1, a, c, b) + 1 + hanoi(n - 1, c, b, a)

def main():
  global turtx, turtd
  writeln(str(fib(15)))
  writeln(str(add(30, 12)))
  writeln(str(add(add(1, 2), add(3, fib(4)))))
  writeln(str(hanoi(10, 'a', 'b', 'c')))
  right(30)
  writeln(str(turtx) + ' ' + str(turtd))
  turtd = 90
  forward(10)
  writeln(str(turtx) + ' ' + str(turtd))
)",
     "610\n42\n9\n1023\n500 30\n510 90\n"},

    {"NestedFunctionsAndScopes", R"(# scopes
def outer(k):
  def bump(v):
    nonlocal k
    k = k + v
  def twice(v):
    bump(v); bump(v)
  def back(n):
    if n > 0:
      return outer(n - 1) + 1
    return 0
  twice(k)
  bump(back(k - 28))
  return k

def setup():
  global total, label
  total = 5
  label = 'sum '

def main():
  global total, label
  setup()
  total = total + outer(10)
  writeln(label + str(total))
)",
     "sum 39\n"},

    {"LoopsAndReturnsInBranches", R"(# loops
def first_over(limit):
  i = 0
  while i < 100:
    i = i + 1
    if i * i > limit:
      return i
  return -1

def bigger(a, b):
  if a > b:
    return a
  else:
    return b

def main():
  line = ''
  for i in range(0, 5, 1):
    line = line + str(i)
  for j in range(5, 0, -1):
    line = line + str(j)
  writeln(line)
  writeln(str(first_over(50)) + ' ' + str(first_over(100000)))
  writeln(str(bigger(3, 9)) + ' ' + str(bigger(9, 3)))
  n = 0
  for k in range(0, 10, 1):
    pass
  while n < 3:
    n = n + 1
  x = 7 // 2; y = 7 mod 2; z = 6 xor 3
  writeln(str(n) + str(x) + str(y) + str(z) + str(k))
)",
     "0123454321\n8 -1\n9 9\n331510\n"},

    {"StringsAndNatives", R"(# strings
def shout(s):
  return uppercase(s) + '!'

def count(s, c):
  n = 0
  for i in range(1, length(s) + 1, 1):
    if copy(s, i, 1) == c:
      n = n + 1
  return n

def main():
  s = 'it''s'
  writeln(shout(s))
  writeln(str(count('banana', 'a')))
  if 'abc' < 'abd':
    writeln('less')
  t = 5
  inc(t); inc(t); dec(t)
  writeln(str(t) + ' ' + str(abs(-4)) + ' ' + str(#FF) + ' ' + str(True) + str(False))
  if not (t == 5):
    writeln('not five')
  write('a'); write('b'); writeln('')
  writeln(str(rgb(red)) + ' ' + str(midgray) + ' ' + str(\a) + ' ' + str(\escape))
  color(midgray); colour(lightgrey)
  c = chr(72)
  writeln(c + chr(105) + ' ' + str(ord(chr(65))))
)",
     "IT'S!\n3\nless\n6 4 255 -10\nnot five\nab\n16711680 8421504 65 27\nHi 65\n"},

};

class Programs : public testing::TestWithParam<test::ProgramRun> {};

TEST_P(Programs, RunAndWrite)
{
    test::expectProgramWrites<test::Python>(GetParam());
}

// Combine pairs each source with false and true, so the four programs give eight tests and a new
// one adds two.
INSTANTIATE_TEST_SUITE_P(Python, Programs, testing::Combine(testing::ValuesIn(Sources), testing::Bool()),
                         test::programRunName);

TEST(PythonRun, ParametersTypedFromCallsBelowTheirFunction)
{
    test::Python p(R"(def show(x):
  y = x
  writeln(str(y))

def twice(n):
  return n + n

def main():
  show(7)
  writeln(str(twice(21)))
)");
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.run(), "7\n42\n");
    // Subroutines are numbered from 1 in source order, so 2 is twice, whose type is that of its
    // return value, and parameter(1, 1) is x of show. Both types come from the calls in main,
    // show(7) and twice(21).
    const auto& s = p.symbols();
    EXPECT_EQ(s.subroutine(2).type, compiler::Integer);
    EXPECT_EQ(s.variable(s.parameter(1, 1)).type, compiler::Integer);
}

TEST(PythonRun, TurtleDrawsOnTheCanvas)
{
    test::Python p(R"(# picture
def square(size):
  for i in range(0, 4, 1):
    forward(size)
    right(90)

def main():
  global turtx, turty
  colour(red)
  blot(40)
  penup()
  setxy(100, 100)
  pendown()
  colour(blue)
  thickness(5)
  square(200)
  writeln(str(turtx) + ',' + str(turty))
)");
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.run(), "100,100\n");
    const machine::Bitmap& image = machine::canvasImage(p.m());
    // The mask drops the top byte, so just the colour is compared, and the cast gives the int type
    // of the literals.
    auto rgb = [&](int x, int y) { return static_cast<int32_t>(image.pixel(x, y) & 0xFFFFFF); };
    EXPECT_EQ(rgb(500, 500), 0xFF0000) << "the blot at home";
    // This pixel lies 20 across and 20 up from home, about 28 away, so it is red only if 40 is the
    // radius of the blot.
    EXPECT_EQ(rgb(520, 480), 0xFF0000);
    // The turtle starts the square at 100,100 and returns there after four sides, the last of them
    // along y = 100 from x = 300, which is why both points tested here are blue.
    EXPECT_EQ(rgb(200, 100), 0x0000FF) << "the square's top edge";
    EXPECT_EQ(rgb(300, 100), 0x0000FF);
    EXPECT_EQ(rgb(200, 200), 0xFFFFFF) << "inside the square";
    EXPECT_EQ(rgb(900, 900), 0xFFFFFF);
}

TEST(PythonRun, RunTimeErrorIsLocatedInTheSource)
{
    test::Python p(R"(def main():
  a = 1
  b = 0
  writeln(str(a // b))
)");
    ASSERT_TRUE(p.ok) << p.message();
    p.run();
    // run() clears the recorded errors before it starts, so the one counted here is the division
    // by zero; without it errors[0] below would not exist.
    ASSERT_EQ(p.host().errors.size(), 1u);
    const compiler::ErrorDialog d =
        compiler::locateRuntimePosition(p.lexemes(), p.bench.tables.text, "Skelmar Python",
                                        p.host().errors[0].first, p.host().errors[0].second);
    EXPECT_NE(d.excerpt.find("writeln(str(a // b))"), std::string::npos) << d.excerpt;
    // rfind with position 0 tries the start of the string alone, so this is a test for a prefix.
    EXPECT_EQ(d.caption.rfind("Skelmar Python Run-Time Error", 0), 0u) << d.caption;
}

TEST(PythonRun, MainIsCalledAfterTheCodeOfEveryFunction)
{
    test::Python p(R"(def main():
  square(3)

def square(n):
  pass
)");
    // square is defined below main: pass 1 takes the unknown name for a new variable.
    EXPECT_EQ(p.message(), "Var2id: Variable \"square\" must be followed by \"= expression\"");

    // Compiling q refills the tables p reads from, so the message of p has to be checked before
    // this point.
    test::Python q(R"(def square(n):
  forward(n)

def main():
  square(3)
)");
    ASSERT_TRUE(q.ok) << q.message();
    // Start-up, the jump to the program's start, square, main, then SUBR main and HALT.
    const int last = q.pcode().last;
    EXPECT_EQ(q.line(last), "HALT");
    EXPECT_EQ(q.line(last - 1), "SUBR " + std::to_string(q.symbols().subroutine(2).entryLine));
    // The jump passes over the code of both functions and lands on the SUBR that calls main; when
    // main returns, the next line is HALT.
    EXPECT_EQ(q.line(3), "JUMP " + std::to_string(last - 1));
    EXPECT_LT(q.symbols().subroutine(1).entryLine, q.symbols().subroutine(2).entryLine);
}

TEST(PythonRun, BlocksEndByIndentationAlone)
{
    // A block with no body ends at once: the if does nothing.
    test::Python empty("def main():\n  if 1 == 1:\n  writeln('after')\n  while 1 == 2:\n");
    ASSERT_TRUE(empty.ok) << empty.message();
    EXPECT_EQ(empty.run(), "after\n");
    // A function needs a body.
    test::Python noBody("def f():\ndef main():\n  pass\n");
    EXPECT_EQ(noBody.message(), "FSM16Declarations: Not enough indents for \"def\" statement");
    // Several blocks close on one dedent, the else at its if's level.
    test::Python p(R"(def main():
  for i in range(0, 3, 1):
    if i == 1:
      writeln('one')
    else:
      if i == 2:
        writeln('two')
      else:
        writeln('zero')
  writeln('end')
)");
    ASSERT_TRUE(p.ok) << p.message();
    // The loop runs i through 0, 1 and 2, which take the inner else, the first if and the inner if
    // in turn.
    EXPECT_EQ(p.run(), "zero\none\ntwo\nend\n");
    // Tabs indent as well as spaces, one blank each.
    test::Python tabs("def main():\n\tif 1 == 1:\n\t\twriteln('tab')\n\twriteln('done')\n");
    ASSERT_TRUE(tabs.ok) << tabs.message();
    EXPECT_EQ(tabs.run(), "tab\ndone\n");
}

} // namespace

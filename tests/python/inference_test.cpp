// Type inference: the types variables, parameters and functions end up with, from assignments,
// returns, comparisons, operators, native parameters and the arguments of calls.

#include "python_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// Holds one small program and one symbol in it whose type is to be checked. TypeFound compiles the
// source and looks the symbol up in the symbol table, among the subroutines when function is set
// and otherwise among the variables, by name and owner together. The separate test at the end
// covers the other side: once a symbol has a type, a use that disagrees is an error and does not
// change it. Both rely on a main in the source, often just a pass, so that the function under test
// alone supplies the type.
struct Case {
    const char* source;
    const char* name;     // variable, or function when `function` is set
    const char* in;       // the function it belongs to; "" for a global
    // Integer, String or Procedure, the last for a function that returns no value. Truth values
    // count as Integer, as in b = 1 == 2.
    int type;
    bool function = false;
};

// The rows have no names, so this text is what tells them apart in GoogleTest's output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " in " << c.in; }

using compiler::Integer;
using compiler::Procedure;
using compiler::String;

// Rows with a similar source differ in where the type comes from. In return a - b the operator
// settles Integer by itself; + also joins strings, so in return a + b the types of a, b and f come
// from the call f('p', 'q').
const Case Cases[] = {
    {"def main():\n  x = 5\n  s = 'a' + 'b'\n", "x", "main", Integer},
    {"def main():\n  x = 5\n  s = 'a' + 'b'\n", "s", "main", String},
    // y is read before x is typed: pass 2 types it once x is known.
    {"def main():\n  x = 1\n  y = x\n", "y", "main", Integer},
    {"def main():\n  y = z\n  z = 'q'\n", "y", "main", String},
    {"def main():\n  b = 1 == 2\n", "b", "main", Integer},
    {"def main():\n  c = chr(65)\n  writeln(c)\n", "c", "main", String},
    {"def f():\n  return chr(66)\ndef main():\n  pass\n", "f", "", String, true},
    {"def main():\n  f = True\n", "f", "main", Integer},
    {"def main():\n  for i in range(0, 3, 1):\n    pass\n", "i", "main", Integer},
    {"def main():\n  global g\n  g = str(1)\n", "g", "", String},
    {"def main():\n  global g\n  for g in range(0, 3, 1):\n    pass\n", "g", "", Integer},
    // parameters from their use, from a comparison, from operators and from calls
    {"def f(n):\n  forward(n)\ndef main():\n  pass\n", "n", "f", Integer},
    {"def f(s):\n  writeln(s)\ndef main():\n  pass\n", "s", "f", String},
    {"def f(n):\n  if n > 5:\n    pass\ndef main():\n  f(7)\n", "n", "f", Integer},
    {"def f(n):\n  if 'a' == n:\n    pass\ndef main():\n  pass\n", "n", "f", String},
    {"def f(n):\n  return n * 2\ndef main():\n  pass\n", "n", "f", Integer},
    {"def f(n):\n  return n * 2\ndef main():\n  pass\n", "f", "", Integer, true},
    {"def f(a, b):\n  return a - b\ndef main():\n  pass\n", "b", "f", Integer},
    {"def f(a, b):\n  return a + b\ndef main():\n  x = f('p', 'q')\n", "a", "f", String},
    {"def f(a, b):\n  return a + b\ndef main():\n  x = f('p', 'q')\n", "f", "", String, true},
    {"def f(a, b):\n  return a + b\ndef main():\n  x = f('p', 'q')\n", "x", "main", String},
    {"def show(x):\n  y = x\n  writeln(str(y))\ndef main():\n  show(7)\n", "y", "show", Integer},
    {"def f(n):\n  inc(n)\ndef main():\n  pass\n", "n", "f", Integer},
    // functions
    {"def f():\n  return 'yes'\ndef main():\n  pass\n", "f", "", String, true},
    {"def f():\n  return\ndef main():\n  pass\n", "f", "", Procedure, true},
    {"def f():\n  return None\ndef main():\n  pass\n", "f", "", Procedure, true},
    {"def f():\n  pass\ndef main():\n  pass\n", "f", "", Procedure, true},
    {"def fact(n):\n  if n < 2:\n    return 1\n  return n * fact(n - 1)\ndef main():\n  pass\n", "fact", "", Integer,
     true},
    // the recursive return comes first: the other one types the function
    {"def f(n):\n  if n > 0:\n    return f(n - 1) + 1\n  return 0\ndef main():\n  pass\n", "f", "", Integer, true},
    {"def f(n):\n  def g():\n    nonlocal n\n    n = 'x'\n  g()\n  return n\ndef main():\n  pass\n", "n", "f", String},
};

class Inference : public testing::TestWithParam<Case> {};

TEST_P(Inference, TypeFound)
{
    const Case& c = GetParam();
    test::Python p(c.source);
    ASSERT_TRUE(p.ok) << p.message();
    const auto& sym = p.symbols();
    if (c.function) {
        int found = 0;
        // Subroutine 0 is the program itself, so the search starts at 1 and found can use 0 for
        // "no such function".
        for (int s = 1; s <= sym.subroutineCount; ++s)
            if (sym.subroutine(s).name == c.name)
                found = s;
        ASSERT_NE(found, 0);
        EXPECT_EQ(sym.subroutine(found).type, c.type);
        // A Procedure is left out because its result% has no type to compare; for the others
        // result% is the first variable of the frame, at variableBase + 1.
        if (c.type != Procedure) {
            EXPECT_EQ(sym.variable(sym.subroutine(found).variableBase + 1).type, c.type) << "result%";
        }
        return;
    }
    int found = 0;
    for (int v = 1; v <= sym.variableCount; ++v) {
        const compiler::Variable& var = sym.variable(v);
        // Context 0 marks a global, which maps to the "" used in the table. Matching the owner as
        // well keeps apart variables of the same name in different functions.
        const std::string owner = var.context == 0 ? "" : sym.subroutine(var.context).name;
        if (var.name == c.name && owner == c.in)
            found = v;
    }
    ASSERT_NE(found, 0);
    EXPECT_EQ(sym.variable(found).type, c.type);
}

// Without a name function the tests are numbered by position, so a row added in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Python, Inference, testing::ValuesIn(Cases));

TEST(PythonInference, ATypeOnceFoundHolds)
{
    struct Case {
        const char* source;
        // The expected message, or nullptr for a program that must compile.
        const char* message;
    };
    // The first type found wins, whichever it is: f(1) makes the parameter an Integer, so the
    // later f('b') is refused, and a first return of 'yes' makes return 1 the error.
    const Case cases[] = {
        {"def main():\n  x = 5\n  x = 'a'\n", "SynB18ctype: Type error: Integer expected but String found"},
        {"def f(n):\n  forward(n)\ndef main():\n  f('a')\n", "SynB18ctype: Type error: Integer expected but String found"},
        {"def f(a):\n  return a\ndef main():\n  x = f(1)\n  y = f('b')\n",
         "SynB18ctype: Type error: Integer expected but String found"},
        {"def f(n):\n  if n > 0:\n    return 'yes'\n  return 1\ndef main():\n  pass\n",
         "SynB18ctype: Type error: String expected but Integer found"},
        // a global must be listed to be read, a parent's variable must be nonlocal
        {"def main():\n  global turtx\n  x = turtx\n", nullptr},
        {"def f(n):\n  def g():\n    return n\n  return g()\ndef main():\n  pass\n",
         "SubB15factorA: \"n\" in function \"g\" is not in scope"},
    };
    for (const Case& c : cases) {
        test::Python p(c.source);
        // Must come before the comparison below, since comparing a std::string with a null pointer
        // is undefined.
        if (!c.message) {
            EXPECT_TRUE(p.ok) << p.message();
            continue;
        }
        EXPECT_EQ(p.message(), c.message) << c.source;
    }
}

} // namespace

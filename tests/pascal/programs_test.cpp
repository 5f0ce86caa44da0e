// Whole programs compiled and run, under the default options and under the other calling and
// memory options, which change every call, frame and turtle access.

#include "pascal_fixture.h"
#include "program_cases.h"

#include <gtest/gtest.h>

#include <random>

using namespace skelmar;

namespace {

// Runs Pascal source text through the compiler and machine and checks what it writes. The programs
// in this table carry their expected output and run once for each value of a bool parameter.
// Generator instead writes random programs with no known answer, so its test runs each one under
// two sets of options and compares the two results. The remaining tests feed typed input through
// an event callback, locate a range error, and run a function that assigns its result in one
// branch.
const test::Program Sources[] = {
    {"NestedAndRecursive", R"(program rec;
var total: integer;
function fib(n: integer): integer;
begin
  if n < 2 then result := n else result := fib(n - 1) + fib(n - 2)
end;
procedure outer(k: integer);
var acc: integer;
  procedure add(v: integer);
  begin
    acc := acc + v
  end;
  procedure twice(v: integer);
  begin
    add(v); add(v)
  end;
begin
  acc := 0;
  twice(k);
  add(fib(k));
  total := acc
end;
function hanoi(n: integer; a, b, c: char): integer;
begin
  if n = 0 then result := 0
  else result := hanoi(n - 1, a, c, b) + 1 + hanoi(n - 1, c, b, a)
end;
begin
  writeln(str(fib(15)));
  outer(10);
  writeln(str(total));
  writeln(str(hanoi(10, 'a', 'b', 'c')));
end.
)",
     "610\n75\n1023\n"},

    {"ArraysAndParameters", R"(program arrays;
var grid: array[1..3, 1..4] of integer;
    v: array[0..5] of integer;
    i, j: integer;
    line: string;
procedure sort(var a: array of integer);
var p, q, t: integer;
begin
  for p := 0 to a.length - 2 do
    for q := 0 to a.length - 2 - p do
      if a[q] > a[q + 1] then
      begin
        t := a[q]; a[q] := a[q + 1]; a[q + 1] := t
      end
end;
function sum(c: array[0..5] of integer): integer;
var k: integer;
begin
  result := 0;
  for k := 0 to 5 do begin result := result + c[k]; c[k] := 0 end
end;
procedure bump(var n: integer);
begin
  n := n + 100
end;
procedure fillrow(var g: array of array of integer; r: integer);
var k: integer;
begin
  for k := 0 to 3 do g[r, k] := r * k
end;
begin
  for i := 1 to 3 do
    for j := 1 to 4 do
      grid[i, j] := i * j;
  writeln(str(grid[3, 4]) + ' ' + str(grid[2, 3]));
  v[0] := 5; v[1] := 3; v[2] := 9; v[3] := 1; v[4] := 7; v[5] := 2;
  writeln(str(sum(v)) + ' ' + str(v[2]));
  sort(v);
  line := '';
  for i := 0 to 5 do line := line + str(v[i]) + ',';
  writeln(line);
  bump(v[2]);
  bump(i);
  writeln(str(v[2]) + ' ' + str(i));
  fillrow(grid, 2);
  writeln(str(grid[3, 4]) + ' ' + str(grid[1, 1]));
end.
)",
     "12 6\n27 9\n1,2,3,5,7,9,\n103 106\n6 1\n"},

    {"StringsAndChars", R"(program strs;
var s: string; c: char; n: integer;
function shout(t: string): string;
begin
  result := uppercase(t) + '!'
end;
function letter(k: integer): char;
begin
  result := chr(64 + k)
end;
begin
  s := shout('hello');
  writeln(s);
  s := letter(3);
  s := s + letter(4) + 'x';
  writeln(s);
  c := 'q';
  if s < 'CE' then writeln('less') else writeln('not less');
  if c = 'q' then writeln('q!');
  if s = c then writeln('same') else writeln('differ');
  n := pos('Dx', s);
  writeln(str(n) + ' ' + str(length(s)) + ' ' + copy(s, 2, 5) + ' ' + delete(s, 1, 1) + ' ' + insert('-', s, 2));
  writeln(hexstr(255, 4) + ' ' + str(val('123', 0) + 1) + ' ' + lowercase('MiX'));
  inc(c);
  write(c); write('it''s'); writeln('');
end.
)",
     "HELLO!\nCDx\nless\nq!\ndiffer\n2 3 Dx Dx C-Dx\n00FF 124 mix\nrit's\n"},

    {"ConstantsAndTurtle", R"(program turtle;
const side = 100; pen = red; big = -#10; msg = 'done'; yes = true; ch = 'z';
var k: integer;
begin
  colour(pen);
  thickness(3);
  for k := 1 to 4 do begin forward(side); right(90) end;
  writeln(str(turtc) + ' ' + str(turtt) + ' ' + str(turtd));
  setxy(10, 20);
  movexy(5, 5);
  turtx := turtx + 1;
  writeln(str(turtx) + ',' + str(turty));
  if yes then writeln(msg + ch + str(big));
end.
)",
     "16711680 3 0\n16,25\ndonez-16\n"},

    {"KeysAndQueries", R"(program keys;
var k: integer;
begin
  k := \escape + \a + \f1;
  writeln(str(k));
  writeln(str(?mousex) + ' ' + str(?key) + ' ' + str(keystatus(\space)));
  reset(?key);
  writeln(str(?key));
end.
)",
     "204\n-1 -1 -1\n-1\n"},

    {"ControlFlow", R"(program flow;
var i, n: integer; s: string; done: boolean;
begin
  s := '';
  for i := 5 downto 1 do
    if i mod 2 = 0 then s := s + 'e'
    else if i = 3 then s := s + 't'
    else s := s + 'o';
  writeln(s);
  n := 0; done := false;
  repeat
    n := n + 1;
    if n * n > 50 then done := true
  until done;
  writeln(str(n));
  i := 0;
  while (i < 100) and not done or (i = 0) do i := i + 7;
  writeln(str(i));
  for i := 3 to 1 do writeln('never');
  begin
    begin writeln('deep') end
  end;
end.
)",
     "oeteo\n8\n7\ndeep\n"},

    {"FunctionConditionsAndLocalArrays", R"(program locals;
var i: integer;
function odd(n: integer): boolean;
begin
  result := n mod 2 = 1
end;
procedure outer(k: integer);
  procedure inner;
  var w: array[1..2] of integer;
  begin
    w[2] := k * 2;
    writeln(str(w[2]) + ' ' + str(w.length))
  end;
var v: array[1..3, 1..2] of char;
begin
  v[3, 2] := 'v';
  inner;
  if k > 0 then outer(k - 1);
  write(v[3, 2])
end;
begin
  if odd(3) then writeln('odd') else writeln('even');
  i := 1;
  while odd(i) do i := i + 1;
  writeln(str(i));
  outer(1);
  writeln('');
end.
)",
     "odd\n2\n2 2\n0 2\nvv\n"},

    {"TurtleDrawing", R"(program draw;
begin
  colour(red);
  thickness(3);
  penup; setxy(100, 100); pendown;
  drawxy(50, 0);
  writeln(str(pixcol(120, 100)) + ' ' + str(pixcol(120, 300)));
  blot(10);
  writeln(str(pixcol(152, 104)));
  box(20, 20, blue, false);
  writeln(str(pixcol(160, 110)) + ' ' + str(rgb(turtc)));
end.
)",
     "16711680 16777215\n16711680\n255 16711680\n"},
};

class Programs : public testing::TestWithParam<test::ProgramRun> {};

TEST_P(Programs, RunAndWrite)
{
    test::expectProgramWrites<test::Pascal>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pascal, Programs, testing::Combine(testing::ValuesIn(Sources), testing::Bool()),
                         test::programRunName);

// Random programs over a small grammar whose loops and indices always stay in range.
struct Generator {
    // Each pick advances this state, so adding or removing a draw changes the programs that come
    // after it.
    std::mt19937 random;

    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    // Gives out x, y and z but not the loop counters, so that no assignment or call of g can
    // disturb a running for loop.
    std::string variable()
    {
        static const char* const names[] = {"x", "y", "z"};
        return names[pick(3)];
    }
    // d counts nesting and is shared with string and boolean. Past 3 only a constant from -5 to 14
    // is returned, which ends the recursion; starting at 0, a chain of binary operators reaches at
    // most 16 constants.
    std::string integer(int d)
    {
        if (d > 3)
            return std::to_string(pick(20) - 5);
        switch (pick(10)) {
        case 0: return std::to_string(pick(100) - 20);
        case 1: return variable();
        case 2: return "f(" + integer(d + 1) + ")";
        case 3: return "(" + integer(d + 1) + " + " + integer(d + 1) + ")";
        // The operands go in without brackets, so precedence decides the tree: a product of "x -
        // 1" and "y" reads as x - 1 * y. That is harmless, since no value is predicted here.
        case 4: return integer(d + 1) + " - " + integer(d + 1);
        case 5: return integer(d + 1) + " * " + integer(d + 1);
        // Maps any operand into the declared bounds 1..5: -7 becomes 7, 7 mod 5 is 2, and the
        // index is 3. The abs keeps a negative operand from giving a negative remainder.
        case 6: return "a[abs(" + integer(d + 1) + ") mod 5 + 1]";
        case 7: return "m[abs(" + integer(d + 1) + ") mod 3, abs(" + integer(d + 1) + ") mod 3 + 1]";
        case 8: return "length(" + string(d + 1) + ")";
        default: return "-" + integer(d + 1);
        }
    }
    std::string string(int d)
    {
        if (d > 3)
            return "'q'";
        switch (pick(5)) {
        case 0: return "s";
        case 1: return "str(" + integer(d + 1) + ")";
        case 2: return "h(" + string(d + 1) + ")";
        case 3: return string(d + 1) + " + " + string(d + 1);
        default: return "'ab'";
        }
    }
    // Has no depth limit of its own. A chain of "not" goes on with a chance of one in five, while
    // its growing d soon reduces the operands to constants.
    std::string boolean(int d)
    {
        switch (pick(5)) {
        case 0: return integer(d + 1) + " < " + integer(d + 1);
        case 1: return "b";
        case 2: return "not (" + boolean(d + 1) + ")";
        // The comparison needs its brackets because "or" binds more tightly than "=" in Pascal.
        case 3: return "(" + integer(d + 1) + " = " + integer(d + 1) + ") or b";
        default: return string(d + 1) + " <> " + string(d + 1);
        }
    }
    // Returns a statement without a closing semicolon, since one before "else" would end the if;
    // callers add the separators. Past depth 3 only a short assignment is produced, so the switch
    // sees d from 0 to 3, matching the counters i0 to i3.
    std::string statement(int d)
    {
        if (d > 3)
            return variable() + " := " + integer(2);
        switch (pick(12)) {
        case 0:
        case 1: return variable() + " := " + integer(0);
        case 2: return "a[abs(" + integer(1) + ") mod 5 + 1] := " + integer(1);
        case 3: return "writeln(str(" + integer(0) + "))";
        case 4:
            return "if " + boolean(0) + " then " + statement(d + 1) + (pick(2) ? " else " + statement(d + 1) : "");
        case 5:
            // A nested loop has a larger d and so its own counter. The bounds allow at most four
            // turns, as in 0 to 3, and also empty loops such as 2 to 1.
            return "for i" + std::to_string(d) + " := " + std::to_string(pick(3)) + (pick(2) ? " to " : " downto ") +
                   std::to_string(pick(4)) + " do " + statement(d + 1);
        case 6: return "begin " + statement(d + 1) + "; " + statement(d + 1) + " end";
        // g takes a var parameter, so its argument must be a variable and not an expression.
        case 7: return "g(" + variable() + ")";
        case 8: return "s := " + string(0);
        case 9: return "b := " + boolean(0);
        case 10: return "m[abs(" + integer(1) + ") mod 3, 1] := " + integer(1);
        default: return "writeln(s)";
        }
    }
    std::string program()
    {
        // Declares every name the other methods can emit; the array bounds here must agree with
        // the index arithmetic there. f sets t before reading it, as in f(10), where t is 3 and
        // the result 7, so initializing locals cannot change its answer.
        std::string t =
            "program fz;\nvar x, y, z, i0, i1, i2, i3: integer; s: string; b: boolean;\n"
            "a: array[1..5] of integer; m: array[0..2, 1..3] of integer;\n"
            "function f(n: integer): integer; var t: integer; begin t := n mod 7; result := t * 2 + 1 end;\n"
            "procedure g(var v: integer); begin v := v + 1; writeln('g' + str(v)) end;\n"
            "function h(t: string): string;\n"
            "begin if length(t) > 20 then result := 'z' else result := t + '.' end;\n"
            "begin\n";
        const int n = 2 + pick(8);
        for (int i = 0; i < n; ++i)
            t += statement(0) + ";\n";
        // Prints the variables at the end so that assignments no earlier statement wrote out still
        // reach the comparison.
        return t + "writeln(str(x) + str(y) + str(z) + s)\nend.\n";
    }
};

TEST(PascalRun, GeneratedProgramsRunAlikeUnderEveryOption)
{
    Generator g{std::mt19937(4711)};
    for (int i = 0; i < 150; ++i) {
        const std::string text = g.program();
        std::string outputs[2];
        size_t errors[2] = {0, 0};
        for (int alternative = 0; alternative < 2; ++alternative) {
            machine::Settings settings;
            // The first run keeps the default Settings; the second changes the options for calls,
            // locals and turtle storage together.
            if (alternative) {
                settings.memoryControlStack = false;
                settings.returnStack = false;
                settings.subroutineRegister = false;
                settings.initializeLocals = true;
                settings.turtleGlobals = false;
            }
            test::Pascal p(text, &settings);
            ASSERT_TRUE(p.ok) << p.message() << " at " << p.errorText() << "\n" << text;
            p.m().maxCycles = 200000;
            outputs[alternative] = p.run();
            // Run-time errors are allowed in a generated program, but both runs must report the
            // same number of them.
            errors[alternative] = p.host().errors.size();
            EXPECT_TRUE(p.host().messages.empty()) << text;
        }
        ASSERT_EQ(outputs[0], outputs[1]) << text;
        ASSERT_EQ(errors[0], errors[1]) << text;
    }
}

TEST(PascalRun, TypedLinesAndKeys)
{
    test::Pascal p("program input; var name: string;\nbegin\n  name := readln;\n  writeln('Hello ' + name);\n"
                   "  if detect(\\a, 0) then writeln(str(keystatus(\\a)) + ' ' + str(?key) + ' ' + str(?kshift))\nend.\n");
    ASSERT_TRUE(p.ok) << p.message();
    bool typed = false;
    int events = 0;
    machine::Machine& m = p.m();
    // Called during the run, this waits for the key buffer before typing, so the input arrives
    // while the program is running and not before its start-up code.
    p.bench.machine.host.onEvents = [&] {
        if (++events > 10000)
            m.state = machine::HaltRequested; // a line that never arrives must not hold the test
        // Once the start-up code has made the key buffer, type a line and hold down A.
        if (typed || m.state != machine::Running || m.peek(1) == 0)
            return;
        typed = true;
        for (char ch : std::string("Bob\r"))
            m.charTyped(ch);
        // The key is not released, so it is still down when the program gets past readln to
        // detect. Its code 65 is the middle number of the expected line, read through ?key.
        m.keyDown(65, true, false, false);
    };
    m.cell(1) = 0; // the previous run's key buffer is not this run's
    const std::string out = p.run();
    // The callback refers to locals declared after p, which are destroyed before it, so it is
    // detached while they still exist.
    p.bench.machine.host.onEvents = nullptr;
    EXPECT_EQ(out, "Hello Bob\n136 65 136\n");
}

TEST(PascalRun, RangeErrorIsLocatedAtTheIndex)
{
    test::Pascal p("program p;\nvar a: array[1..3] of integer; i: integer;\nbegin\n  i := 4;\n  a[i] := 1\nend.\n");
    ASSERT_TRUE(p.ok) << p.message();
    p.run();
    ASSERT_EQ(p.host().errors.size(), 1u);
    const int location = p.host().errors[0].first;
    // The bracket after the index carries the reference of the TEST that stopped the run.
    const compiler::Lexeme& bracket = p.lexeme(p.find("]", p.find("begin")));
    // The search for the bracket starts at "begin" to pass over the one that closes array[1..3] in
    // the declaration.
    EXPECT_EQ(location, bracket.pcodeRef());
}

// Calls f only with true, the branch that assigns; what false would return is not tested.
TEST(PascalRun, UnassignedFunctionResultStillCompilesWhenAssignedInOneBranch)
{
    test::Pascal p("program p; function f(b: boolean): integer; begin if b then result := 1 end;\n"
                   "begin writeln(str(f(true))) end.");
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.run(), "1\n");
}

} // namespace

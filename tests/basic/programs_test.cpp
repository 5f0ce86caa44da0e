// Whole BASIC programs compiled and run, under the default options and under the other calling,
// memory and turtle options, which change every call, frame and turtle access.

#include "basic_fixture.h"
#include "program_cases.h"

#include <gtest/gtest.h>

#include <random>

using namespace skelmar;

namespace {

// Each entry is a name, a source and the exact text it must write. The expected values fix rules
// of the language: a FOR limit is read again on every pass (n% drops from 5 to 3 and the loop
// writes 123), a true comparison is -1 (so ("a" < "b") * 3 gives -3), 7 / 2 gives 3, and FOR 5 TO
// 1 skips its body. FNfib needs its LOCAL r%, since the second inner call would otherwise
// overwrite the first's result, and a PRIVATE variable keeps its value between calls, hence tick 1
// to tick 3.
const test::Program Sources[] = {
    {"Loops", R"(REM loops
total% = 0
FOR i% = 1 TO 10
  total% = total% + i%
NEXT
WRITELN(STR(total%))
FOR i% = 3 TO 1 STEP -1: WRITE(STR(i%)): NEXT
WRITELN("")
n% = 5
FOR i% = 1 TO n%
  n% = 3
  WRITE(STR(i%))
NEXT
WRITELN("")
k% = 0
REPEAT
  k% = k% + 2
UNTIL k% >= 7
WRITELN(STR(k%))
WHILE k% > 0
  k% = k% - 3
ENDWHILE
WRITELN(STR(k%))
FOR i% = 1 TO 3
  FOR j% = 1 TO i%
    WRITE("*")
  NEXT
  WRITELN("")
NEXT
IF (total% > 50) AND (total% < 60) THEN WRITELN("yes") ELSE WRITELN("no")
IF total% = 55 THEN
  WRITELN("55")
ELSE
  WRITELN("not 55")
ENDIF
IF total% < 0 THEN WRITELN("negative"): WRITELN("still negative") ELSE WRITELN("positive"): ENDIF
x% = (3 > 2) + (2 > 3) * 5
WRITELN(STR(x%) + " " + STR(7 / 2) + " " + STR(7 MOD 3) + " " + STR(6 EOR 3) + " " + STR(NOT 0) + " " + STR(#FF))
FOR i% = 5 TO 1
  WRITELN("never")
NEXT
END
)",
     "55\n321\n123\n8\n-1\n*\n**\n***\nyes\n55\npositive\n-1 3 1 5 -1 255\n"},

    {"Subroutines", R"(REM subroutines
count% = 0
PROCcount(3)
WRITELN(STR(count%))
a% = 1: b% = 2
PROCswap(a%, b%)
WRITELN(STR(a%) + STR(b%))
WRITELN(STR(FNfact(10)) + " " + STR(FNfib(15)))
WRITELN(FNrepeat$("ab", 3))
PROCtick: PROCtick: PROCtick
WRITELN(STR(FNeven(10)) + STR(FNeven(7)))
g% = 10
PROClocal
WRITELN(STR(g%))
END

DEF PROCcount(n%)
LOCAL i%
FOR i% = 1 TO n%
  count% = count% + FNdouble(i%)
NEXT
ENDPROC

DEF FNdouble(x%)
= 2 * x%

DEF PROCswap(RETURN x%, RETURN y%)
LOCAL t%
t% = x%: x% = y%: y% = t%
ENDPROC

DEF FNfact(n%)
IF n% <= 1 THEN r% = 1 ELSE r% = n% * FNfact(n% - 1)
= r%

DEF FNfib(n%)
LOCAL r%
IF n% < 2 THEN r% = n% ELSE r% = FNfib(n% - 1) + FNfib(n% - 2)
= r%

DEF FNrepeat$(s$, n%)
LOCAL r$, i%
r$ = ""
FOR i% = 1 TO n%
  r$ = r$ + s$
NEXT
= r$

DEF PROCtick
PRIVATE calls%
calls% = calls% + 1
WRITELN("tick " + STR(calls%))
ENDPROC

DEF FNeven(n%)
LOCAL r%
IF n% = 0 THEN r% = 1 ELSE r% = FNodd(n% - 1)
= r%

DEF FNodd(n%)
LOCAL r%
IF n% = 0 THEN r% = 0 ELSE r% = FNeven(n% - 1)
= r%

DEF PROClocal
LOCAL g%
g% = 99
ENDPROC
)",
     "12\n21\n3628800 610\nababab\ntick 1\ntick 2\ntick 3\n10\n10\n"},

    {"Strings", R"(s$ = "Hello"
t$ = s$ + ", " + "world"
WRITELN(t$)
WRITELN(STR(LENGTH(t$)))
WRITELN(UPPERCASE(s$) + LOWERCASE("ABC"))
IF s$ < "World" THEN WRITELN("before")
IF s$ = "Hello" THEN WRITELN("same")
IF s$ <> "Hello" THEN WRITELN("different")
q$ = "say ""hi"""
WRITELN(q$)
n% = VAL("42", 0) + 1
WRITELN(STR(n%))
WRITELN(FNjoin$("a", FNjoin$("b", "c")))
PROCshow("x" + STR(n%), 2)
WRITELN(STR(("a" < "b") * 3))
END
DEF FNjoin$(x$, y$)
= x$ + "-" + y$
DEF PROCshow(t$, times%)
REPEAT
  WRITE(t$)
  times% = times% - 1
UNTIL times% = 0
WRITELN("")
ENDPROC
)",
     "Hello, world\n12\nHELLOabc\nbefore\nsame\nsay \"hi\"\n43\na-b-c\nx43x43\n-3\n"},

    {"Turtle", R"(FORWARD(100)
RIGHT(90)
FORWARD(50)
WRITELN(STR(TURTX%) + "," + STR(TURTY%) + "," + STR(TURTD%))
TURTX% = 100
WRITELN(STR(TURTX%))
END
)",
     "550,400,90\n100\n"},
};

// The calling, memory and turtle options, each flipped away from its default together.
machine::Settings optionSet(bool alternative)
{
    // With alternative false the settings are returned as constructed, so that half of the runs
    // follows whatever the defaults are.
    machine::Settings s;
    // The seven change as a group, so a failure seen only here shows that one of them matters but
    // not which. Six are turned off, while initializeLocals is turned on.
    if (alternative) {
        s.memoryControlStack = false;
        s.returnStack = false;
        s.subroutineRegister = false;
        s.checkArrays = false;
        s.initializeLocals = true;
        s.turtleGlobals = false;
        s.defaultKeyBuffer = false;
    }
    return s;
}

// The parameter pairs a program with the flag that optionSet takes.
class Programs : public testing::TestWithParam<test::ProgramRun> {};

TEST_P(Programs, RunAndWrite)
{
    const auto& [program, alternative] = GetParam();
    const machine::Settings settings = optionSet(alternative);
    // The settings are passed by address, which is why they are held in a named local declared
    // before b.
    test::Basic b(program.source, &settings);
    // An assertion rather than an expectation, because a program that did not compile has nothing
    // to run. The lexeme, text and line in the message lead straight to the place in the source.
    ASSERT_TRUE(b.ok) << b.message() << " at lexeme " << b.errorLexeme() << " \"" << b.errorText() << "\" line "
                      << b.errorLine();
    // Bounds the run, so that a loop compiled wrongly ends as a failed test.
    b.m().maxCycles = 2000000;
    test::expectRunWrites(b, program.output);
}

// Four programs times two option sets make eight tests. A new entry in Sources gets both runs
// without further work.
INSTANTIATE_TEST_SUITE_P(Basic, Programs, testing::Combine(testing::ValuesIn(Sources), testing::Bool()),
                         test::programRunName);

class Drawing : public testing::TestWithParam<bool> {};

TEST_P(Drawing, ColoursReachTheCanvas)
{
    const machine::Settings settings = optionSet(GetParam());
    // The turtle starts at (500, 500) facing up. Blue runs to (500, 400), then after the turn red
    // runs to (600, 400). PROCsquare starts there still facing right, so its sides go to (650,
    // 400), (650, 450), (600, 450) and back to (600, 400), where the blot is drawn. Both
    // spellings, COLOUR and COLOR, are used on purpose of coverage, and the square's colour
    // arrives as a parameter.
    test::Basic b("REM picture\nCOLOUR(BLUE)\nTHICKNESS(3)\nFORWARD(100)\nRIGHT(90)\nCOLOR(RED)\nFORWARD(100)\n"
                  "PROCsquare(50, MIDGRAY)\nEND\n"
                  "DEF PROCsquare(size%, c%)\nLOCAL i%\nCOLOUR(c%)\nFOR i% = 1 TO 4\n  FORWARD(size%)\n  RIGHT(90)\n"
                  "NEXT\nBLOT(10)\nENDPROC\n",
                  &settings);
    ASSERT_TRUE(b.ok) << b.message();
    b.run();
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(b.host().errors.empty()) << b.host().errors.front().second;
    // Halfway along the blue line. Pixels compare as 0xRRGGBB.
    EXPECT_EQ(b.pixel(500, 450), 0x0000FFu);
    EXPECT_EQ(b.pixel(550, 400), 0xFF0000u);
    // Halfway along the left side, x = 600 from y = 450 up to 400, which is the last one drawn. It
    // is 25 from the corner, outside the blot of radius 10, so only the line can have coloured it.
    EXPECT_EQ(b.pixel(600, 425), 0x808080u); // the square's first side goes down from (600, 400)
    // About 4 from the corner, inside the blot but off the thin lines.
    EXPECT_EQ(b.pixel(603, 403), 0x808080u); // the blot at the square's start
    // A point far from the drawing, which must still have the white background.
    EXPECT_EQ(b.pixel(300, 300), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Basic, Drawing, testing::Bool());

TEST(BasicRun, TypedLinesKeysAndMouse)
{
    // The input is supplied from the event hook while the program runs: READLN waits for the line,
    // and DETECT, KEYSTATUS and the mouse variables then read what the same hook call delivered.
    test::Basic b("name$ = READLN\nWRITELN(\"Hello \" + name$)\n"
                  "IF DETECT(\\a, 0) THEN WRITELN(STR(KEYSTATUS(\\a)) + \" \" + STR(?KEY) + \" \" + STR(?KSHIFT))\n"
                  "WRITELN(STR(?MOUSEX) + \" \" + STR(?MOUSEY))\nEND\n");
    ASSERT_TRUE(b.ok) << b.message();
    bool typed = false;
    int events = 0;
    machine::Machine& m = b.m();
    b.bench.machine.host.onEvents = [&] {
        // Counts every call of the hook, including those after the typing, so a program stuck
        // later is halted too.
        if (++events > 10000)
            m.state = machine::HaltRequested; // a line that never arrives must not hold the test
        // Holds the input back until the machine is running and cell 1 is nonzero. As the cell is
        // cleared just before the run, a nonzero value must have been written since. The typed
        // flag makes the delivery happen once.
        if (typed || m.state != machine::Running || m.peek(1) == 0)
            return;
        typed = true;
        // The carriage return ends the line for READLN and is not part of name$.
        for (char ch : std::string("Ann\r"))
            m.charTyped(ch);
        m.keyDown(65, true, false, false);
        m.mouseMove(120, 340);
    };
    // Must come before run(), or a value left in the cell would let the hook type too early.
    m.cell(1) = 0;
    const std::string out = b.run();
    // The hook refers to typed, events and m, which are declared after b and so destroyed before
    // it. Clearing it leaves b no call into dead locals.
    b.bench.machine.host.onEvents = nullptr;
    EXPECT_EQ(out, "Hello Ann\n136 65 136\n120 340\n");
}

TEST(BasicRun, RecursionDeepEnoughForALearner)
{
    // FNsum(100) calls itself down to FNsum(0), so 101 frames are open at once, each with its own
    // n% and r%. The sum is 100 * 101 / 2 = 5050.
    test::Basic b("WRITELN(STR(FNsum(100)))\nEND\nDEF FNsum(n%)\nLOCAL r%\nr% = 0\nIF n% > 0 THEN r% = n% + FNsum(n% - 1)\n"
                  "= r%\n");
    ASSERT_TRUE(b.ok) << b.message();
    EXPECT_EQ(b.run(), "5050\n");
}

TEST(BasicRun, RunTimeErrorIsLocatedInTheSource)
{
    // In the main program, and in a function written after END, whose code comes first in the
    // PCode: the excerpt is the faulting line either way.
    struct Case {
        // Both programs divide by a variable that holds zero, so the fault appears only when they
        // run.
        const char* source;
        int line;
        const char* excerpt;
    };
    const Case cases[] = {
        {"a% = 0\nb% = 5 / a%\nEND\n", 2, "b% = 5 / a%"},
        {"x% = 5\nr% = FNf(0)\nWRITELN(STR(r%))\nEND\n\nDEF FNf(n%)\nLOCAL k%\nk% = 10 / n%\n= k%\n", 8,
         "k% = 10 / n%"},
    };
    for (const Case& c : cases) {
        test::Basic b(c.source);
        ASSERT_TRUE(b.ok) << b.message();
        b.run();
        // The code below reads errors[0], so the count has to be asserted first. It also shows
        // that the run recorded no second error.
        ASSERT_EQ(b.host().errors.size(), 1u) << c.source;
        const compiler::ErrorDialog d = compiler::locateRuntimePosition(
            b.lexemes(), b.bench.tables.text, "Skelmar BASIC", b.host().errors[0].first, b.host().errors[0].second);
        EXPECT_EQ(d.caption, "Skelmar BASIC Run-Time Error (code Run3)");
        EXPECT_EQ(d.excerpt, c.excerpt) << c.source;
        EXPECT_EQ(d.line, c.line) << c.source;
    }
}

} // namespace

namespace {

// Random programs over a small grammar whose loops always end and whose values stay small.
struct Generator {
    // The seed is given by the caller, so a failing text can be produced again by the same build.
    std::mt19937 random;
    // Numbers the REPEAT and WHILE counters, so that nested loops never share one: an inner loop
    // that reset its outer loop's counter could keep it running for ever.
    int loops = 0;
    // Gives 0 to n - 1, so n must be positive.
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    // Only x%, y% and z% are chosen. program() sets all three first, and no loop counts with them,
    // so generated assignments cannot disturb a loop.
    std::string variable() { return std::string(1, "xyz"[pick(3)]) + "%"; }
    std::string integer(int d)
    {
        // d is the depth, passed on by integer() and string() to each other. Past 3 a plain digit
        // ends the recursion.
        if (d > 3)
            return std::to_string(pick(10));
        switch (pick(8)) {
        case 0: return variable();
        case 1: return std::to_string(pick(100));
        case 2: return "(" + integer(d + 1) + " + " + integer(d + 1) + ")";
        // The operand is not bracketed, so the compiler's precedence decides the grouping: x% MOD
        // 7 - 2 followed by * 3 becomes x% MOD 7 - 2 * 3.
        case 3: return integer(d + 1) + " * " + std::to_string(pick(5));
        case 4: return "FNf(" + integer(d + 1) + ")";
        case 5: return "LENGTH(" + string(d + 1) + ")";
        case 6: return "(" + integer(d + 1) + " < " + integer(d + 1) + ")";
        // The divisor is a constant 7. The grammar has no division by a variable, so it cannot
        // produce a division by zero.
        default: return integer(d + 1) + " MOD 7 - " + std::to_string(pick(3));
        }
    }
    std::string string(int d)
    {
        if (d > 3)
            return "\"q\"";
        switch (pick(4)) {
        case 0: return "s$";
        case 1: return "STR(" + integer(d + 1) + ")";
        case 2: return "FNh$(" + string(d + 1) + ")";
        default: return "\"ab\" + " + string(d + 1);
        }
    }
    std::string condition() { return pick(2) ? integer(1) + " > " + integer(1) : string(1) + " < " + string(1); }
    std::string statement(int d)
    {
        // Past depth 2 only an assignment is produced, so at most three structures nest.
        if (d > 2)
            return variable() + " = " + integer(2) + "\n";
        switch (pick(11)) {
        case 0:
        // The remainder keeps these results below 1000 in size, so repeated assignments do not
        // build up to an overflow.
        case 1: return variable() + " = (" + integer(0) + ") MOD 1000\n";
        case 2: return "WRITELN(STR(" + integer(0) + "))\n";
        case 3: return "IF " + condition() + " THEN " + variable() + " = 1 ELSE WRITELN(" + string(1) + ")\n";
        case 4:
            return "IF " + condition() + " THEN\n" + statement(d + 1) + (pick(2) ? "ELSE\n" + statement(d + 1) : "") +
                   "ENDIF\n";
        case 5: {
            // Named by depth, so nested FOR loops have different variables while loops side by
            // side may reuse one. The bounds give from no pass (2 TO 0) to four (0 TO 3).
            const std::string i = "i" + std::to_string(d) + "%";
            return "FOR " + i + " = " + std::to_string(pick(3)) + " TO " + std::to_string(pick(4)) + "\n" +
                   statement(d + 1) + "NEXT\n";
        }
        case 6: {
            const std::string c = "c" + std::to_string(++loops) + "%";
            // The counter is set just before the loop and raised after the body, so the body runs
            // one to three times.
            return c + " = 0\nREPEAT\n" + statement(d + 1) + c + " = " + c + " + 1\nUNTIL " + c + " >= " +
                   std::to_string(1 + pick(3)) + "\n";
        }
        case 7: {
            const std::string c = "w" + std::to_string(++loops) + "%";
            // Counts down from 0, 1 or 2, so the case of a body that is never entered is covered
            // too.
            return c + " = " + std::to_string(pick(3)) + "\nWHILE " + c + " > 0\n" + statement(d + 1) + c + " = " + c +
                   " - 1\nENDWHILE\n";
        }
        // The parameter of PROCg is a RETURN parameter, which needs a variable and not an
        // expression.
        case 8: return "PROCg(" + variable() + ")\n";
        case 9: return "s$ = " + string(0) + "\n";
        default: return "WRITELN(s$)\n";
        }
    }
    std::string program()
    {
        // Every variable an expression may name gets a value here, so no run depends on what unset
        // memory holds.
        std::string t = "x% = 1: y% = 2: z% = 3: s$ = \"\"\n";
        const int n = 2 + pick(8);
        for (int i = 0; i < n; ++i)
            t += statement(0);
        // Writing the final values exposes a wrong assignment that no earlier statement printed.
        // The subroutines follow END, so every call is to one defined later.
        return t + "WRITELN(STR(x%) + STR(y%) + STR(z%) + s$)\nEND\n"
                   "DEF FNf(n%)\nLOCAL t%\nt% = n% MOD 7\n= t% * 2 + 1\n"
                   "DEF PROCg(RETURN v%)\nv% = v% + 1\nWRITELN(\"g\" + STR(v%))\nENDPROC\n"
                   "DEF FNh$(t$)\nLOCAL r$\nIF LENGTH(t$) > 20 THEN r$ = \"z\" ELSE r$ = t$ + \".\"\n= r$\n";
    }
};

TEST(BasicRun, GeneratedProgramsRunAlikeUnderEveryOption)
{
    // A fixed seed gives the same 150 programs on each run of a build. No expected text is stored:
    // the two runs of one program are each other's reference.
    Generator g{std::mt19937(2612)};
    for (int i = 0; i < 150; ++i) {
        const std::string text = g.program();
        std::string outputs[2];
        for (int alternative = 0; alternative < 2; ++alternative) {
            const machine::Settings settings = optionSet(alternative != 0);
            test::Basic b(text, &settings);
            ASSERT_TRUE(b.ok) << b.message() << " at \"" << b.errorText() << "\" line " << b.errorLine() << "\n"
                              << text;
            b.m().maxCycles = 200000;
            outputs[alternative] = b.run();
            // Checked for each run separately, because two runs failing in the same way would
            // still have equal outputs.
            EXPECT_TRUE(b.host().errors.empty()) << b.host().errors.front().second << "\n" << text;
            EXPECT_TRUE(b.host().messages.empty()) << text;
        }
        // Stops at the first difference, with the program's text in the message.
        ASSERT_EQ(outputs[0], outputs[1]) << text;
    }
}

} // namespace

// Whole BASIC programs compiled and run, under the default options and under the other calling,
// memory and turtle options, which change every call, frame and turtle access.

#include "basic_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

struct Program {
    const char* name;
    const char* source;
    const char* output;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program Sources[] = {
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
    machine::Settings s;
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

class Programs : public testing::TestWithParam<std::tuple<Program, bool>> {};

TEST_P(Programs, RunAndWrite)
{
    const auto& [program, alternative] = GetParam();
    const machine::Settings settings = optionSet(alternative);
    test::Basic b(program.source, &settings);
    ASSERT_TRUE(b.ok) << b.message() << " at lexeme " << b.errorLexeme() << " \"" << b.errorText() << "\" line "
                      << b.errorLine();
    b.m().maxCycles = 2000000;
    const std::string out = b.run();
    for (const auto& e : b.host().errors)
        ADD_FAILURE() << e.second << " at " << e.first;
    EXPECT_TRUE(b.host().messages.empty()) << b.host().messages.front();
    EXPECT_EQ(out, program.output);
}

INSTANTIATE_TEST_SUITE_P(Basic, Programs, testing::Combine(testing::ValuesIn(Sources), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Program, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_OtherOptions" : "_Defaults");
                         });

class Drawing : public testing::TestWithParam<bool> {};

TEST_P(Drawing, ColoursReachTheCanvas)
{
    const machine::Settings settings = optionSet(GetParam());
    test::Basic b("REM picture\nCOLOUR(BLUE)\nTHICKNESS(3)\nFORWARD(100)\nRIGHT(90)\nCOLOR(RED)\nFORWARD(100)\n"
                  "PROCsquare(50, MIDGRAY)\nEND\n"
                  "DEF PROCsquare(size%, c%)\nLOCAL i%\nCOLOUR(c%)\nFOR i% = 1 TO 4\n  FORWARD(size%)\n  RIGHT(90)\n"
                  "NEXT\nBLOT(10)\nENDPROC\n",
                  &settings);
    ASSERT_TRUE(b.ok) << b.message();
    b.run();
    ASSERT_TRUE(b.host().errors.empty()) << b.host().errors.front().second;
    EXPECT_EQ(b.pixel(500, 450), 0x0000FFu);
    EXPECT_EQ(b.pixel(550, 400), 0xFF0000u);
    EXPECT_EQ(b.pixel(600, 425), 0x808080u); // the square's first side goes down from (600, 400)
    EXPECT_EQ(b.pixel(603, 403), 0x808080u); // the blot at the square's start
    EXPECT_EQ(b.pixel(300, 300), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Basic, Drawing, testing::Bool());

TEST(BasicRun, TypedLinesKeysAndMouse)
{
    test::Basic b("name$ = READLN\nWRITELN(\"Hello \" + name$)\n"
                  "IF DETECT(\\a, 0) THEN WRITELN(STR(KEYSTATUS(\\a)) + \" \" + STR(?KEY) + \" \" + STR(?KSHIFT))\n"
                  "WRITELN(STR(?MOUSEX) + \" \" + STR(?MOUSEY))\nEND\n");
    ASSERT_TRUE(b.ok) << b.message();
    bool typed = false;
    int events = 0;
    machine::Machine& m = b.m();
    b.bench.machine.host.onEvents = [&] {
        if (++events > 10000)
            m.state = machine::HaltRequested; // a line that never arrives must not hold the test
        if (typed || m.state != machine::Running || m.peek(1) == 0)
            return;
        typed = true;
        for (char ch : std::string("Ann\r"))
            m.charTyped(ch);
        m.keyDown(65, true, false, false);
        m.mouseMove(120, 340);
    };
    m.cell(1) = 0;
    const std::string out = b.run();
    b.bench.machine.host.onEvents = nullptr;
    EXPECT_EQ(out, "Hello Ann\n136 65 136\n120 340\n");
}

TEST(BasicRun, RecursionDeepEnoughForALearner)
{
    test::Basic b("WRITELN(STR(FNsum(100)))\nEND\nDEF FNsum(n%)\nLOCAL r%\nr% = 0\nIF n% > 0 THEN r% = n% + FNsum(n% - 1)\n"
                  "= r%\n");
    ASSERT_TRUE(b.ok) << b.message();
    EXPECT_EQ(b.run(), "5050\n");
}

TEST(BasicRun, RunTimeErrorIsLocatedInTheSource)
{
    test::Basic b("a% = 0\nb% = 5 / a%\nEND\n");
    ASSERT_TRUE(b.ok) << b.message();
    b.run();
    ASSERT_EQ(b.host().errors.size(), 1u);
    const compiler::ErrorDialog d = compiler::locateRuntimePosition(
        b.lexemes(), b.bench.tables.text, "Skelmar BASIC", b.host().errors[0].first, b.host().errors[0].second);
    EXPECT_EQ(d.caption, "Skelmar BASIC Run-Time Error (code Run3)");
    EXPECT_EQ(d.excerpt, "b% = 5 / a%");
}

} // namespace

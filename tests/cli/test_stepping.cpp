// skelmarc run --step, --step-over, --break and --speed: the lines a run pauses at and what each
// pause writes to standard error.

#include "skelmarc_process.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace {

using skelmar::test::skelmarc;

QString data(const char* name) { return QStringLiteral(SKELMAR_TEST_DATA "/stepping/") + QString::fromLatin1(name); }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The source line numbers of the pauses, in order.
std::vector<int> pauses(const std::string& err)
{
    std::vector<int> out;
    for (const std::string& l : lines(err)) {
        EXPECT_EQ(l.rfind("line ", 0), 0u) << l;
        out.push_back(std::stoi(l.substr(5)));
    }
    return out;
}

// A FOR loop over lines 15 to 19 whose body calls `show` (lines 8 to 10) on line 18.
TEST(Stepping, StepEntersTheCallAndStepOverRunsIt)
{
    const auto step = skelmarc({"run", data("loopcall.skp"), "--step"});
    const auto over = skelmarc({"run", data("loopcall.skp"), "--step-over"});
    ASSERT_EQ(step.status, 0) << step.err;
    ASSERT_EQ(over.status, 0) << over.err;
    EXPECT_EQ(step.out, "2\n4\n6\n6\n");
    EXPECT_EQ(over.out, step.out);

    const std::vector<int> iteration = {17, 18, 8, 9, 10, 19, 15};
    std::vector<int> expected = {13, 14, 15};
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), iteration.begin(), iteration.end());
    expected.insert(expected.end(), {20, 21});
    EXPECT_EQ(pauses(step.err), expected);

    // Step over is the same sequence less the lines inside the call.
    std::vector<int> outside;
    for (int l : expected)
        if (l < 8 || l > 10)
            outside.push_back(l);
    EXPECT_EQ(pauses(over.err), outside);

    // Each pause shows the variables in scope before the line runs, in the Variables table's
    // order; the procedure's own come last, and only while it runs.
    const auto s = lines(step.err);
    EXPECT_EQ(s[0], "line 13: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, total=0, i=0, name=?");
    EXPECT_EQ(s[2], "line 15: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, total=0, i=1, name='loop'");
    EXPECT_EQ(s[5], "line 8: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, total=1, i=1, name='loop', n=1, twice=0");
    EXPECT_EQ(s[6], "line 9: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, total=1, i=1, name='loop', n=1, twice=2");
    EXPECT_EQ(s[8], "line 19: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, total=1, i=1, name='loop'");
}

// fact(3) recursing down to fact(1); line 8 is the function's IF.
TEST(Stepping, BreakpointInARecursiveFunctionPausesOncePerActivationWithItsLocals)
{
    const auto r = skelmarc({"run", data("recursion.skp"), "--break", "8", "--break", "16"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "6\n");
    const std::string globals = "turtx=500, turty=500, turtd=0, turtt=2, turtc=0, r=0";
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{
                                "line 8: " + globals + ", result=0, n=3, here='in'",
                                "line 8: " + globals + ", result=0, n=2, here='in'",
                                "line 8: " + globals + ", result=0, n=1, here='in'",
                                "line 16: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, r=6",
                            }));

    // Line 11 holds the recursive call: the returns into it begin no line, so stepping shows
    // it once per activation, and line 12 (the END) once per return.
    const auto step = skelmarc({"run", data("recursion.skp"), "--step"});
    EXPECT_EQ(pauses(step.err), (std::vector<int>{15, 7, 8, 11, 7, 8, 11, 7, 8, 9, 12, 12, 12, 16, 17}));
}

// The same recursion in BASIC (a FN defined after END, whose code comes before the main
// program's), in Python and in Java (the program runs as a call of main): a breakpoint in the function
// shows each activation's locals, step enters the calls and step over keeps to the caller.
TEST(Stepping, BasicPythonAndJavaPauseInTheirFunctions)
{
    struct Case {
        const char* file;
        const char* breakLine;
        std::vector<std::string> atBreak;
        std::vector<int> step, stepOver;
    };
    const std::string basic = "TURTX%=500, TURTY%=500, TURTD%=0, TURTT%=2, TURTC%=0, r%=0";
    const std::string python = "turtx=500, turty=500, turtd=0, turtt=2, turtc=0, result%=0";
    const std::string java = "turtx=500, turty=500, turtd=0, turtt=2, turtc=0, r=0";
    const Case cases[] = {
        {"recursion.skb", "9",
         {"line 9: " + basic + ", result=0, n%=3, here$='in', f%=0", "line 9: " + basic + ", result=0, n%=2, here$='in', f%=0",
          "line 9: " + basic + ", result=0, n%=1, here$='in', f%=0"},
         {2, 8, 9, 10, 8, 9, 10, 8, 9, 10, 11, 11, 11, 3, 4},
         {2, 3, 4}},
        {"recursion.sky", "5",
         {"line 5: " + python + ", n=3, here='in'", "line 5: " + python + ", n=2, here='in'",
          "line 5: " + python + ", n=1, here='in'"},
         {10, 4, 5, 7, 4, 5, 7, 4, 5, 6, 11},
         {10, 11}},
        // Java: main is called by code that begins no line, so step over keeps to main.
        {"recursion.skj", "8",
         {"line 8: " + java + ", result=0, n=3, here='in', f=0", "line 8: " + java + ", result=0, n=2, here='in', f=0",
          "line 8: " + java + ", result=0, n=1, here='in', f=0"},
         {16, 7, 8, 10, 7, 8, 10, 7, 8, 9, 11, 11, 17},
         {16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto at = skelmarc({"run", data(c.file), "--break", c.breakLine});
        ASSERT_EQ(at.status, 0) << at.err;
        EXPECT_EQ(at.out, "6\n");
        EXPECT_EQ(lines(at.err), c.atBreak);
        const auto step = skelmarc({"run", data(c.file), "--step"});
        EXPECT_EQ(step.out, "6\n");
        EXPECT_EQ(pauses(step.err), c.step);
        EXPECT_EQ(pauses(skelmarc({"run", data(c.file), "--step-over"}).err), c.stepOver);
    }
    // The last line of each shows the result in the caller.
    EXPECT_EQ(lines(skelmarc({"run", data("recursion.skb"), "--break", "3"}).err),
              (std::vector<std::string>{"line 3: TURTX%=500, TURTY%=500, TURTD%=0, TURTT%=2, TURTC%=0, r%=6"}));
    EXPECT_EQ(lines(skelmarc({"run", data("recursion.sky"), "--break", "11"}).err),
              (std::vector<std::string>{"line 11: " + python + ", r=6"}));
    EXPECT_EQ(lines(skelmarc({"run", data("recursion.skj"), "--break", "17"}).err),
              (std::vector<std::string>{"line 17: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, r=6"}));
}

// A call that is a loop's whole body begins its own line before the call runs, in each loop
// form and language: the step reaches the call's line before the body, and a breakpoint there
// sees the value from before the call.
TEST(Stepping, ACallAsALoopBodyPausesAtItsLineBeforeTheCall)
{
    struct Case {
        const char* file;
        std::vector<int> step;
        const char* breakLine;
        std::vector<std::string> atBreak; // how each pause's line ends
    };
    const Case cases[] = {
        // FOR i := 1 TO 3 DO bump; (line 10; bump's body on line 5)
        {"loopbody.skp", {8, 9, 10, 5, 6, 9, 10, 5, 6, 9, 10, 5, 6, 9, 11, 12}, "10",
         {"i=1, s=0", "i=2, s=10", "i=3, s=20"}},
        // WHILE ... DO add(10); then REPEAT add(5) UNTIL: a procedure with a local and a parameter
        {"whilebody.skp", {10, 11, 12, 6, 7, 8, 11, 12, 6, 7, 8, 11, 12, 6, 7, 8, 11, 14, 6, 7, 8, 15, 14, 6, 7, 8, 15, 16, 17},
         "12", {"s=0", "s=10", "s=20"}},
        {"loopbody.skb", {2, 3, 4, 13, 5, 3, 4, 13, 5, 3, 4, 13, 5, 3, 6, 7, 13, 8, 6, 7, 13, 8, 6, 9, 10}, "7",
         {"s%=30, i%=4", "s%=40, i%=4"}},
        {"loopbody.sky", {11, 12, 13, 8, 12, 13, 8, 12, 13, 8, 12, 14, 15, 4, 5, 14, 15, 4, 5, 14, 15, 4, 5, 14, 16}, "15",
         {"s=0, i=3", "s=10, i=3", "s=20, i=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto step = skelmarc({"run", data(c.file), "--step"});
        ASSERT_EQ(step.status, 0) << step.err;
        EXPECT_EQ(pauses(step.err), c.step);
        const auto at = skelmarc({"run", data(c.file), "--break", c.breakLine});
        ASSERT_EQ(at.status, 0) << at.err;
        const std::vector<std::string> got = lines(at.err);
        ASSERT_EQ(got.size(), c.atBreak.size()) << at.err;
        for (size_t i = 0; i < got.size(); ++i) {
            const std::string& l = got[i];
            const std::string& tail = c.atBreak[i];
            EXPECT_EQ(l.rfind(std::string("line ") + c.breakLine + ": ", 0), 0u) << l;
            EXPECT_TRUE(l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) << l;
        }
    }
}

TEST(Stepping, ValuesOfArraysBooleansCharactersStringsAndReferences)
{
    const auto r = skelmarc({"run", data("values.skp"), "--break", "11"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "line 11: turtx=500, turty=500, turtd=0, turtt=2, turtc=0, a=[4, 5, 6], grid=[[0, 0], [7, 0]], "
                     "b=true, c='Q', s='it''s', k=41, x=41, t='it''s'\n");
}

TEST(Stepping, BreakpointsOnLinesThatNeverBeginWriteNothing)
{
    // Line 2 declares, line 99 is past the end.
    const auto r = skelmarc({"run", data("recursion.skp"), "--break", "2", "--break", "99"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "6\n");
}

TEST(Stepping, SpeedOneLinePerSecondOnTheVirtualClock)
{
    // Each source line begins with a second's wait: lines 5, 6 and 7 lie between the two
    // readings of the clock.
    const auto r = skelmarc({"run", data("timed.skp"), "--speed", "second", "--virtual-time"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "3000\n");
    const auto full = skelmarc({"run", data("timed.skp"), "--virtual-time"});
    EXPECT_EQ(full.out, "0\n");
}

TEST(Stepping, WrongUse)
{
    for (const QStringList& extra : {QStringList{"--break"}, QStringList{"--break", "0"}, QStringList{"--break", "x"},
                                     QStringList{"--speed", "warp"}}) {
        QStringList args = {"run", data("loopcall.skp")};
        args += extra;
        const auto r = skelmarc(args);
        EXPECT_EQ(r.status, 64) << extra.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
    // A compiled PCode file has no source lines to pause at.
    QTemporaryDir dir;
    const QString skc = dir.filePath("p.skc");
    ASSERT_EQ(skelmarc({"compile", data("loopcall.skp"), "-o", skc}).status, 0);
    const auto r = skelmarc({"run", skc, "--step"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(skelmarc({"run", skc}).out, "2\n4\n6\n6\n");
}

} // namespace

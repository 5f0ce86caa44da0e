// Whole programs compiled and run, under the default options and under the other calling and
// memory options, which change every call, frame and turtle access. Each output is what Java
// itself prints for the program (the natives aside).

#include "java_fixture.h"
#include "program_cases.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// Each entry holds a test name, the Java source and the exact text the run must write. The outputs
// pin Java's arithmetic: in IssueExample the loop skips 0, 3, 6 and 9, so 45 - 18 gives 27, and 7
// / -2 and -7 % 3 truncate toward zero to -3 and -1. In FieldsArraysAndMethods the squares 0, 1,
// 4, 9, 16 sum to 30; fill then leaves 0, 3, 6, 9, 12, and with a[2] raised to 106 and a[3] to 10
// the sum is 131. A changed source needs its output worked out again by hand.
const test::Program Sources[] = {
    {"IssueExample",
     "class T { int f(int n) { if (n < 2) return n; return f(n-1) + f(n-2); } void main() { int s = 0; for (int i = "
     "0; i < 10; i++) { if (i % 3 == 0) continue; s += i; } writeln(String.valueOf(s) + \" \" + f(10) + \" \" + (7 / "
     "-2) + \" \" + (-7 % 3)); } }",
     "27 55 -3 -1\n"},

    {"FieldsArraysAndMethods", R"(public class Demo
{
    final int N = 5;
    int[] a = new int[N];
    String name = "Ann";
    boolean flag;
    int counter = 10 * 2;

    static int sum(int[] xs)
    {
        int t = 0;
        for (int i = 0; i < xs.length; i++)
            t += xs[i];
        return t;
    }

    char next(char c) { return (char) (c + 1); }

    void fill(int[] xs, int v) { for (int i = 0; i < xs.length; i++) xs[i] = v * i; }

    public static void main(String[] args)
    {
        for (int i = 0; i < N; i++) a[i] = i * i;
        System.out.println("sum=" + sum(a) + " flag=" + flag + " " + !flag);
        fill(a, 3);
        a[2] += 100;
        a[3]++;
        System.out.println(sum(a) + " " + a[2] + " " + a[3] + " " + counter);
        char c = 'a';
        writeln("" + next(c) + (int) c + c);
        int[] b = {3, 1, 2};
        writeln(String.valueOf(b[0] + b[1] * b[2]) + " " + b.length);
        System.out.print(name);
        System.out.print(" ");
        System.out.println(42);
    }
}
)",
     "sum=30 flag=false true\n131 106 10 20\nb97a\n5 3\nAnn 42\n"},

    {"StringsAndLibrary", R"(class S {
    String twice(String s) { return s + s; }
    void main() {
        String s = "Hello, World";
        System.out.println(s.length() + " " + s.charAt(1) + " " + s.substring(7) + "|" + s.substring(0, 5));
        System.out.println(s.indexOf("World") + " " + s.indexOf("xyz") + " " + s.equals("x") + " " + s.contains("lo,"));
        System.out.println(s.toUpperCase() + " " + s.toLowerCase() + " " + "".isEmpty());
        String t = "ab"; t += 'c'; t += 5; t += true;
        System.out.println(t + " " + twice("xy") + " " + (t == "abc5true") + " " + (t != "abc"));
        System.out.println(Math.max(3, 9) + " " + Math.min(3, 9) + " " + Math.abs(-4) + " " + Integer.parseInt("42")
            + " " + Integer.MAX_VALUE + " " + (Integer.MAX_VALUE + 1) + " " + Integer.toString(-8));
        System.out.println(1 + 2 + "x" + 1 + 2 + " " + ('a' + 1) + " " + (char) ('a' + 1) + " " + 'z');
    }
}
)",
     "12 e World|Hello\n7 -1 false true\nHELLO, WORLD hello, world true\nabc5true xyxy true true\n9 3 4 42 "
     "2147483647 -2147483648 -8\n3x12 98 b z\n"},

    {"ControlFlow", R"(class C {
    int classify(int n) {
        switch (n % 4) {
            case 0: return 10;
            case 1:
            case 2: return 20;
            default: return 30;
        }
    }
    void main() {
        int k = 3;
        switch (k) { case 1: writeln("one"); break; case 3: writeln("three"); case 4: writeln("four"); break; default: writeln("other"); }
        char ch = 'b';
        switch (ch) { case 'a': writeln("A"); break; case 'b': writeln("B"); break; }
        switch (99) { case 1: writeln("no"); }
        int x = 10;
        do { x -= 3; } while (x > 0);
        writeln("x=" + x + " " + (x < 0 ? "neg" : "pos") + " " + classify(4) + classify(5) + classify(7));
        int total = 0;
        for (int i = 0, j = 10; i < j; i++, j--) total += j - i;
        int n = 0;
        while (true) { n++; if (n >= 7) break; }
        int found = -1;
        for (int i = 0; i < 10; i++) { if (i * i > 30) { found = i; break; } }
        boolean p = true && (x < 0 || 1 / 0 == 0);
        boolean q = false && 1 / 0 == 0;
        writeln(total + " " + n + " " + found + " " + p + " " + q + " " + (true ^ true) + " " + (6 & 3) + " " + (6 | 3));
        int y;
        if (x > 0) y = 1; else if (x == 0) y = 2; else y = 3;
        writeln("y=" + y);
    }
}
)",
     "three\nfour\nB\nx=-2 neg 102030\n30 7 6 true false false 2 7\ny=3\n"},

    {"RecursionAndWrapping", R"(class R {
    int ack(int m, int n) {
        if (m == 0) return n + 1;
        if (n == 0) return ack(m - 1, 1);
        return ack(m - 1, ack(m, n - 1));
    }
    boolean even(int n) { return n == 0 ? true : odd(n - 1); }
    boolean odd(int n) { return n == 0 ? false : even(n - 1); }
    String stars(int n) { if (n == 0) return ""; return "*" + stars(n - 1); }
    void main() {
        int big = 2147483647;
        big++;
        int m = 65536 * 65536 + 7;
        writeln(ack(2, 3) + " " + even(10) + " " + odd(7) + " " + stars(5) + " " + big + " " + m);
    }
}
)",
     "9 true true ***** -2147483648 7\n"},
};

// The parameter pairs one entry of Sources with a boolean that picks between the two sets of
// options, so a failure names both the program and the way it was built.
class Programs : public testing::TestWithParam<test::ProgramRun> {};

// The body leaves compiling, running and comparing to the shared helper, with test::Java choosing
// the language. A new program therefore needs just a new entry in the table.
TEST_P(Programs, RunAndWrite)
{
    test::expectProgramWrites<test::Java>(GetParam());
}

// Combine makes the full product: five programs times two option sets give ten tests. The order of
// the generators has to match ProgramRun, program first and boolean second.
INSTANTIATE_TEST_SUITE_P(Java, Programs, testing::Combine(testing::ValuesIn(Sources), testing::Bool()),
                         test::programRunName);

// The divisor arrives as an argument, so the fault appears when d(0) runs and not while compiling.
TEST(JavaRun, RunTimeErrorIsLocatedInTheSource)
{
    test::Java p("class T {\nint d(int x) {\nreturn 10 / x;\n}\nvoid main() {\nwriteln(\"\" + d(0));\n}\n}\n");
    ASSERT_TRUE(p.ok) << p.message();
    p.run();
    // This has to stop the test on failure, because the next line indexes the first error.
    ASSERT_EQ(p.host().errors.size(), 1u);
    // The message is searched for the code and its text, so whatever else the error string carries
    // does not affect the result; the whole string is printed on a mismatch.
    EXPECT_NE(p.host().errors[0].second.find("Run3: Division by zero"), std::string::npos) << p.host().errors[0].second;
}

// Reads the turtle back through its Java names after the natives have changed it. From the start
// at (500, 500) facing up, forward(100) lowers y to 400, right(90) sets the direction to 90, and
// blot(5) draws without moving.
TEST(JavaRun, TurtleNativesAndColours)
{
    test::Java p("class T { void main() { forward(100); right(90); colour(green); blot(5); writeln(turtx + \" \" + "
                 "turty + \" \" + turtd + \" \" + (turtc == green)); } }");
    // A program that failed to compile has nothing to run, so the test ends here with the
    // compiler's message.
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.run(), "500 400 90 true\n");
}

} // namespace

// Ordinary programs that once ran into a limit they should not have: string loops that filled the
// heap with temporaries nobody held, a traced run whose stored trace grew without bound, a
// returned string comparison, a memory display sized by a hostile file, a long string literal
// that formatting broke.

#include "skelmarc_process.h"
#include "pcode_asm.h"
#include "pcodefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using skelmar::test::crlf;
using skelmar::test::skelmarc;

class Limits : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    std::string read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }
};

int countLines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Each loop leaves one temporary behind per turn that nothing refers to; 10 000 turns fill the
// heap several times over.
TEST_F(Limits, StringLoopsDoNotRunOutOfHeap)
{
    struct Case {
        const char* name;
        std::string text;
        std::string last; // the last output line
    };
    const Case cases[] = {
        {"p.skp", "program p;\nvar i: integer;\nbegin\n  for i := 1 to 10000 do\n    writeln('line ' + str(i))\nend.\n",
         "line 10000"},
        {"p.skp",
         "program p;\nvar i, n: integer;\nbegin\n  for i := 1 to 10000 do\n    n := length(str(i));\n"
         "  writeln(str(n))\nend.\n",
         "5"},
        {"b.skb", "FOR I% = 1 TO 10000\n  WRITELN(\"line \" + STR(I%))\nNEXT\nEND\n", "line 10000"},
        {"y.sky", "def main():\n    for i in range(1, 10001, 1):\n        writeln('line ' + str(i))\n", "line 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = skelmarc({"run", file(c.name, crlf(c.text))});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), c.last.size() + 1);
        EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), c.last + "\n");
    }
}

// Loops whose dead strings lie below the fix point or under a value that keeps the top up: a
// string grown in a variable (the old values fixed below), a string parameter of a procedure,
// a string function's result, and an integer that runs through the heap's addresses. Each makes
// many times the heap's worth of strings and holds a few.
TEST_F(Limits, StringLoopsBelowTheFixPointComplete)
{
    struct Case {
        const char* name;
        std::string text;
        std::string out;
    };
    const std::string lines = "line 9999\nline 10000\n";
    const Case cases[] = {
        {"p.skp", "program p;\nvar i: integer; s: string;\nbegin\n  s := '';\n  for i := 1 to 2000 do\n    s := s + 'x';\n"
                  "  writeln(str(length(s)))\nend.\n", "2000\n"},
        {"p.skp", "program p;\nvar i: integer;\nprocedure say(t: string);\nbegin\n  if i > 9998 then\n    writeln(t)\nend;\n"
                  "begin\n  for i := 1 to 10000 do\n    say('line ' + str(i))\nend.\n", lines},
        {"p.skp", "program p;\nvar i: integer; s: string;\nfunction f(k: integer): string;\nbegin\n  result := 'line ' + str(k)\nend;\n"
                  "begin\n  for i := 1 to 10000 do begin\n    s := f(i);\n    if i > 9998 then\n      writeln(s)\n  end\nend.\n", lines},
        {"p.skp", "program p;\nvar i, n: integer;\nbegin\n  n := 0;\n  for i := 1 to 10000 do\n    n := n + length(str(i));\n"
                  "  writeln(str(n))\nend.\n", "38894\n"},
        {"b.skb", "S$ = \"\"\nFOR I% = 1 TO 2000\n  S$ = S$ + \"x\"\nNEXT\nWRITELN(STR(LENGTH(S$)))\nEND\n", "2000\n"},
        {"b.skb", "FOR I% = 1 TO 10000\n  PROCsay(\"line \" + STR(I%), I%)\nNEXT\nEND\nDEF PROCsay(T$, K%)\n"
                  "  IF K% > 9998 THEN WRITELN(T$)\nENDPROC\n", lines},
        {"b.skb", "FOR I% = 1 TO 10000\n  S$ = FNf$(I%)\n  IF I% > 9998 THEN WRITELN(S$)\nNEXT\nEND\nDEF FNf$(K%)\n"
                  "= \"line \" + STR(K%)\n", lines},
        {"b.skb", "N% = 0\nFOR I% = 1 TO 10000\n  N% = N% + LENGTH(STR(I%))\nNEXT\nWRITELN(STR(N%))\nEND\n", "38894\n"},
        {"y.sky", "def main():\n    s = ''\n    for i in range(1, 2001, 1):\n        s = s + 'x'\n    writeln(str(length(s)))\n",
         "2000\n"},
        {"y.sky", "def say(t, k):\n    if k > 9998:\n        writeln(t)\ndef main():\n    for i in range(1, 10001, 1):\n"
                  "        say('line ' + str(i), i)\n", lines},
        {"y.sky", "def f(k):\n    return 'line ' + str(k)\ndef main():\n    for i in range(1, 10001, 1):\n        s = f(i)\n"
                  "        if i > 9998:\n            writeln(s)\n", lines},
        {"y.sky", "def main():\n    n = 0\n    for i in range(1, 10001, 1):\n        n = n + length(str(i))\n    writeln(str(n))\n",
         "38894\n"},
        {"j.skj", "class P {\n    public static void main(String[] args) {\n        String s = \"\";\n"
                  "        for (int i = 1; i <= 2000; i++)\n            s = s + \"x\";\n        writeln(String.valueOf(s.length()));\n    }\n}\n",
         "2000\n"},
        {"j.skj", "class P {\n    static void say(String t, int k) {\n        if (k > 9998)\n            writeln(t);\n    }\n"
                  "    public static void main(String[] args) {\n        for (int i = 1; i <= 10000; i++)\n            say(\"line \" + i, i);\n    }\n}\n",
         lines},
        {"j.skj", "class P {\n    static String f(int k) {\n        return \"line \" + k;\n    }\n"
                  "    public static void main(String[] args) {\n        for (int i = 1; i <= 10000; i++) {\n            String s = f(i);\n"
                  "            if (i > 9998)\n                writeln(s);\n        }\n    }\n}\n",
         lines},
        {"j.skj", "class P {\n    public static void main(String[] args) {\n        int n = 0;\n"
                  "        for (int i = 1; i <= 10000; i++)\n            n = n + String.valueOf(i).length();\n        writeln(String.valueOf(n));\n    }\n}\n",
         "38894\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = skelmarc({"run", file(c.name, crlf(c.text))});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, 0);
    }
}

// Live strings that really fill the heap still stop the run; only a deep nest of calls is blamed
// on recursion.
TEST_F(Limits, RealHeapOverflowNamesItsCause)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"program p;\nvar i: integer; s: string;\nbegin\n  s := 'x';\n  for i := 1 to 200 do\n    s := s + s\nend.\n",
         "Heap overflow on string creation - the strings in use fill the Memory Heap"},
        {"program p;\nprocedure r(s: string);\nbegin\n  r(s + 'a')\nend;\nbegin\n  r('x')\nend.\n",
         "Heap overflow on string creation - probable cause is unterminated recursion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = skelmarc({"run", file("p.skp", crlf(c.text))});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message + "\n");
    }
}

TEST_F(Limits, PythonReturnsAStringComparison)
{
    const auto r = skelmarc({"run", file("y.sky", crlf("def eq(s):\n    return s == 'a'\ndef main():\n"
                                                       "    writeln(str(eq('a')) + str(eq('b')))\n"))});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "-10\n");
    EXPECT_EQ(r.status, 0);
}

// A compiled file whose MEMC claims two thousand million cells: the memory display at the run's
// end covers the machine's memory at most.
TEST_F(Limits, MemoryDisplayStaysInsideTheMemory)
{
    for (const char* source : {"MEMC 1 2000000000", "MEMC 1 -2000000000 MEMC 1 -2000000000", "LDIN -7 STMT MEMC 1 5"}) {
        for (const char* collision : {"true", "false"}) {
            SCOPED_TRACE(std::string(source) + " PreventCollision=" + collision);
            skelmar::machine::PCodeStore store;
            skelmar::test::assemble(store, source);
            const std::string bytes = skelmar::machine::encodePCode(store);
            const QString skc = file("m.skc", QByteArray(bytes.data(), static_cast<int>(bytes.size())));
            const QString memory = dir.filePath("m.txt");
            const auto r = skelmarc({"run", skc, "--memory", memory, "--set", QString("PreventCollision=") + collision});
            EXPECT_TRUE(r.status == 0 || r.status == 2) << r.status << r.err;
            const std::string text = read(memory);
            EXPECT_NE(text.find("MStack|0|"), std::string::npos);
            EXPECT_LT(text.size(), 2000000u);
        }
    }
}

// Asking for a trace turns tracing on, and the file holds every line of a long run.
TEST_F(Limits, TraceFileWithoutTraceOnRun)
{
    const QString trace = dir.filePath("t.txt");
    const auto r = skelmarc({"run", file("p.skp", crlf("program p;\nvar i: integer;\nbegin\n  for i := 1 to 3000 do\n"
                                                       "    i := i\nend.\n")),
                             "--trace", trace});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = read(trace);
    EXPECT_GT(countLines(text), 30000);
    EXPECT_EQ(text.substr(0, 2), "1|");
}

} // namespace

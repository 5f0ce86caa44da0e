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

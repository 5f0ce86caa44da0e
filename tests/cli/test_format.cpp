// skelmarc format: the formatted program on standard output, the saved options or the built-in
// layout, and the compile error with exit status 1.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the format command by running skelmarc on small source files and comparing the text it
// prints. The fixture writes each source into a temporary directory, and the helper returns exit
// status and both streams. Since the expected text is exact, one changed space or line end fails a
// test.
struct Outcome {
    int status;
    std::string out, err;
};

Outcome skelmarc(const QStringList& args)
{
    QProcess p;
    p.start(SKELMARC, args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

struct Format : ::testing::Test {
    QTemporaryDir dir;
    // The QFile is destroyed on return, which flushes and closes it, so skelmarc finds all the
    // bytes under the returned path.
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(Format, SavedOptionsOrTheBuiltInLayout)
{
    const QString p = file("p.skp", "program p; var x: integer; begin X := 1; {c} end.\r\n");
    Outcome r = skelmarc({"format", p});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "PROGRAM p;\nVAR x: integer;\nBEGIN\n X:=1 {c}\nEND.\n");
    r = skelmarc({"format", p, "--builtin-layout"});
    // Only the variable differs from the result above: X stayed as typed there and becomes x here.
    EXPECT_EQ(r.out, "PROGRAM p;\nVAR x: integer;\nBEGIN\n x:=1 {c}\nEND.\n");
    const QString o = file("o.sko", "{EDIT MENU SETTINGS - autoformat options}\r\nNoComments\r\nRetainSpacing+\r\n");
    // Each setting shows in the result: {c} is gone, the spaces around := stay, and --set leaves
    // the keywords in lower case.
    r = skelmarc({"format", p, "--options", o, "--set", "UpperCaseStructure=-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "program p;\nvar x: integer;\nbegin\n X := 1\nend.\n");
    r = skelmarc({"format", file("b.skb", "x% = 1 : IF x% > 0 THEN WRITE(\"y\")\r\nEND\r\n")});
    EXPECT_EQ(r.out, "x%=1 :\nIF x%>0 THEN WRITE(\"y\")\nEND\n");
    r = skelmarc({"format", file("y.sky", "def main():\r\n        x = 1\r\n")});
    EXPECT_EQ(r.out, "def main():\n  x=1\n");
}

TEST_F(Format, AProgramThatDoesNotCompile)
{
    // Formatted up to the error's line, the rest as it was, and the error of the formatted text.
    const Outcome r = skelmarc({"format", file("e.skp", "program p; begin forward(10);\r\n  right(90 end.\r\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "PROGRAM p;\nBEGIN\n forward(10);\n  right(90 end.\n");
    EXPECT_EQ(r.err.rfind("skelmarc: " + dir.filePath("e.skp").toStdString() + ": compile error\nERROR  (code ", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find("in line 4:"), std::string::npos) << r.err;
    EXPECT_EQ(skelmarc({"format", dir.filePath("missing.skp")}).status, 66);
    EXPECT_EQ(skelmarc({"format"}).status, 64);
}

} // namespace

// skelmarc example: a built-in example as the window loads it, and each language's list.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs skelmarc as a child process and checks its example command from outside, by exit status,
// standard output and standard error. One helper returns the three together and the tests compare
// them with literal text. Two tests also save a printed example to a temporary file and give it
// back to skelmarc, so the printed text has to be a complete program.
struct Shown {
    int status;
    std::string out, err;
};

// Puts "example" in front of the arguments, so callers pass only what follows it. Both streams are
// read after the wait of up to 60000 ms.
Shown example(const QStringList& args)
{
    QProcess p;
    p.start(SKELMARC, QStringList{"example"} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

TEST(ExampleCommand, PrintsAnExampleThatRunsAsPrinted)
{
    const Shown shown = example({"pascal", "5"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // With position 0, rfind can match only at the start, so this is a prefix test: 0 on a match,
    // npos otherwise.
    EXPECT_EQ(shown.out.rfind("PROGRAM forloop;\n{A FOR loop counts", 0), 0u);

    // What it prints is a program: it runs and writes what its comments promise.
    QTemporaryDir dir;
    const QString file = dir.filePath("loop.skp");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(shown.out));
    f.close();
    QProcess run;
    run.start(SKELMARC, {"run", file});
    run.waitForFinished(60000);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.readAllStandardOutput().startsWith("Square number 1 is 30 long\n"));
}

TEST(ExampleCommand, PrintsAJavaExampleAsTheFormatterLaysItOut)
{
    const Shown shown = example({"java", "5"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.rfind("class forloop\n{\n  /* A for loop counts", 0), 0u) << shown.out;
    QTemporaryDir dir;
    const QString file = dir.filePath("loop.skj");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(shown.out));
    f.close();
    QProcess format;
    // Without --builtin-layout the result would depend on saved options. Output equal to the input
    // shows the example is already laid out that way.
    format.start(SKELMARC, {"format", file, "--builtin-layout"});
    format.waitForFinished(60000);
    EXPECT_EQ(format.readAllStandardOutput().toStdString(), shown.out);
    QProcess run;
    run.start(SKELMARC, {"run", file});
    run.waitForFinished(60000);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.readAllStandardOutput().startsWith("Square number 1 is 30 long\n"));
}

TEST(ExampleCommand, ListsNumbersGroupsAndNames)
{
    const Shown pascal = example({"pascal", "--list"});
    ASSERT_EQ(pascal.status, 0);
    EXPECT_EQ(pascal.out.rfind("1|1|Simple drawing with pauses\n2|1|Olympic rings 1 (using PENUP)\n", 0), 0u);
    // The leading newline ties 20 to the start of a row, so it cannot match inside a longer
    // number. The first row has no newline before it and needs the prefix test.
    EXPECT_NE(pascal.out.find("\n20|2|Reference parameters (using VAR)\n"), std::string::npos);
    EXPECT_NE(pascal.out.find("\n40|5|Iterated Prisoner's Dilemma\n"), std::string::npos);
    const Shown python = example({"python", "--list"});
    EXPECT_EQ(python.out.find("\n20|"), std::string::npos); // Python has no example 20
    EXPECT_NE(python.out.find("\n39|5|Schelling's segregation model\n"), std::string::npos);
    const Shown java = example({"java", "--list"});
    ASSERT_EQ(java.status, 0);
    EXPECT_EQ(java.out.rfind("1|1|Simple drawing with pauses\n", 0), 0u);
    EXPECT_EQ(java.out.find("\n20|"), std::string::npos);
    EXPECT_NE(java.out.find("\n33|4|Snake (classic game)\n"), std::string::npos);
}

TEST(ExampleCommand, WrongUsage)
{
    // 41 is just past the range and x is no number, yet both get the range message. BASIC 29 and
    // Java 20 are within it but have no example.
    const struct {
        QStringList args;
        std::string err;
    } cases[] = {
        {{"basic", "29"}, "skelmarc: Example \"Solar system (using ARRAY)\" is not yet available in BASIC\n"},
        {{"pascal", "41"}, "skelmarc: the example number must be 1 to 40\n"},
        {{"pascal", "x"}, "skelmarc: the example number must be 1 to 40\n"},
        {{"java", "20"}, "skelmarc: Example \"Reference parameters (using RETURN)\" is not yet available in Java\n"},
        {{"cobol", "1"}, "skelmarc: example takes pascal, basic, python or java\n"},
        {{"pascal"}, "skelmarc: example takes a language and a number, or a language and --list\n"},
    };
    for (const auto& c : cases) {
        const Shown r = example(c.args);
        EXPECT_EQ(r.status, 64) << c.args.join(' ').toStdString();
        // Only the start of standard error is compared, so more text may follow the message.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args.join(' ').toStdString();
    }
}

} // namespace

// The command line as a Unix user writes it: both option forms, "-" for standard input, and
// usage errors of one line.

#include <QFile>
#include <QTemporaryDir>

#include "skelmarc_process.h"

#include <gtest/gtest.h>

namespace {

using skelmar::test::crlf;
using skelmar::test::skelmarc;

// Each test gets its own fixture object, so its own temporary directory and a freshly written
// p.skp, and the directory goes away with the object. The tests pass argument lists, and sometimes
// text for standard input, to skelmarc() and compare the status, out and err that come back.
class CliParsing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString prog;
    // A failed assertion here makes GoogleTest skip the test body, so no test runs against a
    // program that was not written. The file is closed when f leaves scope, before the body
    // starts.
    void SetUp() override
    {
        // Random numbers, input and a drawing, so that each option shows in the output.
        prog = dir.filePath("p.skp");
        QFile f(prog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The output is the random number on its first line and the echoed input on its second. A
        // lost --seed would show in one and a lost --input in the other.
        f.write(crlf("program p;\nvar s: string;\nbegin\n  writeln(str(random(1000)));\n  s := readln;\n  writeln(s);\n"
                     "  forward(100);\nend.\n"));
    }
};

TEST_F(CliParsing, ValuesJoinedOrApartMeanTheSame)
{
    // This run is the reference for the cases below, hence the ASSERT. The C++ text "hi\\n" passes
    // a backslash and an n as two characters, and the command turns them into the line end that
    // readln waits for.
    const auto apart = skelmarc({"run", prog, "--seed", "3", "--input", "hi\\n", "--max-cycles", "100000"});
    ASSERT_EQ(apart.status, 0) << apart.err;
    // Options may stand before the command, between it and the file, or after both. In the third
    // case "hi" and "\\n" join to the same line as "hi\\n", and in the last "--" comes before the
    // file name.
    const struct {
        QStringList args;
    } cases[] = {
        {{"run", prog, "--seed=3", "--input=hi\\n", "--max-cycles=100000"}},
        {{"--seed=3", "run", "--input", "hi\\n", prog, "--max-cycles", "100000"}},
        {{"run", "--input=hi", "--seed", "3", "--input=\\n", prog}}, // --input adds up
        {{"run", "--seed", "9", "--seed=3", "--input=hi\\n", "--", prog}}, // the last --seed wins
    };
    for (const auto& c : cases) {
        const auto r = skelmarc(c.args);
        EXPECT_EQ(r.status, 0) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_EQ(r.out, apart.out) << c.args.join(' ').toStdString();
    }
    // A value may begin with a dash when it is joined to its option.
    const auto dash = skelmarc({"run", prog, "--input=-x\\n"});
    // No --seed is given here, so the first line can be any number and is cut off. With
    // "417\n-x\n" the line end is at 3 and the text from 4 on is "-x\n".
    EXPECT_EQ(dash.out.substr(dash.out.find('\n') + 1), "-x\n");
    // Pictures and files named either way.
    const QString png = dir.filePath("c.png");
    EXPECT_EQ(skelmarc({"run", prog, "--input=a\\n", "--canvas=" + png}).status, 0);
    EXPECT_TRUE(QFile::exists(png));
    const QString skc = dir.filePath("p.skc");
    // The short option takes its value joined without an equals sign, as in -op.skc.
    EXPECT_EQ(skelmarc({"compile", prog, "-o" + skc}).status, 0);
    EXPECT_TRUE(QFile::exists(skc));
    // The compiled file must behave as its source does: the same seed and input give the output of
    // the reference run.
    EXPECT_EQ(skelmarc({"run", skc, "--seed", "3", "--input", "hi\\n"}).out, apart.out);
}

TEST_F(CliParsing, UsageErrorsAreOneLineAndAPointer)
{
    // message holds just the part that differs. The check below adds the "skelmarc: " in front and
    // the pointer to --help behind.
    const struct {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"run", prog, "--seed"}, "--seed needs a number"},
        {{"run", prog, "--seed=x"}, "--seed needs a number"},
        {{"run", prog, "--seed="}, "--seed needs a number"},
        {{"run", prog, "--max-cycles=0"}, "--max-cycles needs a positive number"},
        {{"run", prog, "--trace"}, "--trace needs a file name"},
        {{"run", prog, "--speed=warp"}, "--speed takes full, fast, slow or second"},
        {{"run", prog, "--language", "cobol"}, "--language takes pascal, basic, python or java"},
        {{"run", prog, "--set=Stack"}, "--set needs KEY=VALUE"},
        {{"compile", prog, "-o"}, "-o needs a file name"},
        {{"run", prog, "--bogus"}, "unknown option --bogus"},
        {{"run", prog, "--bogus=1"}, "unknown option --bogus"},
        {{"run"}, "run takes one file"},
        {{"run", prog, prog}, "run takes one file"},
        {{"jump", prog}, "unknown command jump"},
        {{}, "no command given"},
        {{"run", "-"}, "- reads the program from standard input: name its language with --language"},
        {{"run", prog, "--canvas", "x.jpg"}, "--canvas writes .bmp or .png pictures, not .jpg"},
        {{"run", prog, "--canvas=pic"}, "--canvas writes .bmp or .png pictures; pic has no extension"},
    };
    for (const auto& c : cases) {
        const auto r = skelmarc(c.args);
        EXPECT_EQ(r.status, 64) << c.args.join(' ').toStdString();
        // The whole of err is compared, so an extra line fails the case. For --bogus=1 the message
        // names the option without its value.
        EXPECT_EQ(r.err, "skelmarc: " + c.message + "\nsee skelmarc --help\n") << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
    // The canvas is refused before the program runs: nothing it would write comes out.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.jpg")));
    // --help is still the whole text, wherever it stands.
    const auto help = skelmarc({"run", prog, "--seed", "--help"});
    // --help stands where --seed expects its number, yet the help text wins over "--seed needs a
    // number".
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the very start only, so this means "begins with". The
    // same idiom serves in the tests below.
    EXPECT_EQ(help.out.rfind("usage: skelmarc COMMAND FILE [options]", 0), 0u);
    EXPECT_NE(help.out.find("--seed N"), std::string::npos);
}

TEST_F(CliParsing, DashReadsTheProgramFromStandardInput)
{
    // The text starts with a UTF-8 byte order mark and an empty line, and its lines end in CRLF.
    // None of this may disturb the compilation or show in the output.
    const QByteArray basic = "\xEF\xBB\xBF\r\nWRITELN(\"from a pipe\")\r\nEND\r\n";
    auto r = skelmarc({"run", "-", "--language=basic"}, basic);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "from a pipe\n");
    // Line numbers are those of the text as the window would hold it.
    r = skelmarc({"run", "--language", "basic", "-"}, "\nIF 1\r\nEND\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("skelmarc: standard input: compile error\nERROR  (code ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" in line 1:"), std::string::npos) << r.err;
    r = skelmarc({"table", "Variables", "-", "--language=python"}, "def main():\n  x = 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The leading line end ties the match to the start of a row, and the last bar closes the
    // second field.
    EXPECT_NE(r.out.find("\nx|(1) main|"), std::string::npos) << r.out;
    // Without -o the formatted program goes to standard output, with its keyword in capitals.
    r = skelmarc({"format", "-", "--language", "pascal"}, "program p; begin forward(10) end.\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("PROGRAM p;", 0), 0u) << r.out;
    const QString skc = dir.filePath("in.skc");
    EXPECT_EQ(skelmarc({"compile", "-", "--language=pascal", "-o", skc}, "program p; begin end.\n").status, 0);
    EXPECT_TRUE(QFile::exists(skc));
    // The same program compiled just above; without -o the command is refused as a usage error,
    // with status 64.
    r = skelmarc({"compile", "-", "--language=pascal"}, "program p; begin end.\n");
    EXPECT_EQ(r.status, 64);
    // Empty input has a status of its own, 66, apart from 64 for usage and 1 for a compile error.
    r = skelmarc({"run", "-", "--language=pascal"}, "");
    EXPECT_EQ(r.status, 66);
    EXPECT_EQ(r.err, "skelmarc: standard input: no program in the file (it is empty)\n");
}

TEST_F(CliParsing, EachFilesMessagesBeginWithTheFile)
{
    // A loop over a class's folder reads which program each message is about.
    const QString bad = dir.filePath("bad.skb");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("IF 1\r\nEND\r\n");
    // f stays in scope while the commands run, so it must be closed here. Otherwise the bytes
    // could still sit in its buffer when skelmarc opens the file.
    f.close();
    for (const char* command : {"run", "compile", "format"}) {
        // All three commands get the same arguments, -o included, and must stop at the compile
        // error with status 1.
        const auto r = skelmarc({command, bad, "-o", dir.filePath("o.skc")});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err.rfind("skelmarc: " + bad.toStdString() + ": compile error\nERROR  (code ", 0), 0u)
            << command << "\n" << r.err;
    }
    const QString missing = dir.filePath("missing.skp");
    const QString empty = dir.filePath("empty.skp");
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves a
    // file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath("notes.txt");
    QFile(text).open(QIODevice::WriteOnly);
    // missing is never created, empty has no content, and text has an extension that is not a
    // program's. Only the beginning of each message is compared, so the reason after the file name
    // may differ.
    for (const QString& file : {missing, empty, text}) {
        const auto r = skelmarc({"run", file});
        EXPECT_EQ(r.err.rfind("skelmarc: " + file.toStdString() + ": ", 0), 0u) << r.err;
    }
}

} // namespace

/*
 * Runs the command line tool skelmarc as a separate process and compares its exit status, standard
 * output, standard error and written files with exact expectations. Tests either assemble PCode
 * text through the fixture's own machine into a compiled file, or write Pascal and BASIC sources,
 * and pass the path to the tool. The statuses checked form a scheme that has to stay stable: 0 for
 * success, 1 a compile error, 2 a run time error, 3 a stopped run, 64 wrong usage, 66 unusable
 * input, 70 an incomplete installation, 74 a failed write.
 */
#include "pcode_asm.h"
#include "pcodefile.h"

#include <QProcess>
#include <QTemporaryDir>

#include "skelmarc_process.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

// A PNG file read back; no pixels when it cannot be read.
struct Picture {
    // Both stay 0 until stbi_load fills them in. isNull() looks at the pixels and not at these, so
    // test isNull() before trusting a size.
    int width = 0, height = 0;
    // One entry for each pixel, row after row from the top left, packed as 0xRRGGBB: red 255,
    // green 128, blue 0 becomes 0xFF8000. The top byte stays 0.
    std::vector<uint32_t> rgb;
    explicit Picture(const QString& path)
    {
        int channels = 0;
        // The last argument asks for three channels whatever the file holds, so the loop below can
        // step by 3; channels receives the file's own count and is not used.
        unsigned char* p = stbi_load(path.toLocal8Bit().constData(), &width, &height, &channels, 3);
        if (!p)
            return;
        for (int i = 0; i < width * height; ++i)
            rgb.push_back(uint32_t(p[3 * i]) << 16 | uint32_t(p[3 * i + 1]) << 8 | p[3 * i + 2]);
        // The buffer belongs to stb_image and is freed once its pixels are copied; the early
        // return above has nothing to free.
        stbi_image_free(p);
    }
    bool isNull() const { return rgb.empty(); }
    // Has no range check: x must be below width and y below height. In a picture 1000 wide, (500,
    // 450) is entry 450 * 1000 + 500 = 450500.
    uint32_t pixel(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

using skelmar::test::crlf;
using skelmar::test::skelmarc;

// GoogleTest builds a new fixture for each TEST_F, so no test sees the files or the machine of
// another. Within one test the directory and the machine are shared by the calls to compiled() and
// file().
class Cli : public ::testing::Test {
protected:
    QTemporaryDir dir;
    skelmar::test::RecordingHost host;
    skelmar::machine::Settings settings;
    // Has to be declared after host and settings: members are constructed in declaration order,
    // and the machine is built from both.
    skelmar::machine::Machine machine{host, settings};

    // Assembles the source into the fixture's machine and writes that machine's PCode under the
    // temporary directory. Without a name each call writes p.skc again, which suits tests that
    // finish one run before preparing the next; runs that overlap need names of their own.
    QString compiled(const std::string& source, const char* name = "p.skc")
    {
        skelmar::test::assemble(machine.pcode(), source);
        const QString path = dir.filePath(name);
        std::string error;
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(skelmar::machine::writePCodeFile(path.toStdString(), machine.pcode(), error)) << error;
        return path;
    }
    // Writes the bytes just as given, so a source that needs Windows line ends goes through crlf()
    // first. The file is closed when f goes out of scope, before the caller can hand the path to
    // skelmarc.
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // WriteOnly alone also truncates, so a second call with the same name leaves nothing of
        // the longer old content.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(Cli, RunPrintsOutputPaneOnStdout)
{
    const auto r = skelmarc({"run", compiled("LSTR \"Hello\" TEXT NEWL LDIN 42 ITOS TEXT")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The output ends right after 42: skelmarc adds no line end of its own when the program did
    // not write one.
    EXPECT_EQ(r.out, "Hello\n42");
    EXPECT_EQ(r.err, "");
}

// Separates a program that fails (2) from one that the tool stops (3). The two status 3 cases
// would otherwise never end: JUMP 1 goes back to its own line, and RDLN waits for a line that
// cannot come.
TEST_F(Cli, ExitStatuses)
{
    struct Case {
        std::string source;
        QStringList extra;
        int status;
        std::string errStart;
    };
    // In "at 1.5" the 1 is the PCode line and the 5 the position in it: LDIN 1 takes positions 1
    // and 2, LDIN 0 takes 3 and 4, so DIV stands at 5. SUBR 1 calls its own line without
    // returning, until the return stack is full.
    const std::vector<Case> cases = {
        {"LDIN 1 LDIN 0 DIV", {}, 2, "Run3: Division by zero at 1.5"},
        {"SUBR 1", {}, 2, "Subroutine return stack overflow"},
        {"JUMP 1", {"--max-cycles", "5000"}, 3, "skelmarc: stopped after 5000 instructions"},
        {"RDLN", {}, 3, "skelmarc: stopped while waiting for a line of input, but the program has no key buffer"},
    };
    for (const auto& c : cases) {
        const auto r = skelmarc(QStringList{"run", compiled(c.source)} + c.extra);
        EXPECT_EQ(r.status, c.status) << c.source;
        // Only the start is compared, so further text may follow the message. substr also copes
        // with an error text shorter than errStart, which then simply fails to match.
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart) << c.source;
        EXPECT_EQ(r.out, "") << c.source;
    }
}

TEST_F(Cli, UsageErrors)
{
    EXPECT_EQ(skelmarc({}).status, 64);
    // This test makes no x.skc, but a missing file would give 66; the 64 is for the unknown
    // command.
    EXPECT_EQ(skelmarc({"jump", "x.skc"}).status, 64);
    EXPECT_EQ(skelmarc({"run", compiled("NULL"), "--bogus"}).status, 64);
    const auto r = skelmarc({"run", compiled("NULL"), "--set", "NoSuchKey=1"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("NoSuchKey"), std::string::npos);
}

TEST_F(Cli, BrokenPCodeFilesAreReportedNotRun)
{
    // Writes each word as four bytes, lowest first: 10001 is 0x2711 and becomes 11 27 00 00. The
    // cast to unsigned gives a negative word a well defined shift.
    auto le = [](std::initializer_list<int32_t> words) {
        QByteArray b;
        for (int32_t w : words)
            for (int i = 0; i < 4; ++i)
                b.append(static_cast<char>((static_cast<uint32_t>(w) >> (8 * i)) & 0xFF));
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // The first word is the number of lines and the fourth the number of values in the first line.
    // So short.skc promises 2 lines, gives one value (80) for the first and ends before the
    // second. The text file is 16 bytes, a whole number of words, and must be refused for its
    // content; odd.skc is not even one word long.
    const std::vector<Case> cases = {
        {"short.skc", le({2, 1, 0, 1, 80}), "truncated"},
        {"many.skc", le({10001, 1, 0}), "claims 10001 lines"},
        {"wide.skc", le({1, 1, 0, 501}), "claims 501 values"},
        {"text.skc", QByteArray("program hello;\r\n"), "not a compiled PCode file"},
        {"odd.skc", QByteArray("abc"), "not a compiled PCode file"},
    };
    for (const auto& c : cases) {
        const QString path = file(c.name, c.bytes);
        const auto r = skelmarc({"run", path});
        EXPECT_EQ(r.status, 66) << c.name;
        EXPECT_NE(r.err.find(path.toStdString()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // Exactly one line end means a one-line message: the file is refused once, with no run
        // time error after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(skelmarc({"run", dir.filePath("missing.skc")}).status, 66);
}

TEST_F(Cli, TraceAndSettings)
{
    const QString trace = dir.filePath("t.txt");
    const auto r = skelmarc({"run", compiled("LDIN 7 LDIN 8"), "--trace", trace, "--set", "TraceOnRun=+", "--set",
                             "TraceDisplay=Height"});
    EXPECT_EQ(r.status, 0) << r.err;
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // LDIN 7 takes two positions, so the second instruction is at 1.3. The last three columns are
    // the top of the stack, the value under it and the height: 7, blank, 1 and then 8, 7, 2.
    EXPECT_EQ(f.readAll().toStdString(), "1|1.1|LDIN|7|Pd U|0|0/0|7||1\n2|1.3|LDIN|8|Pd U|0|0/0|8|7|2\n");
}

TEST_F(Cli, StackSizeSetting)
{
    // LSTR leaves a number for the string, not its text, and ITOS prints that number. It equals
    // the stack size, so this short program shows which setting the run really used.
    const auto r = skelmarc({"run", compiled("LSTR \"x\" ITOS TEXT"), "--set", "StackSize=4000"});
    EXPECT_EQ(r.out, "4000");
    EXPECT_EQ(skelmarc({"run", compiled("NULL"), "--set", "StackSize=50"}).status, 64);
}

TEST_F(Cli, SeedMakesRandomRepeatable)
{
    const QString p = compiled("LDIN 1000000 RAND ITOS TEXT LDIN 1000000 RAND ITOS TEXT");
    const auto a = skelmarc({"run", p, "--seed", "7"});
    const auto b = skelmarc({"run", p, "--seed", "7"});
    EXPECT_EQ(a.out, b.out);
    // Two runs that both failed would print nothing and compare equal, so the output must also be
    // shown to exist.
    EXPECT_FALSE(a.out.empty());
}

TEST_F(Cli, VirtualTimeMakesWaitsInstantAndDeterministic)
{
    const QString p = compiled("LDIN 60000 WAIT TIME ITOS TEXT LDIN 27 LDIN 500 TDET ITOS TEXT");
    const auto a = skelmarc({"run", p, "--virtual-time"});
    EXPECT_EQ(a.status, 0) << a.err;
    // This is two numbers written without a gap: TIME gives 60000 after the wait of 60000, then
    // TDET gives 0 because no key came within its 500.
    EXPECT_EQ(a.out, "600000");
    EXPECT_EQ(skelmarc({"run", p, "--virtual-time"}).out, a.out);
}

TEST_F(Cli, TypedInputFromOptionAndStandardInput)
{
    // A key buffer as the start-up code makes it, then two lines read and echoed to the output.
    const QString p = compiled("LDIN 32 BUFR LDIN 1 SPTR HFIX; RDLN TEXT NEWL; RDLN TEXT NEWL");
    // The option holds a backslash and an n, two characters that skelmarc turns into a line end.
    // The first RDLN is served from the option and the second from standard input, which shows the
    // order of the two sources.
    auto r = skelmarc({"run", p, "--input", "abc\\n", "--virtual-time"}, "xyz\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "abc\nxyz\n");

    // With standard input empty the second RDLN finds no line. The output is "only one" and its
    // NEWL, then the empty text and the NEWL of the halted line, hence two line ends.
    r = skelmarc({"run", p, "--input", "only one\\n", "--virtual-time"});
    EXPECT_EQ(r.status, 3);
    // The halted RDLN gives what it had (nothing) and the rest of its line still runs.
    EXPECT_EQ(r.out, "only one\n\n");
    EXPECT_NE(r.err.find("waiting for a line of input, but the input has ended"), std::string::npos) << r.err;
}

TEST_F(Cli, ParallelRunsDoNotInterfere)
{
    // Held by pointer because a QProcess can be neither copied nor moved, which a vector of values
    // would need when it grows.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 8; ++i) {
        // Each run has its own file name. With the default name a later compiled() would overwrite
        // p.skc while an earlier process might still be reading it.
        const QString p = compiled("LDIN " + std::to_string(i) + " ITOS TEXT", ("p" + std::to_string(i) + ".skc").c_str());
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(SKELMARC, {"run", p});
    }
    for (int i = 0; i < 8; ++i) {
        // The limit is 60 seconds for each process. ASSERT ends the test here, since the exit code
        // and output of an unfinished process mean nothing.
        ASSERT_TRUE(runs[i]->waitForFinished(60000));
        EXPECT_EQ(runs[i]->exitCode(), 0);
        EXPECT_EQ(runs[i]->readAllStandardOutput().toStdString(), std::to_string(i));
    }
}

TEST_F(Cli, PascalSourcesCompileAndRun)
{
    const QString p = file("sq.skp", crlf("program squares;\nvar i: integer;\nbegin\n  for i := 1 to 3 do\n"
                                          "    writeln(str(i * i));\n  forward(100)\nend.\n"));
    const QString png = dir.filePath("c.png");
    const auto r = skelmarc({"run", p, "--canvas", png});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n4\n9\n");
    const Picture image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::pair(image.width, image.height), std::pair(1000, 1000));
    // The turtle starts at (500, 500) in the middle of the canvas and forward(100) moves it up, so
    // (500, 450) is halfway along the line.
    EXPECT_EQ(image.pixel(500, 450) & 0xFFFFFF, 0u) << "the line forward from home is black";

    // The compiled file runs the same.
    const QString skc = dir.filePath("sq.skc");
    EXPECT_EQ(skelmarc({"compile", p, "-o", skc}).status, 0);
    EXPECT_EQ(skelmarc({"run", skc}).out, "1\n4\n9\n");
}

// The canvas is the machine's own bitmap: no program, drawing or not, loads Qt Gui and the
// libraries it pulls in (loading them costs more than a short program's whole run). The dynamic
// loader says what it loads when LD_DEBUG asks it to.
TEST_F(Cli, NoProgramLoadsTheGraphicsLibraries)
{
    // Runs one program with the loader's log switched on and returns whether Qt Gui and FreeType
    // appear in it, in that order. The log arrives on standard error, so this run's error text
    // cannot be compared with anything else.
    auto loads = [](const QString& program) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the system environment, so that skelmarc still finds what it needs
        // and only this child process writes the log.
        env.insert("LD_DEBUG", "files");
        p.setProcessEnvironment(env);
        p.start(SKELMARC, {"run", program});
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0);
        const QByteArray log = p.readAllStandardError();
        return std::pair{log.contains("libQt6Gui.so"), log.contains("libfreetype.so")};
    };
    const QString text = file("t.skp", crlf("program t;\nbegin\n  writeln('no drawing')\nend.\n"));
    EXPECT_EQ(loads(text), std::pair(false, false));
    // The three statements use the canvas in different ways: drawing a line, reading a pixel back
    // and printing text. The last would be the likeliest to pull in a font library.
    for (const char* statement : {"forward(10)", "writeln(str(pixcol(5, 5)))", "print('A', 0, 12)"}) {
        const QString draws = file("d.skp", crlf(std::string("program d;\nbegin\n  ") + statement + "\nend.\n"));
        EXPECT_EQ(loads(draws), std::pair(false, false)) << statement;
    }
}

TEST_F(Cli, BasicSourcesCompileRunTableAndExport)
{
    const QString p = file("sq.skb", crlf("REM squares\nFOR i% = 1 TO 3\n  WRITELN(STR(FNsq(i%)))\nNEXT\n"
                                          "FORWARD(100)\nEND\nDEF FNsq(n%)\n= n% * n%\n"));
    const QString png = dir.filePath("c.png");
    auto r = skelmarc({"run", p, "--canvas", png});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n4\n9\n");
    const Picture image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(500, 450) & 0xFFFFFF, 0u);

    const QString skc = dir.filePath("sq.skc");
    EXPECT_EQ(skelmarc({"compile", p, "-o", skc}).status, 0);
    EXPECT_EQ(skelmarc({"run", skc}).out, "1\n4\n9\n");

    r = skelmarc({"table", "Lexemes", p});
    // BASIC heads the first column "Lexeme" where the Pascal table has "Lex"; the other headings
    // are the same.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    r = skelmarc({"table", "Subroutines", p});
    EXPECT_NE(r.out.find("\n1|Integer|FNsq|1: i|"), std::string::npos) << r.out;

    const QString skx = dir.filePath("sq.skx");
    r = skelmarc({"export", p, "-o", skx});
    EXPECT_EQ(r.status, 0) << r.err;
    QFile f(skx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The export records its language, because the extension .skx no longer tells it; the run
    // below depends on it to compile the text as BASIC.
    EXPECT_TRUE(bytes.contains("<language>BASIC</language>")) << bytes.left(200).toStdString();
    EXPECT_EQ(skelmarc({"run", skx}).out, "1\n4\n9\n");

    const std::string bad = file("bad.skb", crlf("x% = 1\nIF x% = 1\nENDIF\nEND\n")).toStdString();
    r = skelmarc({"run", QString::fromStdString(bad)});
    EXPECT_EQ(r.status, 1);
    // The whole text is compared, so the path, the error code, the line number and the quoted
    // source line are all fixed, and no second error may follow the first.
    EXPECT_EQ(r.err, "skelmarc: " + bad + ": compile error\n"
                     "ERROR  (code Syn5if) in line 2:  IF expression should be followed immediately by THEN\n"
                     "2    IF x% = 1\n");
    r = skelmarc({"run", file("zero.skb", crlf("a% = 0\nWRITELN(\"x\")\nb% = 5 / a%\nEND\n"))});
    EXPECT_EQ(r.status, 2);
    // What the program wrote before the division must still come out, although the run ends with
    // status 2.
    EXPECT_EQ(r.out, "x\n");
    EXPECT_NE(r.err.find("b% = 5 / a%"), std::string::npos) << r.err;
}

TEST_F(Cli, CompileAndRunTimeErrorsShowTheirSource)
{
    const std::string bad = file("bad.skp", crlf("program bad;\nbegin\n  if 1 then forward(1);\nend.\n")).toStdString();
    auto r = skelmarc({"run", QString::fromStdString(bad)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "skelmarc: " + bad + ": compile error\n"
                     "ERROR  (code Syn18exprB) in line 3:  Type error: Boolean expected but Integer found\n"
                     "3      if 1 then forward(1);\n");

    r = skelmarc({"run", file("zero.skp", crlf("program zero;\nvar a: integer;\nbegin\n  a := 0;\n"
                                               "  writeln('x');\n  a := 5 / a;\nend.\n"))});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "x\n");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Run3: Division by zero at 5.5");
    EXPECT_NE(r.err.find("a := 5 / a;"), std::string::npos) << r.err;
}

TEST_F(Cli, TablesAreThoseOfTheCompile)
{
    const QString p = file("t.skp", crlf("program t;\nvar n: integer;\nbegin\n  n := 1\nend.\n"));
    auto r = skelmarc({"table", "Variables", p});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Identifier|Context|Index|Array|Type|Reference|Line Scope|PCode Scope");
    // The leading line end ties the match to the start of a row, so an n at the end of some other
    // field cannot satisfy it.
    EXPECT_NE(r.out.find("\nn|(0) PROGRAM|16|-|Integer|global|"), std::string::npos) << r.out;
    r = skelmarc({"table", "Lexemes", p});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    EXPECT_EQ(skelmarc({"table", "Nonsense", p}).status, 64);
    // The file exists, so this is not the 66 of a missing input: an extension that names no kind
    // of program counts as wrong usage.
    EXPECT_EQ(skelmarc({"run", file("x.txt", "hello")}).status, 64);
}

TEST_F(Cli, TableCsvIsTheGridAsTheWindowWritesIt)
{
    const QString p = file("u.skp", crlf("program u;\nbegin\n  forward(1); { one, two }\n  forward(2)\nend.\n"));
    auto r = skelmarc({"table", "--csv", "Usage", p});
    EXPECT_EQ(r.status, 0) << r.err;
    // The text is cut at the line feed, so the carriage return of the CSV line end stays in the
    // expected header.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Expression,Level,Count,Program Lines              Category\r");
    EXPECT_NE(r.out.find("\r\n,,,                                          Turtle: relative movement\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\r\nforward,1,2,3 4 \r\n"), std::string::npos) << r.out;
    r = skelmarc({"table", "Comments", p, "--csv"});
    EXPECT_NE(r.out.find(",\" one, two \"\r\n"), std::string::npos) << "a comma is quoted: " << r.out;
    r = skelmarc({"table", "PCodeNH", p, "--csv"});
    EXPECT_EQ(r.out.substr(0, r.out.find('\r')), "PCode,.1,.2,.3,.4,.5,.6,.7,.8,.9,.10");
}

} // namespace

namespace {

TEST_F(Cli, ExportWritesTheUploadFileThatRunsAgain)
{
    const QString p = file("sq.skp", crlf("\nprogram squares;\nvar i: integer;\nbegin\n  for i := 1 to 3 do\n"
                                          "    writeln(str(i * i))\nend.\n"));
    const QString skx = dir.filePath("sq.skx");
    auto r = skelmarc({"export", p, "-o", skx});
    EXPECT_EQ(r.status, 0) << r.err;
    QFile f(skx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<skx><name>sq</name><author>")) << bytes.left(40).toStdString();
    // Line numbers count from the first line the editor keeps.
    EXPECT_TRUE(bytes.contains("</time><language>Pascal</language><usage><category><name>String operations</name>"
                               "<commands>\rwriteln,1,1,5 \r</commands><total>1</total></category>\r"));
    // The code must begin with "program" right after the CDATA mark, and its lines end in a bare
    // carriage return instead of the CRLF of the source file.
    EXPECT_TRUE(bytes.contains("<code><![CDATA[program squares;\rvar i: integer;\r"));

    // An export file is a program file for every command.
    r = skelmarc({"run", skx});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n4\n9\n");
    const QString again = dir.filePath("again.skx");
    EXPECT_EQ(skelmarc({"export", skx, "-o", again}).status, 0);
    QFile g(again);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The file is now again.skx, so the name sq can only have come from inside the first export.
    EXPECT_TRUE(g.readAll().startsWith("<skx><name>sq</name>")) << "the name travels with the program";

    // A failing compile writes nothing; a missing -o is wrong usage.
    const QString bad = file("bad.skp", crlf("program bad;\nbegin\n  if 1 then forward(1);\nend.\n"));
    r = skelmarc({"export", bad, "-o", dir.filePath("bad.skx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.skx")));
    EXPECT_EQ(skelmarc({"export", p}).status, 64);
    EXPECT_EQ(skelmarc({"export", p, "-o", dir.filePath("no/such/dir/x.skx")}).status, 74); // a write that failed
}

TEST_F(Cli, OptionsFileIsReadAsTheWindowReadsItBeforeTheSets)
{
    const QString p = compiled("LSTR \"x\" ITOS TEXT");
    const QString power = file("power.sko", "Skelmar Pascal settings\r\nPowerMenu\r\nStackSize:4000\r\n");
    const QString simple = file("simple.sko", "SimpleMenu\r\nStackSize:4000\r\n");
    EXPECT_EQ(skelmarc({"run", p, "--options", power}).out, "4000");
    // Here --set stands before --options on the command line and still wins: 1600 and not the 4000
    // of the file.
    EXPECT_EQ(skelmarc({"run", p, "--set", "StackSize=1600", "--options", power}).out, "1600")
        << "--set applies after the options file, wherever it stands";
    EXPECT_EQ(skelmarc({"run", p, "--options", simple}).out, "800") << "the simple menu keeps the safe values";
    const auto r = skelmarc({"run", p, "--options", dir.filePath("missing.sko")});
    EXPECT_EQ(r.status, 66);
    EXPECT_NE(r.err.find("missing.sko"), std::string::npos) << r.err;
    EXPECT_EQ(skelmarc({"compile", p, "--options"}).status, 64);
}

TEST_F(Cli, HelpForEachCommand)
{
    for (const char* command : {"run", "compile", "table", "export"}) {
        const auto r = skelmarc({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        EXPECT_NE(r.out.find("exit status"), std::string::npos);
    }
    // Help for one command shows only the options that fit it: --trace is absent for compile but
    // present in the general help.
    EXPECT_EQ(skelmarc({"compile", "--help"}).out.find("--trace"), std::string::npos);
    EXPECT_NE(skelmarc({"--help"}).out.find("--trace"), std::string::npos);
}

TEST_F(Cli, WaitingForTheMouseStopsAtOnce)
{
    const auto r = skelmarc({"run", compiled("LDIN -4 LDIN 0 TDET")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("waiting for the mouse"), std::string::npos) << r.err;
}

TEST_F(Cli, PrintingOnTheCanvasLoadsFontsWhenNeeded)
{
    const QString p = file("hi.skp", crlf("program hi;\nbegin\n  print('Hello', 0, 40)\nend.\n"));
    const QString png = dir.filePath("hi.png");
    ASSERT_EQ(skelmarc({"run", p, "--canvas", png}).status, 0);
    const Picture image(png);
    int dark = 0;
    // Counts fully black pixels in a box of 150 by 60 starting at the turtle's home. More than 50
    // of these 9000 is a loose bound that proves text was drawn without fixing the shape of the
    // letters.
    for (int y = 500; y < 560; ++y)
        for (int x = 500; x < 650; ++x)
            dark += (image.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(dark, 50) << "the text is drawn right of and below the turtle";
}

// The canvas fonts are files of the installation: without them a print cannot be drawn, and the
// tool says which file is missing and ends with the status of an incomplete installation, after
// writing what the program wrote before.
TEST_F(Cli, AMissingFontFileIsAnIncompleteInstallation)
{
    const QString p = file("f.skp", crlf("program f;\nbegin\n  writeln('before');\n  print('Hello', 5, 20);\n"
                                         "  writeln('after')\nend.\n"));
    QTemporaryDir empty;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the tool at a directory that exists but holds no fonts. QProcess is used directly
    // because this run needs an environment of its own.
    env.insert("SKELMAR_FONT_DIR", empty.path());
    run.setProcessEnvironment(env);
    run.start(SKELMARC, {"run", p});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 70);
    // "after" is missing as it should be: the run ends at the print and does not go on without it.
    EXPECT_EQ(run.readAllStandardOutput().toStdString(), "before\n");
    const std::string err = run.readAllStandardError().toStdString();
    EXPECT_NE(err.find("LiberationMono-Regular.ttf"), std::string::npos) << err;
    EXPECT_NE(err.find("incomplete installation"), std::string::npos) << err;
}

} // namespace

// skelmarc check: task files, each kind of check, a class folder's reports, the HTML report in a
// browser. Everything runs the real binary, whose children are the real binary too.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What one run of the binary left behind: its exit status and its two output streams, kept apart
// so that tests can require one to be empty.
struct Outcome {
    int status;
    std::string out, err;
};

// Starts the binary in the given folder and waits for it to end, so files can be named relative to
// that folder and appear so in its messages.
Outcome skelmarcIn(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(SKELMARC, args);
    p.waitForStarted();
    // Gives the child end of file on standard input, so that it cannot wait for text nobody sends.
    p.closeWriteChannel();
    // The streams are read only after this wait, which allows two minutes because one call may run
    // a whole class.
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// Each test gets its own temporary folder, removed with the fixture, so files of one test are not
// seen by another.
class Check : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Replaces a file of the same name, which the tests use to rewrite task.toml for each case.
    // The file is closed when f goes out of scope at the return, so its bytes are on disk before
    // the binary starts.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // Opening a file does not create its folder, so names such as "class/x.skp" need this
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Runs inside the test's folder, so the names passed here are the ones the expected messages
    // and tables contain.
    Outcome check(const QStringList& args) { return skelmarcIn(dir.path(), QStringList{"check"} + args); }
};

// ---- task files -----------------------------------------------------------------------------

TEST_F(Check, BadTaskFilesNameTheirLine)
{
    // A correct program, so that the task file is the one thing at fault in the cases below.
    write("p.skp", "PROGRAM p;\nBEGIN\n writeln('hi')\nEND.\n");
    write("pic.png", "not a picture");
    struct Case {
        // A whole task file. The lines the messages name are counted in it from 1.
        const char* toml;
        const char* message; // after "skelmarc: task.toml:"
    };
    const Case cases[] = {
        {"title = \"t\"\n[[case]]\nname = \"a\"\n[case.output]\nexpect = \"x\"\nforbid = [\"for\"]\n",
         "6: unknown key \"forbid\" in [case.output]"},
        {"title = \"t\"\n[[case]\n", "2: "},
        {"[[case]]\n", "1: the task needs a title"},
        {"title = \"t\"\n", "1: the task needs at least one [[case]]"},
        {"title = \"t\"\n\n[[case]]\nseed = \"seven\"\n", "4: seed must be a whole number"},
        {"title = \"t\"\n[[case]]\nmax_cycles = 0\n", "3: max_cycles must be from 1 to"},
        {"title = \"t\"\nrequire = [\"for\", \"goto\"]\n[[case]]\n", "2: no construct is named \"goto\""},
        {"title = \"t\"\n[[case]]\n[case.output]\nignore_case = true\n", "3: [case.output] needs either expect"},
        {"title = \"t\"\n[[case]]\n[case.output]\nfile = \"missing.txt\"\n", "4: the expected output"},
        {"title = \"t\"\n[[case]]\n[case.canvas]\ntolerance = 3\n", "4: tolerance needs an expected picture"},
        {"title = \"t\"\n[[case]]\n[[case.canvas.colour]]\ncolour = \"mauvish\"\n", "4: no turtle colour is named"},
        {"title = \"t\"\n[[case]]\n[[case.key]]\nat_ms = 5\nkey = \"hyper\"\n", "5: no key is named \"hyper\""},
        {"title = \"t\"\n[[case]]\n[[case.click]]\nx = 1\n", "3: a mouse click needs x and y"},
        {"title = \"t\"\n[[case]]\ninput = [\"a\\nb\"]\n", "3: a line of input cannot hold a line break"},
        {"title = \"t\"\n[[case]]\nname = \"a\"\n[[case]]\nname = \"a\"\n", "4: two cases are named \"a\""},
    };
    for (const Case& c : cases) {
        write("task.toml", c.toml);
        const Outcome r = check({"task.toml", "p.skp"});
        EXPECT_EQ(r.status, 2) << c.toml;
        // rfind with position 0 can match only at the start, so this tests a prefix. The rest of a
        // message may change without breaking the case.
        EXPECT_EQ(r.err.rfind(std::string("skelmarc: task.toml:") + c.message, 0), 0u) << c.toml << "\n" << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A task file that cannot be read at all, and wrong usage.
    EXPECT_EQ(check({"none.toml", "p.skp"}).status, 2);
    // Status 64 marks wrong usage and 2 a bad task file. task.toml still holds the last faulty
    // case here, so 64 also shows that the arguments are judged before the task is read.
    EXPECT_EQ(check({"task.toml"}).status, 64);
    EXPECT_EQ(check({"task.toml", "p.skp", "--jobs", "0"}).status, 64);
}

// A report that cannot be written: the table is still printed, the message names the file and the
// system's reason, and the status is a failed write's.
TEST_F(Check, ReportsThatCannotBeWritten)
{
    write("p.skp", "PROGRAM p;\nBEGIN\n writeln('hi')\nEND.\n");
    // The submission meets this task, so the status below can only come from the failed write.
    write("task.toml", "title = \"t\"\n[[case]]\nname = \"c\"\n[case.output]\nexpect = \"hi\\n\"\n");
    // The folder has to exist before a device node can be made at the place of its index.html.
    QDir().mkpath(dir.filePath("report"));
    // A private full device (only root may make one) in place of the report files.
    const bool full = ::mknod(dir.filePath("full.xml").toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 &&
                      ::mknod(dir.filePath("report/index.html").toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    // Making a device node needs privileges that an ordinary user lacks, so the test is skipped
    // there and not failed.
    if (!full)
        GTEST_SKIP() << "a device node cannot be made here";
    // Each pair holds the arguments and the name the message must give. For --html the argument is
    // a folder, but the file that fails is the index.html in it.
    const QStringList reports[][2] = {{{"--junit", "full.xml"}, {"full.xml"}},
                                      {{"--html", "report"}, {"report/index.html"}}};
    for (const auto& [args, name] : reports) {
        const Outcome r = check(QStringList{"task.toml", "p.skp"} + args);
        // The write failure decides the status, although the submission itself passes and would
        // give 0.
        EXPECT_EQ(r.status, 74) << r.err;
        EXPECT_EQ(r.err, "skelmarc: " + name.front().toStdString() + ": No space left on device\n");
        EXPECT_NE(r.out.find("pass"), std::string::npos) << r.out;
    }
}

// ---- each kind of check, passing and failing -------------------------------------------------

struct KindCase {
    const char* what;
    // Goes directly after the case's name, so keys of the case itself, such as input or
    // max_cycles, must come before any [case.output] header: in TOML a key belongs to the table
    // opened last.
    const char* task; // after the title
    const char* program;
    // Selects the language: skp is Pascal, skb BASIC and sky Python.
    const char* extension;
    bool passes;
    // The text that follows FAIL in the table. It starts with "c: ", the name every case gets
    // below, and stays empty for cases that pass, where it is not looked at.
    const char* failure; // in the summary row
};

TEST_F(Check, EachCheckPassesAndFails)
{
    // Writes two trailing spaces and two blank lines, so that each option for ignoring differences
    // has something to ignore.
    const char* shout = "PROGRAM p;\nBEGIN\n writeln('Hello  ');\n writeln('');\n writeln('');\n writeln('World')\nEND.\n";
    // Four sides of 200 at thickness 3 come to roughly 2400 red pixels, well above the 500 one
    // case asks for and far below the 100000 of another.
    const char* square = "PROGRAM p;\nVAR i: integer;\nBEGIN\n colour(red);\n thickness(3);\n for i:=1 to 4 do\n  begin\n"
                         "   forward(200);\n   right(90)\n  end\nEND.\n";
    const char* withParam = "PROGRAM p;\n PROCEDURE side(n: integer);\n BEGIN\n  forward(n)\n END;\nBEGIN\n side(5)\nEND.\n";
    const char* recursive = "# r\ndef down(n):\n  if n>0:\n    down(n-1)\n\ndef main():\n  down(3)\n";
    const char* reads = "REM r\ns$=READLN\nWRITELN(UPPERCASE(s$))\nEND\n";
    // Polls until the key is down, so it can end only if the task's key press really arrives. The
    // next program does the same for a click.
    const char* keys = "PROGRAM k;\nBEGIN\n while keystatus(\\right)<=0 do\n  pause(10);\n writeln('right pressed')\nEND.\n";
    const char* clicks = "PROGRAM c;\nBEGIN\n while ?click<=0 do\n  pause(10);\n writeln(str(?clickx)+','+str(?clicky))\nEND.\n";
    // Draws first and then never ends. With may_stop the blue picture is still judged, and without
    // it the exhausted budget is the failure.
    const char* endless = "PROGRAM f;\nBEGIN\n colour(blue);\n blot(100);\n while true do\n  right(1)\nEND.\n";
    // Cases come in passing and failing pairs where possible, so that a check which always passed
    // would be noticed. Several expected texts leave out the final line break: "SHOUT" accepts the
    // output of WRITELN, which ends with one.
    const KindCase cases[] = {
        {"exact output", "[case.output]\nexpect = \"Hello  \\n\\n\\nWorld\\n\"\n", shout, "skp", true, ""},
        {"exact output fails", "[case.output]\nexpect = \"Hello\\n\\n\\nWorld\\n\"\n", shout, "skp", false, "c: output"},
        {"trailing spaces ignored",
         "[case.output]\nexpect = \"Hello\\n\\n\\nWorld\"\nignore_trailing_spaces = true\n", shout, "skp", true, ""},
        {"case and blank lines ignored",
         "[case.output]\nexpect = \"hello  \\nworld\\n\"\nignore_case = true\nignore_blank_lines = true\n", shout, "skp",
         true, ""},
        {"blank lines count", "[case.output]\nexpect = \"Hello  \\nWorld\\n\"\n", shout, "skp", false, "c: output"},
        {"picture within tolerance", "[case.canvas]\nexpect = \"square.png\"\ntolerance = 0\n", square, "skp", true, ""},
        {"colour drawn", "[[case.canvas.colour]]\ncolour = \"#ff0000\"\nat_least = 500\n", square, "skp", true, ""},
        {"colour not drawn enough", "[[case.canvas.colour]]\ncolour = \"red\"\nat_least = 100000\n", square, "skp",
         false, "c: colour red"},
        {"colour missing", "[[case.canvas.colour]]\ncolour = \"green\"\n", square, "skp", false, "c: colour green"},
        {"for required", "", square, "skp", true, ""},
        {"typed line", "input = [\"shout\"]\n[case.output]\nexpect = \"SHOUT\"\n", reads, "skb", true, ""},
        {"no typed line", "[case.output]\nexpect = \"SHOUT\"\n", reads, "skb", false,
         "c: waited for input that never came"},
        {"key press at a time",
         "[[case.key]]\nat_ms = 2000\nkey = \"right\"\n[case.output]\nexpect = \"right pressed\"\n", keys, "skp", true, ""},
        {"click at a time",
         "[[case.click]]\nat_ms = 500\nx = 123\ny = 456\n[case.output]\nexpect = \"123,456\"\n", clicks, "skp", true, ""},
        // A program that polls waits by time, so it runs until its budget ends.
        {"no click comes", "max_cycles = 200000\n[case.output]\nexpect = \"123,456\"\n", clicks, "skp", false,
         "c: endless loop? the cycle budget ran out"},
        {"may be stopped", "max_cycles = 100000\nmay_stop = true\n[[case.canvas.colour]]\ncolour = \"blue\"\n", endless,
         "skp", true, ""},
        {"must end", "max_cycles = 100000\n[[case.canvas.colour]]\ncolour = \"blue\"\n", endless, "skp", false,
         "c: endless loop? the cycle budget ran out"},
        {"ends normally", "points = 3\n", withParam, "skp", true, ""},
    };
    // The expected picture is what the same program draws.
    write("square.skp", square);
    // Has to run before the loop, whose picture case reads square.png. As the same program draws
    // both pictures, that case can demand a tolerance of 0.
    ASSERT_EQ(skelmarcIn(dir.path(), {"run", "square.skp", "--canvas", "square.png"}).status, 0);
    for (const KindCase& c : cases) {
        const QString program = QString("p.") + c.extension;
        write(program, c.program);
        // The require line is a key of the task itself, so it must stand before the [[case]]
        // header. Only the entry named "for required" gets it, which ties that name to this line.
        write("task.toml", QByteArray("title = \"t\"\n") + (std::string(c.what) == "for required" ? "require = [\"for\"]\n" : "") +
                               "[[case]]\nname = \"c\"\n" + c.task);
        const Outcome r = check({"task.toml", program});
        // A submission that fails gives 1, as distinct from the 2 of a bad task file.
        EXPECT_EQ(r.status, c.passes ? 0 : 1) << c.what << "\n" << r.out << r.err;
        if (!c.passes)
            EXPECT_NE(r.out.find(std::string("FAIL    ") + c.failure), std::string::npos) << c.what << "\n" << r.out;
        // Removes the submission, so that a later case cannot find the program of an earlier one
        // under another extension.
        QFile::remove(dir.filePath(program));
    }

    // Constructs, from the compiler's Usage and Subroutines tables, in each language.
    struct ConstructCase {
        const char* construct;
        const char* program;
        const char* extension;
        // Whether the program contains the construct. One value serves both rules, as require and
        // forbid must give opposite results.
        bool uses;
    };
    // Most constructs are tested against a program that has them and some also against one that
    // lacks them. recursive calls itself through down, while withParam has a subroutine that does
    // not, which separates "recursion" from "subroutine".
    const ConstructCase constructs[] = {
        {"for", square, "skp", true},
        {"while", square, "skp", false},
        {"procedure with parameter", withParam, "skp", true},
        {"procedure with parameter", square, "skp", false},
        {"subroutine", withParam, "skp", true},
        {"recursion", recursive, "sky", true},
        {"recursion", withParam, "skp", false},
        {"if", recursive, "sky", true},
        {"String operations", reads, "skb", true},
        {"String operations", square, "skp", false},
        {"Turtle: relative movement", square, "skp", true},
        {"readln", reads, "skb", true},
        {"colour", square, "skp", true},
    };
    for (const ConstructCase& c : constructs) {
        const QString program = QString("p.") + c.extension;
        write(program, c.program);
        // Every pair of construct and program is checked under both rules, so 13 entries make 26
        // runs.
        for (const char* kind : {"require", "forbid"}) {
            // Leaves the construct rule as the only thing that can fail: the input line satisfies
            // the program that reads one, may_stop accepts a run that is cut off, and no output or
            // canvas is compared.
            write("task.toml", QByteArray("title = \"t\"\nmax_cycles = 1000000\n") + kind + " = [\"" +
                                   c.construct + "\"]\n[[case]]\nname = \"c\"\ninput = [\"x\"]\nmay_stop = true\n");
            const Outcome r = check({"task.toml", program});
            // True when both sides agree: require with a construct that is used, or forbid with
            // one that is not. For example, "while" in the square program passes under forbid and
            // fails under require.
            const bool passes = (std::string(kind) == "require") == c.uses;
            EXPECT_EQ(r.status, passes ? 0 : 1) << kind << " " << c.construct << " in " << c.program << "\n" << r.out << r.err;
        }
        QFile::remove(dir.filePath(program));
    }
}

// ---- a class folder ---------------------------------------------------------------------------

std::map<QString, qint64> snapshot(const QString& folder)
{
    // Keyed by path, so a file added or removed shows up as well as one that was changed.
    std::map<QString, qint64> files;
    // Hidden and System bring in dot files, pipes and other special entries, which a plain listing
    // leaves out and which a stray temporary file might be.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Folds the time of change and the size into one number. A change to either alone alters
        // it, and the content is not read, so the pipe cannot block the snapshot.
        files[it.filePath()] = it.fileInfo().lastModified().toMSecsSinceEpoch() ^ it.fileInfo().size();
    }
    return files;
}

// Adds a class of submissions to the fixture. The task and its picture lie beside the class folder
// and not in it, so they are not taken for submissions.
class ClassFolder : public Check {
protected:
    void SetUp() override
    {
        const QString data = SKELMAR_TEST_DATA "/check";
        // QFile::copy does not create folders, so the target must exist before the loop.
        QDir().mkpath(dir.filePath("class"));
        for (const QString& name : QDir(data + "/class").entryList(QDir::Files))
            QFile::copy(data + "/class/" + name, dir.filePath("class/" + name));
        QFile::copy(data + "/task.toml", dir.filePath("task.toml"));
        QFile::copy(data + "/square.png", dir.filePath("square.png"));
        // Hostile entries made here: a link out of the folder, and a pipe that would block a
        // reader for ever.
        write("secret.skp", "PROGRAM secret;\nBEGIN\n writeln('the marks')\nEND.\n");
        // The target is relative to the link's own folder, so from class/ it leads to secret.skp
        // one level up, outside the class.
        ASSERT_EQ(::symlink("../secret.skp", dir.filePath("class/mo.skp").toLocal8Bit().constData()), 0);
        // Making a pipe can fail on some file systems. The result is kept so that the expected
        // table can leave the row out.
        fifo = ::mkfifo(dir.filePath("class/ned.skp").toLocal8Bit().constData(), 0600) == 0;
    }
    bool fifo = false;
};

TEST_F(ClassFolder, TableCsvAndJUnit)
{
    // Taken after SetUp has finished the folder, and compared once the check has run.
    const auto before = snapshot(dir.filePath("class"));
    // Two jobs run at once, yet the table must keep its fixed order. results.xml is written next
    // to the class folder, so it does not disturb the snapshot.
    const Outcome r = check({"task.toml", "class", "--jobs", "2", "--junit", "results.xml"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    // Without the pipe the row is empty and the total below falls from 14 to 13.
    const std::string ned = fifo ? "ned          Pascal    0/4     FAIL    not a regular file\n" : "";
    // The four points are the case's output, canvas and colour checks and the required for. dan
    // loses one of them and has 3/4. gus is stopped by the budget and loses all three results of
    // the run but keeps the point for the construct, which needs no run, hence 1/4. hal does not
    // compile and gets 0/4.
    EXPECT_EQ(r.out, "A red square (1 case, 4 points)\n"
                     "\n"
                     "Learner      Language  Points  Result  What failed\n"
                     "=jo<script>  Pascal    1/4     FAIL    square: output, canvas, colour red\n"
                     "ana          Pascal    4/4     pass\n"
                     "ben          Python    4/4     pass\n"
                     "cleo         BASIC     4/4     pass\n"
                     "dan          Pascal    3/4     FAIL    square: output\n"
                     "eve          Python    3/4     FAIL    square: canvas\n"
                     "finn         BASIC     3/4     FAIL    requires for\n"
                     "gus          Pascal    1/4     FAIL    square: endless loop? the cycle budget ran out\n"
                     "hal          Python    0/4     FAIL    does not compile\n"
                     "ida          Pascal    1/4     FAIL    square: run-time error\n"
                     "kai          BASIC     1/4     FAIL    square: waited for input that never came\n"
                     "lea          BASIC     0/4     FAIL    does not compile\n"
                     "mo           Pascal    0/4     FAIL    a symbolic link, not followed\n" +
                         ned + "\n3 of " + (fifo ? "14" : "13") + " submissions pass\n");
    // Nothing was written beside the submissions, and the link was not read.
    EXPECT_EQ(snapshot(dir.filePath("class")), before);
    // The secret program would write these words if the link had been followed and run.
    EXPECT_EQ(r.out.find("the marks"), std::string::npos);

    QFile junit(dir.filePath("results.xml"));
    ASSERT_TRUE(junit.open(QIODevice::ReadOnly));
    const std::string xml = junit.readAll().toStdString();
    // Stops before the number of tests, which depends on whether the pipe could be made.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"A red square\" tests=\"", 0), 0u);
    // Five tests for four points: compiling is a test case of its own, the one hal fails below.
    EXPECT_NE(xml.find("<testsuite name=\"ana\" tests=\"5\" failures=\"0\" errors=\"0\">"), std::string::npos);
    // The learner's name comes from a file name and is escaped as an attribute value.
    EXPECT_NE(xml.find("<testsuite name=\"=jo&lt;script&gt;\" tests=\"5\" failures=\"3\""), std::string::npos);
    // The quotes around the differing texts must be escaped, since they stand inside a quoted
    // attribute.
    EXPECT_NE(xml.find("<testcase classname=\"dan\" name=\"square: output\">\n      <failure message=\"line 1: "
                       "expected &quot;done&quot;, got &quot;Done!&quot;\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<testcase classname=\"hal\" name=\"compile\">\n      <failure message=\"does not compile\">ERROR"),
              std::string::npos);
    EXPECT_EQ(xml.find("<script>"), std::string::npos);
    // The garbage file's control bytes never reach the XML.
    for (unsigned char c : xml)
        EXPECT_TRUE(c >= 32 || c == '\n') << int(c);

    // Files named one by one are reported in the order given: =jo comes third here but first in
    // the table of the folder.
    const Outcome csv = check({"task.toml", "class/ana.skp", "class/dan.skp", "class/=jo<script>.skp", "class/hal.sky", "--csv"});
    EXPECT_EQ(csv.status, 1);
    // A name that starts with = gets a leading apostrophe, so that a spreadsheet shows it as text
    // and does not evaluate it as a formula. The last field of that row contains commas and is
    // therefore quoted. Each check has a column of 1 or 0, which add up to the points: dan has 0 +
    // 1 + 1 + 1 = 3.
    EXPECT_EQ(csv.out,
              "learner,language,file,points,total,result,square: output,square: canvas,square: colour red,requires for,"
              "what failed\r\n"
              "ana,Pascal,class/ana.skp,4,4,pass,1,1,1,1,\r\n"
              "dan,Pascal,class/dan.skp,3,4,fail,0,1,1,1,square: output\r\n"
              "'=jo<script>,Pascal,class/=jo<script>.skp,1,4,fail,0,0,0,1,\"square: output, canvas, colour red\"\r\n"
              "hal,Python,class/hal.sky,0,4,fail,0,0,0,0,does not compile\r\n");

    // One correct submission in each language, so that status 0 is seen for a check of several
    // files too.
    const Outcome right = check({"task.toml", "class/ana.skp", "class/ben.sky", "class/cleo.skb"});
    EXPECT_EQ(right.status, 0) << right.out;
}

// The HTML report, opened in the system's Chromium without a console message.
TEST_F(ClassFolder, HtmlReportOpensInChromium)
{
    // Status 1 is expected because some submissions fail. The report must be written all the same.
    const Outcome r = check({"task.toml", "class", "--html", "report"});
    ASSERT_EQ(r.status, 1) << r.err;
    QFile index(dir.filePath("report/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("=jo&lt;script&gt;"));
    // The line breaks are part of the match: inside pre they put the expected and the written line
    // below each other.
    EXPECT_TRUE(html.contains("First differing output line, 1:</p>\n<pre>expected: done\nwritten:  Done!</pre>"));
    EXPECT_TRUE(html.contains("<h3>Compile error</h3>\n<pre>ERROR"));
    // Rows and cases count from 0. In the table's order =jo, ana, ben, cleo, dan and eve are rows
    // 0 to 5, and the task has one case, so the name is l5c0.
    EXPECT_TRUE(QFile::exists(dir.filePath("report/l5c0-differences.png"))); // eve's canvas
    // Every picture the page shows is there.
    const QRegularExpression img("<img src=\"([^\"]+)\"");
    // The addresses are taken relative to the report folder, so the folder can be moved as a whole
    // without losing its pictures.
    for (auto it = img.globalMatch(html); it.hasNext();)
        EXPECT_TRUE(QFile::exists(dir.filePath("report/" + it.next().captured(1))));

    const QString chromium = "/usr/bin/chromium";
    // Placed after the checks of the files, so those have been made even where no browser is
    // installed.
    if (!QFileInfo(chromium).isExecutable())
        GTEST_SKIP() << "no " << chromium.toStdString() << ": the report was not opened in a browser";
    // A profile of its own keeps the run away from the user's browser settings and is deleted
    // afterwards.
    QTemporaryDir profile;
    // --dump-dom prints the page to standard output after it has loaded, and the logging option
    // sends console messages to standard error, so the two can be examined separately.
    QStringList args = {"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                        "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile.path(),
                        "--enable-logging=stderr", "--v=0", "--dump-dom",
                        "file://" + dir.filePath("report/index.html")};
    // Chromium refuses to start as root with its sandbox on, as in many containers.
    if (::geteuid() == 0)
        args.insert(0, "--no-sandbox");
    QProcess p;
    p.start(chromium, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    // The heading in the dumped page shows that the report was really loaded, since an empty page
    // would log no complaint either.
    EXPECT_TRUE(out.contains("<h1>A red square</h1>")) << out.left(500).toStdString();
    // Scans line by line so that a failure quotes just the offending line. Other log lines of the
    // browser are allowed.
    for (const QString& line : err.split('\n'))
        EXPECT_FALSE(line.contains("CONSOLE") || line.contains("Uncaught") || line.contains("Refused to") ||
                     line.contains("Failed to load"))
            << line.toStdString();
}

} // namespace

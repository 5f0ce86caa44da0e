// skelmarc and the files it reads and writes: output streamed as the program writes it, runs
// stopped by a signal, saves that fail on a full device or a full disk without harming the old
// file, and files that are empty, cut short, endless or not what their names say.

#include "posix_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;
using skelmar::test::RunResult;
using skelmar::test::RunOptions;
using skelmar::test::runSkelmarc;

namespace {

// Gives the shared helper a fixed name prefix, so tests can write TempDir dir. dir.file(name,
// text) creates a file and returns its path, while dir / name only builds a path.
struct TempDir : skelmar::test::TempDir {
    TempDir() : skelmar::test::TempDir("skelmarc-files") {}
};

// Reads in binary so that carriage returns and device noise survive. A file that cannot be opened
// gives an empty string, so a lost file shows up as a difference in content.
std::string slurp(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Expects text with bare line feeds. A text that already has CRLF would come out with two carriage
// returns in each line end.
std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A private character device (1,5 zero, 1,7 full, 1,9 urandom, 1,3 null); only root may make one.
bool makeDevice(const std::string& p, unsigned minor)
{
    // Major number 1 is the Linux memory device group. A refusal is returned as false and not
    // reported as a failure, so callers can skip the cases that depend on it.
    return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Never ends by itself. Line n holds the number n, so the last number in the output must equal the
// number of lines, and a lost or doubled line is noticed.
const std::string endlessWriter = crlf("program w;\nvar i: integer;\nbegin\n  i := 0;\n  while true do\n  begin\n"
                                       "    i := i + 1;\n    writeln(str(i));\n  end;\nend.\n");
// Draws and also writes a line, so that the canvas and standard output both have something to save
// in the tests below.
const std::string drawing = crlf("program d;\nbegin\n  forward(100);\n  writeln('drawn');\nend.\n");

} // namespace

TEST(CliStreams, ASignalStopsTheRunAfterWritingEveryLineAndSaysWhere)
{
    struct Case {
        int sig;
        int status;
        const char* name;
    };
    // The statuses follow the shell's custom of 128 plus the signal number: SIGINT is 2 and gives
    // 130, SIGTERM is 15 and gives 143.
    for (const Case c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string program = dir.file("w.skp", endlessWriter);
        const std::string out = dir / "out.txt";
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        // Opened before the fork, so the file already exists when the parent first asks for its
        // size; fs::file_size throws for a missing file.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const pid_t pid = ::fork();
        // The child only rearranges descriptors and becomes skelmarc. If that fails it leaves with
        // _exit(127), which skips the exit handlers and buffered output copied from the test
        // process.
        if (pid == 0) {
            ::dup2(fd, 1);
            ::dup2(err[1], 2);
            ::close(err[0]);
            ::execl(SKELMARC, SKELMARC, "run", program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err[1]);
        ::close(fd);
        // Lines reach the file while the program runs, so the signal comes in the middle of it.
        for (int i = 0; i < 1000 && fs::file_size(out) < 1000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, c.sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Reading goes on until end of file, which comes only because the parent closed its own
        // copy of err[1] and the child has ended.
        std::string errText;
        char buffer[4096];
        for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
            errText.append(buffer, static_cast<size_t>(n));
        ::close(err[0]);
        // skelmarc must catch the signal and exit by itself. Dying from it would give no exit
        // status and would lose the message and the last lines.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(errText.find(std::string("skelmarc: stopped by ") + c.name + " at "), std::string::npos) << errText;
        EXPECT_NE(errText.find("writeln(str(i));"), std::string::npos) << errText;
        // Every line the program finished is there, in order, the last one whole.
        const std::string text = slurp(out);
        // The wait above gives up after 1000 pauses of 10 ms, so a program that hardly wrote
        // anything fails here instead of passing with a few lines.
        ASSERT_GT(text.size(), 1000u);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.substr(0, 6), "1\n2\n3\n");
        // The search starts before the final line end to find the one that precedes the last line.
        // For "1\n2\n3\n" it starts at index 4, finds index 3, and the last line starts at 4: the
        // number 3, equal to the three line ends counted.
        const size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
        const long last = std::stol(text.substr(lastStart));
        EXPECT_EQ(static_cast<long>(std::count(text.begin(), text.end(), '\n')), last);
    }
}

TEST(CliStreams, APromptAppearsBeforeTheProgramWaitsForItsAnswer)
{
    TempDir dir;
    const std::string program =
        dir.file("q.skp", crlf("program q;\nvar s: string;\nbegin\n  write('Name? ');\n  s := readln;\n"
                               "  writeln('Hello ' + s);\nend.\n"));
    // One pipe feeds the program's standard input and the other carries its output, so the test
    // can hold back the answer until it has seen the prompt.
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // The child drops all four original ends after copying two of them. If it kept in[1], its
        // standard input would never reach end of file.
        for (int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        ::execl(SKELMARC, SKELMARC, "run", program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string seen;
    pollfd p{out[0], POLLIN, 0};
    // Collects the six characters of the prompt, waiting at most 20 seconds for each piece. If the
    // prompt were held in a buffer, poll would time out and the comparison below would fail,
    // rather than the test hanging.
    while (seen.size() < 6 && ::poll(&p, 1, 20000) == 1) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    // Nothing has been sent to the program yet, so the prompt must have been written out before
    // readln began to wait.
    EXPECT_EQ(seen, "Name? ");
    (void)!::write(in[1], "Ann\n", 4);
    ::close(in[1]);
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        seen.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The answer itself is not repeated on standard output; only what the program wrote is there.
    EXPECT_EQ(seen, "Name? Hello Ann\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Every file skelmarc writes, and standard output, on a device that is always full: each says
// which file failed and why, exits 74, and leaves the device a device.
TEST(CliSaves, AFullDeviceFailsEveryWriteWithStatus74)
{
    TempDir dir;
    if (!makeDevice(dir / "full", 7) || !makeDevice(dir / "full.bmp", 7) || !makeDevice(dir / "null", 3))
        GTEST_SKIP() << "cannot make a private device node here (needs root or CAP_MKNOD)";
    const std::string p = dir.file("d.skp", drawing);
    const std::string full = dir / "full";
    struct Case {
        std::vector<std::string> args;
        std::string named; // the file the message names
        bool toStdout;
    };
    // Covers the writes of compile, export, trace, memory and canvas, then four commands whose
    // result goes to standard output. A new kind of output needs its own row here.
    const Case cases[] = {
        {{"compile", p, "-o", full}, full, false},
        {{"export", p, "-o", full}, full, false},
        {{"run", p, "--trace", full, "--set", "TraceOnRun=true"}, full, false},
        {{"run", p, "--memory", full}, full, false},
        {{"run", p, "--canvas", dir / "full.bmp"}, dir / "full.bmp", false},
        {{"run", p}, "standard output", true},
        {{"example", "pascal", "3"}, "standard output", true},
        {{"format", p}, "standard output", true},
        {{"table", "Lexemes", p}, "standard output", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        RunOptions o;
        // Cases about a named file send standard output to an ordinary file. Otherwise the line
        // "drawn" would fail on the full device too, and the message could name the wrong target.
        o.stdoutPath = c.toStdout ? full : dir / "out.txt";
        const RunResult r = runSkelmarc(c.args, o);
        EXPECT_EQ(r.status, 74) << r.err;
        EXPECT_NE(r.err.find("skelmarc: " + c.named + ": No space left on device"), std::string::npos) << r.err;
    }
    // Saving by writing a new file and renaming it over the target would leave an ordinary file
    // here, so the type of the node is checked as well as the status.
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_TRUE(fs::is_character_file(dir / "full.bmp"));
    // A device that takes everything is written, not replaced (the class-check loop's -o).
    const RunResult r = runSkelmarc({"compile", p, "-o", dir / "null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_character_file(dir / "null"));
}

// A small file system that has run full: every save fails with 74 and the old files are whole.
// The test mounts a size-limited tmpfs in a mount namespace of its own, in a child process.
TEST(CliSaves, AFullDiskLeavesTheOldFilesWhole)
{
    TempDir dir;
    const std::string p = dir.file("d.skp", drawing);
    const std::string disk = dir / "disk";
    fs::create_directory(disk);
    // The child reports through this pipe as lines of text, because GoogleTest failures recorded
    // in a forked copy would never reach the parent.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        auto say = [&](const std::string& line) { (void)!::write(report[1], line.data(), line.size()); };
        // Root may create a mount namespace directly. Any other user needs a user namespace with
        // it, which gives the right to mount inside.
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        // The steps depend on this order: leave the shared namespace, make its mounts private so
        // that nothing spreads back to the system, then mount. The first failure stops the chain,
        // and its errno becomes the reason for skipping. The mount disappears with the child.
        if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            say(std::string("skip ") + std::strerror(errno) + "\n");
            ::_exit(0);
        }
        const std::string old = "the old file, whole\n";
        // The old files are written while there is still room; the filler then takes what is left,
        // so the order of these two steps matters.
        for (const char* name : {"prog.skc", "prog.skx", "trace.txt", "memory.txt", "out.txt", "pic.bmp"})
            std::ofstream(disk + "/" + name, std::ios::binary) << old;
        {
            // Writes blocks until one fails, which is the sign that the disk is full. The scope
            // closes the file before the first case runs.
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()))
                ;
        }
        struct Case {
            std::vector<std::string> args;
            std::string target;
            bool toStdout;
        };
        const Case cases[] = {
            {{"compile", p, "-o", disk + "/prog.skc"}, "prog.skc", false},
            {{"export", p, "-o", disk + "/prog.skx"}, "prog.skx", false},
            {{"run", p, "--trace", disk + "/trace.txt", "--set", "TraceOnRun=true"}, "trace.txt", false},
            {{"run", p, "--memory", disk + "/memory.txt"}, "memory.txt", false},
            {{"run", p, "--canvas", disk + "/pic.bmp"}, "pic.bmp", false},
            {{"run", p}, "out.txt", true},
        };
        for (const Case& c : cases) {
            RunOptions o;
            // The standard output case writes to a new file instead of an old one, so there is no
            // old content to compare and it counts as kept.
            o.stdoutPath = c.toStdout ? disk + "/new-out.txt" : dir / "out.txt";
            const RunResult r = runSkelmarc(c.args, o);
            const bool kept = c.toStdout || slurp(disk + "/" + c.target) == old;
            say(c.target + " " + std::to_string(r.status) + " " + (kept ? "kept" : "harmed") + " " +
                (r.err.find("No space left on device") != std::string::npos ? "reason" : "no-reason") + "\n");
        }
        size_t entries = 0;
        // A hidden name counts 100, so a single leftover temporary turns the total of 8 into 108
        // and cannot be mistaken for an ordinary file.
        for (const auto& e : fs::directory_iterator(disk))
            entries += e.path().filename().string()[0] == '.' ? 100 : 1; // a temporary left behind
        say("entries " + std::to_string(entries) + "\n");
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    // The child writes this line only when the namespace or the mount was refused, and it is then
    // the whole report.
    if (text.rfind("skip ", 0) == 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << text;
    // The 8 entries are the six old files, the filler and new-out.txt.
    EXPECT_EQ(text, "prog.skc 74 kept reason\n"
                    "prog.skx 74 kept reason\n"
                    "trace.txt 74 kept reason\n"
                    "memory.txt 74 kept reason\n"
                    "pic.bmp 74 kept reason\n"
                    "out.txt 74 kept reason\n"
                    "entries 8\n");
}

// Files that are not what their names say, or that never end: each is refused with a message
// naming it and the reason, exit status 66, and nothing hangs.
TEST(CliFiles, EmptyCutShortEndlessAndForeignFilesAreRefusedByName)
{
    TempDir dir;
    // One refused node makes this false, and then the device cases are left out together,
    // whichever nodes were made.
    const bool devices = makeDevice(dir / "zero.skp", 5) && makeDevice(dir / "zero.skc", 5) &&
                         makeDevice(dir / "zero.sko", 5) && makeDevice(dir / "random.skc", 9) &&
                         makeDevice(dir / "random.skx", 9);
    // Nothing ever opens these pipes for writing, so an ordinary blocking open would wait forever.
    // The cases below expect them to be read as empty files.
    ASSERT_EQ(::mkfifo((dir / "fifo.skp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.skc").c_str(), 0600), 0);
    std::string noise;
    // Noise that is the same in every run: the first bytes are 13, 151 and 38. The largest product
    // is about 23.7 million, well inside an int.
    for (int i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 251);
    const std::string p = dir.file("d.skp", drawing);
    ASSERT_EQ(runSkelmarc({"compile", p, "-o", dir / "good.skc"}).status, 0);
    const std::string good = slurp(dir / "good.skc");
    // Takes eight bytes off a file that was just compiled without error, so the damage is only at
    // the end and the beginning still looks like PCode.
    dir.file("cut.skc", good.substr(0, good.size() - 8));
    struct Case {
        std::vector<std::string> args;
        std::string reason;
        bool needsDevices;
    };
    const Case cases[] = {
        {{"run", dir.file("empty.skp", "")}, "no program in the file (it is empty)", false},
        {{"run", dir.file("blank.sky", "\r\n\r\n\n")}, "no program in the file (it is empty)", false},
        {{"run", dir.file("empty.skx", "")}, "not an export file", false},
        {{"run", dir.file("noise.skx", noise)}, "not an export file", false},
        {{"run", dir.file("empty.skc", "")}, "the file is empty", false},
        {{"run", dir / "cut.skc"}, "truncated", false},
        {{"run", dir.file("noise.skc", noise.substr(0, 2000))}, "not a compiled PCode file", false},
        {{"run", p, "--options", dir.file("noise.sko", noise)}, "not an options file", false},
        {{"run", p, "--options", dir.file("empty.sko", "")}, "not an options file", false},
        {{"run", dir / "fifo.skp"}, "no program in the file (it is empty)", false},
        {{"run", dir / "fifo.skc"}, "the file is empty", false},
        {{"run", dir / "missing.skp"}, "No such file or directory", false},
        {{"run", dir / "zero.skp"}, "too large", true},
        {{"run", dir / "zero.skc"}, "not a compiled PCode file (too long)", true},
        {{"run", dir / "random.skc"}, "not a compiled PCode file", true},
        {{"run", dir / "random.skx"}, "too large", true},
        {{"run", p, "--options", dir / "zero.sko"}, "too large", true},
    };
    for (const Case& c : cases) {
        if (c.needsDevices && !devices)
            continue;
        // When the second argument is the good program, the file under test is the options file,
        // which stands last. Otherwise it is the second argument itself.
        const std::string& named = c.args[1] == p ? c.args.back() : c.args[1];
        SCOPED_TRACE(named);
        const RunResult r = runSkelmarc(c.args);
        EXPECT_EQ(r.status, 66) << r.err;
        // rfind with position 0 only tests the start, so the message has to begin with the tool's
        // name and the path of the refused file.
        EXPECT_EQ(r.err.rfind("skelmarc: " + named + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Skipping comes last, after the cases that need no devices have been checked, so that the
    // result still tells that some did not run.
    if (!devices)
        GTEST_SKIP() << "the /dev/zero and /dev/urandom cases need private device nodes (root or CAP_MKNOD)";
}

TEST(CliFiles, AByteOrderMarkStartsNoProgram)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"bom.skp", "program b;\nbegin\n  writeln('ok');\nend.\n"},
        {"bom.skb", "WRITELN(\"ok\")\nEND\n"},
        {"bom.sky", "def main():\n    writeln('ok')\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is a literal of its own, added at run time. In one literal with the text, the
        // d, e and f of "def" would be read as more digits of the last hex escape.
        const RunResult r = runSkelmarc({"run", dir.file(c.name, "\xEF\xBB\xBF" + crlf(c.text))});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "ok\n");
    }
}

TEST(CliFiles, NamesThatAreNotUtf8AreTheFileSystemsOwnBytes)
{
    TempDir dir;
    // The bytes FF and FE never occur in UTF-8, and E9 followed by t is not a valid sequence
    // either. Passing such a name through a text conversion would change it, so the checks below
    // look for the exact bytes.
    const std::string source = dir.file("\xff\xfe-prog.skp", drawing);
    const std::string compiled = dir / "\xe9t\xe9.skc";
    RunResult r = runSkelmarc({"compile", source, "-o", compiled});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(compiled));
    // Reads the compiled file back under its odd name and writes a picture under another, so input
    // and output paths are both covered.
    r = runSkelmarc({"run", compiled, "--canvas", dir / "\xe9.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "drawn\n");
    EXPECT_TRUE(fs::exists(dir / "\xe9.png"));
}

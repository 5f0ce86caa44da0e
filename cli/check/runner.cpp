/*
 * Turns the given paths into submissions and runs each one without a problem against the cases of
 * a task, one child process per pair. runAll queues the pairs, starts children up to the job
 * limit, polls them, and hands each ended one to finish, which rebuilds a RunResult from the files
 * the child left in its own subfolder. So data goes out as arguments and comes back as files. The
 * constructor must have reported no error before runAll is called, and the Runner must outlive any
 * use of RunResult::canvas, a path inside the folder its destructor removes.
 */
#include "runner.h"
#include "fileio.h"

#include "languages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace skelmar::check {

namespace fs = std::filesystem;

namespace {

// A program source is a few kilobytes; anything far larger is not one.
constexpr off_t LargestSubmission = 1 << 20;

// Set in the signal handler and polled by runAll's loop. A handler may do little more than store
// to such a flag, so the killing and waiting are left to the loop.
volatile std::sig_atomic_t interrupted = 0;
void onSignal(int) { interrupted = 1; }

std::string lowerExtension(const std::string& path)
{
    return lower(fs::path(path).extension().string());
}

bool isProgramExtension(const std::string& e)
{
    return e == ".skp" || e == ".skb" || e == ".sky" || e == ".skx";
}

// Tests one rule after another and keeps the first failure as the problem. An empty problem is
// what lets runAll queue the file. A file of exactly 1048576 bytes still passes the size test.
Submission describe(const std::string& path, bool inFolder)
{
    Submission s;
    s.path = path;
    s.name = fs::path(path).stem().string();
    const int language = environment::languageOfExtension(path);
    // Any other number leaves the language empty, which is not a problem in itself: the extension
    // test below decides that.
    s.language = language == 1 ? "Pascal" : language == 3 ? "BASIC" : language == 4 ? "Python" : "";
    struct stat st {};
    // In a folder a link is not followed: it could lead anywhere, and the report would show it.
    const int r = inFolder ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (r != 0)
        s.problem = "cannot be read";
    else if (!S_ISREG(st.st_mode))
        s.problem = S_ISLNK(st.st_mode) ? "a symbolic link, not followed" : "not a regular file";
    else if (st.st_size > LargestSubmission)
        s.problem = "too large for a program (" + std::to_string(st.st_size) + " bytes)";
    else if (!isProgramExtension(lowerExtension(path)))
        s.problem = "not a program file (.skp, .skb, .sky, .skx)";
    else if (::access(path.c_str(), R_OK) != 0)
        s.problem = "cannot be read";
    return s;
}

// A file a case's child wrote; nothing when it wrote none (it died on the way) or more than the
// limit, which a child that keeps its own limits never does.
std::string readAll(const std::string& path, size_t limit = 8 << 20)
{
    // A missing file and an empty one look the same to the caller. finish relies on this: an empty
    // status text means that the run left no result.
    std::string s, error;
    return fileio::readFile(path, s, error, limit) ? s : std::string();
}

// The kernel's link names the running program whatever argv[0] or PATH say. An empty string stands
// for failure, and the constructor turns it into an error.
std::string selfPath()
{
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// One started run: sub and kase index the results table, dir is its own subfolder, and killed
// records that runAll stopped it for wall time, which the wait status alone could not tell.
struct Child {
    pid_t pid = -1;
    size_t sub = 0, kase = 0;
    std::string dir;
    std::chrono::steady_clock::time_point start;
    bool killed = false;
};

} // namespace

std::vector<Submission> findSubmissions(const std::vector<std::string>& args)
{
    std::vector<Submission> out;
    for (const std::string& a : args) {
        std::error_code ec;
        // is_directory follows links, so a folder named through a link is searched too. A path
        // that does not exist falls to the else branch and is listed as unreadable rather than
        // dropped.
        if (fs::is_directory(a, ec)) {
            std::vector<std::string> names;
            // With an error the iterator starts at its end, so a folder that cannot be opened adds
            // no submissions. Subfolders are not entered, and hidden names are left out.
            for (const auto& entry : fs::directory_iterator(a, ec)) {
                const std::string name = entry.path().filename().string();
                if (!name.empty() && name[0] != '.' && isProgramExtension(lowerExtension(name)))
                    names.push_back(entry.path().string());
            }
            // A directory is read in no fixed order; sorting gives the same order of submissions
            // on each run.
            std::sort(names.begin(), names.end());
            for (const std::string& n : names)
                out.push_back(describe(n, true));
        } else {
            out.push_back(describe(a, false));
        }
    }
    return out;
}

std::vector<std::string> caseArguments(const Case& c)
{
    std::vector<std::string> a;
    if (!c.typed.empty())
        a.insert(a.end(), {"--typed", c.typed});
    if (c.haveSeed)
        a.insert(a.end(), {"--seed", std::to_string(c.seed)});
    if (c.virtualTime)
        a.push_back("--virtual-time");
    // Zero stands for no limit given, and the option is then left out.
    if (c.maxCycles)
        a.insert(a.end(), {"--max-cycles", std::to_string(c.maxCycles)});
    if (c.needsCanvas())
        a.push_back("--canvas");
    // Each event becomes two options, a press and a release: kinds 0 and 1 for a key, 2 and 3 for
    // a click. A click at 100 ms held for 50 ms at (10, 20) with shift and code C gives
    // "2,100,C,10,20,1" and "3,150,C,10,20,1". When holds overlap, the options are not in time
    // order, as a release follows its own press directly.
    for (const TimedEvent& e : c.events) {
        const int mods = (e.shift ? 1 : 0) | (e.alt ? 2 : 0) | (e.ctrl ? 4 : 0);
        const int down = e.kind == TimedEvent::Key ? 0 : 2;
        for (int up = 0; up < 2; ++up) {
            const int64_t at = e.atMs + (up ? e.holdMs : 0);
            a.push_back("--event");
            a.push_back(std::to_string(down + up) + "," + std::to_string(at) + "," + std::to_string(e.code) + "," +
                        std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(mods));
        }
    }
    return a;
}

Runner::Runner(std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // mkdtemp replaces the six X in place, so the pattern must be a writable string.
    std::string pattern = base + "/skelmarc-check-XXXXXX";
    // mkdtemp makes the folder 0700: other users on a school machine see nothing of the class.
    if (!::mkdtemp(pattern.data())) {
        error = base + ": no private temporary folder can be made there (" + std::strerror(errno) + ")";
        return;
    }
    // Set only after success: an empty dir tells the destructor that there is nothing to remove.
    // It is set before the search for the program, so the folder goes even if that fails.
    dir = pattern;
    exe = selfPath();
    if (exe.empty())
        error = "skelmarc cannot find its own program file (/proc/self/exe)";
}

Runner::~Runner()
{
    if (!dir.empty()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

bool Runner::runAll(const Task& task, const std::vector<Submission>& subs, const RunLimits& limits,
                    std::vector<std::vector<RunResult>>& results)
{
    // Every pair gets a slot at once, so results can arrive in any order and the table keeps its
    // shape even when runs fail or are interrupted.
    results.assign(subs.size(), std::vector<RunResult>(task.cases.size()));
    struct Job {
        size_t sub, kase;
    };
    std::vector<Job> jobs;
    for (size_t s = 0; s < subs.size(); ++s)
        for (size_t c = 0; c < task.cases.size(); ++c) {
            if (subs[s].problem.empty())
                jobs.push_back({s, c});
            else
                results[s][c].status = "unreadable";
        }

    struct sigaction sa {}, oldInt {}, oldTerm {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
    // Cleared for each call, or an interrupt of an earlier run would stop this one at once.
    interrupted = 0;

    const auto wall = std::chrono::duration<double>(limits.wallSeconds);
    std::vector<Child> running;
    // Index of the first job not yet started; start failures leave it on the failed job, so the
    // loop at the end marks that one too.
    size_t next = 0;
    // At least 1: with a width of 0 no job would start and the loop below would never end.
    const int width = std::max(1, limits.jobs);

    auto finish = [&](Child& ch, int waitStatus) {
        RunResult& r = results[ch.sub][ch.kase];
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ch.start).count();
        const std::string statusText = readAll(ch.dir + "/status.txt", 1 << 20);
        // Tested first, because a child stopped by SIGKILL would otherwise be reported as a crash
        // with signal 9.
        if (ch.killed) {
            r.status = "time";
            r.message = "stopped after " + std::to_string(limits.wallSeconds) + " s of wall time";
        } else if (WIFSIGNALED(waitStatus) || statusText.empty()) {
            const int sig = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
            const std::string err = readAll(ch.dir + "/stderr.txt", 1 << 20);
            // An uncaught std::bad_alloc names itself on stderr before the abort. A SIGSEGV or
            // SIGABRT without that text counts as crashed, not as memory.
            const bool memory = sig == SIGABRT || sig == SIGSEGV || err.find("bad_alloc") != std::string::npos;
            r.status = sig == SIGXCPU ? "time" : memory && err.find("bad_alloc") != std::string::npos ? "memory" : "crashed";
            r.message = sig == SIGXCPU ? "stopped by the CPU time limit"
                        : sig         ? std::string("the run ended with signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")"
                                      : "the run ended without a result (exit status " +
                                        std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1) + ")";
            if (r.status == "memory")
                r.message = "the run needed more than " + std::to_string(limits.memoryMb) + " MB of memory";
        } else {
            // The status file holds the status, the cycles and the cut mark on a line each, then
            // the message to the end. "ok", "1200", "cut" and nothing more gives 1200 cycles,
            // outputCut true and an empty message.
            std::istringstream in(statusText);
            std::string cycles, cut;
            std::getline(in, r.status);
            std::getline(in, cycles);
            std::getline(in, cut);
            r.cycles = std::strtoull(cycles.c_str(), nullptr, 10);
            r.outputCut = cut == "cut";
            std::ostringstream rest;
            rest << in.rdbuf();
            r.message = rest.str();
            while (!r.message.empty() && r.message.back() == '\n')
                r.message.pop_back();
        }
        // Read whatever the status is, so a killed or crashed run still shows what it managed to
        // write.
        r.output = readAll(ch.dir + "/output.txt");
        r.usage = readAll(ch.dir + "/usage.txt");
        r.subroutines = readAll(ch.dir + "/subroutines.txt");
        std::error_code ec;
        if (fs::is_regular_file(ch.dir + "/canvas.bmp", ec))
            r.canvas = ch.dir + "/canvas.bmp";
    };

    // Starts one job and adds it to running. False means that no child exists for it, and the
    // caller then starts no more.
    auto start = [&](const Job& j) -> bool {
        Child ch;
        ch.sub = j.sub;
        ch.kase = j.kase;
        ch.dir = dir + "/s" + std::to_string(j.sub) + "c" + std::to_string(j.kase);
        std::error_code ec;
        // An existing folder sets no error here; ec reports real failures such as a full disk.
        fs::create_directory(ch.dir, ec);
        if (ec)
            return false;
        // Everything the child needs is made before fork: after it only system calls.
        std::vector<std::string> args = {exe, "check-case", fs::absolute(subs[j.sub].path).string()};
        const auto more = caseArguments(task.cases[j.kase]);
        args.insert(args.end(), more.begin(), more.end());
        // These pointers go into the strings of args, which must not change or move from here
        // until execv.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = ch.dir + "/stdout.txt", err = ch.dir + "/stderr.txt";
        // A pipe whose write end is closed on both sides: a child that reads standard input gets
        // end of file instead of waiting on the terminal.
        int noInput[2];
        if (::pipe(noInput) != 0)
            return false;
        // With a wall limit of 10 s the CPU limit is 12 s, so a run busy on one core meets the
        // wall limit first.
        const rlim_t cpu = static_cast<rlim_t>(limits.wallSeconds) + 2;
        const rlim_t memory = static_cast<rlim_t>(limits.memoryMb) << 20;
        ch.start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(noInput[1]);
            ::dup2(noInput[0], 0);
            // Opened before chdir, so the paths hold even when TMPDIR is relative. A failure here
            // ends the child with 125, a failed execv with 127, and finish shows that number.
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || ::chdir(ch.dir.c_str()) != 0)
                ::_exit(125);
            ::dup2(o, 1);
            ::dup2(e, 2);
            // Limits set here survive execv and bind the program that follows.
            struct rlimit l;
            l.rlim_cur = l.rlim_max = cpu;
            ::setrlimit(RLIMIT_CPU, &l);
            l.rlim_cur = l.rlim_max = 0;
            ::setrlimit(RLIMIT_CORE, &l);
            // 64 MB for each file the child writes, its redirected stdout and stderr included, so
            // a runaway loop cannot fill the disk.
            l.rlim_cur = l.rlim_max = rlim_t(64) << 20;
            ::setrlimit(RLIMIT_FSIZE, &l);
#if !defined(__SANITIZE_ADDRESS__)
            // The sanitizers reserve terabytes of address space up front; their builds go without.
            l.rlim_cur = l.rlim_max = memory;
            ::setrlimit(RLIMIT_AS, &l);
#endif
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(noInput[0]);
        ::close(noInput[1]);
        if (pid < 0)
            return false;
        ch.pid = pid;
        running.push_back(std::move(ch));
        return true;
    };

    bool failedStart = false;
    // Goes on until nothing is left to start and nothing is running. After a failed start the
    // children already running are still waited for and their results kept.
    while ((next < jobs.size() && !failedStart) || !running.empty()) {
        if (interrupted) {
            // All are killed before any is waited for, so they end together. The waits leave no
            // zombies and make sure that no child still writes when the folder is removed. These
            // runs skip finish, so their status stays empty.
            for (Child& ch : running)
                ::kill(ch.pid, SIGKILL);
            for (Child& ch : running)
                ::waitpid(ch.pid, nullptr, 0);
            running.clear();
            break;
        }
        while (!interrupted && !failedStart && next < jobs.size() && static_cast<int>(running.size()) < width) {
            if (!start(jobs[next])) {
                failedStart = true;
                break;
            }
            ++next;
        }
        bool reaped = false;
        for (size_t i = 0; i < running.size();) {
            Child& ch = running[i];
            int st = 0;
            const pid_t r = ::waitpid(ch.pid, &st, WNOHANG);
            if (r == ch.pid) {
                finish(ch, st);
                // erase moves the next child to index i, so i stays as it is, and ch must not be
                // used after this.
                running.erase(running.begin() + static_cast<long>(i));
                reaped = true;
                continue;
            }
            // Only kills and marks; a later pass reaps the child and finish reports the time
            // limit. The mark also prevents a second kill.
            if (!ch.killed && std::chrono::steady_clock::now() - ch.start > wall) {
                ::kill(ch.pid, SIGKILL);
                ch.killed = true;
            }
            ++i;
        }
        // Sleeps only when no child ended, so a free place is filled again without delay.
        if (!reaped)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Jobs that never ran, after a failed start or an interrupt.
    for (size_t j = next; j < jobs.size(); ++j) {
        RunResult& r = results[jobs[j].sub][jobs[j].kase];
        r.status = "crashed";
        r.message = "the run could not be started";
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    return !interrupted;
}

} // namespace skelmar::check

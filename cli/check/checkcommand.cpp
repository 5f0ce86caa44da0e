/*
 * Takes the check command from its arguments to an exit status. checkCommand reads the task and
 * finds the submissions, a Runner runs them against the cases, and judge makes one Verdict of each
 * submission's results. The verdicts feed the text on standard output first and then the optional
 * report files. Trouble before the verdicts ends the command at once, while a report that cannot
 * be written only changes the status.
 */
#include "checkcommand.h"
#include "fileio.h"

#include "report.h"
#include "runner.h"
#include "task.h"
#include "verdict.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace skelmar::check {

// A const at namespace scope is private to its file by default; the extern declaration in the
// header is what lets other files use it.
const char* const checkHelp =
    "  check TASK FILE... [--jobs N] [--csv] [--html DIR] [--junit FILE] [--details]\n"
    "                  run every program (files, or folders of .skp .skb .sky .skx files)\n"
    "                  against every case of the task file TASK and print one row per learner:\n"
    "                  points and what failed. Each run is a process of its own with limits of\n"
    "                  cycles, time and memory; the programs' folders are only read\n"
    "      --jobs N           runs at the same time (default: the number of cores)\n"
    "      --csv              print the results as CSV for a mark book instead of the table\n"
    "      --html DIR         write a report to DIR/index.html: per learner each case's verdict,\n"
    "                         the first differing output line, the canvas beside the expected\n"
    "                         one with the differing pixels marked, the compile error\n"
    "      --junit FILE       write the results as JUnit XML for CI systems\n"
    "      --details          after the table, each learner's results case by case\n"
    "                  exit status 0 every program passes, 1 some do not, 2 a bad task file\n";

namespace {

enum { AllPass = 0, SomeFail = 1, BadTask = 2, Usage = 64, FileError = 66, WriteError = 74, Interrupted = 130 };

// Returns the exit status, so that a caller can report the problem and leave in one statement.
int usage(const std::string& problem)
{
    std::cerr << "skelmarc: " << problem << "\nusage: skelmarc check TASK FILE... [options]\n\n" << checkHelp;
    return Usage;
}


} // namespace

int checkCommand(int argc, char** argv)
{
    std::vector<std::string> positional;
    std::string html, junit;
    bool csv = false, details = false;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            std::cout << "usage: skelmarc check TASK FILE... [options]\n\n" << checkHelp;
            return AllPass;
        } else if (a == "--jobs") {
            const std::string v = more ? argv[++i] : "";
            // The length and the digits are tested before std::stoi, which throws on text without
            // a number or one too large for an int. "9999" is the largest value taken; "0", "-2"
            // and "12345" are refused.
            if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1)
                return usage("--jobs needs a positive number");
            jobs = std::stoi(v);
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "--details") {
            details = true;
        } else if (a == "--html") {
            if (!more)
                return usage("--html needs a folder");
            html = argv[++i];
        } else if (a == "--junit") {
            if (!more)
                return usage("--junit needs a file name");
            junit = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here: it counts as a positional argument.
            return usage("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2)
        return usage("check takes a task file and one or more programs or folders");
    // hardware_concurrency may give 0 when the number of cores is unknown.
    if (jobs < 1)
        jobs = 1;

    Task task;
    std::string error;
    if (!readTask(positional[0], task, error)) {
        std::cerr << "skelmarc: " << error << '\n';
        return BadTask;
    }
    // The first positional argument is the task file; the rest are programs and folders.
    const std::vector<Submission> subs = findSubmissions({positional.begin() + 1, positional.end()});
    if (subs.empty()) {
        std::cerr << "skelmarc: no programs (.skp, .skb, .sky, .skx) found in ";
        for (size_t i = 1; i < positional.size(); ++i)
            std::cerr << (i > 1 ? ", " : "") << positional[i];
        std::cerr << '\n';
        // Finding nothing to check does not count as a pass, so a script cannot take an empty
        // folder for success.
        return SomeFail;
    }

    // A constructor has no result to return, so trouble comes back in error. The string must be
    // empty beforehand, or an older text would be taken for a failure here.
    Runner runner(error);
    if (!error.empty()) {
        std::cerr << "skelmarc: " << error << '\n';
        return FileError;
    }
    std::vector<std::vector<RunResult>> results;
    RunLimits limits{jobs, task.wallSeconds, task.memoryMb};
    if (!runner.runAll(task, subs, limits, results)) {
        std::cerr << "skelmarc: interrupted\n";
        return Interrupted;
    }
    std::vector<Verdict> verdicts;
    bool all = true;
    for (size_t s = 0; s < subs.size(); ++s) {
        // results runs parallel to subs: row s holds the runs of submission s.
        verdicts.push_back(judge(task, subs[s], results[s]));
        all = all && verdicts.back().passed;
    }

    const std::string text = csv ? csvReport(task, verdicts) : terminalReport(task, verdicts);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (details)
        for (Verdict& v : verdicts) {
            const std::string d = "\n" + learnerReport(task, v);
            std::fwrite(d.data(), 1, d.size(), stdout);
        }
    // Flushed before the files are written, so that the table is out ahead of any message about
    // them.
    std::fflush(stdout);
    // A failed report replaces this status with WriteError, whatever the verdicts were. The HTML
    // report is still tried after the JUnit file has failed.
    int status = all ? AllPass : SomeFail;
    // A report is written whole or not at all; the table above stands either way.
    if (!junit.empty() && !fileio::writeFile(junit, junitReport(task, verdicts), error)) {
        std::cerr << "skelmarc: " << junit << ": " << error << '\n';
        status = WriteError;
    }
    if (!html.empty() && !writeHtmlReport(html, task, verdicts, error)) {
        std::cerr << "skelmarc: " << error << '\n';
        status = WriteError;
    }
    return status;
}

} // namespace skelmar::check

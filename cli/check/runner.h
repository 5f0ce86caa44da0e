#pragma once
// Finds the submissions and runs each against every case of a task, every run in a child process
// of its own (skelmarc check-case) under limits of memory, CPU and wall time, several at once.
// The children work in a private temporary folder; the submissions' folders are only read.

#include "task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::check {

struct Submission {
    std::string path;
    std::string name;     // the file name without its extension: the learner
    std::string language; // Pascal, BASIC or Python ("" when unknown)
    std::string problem;  // why it was not run (not a regular file, too large ...), else empty
};

// The programs named: files as they are, folders by their program files (one level, in name
// order). A folder's symbolic links, devices and pipes are listed with a problem, never read.
std::vector<Submission> findSubmissions(const std::vector<std::string>& args);

struct RunResult {
    // ok, compile, runtime, overflow, cycles, waiting, unreadable; time (killed after the wall
    // time), memory, crashed (a signal or no result written)
    std::string status;
    uint64_t cycles = 0;
    bool outputCut = false;
    std::string message;
    std::string output;
    std::string canvas; // the final canvas (.bmp) when the case looks at it and the run made one
    std::string usage, subroutines; // rows of the Usage and Subroutines tables
    double seconds = 0;
};

struct RunLimits {
    int jobs = 1;
    double wallSeconds = 10;
    int64_t memoryMb = 1024;
};

class Runner {
public:
    // Makes the private temporary folder; `error` when it cannot.
    explicit Runner(std::string& error);
    ~Runner(); // removes the folder and everything in it
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    const std::string& folder() const { return dir; }
    // results[s][c]: submission s against case c. False when interrupted (SIGINT, SIGTERM).
    bool runAll(const Task& task, const std::vector<Submission>& subs, const RunLimits& limits,
                std::vector<std::vector<RunResult>>& results);

private:
    std::string dir;
    std::string exe;
};

// The arguments of the child for one case (without the program), for tests and the runner.
std::vector<std::string> caseArguments(const Case& c);

} // namespace skelmar::check

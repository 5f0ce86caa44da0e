#pragma once
// What a submission earned: each case's checks with their verdicts, the constructs, the points.

#include "pictures.h"
#include "runner.h"
#include "task.h"

#include <string>
#include <vector>

namespace skelmar::check {

struct CheckResult {
    std::string what; // "output", "canvas", "colour red", "requires for", "forbids goto", "ends normally"
    bool passed = false;
    int points = 0, earned = 0;
    std::string detail; // why it failed
};

struct CaseVerdict {
    std::string name;
    std::string runStatus; // as RunResult::status
    std::string runMessage;
    std::vector<CheckResult> checks;
    bool passed = false;
    bool ended = false; // the run ended as the case asks (normally, or by the cycle budget when allowed)
    // The first line where the output differs: its number (from 1, 0 for none) and both texts.
    int diffLine = 0;
    std::string expectedLine, actualLine;
    bool expectedMissing = false, actualMissing = false;
    // For the report: the canvas and, when a picture was expected, the expected one.
    bool haveCanvas = false, haveExpected = false;
    Picture canvas, expected;
    int64_t differing = 0;
};

struct Verdict {
    Submission submission;
    std::string compileError; // the compile error, when the program does not compile
    std::vector<CaseVerdict> cases;
    std::vector<CheckResult> constructs;
    int points = 0, total = 0;
    bool passed = false;
    std::vector<std::string> failures(); // short texts for the summary: "case 2: output", ...
};

Verdict judge(const Task& task, const Submission& s, const std::vector<RunResult>& runs);

// Output comparison as the task asks: the lines of both after the chosen leniencies, the first
// differing one found.
struct OutputDiff {
    bool same = true;
    int line = 0;
    std::string expected, actual;
    bool expectedMissing = false, actualMissing = false;
};
OutputDiff compareOutput(const OutputCheck& check, const std::string& actual);

// What the program uses, from the compiler's Usage and Subroutines tables (rows as stored).
bool usesConstruct(const std::string& name, const std::string& usageRows, const std::string& subroutineRows);

// A run's status in words ("endless loop? stopped after 10000000 instructions").
std::string describeRun(const std::string& status);

} // namespace skelmar::check

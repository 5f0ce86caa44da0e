#pragma once
// The reports of a class check: a table for the terminal, CSV for a mark book, an HTML folder
// for reading each learner's results, JUnit XML for CI systems.

#include "task.h"
#include "verdict.h"

#include <string>
#include <vector>

namespace skelmar::check {

std::string terminalReport(const Task& task, std::vector<Verdict>& verdicts);
// One learner's results case by case, as the window shows them.
std::string learnerReport(const Task& task, Verdict& v);
std::string csvReport(const Task& task, const std::vector<Verdict>& verdicts);
std::string junitReport(const Task& task, std::vector<Verdict>& verdicts);
// Writes DIR/index.html and its pictures; false and `error` when the folder cannot be written.
bool writeHtmlReport(const std::string& dir, const Task& task, std::vector<Verdict>& verdicts, std::string& error);

} // namespace skelmar::check

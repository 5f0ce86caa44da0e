#pragma once
// skelmarc check TASK FILE...: every submission against every case of a task, with reports.

namespace skelmar::check {

// argv[0] is "check". Exit status 0 when every submission passes, 1 otherwise, 2 for a bad task
// file, 64 wrong usage, 66 a report that cannot be written, 130 interrupted.
int checkCommand(int argc, char** argv);
extern const char* const checkHelp;

} // namespace skelmar::check

#pragma once
// File > "Check against task...": the current program checked against a teacher's task file by
// skelmarc check, so that a learner sees the verdicts before handing in.

#include <QString>

#include <string>

class QWidget;

namespace skelmar::environment {

// Asks for the task file, runs the check in the background and shows the verdicts. `name` is the
// slot name (the learner's file name), `language` the slot's language.
void checkAgainstTask(QWidget* parent, const std::string& programText, int language, const QString& name);

// The skelmarc beside this program (installed or in the build tree), else the one on the PATH.
QString skelmarcProgram();

} // namespace skelmar::environment

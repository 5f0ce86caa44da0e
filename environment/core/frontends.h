#pragma once
// The compile entry of every language: the one place that knows which front ends exist.

#include <string>

namespace skelmar::environment {

class Workbench;

// Compiles `text` in `language` into the workbench's PCode store and compiler tables and
// returns true when no error was recorded. Errors are shown through the workbench's WorkbenchUi
// (a lexical error always, a syntax error only with reportErrors). A language whose front end
// is not part of this build records a plain error saying so.
bool compileProgram(Workbench& bench, const std::string& text, int language, bool reportErrors);

// The message recorded for a dialect that cannot be compiled yet.
std::string unavailableMessage(int language);

} // namespace skelmar::environment

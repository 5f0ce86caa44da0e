#pragma once
// The options file (.sko): every setting as the system writes it, and the tolerant reader that
// applies a file written by hand or by an older version.

#include "settings.h"

#include <string>
#include <string_view>

namespace skelmar::environment {

// The file's text: one item per line, each line ended by CR LF, starting with the dialect line
// ("Skelmar Pascal settings") and grouped under the menu headings.
std::string optionsText(const machine::Settings& s);

// Sets every setting (and the language) that a line of `text` names; anything it does not
// recognise is left as it was. Lines may end in CR LF, LF or CR. Returns the number of lines
// that name a setting or the language (none: the text is no options file).
int readOptionsText(std::string_view text, machine::Settings& s);

// The simple menu mode keeps the learner on fixed, safe values whatever a file said: without
// PowerMenu the power user settings are reset. Does nothing in power user mode.
void applyPowerPolicy(machine::Settings& s);

// Reads an options file (8-bit text) into `s`, then applies the power user policy. When the file
// cannot be read (or holds more than any options file can), returns false with "path: reason" in
// `error` and leaves `s` alone. `recognised`, when given, receives readOptionsText's count.
bool readOptionsFile(const std::string& path, machine::Settings& s, std::string& error, int* recognised = nullptr);

// Writes the options file, replacing any file of that name only once the whole text is written.
bool writeOptionsFile(const std::string& path, const machine::Settings& s, std::string& error);

} // namespace skelmar::environment

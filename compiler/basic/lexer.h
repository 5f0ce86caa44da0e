#pragma once
// The BASIC lexer: program text to lexemes and comments, one line at a time. Every line ends in
// an Eol lexeme, even a blank one.

#include "source.h"

#include <string>
#include <string_view>

namespace skelmar::basic {

// Fills the model's lexeme store and comment table from the text and stops after the line on
// which the first error was recorded. The store and the table are expected to be blank (the
// driver resets them).
void lexProgram(const compiler::SourceText& text, compiler::SourceModel& model);

// The kind of a word: a keyword's kind (exact, upper-case comparison), or identifier.
int keywordKind(std::string_view word);

// The program name a first comment gives ("REM My first program 2" gives "My_first_program_").
std::string programName(std::string_view commentText);

} // namespace skelmar::basic

#pragma once
// The Pascal lexer: program text to lexemes and comments.

#include "lexscan.h"
#include "source.h"

#include <string_view>

namespace skelmar::pascal {

// Fills the model's lexeme store and comment table from the text, line by line, and stops after
// the line on which the first error was recorded. The store and the table are expected to be
// blank (the driver resets them); the comment record after the last is blanked at the end.
void lexProgram(const compiler::SourceText& text, compiler::SourceModel& model);

// The kind of a word: a keyword's kind, or identifier. `lower` is the word in lower case.
int keywordKind(std::string_view lower);

// Value of a decnum or hexnum lexeme text, the same in every dialect.
using compiler::lexscan::numberValue;

} // namespace skelmar::pascal

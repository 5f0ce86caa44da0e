#pragma once
// The Python lexer: program text to lexemes, comments and indentation levels.

#include "lexscan.h"
#include "source.h"

#include <cstdint>
#include <string_view>

namespace skelmar::python {

// Fills the model's lexeme store and comment table from the text, line by line, and stops after
// the line on which the first error was recorded. The first lexeme of every code line carries
// the line's indentation level (1 unindented, 2 one level deeper, ...); blank and comment lines
// store nothing. Sets the program name from a comment that comes before every lexeme.
void lexProgram(const compiler::SourceText& text, compiler::SourceModel& model);

// The kind of a word: a keyword's kind (exact, case-sensitive), or identifier.
int keywordKind(std::string_view word);

// Value of a decnum or hexnum lexeme text, the same in every dialect.
using compiler::lexscan::numberValue;

} // namespace skelmar::python

#pragma once
// The Java lexer: fills the Java lexeme store and the comment table from the program text.

#include "source.h"

#include <string>
#include <string_view>

namespace skelmar::java {

// The kind of a word: a keyword's kind, or JIdentifier.
int keywordKind(std::string_view word);

// The characters a string or char literal stands for, its quotes removed and its escapes
// (\n \t \r \0 \\ \' \") made single characters. The lexer has already refused any other escape.
std::string literalText(std::string_view lexeme);

void lexProgram(const compiler::SourceText& source, compiler::SourceModel& model);

} // namespace skelmar::java

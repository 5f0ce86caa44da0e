#pragma once
// Where in the source text a lexeme stands, so that the editor can mark the place of an error:
// its line, the column of its first character and its length.

#include "source.h"

#include <optional>

namespace skelmar::tools {

struct SourcePlace {
    int line = 0;   // 1-based
    int column = 0; // 0-based
    int length = 0;
};

// The place of lexeme n; nothing when it lies outside the store or on no line.
std::optional<SourcePlace> lexemePlace(const compiler::LexemeStore& lexemes, const compiler::SourceText& text, int n);

// The lexeme a run-time error at location (PCode line * 1000 + position) lies in: the last one
// whose code begins before the location (the first lexeme when none does).
int runtimeLexeme(const compiler::LexemeStore& lexemes, int location);

} // namespace skelmar::tools

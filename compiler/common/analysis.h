#pragma once
// The analysis tables a compilation leaves in the table store: "Comments", "Lexemes",
// "Variables", "Subroutines", the four PCode listings and "Usage". The driver writes them; a
// front end only merges its cells into "Lexemes" while it parses (Compilation).

#include "language.h"
#include "source.h"
#include "symbols.h"
#include "tables.h"

#include "machine.h"

#include <string>
#include <vector>

namespace skelmar::compiler {

inline constexpr const char* CommentsHeader = "Line|Lexeme|Newlines|Spaces|CommentText";
inline constexpr const char* VariablesHeader =
    "Identifier|Context|Index|Array|Type|Reference|Line Scope|PCode Scope";
inline constexpr const char* SubroutinesHeader =
    "Index|Declaration|Identifier|Params|Mem|Line Scope|Pcode Scope|Entry|Exit";
inline constexpr const char* PCodeHeader = "PCode|.1|.2|.3|.4|.5|.6|.7|.8|.9|.10";
inline constexpr const char* UsageHeader = "Expression|Level|Count|Program Lines|Category";
inline constexpr const char* MissingArguments = "|||Error|miss|ing|argum|ents|||";

void writeCommentsTable(TableStore& display, const CommentTable& comments);
// Selects "Lexemes" with its header and writes number, line, text and kind name of each lexeme.
void writeLexemesTable(TableStore& display, const LexemeStore& lexemes, const LanguageInfo& info);
// After parsing: drops the marks of redundant-looking semicolons that do not stand before
// ELSE, END, UNTIL, ";" or the end (the lexeme store keeps the result whether or not the
// tables are written).
void dropRedundantSemicolonMarks(LexemeStore& lexemes);
// Then fills the "Indent" and "PCref" columns.
void writeLexemeColumns(TableStore& display, const LexemeStore& lexemes);
void writeVariablesTable(TableStore& display, const SymbolTables& symbols, const LexemeStore& lexemes);
void writeSubroutinesTable(TableStore& display, const SymbolTables& symbols, const LexemeStore& lexemes,
                           const ErrorRecorder& errors);
void writePCodeListings(TableStore& display, const machine::PCodeStore& store);
void writeUsageTable(TableStore& display, UsageTable& usage);
// After a lexical error: the tables that depend on parsing, selected empty.
void writeEmptyTables(TableStore& display);

// The rows of one PCode line in one listing mode.
void pcodeListingRows(const machine::PCodeLine& line, int number, bool mnemonics, bool hex,
                      std::vector<std::string>& rows);

// "?" for 0 or less, otherwise the number.
std::string numberOrQuery(int n);

} // namespace skelmar::compiler

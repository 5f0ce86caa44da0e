#pragma once
// Everything the compilers keep between compilations, owned once (by the Workbench): one lexeme
// store per language, and the comment table, error recorder, program text, symbol tables, usage
// table and table store that all languages share. Every table is sized once and refilled in
// place; only the rows of the table store grow.

#include "language.h"
#include "source.h"
#include "symbols.h"
#include "tables.h"

#include <array>

namespace skelmar::compiler {

class CompilerTables {
public:
    CompilerTables() : symbols(errors) {}
    CompilerTables(const CompilerTables&) = delete;
    CompilerTables& operator=(const CompilerTables&) = delete;

    LexemeStore& lexemes(Language l) { return stores_[static_cast<size_t>(languageIndex(l))]; }
    const LexemeStore& lexemes(Language l) const { return stores_[static_cast<size_t>(languageIndex(l))]; }
    // The store of the language compiled last (the one a run-time error is located in).
    const LexemeStore& currentLexemes() const { return lexemes(language); }

    Language language = Language::Pascal; // language of the last compilation
    SourceText text;
    CommentTable comments;
    ErrorRecorder errors;
    SymbolTables symbols;
    UsageTable usage;
    TableStore display;
    // Whether a compilation writes the analysis tables of `display` (the window, `skelmarc table`
    // and class checking read them). Without them `display` is left empty; the lexeme store,
    // the symbol and usage tables and the PCode are the same either way, so a run, stepping,
    // the memory display and the export file need nothing from it.
    bool analysis = true;

private:
    std::array<LexemeStore, LanguageCount> stores_;
};

} // namespace skelmar::compiler

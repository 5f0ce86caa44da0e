#pragma once
// The compile entry of Skelmar Java.

#include "compilertables.h"
#include "driver.h"
#include "language.h"

#include "machine.h"
#include "settings.h"

#include <string_view>

namespace skelmar::java {

// What the shared pipeline needs to know about Java: its kind table, error kind and the header
// of its "Lexemes" table.
const compiler::LanguageInfo& javaLanguage();

class JavaFrontEnd : public compiler::FrontEnd {
public:
    const compiler::LanguageInfo& info() const override;
    void lex(compiler::Compilation& c) override;
    void countHeaders(const compiler::Compilation& c, int& headers, bool& anyFunction) override;
    void parse(compiler::Compilation& c) override;
    void checkMissingEnd(compiler::Compilation&) override {}
};

// Compiles a Java program into `pcode` and fills the tables. A lexical error is always reported
// through `reporter`, a syntax error only when reportErrors is set; `reporter` may be null.
// Returns true when no error was recorded.
bool compileJava(std::string_view text, compiler::CompilerTables& tables, const machine::Settings& settings,
                 machine::PCodeStore& pcode, bool reportErrors, compiler::ErrorReporter* reporter = nullptr);

} // namespace skelmar::java

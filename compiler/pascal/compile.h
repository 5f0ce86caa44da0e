#pragma once
// The compile entry of Skelmar Pascal.

#include "compilertables.h"
#include "driver.h"
#include "language.h"

#include "machine.h"
#include "settings.h"

#include <string_view>

namespace skelmar::pascal {

// What the shared pipeline needs to know about Pascal: its kind table and error kind.
const compiler::LanguageInfo& pascalLanguage();

// The Pascal lexer, structure machine and missing-end check, for the shared driver.
class PascalFrontEnd : public compiler::FrontEnd {
public:
    const compiler::LanguageInfo& info() const override;
    void lex(compiler::Compilation& c) override;
    void countHeaders(const compiler::Compilation& c, int& headers, bool& anyFunction) override;
    void parse(compiler::Compilation& c) override;
    void checkMissingEnd(compiler::Compilation& c) override;

    // State of the structure machine when parsing stopped.
    int finalState() const { return finalState_; }

private:
    int finalState_ = 0;
};

// Compiles a Pascal program into `pcode` and fills the tables. A lexical error is always
// reported through `reporter`, a syntax error only when reportErrors is set; `reporter` may be
// null. Returns true when no error was recorded.
bool compilePascal(std::string_view text, compiler::CompilerTables& tables, const machine::Settings& settings,
                   machine::PCodeStore& pcode, bool reportErrors, compiler::ErrorReporter* reporter = nullptr);

} // namespace skelmar::pascal

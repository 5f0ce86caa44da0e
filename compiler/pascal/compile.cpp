/*
 * Plugs the Pascal lexer and parser into the shared compile driver. compilePascal makes a new
 * PascalFrontEnd for each call and passes it to compile. The methods work on the Compilation they
 * are given, and the one thing kept between them is the parser's final state: parse stores it and
 * checkMissingEnd reads it, so parse has to run first.
 */
#include "compile.h"

#include "kinds.h"
#include "lexer.h"
#include "parser.h"

namespace skelmar::pascal {

using namespace compiler;

const LanguageInfo& pascalLanguage()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const LanguageInfo info = [] {
        LanguageInfo i;
        i.language = Language::Pascal;
        i.dialectName = "Skelmar Pascal";
        i.kindNames = std::span<const char* const>(kindNames.data(), kindNames.size());
        i.errorKind = KError;
        return i;
    }();
    return info;
}

const LanguageInfo& PascalFrontEnd::info() const
{
    return pascalLanguage();
}

void PascalFrontEnd::lex(Compilation& c)
{
    lexProgram(c.text, c.source);
}

void PascalFrontEnd::countHeaders(const Compilation& c, int& headers, bool& anyFunction)
{
    headers = 0;
    anyFunction = false;
    // Lexemes are numbered from 1, so the loop includes count itself.
    for (int n = 1; n <= c.lexemes.count; ++n) {
        const int k = c.lexemes[n].kind;
        if (k == KProcedure || k == KFunction)
            ++headers;
        if (k == KFunction)
            anyFunction = true;
    }
}

void PascalFrontEnd::parse(Compilation& c)
{
    Parser parser(c);
    parser.parse();
    finalState_ = parser.state();
}

void PascalFrontEnd::checkMissingEnd(Compilation& c)
{
    if (finalState_ != ProgEnd)
        c.record("Blk19compile: Program should finish with \"END.\"", c.lexemes.count);
}

bool compilePascal(std::string_view text, CompilerTables& tables, const machine::Settings& settings,
                   machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter)
{
    PascalFrontEnd frontEnd;
    return compile(frontEnd, text, tables, settings, pcode, reportErrors, reporter);
}

} // namespace skelmar::pascal

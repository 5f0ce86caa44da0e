/*
 * Binds the Python lexer and parser to the shared compile driver. compilePython makes a
 * PythonFrontEnd and hands it to compile, which reaches the Python code through the virtual
 * methods. The front end keeps no state of its own: lex fills the Compilation, and countHeaders
 * and parse read what it stored, so lex has to run first.
 */
#include "pycompile.h"

#include "pykinds.h"
#include "pylexer.h"
#include "pyparser.h"

namespace skelmar::python {

using namespace compiler;

const LanguageInfo& pythonLanguage()
{
    static const LanguageInfo info = [] {
        LanguageInfo i;
        i.language = Language::Python;
        i.dialectName = "Skelmar Python";
        i.kindNames = std::span<const char* const>(kindNames.data(), kindNames.size());
        i.errorKind = PError;
        i.lexemesHeader = "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref";
        return i;
    }();
    return info;
}

const LanguageInfo& PythonFrontEnd::info() const
{
    return pythonLanguage();
}

void PythonFrontEnd::lex(Compilation& c)
{
    lexProgram(c.text, c.source);
}

void PythonFrontEnd::countHeaders(const Compilation& c, int& headers, bool& anyFunction)
{
    headers = 0;
    // Lexemes are numbered from 1, so the loop includes count itself.
    for (int n = 1; n <= c.lexemes.count; ++n)
        if (c.lexemes[n].kind == PDef)
            ++headers;
    // Every Python function is laid out as a function, whatever it returns.
    anyFunction = headers > 0;
}

void PythonFrontEnd::parse(Compilation& c)
{
    Parser parser(c);
    parser.compile();
}

bool compilePython(std::string_view text, CompilerTables& tables, const machine::Settings& settings,
                   machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter)
{
    PythonFrontEnd frontEnd;
    return compile(frontEnd, text, tables, settings, pcode, reportErrors, reporter);
}

} // namespace skelmar::python

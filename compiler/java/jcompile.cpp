/*
 * Plugs Java into the shared compile pipeline. compileJava makes a new JavaFrontEnd for each run
 * and hands it to compile, which reaches the language through the overridden methods. countHeaders
 * reads c.lexemes, so it needs a program that has already been lexed. The LanguageInfo is built on
 * the first request and the same object serves later ones.
 */
#include "jcompile.h"

#include "jkinds.h"
#include "jlexer.h"
#include "jparser.h"

namespace skelmar::java {

using namespace compiler;

const LanguageInfo& javaLanguage()
{
    static const LanguageInfo info = [] {
        LanguageInfo i;
        i.language = Language::Java;
        i.dialectName = "Skelmar Java";
        i.kindNames = std::span<const char* const>(kindNames.data(), kindNames.size());
        i.errorKind = JError;
        i.lexemesHeader = "Token|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref";
        return i;
    }();
    return info;
}

const LanguageInfo& JavaFrontEnd::info() const { return javaLanguage(); }

void JavaFrontEnd::lex(Compilation& c) { lexProgram(c.text, c.source); }

void JavaFrontEnd::countHeaders(const Compilation& c, int& headers, bool& anyFunction)
{
    // A method header is a name followed by "(" directly in the class body, after its type.
    headers = 0;
    anyFunction = false;
    int depth = 0;
    for (int n = 1; n <= c.lexemes.count; ++n) {
        const int k = c.lexemes[n].kind;
        if (k == JLBrace)
            ++depth;
        else if (k == JRBrace)
            --depth;
        else if (depth == 1 && k == JIdentifier && c.lexemes[n + 1].kind == JLParen) {
            // Depth 1 is the class body, so calls inside a method, at depth 2 or more, are not
            // seen. The lexeme before the name tells a header from a field's initial value: "int
            // f(" and "int[] f(" count, while in "int a = f(3);" the name follows "=".
            const int before = c.lexemes[n - 1].kind;
            if (before == JVoid || isTypeWord(before) || before == JRBracket) {
                ++headers;
                if (before != JVoid)
                    anyFunction = true;
            }
        }
    }
}

void JavaFrontEnd::parse(Compilation& c)
{
    Parser parser(c);
    parser.compile();
}

bool compileJava(std::string_view text, CompilerTables& tables, const machine::Settings& settings,
                 machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter)
{
    JavaFrontEnd frontEnd;
    return compile(frontEnd, text, tables, settings, pcode, reportErrors, reporter);
}

} // namespace skelmar::java

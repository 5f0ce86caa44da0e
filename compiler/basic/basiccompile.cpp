/*
 * Plugs BASIC into the shared compile routine: compileBasic hands it a BasicFrontEnd, whose hooks
 * work on one Compilation. lex fills c.lexemes from the source, then settles the DEFs and the
 * ending of the list. countHeaders reads the kinds settled there, so lex has to come first.
 * Lexemes are numbered from 1 to store.count, and the errors found here are recorded against those
 * numbers.
 */
#include "basiccompile.h"

#include "kinds.h"
#include "lexer.h"
#include "parser.h"

namespace skelmar::basic {

using namespace compiler;

const LanguageInfo& basicLanguage()
{
    // Built on the first call and shared after that. The span points into kindNames, which has
    // static storage, so it stays valid.
    static const LanguageInfo info = [] {
        LanguageInfo i;
        i.language = Language::Basic;
        i.dialectName = "Skelmar BASIC";
        i.kindNames = std::span<const char* const>(kindNames.data(), kindNames.size());
        i.errorKind = KError;
        i.lexemesHeader = "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref";
        return i;
    }();
    return info;
}

const LanguageInfo& BasicFrontEnd::info() const
{
    return basicLanguage();
}

void BasicFrontEnd::lex(Compilation& c)
{
    lexProgram(c.text, c.source);
    LexemeStore& store = c.lexemes;

    // Each DEF is settled as a procedure's or a function's by the name after it.
    for (int n = 1; n <= store.count; ++n) {
        if (store[n].kind != KDef)
            continue;
        if (n + 1 > store.count) {
            c.record("LexV6bascompile: DEF must be followed by PROC/FN identifier", n + 1);
            continue;
        }
        const std::string& name = store[n + 1].text;
        // Searching back from position 0 can match only at the start, so FNmax passes and MYFN
        // does not.
        if (name.rfind("FN", 0) == 0) {
            if (name.size() < 3)
                c.record("LexV3bascompile: FN identifier must have additional characters", n + 1);
            // Even after a bare FN has been recorded as an error, the DEF becomes KDefFn and is
            // counted as a function header.
            store.edit(n).kind = KDefFn;
        } else if (name.rfind("PROC", 0) == 0) {
            if (name.size() < 5)
                c.record("LexV4bascompile: PROC identifier must have additional characters", n + 1);
            store.edit(n).kind = KDefProc;
        } else {
            c.record("LexV5bascompile: DEF must be followed by PROC/FN identifier", n + 1);
        }
    }

    // The program always ends with exactly one Eol.
    while (store.count > 0 && (store[store.count].kind == KColon || store[store.count].kind == KEol))
        store.edit(store.count--).blank();
    if (store.full())
        return; // the lexer has said so already
    // The new Eol takes the line of the last lexeme kept, or 1 if none is left. END with three
    // Eols after it shrinks from four lexemes to one, then ends up with two.
    const int line = store.count > 0 ? store[store.count].line : 1;
    Lexeme& eol = store.edit(++store.count);
    eol.blank();
    eol.line = line;
    eol.kind = KEol;
}

void BasicFrontEnd::countHeaders(const Compilation& c, int& headers, bool& anyFunction)
{
    headers = 0;
    anyFunction = false;
    for (int n = 1; n <= c.lexemes.count; ++n) {
        const int k = c.lexemes[n].kind;
        // A DEF that lex could not settle keeps the kind KDef and still counts as a header.
        if (k == KDef || k == KDefProc || k == KDefFn)
            ++headers;
        if (k == KDefFn)
            anyFunction = true;
    }
}

void BasicFrontEnd::parse(Compilation& c)
{
    Parser parser(c);
    parser.parse();
}

void BasicFrontEnd::checkMissingEnd(Compilation&)
{
    // The passes check their own ends.
}

bool compileBasic(std::string_view text, CompilerTables& tables, const machine::Settings& settings,
                  machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter)
{
    BasicFrontEnd frontEnd;
    return compile(frontEnd, text, tables, settings, pcode, reportErrors, reporter);
}

} // namespace skelmar::basic

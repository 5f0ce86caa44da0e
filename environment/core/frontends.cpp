/*
 * Sends a program text to the compiler of its language, as far as the build contains it. Each
 * front end gets the workbench's tables, settings and PCode store, so results land in the same
 * place whatever the language. A language without a front end ends in unavailable, which leaves an
 * error in those tables and returns false like a failed compile.
 */
#include "frontends.h"

#include "languages.h"
#include "workbench.h"

#ifdef SKELMAR_HAVE_PASCAL
#include "compile.h" // the Pascal front end's entry
#endif
#ifdef SKELMAR_HAVE_BASIC
#include "basiccompile.h"
#endif
#ifdef SKELMAR_HAVE_PYTHON
#include "pycompile.h"
#endif
#ifdef SKELMAR_HAVE_JAVA
#include "jcompile.h"
#endif

namespace skelmar::environment {

std::string unavailableMessage(int language)
{
    return std::string(languageRow(language).dialect) +
           " is not available yet: programs in this dialect cannot be compiled.";
}

namespace {

bool unavailable(Workbench& bench, int language, bool reportErrors)
{
    compiler::CompilerTables& t = bench.tables;
    t.errors.reset();
    // The number may be no language at all, so an invalid one is stored as Pascal before the cast
    // to the enum.
    t.language = static_cast<compiler::Language>(validLanguage(language) ? language : Pascal);
    // Without this, the PCode of an earlier compile would remain beside the new error.
    bench.machine.pcode().clear();
    const std::string message = unavailableMessage(language);
    t.errors.record(message, 0);
    if (reportErrors && bench.ui)
        bench.ui->showMessage(message);
    return false;
}

} // namespace

bool compileProgram(Workbench& bench, const std::string& text, int language, bool reportErrors)
{
    switch (language) {
#ifdef SKELMAR_HAVE_PASCAL
    case Pascal:
        return pascal::compilePascal(text, bench.tables, bench.settings, bench.machine.pcode(), reportErrors,
                                     bench.ui);
#endif
#ifdef SKELMAR_HAVE_BASIC
    case Basic:
        return basic::compileBasic(text, bench.tables, bench.settings, bench.machine.pcode(), reportErrors, bench.ui);
#endif
#ifdef SKELMAR_HAVE_PYTHON
    case Python:
        return python::compilePython(text, bench.tables, bench.settings, bench.machine.pcode(), reportErrors,
                                     bench.ui);
#endif
#ifdef SKELMAR_HAVE_JAVA
    case Java:
        return java::compileJava(text, bench.tables, bench.settings, bench.machine.pcode(), reportErrors, bench.ui);
#endif
    // Reached by unknown numbers and also by dialects whose case the preprocessor left out.
    default:
        return unavailable(bench, language, reportErrors);
    }
}

} // namespace skelmar::environment

#pragma once
// The autoformatter: rewrites a program from the lexemes and comments that a silent compile of it
// left behind. Each statement goes on its own line at the indentation the parser recorded, the
// spacing between lexemes is normalised, keyword case adjusted, comments re-emitted in one of
// four ways and long lines wrapped. Only what the front end could parse is formatted: with a
// compile error the lines from the error's line on are kept exactly as they were.
//
// Two ways in: formatProgram() compiles and lays out a text in one call (the window, the
// command-line tool and the example library use it); layOut() works on tables a compile has
// already filled (the tests use it to look at one step).

#include "compilertables.h"
#include "machine.h"
#include "settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelmar::tools {

// The comment treatments, numbered as the options file stores them.
enum CommentTreatment : int { OriginalLayout = 0, AutoLayout = 1, StripAndFormat = 2, StripOnly = 3 };

struct FormatOptions {
    int commentMode = OriginalLayout;
    bool retainSpacing = false;
    bool upperCaseStructure = true;
    bool lowerCaseOther = false;
    bool wordwrap = true;
    int rightMargin = 105;
    bool indentWordwrap = true;
    int leftIndent = 5;

    // Comments as written, standard spacing, structure keywords in capitals and every other word
    // in lower case, wrapping at 105 with an indent of 5: the layout of the built-in examples.
    static FormatOptions builtInLayout();
    // The saved autoformat options.
    static FormatOptions fromSettings(const machine::Settings& s);
    // The built-in layout, or the saved options.
    static FormatOptions choose(bool useBuiltInLayout, const machine::Settings& s)
    {
        return useBuiltInLayout ? builtInLayout() : fromSettings(s);
    }
};

// The formatted text of the program whose compile filled the tables (`language`'s lexeme store,
// the comment table, the error recorder and the program text); nothing when it stays as it is
// (no lexemes, or an error on the first line of lexemes). Lines are separated by "\n".
std::optional<std::string> layOut(compiler::Language language, const compiler::CompilerTables& tables,
                                  const FormatOptions& options);

// Whether a front end for the language is built in; formatProgram leaves other languages alone.
bool canFormat(compiler::Language language);

// Compiles `text` with the language's front end without reporting any error (into the tables and
// the PCode store, which the caller compiles again afterwards), then lays it out. Nothing when
// the text is to stay as it is: empty, of a language without a front end, or not compilable up to
// its first line of lexemes. `compiled` tells whether the silent compile succeeded.
std::optional<std::string> formatProgram(std::string_view text, compiler::Language language,
                                         compiler::CompilerTables& tables, const machine::Settings& settings,
                                         machine::PCodeStore& pcode, const FormatOptions& options,
                                         bool* compiled = nullptr);

} // namespace skelmar::tools

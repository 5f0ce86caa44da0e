#pragma once
// The compile driver: the one pipeline every dialect runs, and the error report.
//
// How a front end plugs in: it implements FrontEnd and its compile entry is
//     bool compilePascal(std::string_view text, CompilerTables& t, const machine::Settings& s,
//                        machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* r)
//     { PascalFrontEnd fe; return compile(fe, text, t, s, pcode, reportErrors, r); }
// compile() resets the model and tables, calls lex() (which may adjust the lexemes it stored,
// as BASIC does with its DEF kinds), writes "Comments" and "Lexemes", stops on a lexical error
// (always reported), counts the headers with countHeaders() to fix the memory base, resets
// the symbol tables, calls parse() and, when no error was recorded, checkMissingEnd(); then
// reports a syntax error when asked, resolves the calls and writes the other tables. A front end
// whose parse runs several passes runs them all inside parse().
//
// Errors are shown through an ErrorReporter: the dialog's texts are built here, widget-free
// (ErrorDialog); the window draws them, the command-line tool prints them.

#include "compilation.h"
#include "compilertables.h"
#include "language.h"

#include "machine.h"
#include "settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace skelmar::compiler {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual const LanguageInfo& info() const = 0;
    // Fills the lexeme store and the comment table from c.text through c.source.
    virtual void lex(Compilation& c) = 0;
    // Subroutine headers among the lexemes, and whether one of them declares a function.
    virtual void countHeaders(const Compilation& c, int& headers, bool& anyFunction) = 0;
    // Consumes the lexemes, emitting PCode, until the last one or the first recorded error.
    virtual void parse(Compilation& c) = 0;
    // Called when parse() recorded no error: records the dialect's missing-end message when the
    // parser did not reach its final state.
    virtual void checkMissingEnd(Compilation& c) = 0;
};

enum class ErrorKind : int { Lexical = 0, Syntax = 1, RunTime = 2 };
const char* errorKindName(ErrorKind kind); // "Lexical", "Syntax", "Run-Time"

// A message split into its code and text; the code is empty when the message has none.
struct MessageParts {
    std::string code;
    std::string text;
};
MessageParts splitMessage(std::string_view message);
std::string longCodeSuffix(std::string_view code);  // " (code Syn18exprA)"; "" without a code
std::string shortCodeSuffix(std::string_view code); // " (code Syn18)"

// Everything the error dialog and the window's one-line error box show.
struct ErrorDialog {
    int line = 0;
    ErrorKind kind = ErrorKind::Syntax;
    std::string message;
    std::string caption;  // "Skelmar Pascal Syntax Error (code Syn5if)"
    std::string label;    // "ERROR  (code Syn5) in line 3:  IF expression ..."
    std::string errorBox; // "ERROR  (code Syn5if) in line 3:  IF expression ..."
    std::string excerpt;  // the rebuilt line, or the source lines of a run-time error
    int highlightStart = 0; // characters from start to end are shown highlighted
    int highlightEnd = 0;
};
ErrorDialog makeErrorDialog(std::string_view dialectName, int line, ErrorKind kind, std::string_view message,
                            int highlightEnd, int highlightStart, std::string_view excerpt);

// The source line of a lexeme rebuilt from the lexemes, with the lexeme's range marked.
struct RebuiltLine {
    int line = 0;
    std::string text;
    int highlightStart = 0;
    int highlightEnd = 0;
};
// Empty when the lexeme lies outside 1..count.
std::optional<RebuiltLine> rebuildErrorLine(const LexemeStore& lexemes, int errorLexeme);

// The report of the recorded error: the dialog, or the text of the "unlocated" message box.
struct ErrorReport {
    bool located = false;
    ErrorDialog dialog;      // when located
    std::string unlocated;   // "UNLOCATED ERROR: " + message, when not
};
ErrorReport buildErrorReport(const LexemeStore& lexemes, const ErrorRecorder& errors, std::string_view dialectName,
                             ErrorKind kind);

// The dialog for a run-time error at location line * 1000 + position: the source lines around
// the lexemes whose PCode references surround the location.
ErrorDialog locateRuntimePosition(const LexemeStore& lexemes, const SourceText& text, std::string_view dialectName,
                                  int location, std::string_view message);

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Modal until OK.
    virtual void showErrorDialog(const ErrorDialog& dialog) = 0;
    // A plain message box ("UNLOCATED ERROR: ...").
    virtual void showMessage(const std::string& text) = 0;
    // A compiler fault, named by the check that found it.
    virtual void internalError(const std::string& check) { showMessage("Internal error: " + check); }
};

// Shows the recorded error of the last compilation.
void reportError(const CompilerTables& tables, const LanguageInfo& info, ErrorKind kind, ErrorReporter& reporter);

// The pipeline. Returns true when no error was recorded.
bool compile(FrontEnd& frontEnd, std::string_view text, CompilerTables& tables, const machine::Settings& settings,
             machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter);

} // namespace skelmar::compiler

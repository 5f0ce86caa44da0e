/*
 * Runs a compilation from program text to filled tables, and turns recorded errors into the
 * dialogs a reporter shows. compile() resets the shared tables, lets the front end lex, sizes the
 * symbol tables from the headers counted, then parses and finishes the PCode and analysis tables.
 * A failure in lexing returns early, while one in parsing still goes through the finishing steps.
 * Errors are placed by lexeme number: a syntax or lexical error is shown on its line rebuilt from
 * lexemes, and a run-time fault is traced back from its PCode line to source lines.
 */
#include "driver.h"

#include "analysis.h"
#include "internal.h"

namespace skelmar::compiler {

const char* errorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Lexical:
        return "Lexical";
    case ErrorKind::Syntax:
        return "Syntax";
    case ErrorKind::RunTime:
        return "Run-Time";
    }
    return "";
}

MessageParts splitMessage(std::string_view message)
{
    // Codes run up to 22 characters (BASIC and Python use long routine names).
    const size_t p = message.find(": ");
    // A prefix of 2 to 23 characters counts as a code, so "For2for: FOR expression ..." splits
    // into "For2for" and the rest. A colon further on is taken as part of the text, and the code
    // is then empty.
    if (p != std::string_view::npos && p + 1 >= 3 && p + 1 <= 24)
        return {std::string(message.substr(0, p)), std::string(message.substr(p + 2))};
    return {std::string(), std::string(message)};
}

std::string longCodeSuffix(std::string_view code)
{
    return code.empty() ? std::string() : " (code " + std::string(code) + ")";
}

std::string shortCodeSuffix(std::string_view code)
{
    if (code.empty())
        return {};
    // Cuts back to the last digit, dropping the routine name: "Syn18exprA" becomes "Syn18".
    size_t end = code.size();
    while (end > 0 && !(code[end - 1] >= '0' && code[end - 1] <= '9'))
        --end;
    return " (code " + std::string(code.substr(0, end)) + ")";
}

// The end of the highlight comes before its start in the parameters. Both are ints, so the
// compiler will not notice a swap. The label carries the short code, and the caption and error box
// the long one.
ErrorDialog makeErrorDialog(std::string_view dialectName, int line, ErrorKind kind, std::string_view message,
                            int highlightEnd, int highlightStart, std::string_view excerpt)
{
    const MessageParts parts = splitMessage(message);
    const std::string where = " in line " + std::to_string(line) + ":  " + parts.text;
    ErrorDialog d;
    d.line = line;
    d.kind = kind;
    d.message = message;
    d.caption = std::string(dialectName) + " " + errorKindName(kind) + " Error" + longCodeSuffix(parts.code);
    d.label = "ERROR " + shortCodeSuffix(parts.code) + where;
    d.errorBox = "ERROR " + longCodeSuffix(parts.code) + where;
    d.excerpt = excerpt;
    d.highlightStart = highlightStart;
    d.highlightEnd = highlightEnd;
    return d;
}

std::optional<RebuiltLine> rebuildErrorLine(const LexemeStore& lexemes, int errorLexeme)
{
    // Lexeme 0 marks an error with no place in the text, such as an internal error. The caller
    // then shows the message as unlocated.
    if (errorLexeme < 1 || errorLexeme > lexemes.count)
        return std::nullopt;
    RebuiltLine r;
    r.line = lexemes[errorLexeme].line;
    int first = errorLexeme;
    // Walks back to the first lexeme of the line, so that the whole line is rebuilt and not just
    // its tail.
    while (first > 1 && lexemes[first - 1].line == r.line)
        --first;
    std::string number = std::to_string(r.line).substr(0, 5);
    number.resize(5, ' ');
    r.text = number;
    for (int n = first; n <= lexemes.count && lexemes[n].line == r.line; ++n) {
        const Lexeme& l = lexemes[n];
        r.text.append(static_cast<size_t>(std::max(0, l.spaces)), ' ');
        if (n == errorLexeme)
            r.highlightStart = static_cast<int>(r.text.size());
        r.text += l.text;
        if (n == errorLexeme)
            r.highlightEnd = static_cast<int>(r.text.size());
    }
    return r;
}

ErrorReport buildErrorReport(const LexemeStore& lexemes, const ErrorRecorder& errors, std::string_view dialectName,
                             ErrorKind kind)
{
    ErrorReport report;
    if (const auto line = rebuildErrorLine(lexemes, errors.lexeme)) {
        report.located = true;
        report.dialog = makeErrorDialog(dialectName, line->line, kind, errors.message, line->highlightEnd,
                                        line->highlightStart, line->text);
    } else {
        report.unlocated = "UNLOCATED ERROR: " + errors.message;
    }
    return report;
}

ErrorDialog locateRuntimePosition(const LexemeStore& lexemes, const SourceText& text, std::string_view dialectName,
                                  int location, std::string_view message)
{
    // The lexemes whose code lies nearest below and at-or-above the fault. Where the PCode
    // follows the text (Pascal, Python) these are the last one below and the first one at or
    // above it in text order; BASIC compiles the DEFs written after END before the main
    // program, so a walk in text order would stop in the main program's first line.
    int before = 0, beforeRef = 0;
    int at = 0, atRef = 0;
    for (int n = 1; n <= lexemes.count; ++n) {
        const int ref = lexemes[n].pcodeRef();
        // A reference below 1 means the lexeme has no PCode line of its own, so it cannot help to
        // place the fault.
        if (ref < 1)
            continue;
        if (ref < location) {
            // On equal references the later lexeme wins here, while the strict test below keeps
            // the earlier one, which holds the excerpt tight around the fault. For location 10 and
            // references 4, 9, 9, 12, 12 the pair is the second 9 and the first 12.
            if (ref >= beforeRef) {
                before = n;
                beforeRef = ref;
            }
        } else if (at == 0 || ref < atRef) {
            at = n;
            atRef = ref;
        }
    }
    // The fault lies past the code of every lexeme, so the excerpt runs to the end of the program.
    if (at == 0)
        at = lexemes.count;
    int from = lexemes.lineOf(before != 0 ? before : 1);
    int to = lexemes.lineOf(at);
    // The nearest lexemes by PCode can stand in reverse order in the text, and the loop below
    // needs from <= to.
    if (from > to)
        std::swap(from, to);
    std::string excerpt;
    for (int l = from; l <= to; ++l) {
        if (l > from)
            excerpt += '\r';
        excerpt += text.line(l);
    }
    return makeErrorDialog(dialectName, from, ErrorKind::RunTime, message, 0, 0, excerpt);
}

void reportError(const CompilerTables& tables, const LanguageInfo& info, ErrorKind kind, ErrorReporter& reporter)
{
    const ErrorReport report = buildErrorReport(tables.lexemes(info.language), tables.errors, info.dialectName, kind);
    if (report.located)
        reporter.showErrorDialog(report.dialog);
    else
        reporter.showMessage(report.unlocated);
}

bool compile(FrontEnd& frontEnd, std::string_view programText, CompilerTables& tables,
             const machine::Settings& settings, machine::PCodeStore& pcode, bool reportErrors, ErrorReporter* reporter)
{
    const LanguageInfo& info = frontEnd.info();
    const CompileOptions options = CompileOptions::from(settings);
    // Set before lexing, so currentLexemes() follows this language even when the compilation
    // fails.
    tables.language = info.language;
    tables.text.assign(programText);
    tables.symbols.useLanguage(info.language);
    Compilation c(tables, info, options, pcode);

    tables.errors.reset();
    c.code.clear();
    tables.comments.reset();
    tables.usage.reset(info.language);
    if (c.analysis) {
        tables.display.selectTable("Lexemes", std::nullopt, true);
    } else {
        // Nothing of an earlier compilation may look like this one's.
        tables.display.tables.clear();
        // The table list is now empty, so the old index would point at nothing.
        tables.display.current = -1;
    }
    c.lexemes.blankAll();

    bool internal = false;
    std::string check;
    try {
        frontEnd.lex(c);
    } catch (const InternalError& e) {
        internal = true;
        check = e.what();
    }
    // Runs after an internal error too, since the comments table is written next in either case.
    c.source.finishComments();
    if (c.analysis) {
        writeCommentsTable(tables.display, tables.comments);
        writeLexemesTable(tables.display, c.lexemes, info);
    }
    // The symbol tables have not been reset for this program yet, so nothing after this block may
    // run on a failure. A lexical error is reported whatever reportErrors says; that flag holds
    // back syntax errors alone.
    if (internal || tables.errors.failed()) {
        if (internal)
            tables.errors.record("Internal error: " + check, 0);
        if (c.analysis)
            writeEmptyTables(tables.display);
        if (reporter) {
            if (internal)
                reporter->internalError(check);
            else
                reportError(tables, info, ErrorKind::Lexical, *reporter);
        }
        return false;
    }

    int headers = 0;
    bool anyFunction = false;
    // Needs the finished lexemes, and must come before parsing because the symbol tables are reset
    // with its counts.
    frontEnd.countHeaders(c, headers, anyFunction);
    tables.symbols.reset(headers, anyFunction, options.initializeLocals);

    if (c.analysis)
        tables.display.selectTable("Lexemes", std::nullopt, false);
    try {
        frontEnd.parse(c);
        if (!tables.errors.failed())
            frontEnd.checkMissingEnd(c);
    } catch (const InternalError& e) {
        internal = true;
        check = e.what();
        // Recording it makes failed() true, so the result below is false even when the front end
        // recorded no error itself.
        tables.errors.record("Internal error: " + check, 0);
    }
    // The reporter is called before the calls are resolved and the remaining tables written, so it
    // must not expect to find them complete.
    if (reporter) {
        if (internal)
            reporter->internalError(check);
        else if (tables.errors.failed() && reportErrors)
            reportError(tables, info, ErrorKind::Syntax, *reporter);
    }

    // Reached after a syntax error as well, so the tables then show the program as far as it was
    // parsed.
    c.code.resolveCalls();
    tables.symbols.copyScopes();
    // Has to precede writeLexemeColumns, which writes out the lexemes as they stand at that point.
    dropRedundantSemicolonMarks(c.lexemes);
    if (c.analysis) {
        writeLexemeColumns(tables.display, c.lexemes);
        writeVariablesTable(tables.display, tables.symbols, c.lexemes);
        writeSubroutinesTable(tables.display, tables.symbols, c.lexemes, tables.errors);
        writePCodeListings(tables.display, pcode);
        writeUsageTable(tables.display, tables.usage);
    } else if (tables.usage.count > 0 && tables.usage[tables.usage.count - 1].kind == UsageItem) {
        // The export file reads the usage table closed as writing it leaves it.
        tables.usage.markLast();
    }
    return !tables.errors.failed();
}

} // namespace skelmar::compiler

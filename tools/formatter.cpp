/*
 * Turns a compiled program's lexeme and comment tables back into laid-out source text.
 * formatProgram runs the language's compiler to fill the tables, then layOut picks that language's
 * Layout object and calls run. run walks lexemes and comments in source order, leaving the placing
 * of each to the virtual placeLexeme and emitComment, which build line_ and push finished lines to
 * list_. After a compile error only the lines before the error's line take this path; the rest is
 * copied from the program text.
 */
#include "layout.h"

#include "basiccompile.h"
#include "compile.h"
#include "jcompile.h"
#include "pycompile.h"

#include <algorithm>

namespace skelmar::tools {

using namespace compiler;

// Only lowerCaseOther differs from the member defaults; the rest is spelled out so that a changed
// default leaves this layout as it is.
FormatOptions FormatOptions::builtInLayout()
{
    FormatOptions o;
    o.commentMode = OriginalLayout;
    o.retainSpacing = false;
    o.upperCaseStructure = true;
    o.lowerCaseOther = true;
    o.wordwrap = true;
    o.rightMargin = 105;
    o.indentWordwrap = true;
    o.leftIndent = 5;
    return o;
}

FormatOptions FormatOptions::fromSettings(const machine::Settings& s)
{
    FormatOptions o;
    // A stored mode outside 0 to 3, such as 7, falls back to OriginalLayout, which keeps the
    // comments.
    o.commentMode = s.commentMode >= 0 && s.commentMode <= 3 ? s.commentMode : OriginalLayout;
    o.retainSpacing = s.retainSpacing;
    o.upperCaseStructure = s.upperCaseStructure;
    o.lowerCaseOther = s.lowerCaseOther;
    o.wordwrap = s.wordwrapAutoformat;
    o.rightMargin = s.rightMargin;
    o.indentWordwrap = s.indentWordwrap;
    o.leftIndent = s.leftIndent;
    return o;
}

namespace {

// An options file may hold any number; the indent is kept to what the dialog offers so that no
// value makes a line absurdly long.
int wrapIndentOf(const FormatOptions& o)
{
    // A stored 250 becomes 100 and -3 becomes 0.
    return o.indentWordwrap ? std::clamp(o.leftIndent, 0, 100) : 0;
}

} // namespace

// The tables are held by reference and must outlive the object. With wrapping off the margin is
// LONG_MAX, so length tests need no separate case.
Layout::Layout(const LexemeStore& lexemes, const CommentTable& comments, const FormatOptions& options)
    : lexemes_(lexemes),
      comments_(comments),
      options_(options),
      mode_(options.commentMode),
      standard_(!options.retainSpacing && options.commentMode != StripOnly),
      margin_(options.wordwrap ? options.rightMargin : LONG_MAX),
      wrapIndent_(wrapIndentOf(options))
{
}

std::string Layout::spaces(long n)
{
    // A negative count gives an empty string; cast to size_t unclamped, it would ask for an
    // enormous one.
    return std::string(static_cast<size_t>(std::max(0L, n)), ' ');
}

void Layout::pushLine()
{
    // The move leaves line_ valid but with unspecified content, hence the clear that follows.
    list_.push_back(std::move(line_));
    line_.clear();
}

// Meant for one call per object: list_, line_ and previousKind_ are not reset here.
std::optional<std::string> Layout::run(const ErrorRecorder& errors, const SourceText& text)
{
    // The formatted range: every lexeme, or those on the lines before the error's line.
    int last = lexemes_.count;
    if (errors.failed()) {
        const int at = std::min(errors.lexeme, lexemes_.count);
        if (at < 1)
            return std::nullopt;
        int first = at;
        while (first > 1 && lexemes_[first - 1].line == lexemes_[at].line)
            --first;
        last = first - 1;
    }
    if (last < 1)
        return std::nullopt;
    text_ = &text;
    const bool limited = errors.failed();
    limited_ = limited;
    if (mode_ != StripOnly && !indentsKnown(last))
        return std::nullopt;

    indents_.assign(static_cast<size_t>(last) + 1, 0);
    for (int n = 1; n <= last; ++n) {
        const Lexeme& l = lexemes_[n];
        // Zero means that the lexeme starts no line. Strip-only mode otherwise derives the value
        // from the source: a lexeme after a line break and 4 blanks gets 5, the extra one keeping
        // an unindented line start distinct from 0.
        if (mode_ != StripOnly || (stripKeepsLevels() && l.indent != 0))
            indents_[static_cast<size_t>(n)] = l.indent;
        else
            indents_[static_cast<size_t>(n)] = l.newlines > 0 ? l.spaces + 1 : 0;
    }
    if (firstLexemeStartsLine() && indents_[1] == 0)
        indents_[1] = 1;

    // The unchanged rest begins on the line after the last formatted lexeme (or after a comment
    // that follows it and runs on over further lines).
    int restLine = lexemes_[last].line + 1;
    cursor_ = 1;
    anyEmitted_ = false;
    const bool withComments = (mode_ == OriginalLayout || mode_ == AutoLayout) && comments_.count > 0;
    for (int n = 1; n <= last; ++n) {
        upcoming_ = n;
        if (withComments)
            emitCommentsAfter(n - 1, lexemes_[last].line, restLine, false);
        // A lexeme passed over leaves previousKind_ alone, so spacing is judged against the last
        // one placed.
        if (placeLexeme(n))
            previousKind_ = lexemes_[n].kind;
    }
    // Zero tells emitComment that no formatted lexeme follows the remaining comments.
    upcoming_ = 0;
    if (withComments)
        emitCommentsAfter(last, lexemes_[last].line, restLine, limited);
    if (!line_.empty())
        pushLine();

    // These are views into list_ and the program text, so list_ must not change until they are
    // joined.
    std::vector<std::string_view> lines(list_.begin(), list_.end());
    if (limited)
        for (int l = restLine; l <= text.lineCount(); ++l)
            lines.push_back(text.line(l));
    size_t begin = 0, end = lines.size();
    while (begin < end && lines[begin].empty())
        ++begin;
    while (end > begin && lines[end - 1].empty())
        --end;
    std::string out;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin)
            out += '\n';
        out += lines[i];
    }
    return out;
}

// Emits the comments that have exactly lexemeCount lexemes before them. The cursor stops at the
// first comment belonging further on and resumes there on the next call.
void Layout::emitCommentsAfter(int lexemeCount, int lastLine, int& restLine, bool limited)
{
    bool first = true;
    while (cursor_ <= comments_.count) {
        const Tcomment& c = comments_[cursor_];
        if (c.lexemeCount < lexemeCount) {
            ++cursor_; // cannot happen in a table in source order; never loops
            continue;
        }
        if (c.lexemeCount != lexemeCount)
            return;
        if (limited) {
            // Comments after the last formatted lexeme: those on its line are formatted with it;
            // those further down belong to the unchanged rest.
            if (c.line != lastLine)
                return;
            lastLine = c.line + static_cast<int>(std::count(c.text.begin(), c.text.end(), '\r'));
            restLine = std::max(restLine, lastLine + 1);
        }
        emitComment(c, first);
        first = false;
        // Runs once per program, after the comment itself has been emitted.
        if (!anyEmitted_) {
            anyEmitted_ = true;
            afterFirstComment(c.lexemeCount == 0);
        }
        ++cursor_;
    }
}

std::optional<std::string> layOut(Language language, const CompilerTables& tables, const FormatOptions& options)
{
    // The tables must come from a compile in this same language, as the comments, errors and text
    // are shared between languages.
    const LexemeStore& lexemes = tables.lexemes(language);
    std::unique_ptr<Layout> layout;
    switch (language) {
    case Language::Pascal:
        layout = pascalLayout(lexemes, tables.comments, options);
        break;
    case Language::Basic:
        layout = basicLayout(lexemes, tables.comments, options);
        break;
    case Language::Python:
        layout = pythonLayout(lexemes, tables.comments, options);
        break;
    case Language::Java:
        layout = javaLayout(lexemes, tables.comments, options);
        break;
    default:
        return std::nullopt;
    }
    return layout->run(tables.errors, tables.text);
}

bool canFormat(Language language)
{
    // Keep this in step with the switches in layOut and formatProgram.
    return language == Language::Pascal || language == Language::Basic || language == Language::Python ||
           language == Language::Java;
}

std::optional<std::string> formatProgram(std::string_view text, Language language, CompilerTables& tables,
                                         const machine::Settings& settings, machine::PCodeStore& pcode,
                                         const FormatOptions& options, bool* compiled)
{
    // Set before the early returns, so the caller reads false when nothing was compiled.
    if (compiled)
        *compiled = false;
    if (text.empty() || !canFormat(language))
        return std::nullopt;
    bool ok = false;
    switch (language) {
    case Language::Pascal:
        ok = pascal::compilePascal(text, tables, settings, pcode, false, nullptr);
        break;
    case Language::Basic:
        ok = basic::compileBasic(text, tables, settings, pcode, false, nullptr);
        break;
    case Language::Python:
        ok = python::compilePython(text, tables, settings, pcode, false, nullptr);
        break;
    case Language::Java:
        ok = java::compileJava(text, tables, settings, pcode, false, nullptr);
        break;
    default:
        return std::nullopt;
    }
    if (compiled)
        *compiled = ok;
    // A failed compile still goes on to the layout, because run reads the recorded error and
    // formats the lines before it.
    return layOut(language, tables, options);
}

} // namespace skelmar::tools

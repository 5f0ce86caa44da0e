#pragma once
// The shared procedure of the three formatters (formatted range, strip-only pre-pass, the comment
// cursor, assembling the text) and the state a language's placing rules work on. Internal to the
// formatters: formatter.h is the interface.

#include "formatter.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace skelmar::tools {

class Layout {
public:
    Layout(const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments, const FormatOptions& options);
    virtual ~Layout() = default;

    // The whole run over the tables; nothing when the program stays as it is.
    std::optional<std::string> run(const compiler::ErrorRecorder& errors, const compiler::SourceText& text);

protected:
    // Places lexeme n (its indent value is indent(n)); false when the lexeme is passed over
    // altogether and does not become the previous kind.
    virtual bool placeLexeme(int n) = 0;
    // Emits comment c; `first` for the first comment emitted before the same lexeme.
    virtual void emitComment(const compiler::Tcomment& c, bool first) = 0;
    // Whether the language gives the first lexeme a line of its own when the parser did not.
    virtual bool firstLexemeStartsLine() const { return false; }
    // Whether the language keeps each line's indentation level in strip-only mode.
    virtual bool stripKeepsLevels() const { return false; }
    // Whether the front end left indent values for the lexemes up to `last` (a front end that
    // stopped in an early pass may not have); without them nothing is formatted.
    virtual bool indentsKnown(int last) const { return true; }
    // Called after the first comment is emitted, with whether it came before every lexeme.
    virtual void afterFirstComment(bool beforeEveryLexeme) {}

    int indent(int n) const { return indents_[static_cast<size_t>(n)]; }
    // Appends the current line to the list and starts an empty one.
    void pushLine();
    static std::string spaces(long n);

    const compiler::LexemeStore& lexemes_;
    const compiler::CommentTable& comments_;
    const FormatOptions options_;
    const int mode_;          // comment treatment
    const bool standard_;     // standard lexical spacing
    const long margin_;       // right margin, or no limit
    const int wrapIndent_;    // indent of a wrapped line's continuation
    std::vector<std::string> list_;
    std::string line_;
    int previousKind_ = 0;
    const compiler::SourceText* text_ = nullptr; // the program text being formatted
    bool limited_ = false; // a compile error limits the formatted lines
    int upcoming_ = 0;     // the lexeme the comments being emitted come before (0: none)

private:
    void emitCommentsAfter(int lexemeCount, int lastLine, int& restLine, bool limited);
    std::vector<int> indents_;
    int cursor_ = 1; // the next comment to emit
    bool anyEmitted_ = false;
};

// The languages' placing rules.
std::unique_ptr<Layout> pascalLayout(const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments,
                                     const FormatOptions& options);
std::unique_ptr<Layout> basicLayout(const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments,
                                    const FormatOptions& options);
std::unique_ptr<Layout> javaLayout(const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments,
                                   const FormatOptions& options);
std::unique_ptr<Layout> pythonLayout(const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments,
                                     const FormatOptions& options);

} // namespace skelmar::tools

// The BASIC and Python formatters' placing rules. Both languages are line-structured: a line
// starts wherever the front end gave a lexeme an indent value, end-of-line lexemes are passed
// over, spacing follows three kind sets, and neither case nor line length is changed.

#include "layout.h"

// Both front ends name their kind table kinds.h; the path says which.
#include "../compiler/basic/kinds.h"
#include "../compiler/python/pykinds.h"
#include "../compiler/java/jkinds.h"

#include <array>
#include <initializer_list>

namespace skelmar::tools {

using namespace compiler;

namespace {

struct Rules {
    std::array<bool, 256> spaceAfter{}, spaceBefore{}, separated{};
    int eol = 0;
    int strVal = 0;
    char quote = '"';
    int indentPerLevel = 1;
    int closeBracket = -1;          // a kind after which the kinds of afterClose get a space
    std::array<bool, 256> afterClose{};
    bool freeLines = false; // a statement may go on over lines: only statements and braces have indents
    // Java: a class member that is a method gets a blank line before it (and before the comment
    // lines that introduce it); "else if" stays on one line; long statements wrap.
    int memberDepth = 0, leftBrace = -1, rightBrace = -1, leftParen = -1, assign = -1, semicolon = -1;
    int elseKind = -1, ifKind = -1;
    std::array<bool, 256> def{}; // lexemes preceded by a blank line

    static void mark(std::array<bool, 256>& set, std::initializer_list<int> kinds)
    {
        for (int k : kinds)
            set[static_cast<size_t>(k)] = true;
    }
};

Rules basicRules()
{
    using namespace basic;
    Rules r;
    // The plain DEF kind is in the first set too: the driver marks every DEF it accepts as a
    // PROC or FN definition, and a DEF must never run into the name after it.
    Rules::mark(r.spaceAfter, {KAnd, KElse, KEor, KFor, KIf, KLocal, KMod, KOr, KPrivate, KRepeat, KReturn, KStep,
                               KThen, KTo, KUntil, KWhile, KColon, KDefProc, KDefFn, KDef});
    Rules::mark(r.spaceBefore,
                {KAnd, KElse, KEor, KFor, KIf, KMod, KOr, KRepeat, KStep, KThen, KTo, KUntil, KWhile, KColon});
    Rules::mark(r.separated, {KAnd, KElse, KEndif, KEndwhile, KEor, KFalse, KFor, KIf, KMod, KNext, KNot, KOr, KRepeat,
                              KStep, KThen, KTo, KTrue, KUntil, KWhile, KColon, KDecnum, KHexnum, KIdK, KIdentifier});
    Rules::mark(r.def, {KDef, KDefProc, KDefFn});
    r.eol = KEol;
    r.strVal = KStrVal;
    r.quote = '"';
    r.indentPerLevel = 1;
    return r;
}

Rules pythonRules()
{
    using namespace python;
    Rules r;
    Rules::mark(r.spaceAfter,
                {PAnd, PDef, PFor, PGlobal, PIf, PIn, PMod, PNonlocal, POr, PReturn, PWhile, PXor, PColon});
    Rules::mark(r.spaceBefore, {PAnd, PElse, PFor, PIf, PIn, PMod, POr, PRange, PWhile, PXor});
    Rules::mark(r.separated, {PAnd, PElse, PFalse, PFor, PIf, PMod, PNot, POr, PQuery, PReturn, PTrue, PWhile, PXor,
                              PDecnum, PHexnum, PIdK, PIdentifier, PStrVal, PKeycode});
    Rules::mark(r.def, {PDef});
    r.eol = PEol;
    r.strVal = PStrVal;
    r.quote = '\'';
    r.indentPerLevel = 2;
    return r;
}

Rules javaRules()
{
    using namespace java;
    Rules r;
    const std::initializer_list<int> binary = {JAssign, JPlusAssign, JMinusAssign, JTimesAssign, JDivideAssign,
                                               JModAssign, JPlus, JMinus, JTimes, JDivide, JMod, JEqual, JNotEqual,
                                               JLess, JGreater, JLessEq, JGreaterEq, JAndAnd, JOrOr, JAnd, JOr,
                                               JXor, JQuestion};
    Rules::mark(r.spaceAfter, binary);
    Rules::mark(r.spaceAfter, {JIf, JFor, JWhile, JSwitch, JReturn, JComma, JSemicolon, JColon, JRBrace});
    r.closeBracket = JRBracket; // int[] a
    Rules::mark(r.afterClose, {JIdentifier});
    Rules::mark(r.spaceBefore, binary);
    Rules::mark(r.separated, {JBoolean, JBreak, JCase, JChar, JClass, JContinue, JDefault, JDo, JElse, JFalse, JFinal,
                              JInt, JNew, JPrivate, JPublic, JReturn, JStatic, JString, JTrue, JVoid,
                              JDecnum, JHexnum, JCharVal, JStrVal, JIdentifier, JKeycode, JQuery});
    r.eol = JNone;    // Java has no line-end lexeme
    r.strVal = JNone; // its strings keep their escapes as written
    r.indentPerLevel = 2;
    r.freeLines = true;
    r.memberDepth = 2;
    r.leftBrace = JLBrace;
    r.rightBrace = JRBrace;
    r.leftParen = JLParen;
    r.assign = JAssign;
    r.semicolon = JSemicolon;
    r.elseKind = JElse;
    r.ifKind = JIf;
    return r;
}

class LineLayout : public Layout {
public:
    LineLayout(const LexemeStore& lexemes, const CommentTable& comments, const FormatOptions& options, Rules rules,
               bool python)
        : Layout(lexemes, comments, options), rules_(std::move(rules)), python_(python)
    {
    }

protected:
    // Python keeps each line's indentation level in strip-only mode: its lexer records no
    // blanks before a line's first lexeme, and the level is the program's block structure.
    bool stripKeepsLevels() const override { return python_; }

    // BASIC records indent values in its later passes, so after an error in the first pass no
    // line has one; every line holds statements, so each line's first lexeme must have one.
    bool indentsKnown(int last) const override
    {
        if (python_)
            return true;
        if (rules_.freeLines)
            return last < 1 || lexemes_[1].indent != 0;
        for (int n = 1; n <= last; ++n) {
            const Lexeme& l = lexemes_[n];
            if (l.kind != rules_.eol && l.indent == 0 && (n == 1 || lexemes_[n - 1].line != l.line))
                return false;
        }
        return true;
    }

    void afterFirstComment(bool beforeEveryLexeme) override
    {
        if (!python_ && beforeEveryLexeme)
            list_.emplace_back();
    }

    bool placeLexeme(int n) override
    {
        const Lexeme& l = lexemes_[n];
        const int kind = l.kind;
        if (kind == rules_.eol && !rules_.freeLines)
            return false;
        const std::string text = literal(l);
        const int v = indent(n);
        const bool introduced = afterComment_ && commentOwnLine_; // by comment lines of its own
        afterComment_ = false;
        const bool elseIf = rules_.freeLines && mode_ != StripOnly && kind == rules_.ifKind &&
                            previousKind_ == rules_.elseKind && !line_.empty();
        if (v != 0 && !elseIf) {
            const long depth = v < 0 ? -static_cast<long>(v) : v;
            if (mode_ == StripOnly) {
                for (int i = 0; i < l.newlines; ++i)
                    pushLine();
                line_ = (python_ ? leadingBlanks(l.line) : spaces(depth - 1)) + text;
                return true;
            }
            if (!line_.empty())
                pushLine();
            if (rules_.def[static_cast<size_t>(kind)])
                list_.emplace_back();
            else if (!introduced && methodStart(n))
                blankLine();
            // The lines after a Python error stay as written, so the lines before it keep their
            // indentation too: blocks must not change width halfway.
            lineIndent_ = (depth - 1) * rules_.indentPerLevel;
            line_ = (python_ && limited_ ? leadingBlanks(l.line) : spaces(lineIndent_)) + text;
            return true;
        }
        if (standard_ || l.newlines > 0 || elseIf) {
            const bool space = elseIf || rules_.spaceAfter[static_cast<size_t>(previousKind_)] ||
                               rules_.spaceBefore[static_cast<size_t>(kind)] ||
                               (rules_.separated[static_cast<size_t>(previousKind_)] &&
                                rules_.separated[static_cast<size_t>(kind)]) ||
                               (previousKind_ == rules_.closeBracket && rules_.afterClose[static_cast<size_t>(kind)]);
            // A free-form statement wraps where a space would go, its continuation indented by
            // the left indent beyond the statement's own indentation.
            if (space && rules_.freeLines && static_cast<long>(line_.size() + 1 + text.size()) > margin_ &&
                static_cast<long>(line_.size()) > lineIndent_) {
                pushLine();
                line_ = spaces(lineIndent_ + wrapIndent_) + text;
                return true;
            }
            if (space)
                line_ += ' ';
            line_ += text;
            return true;
        }
        line_ += spaces(l.spaces);
        line_ += text;
        return true;
    }

    void emitComment(const Tcomment& c, bool first) override
    {
        if (mode_ == OriginalLayout) {
            // A comment ends its line, and that line end was the first of the newlines counted
            // before the next comment: taking it again would put a blank line between two
            // comment lines, one more at every format.
            const int breaks = afterComment_ && c.newlines > 0 ? c.newlines - 1 : c.newlines;
            for (int i = 0; i < breaks; ++i)
                pushLine();
            commentOwnLine_ = line_.empty();
            if (commentOwnLine_ && first && methodStart(upcoming_))
                blankLine();
            line_ += python_ ? commentIndent(c) : spaces(c.spaces);
        } else if (python_) {
            // A Python comment is one only at the start of a line, so it keeps a line of its own.
            if (!line_.empty())
                pushLine();
            line_ += commentIndent(c);
        } else if (!line_.empty()) {
            line_ += ' ';
            commentOwnLine_ = false;
        } else {
            commentOwnLine_ = true;
            if (first && methodStart(upcoming_))
                blankLine();
        }
        if (rules_.freeLines) {
            // A Java comment over lines holds a carriage return for each line end.
            for (char ch : c.text) {
                if (ch == 13)
                    pushLine();
                else
                    line_ += ch;
            }
        } else {
            line_ += c.text;
        }
        pushLine();
        afterComment_ = true;
    }

private:
    // Whether lexeme n begins a class member that is a method (its name is followed by "("
    // before any "=", ";" or "{"), other than the class's first member.
    bool methodStart(int n) const
    {
        if (rules_.memberDepth == 0 || n <= 1 || n > lexemes_.count)
            return false;
        const int v = indent(n);
        if ((v < 0 ? -v : v) != rules_.memberDepth)
            return false;
        const int kind = lexemes_[n].kind;
        if (kind == rules_.leftBrace || kind == rules_.rightBrace || lexemes_[n - 1].kind == rules_.leftBrace)
            return false;
        for (int k = n; k <= lexemes_.count; ++k) {
            const int c = lexemes_[k].kind;
            if (c == rules_.leftParen)
                return true;
            if (c == rules_.assign || c == rules_.semicolon || c == rules_.leftBrace)
                return false;
        }
        return false;
    }

    // One blank line before the next line, never two.
    void blankLine()
    {
        if (!list_.empty() && !list_.back().empty())
            list_.emplace_back();
    }

    // A lexeme cut at its longest is written whole.
    std::string literal(const Lexeme& l) const
    {
        const std::string whole = l.text + l.rest;
        if (l.kind != rules_.strVal || whole.size() <= 2)
            return whole;
        std::string out;
        out += whole.front();
        for (size_t i = 1; i + 1 < whole.size(); ++i) {
            out += whole[i];
            if (whole[i] == rules_.quote)
                out += rules_.quote;
        }
        out += whole.back();
        return out;
    }

    // A Python comment line (its lexer counts no blanks before it) is indented like the code line
    // it comes before, or, where that line is not re-indented, as it was written.
    std::string commentIndent(const Tcomment& c) const
    {
        const int v = upcoming_ != 0 ? indent(upcoming_) : 0;
        if (v > 0 && !limited_)
            return spaces(static_cast<long>(v - 1) * rules_.indentPerLevel);
        return mode_ == OriginalLayout ? leadingBlanks(c.line) : std::string();
    }

    // The blanks before the first character of a source line, each a space (the lexer counts a
    // tab as one blank).
    std::string leadingBlanks(int line) const
    {
        const std::string_view s = text_ ? text_->line(line) : std::string_view{};
        size_t n = 0;
        while (n < s.size() && (s[n] == ' ' || s[n] == '\t'))
            ++n;
        return spaces(static_cast<long>(n));
    }

    const Rules rules_;
    const bool python_;
    bool afterComment_ = false; // the current line was begun by a comment's line end
    bool commentOwnLine_ = false; // the last comment began a line of its own
    long lineIndent_ = 0;         // the indentation of the statement being placed
};

} // namespace

std::unique_ptr<Layout> basicLayout(const LexemeStore& lexemes, const CommentTable& comments,
                                    const FormatOptions& options)
{
    return std::make_unique<LineLayout>(lexemes, comments, options, basicRules(), false);
}

std::unique_ptr<Layout> pythonLayout(const LexemeStore& lexemes, const CommentTable& comments,
                                     const FormatOptions& options)
{
    return std::make_unique<LineLayout>(lexemes, comments, options, pythonRules(), true);
}

} // namespace skelmar::tools

namespace skelmar::tools {

std::unique_ptr<Layout> javaLayout(const LexemeStore& lexemes, const CommentTable& comments,
                                   const FormatOptions& options)
{
    return std::make_unique<LineLayout>(lexemes, comments, options, javaRules(), false);
}

} // namespace skelmar::tools

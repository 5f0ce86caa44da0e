/*
 * Runs the Pascal lexer by itself over short source strings and compares the lexemes, comments and
 * first error it records with expected values. A Lexed does the lexing in its constructor, so its
 * tables can be read as soon as it exists. Lexemes and comments are numbered from 1, and an
 * expected list therefore starts with lexeme 1. The error cases form a table that drives one
 * parameterised test, which adds a second source line to show that lexing ends on the line at
 * fault.
 */
#include "kinds.h"
#include "lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace skelmar;
using namespace skelmar::pascal;

namespace {

struct Lexed {
    compiler::LexemeStore store;
    compiler::CommentTable comments;
    compiler::ErrorRecorder errors;
    compiler::SourceText text;

    // The model is gone when the constructor returns. What the tests read was written through it
    // into store, comments and errors, so these must outlive it as members.
    explicit Lexed(const std::string& source)
    {
        text.assign(source);
        comments.reset();
        compiler::SourceModel model(store, comments, errors, KError);
        lexProgram(text, model);
    }
    const compiler::Lexeme& operator[](int n) const { return store[n]; }
    std::vector<int> kinds() const
    {
        std::vector<int> k;
        for (int i = 1; i <= store.count; ++i)
            k.push_back(store[i].kind);
        return k;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> t;
        for (int i = 1; i <= store.count; ++i)
            t.push_back(store[i].text);
        return t;
    }
};

TEST(PascalLexer, KeywordsIdentifiersAndOperators)
{
    // Longest match decides between symbols: ".." is one KDotDot, while the blank before the next
    // "." keeps that one a KDot. The word div comes out as a plain KIdentifier, unlike PROGRAM or
    // Var; here only "/" gives KDivide.
    Lexed l("PROGRAM Test; Var x_1: integer;\nbegin x_1 := (3*#ff) div 2 <> <= >= < > = - + / , [ ] .. . end.");
    const std::vector<int> expected = {
        KProgram, KIdentifier, KSemicolon, KVar,     KIdentifier, KColon,     KInteger, KSemicolon,
        KBegin,   KIdentifier, KAssign,    KLParen,  KDecnum,     KTimes,     KHexnum,  KRParen,
        KIdentifier, KDecnum,  KNotEqual,  KLessEq,  KGreaterEq,  KLess,      KGreater, KEqual,
        KMinus,   KPlus,       KDivide,    KComma,   KLBracket,   KRBracket,  KDotDot,  KDot,
        KEnd,     KDot};
    EXPECT_FALSE(l.errors.failed()) << l.errors.message;
    EXPECT_EQ(l.kinds(), expected);
    EXPECT_EQ(l[1].text, "PROGRAM"); // case kept
    EXPECT_EQ(l[15].text, "#ff");
}

TEST(PascalLexer, CaseInsensitiveKeywordsAndSpecialLiterals)
{
    // A "?" or "\" takes the word after it into the same lexeme, and "\#5" stays one key code
    // instead of becoming a hexadecimal number. Standing alone, either sign still gets its own
    // kind.
    Lexed l("Program program PROGRAM result Result ?mousex ? \\escape \\#5 \\ ");
    EXPECT_EQ(l.kinds(), (std::vector<int>{KProgram, KProgram, KProgram, KResult, KResult, KQuery, KQuery, KKeycode,
                                           KKeycode, KKeycode}));
    EXPECT_EQ(l.texts(), (std::vector<std::string>{"Program", "program", "PROGRAM", "result", "Result", "?mousex", "?",
                                                   "\\escape", "\\#5", "\\"}));
    // "?input" is a kind name, never a keyword a word can match.
    EXPECT_EQ(keywordKind("?input"), KIdentifier);
}

TEST(PascalLexer, StringsAndCharacters)
{
    // A doubled quote is stored as one, and the outer quotes stay in the text. The kind follows
    // from what is left between them: '''' holds one quote and is a KCharVal, while '' with none
    // and 'ab' with two characters are KStrVal.
    Lexed l("'it''s' 'a' '''' '' 'ab'");
    EXPECT_FALSE(l.errors.failed());
    EXPECT_EQ(l.kinds(), (std::vector<int>{KStrVal, KCharVal, KCharVal, KStrVal, KStrVal}));
    EXPECT_EQ(l.texts(), (std::vector<std::string>{"'it's'", "'a'", "'''", "''", "'ab'"}));
}

TEST(PascalLexer, SpacesAndNewlinesAreCounted)
{
    // Blanks are counted from the last line end, lexeme or comment, so c has one blank after its
    // two line ends and d has two after the comment. The first lexeme reports one newline although
    // none precedes it.
    Lexed l("a  b\n\n\tc {x}  d");
    ASSERT_EQ(l.store.count, 4);
    EXPECT_EQ(l[1].newlines, 1);
    EXPECT_EQ(l[1].spaces, 0);
    EXPECT_EQ(l[2].spaces, 2);
    EXPECT_EQ(l[2].newlines, 0);
    EXPECT_EQ(l[3].newlines, 2);
    EXPECT_EQ(l[3].spaces, 1); // a tab counts as one blank
    EXPECT_EQ(l[3].line, 3);
    EXPECT_EQ(l[4].spaces, 2); // after the comment
    ASSERT_EQ(l.comments.count, 1);
    EXPECT_EQ(l.comments[1].spaces, 1);
    EXPECT_EQ(l.comments[1].lexemeCount, 3);
    EXPECT_EQ(l.comments[1].text, "x");
}

TEST(PascalLexer, CommentsNestAndSpanLines)
{
    // The inner "}" closes only the inner comment, and line ends inside a comment are stored as
    // "\r". The unclosed "{z" is no error.
    Lexed l("x\n\n\n{ outer { inner } still\nmore\nend } y {z");
    EXPECT_FALSE(l.errors.failed());
    ASSERT_EQ(l.comments.count, 2);
    EXPECT_EQ(l.comments[1].line, 4);
    EXPECT_EQ(l.comments[1].text, " outer { inner } still\rmore\rend ");
    EXPECT_EQ(l.comments[1].newlines, 3);
    // An unclosed comment swallows the rest of the text, line end included.
    EXPECT_EQ(l.comments[2].text, "z\r");
    EXPECT_EQ(l.comments[3].text, ""); // the record after the last is blank
    EXPECT_EQ(l.texts(), (std::vector<std::string>{"x", "y"}));
}

TEST(PascalLexer, NumberValues)
{
    EXPECT_EQ(numberValue("2147483647"), 2147483647);
    // Eight hexadecimal digits fill all 32 bits, so the value wraps to a negative number instead
    // of being too large.
    EXPECT_EQ(numberValue("#FFFFFFFF"), -1);
    EXPECT_EQ(numberValue("#10"), 16);
    EXPECT_EQ(numberValue("#aB"), 171);
    Lexed ok("2147483647 #FFFFFFFF");
    EXPECT_FALSE(ok.errors.failed());
}

struct LexError {
    const char* source;
    const char* message;
    const char* errorText; // text of the lexeme the message is recorded at
    const char* rest;      // text of the following error lexeme, or nullptr when there is none
};

class PascalLexerErrors : public testing::TestWithParam<LexError> {};

TEST_P(PascalLexerErrors, FirstMessageAtItsLexeme)
{
    const LexError& e = GetParam();
    Lexed l(std::string(e.source) + "\nnext line");
    EXPECT_EQ(l.errors.message, e.message);
    ASSERT_GE(l.errors.lexeme, 1);
    EXPECT_EQ(l[l.errors.lexeme].text, e.errorText);
    // A null rest and an empty one differ. With null the faulty lexeme is the last; with "" one
    // more KError lexeme follows, holding just the line end. For "12abc x" the lexemes are "12a"
    // and then "bc x\r".
    if (e.rest) {
        EXPECT_EQ(l.store.count, l.errors.lexeme + 1);
        EXPECT_EQ(l[l.errors.lexeme + 1].kind, KError);
        EXPECT_EQ(l[l.errors.lexeme + 1].text, std::string(e.rest) + "\r");
    } else {
        EXPECT_EQ(l.store.count, l.errors.lexeme);
    }
    // Lexing stops on the line of the error.
    EXPECT_EQ(l[l.store.count].line, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PascalLexerErrors,
    testing::Values(
        LexError{"s := 'abc", "Lex1lexan: String cannot extend beyond line end", "'abc", nullptr},
        LexError{"12abc x", "Lex3lexan: Decimal number cannot contain \"a\"", "12a", "bc x"},
        LexError{"#12g", "Lex4lexan: Hexadecimal number cannot contain \"g\"", "#12g", ""},
        LexError{"#g", "Lex4lexan: Hexadecimal number cannot contain \"g\"", "#g", ""},
        LexError{"# 1", "Lex5lexan: Hexadecimal number expected", "#", " 1"},
        LexError{"3.5", "Lex6lexan: Only integer (whole) numbers are permitted", ".", "5"},
        LexError{"x.5;", "Lex7lexan: \".\" followed by a number makes no sense here", ".", "5;"},
        LexError{"2147483648 y", "Lex8lexan: Integer too large for system", "2147483648", " y"},
        LexError{"#123456789", "Lex8lexan: Integer too large for system", "#123456789", ""},
        LexError{"a[b]];", "Lex8lexan: \"]\" does not match with any \"[\"", "]", ";"},
        LexError{"x := \"a\"", "\"\"\" is an illegal character in Pascal", "\"", "a\""},
        LexError{"x } y", "\"}\" is an illegal character in Pascal", "}", " y"},
        LexError{"a @", "\"@\" is an illegal character in Pascal", "@", ""}));

TEST(PascalLexer, NumberTooLargeKeepsItsKind)
{
    // 2147483648 is one more than the largest 32-bit integer. The lexeme is still recorded as a
    // number, and the error only points at it.
    Lexed l("x 2147483648");
    EXPECT_EQ(l[2].kind, KDecnum);
    EXPECT_EQ(l.errors.lexeme, 2);
}

TEST(PascalLexer, LexemeTableLimitIsAnError)
{
    std::string text;
    // A line end after every twentieth word keeps each line to 40 characters, so the text is long
    // only in its number of lexemes.
    for (int i = 0; i < 10001; ++i)
        text += (i % 20 == 19) ? "x\n" : "x ";
    Lexed l(text);
    EXPECT_EQ(l.store.count, compiler::MaxLexemes);
    EXPECT_TRUE(l.errors.failed());
}

TEST(PascalLexer, LongTextIsCut)
{
    Lexed l(std::string(300, 'a'));
    EXPECT_EQ(l[1].text.size(), 255u);
}

} // namespace

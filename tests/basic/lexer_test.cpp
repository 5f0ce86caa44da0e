// The BASIC lexer: lexeme kinds and texts, comments and the program name, and every lexical
// message with the text and line it is recorded at.

#include "basic_fixture.h"
#include "lexer.h"

#include <gtest/gtest.h>

using namespace skelmar;
using namespace skelmar::basic;

namespace {

// "kind:text" of every lexeme, separated by spaces.
std::string lexemesOf(const test::Basic& b)
{
    std::string s;
    // Lexemes are numbered from 1 up to and including count. An Eol has no text and prints as
    // "Eol:", while a colon operator prints as ":::", its kind, the separator and its text.
    for (int n = 1; n <= b.lexemes().count; ++n) {
        if (n > 1)
            s += ' ';
        s += kindName(b.lexeme(n).kind);
        s += ':';
        s += b.lexeme(n).text;
    }
    return s;
}

struct Lexed {
    const char* source;
    const char* lexemes;
};

// Google Test finds this function by the parameter's type and uses it to show a failing case as
// its source; without it the struct would be printed as raw bytes.
void PrintTo(const Lexed& c, std::ostream* os) { *os << c.source; }

class Lexing : public testing::TestWithParam<Lexed> {};

TEST_P(Lexing, KindsAndTexts)
{
    test::Basic b(GetParam().source);
    // b.ok is not checked, since fragments such as "if x" are not complete programs; their lexemes
    // are compared all the same.
    EXPECT_EQ(lexemesOf(b), GetParam().lexemes) << b.message();
}

// REM opens a comment even at the head of a longer word, so "PRINT REMAINDER%" keeps only PRINT
// and the Eol. Keywords are matched by case, which makes "if" an identifier. A doubled quote
// inside a string becomes one, and the outer quotes stay in the text. Blank lines before END keep
// an Eol each, unlike those at the end.
INSTANTIATE_TEST_SUITE_P(
    Basic, Lexing,
    testing::Values(
        Lexed{"IF x% > 0 THEN", "IF:IF identifier:x% >:> decnum:0 THEN:THEN Eol:"},
        Lexed{"if x", "identifier:if identifier:x Eol:"},
        Lexed{"a$%=b", "identifier:a$% =:= identifier:b Eol:"},
        Lexed{"REMARK here\nREM here\nEND", "Eol: Eol: END:END Eol:"},
        Lexed{"PRINT REMAINDER%", "identifier:PRINT Eol:"},
        Lexed{"s$ = \"a\"\"b\"\"c\"", "identifier:s$ =:= str_val:\"a\"b\"c\" Eol:"},
        Lexed{"\n\nEND", "Eol: Eol: END:END Eol:"},
        Lexed{"x% = #1F + #ffffffff", "identifier:x% =:= hexnum:#1F +:+ hexnum:#ffffffff Eol:"},
        Lexed{"x% = 2147483647", "identifier:x% =:= decnum:2147483647 Eol:"},
        Lexed{"?mousex \\escape \\#65 \\", "?input:?mousex keycode:\\escape keycode:\\#65 keycode:\\ Eol:"},
        Lexed{"a<=b<>c<d>=e>f", "identifier:a <=:<= identifier:b <>:<> identifier:c <:< identifier:d >=:>= "
                            "identifier:e >:> identifier:f Eol:"},
        Lexed{"A:B,(C)-D*E/F", "identifier:A ::: identifier:B ,:, (:( identifier:C ):) -:- identifier:D *:* "
                           "identifier:E /:/ identifier:F Eol:"},
        // Trailing line ends and colons are dropped; one Eol always ends the program.
        Lexed{"END\n\n\n:\n", "END:END Eol:"},
        Lexed{"", "Eol:"},
        Lexed{"DEF PROCa\nDEF FNb", "DEF:DEF identifier:PROCa Eol: DEF:DEF identifier:FNb Eol:"}));

TEST(BasicLexer, DefKindsSayProcedureOrFunction)
{
    test::Basic b("END\nDEF PROCa\nENDPROC\nDEF FNb\n= 1");
    EXPECT_EQ(b.lexeme(b.find("DEF")).kind, KDefProc);
    // The second search starts one past the first hit; from the hit itself it would return the
    // same DEF again.
    EXPECT_EQ(b.lexeme(b.find("DEF", b.find("DEF") + 1)).kind, KDefFn);
}

TEST(BasicLexer, SpacesAndNewlines)
{
    // The newline counter starts one lower than Pascal's: lexemes on line 1 have 0 newlines.
    test::Basic b("  a% = 1\n\n\tb%=2");
    EXPECT_EQ(b.lexeme(1).spaces, 2);
    EXPECT_EQ(b.lexeme(1).newlines, 0);
    EXPECT_EQ(b.lexeme(2).spaces, 1);
    const int second = b.find("b%");
    // The tab before b% counts as one space.
    EXPECT_EQ(b.lexeme(second).spaces, 1);
    EXPECT_EQ(b.lexeme(second).newlines, 1);
    EXPECT_EQ(b.lexeme(second).line, 3);
    EXPECT_EQ(b.lexeme(second - 1).kind, KEol); // the blank line's own Eol
}

TEST(BasicLexer, CommentsAndProgramName)
{
    test::Basic b("REM My first program 2\nx% = 1 REM set x\nEND");
    ASSERT_TRUE(b.ok) << b.message();
    // Spaces become underscores and the digit is left out, so the name ends with the underscore of
    // the space before the 2.
    EXPECT_EQ(b.bench.tables.errors.programName, "My_first_program_");
    const auto rows = b.rows("Comments");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1|0|0|0|REM My first program 2");
    // The 4 is the number of the lexeme before the comment: the first line's Eol is 1, and x%, =
    // and 1 are 2 to 4. The opening REM has no lexeme before it and shows 0.
    EXPECT_EQ(rows[1], "2|4|0|1|REM set x");
    // 28 characters cover the number, the kind, the name and the bar after it, leaving the address
    // and range cells out of this check.
    EXPECT_EQ(b.rows("Subroutines")[0].substr(0, 28), "0|PROGRAM|My_first_program_|");

    EXPECT_EQ(programName("REM  a-b c_d 9 "), "a-b_c_d_");
    test::Basic late("x% = 1\nREM not the name\nEND");
    EXPECT_EQ(late.bench.tables.errors.programName, "");
}

struct LexError {
    const char* source;
    const char* message;
    const char* at; // text of the lexeme the error is recorded at
    int line;
};

void PrintTo(const LexError& c, std::ostream* os) { *os << c.source; }

class LexErrors : public testing::TestWithParam<LexError> {};

TEST_P(LexErrors, MessageTextAndLine)
{
    const LexError& c = GetParam();
    test::Basic b(c.source);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.message(), c.message);
    EXPECT_EQ(b.errorText(), c.at);
    EXPECT_EQ(b.errorLine(), c.line);
}

// The recorded text includes the character that broke the number, as in "12a" and "#12G".
// 2147483648 is one more than the largest integer accepted in the Lexing cases, and #123456789 has
// nine digits where the eight of #ffffffff pass. A DEF with nothing after it is recorded at its
// Eol, so the text is empty but the line is still 2.
INSTANTIATE_TEST_SUITE_P(
    Basic, LexErrors,
    testing::Values(
        LexError{"x$ = \"abc", "Lex1lexan: String cannot extend beyond line end", "\"abc", 1},
        LexError{"END\nx% = 12ab", "Lex3lexan: Decimal number cannot contain \"a\"", "12a", 2},
        LexError{"x% = #12G", "Lex4lexan: Hexadecimal number cannot contain \"G\"", "#12G", 1},
        LexError{"x% = # 1", "Lex5lexan: Hexadecimal number expected", "#", 1},
        LexError{"x% = a%.5", "Lex7lexan: \".\" followed by a number makes no sense here", ".", 1},
        LexError{"x% = 2147483648", "Lex8lexan: Integer too large for system", "2147483648", 1},
        LexError{"x% = #123456789", "Lex8lexan: Integer too large for system", "#123456789", 1},
        LexError{"x% = % 1", "LexV1lexan: \"%\" must occur at the end of an integer identifier", "%", 1},
        LexError{"x$ = $", "LexV2lexan: \"$\" must occur at the end of a string identifier", "$", 1},
        LexError{"\n\nx = 3.5", "\".\" is an illegal character in BASIC", ".", 3},
        LexError{"x% = 1 ; y", "\";\" is an illegal character in BASIC", ";", 1},
        LexError{"END\nDEF FN\n", "LexV3bascompile: FN identifier must have additional characters", "FN", 2},
        LexError{"END\nDEF PROC x\n", "LexV4bascompile: PROC identifier must have additional characters", "PROC", 2},
        LexError{"END\nDEF fnx\n", "LexV5bascompile: DEF must be followed by PROC/FN identifier", "fnx", 2},
        LexError{"END\nDEF\n", "LexV5bascompile: DEF must be followed by PROC/FN identifier", "", 2}));

TEST(BasicLexer, ErrorStopsLexingAndKeepsTheRestOfTheLine)
{
    test::Basic b("a% = 1\nb% = 12x + 3\nc% = 2");
    EXPECT_EQ(b.message(), "Lex3lexan: Decimal number cannot contain \"x\"");
    const int n = b.lexemes().count;
    EXPECT_EQ(b.lexeme(n - 2).text, "12x");
    EXPECT_EQ(b.lexeme(n - 1).text, " + 3");
    EXPECT_EQ(b.lexeme(n - 1).kind, KError);
    EXPECT_EQ(b.lexeme(n).kind, KEol); // the program's final Eol
    EXPECT_EQ(b.find("c%"), 0);
    // A lexical error leaves the tables that depend on parsing empty.
    EXPECT_TRUE(b.rows("Variables").empty());
}

} // namespace

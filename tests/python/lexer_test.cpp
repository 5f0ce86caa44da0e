// The Python lexer: kinds, texts, spacing, indentation levels and comments, read back from the
// lexeme store and the "Lexemes" and "Comments" tables.

#include "python_fixture.h"

#include <gtest/gtest.h>

using namespace skelmar;

namespace {

// "text:kind" per lexeme, with the level after "@" on a line's first lexeme.
std::string lexemes(const test::Python& p)
{
    std::string out;
    // Lexemes are numbered from 1, so the count itself is a valid index.
    for (int n = 1; n <= p.lexemes().count; ++n) {
        const compiler::Lexeme& l = p.lexeme(n);
        if (!out.empty())
            out += ' ';
        // An Eol has no text of its own and shows up as ":Eol".
        out += l.text + ":" + python::kindName(l.kind);
        // Indent is 0 except on the first lexeme of a line, so the level appears once per line.
        if (l.indent != 0)
            out += "@" + std::to_string(l.indent);
    }
    return out;
}

TEST(PythonLexer, IndentationLevelsFollowTheOpenWidths)
{
    // Levels count open blocks, not blanks: widths 0, 4, 8 and 4 give 1, 2, 3 and 2.
    test::Python p("def main():\n    if 1:\n        x = 1\n    y = 2\n");
    std::vector<int> levels;
    for (int n = 1; n <= p.lexemes().count; ++n)
        if (p.lexeme(n).indent != 0)
            levels.push_back(p.lexeme(n).indent);
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(p.lexemeCell(p.find("y"), 6), "2") << "the Indent column";

    // A dedent to a width never opened: 4, then 2.
    test::Python q("def main():\n    x = 1\n  y = 2\n");
    EXPECT_EQ(q.message(), "LexI1lexan: Number of spaces for indent must match a previous indent");
    EXPECT_EQ(q.lexeme(q.errorLexeme()).line, 3);
    EXPECT_EQ(q.errorText(), "");
}

TEST(PythonLexer, ATabIsOneBlank)
{
    // A tab after four spaces is a dedent to width 1, which no block has.
    test::Python p("def main():\n    x = 1\n\ty = 2\n");
    EXPECT_EQ(p.message(), "LexI1lexan: Number of spaces for indent must match a previous indent");
    // Tabs alone indent consistently, and count one space between lexemes.
    test::Python q("def main():\n\tx\t=\t1\n\tif x == 1:\n\t\tpass\n");
    EXPECT_TRUE(q.ok) << q.message();
    EXPECT_EQ(q.lexeme(q.find("=")).spaces, 1);
    // The widths here are 0, 1 and 2 tabs, so pass is at level 3.
    EXPECT_EQ(q.lexeme(q.find("pass")).indent, 3);
}

TEST(PythonLexer, BlankAndCommentLinesYieldNoLexeme)
{
    // The note is indented by six blanks, a width no block has; it opens no level and raises no
    // indent error.
    test::Python p("# Spiral demo 2\n\ndef main():\n\n      # a note, deeper than any block\n  x = 1\n");
    EXPECT_EQ(lexemes(p), "def:def@1 main:identifier (:( ):) ::: :Eol x:identifier@2 =:= 1:decnum :Eol");
    EXPECT_EQ(p.lexeme(1).newlines, 2) << "the comment resets the count";
    EXPECT_EQ(p.lexeme(p.find("x")).newlines, 1);
    // The two blanks before x are its indentation and are not counted as spacing.
    EXPECT_EQ(p.lexeme(p.find("x")).spaces, 0);
    // The program takes its name from the first comment: blanks become underscores, and 12 of the
    // 13 characters remain.
    EXPECT_EQ(p.bench.tables.errors.programName, "Spiral_demo_");
    EXPECT_EQ(p.row("Comments", 0), "1|0|1|0|# Spiral demo 2");
    EXPECT_EQ(p.row("Comments", 1), "5|6|2|0|# a note, deeper than any block");
    EXPECT_EQ(p.table("Comments")->header, "Line|Lexeme|Newlines|Spaces|CommentText");
    test::Python blank("def main():\n\n   \n  x = 1\n");
    EXPECT_EQ(blank.lexeme(blank.find("x")).newlines, 3) << "blank lines are counted";
}

TEST(PythonLexer, KindsOfALine)
{
    struct Case {
        const char* line;
        const char* lexemes;
    };
    // Points that are easy to miss: keywords are case-sensitive, so If is a plain name, and elif
    // is no keyword at all. A doubled quote inside a string gives one quote. Double quotes and the
    // characters $ % [ ] ! vanish without a lexeme or an error, which leaves "hi" as an
    // identifier.
    const Case cases[] = {
        {"if x == 1:", "if:if@2 x:identifier ==:== 1:decnum ::: :Eol"},
        {"If = 1", "If:identifier@2 =:= 1:decnum :Eol"},
        {"a = b // c", "a:identifier@2 =:= b:identifier //:// c:identifier :Eol"},
        {"s = 'it''s'", "s:identifier@2 =:= 'it's':str_val :Eol"},
        {"s = \"hi\"", "s:identifier@2 =:= hi:identifier :Eol"},
        {"elif = print", "elif:identifier@2 =:= print:identifier :Eol"},
        {"x = a mod b xor c", "x:identifier@2 =:= a:identifier mod:mod b:identifier xor:xor c:identifier :Eol"},
        {"x = #fF + \\escape - ?mousex", "x:identifier@2 =:= #fF:hexnum +:+ \\escape:keycode -:- ?mousex:?input :Eol"},
        {"x = a<>b<=c>=d<e>f", "x:identifier@2 =:= a:identifier <>:<> b:identifier <=:<= c:identifier >=:>= "
                               "d:identifier <:< e:identifier >:> f:identifier :Eol"},
        {"f(a, b); g.h", "f:identifier@2 (:( a:identifier ,:, b:identifier ):) ;:; g:identifier .:. h:identifier :Eol"},
        {"x = True or False and not None", "x:identifier@2 =:= True:True or:or False:False and:and not:not None:None :Eol"},
        {"x = $1 % [2]!", "x:identifier@2 =:= 1:decnum 2:decnum :Eol"},
    };
    for (const Case& c : cases) {
        test::Python p(std::string("def main():\n  ") + c.line + "\n");
        // Whether the program compiles is not asked, because these lines are chosen for their
        // lexemes and not for their meaning.
        const std::string all = lexemes(p);
        const std::string head = "def:def@1 main:identifier (:( ):) ::: :Eol ";
        // Checked with ASSERT because the substr below cuts by the length of head and would
        // compare the wrong part if the start differed.
        ASSERT_EQ(all.rfind(head, 0), 0u) << all;
        EXPECT_EQ(all.substr(head.size()), c.lexemes) << c.line;
    }
}

TEST(PythonLexer, ErrorsStoreTheRestOfTheLine)
{
    // Reading stops at the "a" of 12ab: the faulty lexeme keeps "12a" and the remainder "b + 1"
    // follows as a single lexeme of kind PError.
    test::Python p("def main():\n  x = 12ab + 1\n  y = 2\n");
    EXPECT_EQ(p.message(), "Lex3lexan: Decimal number cannot contain \"a\"");
    EXPECT_EQ(p.errorText(), "12a");
    EXPECT_EQ(p.lexeme(p.lexemes().count).text, "b + 1");
    EXPECT_EQ(p.lexeme(p.lexemes().count).kind, python::PError);
    EXPECT_EQ(p.lexemes().count, p.errorLexeme() + 1) << "lexing stops on that line";
    // The tables that need parsing are written empty.
    EXPECT_EQ(p.table("Variables")->rows.size(), 0u);

    // One more than 2147483647, the largest signed 32-bit value.
    test::Python big("def main():\n  x = 2147483648 + 1\n");
    EXPECT_EQ(big.message(), "Lex8lexan: Integer too large for system");
    EXPECT_EQ(big.errorText(), "2147483648");
    // Sixteen digits are written but eight count, and those fill 32 bits exactly.
    test::Python hex("def main():\n  x = #00000000FFFFFFFF\n");
    EXPECT_TRUE(hex.ok) << "leading zeros are not significant: " << hex.message();
}

TEST(PythonLexer, LexemesTableHeaderAndTypes)
{
    test::Python p("def main():\n  x = 'a' + 'b'\n  y = -5\n");
    // The kinds checked below are set by the final pass, so the program has to compile first.
    ASSERT_TRUE(p.ok) << p.message();
    EXPECT_EQ(p.table("Lexemes")->header, "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    // The final pass rewrites the operators it compiled, so the table shows what they became.
    EXPECT_EQ(p.lexemeCell(p.find("+"), 3), "+");
    // Both operands are strings, so the kind becomes PConcat while the text, by which find looks
    // it up, is still "+".
    EXPECT_EQ(p.lexeme(p.find("+")).kind, python::PConcat);
    // The minus has no left operand and is compiled as a negation.
    EXPECT_EQ(p.lexeme(p.find("-")).kind, python::PNegate);
}

} // namespace

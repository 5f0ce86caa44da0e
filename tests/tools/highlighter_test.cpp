// The four highlighters: line text and starting range in, one attribute letter per character
// and the range carried to the next line out (C comment, D default, K keyword, S string,
// E error).

#include "BasHighlighter.h"
#include "JavaHighlighter.h"
#include "PasHighlighter.h"
#include "PyHighlighter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace skelmar::tools;

namespace {

// Runs one line through the highlighter and flattens its runs into a string as long as the line.
// The carried-out range comes back through `end`, so one call yields both things the tests
// compare.
std::string letters(Highlighter& h, const std::string& line, int range, int& end)
{
    std::vector<AttrRun> runs;
    end = highlightLine(h, line, range, runs);
    // A character that no run covers keeps its '.', which is no attribute letter, so a gap between
    // runs fails the comparison.
    std::string out(line.size(), '.');
    // The attribute's numeric value indexes "CDKSE", so the letters must stay in the enum's order.
    for (const AttrRun& r : runs)
        for (int i = r.start; i < r.start + r.length; ++i)
            out[static_cast<size_t>(i)] = "CDKSE"[static_cast<int>(r.attr)];
    return out;
}

// `attrs` needs one letter per character of `line` after C++ unescaping: \\escape in the source
// counts as seven.
struct Case {
    const char* line;
    int range;
    const char* attrs;
    int end;
};

void check(Highlighter& h, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Filled by the `letters` call inside the first expectation, so the check of `end` has to
        // come second.
        int end = -1;
        EXPECT_EQ(letters(h, c.line, c.range, end), c.attrs) << c.line;
        EXPECT_EQ(end, c.end) << c.line;
    }
}

// The range is the comment nesting depth: "{ deeper { still" entered at 1 leaves at 3, and "} } }
// x" brings 3 back to 0. An empty line hands its range on unchanged. An unterminated string is
// still coloured S here, while the other three languages give E.
TEST(Highlighter, Pascal)
{
    PasHighlighter h;
    check(h, {
        {"BEGIN Begin begin beginx", 0, "KKKKKDKKKKKDKKKKKDDDDDDD", 0},
        {"x := 12ab + #1F - # ;", 0, "DDDDDEEEEDDDDDDDDDEDD", 0},
        {"#1Fg 3 #", 0, "EEEEDDDE", 0},
        {"{ a { b } c } x", 0, "CCCCCCCCCCCCCDD", 0},
        {"x } y", 0, "DDEDD", 0},
        {"{ open", 0, "CCCCCC", 1},
        {"{ deeper { still", 1, "CCCCCCCCCCCCCCCC", 3},
        {"} } } x", 3, "CCCCCDD", 0},
        {"writeln('it''s {not} a comment') {but this}", 0, "DDDDDDDDSSSSSSSSSSSSSSSSSSSSSSSDDCCCCCCCCCC", 0},
        {"s := ''; c := ''''; t := '''a'", 0, "DDDDDSSDDDDDDDSSSSDDDDDDDSSSSS", 0},
        {"s := 'unterminated", 0, "DDDDDSSSSSSSSSSSSS", 0},
        {"if \\escape and ?mousex then \"", 0, "KKDKKKKKKKDKKKDKKKKKKKDKKKKDE", 0},
        {"x := y @ 1;\t", 0, "DDDDDDDEDDDE", 0},
        {"", 2, "", 2},
    });
}

// Steps through the tokens by hand, with range and line set before the first read. Text inside a
// comment still has kind NORMAL, so its colour depends on the range too. The brace at 4 is
// RBRACERR because the one at 2 already closed the comment.
TEST(Highlighter, PascalTokenKinds)
{
    PasHighlighter h;
    h.setRange(0);
    h.setLine("{a} } '' ' \\#5 ?key 12ab");
    std::vector<std::string> seen;
    for (; !h.eol(); h.next())
        if (h.tokenText() != " ")
            seen.push_back(std::string(h.kindName(h.tokenKind())) + ":" + std::string(h.tokenText()) + "@" +
                           std::to_string(h.tokenPos()));
    EXPECT_EQ(seen, (std::vector<std::string>{"LBRACE:{@0", "NORMAL:a@1", "RBRACE:}@2", "RBRACERR:}@4", "QUOTE2:''@6",
                                              "QUOTE1:'@9", "KEYBOARD:\\#5@11", "INPUT:?key@15", "ERROR:12ab@20"}));
}

TEST(Highlighter, CommentOverFourLinesColoursTheLinesBetween)
{
    // An editor feeds each line's end range into the next line.
    PasHighlighter h;
    const std::vector<std::string> lines = {"x := 1; { starts here", "  begin end; 'quote", "  {nested} still",
                                            "  ends } y := 'a';", "z"};
    const std::vector<std::string> expected = {"DDDDDDDDCCCCCCCCCCCCC", "CCCCCCCCCCCCCCCCCCC", "CCCCCCCCCCCCCCCC",
                                               "CCCCCCCCDDDDDDSSSD", "D"};
    // Goes 0, 1, 1, 1, 0 over the four lines: {nested} opens and closes a second level within its
    // own line, and the quote inside the comment opens no string.
    int range = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        int end = 0;
        EXPECT_EQ(letters(h, lines[i], range, end), expected[i]) << lines[i];
        range = end;
    }
    EXPECT_EQ(range, 0);
}

// Keywords count in capitals only, and REM starts a comment even when letters follow directly, as
// in REMARK. Every case ends at 0, since nothing carries over a line.
TEST(Highlighter, Basic)
{
    BasHighlighter h;
    check(h, {
        {"IF x% > 0 THEN PRINT \"a\"\"b\"", 0, "KKDDDDDDDDKKKKDDDDDDDSSSSSS", 0},
        {"if Then ENDIF", 0, "DDDDDDDDKKKKK", 0},
        {"REMARK this", 0, "KKKCCCCCCCC", 0},
        {"x$ = 12ab$ : REM", 0, "DDDDDEEEEEDDDKKK", 0},
        {"y% = #1F + # - #1Fz", 0, "DDDDDDDDDDDEDDDEEEE", 0},
        {"PRINT \"open", 0, "DDDDDDEEEEE", 0},
        {"a.b; \\escape ?mousex", 0, "DEDEDKKKKKKKDKKKKKKK", 0},
        {"DEF PROCsquare(size%)", 0, "KKKDDDDDDDDDDDDDDDDDD", 0},
    });
}

// "#" before a hexadecimal number such as #1F is part of the number; #1Fz is no number, so it
// becomes a comment. Double quotes delimit no string: each is an error by itself.
TEST(Highlighter, Python)
{
    PyHighlighter h;
    check(h, {
        {"def f(n): return n mod 2", 0, "KKKDDDDDDDKKKKKKDDDKKKDD", 0},
        {"if True and not None: pass", 0, "KKDKKKKDKKKDDDDDKKKKDDKKKK", 0},
        {"x = #1F # a comment", 0, "DDDDDDDDCCCCCCCCCCC", 0},
        {"x = 12ab # # lone", 0, "DDDDEEEEDCCCCCCCC", 0},
        {"x = #1Fz", 0, "DDDDCCCC", 0},
        {"s = 'it''s' + 'open", 0, "DDDDSSSSSSSDDDEEEEE", 0},
        {"print(\"x\") ; a.b", 0, "DDDDDDEDEDDDDDDD", 0},
        {"FOR i in range(3):", 0, "DDDDDDKKDKKKKKDDDD", 0},
    });
}

TEST(Highlighter, Java)
{
    JavaHighlighter h;
    check(h, {
        {"int x = 0x1F + 12ab;", 0, "KKKDDDDDDDDDDDDEEEED", 0},
        {"Int If if String string", 0, "DDDDDDDKKDKKKKKKDDDDDDD", 0},
        {"String s = \"a\\\"b\"; // \"not\" a string", 0, "KKKKKKDDDDDSSSSSSDDCCCCCCCCCCCCCCCCC", 0},
        {"char c = '\\''; c = 'a';", 0, "KKKKDDDDDSSSSDDDDDDSSSD", 0},
        {"s = \"open", 0, "DDDDEEEEE", 0},
        {"c = '", 0, "DDDDE", 0},
        {"x = 0x; y = 7 / 2;", 0, "DDDDEEDDDDDDDDDDDD", 0},
        {"x = 1; /* a /* b */ y", 0, "DDDDDDDCCCCCCCCCCCCDD", 0},
        {"x = 1; /* open", 0, "DDDDDDDCCCCCCC", 1},
        {"  still \"open // here", 1, "CCCCCCCCCCCCCCCCCCCCC", 1},
        {"  ends */ if (b)", 1, "CCCCCCCCCDKKDDDD", 0},
        {"/**/x", 0, "CCCCD", 0},
        {"if (?mousex > 0 && key == \\escape) a @ b", 0, "KKDDKKKKKKKDDDDDDDDDDDDDDDKKKKKKKDDDDEDD", 0},
        {"", 1, "", 1},
    });
}

} // namespace

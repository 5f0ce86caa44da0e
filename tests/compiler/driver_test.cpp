/*
 * Runs compile() with a tiny invented language and checks the display tables, the PCode and the
 * errors reported. FakeFrontEnd fills the source model in lex() and calls the code generator
 * straight from parse(), so the driver is tested without a real language's parser. DriverTest
 * keeps its tables, PCode store, front end and reporter for a whole test, so a second run() also
 * shows what becomes of the results of the first. The later tests bypass the driver: they call the
 * functions for dialog texts, run-time error positions and lexeme columns directly, mostly on
 * lexemes entered by hand.
 */
#include "analysis.h"
#include "compiler_fixture.h"
#include "internal.h"

#include <cctype>
#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

using Rows = std::vector<std::string>;

// Words separated by blanks; "#" starts a comment to the line end; "!" is illegal. The parser
// knows `program NAME ;`, `begin`, native commands with one number, `end .`, and `throw`.
class FakeFrontEnd : public FrontEnd {
public:
    // A member and not a temporary, since info() hands out a reference to it.
    LanguageInfo language = fakeInfo();
    // Links parse() to checkMissingEnd(); parse() resets it because one front end serves several
    // runs.
    bool reachedEnd = false;

    const LanguageInfo& info() const override { return language; }

    void lex(Compilation& c) override
    {
        SourceModel& s = c.source;
        for (int n = 1; n <= c.text.lineCount() && !c.failed(); ++n) {
            s.line = n;
            // Counted for the first line too, and not reset here, so blank lines add up until the
            // source model uses the count; the blanks, in contrast, start again at 0 on each line.
            ++s.pendingNewlines;
            s.pendingSpaces = 0;
            const std::string_view line = c.text.line(n);
            size_t i = 0;
            while (i < line.size()) {
                const char ch = line[i];
                if (ch == ' ' || ch == '\t') {
                    ++s.pendingSpaces;
                    ++i;
                } else if (ch == '#') {
                    s.openComment();
                    // Skips the "#" itself and takes the rest of the line, which leaves i at the
                    // end and so finishes the line. The blank after "#" is kept, as the row ending
                    // in "| a comment" shows.
                    for (++i; i < line.size(); ++i)
                        s.addCommentChar(line[i]);
                } else if (ch == '!') {
                    s.appendError("!", "\"!\" is an illegal character in Pascal");
                    return;
                } else {
                    size_t j = i;
                    // A semicolon does not end a word, so "demo;" would be one lexeme; the test
                    // programs therefore put a blank before each ";" that has to stand alone.
                    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '#' && line[j] != '!')
                        ++j;
                    const std::string_view word = line.substr(i, j - i);
                    // Only the first character decides on a number, so "10x" would count as one.
                    // The cast is needed because isdigit is undefined for negative char values.
                    s.append(word, word == ";" ? SemiKind : std::isdigit(static_cast<unsigned char>(word[0])) ? NumberKind : WordKind);
                    i = j;
                }
            }
        }
    }

    void countHeaders(const Compilation& c, int& headers, bool& anyFunction) override
    {
        headers = 0;
        anyFunction = false;
        for (int n = 1; n <= c.lexemes.count; ++n) {
            // Lexemes are numbered from 1. A function counts as a header as well as setting the
            // flag; each comparison adds 0 or 1.
            headers += c.lexeme(n).text == "procedure" || c.lexeme(n).text == "function";
            anyFunction = anyFunction || c.lexeme(n).text == "function";
        }
    }

    void parse(Compilation& c) override
    {
        reachedEnd = false;
        int pos = 1;
        // This also catches a text without lexemes: the error is then recorded at lexeme 1
        // although the count is 0, which the driver has to report without a location.
        if (c.lexeme(1).text != "program") {
            c.record("Blk1Fstart: Program must start with keyword PROGRAM", 1);
            return;
        }
        c.code.startupCode();
        c.errors.setProgramName(c.lexeme(2).text);
        // Lexeme 2 is the name and lexeme 3 is taken to be ";" unchecked, so commands start at 4.
        // An error recorded in the body ends the loop through c.failed().
        for (pos = 4; pos <= c.lexemes.count && !c.failed(); ++pos) {
            c.mergeLexemeCell(pos, EntryStateColumn, "PROG ");
            const std::string& t = c.lexeme(pos).text;
            if (t == "begin") {
                c.code.mainStart(pos);
            } else if (t == "end") {
                c.code.mainEnd(pos);
                reachedEnd = true;
            } else if (t == "throw") {
                internalError("Parameter parsing error");
            } else if (const int native = c.symbols.findNative(t); native != 0) {
                c.recordUse(pos);
                c.code.newLine();
                c.code.stamp(pos);
                c.code.put(machine::op::LDIN, std::stoi(c.lexeme(pos + 1).text));
                c.code.nativeCommand(c.symbols.subroutine(native).nativeCode);
                // Steps over the number, which is already used as the argument and would otherwise
                // be looked up as a command.
                ++pos;
            } else if (t != ";" && t != ".") {
                c.record("Syn2id: Command or procedure \"" + t + "\" not recognised", pos);
            }
        }
    }

    void checkMissingEnd(Compilation& c) override
    {
        if (!reachedEnd)
            c.record("Blk19compile: Program should finish with \"END.\"", c.lexemes.count);
    }
};

// Keeps the three kinds of report apart, so a test can check which one the driver chose. Nothing
// is cleared between runs, so the lists grow over a whole test.
struct RecordingReporter : ErrorReporter {
    std::vector<ErrorDialog> dialogs;
    std::vector<std::string> messages;
    std::vector<std::string> internal;
    void showErrorDialog(const ErrorDialog& d) override { dialogs.push_back(d); }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void internalError(const std::string& check) override { internal.push_back(check); }
};

struct DriverTest : ::testing::Test {
    std::unique_ptr<CompilerTables> tables = std::make_unique<CompilerTables>();
    std::unique_ptr<machine::PCodeStore> pcode = std::make_unique<machine::PCodeStore>();
    machine::Settings settings;
    FakeFrontEnd fe;
    RecordingReporter reporter;

    bool run(std::string_view text, bool report = true)
    {
        return compile(fe, text, *tables, settings, *pcode, report, &reporter);
    }
    // The table has to exist, as the result of find() is used unchecked. The reference is to the
    // live table, so it must be asked for again, or read, after the run of interest.
    const Rows& rows(const char* table) { return tables->display.find(table)->rows; }
};

constexpr const char* Program = "program demo ;\n"
                                "# a comment\n"
                                "begin\n"
                                "\tforward 10 ;\n"
                                "end .";

TEST_F(DriverTest, SuccessfulCompilationWritesEveryTable)
{
    ASSERT_TRUE(run(Program));
    EXPECT_TRUE(reporter.dialogs.empty());
    EXPECT_EQ(lineText(*pcode, 3), "LDIN 10 FWRD");
    EXPECT_EQ(lineText(*pcode, 4), "HALT");
    EXPECT_EQ(tables->display.find("Lexemes")->header, "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    EXPECT_EQ(rows("Comments"), Rows{"2|3|1|0| a comment"});
    EXPECT_EQ(rows("Lexemes")[0], "1|1|program|word");
    EXPECT_EQ(rows("Lexemes")[4], "5|4|forward|word|PROG ||||3.0|");
    EXPECT_EQ(rows("Lexemes")[2], "3|1|;|;");
    EXPECT_EQ(rows("Variables").size(), 5u);
    EXPECT_EQ(rows("Variables")[0], "turtx|(0) PROGRAM|11|-|Integer|global|3 to 5|3 to 4");
    EXPECT_EQ(rows("Subroutines"), Rows{"0|PROGRAM|demo|0:|15|3 to 5|3 to 4|1|4"});
    EXPECT_EQ(rows("PCodeAD").size(), 7u); // lines of 18, 21, 2 and 1 values
    EXPECT_EQ(rows("PCodeAD")[2], "2|HOME|LDIN|2|THIK|LDIN|32|BUFR|LDIN|1|SPTR");
    EXPECT_EQ(rows("Usage")[1], "forward|1|1|4 ");
    EXPECT_EQ(lineText(*pcode, 1).substr(0, 7), "LDIN 10");
}

TEST_F(DriverTest, LexicalErrorIsAlwaysShownAndEmptiesParseTables)
{
    // The good compilation first fills the tables, so finding them empty after the second one
    // proves that they were cleared.
    ASSERT_TRUE(run(Program));
    EXPECT_FALSE(run("program demo ;\n  begin !", false));
    ASSERT_EQ(reporter.dialogs.size(), 1u);
    const ErrorDialog& d = reporter.dialogs[0];
    EXPECT_EQ(d.kind, ErrorKind::Lexical);
    EXPECT_EQ(d.caption, "Skelmar Pascal Lexical Error");
    EXPECT_EQ(d.excerpt, "2      begin !");
    // The line number takes five columns and "!" is at offset 8 of its source line, so it lands at
    // 5 + 8 = 13; the end is exclusive.
    EXPECT_EQ(d.highlightStart, 13);
    EXPECT_EQ(d.highlightEnd, 14);
    // Four words and the illegal character, which gets a row of its own.
    EXPECT_EQ(rows("Lexemes").size(), 5u);
    for (const char* t : {"Variables", "Subroutines", "PCodeAD", "PCodeAH", "PCodeND", "PCodeNH", "Usage"})
        EXPECT_TRUE(rows(t).empty()) << t;
}

TEST_F(DriverTest, SyntaxErrorIsShownOnlyWhenAskedButTablesStillShowTheWork)
{
    const char* text = "program demo ;\nbegin\n  forward 5 ; wobble ;\nend .";
    EXPECT_FALSE(run(text, false));
    EXPECT_TRUE(reporter.dialogs.empty());
    // Five rows of start-up code and one for "forward 5"; parsing stopped at "wobble", so there is
    // no HALT row, and the ends of the ranges below stay "?".
    EXPECT_EQ(rows("PCodeAD").size(), 6u);
    EXPECT_EQ(rows("Subroutines")[0], "0|PROGRAM|demo|0:|15|2 to ?|3 to ?|1|?");

    EXPECT_FALSE(run(text, true));
    ASSERT_EQ(reporter.dialogs.size(), 1u);
    const ErrorDialog& d = reporter.dialogs[0];
    EXPECT_EQ(d.line, 3);
    EXPECT_EQ(d.caption, "Skelmar Pascal Syntax Error (code Syn2id)");
    EXPECT_EQ(d.label, "ERROR  (code Syn2) in line 3:  Command or procedure \"wobble\" not recognised");
    EXPECT_EQ(d.errorBox, "ERROR  (code Syn2id) in line 3:  Command or procedure \"wobble\" not recognised");
    EXPECT_EQ(d.excerpt, "3      forward 5 ; wobble ;");
    EXPECT_EQ(d.excerpt.substr(static_cast<size_t>(d.highlightStart),
                               static_cast<size_t>(d.highlightEnd - d.highlightStart)),
              "wobble");
}

TEST_F(DriverTest, ProgramWithoutLexemesGivesAnUnlocatedError)
{
    EXPECT_FALSE(run("# only a comment\n\n"));
    EXPECT_TRUE(reporter.dialogs.empty());
    EXPECT_EQ(reporter.messages,
              (std::vector<std::string>{"UNLOCATED ERROR: Blk1Fstart: Program must start with keyword PROGRAM"}));
    EXPECT_EQ(rows("Comments").size(), 1u);
}

TEST_F(DriverTest, MissingEndIsCheckedOnlyWithoutAnEarlierError)
{
    EXPECT_FALSE(run("program demo ;\nbegin\n forward 1"));
    EXPECT_EQ(tables->errors.message, "Blk19compile: Program should finish with \"END.\"");
    // The error is placed on the last lexeme, here the number 1, which is the sixth.
    EXPECT_EQ(tables->errors.lexeme, 6);
    // This program lacks END too, but the error from parsing must not be replaced by the later
    // check.
    EXPECT_FALSE(run("program demo ;\nbegin\n oops"));
    EXPECT_EQ(tables->errors.message, "Syn2id: Command or procedure \"oops\" not recognised");
}

TEST_F(DriverTest, InternalErrorEndsTheCompilationAsAFailure)
{
    EXPECT_FALSE(run("program demo ;\nbegin throw end ."));
    EXPECT_EQ(reporter.internal, (std::vector<std::string>{"Parameter parsing error"}));
    EXPECT_TRUE(reporter.dialogs.empty());
    EXPECT_TRUE(tables->errors.failed());
}

TEST_F(DriverTest, CompileOptionsComeFromTheSettings)
{
    settings.defaultKeyBuffer = false;
    settings.startCanv = 500;
    ASSERT_TRUE(run(Program));
    EXPECT_EQ(lineText(*pcode, 2), "HOME LDIN 2 THIK LDIN 0 DUPL LDIN 500 DUPL DUPL DUPL RESO CANV");
}

TEST(ErrorDialogTexts, CodeSplittingAndSuffixes)
{
    struct Case {
        const char* message;
        const char* caption;
        const char* label;
    };
    // The text before the colon is a code if it has 2 to 23 characters: "A" is too short, 22
    // letters and a digit pass, one letter more does not. The caption shows the whole code and the
    // label cuts what follows the digits, so "Syn18exprA" becomes "Syn18" and "Ab", having no
    // digit, leaves nothing.
    const Case cases[] = {
        {"Syn5if: IF expression should be followed immediately by THEN", "Skelmar Pascal Syntax Error (code Syn5if)",
         "ERROR  (code Syn5) in line 3:  IF expression should be followed immediately by THEN"},
        {"Syn18exprA: Type error: Integer expected but String found", "Skelmar Pascal Syntax Error (code Syn18exprA)",
         "ERROR  (code Syn18) in line 3:  Type error: Integer expected but String found"},
        {"\"$\" is an illegal character in Pascal", "Skelmar Pascal Syntax Error",
         "ERROR  in line 3:  \"$\" is an illegal character in Pascal"},
        {"ChkS1checkstatement: Statement expected", "Skelmar Pascal Syntax Error (code ChkS1checkstatement)",
         "ERROR  (code ChkS1) in line 3:  Statement expected"},
        {"Par24: Parameter to CLEAR is not legal", "Skelmar Pascal Syntax Error (code Par24)",
         "ERROR  (code Par24) in line 3:  Parameter to CLEAR is not legal"},
        {"A: too short", "Skelmar Pascal Syntax Error", "ERROR  in line 3:  A: too short"},
        {"Ab: short", "Skelmar Pascal Syntax Error (code Ab)", "ERROR  (code ) in line 3:  short"},
        {"abcdefghijklmnopqrstuv1: long", "Skelmar Pascal Syntax Error (code abcdefghijklmnopqrstuv1)",
         "ERROR  (code abcdefghijklmnopqrstuv1) in line 3:  long"},
        {"abcdefghijklmnopqrstuvw1: too long", "Skelmar Pascal Syntax Error",
         "ERROR  in line 3:  abcdefghijklmnopqrstuvw1: too long"},
    };
    for (const Case& k : cases) {
        const ErrorDialog d = makeErrorDialog("Skelmar Pascal", 3, ErrorKind::Syntax, k.message, 0, 0, "");
        EXPECT_EQ(d.caption, k.caption);
        EXPECT_EQ(d.label, k.label);
    }
}

TEST(ErrorDialogTexts, RebuiltLineUsesLexemeSpacingAndCutsTheNumber)
{
    Fixture f;
    f.start();
    f.c->source.pendingSpaces = 1; // a tab counts as one blank
    f.lexeme("x", 123456);
    f.c->source.pendingSpaces = 2;
    f.lexeme(":=", 123456);
    f.lexeme("'it's'", 123456);
    f.lexeme("y", 123457);
    const auto r = rebuildErrorLine(f.c->lexemes, 2);
    ASSERT_TRUE(r);
    // Five characters of the number, then each lexeme after its own blanks: 1 before "x", 2 before
    // ":=", none before the string. "y" is left out because it is on the next line. ":=" therefore
    // covers columns 9 and 10.
    EXPECT_EQ(r->text, "12345 x  :='it's'");
    EXPECT_EQ(r->highlightStart, 9);
    EXPECT_EQ(r->highlightEnd, 11);
    // Only 1 to 4 are lexemes here; a position past the end or 0 gives no line at all.
    EXPECT_FALSE(rebuildErrorLine(f.c->lexemes, 5));
    EXPECT_FALSE(rebuildErrorLine(f.c->lexemes, 0));
}

struct LocatorTest : ::testing::Test {
    Fixture f;
    SourceText text;
    void SetUp() override
    {
        f.start();
        text.assign("program p;\nbegin\n  x := 1;\n  y := x div 0;\nend.");
        // lexemes on lines 1..5; PCode references on lines 3, 4 and 5
        struct L {
            const char* t;
            int line, pline, off;
        };
        // A selection of the lexemes is enough; a PCode line of 0 means that the lexeme has no
        // reference. The references in order are 3.0, 4.0, 4.5 and 5.0.
        const L lexemes[] = {{"program", 1, 0, 0}, {"begin", 2, 0, 0}, {"x", 3, 3, 0}, {";", 3, 0, 0},
                             {"y", 4, 4, 0},       {"div", 4, 4, 5},   {";", 4, 0, 0}, {"end", 5, 5, 0}};
        for (const L& l : lexemes) {
            const int n = f.lexeme(l.t, l.line);
            f.c->lexemes.edit(n).pcodeLine = l.pline;
            f.c->lexemes.edit(n).pcodeOffset = l.off;
        }
    }
    ErrorDialog locate(int location)
    {
        return locateRuntimePosition(f.c->lexemes, text, "Skelmar Pascal", location, "Run3: Division by zero at 4.7");
    }
};

TEST_F(LocatorTest, ExcerptRunsFromTheLexemeBeforeToTheLexemeAt)
{
    const ErrorDialog d = locate(4007);
    EXPECT_EQ(d.line, 4);
    EXPECT_EQ(d.excerpt, "  y := x div 0;\rend.");
    EXPECT_EQ(d.caption, "Skelmar Pascal Run-Time Error (code Run3)");
    EXPECT_EQ(d.label, "ERROR  (code Run3) in line 4:  Division by zero at 4.7");
    EXPECT_EQ(d.highlightStart, d.highlightEnd);

    EXPECT_EQ(locate(4003).excerpt, "  y := x div 0;");
    EXPECT_EQ(locate(3005).excerpt, "  x := 1;\r  y := x div 0;");
}

TEST_F(LocatorTest, PositionsOutsideTheReferencesUseTheEnds)
{
    const ErrorDialog first = locate(1001);
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(first.excerpt, "program p;\rbegin\r  x := 1;");
    EXPECT_EQ(locate(9001).excerpt, "end.");
}

TEST(LexemeColumns, SemicolonMarksAndReferences)
{
    Fixture f;
    f.start();
    TableStore& s = f.tables->display;
    const char* words[] = {"begin", "a", ";", "b", ";", "end", "repeat", ";", "c", ";"};
    // The copy into a std::string makes the comparison with ";" one of text and not of pointers.
    for (const std::string w : words)
        f.lexeme(w, 1, w == ";" ? SemiKind : WordKind);
    auto& lx = f.c->lexemes;
    lx.edit(2).indent = 3;
    lx.edit(3).indent = 1; // before "b": loses its mark
    lx.edit(5).indent = 1; // before END: keeps it
    lx.edit(8).indent = 1; // after REPEAT: keeps it
    lx.edit(10).indent = 1; // last lexeme: keeps it
    lx.edit(4).pcodeLine = 7;
    lx.edit(4).pcodeOffset = 12;
    // The rows must exist before columns can be added to them, and the marks must be dropped
    // before the columns are written, or lexeme 3 would still show an X.
    writeLexemesTable(s, lx, f.info);
    dropRedundantSemicolonMarks(lx);
    writeLexemeColumns(s, lx);
    const Rows& rows = s.find("Lexemes")->rows;
    // An indent is shown as its number for a word but as X for a semicolon. Lexeme 3 has nothing
    // left to show, so its row keeps its four basic columns.
    EXPECT_EQ(rows[1], "2|1|a|word|||3|");
    EXPECT_EQ(rows[2], "3|1|;|;");
    EXPECT_EQ(lx[3].indent, 0);
    EXPECT_EQ(rows[3], "4|1|b|word|||||7.12|");
    EXPECT_EQ(rows[4], "5|1|;|;|||X|");
    EXPECT_EQ(rows[7], "8|1|;|;|||X|");
    EXPECT_EQ(rows[9], "10|1|;|;|||X|");
}

} // namespace
} // namespace skelmar::compiler::test

// Pascal programs run through skelmarc where the trace, the memory text, the waits, the error
// excerpt, the usage record and the PCode listing once went wrong.

#include "skelmarc_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using skelmar::test::crlf;
using skelmar::test::skelmarc;

class CliRuns : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // A Pascal program "p" whose body is `body` (lines after "begin", "\n" between them).
    QString program(const std::string& body, const std::string& declarations = "var a, b, x: integer; s: string;\n")
    {
        return source("program p;\n" + declarations + "begin\n" + body + "\nend.\n");
    }
    QString source(const std::string& text)
    {
        const QString path = dir.filePath("p.skp");
        QFile f(path);
        // Truncate drops the previous case's program, so a shorter one leaves no old tail. f
        // closes on return, and the caller gets the path of a complete file.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(crlf(text));
        return path;
    }
    std::string read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives "(missing)", which then appears in the failed
        // comparison instead of an empty text.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }
};

// Empty parts are kept, so positions match columns: "a||b" gives "a", "" and "b". An empty text
// gives one empty part, and a text that ends in the separator gives an empty last part, which
// callers have to skip.
std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == at)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

TEST_F(CliRuns, TraceFollowsThePCodeDisplayMode)
{
    struct Case {
        QStringList sets;
        std::string trace;
    };
    const std::vector<Case> cases = {
        {{"PCodeHex=-"},
         "34|5.1|LDVG|16|Pd U|17|0/0|3||\n35|5.3|LDIN|7|Pd U|17|0/0|7|3|\n36|5.5|MULT||Pd U|17|0/0|21||\n"
         "37|5.6|LDIN|1|Pd U|17|0/0|1|21|\n38|5.8|SUBT||Pd U|17|0/0|20||\n39|5.9|STVG|17|Pd U|17|0/0|||\n"
         "40|6.1|HALT||Pd U|17|0/0|||\n"},
        {{"PCodeHex=+"},
         "34|5.1|LDVG|10|Pd U|11|00/0|03||\n35|5.3|LDIN|07|Pd U|11|00/0|07|03|\n36|5.5|MULT||Pd U|11|00/0|15||\n"
         "37|5.6|LDIN|01|Pd U|11|00/0|01|15|\n38|5.8|SUBT||Pd U|11|00/0|14||\n39|5.9|STVG|11|Pd U|11|00/0|||\n"
         "40|6.1|HALT||Pd U|11|00/0|||\n"},
        // The watch address and the watched cell are values too (the address shows on the first line).
        {{"PCodeHex=true", "TraceDisplay=Watch"},
         "34|5.1|LDVG|10|Pd U|11|00/0|03||0A\n35|5.3|LDIN|07|Pd U|11|00/0|07|03|0A\n"
         "36|5.5|MULT||Pd U|11|00/0|15||0A\n37|5.6|LDIN|01|Pd U|11|00/0|01|15|0A\n"
         "38|5.8|SUBT||Pd U|11|00/0|14||0A\n39|5.9|STVG|11|Pd U|11|00/0|||0A\n40|6.1|HALT||Pd U|11|00/0|||0A\n"},
    };
    const QString p = program("  a := 3;\n  trace(true);\n  b := a * 7 - 1", "var a, b: integer;\n");
    for (const auto& c : cases) {
        const QString trace = dir.filePath("t.txt");
        QStringList args{"run", p, "--trace", trace};
        // Each setting needs a --set of its own in front, so the last case passes two pairs.
        for (const QString& s : c.sets)
            args << "--set" << s;
        const auto r = skelmarc(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // --trace traces from the start; the lines after trace(true) end the file.
        const std::string got = read(trace);
        // The sizes are unsigned. If the trace were shorter than expected, the subtraction below
        // would wrap round and substr would throw, so the test stops here first.
        ASSERT_GE(got.size(), c.trace.size());
        EXPECT_EQ(got.substr(got.size() - c.trace.size()), c.trace) << c.sets.join(' ').toStdString();
    }
}

TEST_F(CliRuns, MemoryTextIsTheLastDump)
{
    // The value row under the cell labelled x.
    auto valueOfX = [](const std::string& memory) {
        const std::vector<std::string> lines = split(memory, '\n');
        // The bound i + 1 keeps the value row below a label row within the text, and the loop body
        // never runs for a single line. A missing file therefore ends as "(no x)".
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::vector<std::string> labels = split(lines[i], '|');
            const auto at = std::find(labels.begin(), labels.end(), "x");
            if (at != labels.end()) {
                const std::vector<std::string> values = split(lines[i + 1], '|');
                // Labels and values share their column numbers, so the position of "x" in one row
                // picks the value in the next. The value row may be shorter, which the next line
                // allows for.
                const auto column = static_cast<size_t>(at - labels.begin());
                return column < values.size() ? values[column] : std::string("(no value)");
            }
        }
        return std::string("(no x)");
    };
    struct Case {
        std::string body;
        std::string x;
    };
    // Without a dump the text shows the state at the end, 222. With one it keeps the state at that
    // moment, so the later assignment of 222 does not show and x stays 111. With two dumps the
    // second counts, not the first and not the final 333.
    const std::vector<Case> cases = {
        {"  x := 111;\n  x := 222", "222"},
        {"  x := 111;\n  dump;\n  x := 222", "111"},
        {"  x := 111;\n  dump;\n  x := 222;\n  dump;\n  x := 333", "222"},
    };
    for (const auto& c : cases) {
        const QString memory = dir.filePath("m.txt");
        const auto r = skelmarc({"run", program(c.body), "--memory", memory});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(valueOfX(read(memory)), c.x) << c.body;
    }
}

TEST_F(CliRuns, WaitsThatNoInputCanSatisfyEndWithStatus3)
{
    const std::string many(100, 'x'); // more than the 32-character key buffer holds
    struct Case {
        std::string body;
        QStringList args;
        QByteArray stdinText;
        int status;
        std::string out;
        std::string err; // what it waited for
    };
    // A time of 0 in detect waits without limit, while 50 runs out and takes the else branch.
    // Typed text does not count as a key press: even standard input with an "a" in it leaves
    // detect(\a, 0) waiting. A wait for \keybuffer is met by one typed character, unless the key
    // buffer is switched off or the input has ended.
    const std::vector<Case> cases = {
        {"  s := readln;\n  writeln(s)", {"--input", "abc\\n", "--set", "DefaultKeyBuffer=-"}, {}, 3, "",
         "waiting for a line of input, but the program has no key buffer"},
        {"  if detect(\\a, 0) then writeln('y')", {"--input", QString::fromStdString(many)}, {}, 3, "",
         "waiting for a key press"},
        {"  if detect(\\a, 0) then writeln('y')", {}, "a\nb\n", 3, "", "waiting for a key press"},
        {"  if detect(\\keybuffer, 0) then writeln('y')", {"--input", "x", "--set", "DefaultKeyBuffer=-"}, {}, 3,
         "", "waiting for a typed character, but the program has no key buffer"},
        {"  if detect(\\keybuffer, 0) then writeln('y')", {}, {}, 3, "",
         "waiting for a typed character, but the input has ended"},
        // Waits that input does satisfy, or that end by themselves.
        {"  s := readln;\n  writeln(s)", {"--input", "abc\\n"}, {}, 0, "abc\n", ""},
        {"  if detect(\\keybuffer, 0) then writeln('y')", {"--input", QString::fromStdString(many)}, {}, 0, "y\n", ""},
        {"  if detect(\\keybuffer, 0) then writeln('y')", {}, "z\n", 0, "y\n", ""},
        {"  if detect(\\a, 50) then writeln('y') else writeln('n')", {"--input", QString::fromStdString(many)}, {},
         0, "n\n", ""},
    };
    for (const auto& c : cases) {
        // The options of the case follow the common ones, and a case without stdinText passes an
        // empty byte array.
        const auto r = skelmarc(QStringList{"run", program(c.body), "--virtual-time"} + c.args, c.stdinText);
        EXPECT_EQ(r.status, c.status) << c.body << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.body;
        // An empty err demands that nothing at all was written to standard error. Otherwise the
        // reason has to appear somewhere in it, directly after "stopped while".
        if (c.err.empty())
            EXPECT_EQ(r.err, "") << c.body;
        else
            EXPECT_NE(r.err.find("skelmarc: stopped while " + c.err), std::string::npos) << c.body << "\n" << r.err;
    }
}

TEST_F(CliRuns, RunTimeErrorExcerptHasOneLinePerSourceLine)
{
    struct Case {
        std::string body;
        std::string err;
    };
    // The position stays 4.5 however many source lines the statement covers, because line breaks
    // inside it do not change where the division stands. The excerpt repeats those lines with
    // their indentation: one, two and four of them here.
    const std::vector<Case> cases = {
        {"  a := 0;\n  b := 5 / a", "Run3: Division by zero at 4.5\n  b := 5 / a\n"},
        {"  a := 0;\n  b := 5 /\n    a", "Run3: Division by zero at 4.5\n  b := 5 /\n    a\n"},
        {"  a := 0;\n  b := 5 /\n    a +\n    0", "Run3: Division by zero at 4.5\n  b := 5 /\n    a +\n    0\n"},
    };
    for (const auto& c : cases) {
        const auto r = skelmarc({"run", program(c.body)});
        EXPECT_EQ(r.status, 2);
        // The whole text is compared, so a doubled, missing or empty line in the excerpt fails.
        EXPECT_EQ(r.err, c.err) << c.body;
    }
}

TEST_F(CliRuns, UsageKeepsCallNamesAsWritten)
{
    struct Case {
        std::string name; // as declared; called once as declared and once in capitals
        bool inTable;     // the Usage row (cut to 200 characters like every row) holds it whole
    };
    // The rest of a Usage row, "|0|2|6 7 ", takes 9 characters. A name of 151 makes a row of 160,
    // which fits in 200, while a name of 255 is already too long by itself.
    const std::vector<Case> cases = {
        {"drawTheSquareOfTheLongestNameYet", true}, // 32: the symbol length
        {"drawTheSquareOfTheLongestNameYetWithSides", true},
        {"q" + std::string(150, 'n'), true},
        {"q" + std::string(254, 'n'), false}, // 255: the longest text a lexeme keeps
    };
    for (const auto& c : cases) {
        std::string upper = c.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return static_cast<char>(std::toupper(ch)); });
        std::string lower = c.name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
        const QString p = source("program p;\nprocedure " + c.name + ";\nbegin\nend;\nbegin\n  " + c.name + ";\n  " +
                                 upper + "\nend.\n");
        const auto table = skelmarc({"table", "Usage", p});
        EXPECT_EQ(table.status, 0) << table.err;
        // The name is listed in lower case, and the count of 2 shows that the call as declared and
        // the call in capitals fall into one row.
        const std::string row = "\n" + lower + "|0|2|6 7 \n";
        // A row that is cut ends inside the longest name, so just its first 200 characters are
        // left, without count or line numbers.
        if (c.inTable)
            EXPECT_NE(table.out.find(row), std::string::npos) << table.out;
        else
            EXPECT_NE(table.out.find("\n" + lower.substr(0, 200) + "\n"), std::string::npos) << table.out;

        const QString skx = dir.filePath("p.skx");
        EXPECT_EQ(skelmarc({"export", p, "-o", skx}).status, 0);
        // The exported record separates its fields with commas, ends the row with "\r" and is not
        // cut: even the name of 255 characters must be there whole, with both line numbers.
        EXPECT_NE(read(skx).find("<commands>\r" + lower + ",0,2,6 7 \r</commands>"), std::string::npos)
            << c.name.size();
    }
}

TEST_F(CliRuns, BarInsideATextKeepsEveryTraceAndListingField)
{
    const std::string bar = "\xA6"; // the broken bar of the code page
    struct Case {
        std::string literal;  // inside the quotes
        std::string traced;   // the LSTR trace line's operand field
        std::string listedAD; // the LSTR's cells in the PCodeAD row of line 3
    };
    // A bar separates fields, so one inside a text is written as a broken bar. In the listing each
    // character has its own cell: "a|b" becomes a, the broken bar and b, then #0. An empty
    // listedAD skips the listing check for that case.
    const std::vector<Case> cases = {
        {"a|b", "a" + bar + "b", "LSTR|a|" + bar + "|b|#0"},
        {"|x|", bar + "x" + bar, "LSTR|" + bar + "|x|" + bar + "|#0"},
        {"||||||||||", std::string(8 * bar.size(), '\xA6'), ""}, // the trace shows 8 characters
        // A broken bar of the program's own is itself in the trace; the listing names its code.
        {"a" + bar + "b", "a" + bar + "b", "LSTR|a|#166|b|#0"},
    };
    for (const auto& c : cases) {
        const QString p = program("  writeln('" + c.literal + "')", "");
        const QString trace = dir.filePath("t.txt");
        const auto r = skelmarc({"run", p, "--trace", trace, "--set", "TraceOnRun=+"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.literal + "\n") << "the program's own output keeps its text";
        bool sawText = false;
        for (const std::string& line : split(read(trace), '\n')) {
            // The line end that closes the trace leaves an empty last part, which is not a trace
            // line.
            if (line.empty())
                continue;
            const std::vector<std::string> fields = split(line, '|');
            // A bar left as it is in the operand would add a field: "a|b" would make 11 of the 10.
            EXPECT_EQ(fields.size(), 10u) << line;
            // The size is tested first so that the indexes are valid. The position must begin with
            // "3.", which limits the check to the code of the writeln.
            if (fields.size() > 3 && fields[2] == "LSTR" && fields[1].rfind("3.", 0) == 0) {
                EXPECT_EQ(fields[3], c.traced) << c.literal;
                sawText = true;
            }
        }
        // Without this flag a trace that has no such LSTR line would pass unnoticed, since the
        // comparison above would never run.
        EXPECT_TRUE(sawText) << c.literal;

        for (const char* listing : {"PCodeAD", "PCodeAH", "PCodeND", "PCodeNH"}) {
            const auto t = skelmarc({"table", listing, p});
            EXPECT_EQ(t.status, 0) << t.err;
            for (const std::string& row : split(t.out, '\n')) {
                if (!row.empty()) {
                    // This is an upper limit, as rows may have fewer cells. Bars from the text
                    // that were left in place would push the row of the ten bars past it.
                    EXPECT_LE(split(row, '|').size(), 11u) << listing << ": " << row;
                }
            }
            if (std::string(listing) == "PCodeAD" && !c.listedAD.empty()) {
                EXPECT_NE(t.out.find("\n3|" + c.listedAD + "|TEXT|NEWL\n"), std::string::npos) << t.out;
            }
        }
        // The Lexemes grid splits its rows the same way: the string lexeme keeps its columns.
        std::string shown;
        // Each bar is replaced and other characters are copied, so "|x|" keeps its length of 3. A
        // broken bar of the program's own passes unchanged, and the first and last cases thus
        // expect the same text.
        for (const char ch : c.literal)
            shown += ch == '|' ? bar : std::string(1, ch);
        const auto lexemes = skelmarc({"table", "Lexemes", p});
        EXPECT_EQ(lexemes.status, 0) << lexemes.err;
        bool sawLexeme = false;
        for (const std::string& row : split(lexemes.out, '\n')) {
            const std::vector<std::string> fields = split(row, '|');
            // The kind is looked for in its fixed column. If "a|b" kept its bar, the row would
            // split inside the text, "str_val" would move one column on, and the flag checked
            // after the loop would stay false.
            if (fields.size() > 3 && fields[3] == "str_val") {
                EXPECT_EQ(fields[2], "'" + shown + "'") << row;
                sawLexeme = true;
            }
        }
        EXPECT_TRUE(sawLexeme) << lexemes.out;
    }
}

TEST_F(CliRuns, WaitingForAKeySaysAKeyPress)
{
    struct Case {
        std::string wait;
        std::string err;
    };
    // With a time of 0 and no input the program can only stop while waiting, and the message must
    // name the right device. A key code, any key and a shift key count as a key press, while a
    // button and a click count as the mouse.
    const std::vector<Case> cases = {
        {"detect(?key, 0)", "waiting for a key press"},
        {"detect(?kshift, 0)", "waiting for a key press"},
        {"detect(\\escape, 0)", "waiting for a key press"},
        {"detect(?lmouse, 0)", "waiting for the mouse"},
        {"detect(?click, 0)", "waiting for the mouse"},
    };
    for (const auto& c : cases) {
        const auto r = skelmarc({"run", program("  if " + c.wait + " then writeln('y')")});
        // Status 3 is the one for a wait that cannot end, as in the test of waits above, here
        // without --virtual-time.
        EXPECT_EQ(r.status, 3) << c.wait;
        EXPECT_NE(r.err.find("skelmarc: stopped while " + c.err), std::string::npos) << c.wait << "\n" << r.err;
    }
}

} // namespace

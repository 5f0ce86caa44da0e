// The analysis tables, the memory display's labels and the run-time locator for a Java program,
// as skelmarc prints them.

#include "skelmarc_process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using skelmar::test::crlf;
using skelmar::test::skelmarc;

// Runs skelmarc on one fixed Java program and compares its analysis tables, code listings, memory
// display and run-time error with literal text. The fixture saves the program afresh for each
// test, and the tests ask for a table by name or run the program. Line numbers, token numbers and
// cell indexes in the expected text all come from this source, so adding or moving a line here
// changes them.
const char* const Program = "class tables\n"
                            "{\n"
                            "  // a line comment\n"
                            "  final int N = 2;\n"
                            "  int[] a = new int[N];\n"
                            "  /* over\n"
                            "     two lines */\n"
                            "  int twice(int x)\n"
                            "  {\n"
                            "    return x * 2;\n"
                            "  }\n"
                            "\n"
                            "  void main()\n"
                            "  {\n"
                            "    String s = \"n=\";\n"
                            "    for (int i = 0; i < N; i++)\n"
                            "      a[i] = twice(i);\n"
                            "    if (a[1] > 1)\n"
                            "      System.out.println(s + a[1]);\n"
                            "    else\n"
                            "      writeln(s.length());\n"
                            "    int z = 0;\n"
                            "    writeln(10 / z);\n"
                            "  }\n"
                            "}\n";

class JavaTables : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer uses it: members are initialized in order
    // of declaration.
    QTemporaryDir dir;
    QString path = dir.filePath("tables.skj");
    void SetUp() override
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crlf(Program));
    }
    std::string table(const char* name)
    {
        const auto r = skelmarc({"table", name, path});
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // and the test carries on.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

// Without a newline, find gives npos and the whole string is returned.
std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST_F(JavaTables, LexemesCommentsVariablesAndSubroutines)
{
    const std::string lexemes = table("Lexemes");
    EXPECT_EQ(firstLine(lexemes), "Token|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref");
    // The searched text begins with the newline that ends the header, so a match at the header's
    // length means these two rows come directly after it.
    EXPECT_EQ(lexemes.find("\n1|1|class|class|CLASS||1|\n2|1|tables|identifier\n"), firstLine(lexemes).size());
    EXPECT_NE(lexemes.find("\n21|8|int|int|METHOD||2|\n"), std::string::npos) << lexemes;

    // Both kinds with their delimiters, a carriage return for the line end inside one.
    EXPECT_EQ(table("Comments"), "Line|Lexeme|Newlines|Spaces|CommentText\n"
                                 "3|3|1|2|// a line comment\n"
                                 "6|20|1|2|/* over\r     two lines */\n");

    const std::string variables = table("Variables");
    EXPECT_EQ(firstLine(variables), "Identifier|Context|Index|Array|Type|Reference|Line Scope|PCode Scope");
    for (const char* row : {"\na|(0) PROGRAM|19|Array|Integer|global|", "\nx|(1) twice|2|-|Integer|value|9 to 11|",
                            "\ns|(2) main|2|-|String|local|14 to 24|", "\nz|(2) main|4|-|Integer|local|"})
        EXPECT_NE(variables.find(row), std::string::npos) << row << '\n' << variables;

    const std::string subroutines = table("Subroutines");
    EXPECT_NE(subroutines.find("\n0|PROGRAM|tables|0:|"), std::string::npos) << subroutines;
    EXPECT_NE(subroutines.find("\n1|Integer|twice|1: i|2|9 to 11|"), std::string::npos) << subroutines;
    EXPECT_NE(subroutines.find("\n2|Procedure|main|0:|4|14 to 24|"), std::string::npos) << subroutines;
}

TEST_F(JavaTables, UsageCountsJavaNamesUnderTheirNatives)
{
    EXPECT_EQ(table("Usage"), "Expression|Level|Count|Program Lines|Category\n"
                              "||||String operations\n"
                              "writeln|1|3|19 21 23 \n"
                              "length|2|1|21 \n"
                              "|TOTAL:|4\n"
                              "||||Command structures\n"
                              "if|1|1|18 \n"
                              "else|1|1|20 \n"
                              "for|1|1|16 \n"
                              "void|2|1|13 \n"
                              "return|3|1|10 \n"
                              "|TOTAL:|5\n"
                              "||||Subroutine calls\n"
                              "twice|0|1|17 \n"
                              "|TOTAL:|1\n");
}

TEST_F(JavaTables, TheFourPCodeListingsShowOneProgram)
{
    const std::string header = "PCode|.1|.2|.3|.4|.5|.6|.7|.8|.9|.10";
    // The same ten cells in four forms: names or numbers, each in decimal or hexadecimal. LDIN is
    // 80 or 50, and its operand 13 is 0D; the row number is padded to two digits in hexadecimal
    // too.
    const struct {
        const char* name;
        const char* firstRow;
    } listings[] = {
        {"PCodeAD", "1|LDIN|13|DUPL|DUPL|LDIN|0|SPTR|LDIN|5|SWAP"},
        {"PCodeAH", "01|LDIN|0D|DUPL|DUPL|LDIN|00|SPTR|LDIN|05|SWAP"},
        {"PCodeND", "1|80|13|1|1|80|0|113|80|5|2"},
        {"PCodeNH", "01|50|0D|01|01|50|00|71|50|05|02"},
    };
    for (const auto& l : listings) {
        const std::string t = table(l.name);
        EXPECT_EQ(t.rfind(header + "\n" + l.firstRow + "\n", 0), 0u) << l.name << '\n' << t.substr(0, 200);
    }
    // The method's code, line 8 of the listing: x * 2 into the result.
    EXPECT_NE(table("PCodeAD").find("\n8|LDVV|1|2|LDIN|2|MULT|STVV|1|1|JUMP\n"), std::string::npos);
}

TEST_F(JavaTables, RunTimeErrorIsLocatedAndTheMemoryLabelled)
{
    const QString memory = dir.filePath("memory.txt");
    const auto r = skelmarc({"run", path, "--memory", memory});
    EXPECT_EQ(r.status, 2);
    // a[1] is twice(1), which is 2, so the if branch prints n=2 and the else branch is skipped.
    // That output is kept although the division then stops the run with status 2.
    EXPECT_EQ(r.out, "n=2\n");
    EXPECT_EQ(r.err.rfind("Run3: Division by zero at ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\n    writeln(10 / z);"), std::string::npos) << r.err;
    QFile f(memory);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string grid = f.readAll().toStdString();
    // The field a and the methods in the globals' labels; the locals of main in its frame.
    EXPECT_NE(grid.find("10|^subr 1|^subr 2|^fnbase|TURTLE|turtx|turty|turtd|turtt|turtc|a\n"), std::string::npos)
        << grid;
    EXPECT_NE(grid.find("\n|twice|main|"), std::string::npos) << grid;
    // With ten cells to a row, s, i and z are cells 24 to 26, in step with indexes 2 and 4 for s
    // and z in the Variables table. In row 10 the last label, a, is cell 19, its index there.
    EXPECT_NE(grid.find("20|||||s|i|z|"), std::string::npos) << grid;
}

} // namespace

// Formatting every test and benchmark program under each set of options: the formatted program
// compiles to the same PCode, keeps every comment (in the treatments that keep them) and every
// string, and formatting it again changes nothing. A program that does not compile keeps its
// error.

#include "tools_fixture.h"

#include "../../compiler/basic/kinds.h"
#include "../../compiler/java/jkinds.h"
#include "../../compiler/pascal/kinds.h"
#include "../../compiler/python/pykinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace skelmar;
namespace fs = std::filesystem;

namespace {

// The name is the path relative to the source root; a program taken from a test source adds "#"
// and a number. The part before the "#" is what slices() groups by, so a file's programs must
// share it exactly.
struct Program {
    std::string name;
    std::string text;
    compiler::Language language;
};

// Read in binary and with every '\r' removed, so a checkout with CRLF line ends gives the same
// text, and the same searches for '\n', as one with LF.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string t = s.str();
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
    return t;
}

// Leading blanks and line ends are skipped and only the text is lowered, so the word must be
// passed in lower case. A text shorter than the word simply compares unequal.
bool startsWithWord(const std::string& text, const char* word)
{
    const size_t b = text.find_first_not_of(" \n\t");
    if (b == std::string::npos)
        return false;
    std::string head = text.substr(b, std::strlen(word));
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == word;
}

// The C++ string literal starting at `at` (its opening quote), joined with the literals that
// directly follow it; `at` ends after the last one. Empty when it is not a plain literal.
std::string cppLiteral(const std::string& src, size_t& at)
{
    std::string out;
    while (at < src.size() && src[at] == '"') {
        size_t i = at + 1;
        for (; i < src.size() && src[i] != '"'; ++i) {
            // A bare line end inside the quotes means this is no plain literal. Leaving `at` on
            // that line end lets the caller resume its scan from there.
            if (src[i] == '\n') {
                at = i;
                return {};
            }
            if (src[i] != '\\') {
                out += src[i];
                continue;
            }
            // The character after the backslash is consumed here, so an escaped quote does not end
            // the literal. Escapes other than n, t and r yield the character itself, which covers
            // the backslash and both quotes.
            const char e = src[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        }
        at = i + 1;
        // Only blanks and line ends may separate joined pieces. For "ab" and "cd" on successive
        // lines the loop runs twice and returns abcd; a comma or a comment in between ends the
        // literal after ab.
        const size_t next = src.find_first_not_of(" \n", at);
        if (next == std::string::npos || src[next] != '"')
            break;
        at = next;
    }
    return out;
}

// Comparing rfind at position 0 with 0 is a prefix test. Pascal is the fallback for every other
// folder, including sources directly under tests.
compiler::Language languageOfTestFolder(const std::string& rel)
{
    if (rel.rfind("tests/basic/", 0) == 0)
        return compiler::Language::Basic;
    if (rel.rfind("tests/python/", 0) == 0)
        return compiler::Language::Python;
    if (rel.rfind("tests/java/", 0) == 0)
        return compiler::Language::Java;
    return compiler::Language::Pascal;
}

// The string literals of a C++ source, raw ones and plain ones (adjacent pieces joined), with
// comments and character literals passed over.
std::vector<std::string> stringLiterals(const std::string& src)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < src.size()) {
        // Tested before the plain quote, because the R comes first and the contents must be taken
        // verbatim. For R"(ab)" at position 0, `end` is 5, the text is the 2 characters from
        // position 3, and the scan goes on at 7.
        if (src.compare(i, 3, "R\"(") == 0) {
            const size_t end = src.find(")\"", i + 3);
            if (end == std::string::npos)
                break;
            out.push_back(src.substr(i + 3, end - i - 3));
            i = end + 2;
        } else if (src[i] == '"') {
            size_t at = i;
            std::string text = cppLiteral(src, at);
            out.push_back(std::move(text));
            // The maximum guarantees that the scan moves forward by at least one character,
            // whatever position cppLiteral leaves.
            i = std::max(at, i + 1);
        } else if (src[i] == '\'') {
            // Character literals are skipped whole so that a quote inside one does not open a
            // string. The search starts past the content: 2 characters on for a plain one, 3 for
            // an escaped one, so the quote in '\'' is not taken for the closing one.
            const size_t end = src.find('\'', i + (src[i + 1] == '\\' ? 3 : 2));
            i = end == std::string::npos ? src.size() : end + 1;
        } else if (src.compare(i, 2, "//") == 0) {
            // Without a further line end this becomes npos, which is not below the size and so
            // ends the loop.
            i = src.find('\n', i);
        } else if (src.compare(i, 2, "/*") == 0) {
            const size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
        } else {
            ++i;
        }
    }
    return out;
}

// Whether a string literal of a test source is a program of the folder's language: in Pascal one
// that begins with PROGRAM, in Java one that begins with class, in BASIC and Python every literal of more than one line (the tests'
// fragments that do not compile keep their error).
bool looksLikeProgram(const std::string& text, compiler::Language language)
{
    if (language == compiler::Language::Pascal)
        return startsWithWord(text, "program");
    if (language == compiler::Language::Java)
        return startsWithWord(text, "class");
    return text.find('\n') != std::string::npos && text.find_first_not_of(" \n") != std::string::npos;
}

// Source files by extension, and the programs that the test sources hold as string literals.
std::vector<Program> allPrograms()
{
    std::vector<Program> out;
    const fs::path root = SKELMAR_SOURCE_DIR;
    for (const char* dir : {"bench/programs", "examples", "tests"}) {
        // A missing folder is passed over here; the floors in HoldsTheTestAndBenchmarkPrograms are
        // what notice when too few programs are found.
        if (!fs::exists(root / dir))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            if (!e.is_regular_file())
                continue;
            const fs::path& p = e.path();
            const std::string rel = fs::relative(p, root).string();
            const std::string ext = p.extension().string();
            if (ext == ".skp" || ext == ".skb" || ext == ".sky" || ext == ".skj") {
                out.push_back({rel, readFile(p),
                               ext == ".skp"   ? compiler::Language::Pascal
                               : ext == ".skb" ? compiler::Language::Basic
                               : ext == ".skj" ? compiler::Language::Java
                                               : compiler::Language::Python});
                continue;
            }
            // The sources of tests/tools are left out, so the golden texts and fragments of the
            // formatter's own tests do not enter the table.
            if (ext != ".cpp" || rel.rfind("tests/tools/", 0) == 0)
                continue;
            const compiler::Language language = languageOfTestFolder(rel);
            for (const std::string& text : stringLiterals(readFile(p)))
                if (looksLikeProgram(text, language))
                    out.push_back({rel + "#" + std::to_string(out.size()), text, language});
        }
    }
    // Directory iteration has no fixed order. Sorting makes the table repeatable and puts the
    // programs of one file next to each other, which slices() relies on. Numbers sort as text, so
    // "#10" comes before "#9".
    std::sort(out.begin(), out.end(), [](const Program& a, const Program& b) { return a.name < b.name; });
    return out;
}

// A copy of what one compile left in the shared bench. It must own its data, because the next
// compile or format refills those tables.
struct Compiled {
    bool ok = false;
    std::string message;
    std::vector<std::vector<int32_t>> pcode;
    std::vector<std::string> comments;
    std::vector<std::string> literals;
};

// Compiles into the shared bench and copies the results out at once. After a failed compile, the
// test below uses only `ok` and `message`.
Compiled compileOf(const Program& p, const std::string& text)
{
    test::ToolsBench& b = test::ToolsBench::get();
    Compiled c;
    c.ok = test::compileAs(p.language, text);
    c.message = b.tables.errors.message;
    // Lines, their values, comments and lexemes are all counted from 1, hence the inclusive
    // bounds.
    for (int l = 1; l <= b.pcode.last; ++l) {
        const machine::PCodeLine& line = b.pcode.lines[l];
        // Each row is lead, count, patch and then values 1 to count. Entries beyond count are left
        // out, so they cannot make two equal programs look different.
        std::vector<int32_t> v{line.lead, line.count, line.patch};
        v.insert(v.end(), line.values.begin() + 1, line.values.begin() + 1 + line.count);
        c.pcode.push_back(std::move(v));
    }
    // One extra row holds the entry line and the main memory size, so a change in either also
    // shows as a PCode difference.
    c.pcode.push_back({b.pcode.entryLine, b.pcode.mainMemory});
    for (int n = 1; n <= b.tables.comments.count; ++n)
        c.comments.push_back(b.tables.comments[n].text);
    const compiler::LexemeStore& lexemes = b.tables.lexemes(p.language);
    // Each language has its own lexeme kinds, so the kind is tested against the program's
    // language. Pascal and Java have a separate kind for character literals, which is collected
    // too.
    for (int n = 1; n <= lexemes.count; ++n)
        if (p.language == compiler::Language::Pascal ? lexemes[n].kind == pascal::KStrVal || lexemes[n].kind == pascal::KCharVal
            : p.language == compiler::Language::Basic ? lexemes[n].kind == basic::KStrVal
            : p.language == compiler::Language::Java  ? lexemes[n].kind == java::JStrVal || lexemes[n].kind == java::JCharVal
                                                      : lexemes[n].kind == python::PStrVal)
            c.literals.push_back(lexemes[n].text);
    return c;
}

// A comment as auto-layout writes it: blanks and line ends run together into single spaces.
std::string squeezed(const std::string& s)
{
    std::string out;
    for (char c : s) {
        // A line end counts as blank here in the form '\r'. For " turn\r   now " the first blank
        // is dropped, '\r' becomes one space, the three blanks after it are skipped and the last
        // is removed below: "turn now".
        const bool blank = c == ' ' || c == '\r';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// One set of options to run every program under; the name appears in the trace of a failure.
struct Variant {
    const char* name;
    tools::FormatOptions options;
};

std::vector<Variant> variants()
{
    std::vector<Variant> v;
    v.push_back({"saved defaults", tools::FormatOptions{}});
    v.push_back({"built-in layout", tools::FormatOptions::builtInLayout()});
    for (int mode : {tools::AutoLayout, tools::StripAndFormat, tools::StripOnly}) {
        tools::FormatOptions o;
        o.commentMode = mode;
        v.push_back({mode == tools::AutoLayout ? "auto-layout comments" : mode == tools::StripAndFormat ? "stripped" : "strip only", o});
    }
    tools::FormatOptions retain;
    retain.retainSpacing = true;
    v.push_back({"retained spacing", retain});
    tools::FormatOptions narrow;
    narrow.rightMargin = 50;
    narrow.leftIndent = 0;
    narrow.lowerCaseOther = true;
    v.push_back({"margin 50, no indent, lower case", narrow});
    // Copied from `narrow`, so the margin of 50, the zero indent and the lowered words apply here
    // as well.
    tools::FormatOptions narrowAuto = narrow;
    narrowAuto.commentMode = tools::AutoLayout;
    narrowAuto.upperCaseStructure = false;
    v.push_back({"margin 50, auto-layout comments", narrowAuto});
    return v;
}

// Built on the first call and then unchanged. Slices hold positions in this vector, so it must
// keep its order and length for the whole run.
const std::vector<Program>& programs()
{
    static const std::vector<Program> all = allPrograms();
    return all;
}

// The table in slices of at most 16 programs of one source file, so that each test stays short
// (also under the sanitizers) and a failure names its file.
struct Slice {
    std::string name;
    size_t begin, end;
};

// GoogleTest finds this by argument lookup and prints the slice's name in place of its raw bytes,
// so it must stay in the namespace of Slice.
void PrintTo(const Slice& s, std::ostream* os) { *os << s.name; }

std::vector<Slice> slices()
{
    std::vector<Slice> out;
    const std::vector<Program>& all = programs();
    for (size_t i = 0; i < all.size();) {
        // A program with a file of its own has no "#"; find then gives npos and substr keeps the
        // full name.
        const std::string file = all[i].name.substr(0, all[i].name.find('#'));
        size_t j = i;
        // The first pass always succeeds, so each slice holds at least one program and the outer
        // loop advances. A file with 40 programs gives slices of 16, 16 and 8.
        while (j < all.size() && j - i < 16 && all[j].name.substr(0, all[j].name.find('#')) == file)
            ++j;
        // GoogleTest wants unique parameter names of letters, digits and underscores. The running
        // number keeps them distinct even when two paths become equal after the replacement below.
        std::string name = file + "_" + std::to_string(out.size());
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        out.push_back({name, i, j});
        i = j;
    }
    return out;
}

class FormatPreservation : public testing::TestWithParam<Slice> {};

TEST_P(FormatPreservation, SameCodeCommentsAndStringsAndFormattingAgainChangesNothing)
{
    const Slice& slice = GetParam();
    for (size_t i = slice.begin; i < slice.end; ++i) {
        const Program& p = programs()[i];
        // Compiled once per program, before any formatting. The result is a copy, so it stays
        // valid while the variants overwrite the bench.
        const Compiled before = compileOf(p, p.text);
        for (const Variant& v : variants()) {
            SCOPED_TRACE(p.name + " / " + v.name);
            const std::string once = test::formatted(p.text, v.options, p.language);
            const std::string twice = test::formatted(once, v.options, p.language);
            EXPECT_EQ(twice, once) << "formatting again changed the program";
            const Compiled after = compileOf(p, once);
            EXPECT_EQ(after.ok, before.ok) << after.message;
            // Without a successful compile there is no complete PCode to compare, so the error
            // message has to match instead and the remaining checks are skipped.
            if (!before.ok) {
                EXPECT_EQ(after.message, before.message);
                continue;
            }
            // Compared as a bool, so a mismatch prints the short message and not every row of both
            // programs.
            EXPECT_TRUE(after.pcode == before.pcode) << "the PCode differs";
            EXPECT_EQ(after.literals, before.literals);
            const int mode = v.options.commentMode;
            if (mode == tools::OriginalLayout) {
                EXPECT_EQ(after.comments, before.comments);
            } else if (mode == tools::AutoLayout && p.language != compiler::Language::Pascal) {
                // Outside Pascal, auto-layout has to leave the comment texts exactly as they were;
                // only Pascal comments may be laid out afresh.
                EXPECT_EQ(after.comments, before.comments);
            } else if (mode == tools::AutoLayout) {
                // Both sides are squeezed, so only differences in blanks and line ends are
                // forgiven; words, number and order of the comments must still agree.
                std::vector<std::string> a, b;
                for (const std::string& c : after.comments)
                    a.push_back(squeezed(c));
                for (const std::string& c : before.comments)
                    b.push_back(squeezed(c));
                EXPECT_EQ(a, b);
            } else {
                // The remaining modes are the two that strip, after which a compile must find no
                // comment at all.
                EXPECT_TRUE(after.comments.empty());
            }
        }
    }
}

// The slices are computed when the tests are registered, so all source folders are read before the
// first test runs.
INSTANTIATE_TEST_SUITE_P(Programs, FormatPreservation, testing::ValuesIn(slices()),
                         [](const testing::TestParamInfo<Slice>& info) { return info.param.name; });

// The table really holds the programs: every language, and many that compile.
TEST(FormatPreservationTable, HoldsTheTestAndBenchmarkPrograms)
{
    // Indexed by the numeric value of the language, so each of those values must stay below 5.
    int compiling[5] = {};
    for (const Program& p : programs())
        compiling[static_cast<int>(p.language)] += compileOf(p, p.text).ok;
    // These are lower bounds, not exact counts, so programs can be added freely. They fail if the
    // folders or the literal scan stop yielding programs, which would otherwise leave the
    // preservation tests with little to check.
    EXPECT_GT(programs().size(), 300u);
    EXPECT_GT(compiling[static_cast<int>(compiler::Language::Pascal)], 20);
    EXPECT_GT(compiling[static_cast<int>(compiler::Language::Basic)], 5);
    EXPECT_GT(compiling[static_cast<int>(compiler::Language::Python)], 5);
    EXPECT_GT(compiling[static_cast<int>(compiler::Language::Java)], 40);
}

} // namespace

namespace {

// A string literal longer than a lexeme's text holds (255 characters): the formatted program
// must still compile, to the same PCode, and keep every character the learner wrote.
TEST(FormatPreservationLongLiteral, KeepsTheWholeLiteral)
{
    // 150 + 5 + 150 gives 305 characters between the quotes, and `plain` has 300, so both exceed
    // the 255 of a lexeme.
    const std::string inner = std::string(150, 'a') + "it''s" + std::string(150, 'b'); // Pascal doubles the quote
    const std::string plain = std::string(150, 'a') + std::string(150, 'b');
    struct Case {
        compiler::Language language;
        std::string text, literal;
    };
    const Case cases[] = {
        {compiler::Language::Pascal, "program p;\nbegin\n  writeln('" + inner + "')\nend.\n", "'" + inner + "'"},
        {compiler::Language::Basic, "WRITELN(\"" + plain + "\")\nEND\n", "\"" + plain + "\""},
        {compiler::Language::Python, "def main():\n    writeln('" + plain + "')\n", "'" + plain + "'"},
        {compiler::Language::Java, "class P {\n    void main() {\n        writeln(\"" + plain + "\");\n    }\n}\n",
         "\"" + plain + "\""},
    };
    test::ToolsBench& b = test::ToolsBench::get();
    for (const Case& c : cases)
        for (const Variant& v : variants()) {
            SCOPED_TRACE(c.text + " / " + v.name);
            bool compiled = false, again = false;
            // formatProgram is called directly because formatted() would replace a missing result
            // with the input and hide it.
            const auto once = tools::formatProgram(c.text, c.language, b.tables, b.settings, b.pcode, v.options, &compiled);
            // The two ASSERTs end the whole test, so the dereferences of `once` below are reached
            // only when it holds a text.
            ASSERT_TRUE(compiled) << b.tables.errors.message;
            ASSERT_TRUE(once.has_value());
            const auto twice = tools::formatProgram(*once, c.language, b.tables, b.settings, b.pcode, v.options, &again);
            EXPECT_TRUE(again) << b.tables.errors.message << "\n" << *once;
            // Searched for with its quotes, so a literal that was shortened, or split at the
            // margin of 50, would not be found.
            EXPECT_NE(once->find(c.literal), std::string::npos) << *once;
            // A missing second result becomes an empty text, which then differs from the formatted
            // program and fails.
            EXPECT_EQ(twice.value_or(""), *once);
        }
}

} // namespace

// Formatting every test and benchmark program under each set of options: the formatted program
// compiles to the same PCode, keeps every comment (in the treatments that keep them) and every
// string, and formatting it again changes nothing. A program that does not compile keeps its
// error.

#include "tools_fixture.h"

#include "kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace skelmar;
namespace fs = std::filesystem;

namespace {

struct Program {
    std::string name;
    std::string text;
    compiler::Language language;
};

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string t = s.str();
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
    return t;
}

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
            if (src[i] == '\n')
                return {};
            if (src[i] != '\\') {
                out += src[i];
                continue;
            }
            const char e = src[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        }
        at = i + 1;
        const size_t next = src.find_first_not_of(" \n", at);
        if (next == std::string::npos || src[next] != '"')
            break;
        at = next;
    }
    return out;
}

// Source files by extension, and the Pascal programs that the test sources hold as string
// literals (every one that begins with PROGRAM).
std::vector<Program> allPrograms()
{
    std::vector<Program> out;
    const fs::path root = SKELMAR_SOURCE_DIR;
    for (const char* dir : {"bench/programs", "examples", "tests"}) {
        if (!fs::exists(root / dir))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            if (!e.is_regular_file())
                continue;
            const fs::path& p = e.path();
            const std::string rel = fs::relative(p, root).string();
            if (p.extension() == ".skp") {
                out.push_back({rel, readFile(p), compiler::Language::Pascal});
            } else if (p.extension() == ".cpp" && rel.rfind("tests/tools/", 0) != 0) {
                const std::string src = readFile(p);
                size_t at = 0;
                int n = 0;
                while ((at = src.find("R\"(", at)) != std::string::npos) {
                    const size_t end = src.find(")\"", at + 3);
                    if (end == std::string::npos)
                        break;
                    std::string text = src.substr(at + 3, end - at - 3);
                    if (startsWithWord(text, "program"))
                        out.push_back({rel + "#" + std::to_string(++n), text, compiler::Language::Pascal});
                    at = end + 2;
                }
                for (at = src.find("\"program"); at != std::string::npos; at = src.find("\"program", at)) {
                    const std::string text = cppLiteral(src, at);
                    if (startsWithWord(text, "program"))
                        out.push_back({rel + "#" + std::to_string(++n), text, compiler::Language::Pascal});
                }
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Program& a, const Program& b) { return a.name < b.name; });
    return out;
}

struct Compiled {
    bool ok = false;
    std::string message;
    std::vector<std::vector<int32_t>> pcode;
    std::vector<std::string> comments;
    std::vector<std::string> literals;
};

Compiled compileOf(const Program& p, const std::string& text)
{
    test::ToolsBench& b = test::ToolsBench::get();
    Compiled c;
    c.ok = pascal::compilePascal(text, b.tables, b.settings, b.pcode, false, nullptr);
    c.message = b.tables.errors.message;
    for (int l = 1; l <= b.pcode.last; ++l) {
        const machine::PCodeLine& line = b.pcode.lines[l];
        std::vector<int32_t> v{line.lead, line.count, line.patch};
        v.insert(v.end(), line.values.begin() + 1, line.values.begin() + 1 + line.count);
        c.pcode.push_back(std::move(v));
    }
    c.pcode.push_back({b.pcode.entryLine, b.pcode.mainMemory});
    for (int n = 1; n <= b.tables.comments.count; ++n)
        c.comments.push_back(b.tables.comments[n].text);
    const compiler::LexemeStore& lexemes = b.tables.lexemes(p.language);
    for (int n = 1; n <= lexemes.count; ++n)
        if (lexemes[n].kind == pascal::KStrVal || lexemes[n].kind == pascal::KCharVal)
            c.literals.push_back(lexemes[n].text);
    return c;
}

// A comment as auto-layout writes it: blanks and line ends run together into single spaces.
std::string squeezed(const std::string& s)
{
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\r';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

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
    tools::FormatOptions narrowAuto = narrow;
    narrowAuto.commentMode = tools::AutoLayout;
    narrowAuto.upperCaseStructure = false;
    v.push_back({"margin 50, auto-layout comments", narrowAuto});
    return v;
}

TEST(FormatPreservation, EveryProgramUnderEveryOptionSet)
{
    const std::vector<Program> programs = allPrograms();
    ASSERT_GT(programs.size(), 100u);
    int compiling = 0;
    for (const Program& p : programs) {
        const Compiled before = compileOf(p, p.text);
        compiling += before.ok;
        for (const Variant& v : variants()) {
            SCOPED_TRACE(p.name + " / " + v.name);
            const std::string once = test::formatted(p.text, v.options, p.language);
            const std::string twice = test::formatted(once, v.options, p.language);
            EXPECT_EQ(twice, once) << "formatting again changed the program";
            const Compiled after = compileOf(p, once);
            EXPECT_EQ(after.ok, before.ok) << after.message;
            if (!before.ok) {
                EXPECT_EQ(after.message, before.message);
                continue;
            }
            EXPECT_TRUE(after.pcode == before.pcode) << "the PCode differs";
            EXPECT_EQ(after.literals, before.literals);
            const int mode = v.options.commentMode;
            if (mode == tools::OriginalLayout) {
                EXPECT_EQ(after.comments, before.comments);
            } else if (mode == tools::AutoLayout) {
                std::vector<std::string> a, b;
                for (const std::string& c : after.comments)
                    a.push_back(squeezed(c));
                for (const std::string& c : before.comments)
                    b.push_back(squeezed(c));
                EXPECT_EQ(a, b);
            } else {
                EXPECT_TRUE(after.comments.empty());
            }
        }
    }
    EXPECT_GT(compiling, 10);
}

} // namespace

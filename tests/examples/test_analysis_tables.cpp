// A compile without the analysis tables (as `skelmarc run` and `compile` make it) leaves
// everything else exactly as a compile with them: the PCode, the lexeme store, the comments, the
// symbol and usage tables, the error. Asked for again, the tables come back byte for byte as a
// compile that always wrote them leaves them. Every example of every language, whole and cut
// off in the middle (a syntax error), and a lexical error in each.

#include "analysis.h"
#include "examplecommands.h"
#include "examplelibrary.h"
#include "frontends.h"
#include "languages.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <sstream>

namespace skelmar::environment {
namespace {

using namespace tools;

class QuietHost : public machine::Host {
public:
    QuietHost() { showsStatus = false; }
    int64_t nowMs() override { return 0; }
};

// Everything a compile leaves besides the analysis tables, as text.
std::string stores(Workbench& bench)
{
    const compiler::CompilerTables& t = bench.tables;
    std::ostringstream s;
    s << "error " << t.errors.message << '@' << t.errors.lexeme << ' ' << t.errors.programName << '\n';
    const machine::PCodeStore& p = bench.machine.pcode();
    s << "pcode " << p.last << ' ' << p.entryLine << ' ' << p.mainMemory << '\n';
    for (int l = 1; l <= p.last; ++l) {
        const machine::PCodeLine& line = p.lines[static_cast<size_t>(l)];
        s << l << ':' << line.lead << ' ' << line.count << ' ' << line.patch;
        for (int i = 0; i < line.count + 4 && i < static_cast<int>(line.values.size()); ++i)
            s << ' ' << line.values[static_cast<size_t>(i)];
        s << '\n';
    }
    const compiler::LexemeStore& lx = t.currentLexemes();
    for (int n = 1; n <= lx.count; ++n) {
        const compiler::Lexeme& l = lx[n];
        s << "lex " << l.line << ' ' << int(l.kind) << ' ' << l.text << ' ' << l.indent << ' ' << l.pcodeLine << '.'
          << l.pcodeOffset << ' ' << l.spaces << ' ' << l.newlines << '\n';
    }
    for (int c = 1; c <= t.comments.count; ++c)
        s << "comment " << t.comments[c].line << ' ' << t.comments[c].text << '\n';
    for (int u = 0; u < t.usage.count; ++u) {
        const compiler::Texpritem& i = t.usage[u];
        s << "usage " << i.name << ' ' << i.level << ' ' << i.count << ' ' << i.lines << ' ' << int(i.kind) << '\n';
    }
    // The symbol tables, through the writers that show them.
    compiler::TableStore scratch;
    compiler::writeVariablesTable(scratch, t.symbols, lx);
    compiler::writeSubroutinesTable(scratch, t.symbols, lx, t.errors);
    for (const auto& table : scratch.tables)
        for (const std::string& row : table.rows)
            s << table.name << ' ' << row << '\n';
    return s.str();
}

std::string tablesText(const compiler::TableStore& store)
{
    std::string s;
    for (const auto& table : store.tables) {
        s += table.name + '\n' + table.header + '\n';
        for (const std::string& row : table.rows)
            s += row + '\n';
    }
    return s;
}

struct Compiled {
    std::string stores, tables;
    bool result = false;
};

Compiled compileWith(Workbench& bench, const std::string& text, bool tables, bool force)
{
    bench.analysisTables = tables;
    Compiled c;
    c.result = bench.compile(text, force, false, false);
    c.stores = stores(bench);
    c.tables = tablesText(bench.tables.display);
    return c;
}

void expectSameEitherWay(int language, const std::string& text)
{
    QuietHost host;
    Workbench always(host);
    always.settings.language = language;
    // A compile of another program first, so that the tables are refilled, not new.
    compileWith(always, "x", true, true);
    const Compiled full = compileWith(always, text, true, true);

    Workbench bench(host);
    bench.settings.language = language;
    compileWith(bench, "x", true, true);
    const Compiled bare = compileWith(bench, text, false, true);
    EXPECT_EQ(bare.result, full.result);
    EXPECT_EQ(bare.stores, full.stores);
    EXPECT_TRUE(bench.tables.display.tables.empty()) << "a table left from the compile before";
    // The same text with the tables wanted again: compiled again, not taken from the memo.
    const Compiled again = compileWith(bench, text, true, false);
    EXPECT_EQ(again.stores, full.stores);
    EXPECT_EQ(again.tables, full.tables);
    EXPECT_FALSE(full.tables.empty());
}

TEST(AnalysisTables, LeftOutChangeNothingElseAndComeBackTheSame)
{
    int tested = 0;
    for (const int language : {Pascal, Java, Basic, Python}) {
        for (int k = 1; k <= ExampleCount; ++k) {
            if (exampleSource(language, k).empty())
                continue;
            QuietHost host;
            Workbench loader(host);
            loader.settings.language = language;
            const std::string text = exampleText(loader, language, k);
            SCOPED_TRACE(std::string(languageRow(language).name) + " example " + std::to_string(k));
            expectSameEitherWay(language, text);
            expectSameEitherWay(language, text.substr(0, text.size() / 2)); // a syntax error
            ++tested;
        }
        // Lexical errors: a character no dialect takes, an unclosed string.
        SCOPED_TRACE(languageRow(language).name);
        expectSameEitherWay(language, "a = 1\r\n\x01\r\n");
        expectSameEitherWay(language, "writeln(\"abc\r\n");
    }
    EXPECT_GT(tested, 60);
}

} // namespace
} // namespace skelmar::environment

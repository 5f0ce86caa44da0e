#pragma once
// Compiling BASIC fixtures into a machine's PCode store and reading back the message, the
// lexemes, the PCode and the analysis tables as text; running them.

#include "basiccompile.h"
#include "kinds.h"
#include "pcode_asm.h"
#include "pcode_text.h"

#include "PCodeTypes.h"
#include "canvas.h"

#include <string>
#include <vector>

namespace skelmar::test {

// One machine and one set of compiler tables for the whole test binary: they are refilled in
// place by every compilation, as in the environment.
struct BasicBench {
    compiler::CompilerTables tables;
    TestMachine machine;

    static BasicBench& get()
    {
        static auto* bench = new BasicBench;
        return *bench;
    }
};

class Basic {
public:
    explicit Basic(const std::string& source, const machine::Settings* settings = nullptr) : bench(BasicBench::get())
    {
        bench.machine.settings = settings ? *settings : machine::Settings{};
        ok = basic::compileBasic(source, bench.tables, bench.machine.settings, bench.machine.m.pcode(), true, nullptr);
    }

    BasicBench& bench;
    bool ok = false;

    const std::string& message() const { return bench.tables.errors.message; }
    int errorLexeme() const { return bench.tables.errors.lexeme; }
    const compiler::LexemeStore& lexemes() const { return bench.tables.lexemes(compiler::Language::Basic); }
    const compiler::Lexeme& lexeme(int n) const { return lexemes()[n]; }
    std::string errorText() const { return lexeme(errorLexeme()).text; }
    int errorLine() const { return lexeme(errorLexeme()).line; }
    compiler::SymbolTables& symbols() const { return bench.tables.symbols; }
    const machine::PCodeStore& pcode() const { return bench.machine.m.pcode(); }

    // The first lexeme with this text (exact), counting from `from`.
    int find(const std::string& text, int from = 1) const
    {
        for (int n = from; n <= lexemes().count; ++n)
            if (lexeme(n).text == text)
                return n;
        return 0;
    }

    // A PCode line as mnemonics and operands: "LDIN 1 STVG 17"; LSTR as LSTR "text".
    std::string line(int n) const { return pcodeLineText(pcode().lines[static_cast<size_t>(n)]); }
    // Every PCode line, one per entry.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> v;
        for (int n = 1; n <= pcode().last; ++n)
            v.push_back(line(n));
        return v;
    }

    // Runs the compiled program; returns the output pane's text.
    std::string run()
    {
        RecordingHost& host = bench.machine.host;
        host.output.clear();
        host.errors.clear();
        host.messages.clear();
        bench.machine.m.run(false);
        return host.output;
    }
    const RecordingHost& host() const { return bench.machine.host; }
    machine::Machine& m() const { return bench.machine.m; }
    QRgb pixel(int x, int y) const { return machine::canvasImage(bench.machine.m).pixel(x, y) & 0xFFFFFF; }

    const compiler::Tdisplay* table(const std::string& name) const { return bench.tables.display.find(name); }
    std::vector<std::string> rows(const std::string& name) const
    {
        const compiler::Tdisplay* t = table(name);
        return t ? t->rows : std::vector<std::string>{};
    }
    // Field `column` (0-based) of the "Lexemes" row of lexeme n.
    std::string lexemeCell(int n, int column) const
    {
        const compiler::Tdisplay* t = table("Lexemes");
        if (!t || n < 1 || n > static_cast<int>(t->rows.size()))
            return {};
        std::string r = t->rows[static_cast<size_t>(n - 1)];
        for (int i = 0; i < column; ++i) {
            const size_t bar = r.find('|');
            if (bar == std::string::npos)
                return {};
            r.erase(0, bar + 1);
        }
        return r.substr(0, r.find('|'));
    }
};

} // namespace skelmar::test

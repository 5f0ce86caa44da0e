#pragma once
// A compiled program for front-end tests: one set of compiler tables and one machine for the
// whole test binary (refilled in place by every compilation, as in the environment), and the
// readers a test needs: the message, the lexemes, the PCode as text, the analysis tables and a
// run's output. A front end's fixture derives from CompiledProgram and compiles in its
// constructor.

#include "compilertables.h"
#include "pcode_asm.h"

#include "PCodeTypes.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace skelmar::test {

struct CompilerBench {
    compiler::CompilerTables tables;
    TestMachine machine;

    static CompilerBench& get()
    {
        static auto* bench = new CompilerBench;
        return *bench;
    }
};

class CompiledProgram {
public:
    CompiledProgram(compiler::Language language, const machine::Settings* settings)
        : bench(CompilerBench::get()), language_(language)
    {
        bench.machine.settings = settings ? *settings : machine::Settings{};
    }

    CompilerBench& bench;
    bool ok = false;

    const std::string& message() const { return bench.tables.errors.message; }
    int errorLexeme() const { return bench.tables.errors.lexeme; }
    const compiler::LexemeStore& lexemes() const { return bench.tables.lexemes(language_); }
    const compiler::Lexeme& lexeme(int n) const { return lexemes()[n]; }
    std::string errorText() const { return lexeme(errorLexeme()).text; }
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
    std::string line(int n) const
    {
        const machine::PCodeLine& l = pcode().lines[static_cast<size_t>(n)];
        std::ostringstream out;
        for (int p = 1; p <= l.count;) {
            if (p > 1)
                out << ' ';
            const int32_t code = l.values[static_cast<size_t>(p)];
            const machine::Tpc* t = code >= 0 && code < 256 ? &machine::pcodes[static_cast<size_t>(code)] : nullptr;
            if (!t || t->operands == -2) {
                out << '#' << code;
                ++p;
                continue;
            }
            out << t->mnemonic;
            ++p;
            if (t->operands == -1) {
                out << " \"";
                while (p <= l.count && l.values[static_cast<size_t>(p)] != 0)
                    out << static_cast<char>(l.values[static_cast<size_t>(p++)]);
                out << '"';
                ++p;
                continue;
            }
            for (int i = 0; i < t->operands && p <= l.count; ++i)
                out << ' ' << l.values[static_cast<size_t>(p++)];
        }
        return out.str();
    }

    // Lines from..to, one per entry.
    std::vector<std::string> lines(int from, int to) const
    {
        std::vector<std::string> v;
        for (int n = from; n <= to; ++n)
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

    // A row of an analysis table, or "" when there is none.
    std::string row(const std::string& table, int index) const
    {
        const compiler::Tdisplay* t = bench.tables.display.find(table);
        if (!t || index < 0 || index >= static_cast<int>(t->rows.size()))
            return {};
        return t->rows[static_cast<size_t>(index)];
    }
    const compiler::Tdisplay* table(const std::string& name) const { return bench.tables.display.find(name); }
    // Field `column` (0-based) of the "Lexemes" row of lexeme n.
    std::string lexemeCell(int n, int column) const
    {
        std::string r = row("Lexemes", n - 1);
        for (int i = 0; i < column; ++i) {
            const size_t bar = r.find('|');
            if (bar == std::string::npos)
                return {};
            r.erase(0, bar + 1);
        }
        return r.substr(0, r.find('|'));
    }

private:
    compiler::Language language_;
};

} // namespace skelmar::test

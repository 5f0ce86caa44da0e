#pragma once
// A tiny PCode assembler and a recording host for machine tests.
//
// Source: one PCode line per text line (or per ';'); each line a list of mnemonics and integer
// operands, e.g. "LDIN 7 LDIN 2 DIV". A quoted text after LSTR is spelled out as its character
// codes followed by 0: LSTR "ab". "#n" writes the raw value n (an unnamed code, say).

#include "PCodeTypes.h"
#include "host.h"
#include "machine.h"

#include <cctype>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace skelmar::test {

inline int mnemonicCode(const std::string& m)
{
    for (const auto& p : machine::pcodes)
        if (p.mnemonic[0] && m == p.mnemonic)
            return p.code;
    throw std::runtime_error("unknown mnemonic " + m);
}

inline void assemble(machine::PCodeStore& store, const std::string& source)
{
    store.clear();
    std::string text = source;
    for (char& c : text)
        if (c == ';')
            c = '\n';
    std::istringstream lines(text);
    std::string lineText;
    int n = 0;
    while (std::getline(lines, lineText)) {
        size_t b = lineText.find_first_not_of(" \t");
        if (b == std::string::npos)
            continue;
        machine::PCodeLine& line = store.lines[static_cast<size_t>(++n)];
        line = machine::PCodeLine{};
        size_t i = 0;
        auto put = [&](int32_t v) {
            if (line.count >= machine::MaxLineValues)
                throw std::runtime_error("more than 500 values on line " + std::to_string(n));
            line.values[static_cast<size_t>(++line.count)] = v;
        };
        while (i < lineText.size()) {
            while (i < lineText.size() && std::isspace(static_cast<unsigned char>(lineText[i])))
                ++i;
            if (i >= lineText.size())
                break;
            if (lineText[i] == '"') {
                size_t e = lineText.find('"', i + 1);
                for (size_t k = i + 1; k < e; ++k)
                    put(static_cast<unsigned char>(lineText[k]));
                put(0);
                i = e + 1;
                continue;
            }
            size_t e = i;
            while (e < lineText.size() && !std::isspace(static_cast<unsigned char>(lineText[e])))
                ++e;
            std::string word = lineText.substr(i, e - i);
            i = e;
            if (word[0] == '#')
                put(std::stoi(word.substr(1)));
            else if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')
                put(std::stoi(word));
            else
                put(mnemonicCode(word));
        }
    }
    store.last = n;
}

// Records what the machine asks of the window.
class RecordingHost : public machine::Host {
public:
    int64_t clock = 0;
    std::string output, console;
    std::vector<std::string> messages;
    std::vector<std::pair<int, std::string>> errors;
    int events = 0;
    int beeps = 0;
    // Called from processEvents, so a test can act "during" the run.
    std::function<void()> onEvents;

    void processEvents() override
    {
        ++events;
        if (onEvents)
            onEvents();
    }
    void idle(Wait, int64_t) override { clock += 1; }
    int64_t nowMs() override { return clock; }
    void messageBox(const std::string& t) override { messages.push_back(t); }
    void beep() override { ++beeps; }
    void outputAppend(const std::string& t) override { output += t; }
    void outputNewLine() override { output += '\n'; }
    void outputClear() override { output.clear(); }
    void consoleAppend(const std::string& t, bool) override { console += t; }
    void consoleNewLine() override { console += '\n'; }
    void consoleBackspace() override
    {
        if (!console.empty())
            console.pop_back();
    }
    void consoleClear() override { console.clear(); }
    void runtimeError(int location, const std::string& text) override { errors.emplace_back(location, text); }
};

// A machine with a recording host and default settings.
struct TestMachine {
    RecordingHost host;
    machine::Settings settings;
    machine::Machine m{host, settings};

    void load(const std::string& source) { assemble(m.pcode(), source); }
    void run(const std::string& source, bool trace = false)
    {
        load(source);
        m.run(trace);
    }
    std::vector<int32_t> stack() const
    {
        return std::vector<int32_t>(m.eval.begin() + 1, m.eval.begin() + 1 + m.evalHeight);
    }
};

} // namespace skelmar::test

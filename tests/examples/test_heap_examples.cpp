// The example library on a small heap (the largest memory stack leaves it 5000 cells) and a few
// string loops, each program run twice: with only the top of the heap reclaimed when a string
// would not fit, and as now, when free runs below the top are used as well. Wherever the first
// run never really filled the heap, the second is the same: its output, its memory display, its
// cycle count.

#include "examplecommands.h"
#include "examplelibrary.h"
#include "languages.h"
#include "memorydisplay.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::environment {
namespace {

using tools::ExampleCount;
using tools::exampleSource;

// A virtual clock and a learner who types the lines an example asks for, clicks now and then and
// otherwise leaves the program to run.
class QuietHost : public machine::Host {
public:
    machine::Machine* machine = nullptr;
    std::string input, output;
    int64_t waited = 0;
    int events = 0;

    QuietHost() { showsStatus = false; }
    int64_t nowMs() override { return waited + static_cast<int64_t>(machine ? machine->cycles / 20000 : 0); }
    void canvasImageSize(int& w, int& h) override { w = h = 1000; }
    void outputAppend(const std::string& t) override { output += t; }
    void outputNewLine() override { output += '\n'; }
    void processEvents() override
    {
        if (!machine || machine->state != machine::Running)
            return;
        if (!input.empty() && machine->peek(1) != 0) {
            machine->charTyped(static_cast<unsigned char>(input.front()));
            input.erase(0, 1);
        }
        if (++events % 50 == 0) {
            const int x = 300 + (events / 50) % 3 * 200, y = 300 + (events / 150) % 3 * 200;
            machine->mouseMove(x, y);
            machine->mouseDown(1, x, y, false, false, false, false);
            machine->mouseUp(1);
            machine->keyDown(32, false, false, false);
            machine->keyUp(32);
        }
    }
    void idle(Wait kind, int64_t remaining) override
    {
        processEvents();
        if ((kind == Wait::Line && input.empty() && remaining < 0) || waited > 10000) {
            machine->state = machine::HaltRequested;
            return;
        }
        waited += remaining >= 0 ? std::max<int64_t>(remaining, 1) : 5;
    }
};

std::string scriptedInput(int k)
{
    switch (k) {
    case 15:
    case 16: return "10:30\r";
    case 22: return "Sam\r7\r250\r";
    default: return {};
    }
}

struct Outcome {
    bool compiled = false;
    machine::Machine::Stop stop{};
    uint64_t cycles = 0;
    int heapHigh = 0;
    std::string output, memory;
};

// An example's number, or 0 for `text`.
Outcome runProgram(int language, int k, const std::string& text, bool reuseFreeRuns)
{
    QuietHost host;
    Workbench bench(host);
    host.machine = &bench.machine;
    bench.settings.language = language;
    bench.settings.stackSize = k ? 20000 : 800;
    bench.tables.symbols.useLanguage(static_cast<compiler::Language>(language));
    Outcome o;
    o.compiled = bench.compile(k ? exampleText(bench, language, k) : text, true, false, false);
    if (!o.compiled)
        return o;
    host.input = scriptedInput(k);
    bench.machine.reuseFreeRuns = reuseFreeRuns;
    bench.machine.seedRandom(7);
    bench.machine.maxCycles = 400000;
    bench.run();
    bench.refreshMemoryDisplay();
    o.stop = bench.machine.stopReason;
    o.cycles = bench.machine.cycles;
    o.heapHigh = bench.machine.heapHigh;
    o.output = host.output;
    o.memory = compiler::memoryGridsText(bench.memoryStack, bench.memoryHeap);
    return o;
}

// Programs whose temporaries fill the heap (here of the usual size) many times over, which
// lowering the top alone makes room for: the runs must be the same with free runs as without.
const std::pair<int, const char*> LoopPrograms[] = {
    {Pascal, "program p;\nvar i: integer;\nbegin\n  for i := 1 to 10000 do\n    writeln('line ' + str(i))\nend.\n"},
    {Java, "class P {\n    public static void main(String[] args) {\n        for (int i = 1; i <= 10000; i++)\n"
           "            writeln(\"line \" + i);\n    }\n}\n"},
    {Basic, "FOR I% = 1 TO 10000\n  WRITELN(\"line \" + STR(I%))\nNEXT\nEND\n"},
    {Python, "def main():\n    for i in range(1, 10001, 1):\n        writeln('line ' + str(i))\n"},
};

TEST(HeapExamples, FreeRunsChangeNothingWhereTheTopWasEnough)
{
    int compared = 0, filled = 0, rescued = 0;
    auto compare = [&](int language, int k, const std::string& text) {
        const Outcome before = runProgram(language, k, text, false);
        if (!before.compiled)
            return; // a dialect this build cannot compile yet
        const Outcome now = runProgram(language, k, text, true);
        ASSERT_TRUE(now.compiled);
        if (before.stop == machine::Machine::Stop::Overflow) {
            // Only live strings could fill the heap now; these programs hold few.
            EXPECT_NE(now.stop, machine::Machine::Stop::Overflow);
            ++rescued;
            return;
        }
        ++compared;
        filled += before.heapHigh > machine::MemoryHigh - 100; // a reclaim had to make room
        EXPECT_EQ(now.stop, before.stop);
        EXPECT_EQ(now.cycles, before.cycles);
        EXPECT_EQ(now.output, before.output);
        EXPECT_EQ(now.memory, before.memory);
    };
    for (int language : {Pascal, Java, Basic, Python})
        for (int k = 1; k <= ExampleCount; ++k) {
            if (exampleSource(language, k).empty())
                continue;
            SCOPED_TRACE(std::string(languageRow(language).name) + " example " + std::to_string(k));
            compare(language, k, {});
        }
    for (const auto& [language, text] : LoopPrograms) {
        SCOPED_TRACE(text);
        compare(language, 0, text);
    }
    EXPECT_GT(compared, 30);
    EXPECT_GE(filled, 3);
    std::printf("programs compared: %d (%d filled the heap), rescued from a heap overflow: %d\n", compared, filled,
                rescued);
}

} // namespace
} // namespace skelmar::environment

// The machine on arbitrary PCode: the input's bytes become line counts and values. No input may
// crash the process or run unbounded.

#include "pcode_asm.h"
#include "pcodefile.h"

#include <cstring>

namespace {
// Any wait ends the run at once: a wait for keys or time that never come is not a fault.
struct FuzzHost : skelmar::test::RecordingHost {
    skelmar::machine::Machine* machine = nullptr;
    void idle(Wait, int64_t) override { machine->state = skelmar::machine::HaltRequested; }
};
struct FuzzMachine {
    FuzzHost host;
    skelmar::machine::Settings settings;
    skelmar::machine::Machine m{host, settings};
    FuzzMachine() { host.machine = &m; settings.startCanv = 500; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzMachine& t = *new FuzzMachine;
    auto& store = t.m.pcode();
    store.clear();
    size_t i = 0;
    auto next = [&]() -> int32_t {
        if (i >= size)
            return 0;
        // Mostly small values (codes and operands); now and then a full 32-bit one.
        const uint8_t b = data[i++];
        if (b == 0xFF && i + 4 <= size) {
            int32_t v;
            std::memcpy(&v, data + i, 4);
            i += 4;
            return v;
        }
        return b;
    };
    int line = 0;
    while (i < size && line < 50) {
        auto& l = store.lines[static_cast<size_t>(++line)];
        l = skelmar::machine::PCodeLine{};
        const int count = next() % 40;
        for (int k = 1; k <= count; ++k)
            l.values[static_cast<size_t>(k)] = next();
        l.count = count;
    }
    store.last = line;
    t.settings.stackSize = 800;
    // Few enough that a program of nothing but whole-canvas fills still ends in seconds.
    t.m.maxCycles = 3000;
    t.m.run(false);
    return 0;
}

#pragma once
// The fast path against the exact interpreter: a program and run settings made from bytes, run
// once with every line on the exact interpreter and once on the fast path, and everything a run
// leaves compared. Used by the differential fuzz target and by a unit test over fixed seeds.

#include "pcode_asm.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <sstream>

namespace skelmar::test {

// A host that acts like the window: it asks for events every few line ends, and may request a
// halt or a pause at a given call. Any wait ends the run, as in the fuzz targets. Timed, it asks
// through event ticks instead, raised for `stride - 1` calls in a row and then lowered: the
// calls that follow come from the display-update threshold and text output.
struct DiffHost : RecordingHost {
    machine::Machine* machine = nullptr;
    int stride = 1;
    int haltAt = -1, pauseAt = -1;
    int idles = 0;
    EventTicks ticks;
    void processEvents() override
    {
        RecordingHost::processEvents();
        lineCountdown = stride;
        if (events % stride != 0)
            ticks.raise();
        else
            ticks.lower();
        if (events == haltAt)
            machine->state = machine::HaltRequested;
        if (events == pauseAt)
            machine->paused = true;
    }
    void idle(Wait, int64_t) override
    {
        ++idles;
        clock += 1;
        if (machine->paused)
            machine->paused = false; // the learner continues
        else
            machine->state = machine::HaltRequested;
    }
};

struct DiffRun {
    DiffHost host;
    machine::Settings settings;
    machine::Machine m{host, settings};
    DiffRun() { host.machine = &m; }
};

class DiffBytes {
public:
    DiffBytes(const uint8_t* data, size_t size) : d(data), n(size) {}
    uint8_t next() { return i < n ? d[i++] : 0; }
    bool more() const { return i < n; }
    int32_t full()
    {
        int32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | next());
        return v;
    }

private:
    const uint8_t* d;
    size_t n;
    size_t i = 0;
};

struct DiffCase {
    std::string source; // assembler text, one PCode line per text line
    uint64_t maxCycles = 0;
    int maxNoupdate = 3000000;
    bool checkArrays = true, preventCollision = true, trace = false, eventsEachLine = false, timed = false;
    int stackSize = 800, traceDisplay = 0, stride = 1, haltAt = -1, pauseAt = -1;
    bool fuse = true;
    bool autoDelete = true;
    bool reclaim = true; // off: a full heap stops the run even where temporaries could go
};

// A program mostly of what the emitter produces (valid jump targets, small addresses, local
// variables through base cells 9..12), with now and then any code at all, and extremes.
inline DiffCase makeDiffCase(DiffBytes& b)
{
    DiffCase c;
    const uint8_t flags = b.next();
    c.checkArrays = flags & 1;
    c.preventCollision = flags & 2;
    c.trace = (flags & 0x1C) == 0x1C;
    c.eventsEachLine = flags & 0x20;
    c.fuse = !(flags & 0x40);
    c.autoDelete = !(flags & 0x80);
    static const int stacks[] = {80, 160, 800, 20000};
    c.stackSize = stacks[b.next() % 4];
    c.traceDisplay = b.next() % 3;
    c.maxCycles = 1 + uint64_t(b.next()) * 40;
    c.maxNoupdate = 1 + b.next() % 64 * (b.next() % 4 == 0 ? 100 : 3);
    const uint8_t stride = b.next();
    c.stride = 1 + stride % 5;
    c.timed = stride >= 160;
    const uint8_t h = b.next();
    c.haltAt = h < 64 ? h : -1;
    const uint8_t p = b.next();
    c.pauseAt = p < 64 ? p : -1;

    std::ostringstream s;
    s << "LDIN 16 STVG 9 LDIN 200 STVG 10 LDIN 24995 STVG 11 LDIN -99 STVG 12 LDIN 30 STVG 40 LDIN 3 STVG 30\n";
    const int lines = 1 + b.next() % 14;
    auto small = [&]() -> int32_t {
        const uint8_t v = b.next();
        if (v < 200)
            return v % 24 - 3;
        static const int32_t extremes[] = {0, -1, INT_MIN, INT_MAX, 10000, 25000, 25001, -100, -101, 2};
        return v < 250 ? extremes[v % 10] : b.full();
    };
    auto cellAddress = [&]() -> int32_t {
        const uint8_t v = b.next();
        if (v < 230)
            return 13 + v % 40;
        static const int32_t odd[] = {-100, -101, 25000, 25001, 0, 9, 10, 11, 12, 800};
        return odd[v % 10];
    };
    auto target = [&]() -> int32_t {
        const uint8_t v = b.next();
        return v < 240 ? 2 + v % (lines + 1) : v % 3 - 1; // now and then 0, -1 or 1 past the end
    };
    static const char* const binary[] = {"PLUS", "SUBT", "MULT", "DIV", "MOD", "AND", "OR", "XOR", "MAXI",
                                         "MINI", "EQAL", "NOEQ", "LESS", "MORE", "LSEQ", "MREQ"};
    static const char* const simple[] = {"DUPL", "SWAP", "INCR", "DECR", "NOT", "NEG", "ABS", "LPTR", "SPTR",
                                         "TEST", "RETN", "PLSR", "LDMT", "STMT", "HFIX", "MXIN", "NULL", "ROTA"};
    static const char* const slow[] = {"NDAT", "UDAT", "NEWL", "HALT", "ITOS TEXT", "LSTR \"ab\" TEXT",
                                       "LDIN 1 TRAC", "LDIN 0 TRAC", "DIVM", "RAND", "PNUP", "SLEN"};
    for (int l = 0; l < lines; ++l) {
        const int count = b.next() % 9;
        for (int k = 0; k < count; ++k) {
            const uint8_t op = b.next();
            if (op < 70) {
                s << "LDIN " << small() << ' ' << binary[b.next() % 16] << ' ';
            } else if (op < 90) {
                s << (b.next() % 2 ? "LDVG " : "STVG ") << cellAddress() << ' ';
            } else if (op < 110) {
                static const char* const local[] = {"LDVV", "STVV", "LDVR", "STVR", "LDAV", "ZERO", "LDAR", "STAR"};
                const uint8_t w = b.next();
                s << local[w % 8] << ' ' << (w < 240 ? w % 4 : w % 7 - 10) << ' ' << small() << ' ';
            } else if (op < 130) {
                s << binary[b.next() % 16] << ' ';
            } else if (op < 160) {
                s << simple[b.next() % 18] << ' ';
            } else if (op < 190) {
                static const char* const jumps[] = {"JUMP", "IFNO", "IFNO", "SUBR"};
                s << jumps[b.next() % 4] << ' ' << target() << ' ';
            } else if (op < 205) {
                static const char* const frame[] = {"PSSR", "LDMB", "STMB", "MEMR"};
                const uint8_t w = b.next();
                s << frame[w % 4] << ' ' << (w % 4 == 0 ? small() : w % 5) << ' ';
            } else if (op < 215) {
                s << "MEMC " << b.next() % 4 << ' ' << static_cast<int32_t>(static_cast<uint32_t>(small()) * 7u) << ' ';
            } else if (op < 225) {
                s << slow[b.next() % 12] << ' ';
            } else if (op < 240) {
                // The emitter's longer runs: array element address and store, the subroutine
                // epilogue, an increment, the FOR step, a variable against a constant, a call's
                // argument, the call prologue, the FOR head ending its line.
                const uint8_t w = b.next();
                auto var = [&]() {
                    std::ostringstream t;
                    if (b.next() % 2)
                        t << "LDVG " << cellAddress();
                    else
                        t << "LDVV " << b.next() % 4 << ' ' << small();
                    return t.str();
                };
                switch (w % 15) {
                case 0: s << var() << ' ' << var() << " SWAP TEST PLUS INCR "; break;
                case 1: s << (w & 8 ? "LDIN " : "LDVG ") << small() << " SWAP SPTR "; break;
                case 2: s << "LDMB " << w % 5 << " STMB " << b.next() % 5 << " MEMR " << b.next() % 5 << " PLSR RETN "; break;
                case 3: s << "LDVG " << cellAddress() << (w & 8 ? " LDIN " : " LDVG ") << small() << " PLUS STVG " << cellAddress() << ' '; break;
                case 4: s << var() << " INCR JUMP " << target() << ' '; break;
                case 5: s << var() << " LDIN " << small() << ' ' << binary[10 + b.next() % 6] << " IFNO " << target() << ' '; break;
                case 6: s << "LPTR IFNO " << target() << ' '; break;
                case 7: s << "LDVV " << b.next() % 4 << ' ' << small() << " LDIN " << small() << (w & 8 ? " PLUS " : " SUBT "); break;
                case 14: {
                    // Locals of one frame (now and then of two): one set from two added, or
                    // from one plus or minus one.
                    const int f = b.next() % 4, g = w & 16 ? b.next() % 4 : f;
                    if (w & 8)
                        s << "LDVV " << f << ' ' << small() << " LDVV " << g << ' ' << small() << " PLUS STVV " << f << ' ' << small() << ' ';
                    else
                        s << "LDVV " << f << ' ' << small() << (w & 32 ? " INCR" : " DECR") << " STVV " << g << ' ' << small() << ' ';
                    break;
                }
                case 8:
                    if (w & 8)
                        s << "STVG " << cellAddress();
                    else
                        s << "STVV " << b.next() % 4 << ' ' << small();
                    s << " LDIN " << small() << '\n';
                    break;
                case 9:
                    // A function's result moved on a line of its own, then the epilogue line.
                    s << "\nLDVV " << b.next() % 4 << ' ' << small() << " STVV " << b.next() % 4 << ' ' << small()
                      << "\nLDMB " << w % 5 << " STMB " << b.next() % 5 << " MEMR " << b.next() % 5 << " PLSR RETN\n";
                    break;
                case 12:
                    // A loop back over the lines before, counted down in cell 40: the lines it
                    // passes run again and again, each line end between them a place to stop.
                    s << "LDVG 40 DECR DUPL STVG 40 LDIN 0 MORE IFNO " << target() << " JUMP " << target() << '\n';
                    break;
                case 13: {
                    // A call of a subroutine laid out right after it and jumped over, as the front
                    // ends lay out a function (a procedure ending in RETN, or a function with its
                    // prologue and epilogue): units run the call, its lines and the return as one.
                    const std::string text = s.str();
                    const int at = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                    if (w & 8) {
                        s << "SUBR " << at + 2 << "\nJUMP " << at + 4 << '\n' << var() << " STVG " << cellAddress()
                          << "\nRETN\n";
                    } else {
                        s << var() << " SUBR " << at + 2 << "\nJUMP " << at + 7 << "\nPSSR 1\nMEMC 1 " << b.next() % 4
                          << "\nSTVV 1 2\n" << var() << " LDIN " << small() << " PLUS STVV 1 " << b.next() % 3
                          << "\nLDMB 1 STMB 2 MEMR 1 PLSR RETN\n";
                    }
                    break;
                }
                case 11: {
                    // A line z := (x + y * K) mod M, of globals or of locals (now and then of
                    // two frames), the divisor now and then 0, -1 or an extreme.
                    const int f = b.next() % 4, g = w & 16 ? b.next() % 4 : f;
                    auto cell = [&](int frame) {
                        std::ostringstream t;
                        if (w & 8)
                            t << "G " << cellAddress();
                        else
                            t << "V " << frame << ' ' << small();
                        return t.str();
                    };
                    s << "LDV" << cell(f) << " LDV" << cell(g) << " LDIN " << small() << " MULT PLUS LDIN " << small()
                      << " MOD STV" << cell(f) << ' ';
                    break;
                }
                default:
                    // A call prologue, its three instructions on lines of their own.
                    s << "\nPSSR " << small() << "\nMEMC " << b.next() % 4 << ' ' << small() << "\nSTVV " << b.next() % 4 << ' '
                      << small() << '\n';
                    break;
                }
            } else if (op < 244) {
                const uint8_t w = b.next();
                // A FOR loop as the front ends lay it out, of a global or of a local (now
                // and then a second cell in the head or the test): the start pushed, the
                // head, the test, a body line and the step jumping back to the head.
                const std::string text = s.str();
                const int at = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
                std::string v, other;
                if (w & 8) {
                    v = "G " + std::to_string(cellAddress());
                    other = w & 16 ? "G " + std::to_string(cellAddress()) : v;
                } else {
                    const int f = b.next() % 4;
                    v = "V " + std::to_string(f) + ' ' + std::to_string(small());
                    other = w & 16 ? "V " + std::to_string(w & 32 ? b.next() % 4 : f) + ' ' + std::to_string(small()) : v;
                }
                static const char* const step[] = {" INCR", " INCR", " LDIN 1 PLUS", " LDIN 3 PLUS"};
                s << "LDIN " << small() << "\nSTV" << (w & 64 ? other : v) << " LDIN " << small() << "\nLDV"
                  << (w & 128 ? other : v) << ' ' << binary[10 + b.next() % 6] << " IFNO " << at + 5 << "\nLDV" << v
                  << " LDIN 7 MULT STVG " << cellAddress() << "\nLDV" << v << step[b.next() % 4] << " JUMP " << at + 1 << '\n';
            } else {
                s << '#' << static_cast<int>(b.next()) << ' '; // any code, its operands what follows
            }
        }
        s << '\n';
    }
    c.source = s.str();
    return c;
}

// Runs the case once exactly and once on the fast path; returns what differs, empty if nothing.
// `stop` receives how the exact run ended: its error text or overflow message, else "".
inline std::string runDiffCase(const DiffCase& c, std::string* stop = nullptr)
{
    auto a = std::make_unique<DiffRun>();
    auto f = std::make_unique<DiffRun>();
    for (DiffRun* r : {a.get(), f.get()}) {
        r->settings.startCanv = 500;
        r->settings.checkArrays = c.checkArrays;
        r->settings.autoDelStrings = c.autoDelete;
        r->settings.preventCollision = c.preventCollision;
        r->settings.stackSize = c.stackSize;
        r->settings.traceDisplay = c.traceDisplay;
        r->settings.maxNoupdate = c.maxNoupdate;
        r->host.eventsEachLine = c.eventsEachLine;
        r->host.showsStatus = false;
        r->host.stride = c.stride;
        r->host.eventTicks = c.timed ? &r->host.ticks : nullptr;
        r->host.haltAt = c.haltAt;
        r->host.pauseAt = c.pauseAt;
        r->m.maxCycles = c.maxCycles;
        r->m.reclaimStrings = c.reclaim;
        r->m.seedRandom(7);
        r->m.fuseOperations = c.fuse;
        assemble(r->m.pcode(), c.source);
    }
    a->m.exactOnly = true;
    a->m.run(c.trace);
    f->m.run(c.trace);
    const machine::Machine& x = a->m;
    const machine::Machine& y = f->m;
    if (stop)
        *stop = x.errorText;
    std::ostringstream d;
    auto check = [&](bool same, const char* what) {
        if (!same)
            d << what << " differs; ";
    };
    check(x.cycles == y.cycles, "cycle count");
    check(x.tracedCycles == y.tracedCycles, "traced cycles");
    check(x.storedTrace() == y.storedTrace(), "trace");
    check(x.memory == y.memory, "memory");
    // Above its height the stack holds what nothing reads: a fused push never writes it.
    check(x.evalHeight == y.evalHeight &&
              std::equal(x.eval.begin(), x.eval.begin() + x.evalHeight + 1, y.eval.begin()),
          "evaluation stack");
    check(x.returnHeight == y.returnHeight && x.returns == y.returns, "return stack");
    check(x.registerHeight == y.registerHeight && x.registers == y.registers, "register stack");
    check(x.memoryControlHeight == y.memoryControlHeight && x.memoryControl == y.memoryControl, "memory control stack");
    check(x.heapTop == y.heapTop && x.heapFix == y.heapFix && x.heapHigh == y.heapHigh && x.memoryHigh == y.memoryHigh, "heap");
    check(x.errorText == y.errorText && x.errorLocation == y.errorLocation, "error");
    check(x.stopReason == y.stopReason, "stop reason");
    check(x.line == y.line && x.position == y.position && x.jumped == y.jumped, "line registers");
    check(x.updating == y.updating && x.penDown == y.penDown && x.tracing == y.tracing && x.halt == y.halt, "flags");
    check(a->host.output == f->host.output && a->host.console == f->host.console, "output");
    check(a->host.messages == f->host.messages && a->host.errors == f->host.errors, "messages");
    check(a->host.events == f->host.events && a->host.idles == f->host.idles, "event calls");
    check(a->host.lineCountdown == f->host.lineCountdown, "line countdown");
    return d.str();
}

} // namespace skelmar::test

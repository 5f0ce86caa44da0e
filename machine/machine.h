#pragma once
// The Skelmar Machine: memory, stacks, registers, the PCode store and the interpreter.

#include "canvas.h"
#include "fastpath.h"
#include "host.h"
#include "settings.h"
#include "tracestore.h"
#include "realmath/realmath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::machine {

class Machine;

// What a recording of the run (timetravel.h) needs to see of it: every reading of the clock and
// the window, every event from the window, and the line ends where it wants a checkpoint. Only
// installed while a run is recorded or replayed; without one nothing here is called.
enum PaneOp : int { OutputAppend, OutputNewLine, OutputClear, OutputBackground, ConsoleAppend, ConsoleNewLine,
                    ConsoleBackspace, ConsoleClear, ConsoleBackground };

class InputTap {
public:
    virtual ~InputTap() = default;
    // A reading the run depends on (the clock, the canvas image's size): recording logs `live`
    // and returns it, a replay returns the logged value instead.
    virtual int64_t reading(int64_t live) = 0;
    // A window event the machine took (see InputEvent in timetravel.h for the kinds).
    virtual void event(Machine& m, int kind, int a, int b, int c, int flags) = 0;
    // A line end at or past Machine::checkpointAt.
    virtual void checkpoint(Machine& m) = 0;
    // Text and colour sent to the output pane or the console (PaneOp).
    virtual void pane(int op, const std::string& text, uint32_t rgb) = 0;
    // After the run-start steps, and before the run-end steps (with the state the last line left).
    virtual void runStarts(Machine& m) = 0;
    virtual void runEnds(Machine& m) = 0;
};

// Someone who must see every line end of a run (a stepper or breakpoint watcher), installed with
// Machine::setLineWatch only while it is needed. Called after the line's own line-end work and
// before the pause loop, so it can set the paused flag and the run waits before the next line;
// Machine::line + 1 is then the line about to begin.
class LineWatch {
public:
    virtual ~LineWatch() = default;
    virtual void lineEnd(Machine& m) = 0;
};

// Someone stepping a run instruction by instruction (Machine::instructionSteps): called after
// the instruction that brings the count to zero, where the run then stands. Mid-line
// (Machine::midLine set) it may set the paused flag, and the run waits right there; or set the
// stop reason to Stop::CycleLimit, and execute() returns there, to go on mid-line when it is
// called again. After an instruction that ends its line the run goes on to that line end, which
// the paused flag or a cycle limit stops as usual.
class InstructionWatch {
public:
    virtual ~InstructionWatch() = default;
    virtual void instructionEnd(Machine& m) = 0;
};

// Takes each trace line as it is made, in place of the stored trace (skelmarc's --trace FILE).
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void traceLine(std::string_view line) = 0;
};

constexpr int MemoryLow = -100;
constexpr int MemoryHigh = 25000;
constexpr int MemoryCells = MemoryHigh - MemoryLow + 1;
constexpr int EvalStackSize = 10000;
constexpr int ReturnStackSize = 1000;
constexpr int RegisterStackSize = 1000;
constexpr int MemoryControlSize = 1000;
constexpr int MaxPCodeLines = 10000;
constexpr int MaxLineValues = 500;
constexpr int KeyTableLow = -10;
constexpr int KeyTableHigh = 255;

// One PCode line. Values are 1-based (values[1..count]); the padding past 500 is always zero
// so that an instruction whose operands run off a malformed line reads zeros, never garbage.
struct PCodeLine {
    int32_t lead = 0;
    int32_t count = 0;
    std::array<int32_t, MaxLineValues + 4> values{};
    bool patch = false;
};

struct PCodeStore {
    PCodeStore();
    // MaxPCodeLines + 1 lines, allocated once as zero pages, so that a store costs memory only
    // for the lines a program uses; line 0 is never executed.
    struct Free {
        void operator()(PCodeLine* p) const;
    };
    std::unique_ptr<PCodeLine[], Free> lines;
    int last = 0;                 // number of the last line in use
    int entryLine = 0;            // entry line of the main program
    int mainMemory = 0;           // memory size of the main program
    void clear();                 // empties every line in use
};

// The eight run-time errors, numbered as their messages.
enum RunError : int {
    StringUnassigned = 1,
    IndexOutOfRange = 2,
    DivisionByZero = 3,
    InvalidOperation = 4,
    NumericalOverflow = 5,
    NumericalRange = 6,
    OutOfMemory = 7,
    OtherRunError = 8,
};
const char* runErrorMessage(int error); // "Run3: Division by zero"

// A fault inside an instruction; the interpreter turns it into a run-time error.
struct RunFault {
    int error;
};

enum MachineState : int { Idle = 0, Compiling = 1, Running = 2, HaltRequested = 3 };

class Machine {
public:
    Machine(Host& host, Settings& settings);

    Host& host;
    Settings& settings;

    // Window's machine state and paused flag; written by the window, read between lines.
    int state = Idle;
    bool paused = false;
    void setState(int s); // also tells the host
    // Every line end goes to the line watch while one is installed (any time, also during a
    // run). Installing it holds the display-update threshold aside and sets nextUpdate to 0, so
    // the line-end test every line makes anyway sends each line end to endOfLine(), which puts
    // the threshold back for its own use: with no watch installed nothing at all has changed.
    void setLineWatch(LineWatch* w);
    LineWatch* lineWatch() const { return lineWatch_; }
    // The run's recorder or replayer, and the cycle count at whose line end it next wants a
    // checkpoint (0: none). Both stay null/0 unless time travel is in use.
    InputTap* tap = nullptr;
    uint64_t checkpointAt = 0;
    // The clock as the run reads it (host.nowMs through the tap).
    int64_t clock()
    {
        const int64_t t = host.nowMs();
        return tap ? tap->reading(t) : t;
    }

    // ---- memory
    std::array<int32_t, MemoryCells> memory{};
    static bool inMemory(int64_t a) { return a >= MemoryLow && a <= MemoryHigh; }
    int32_t& cell(int64_t a)
    {
        if (!inMemory(a)) [[unlikely]]
            throw RunFault{OtherRunError};
        return memory[static_cast<size_t>(a - MemoryLow)];
    }
    int32_t peek(int64_t a) const { return inMemory(a) ? memory[static_cast<size_t>(a - MemoryLow)] : 0; }

    // ---- stacks (position 0 unused except for the register and memory control stacks)
    std::array<int32_t, EvalStackSize + 1> eval{};
    int evalHeight = 0;
    std::array<int32_t, ReturnStackSize + 1> returns{};
    int returnHeight = 0;
    std::array<int32_t, RegisterStackSize + 1> registers{};
    int registerHeight = 0;
    std::array<int32_t, MemoryControlSize + 1> memoryControl{};
    int memoryControlHeight = 0;

    void push(int32_t v)
    {
        if (evalHeight >= EvalStackSize) [[unlikely]]
            throw RunFault{OtherRunError};
        eval[++evalHeight] = v;
    }
    int32_t pop()
    {
        if (evalHeight <= 0) [[unlikely]]
            throw RunFault{OtherRunError};
        return eval[evalHeight--];
    }
    int32_t& top()
    {
        if (evalHeight <= 0) [[unlikely]]
            throw RunFault{OtherRunError};
        return eval[evalHeight];
    }
    int32_t memoryTop() const { return memoryControl[memoryControlHeight]; }
    // base(s): content of address 9 + s
    int32_t& base(int s) { return cell(int64_t(9) + s); }

    // ---- registers
    int line = 0;
    int position = 0;
    bool jumped = false;
    uint64_t cycles = 0;
    uint64_t tracedCycles = 0;
    uint64_t nextUpdate = 0;
    bool updating = true;
    bool penDown = true;
    bool keyEcho = true;
    bool tracing = false;
    bool halt = false;
    int heapBase = 800;
    int heapTop = 799;
    int heapFix = 799;
    int heapHigh = 799;
    int memoryHigh = 0;
    int watch = 0;
    int64_t startTime = 0;
    int angles = 360;
    bool autoDelete = true;
    bool preventCollision = true;
    bool rangeCheck = true;
    int firstOutput = 0; // 0 none yet, 1 text written during this line, 2 handled
    bool dumped = false; // DUMP refreshed the memory display during this run
    bool memoryDisplayStale = false;

    // Key state table, indices -10..255.
    std::array<int32_t, KeyTableHigh - KeyTableLow + 1> keyTable{};
    int32_t& key(int i) { return keyTable[static_cast<size_t>(i - KeyTableLow)]; }

    // Canvas registers, bitmap and remembered points.
    CanvasState canvas;

    // ---- PCode and trace
    std::unique_ptr<PCodeStore> pcodeStore;
    PCodeStore& pcode() { return *pcodeStore; }
    // The stored trace of the last run (or of this one so far: safe to read from another thread
    // while it runs), lines 1..count().
    const TraceStore& storedTrace() const { return traceStore_; }
    // With a sink every trace line goes there and none is stored.
    TraceSink* traceSink = nullptr;
    // Memory the stored trace may take (a line counted at its largest), set at run start from the
    // TraceMemory setting. Once it is full the first half is kept, the second holds the latest
    // lines, and at the run's end one row between them says how many lines were left out and
    // between which cycles.
    size_t traceMemoryLimit = size_t(256) << 20;
    uint64_t traceLeftOut() const { return traceStore_.leftOut(); } // lines the stored trace left out
    std::string traceHeading() const;     // "EvStack3", "Height" or "Watch"
    bool hexDisplay = false;              // operands and stack values in hexadecimal

    std::mt19937 random;
    void seedRandom(uint32_t seed) { random.seed(seed); }

    // Cycles between window updates while updating is off; an options file may hold any number,
    // and a run must still reach the window now and then.
    uint64_t updateInterval() const { return static_cast<uint64_t>(settings.maxNoupdate > 0 ? settings.maxNoupdate : 1); }

    // Runs the PCode store to its end (run start, lines, run end). `trace` starts the trace flag.
    void run(bool trace);
    // The run-start steps (before the first instruction).
    void resetForRun(bool trace);
    // Executes lines until the run is over; run() is resetForRun + execute + finishRun.
    void execute();
    void finishRun();
    // Why the last run ended.
    enum class Stop { Normal, RuntimeError, Overflow, Halted, CycleLimit };
    Stop stopReason = Stop::Normal;
    int errorLocation = 0;     // line*1000+position of the last run-time error
    std::string errorText;     // "Run3: Division by zero at 12.5", or the overflow message
    uint64_t maxCycles = 0;    // 0: unbounded; otherwise the run stops once this many have run
    // Every line on the exact interpreter, and decoded lines without fused operations: for
    // comparing the fast path against the exact one. Neither changes anything a run shows.
    bool exactOnly = false;
    bool fuseOperations = true;

    // ---- heap strings
    // Creates a string on the heap and returns its address (heap top + 1 before creation); on
    // heap overflow shows the message, stops the line and sets the halt flag.
    int32_t newString(std::string_view text);
    // Reads the string at address a, releasing it (and everything above) when `release` is set,
    // auto-delete is on and a lies above the heap fix point. a = 0 faults with Run1.
    // `limit` stops the read after that many characters (the release is the same).
    std::string readString(int32_t a, bool release, size_t limit = std::string::npos)
    {
        std::string s;
        readStringInto(a, release, s, limit);
        return s;
    }
    // The same into `out`, whose capacity is kept from one read to the next.
    void readStringInto(int32_t a, bool release, std::string& out, size_t limit = std::string::npos);
    int32_t stringLength(int32_t a); // SLEN
    int32_t newBuffer(int32_t m);    // BUFR's buffer; returns its address or 0 after overflow
    // When a new string or buffer would not fit, the heap is first searched for temporaries that
    // nothing refers to any more (above the fix point, at the top of the heap) and the heap top
    // is lowered below them; when that leaves too little room, every unreferenced heap cell is
    // free and the new string may go into a run of them (strings.cpp says why that is safe).
    // Nothing moves, and a run that never fills the heap is untouched.
    // Off only in tests that compare against runs without it (reuseFreeRuns: without the second
    // step).
    bool reclaimStrings = true;
    bool reuseFreeRuns = true;
    // Subroutine calls open at once from which a full heap is put down to runaway recursion.
    static constexpr int RecursionDepth = 100;
    // Shows an overflow message and stops the run at the end of the current line.
    void overflowStop(const char* message);

    // ---- canvas and turtle (canvas.cpp)
    void resetCanvas(bool blank);
    void execCanvas(int code); // PRNT and 208..255
    // Turtle attributes of the current block (address in cell 0).
    int32_t& turtle(int attribute) { return cell(int64_t(cell(0)) + attribute); }

    // ---- keyboard, mouse, time and panes (input.cpp)
    void execInput(int code); // KECH OUTP CONS TIME TSET WAIT TDET INPT ICLR BUFR READ RDLN
    // Window events; every one is ignored unless the machine is running.
    void keyDown(int k, bool shift, bool alt, bool ctrl);
    void keyUp(int k);
    void charTyped(int ch);
    void mouseMove(int sx, int sy);
    void mouseDown(int button, int sx, int sy, bool shift, bool alt, bool ctrl, bool doubleClick);
    void mouseUp(int button);
    // Key buffer ring at cell 1 (0: none).
    bool bufferAdd(int ch);
    bool bufferBackspace();
    int bufferTake(); // -1 when empty
    int bufferCount();
    // Types the first characters of `text` the buffer has room for; how many it took.
    size_t typeWhatFits(const std::string& text);
    void bufferEmpty();

    // A scaled real result (realmath), or its fault thrown as a run-time error.
    static int32_t realResult(realmath::Scaled r);
    // The faults of a real division a / b by b = 0.
    static void checkRealDivisor(int32_t a, int32_t b);

private:
    friend class TimeTravel; // copies every register into and out of its checkpoints
    void tapPane(int op, const std::string& text, uint32_t rgb = 0)
    {
        if (tap) [[unlikely]]
            tap->pane(op, text, rgb);
    }
    // Everything the interpreter's inner loop leaves out; `record` is the line being executed
    // (a return or HALT may already have changed the current line number).
    void slowInstruction(const PCodeLine& record, int code);
    void execString(int code);      // 48..60, 72..79 (strings.cpp)
    // The string at a as its run of cells, up to its 0 or `limit` cells, when every one of them
    // holds a character; nullptr when some cell must be passed over (the caller then reads it the
    // long way). Faults as a read; above the heap top the run is empty.
    const int32_t* plainCells(int32_t a, size_t limit, size_t& count);
    // The release of a read as temporary, after plainCells.
    void releaseRead(int32_t a)
    {
        if (autoDelete && a > heapFix && a <= heapTop)
            heapTop = a - 1;
    }
    // A new string of `count` character cells, which may overlap the cells it is stored in.
    int32_t newStringFromCells(const int32_t* from, size_t count);
    // Calls see(v) for every value that can hold a heap reference (memory up to `floor`, stacks).
    template <class See>
    void eachRoot(int32_t floor, See&& see) const;
    template <class Copy>
    int32_t appendString(size_t count, Copy copy);
    // Makes room for `needed` cells (see reclaimStrings); the evaluation stack's top is left out,
    // as the new string replaces it. Returns the first cell of a free run below the heap top to
    // place them in, or 0 when they go above the heap top (where they may still not fit).
    int32_t reclaimHeap(size_t needed);
    // Lowers the heap top to the last cell above the fix point that something may refer to.
    void lowerHeapTop();
    std::vector<uint8_t> reached_; // reclaimHeap's marks, kept for the next reclaim
    std::vector<int32_t> reachWork_;
    const char* heapOverflowMessage(bool buffer) const;
    // The buffers BUFR made in this run (first cell, last cell): their extent is not a string's.
    std::vector<std::pair<int32_t, int32_t>> buffers_;
    void execReal(int code);        // 32..47
    void traceBefore(const PCodeLine& record, int code);
    void traceAfter();
    [[gnu::noinline]] void traceTextBefore(const PCodeLine& record, int code); // for a sink
    [[gnu::noinline]] void traceTextAfter(int display, bool watchAddress);
    void runtimeError(int error);
    void endOfLine();
    // The instruction watch's call mid-line, and the wait there while paused; true when
    // execute() is to return where the run stands.
    bool standMidLine();
    void showStatus(); // the turtle's attributes to the status labels
    Host::Wait waitKind(int entry) const; // what a TDET on `entry` waits for
    bool keyQueryRead = false;  // the last INPT read ?key or ?kshift ...
    int32_t keyQueryValue = 0;  // ... and gave this value
    // Decoded lines of the fast path (fastpath.h), made anew for each execute().
    fast::OpStore fastOps;
    std::vector<fast::Op> decoded; // one line's operations as decoding leaves them
    std::vector<fast::LineState> fastLines;
    // The trace line being made: traceBefore writes what the instruction starts with, traceAfter
    // the rest, into the store's next record or, for a sink, as text into traceText_ (fields
    // 1..4 at most 128 characters, the rest at most 160 more).
    TraceRecord* tracePending_ = nullptr; // the record traceBefore began; null: the text
    char traceText_[320] = {};
    char* traceHead_ = traceText_; // the end of fields 1..4
    char traceCycleText_[24] = {}; // the cycle count of the last line sent, as text
    int traceCycleLength_ = 0;
    uint64_t traceCycleValue_ = 0;
    TraceStore traceStore_;
    std::string operandA, operandB; // string operands of the instruction being executed
    LineWatch* lineWatch_ = nullptr;
    uint64_t heldUpdate_ = 0; // the display-update threshold while a line watch is installed
    bool traceFirst = true;  // no trace line recorded yet in this run
    int traceLastWatch = 0;  // watch address shown in the previous trace line

public:
    // (Last, so that the registers the loop reads keep their places.)
    // While nonzero every line runs on the exact interpreter and every instruction counts it
    // down; the instruction that brings it to zero is followed by the instruction watch's call.
    // Zero and null unless someone steps by instruction.
    uint64_t instructionSteps = 0;
    InstructionWatch* instructionWatch = nullptr;
    // The run stands inside a line, after the instruction at `position` of line `runningLine`
    // (a return may already have set `line` to the caller's): only while it waits or stops there
    // after an instruction step, or a state of such a point was copied in. Otherwise it stands
    // at a line end.
    bool midLine = false;
    int runningLine = 0;

private:
    bool traceOpen_ = false; // traceBefore ran for the instruction the exact loop is executing
};

} // namespace skelmar::machine

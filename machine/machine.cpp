/*
 * Carries a run from start to end around the interpreter loop: run resets the machine, calls
 * execute, then closes the run towards the host. The reset gives stacks, heap, key table, trace
 * and panes their starting values. Errors and overflows are recorded in stopReason and errorText
 * and end the run through the halt flag. The store of PCode lines and the swap of the
 * display-update threshold for a line watch are kept here too.
 */
#include "machine.h"

#include "PCodeTypes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace skelmar::machine {

// A PCodeLine is an aggregate of integers whose all-zero bytes are its empty state, so zeroed
// memory holds valid empty lines.
static_assert(std::is_trivially_copyable_v<PCodeLine> && std::is_aggregate_v<PCodeLine>);

PCodeStore::PCodeStore()
    : lines(static_cast<PCodeLine*>(std::calloc(MaxPCodeLines + 1, sizeof(PCodeLine))))
{
    if (!lines)
        throw std::bad_alloc();
}

void PCodeStore::Free::operator()(PCodeLine* p) const { std::free(p); }

void PCodeStore::clear()
{
    // Only lines in use are written, so untouched zero pages stay unused; the second bound keeps a
    // last above MaxPCodeLines inside the store.
    for (int i = 0; i <= last && i <= MaxPCodeLines; ++i)
        lines[i] = PCodeLine{};
    last = 0;
    entryLine = 0;
    mainMemory = 0;
}

const char* runErrorMessage(int error)
{
    static const char* const messages[] = {
        "Run8: Run-time error",
        "Run1: String pointer unassigned",
        "Run2: Array index out of range",
        "Run3: Division by zero",
        "Run4: Invalid operation",
        "Run5: Numerical overflow",
        "Run6: Numerical range error",
        "Run7: Out of memory",
        "Run8: Run-time error",
    };
    // Numbers outside 1 to 8 fall back to entry 0, which has the text of Run8.
    return messages[error >= 1 && error <= 8 ? error : 0];
}

Machine::Machine(Host& h, Settings& s) : host(h), settings(s), pcodeStore(std::make_unique<PCodeStore>())
{
    checkPCodeOrder();
    random.seed(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    keyTable.fill(-1);
    memoryControl[0] = 0;
}

// Only installing the first watch or removing the last moves the threshold. Replacing one watch by
// another must not, or the 0 in nextUpdate would be held as the real value.
void Machine::setLineWatch(LineWatch* w)
{
    if (w && !lineWatch_) {
        heldUpdate_ = nextUpdate;
        nextUpdate = 0;
    } else if (!w && lineWatch_) {
        nextUpdate = heldUpdate_;
    }
    lineWatch_ = w;
}

void Machine::setState(int s)
{
    state = s;
    paused = false;
    host.machineStateChanged(s);
}

std::string Machine::traceHeading() const
{
    switch (settings.traceDisplay) {
    case 1:
        return "Height";
    case 2:
        return "Watch";
    default:
        return "EvStack3";
    }
}

void Machine::resetForRun(bool trace)
{
    setState(Running);
    traceStore_.clear();
    host.traceHeading(traceHeading());

    heapBase = settings.stackSize;
    // Megabytes to bytes: 256 becomes 268435456.
    traceMemoryLimit = static_cast<size_t>(std::clamp(settings.traceMemory, 1, MaxTraceMemory)) << 20;
    autoDelete = settings.autoDelStrings;
    preventCollision = settings.preventCollision;
    rangeCheck = settings.checkArrays;

    resetCanvas(settings.blankCanvas);

    keyTable.fill(-1);
    cycles = 0;
    midLine = false;
    tracedCycles = 0;
    nextUpdate = updateInterval();
    if (lineWatch_) {
        heldUpdate_ = nextUpdate;
        nextUpdate = 0;
    }

    evalHeight = 0;
    returnHeight = 0;
    registerHeight = 0;
    registers[0] = 0;
    for (int a = 1; a <= 250; ++a)
        cell(a) = 0;
    memoryControlHeight = 0;
    memoryControl[0] = 0;
    memoryHigh = 0;
    // An empty heap has its top one below its base: with a stack size of 800 the top is 799 and
    // the first string starts at 800.
    heapTop = heapFix = heapHigh = heapBase - 1;
    buffers_.clear();

    host.consoleClear();
    host.outputClear();
    host.consoleBackground(0xFFFFFF);
    host.outputBackground(0xFFFFFF);
    tapPane(ConsoleClear, std::string());
    tapPane(OutputClear, std::string());
    tapPane(ConsoleBackground, std::string(), 0xFFFFFF);
    tapPane(OutputBackground, std::string(), 0xFFFFFF);
    memoryDisplayStale = true;
    startTime = clock();

    tracing = trace;
    traceFirst = true;
    traceLastWatch = 0;
    firstOutput = 0;
    dumped = false;
    keyQueryRead = false;
    line = 0;
    position = 0;
    jumped = false;
    stopReason = Stop::Normal;
    errorLocation = 0;
    errorText.clear();
    if (tap) [[unlikely]]
        tap->runStarts(*this);
}

void Machine::finishRun()
{
    if (tap) [[unlikely]]
        tap->runEnds(*this);
    // Must come before setState below, which would make every normal end look halted.
    if (stopReason == Stop::Normal && state == HaltRequested)
        stopReason = Stop::Halted;
    showStatus();
    setState(HaltRequested);
    host.busyCursor(true);
    host.traceReady();
    host.busyCursor(false);
    host.canvasCursor(0);
    setState(Idle);
    if (!dumped)
        host.memoryDisplayRefresh();
    memoryDisplayStale = false;
}

void Machine::run(bool trace)
{
    resetForRun(trace);
    execute();
    finishRun();
}

void Machine::overflowStop(const char* message)
{
    host.messageBox(message);
    // The first reason is kept when a line overflows more than once.
    if (stopReason == Stop::Normal) {
        stopReason = Stop::Overflow;
        errorText = message;
    }
    halt = true;
}

void Machine::runtimeError(int error)
{
    halt = true;
    errorLocation = line * 1000 + position;
    errorText = std::string(runErrorMessage(error)) + " at " + std::to_string(line) + "." + std::to_string(position);
    stopReason = Stop::RuntimeError;
    host.runtimeError(errorLocation, errorText);
    line = pcode().last;
}

} // namespace skelmar::machine

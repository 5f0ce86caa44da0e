// The machine's instructions outside the interpreter's inner loop: reals, strings, canvas and
// input instructions handed over by the loop (slowInstruction), the line end, and the trace.
//
// The inner loop itself is Machine::execute() in execute.cpp.

#include "machine.h"
#include "PCodeTypes.h"
#include "tracetext.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstring>

namespace skelmar::machine {

// A fault throws before the caller's assignment is made, so the operand on the stack stays as it
// was. Range faults are raised as Run8, not as the numerical range error Run6.
int32_t Machine::realResult(realmath::Scaled r)
{
    switch (r.fault) {
    case realmath::Fault::Invalid: throw RunFault{InvalidOperation};
    case realmath::Fault::Range: throw RunFault{OtherRunError};
    default: return r.value;
    }
}

void Machine::checkRealDivisor(int32_t a, int32_t b)
{
    if (b == 0)
        throw RunFault{a == 0 ? InvalidOperation : OtherRunError};
}

// Operands were pushed left to right, so they are popped in reverse. The first is left in place
// and overwritten by the result: an instruction with four operands lowers the stack by three.
void Machine::execReal(int code)
{
    using namespace op;
    namespace rm = realmath;
    switch (code) {
    case DIVM: {
        const int32_t c = pop(), b = pop();
        top() = realResult(rm::divMult(top(), b, c));
        break;
    }
    case SQRT: {
        const int32_t m = pop();
        top() = realResult(rm::sqrtTimes(top(), m));
        break;
    }
    case HYP: {
        const int32_t m = pop(), b = pop();
        top() = realResult(rm::hypotTimes(top(), b, m));
        break;
    }
    case ROOT:
    case POWR: {
        const int32_t m = pop(), c = pop(), b = pop();
        top() = realResult(code == ROOT ? rm::rootTimes(top(), b, c, m) : rm::powerTimes(top(), b, c, m));
        break;
    }
    case LOG:
    case ALOG:
    case LN:
    case EXP: {
        const int32_t m = pop(), b = pop();
        const int32_t a = top();
        top() = realResult(code == LOG ? rm::log10Times(a, b, m) : code == ALOG ? rm::antilogTimes(a, b, m)
                           : code == LN ? rm::lnTimes(a, b, m) : rm::expTimes(a, b, m));
        break;
    }
    case SIN:
    case COS:
    case TAN:
    case ASIN:
    case ACOS:
    case ATAN: {
        const int32_t m = pop(), b = pop();
        const int32_t a = top();
        // Indexed by code - SIN, so the table must keep the order of the opcodes and these must be
        // consecutive: COS is entry 1, ATAN entry 5.
        rm::Scaled (*const f[])(int32_t, int32_t, int32_t, int32_t) = {
            rm::sinTimes, rm::cosTimes, rm::tanTimes, rm::arcsinTimes, rm::arccosTimes, rm::arctanTimes};
        top() = realResult(f[code - SIN](a, b, m, angles));
        break;
    }
    case PI:
        top() = realResult(rm::piTimes(top()));
        break;
    default:
        break;
    }
}

void Machine::slowInstruction(const PCodeLine& rec, int code)
{
    using namespace op;
    const int32_t* v = rec.values.data();
    switch (code) {
    case ROTA: {
        // The third value down comes to the top: 1 2 3, with 3 on top, becomes 2 3 1.
        const int32_t c = pop(), b = pop(), a = pop();
        push(b); push(c); push(a);
        break;
    }
    case RAND: {
        int32_t& a = top();
        // Negating as unsigned gives the magnitude even for the lowest int32_t, -2147483648, whose
        // negative does not fit. A bound of 0 gives 0 without drawing from the generator, so the
        // random sequence does not advance.
        const uint32_t n = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
        a = n == 0 ? 0 : static_cast<int32_t>(realmath::boundedRandom(random, n));
        break;
    }
    case DIVM: case SQRT: case HYP: case ROOT: case POWR: case LOG: case ALOG: case LN:
    case EXP: case SIN: case COS: case TAN: case ASIN: case ACOS: case ATAN: case PI:
        execReal(code);
        break;
    case CTOS: case ITOS: case HEXS: case SVAL: case QTOS: case QVAL: case SCAT: case SLEN:
    case CASE: case COPY: case DELS: case INSS: case POSS:
    case SEQL: case SNEQ: case SLES: case SMOR: case SLEQ: case SMEQ: case SMAX: case SMIN:
        execString(code);
        break;
    case TEXT: {
        const std::string s = readString(pop(), true);
        if (!s.empty()) {
            host.outputAppend(s);
            host.consoleAppend(s, true);
            tapPane(OutputAppend, s);
            tapPane(ConsoleAppend, s);
            host.processEvents();
        }
        // Set even for an empty string. endOfLine turns 1 into 2, so the output tab is brought up
        // at most once a run.
        if (firstOutput == 0)
            firstOutput = 1;
        break;
    }
    case NEWL:
        host.outputNewLine();
        host.consoleNewLine();
        tapPane(OutputNewLine, std::string());
        tapPane(ConsoleNewLine, std::string());
        host.processEvents();
        break;
    case LSTR: {
        // The characters run to their 0 or to the end of the line.
        std::string s;
        // With LSTR at position 3 and 72, 105, 0 after it, s becomes "Hi" and position ends at 6.
        // The count test stops a text that lacks its 0.
        int p = position + 1;
        while (p <= rec.count && v[p] != 0) {
            s.push_back(static_cast<char>(v[p] & 0xFF));
            ++p;
        }
        position = p; // on the 0, or past the end of a malformed line
        // A placeholder first: reclaimHeap leaves the top of the evaluation stack out of its
        // search, so without it a real reference there could be taken for free.
        push(0);
        top() = newString(s);
        break;
    }
    case CPTR: {
        const int32_t n = pop(), dst = pop(), src = pop();
        // From the last cell down, so that a block can move up over itself: 3 cells from 100 to
        // 101 copy 102 first. A block past the upper end of memory faults before a cell is
        // changed, and n of 0 or less copies nothing.
        for (int64_t i = int64_t(n) - 1; i >= 0; --i)
            cell(int64_t(dst) + i) = cell(int64_t(src) + i);
        break;
    }
    case ZPTR: {
        const int32_t n = pop(), a = pop();
        for (int64_t i = int64_t(n) - 1; i >= 0; --i)
            cell(int64_t(a) + i) = 0;
        break;
    }
    case HALT: line = pcode().last; break;
    case PSRJ: push(line); break;
    case PLRJ: {
        const int32_t back = pop();
        if (back < 0 || returnHeight <= 0)
            throw RunFault{OtherRunError};
        --returnHeight;
        line = back;
        break;
    }
    case HCLR:
        if (autoDelete)
            heapTop = heapFix;
        break;
    case PNUP: penDown = false; break;
    case PNDN: penDown = true; break;
    case UDAT: updating = true; break;
    case NDAT:
        // A host that asks for events by time was not called at every line end, so the threshold
        // is set here, as the last line end would have set it (a line watch has every call).
        if (updating && host.eventsEachLine && host.eventTicks && !lineWatch_)
            nextUpdate = cycles + updateInterval();
        // Cleared after the test, which needs the old value: a second NDAT in a row must not push
        // the threshold further away.
        updating = false;
        break;
    case TRAC: tracing = pop() != 0; break;
    case MEMW: watch = pop(); break;
    case DUMP:
        host.memoryDisplayRefresh();
        dumped = true;
        break;
    case KECH: case OUTP: case CONS: case TIME: case TSET: case WAIT: case TDET:
    case INPT: case ICLR: case BUFR: case READ: case RDLN:
        execInput(code);
        break;
    case PRNT:
        execCanvas(code);
        break;
    default:
        if (code >= CANV && code < MXIN && pcodes[static_cast<size_t>(code)].mnemonic[0] != 0)
            execCanvas(code);
        // Codes without a mnemonic, the reserved file codes and the compile-time codes do
        // nothing.
        break;
    }
}

// Cell 0 holds the address t of the turtle's block, and cells t + 1 to t + 5 are shown. peek gives
// 0 for an address outside memory, where cell would throw outside an instruction.
void Machine::showStatus()
{
    if (!host.showsStatus)
        return;
    const int64_t t = peek(0);
    host.statusLabels(peek(t + 1), peek(t + 2), peek(t + 3), peek(t + 4), peek(t + 5));
}

void Machine::endOfLine()
{
    // A watch keeps nextUpdate at 0 to bring every line here. The real threshold has to be back
    // before the test below, or cycles >= 0 would process events at every line.
    if (lineWatch_) [[unlikely]]
        nextUpdate = heldUpdate_;
    // The status labels can only change on screen when window messages are processed, so they
    // are handed over just before that (and once more when the run ends).
    if ((updating && host.eventsEachLine &&
         (host.eventTicks ? host.eventTicks->raised() : host.lineCountdown <= 0)) ||
        cycles >= nextUpdate) {
        showStatus();
        host.processEvents();
        // Counted from now, not from the old threshold, so a late update does not cause a burst of
        // them. At 5000 cycles and an interval of 1000 the next is due at 6000.
        nextUpdate = cycles + updateInterval();
        if (host.lineCountdown <= 0)
            host.lineCountdown = 1;
    }
    if (firstOutput == 1) [[unlikely]] {
        firstOutput = 2;
        host.showOutputTab(settings.showOutput);
    }
    if (lineWatch_) [[unlikely]] {
        // Held before the call, because removing the watch copies heldUpdate_ back into
        // nextUpdate.
        heldUpdate_ = nextUpdate;
        nextUpdate = 0;
        lineWatch_->lineEnd(*this); // may remove itself, which puts the threshold back
    }
    // After the watch, so a pause it sets holds before the next line. The host's events must clear
    // paused or change state to end the wait; setState does both.
    while (paused && state == Running) [[unlikely]] {
        showStatus();
        host.processEvents();
        host.idle(Host::Wait::Time, -1);
    }
}

namespace {

// The machine as the instruction runs, as the source of a trace line's fields (tracetext.h):
// for a sink, which is sent each line as it is made.
struct LiveFields {
    const char* cycleText;
    int cycleLength;
    int line_, position_, code_;
    bool hex_;
    const PCodeLine& rec;
    char* cycle(char* p) const
    {
        // A fixed 24 bytes are copied and only cycleLength of them count; the next field is
        // written over the rest. Source and destination must both have room for 24.
        std::memcpy(p, cycleText, 24);
        return p + cycleLength;
    }
    int line() const { return line_; }
    int position() const { return position_; }
    int code() const { return code_; }
    bool hex() const { return hex_; }
    int32_t operand(int k) const { return rec.values[static_cast<size_t>(position_ + 1 + k)]; }
    int characters(char* out) const
    {
        int n = 0;
        for (int p = position_ + 1; p <= rec.count && rec.values[p] != 0 && n < 8; ++p, ++n) {
            const int32_t c = rec.values[p];
            out[n] = c >= 1 && c <= 255 ? shownTextCharacter(c) : '?';
        }
        return n;
    }
};

struct LiveValues {
    const Machine& m;
    int display_;
    bool watchAddress_;
    bool penDown() const { return m.penDown; }
    bool updating() const { return m.updating; }
    bool hex() const { return m.hexDisplay; }
    int32_t memoryTop() const { return m.memoryTop(); }
    int32_t registerTop() const { return m.registers[static_cast<size_t>(m.registerHeight)]; }
    int32_t registerHeight() const { return m.registerHeight; }
    int32_t evalHeight() const { return m.evalHeight; }
    // Depth 0 is the top; depth must be less than evalHeight to name a value in use.
    int32_t stack(int depth) const { return m.eval[static_cast<size_t>(m.evalHeight - depth)]; }
    int display() const { return display_; }
    bool watchAddress() const { return watchAddress_; }
    int32_t watch() const { return watchAddress_ ? m.watch : m.peek(m.watch); }
};

} // namespace

void Machine::traceTextBefore(const PCodeLine& rec, int code)
{
    {
        // Traced instructions mostly follow one another: the cycle count is the last one's plus
        // one, and its digits are counted up in place.
        if (cycles == traceCycleValue_ + 1 && traceCycleLength_ > 0) {
            // Trailing nines turn to zeros and the digit before them goes up: 1299 becomes 1300.
            int i = traceCycleLength_ - 1;
            while (i >= 0 && traceCycleText_[i] == '9')
                traceCycleText_[i--] = '0';
            if (i >= 0) {
                ++traceCycleText_[i];
            } else {
                // It was all nines: 999 is now 000, and moving it right for a leading 1 gives
                // 1000.
                std::memmove(traceCycleText_ + 1, traceCycleText_, static_cast<size_t>(traceCycleLength_));
                traceCycleText_[0] = '1';
                ++traceCycleLength_;
            }
        } else {
            tracetext::TraceText c{traceCycleText_};
            c.decimal(static_cast<int64_t>(cycles));
            traceCycleLength_ = static_cast<int>(c.p - traceCycleText_);
        }
        traceCycleValue_ = cycles;
        traceHead_ = tracetext::head(LiveFields{traceCycleText_, traceCycleLength_, line, position, code, hexDisplay, rec},
                                     traceText_);
        tracePending_ = nullptr;
    }
}

void Machine::traceTextAfter(int display, bool watchAddress)
{
    char* end = tracetext::tail(LiveValues{*this, display, watchAddress}, traceHead_);
    if (traceSink)
        traceSink->traceLine(
            std::string_view(traceText_, std::min<size_t>(static_cast<size_t>(end - traceText_), tracetext::MaxLine)));
}

// The sink's text is made out of line, so that recording a line costs only the stores of its
// record.
void Machine::traceBefore(const PCodeLine& rec, int code)
{
    if (traceSink) [[unlikely]] {
        traceTextBefore(rec, code);
        return;
    }
    // Straight into the store's next record.
    TraceRecord& r = traceStore_.open(traceMemoryLimit);
    tracePending_ = &r;
    r.cycle = cycles;
    r.line = line;
    r.position = position;
    r.code = code;
    r.flags = hexDisplay ? TraceHexOperands : 0;
    // The unsigned cast also rules out negative codes before the table is indexed. Operands of -1
    // mark an instruction followed by text, whose first 8 characters at most are kept in the bytes
    // of r.operands.
    if (static_cast<unsigned>(code) < 256u && pcodes[static_cast<size_t>(code)].operands == -1) {
        r.characters = static_cast<uint8_t>(LiveFields{nullptr, 0, line, position, code, false, rec}.characters(
            reinterpret_cast<char*>(r.operands)));
    } else {
        // The padding past a line's values keeps these inside it.
        r.operands[0] = rec.values[static_cast<size_t>(position) + 1];
        r.operands[1] = rec.values[static_cast<size_t>(position) + 2];
        r.characters = 0;
    }
}

void Machine::traceAfter()
{
    const int display = settings.traceDisplay == 1 || settings.traceDisplay == 2 ? settings.traceDisplay : 0;
    bool watchAddress = false;
    if (display == 2) {
        // The address is shown on the first line and when it changes, the cell's content
        // otherwise: after MEMW sets 12, one line shows 12 and the next ones what cell 12 holds.
        watchAddress = traceFirst || watch != traceLastWatch;
        traceLastWatch = watch;
    }
    traceFirst = false;
    if (!tracePending_) [[unlikely]] {
        traceTextAfter(display, watchAddress);
        return;
    }
    TraceRecord& r = *tracePending_;
    uint8_t flags = static_cast<uint8_t>(r.flags | (display << TraceDisplayShift));
    if (penDown)
        flags |= TracePenDown;
    if (updating)
        flags |= TraceUpdating;
    if (hexDisplay)
        flags |= TraceHexValues;
    if (watchAddress)
        flags |= TraceWatchAddress;
    r.flags = flags;
    r.memoryTop = memoryTop();
    r.registerTop = registers[static_cast<size_t>(registerHeight)];
    r.registerHeight = registerHeight;
    const int h = evalHeight;
    r.evalHeight = h;
    // Missing values are stored as 0: at height 2, stack is eval[2], eval[1], 0, and evalHeight
    // tells the filler from a real 0.
    r.stack[0] = h >= 1 ? eval[static_cast<size_t>(h)] : 0;
    r.stack[1] = h >= 2 ? eval[static_cast<size_t>(h - 1)] : 0;
    r.stack[2] = h >= 3 ? eval[static_cast<size_t>(h - 2)] : 0;
    r.watch = display != 2 ? 0 : watchAddress ? watch : peek(watch);
    // Last, since the store may be read from another thread and the record is complete only now.
    traceStore_.commit();
}

} // namespace skelmar::machine

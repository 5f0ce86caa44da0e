// The machine's instructions outside the interpreter's inner loop: reals, strings, canvas and
// input instructions handed over by the loop (slowInstruction), the line end, and the trace.
//
// The inner loop itself is Machine::execute() in execute.cpp.

#include "machine.h"
#include "PCodeTypes.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstring>

namespace skelmar::machine {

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
        const int32_t c = pop(), b = pop(), a = pop();
        push(b); push(c); push(a);
        break;
    }
    case RAND: {
        int32_t& a = top();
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
        int p = position + 1;
        while (p <= rec.count && v[p] != 0) {
            s.push_back(static_cast<char>(v[p] & 0xFF));
            ++p;
        }
        position = p; // on the 0, or past the end of a malformed line
        push(0);
        top() = newString(s);
        break;
    }
    case CPTR: {
        const int32_t n = pop(), dst = pop(), src = pop();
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

void Machine::showStatus()
{
    if (!host.showsStatus)
        return;
    const int64_t t = peek(0);
    host.statusLabels(peek(t + 1), peek(t + 2), peek(t + 3), peek(t + 4), peek(t + 5));
}

void Machine::endOfLine()
{
    if (lineWatch_) [[unlikely]]
        nextUpdate = heldUpdate_;
    // The status labels can only change on screen when window messages are processed, so they
    // are handed over just before that (and once more when the run ends).
    if ((updating && host.eventsEachLine &&
         (host.eventTicks ? host.eventTicks->raised() : host.lineCountdown <= 0)) ||
        cycles >= nextUpdate) {
        showStatus();
        host.processEvents();
        nextUpdate = cycles + updateInterval();
        if (host.lineCountdown <= 0)
            host.lineCountdown = 1;
    }
    if (firstOutput == 1) [[unlikely]] {
        firstOutput = 2;
        host.showOutputTab(settings.showOutput);
    }
    if (lineWatch_) [[unlikely]] {
        heldUpdate_ = nextUpdate;
        nextUpdate = 0;
        lineWatch_->lineEnd(*this); // may remove itself, which puts the threshold back
    }
    while (paused && state == Running) [[unlikely]] {
        showStatus();
        host.processEvents();
        host.idle(Host::Wait::Time, -1);
    }
}

namespace {

// Trace fields written straight into a character buffer: a trace line is made for every
// instruction, and going through std::string and its allocations would cost more than the
// instruction itself many times over. Decimal, or at least two hexadecimal digits of the 32-bit
// value in hexadecimal display.
struct TraceText {
    char* p;
    void put(char c) { *p++ = c; }
    void put(const char* s)
    {
        while (*s)
            *p++ = *s++;
    }
    void decimal(int64_t v)
    {
        static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                        "8081828384858687888990919293949596979899";
        uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        if (v < 0)
            *p++ = '-';
        if (u < 10) {
            *p++ = static_cast<char>('0' + u);
            return;
        }
        int n = 2;
        for (uint64_t t = 100; n < 20 && u >= t; t *= 10)
            ++n;
        char* q = p + n;
        p = q;
        while (u >= 100) {
            const size_t r = static_cast<size_t>(u % 100) * 2;
            u /= 100;
            q -= 2;
            q[0] = pairs[r];
            q[1] = pairs[r + 1];
        }
        if (u >= 10) {
            q[-2] = pairs[u * 2];
            q[-1] = pairs[u * 2 + 1];
        } else {
            q[-1] = static_cast<char>('0' + u);
        }
    }
    void hexadecimal(uint32_t v) // as "%02X"
    {
        char t[8];
        int n = 0;
        do {
            t[n++] = "0123456789ABCDEF"[v & 15];
            v >>= 4;
        } while (v != 0);
        if (n < 2)
            t[n++] = '0';
        while (n > 0)
            *p++ = t[--n];
    }
    void number(int64_t v, bool hex)
    {
        if (hex)
            hexadecimal(static_cast<uint32_t>(v));
        else
            decimal(v);
    }
};

} // namespace

void Machine::traceBefore(const PCodeLine& rec, int code)
{
    // At most 20 + 1 + 23 + 1 + 8 + 1 + 8 or 3 x 12 characters, well inside the buffer.
    TraceText s{traceText_};
    // Traced instructions mostly follow one another: the cycle count is the last one's plus one,
    // and its digits are counted up in place.
    if (cycles == traceCycleValue_ + 1 && traceCycleLength_ > 0) {
        int i = traceCycleLength_ - 1;
        while (i >= 0 && traceCycleText_[i] == '9')
            traceCycleText_[i--] = '0';
        if (i >= 0) {
            ++traceCycleText_[i];
        } else {
            std::memmove(traceCycleText_ + 1, traceCycleText_, static_cast<size_t>(traceCycleLength_));
            traceCycleText_[0] = '1';
            ++traceCycleLength_;
        }
    } else {
        TraceText c{traceCycleText_};
        c.decimal(static_cast<int64_t>(cycles));
        traceCycleLength_ = static_cast<int>(c.p - traceCycleText_);
    }
    traceCycleValue_ = cycles;
    std::memcpy(s.p, traceCycleText_, sizeof traceCycleText_);
    s.p += traceCycleLength_;
    s.put('|');
    s.decimal(line);
    s.put('.');
    s.decimal(position);
    s.put('|');
    const bool known = code >= 0 && code <= 255 && pcodes[static_cast<size_t>(code)].mnemonic[0] != 0;
    if (!known) {
        s.put("? ");
        s.decimal(code);
        s.put('|');
        traceHeadLength_ = static_cast<int>(s.p - traceText_);
        return;
    }
    const Tpc& info = pcodes[static_cast<size_t>(code)];
    s.put(info.mnemonic);
    s.put('|');
    if (info.operands == -1) {
        int shown = 0;
        for (int p = position + 1; p <= rec.count && rec.values[p] != 0 && shown < 8; ++p, ++shown) {
            const int32_t c = rec.values[p];
            s.put(c >= 1 && c <= 255 ? shownTextCharacter(c) : '?');
        }
    } else {
        for (int k = 1; k <= info.operands && k <= 8; ++k) {
            if (k > 1)
                s.put(',');
            s.number(rec.values[position + k], hexDisplay);
        }
    }
    traceHeadLength_ = static_cast<int>(s.p - traceText_);
}

void Machine::traceAfter()
{
    // Fields 5 on after the head traceBefore left in the same buffer.
    char* const text = traceText_;
    TraceText s{text + traceHeadLength_};
    s.put('|');
    s.put(penDown ? "Pd " : "Pu ");
    s.put(updating ? 'U' : 'N');
    s.put('|');
    s.number(memoryTop(), hexDisplay);
    s.put('|');
    s.number(registers[static_cast<size_t>(registerHeight)], hexDisplay);
    s.put('/');
    s.decimal(registerHeight);
    auto stackField = [&](int depth) {
        s.put('|');
        if (evalHeight - depth >= 1)
            s.number(eval[static_cast<size_t>(evalHeight - depth)], hexDisplay);
    };
    stackField(0);
    stackField(1);
    switch (settings.traceDisplay) {
    case 1:
        s.put('|');
        s.decimal(evalHeight);
        break;
    case 2:
        s.put('|');
        if (traceFirst || watch != traceLastWatch) {
            s.put("=>[");
            s.number(watch, hexDisplay);
            s.put(']');
        } else {
            s.number(peek(watch), hexDisplay);
        }
        traceLastWatch = watch;
        break;
    default:
        stackField(2);
        break;
    }
    traceFirst = false;
    const size_t length = std::min<size_t>(static_cast<size_t>(s.p - text), 100);
    if (traceSink) {
        traceSink->traceLine(std::string_view(text, length));
        return;
    }
    storeTraceLine(std::string(text, length));
}

namespace {

// The most a stored line can take: the string and its 101-byte block with the allocator's own.
constexpr size_t TraceLineCost = sizeof(std::string) + 128;

} // namespace

void Machine::storeTraceLine(std::string&& line)
{
    const size_t most = std::max<size_t>(traceMemoryLimit / TraceLineCost, 4);
    const size_t stored = traceLines.size() - 1;
    if (stored < most) {
        // Doubling keeps a long trace linear; the last step stops at the bound.
        if (traceLines.size() == traceLines.capacity())
            traceLines.reserve(std::min(std::max<size_t>(traceLines.capacity() * 2, 1024), most + 2));
        traceLines.push_back(std::move(line));
        return;
    }
    const size_t head = most / 2; // entries 1..head are the run's first lines
    if (traceLeftOut == 0)
        traceRing_ = head + 1;
    std::string& oldest = traceLines[traceRing_];
    std::string cycle = oldest.substr(0, oldest.find('|'));
    if (traceLeftOut == 0)
        traceFirstLeftOut_ = cycle;
    traceLastLeftOut_ = std::move(cycle);
    ++traceLeftOut;
    oldest = std::move(line);
    if (++traceRing_ > most)
        traceRing_ = head + 1;
}

void Machine::closeStoredTrace()
{
    if (traceLeftOut == 0 || traceRing_ == 0)
        return;
    const size_t head = std::max<size_t>(traceMemoryLimit / TraceLineCost, 4) / 2;
    std::rotate(traceLines.begin() + static_cast<std::ptrdiff_t>(head + 1),
                traceLines.begin() + static_cast<std::ptrdiff_t>(traceRing_), traceLines.end());
    traceLines.insert(traceLines.begin() + static_cast<std::ptrdiff_t>(head + 1),
                      traceFirstLeftOut_ + "-" + traceLastLeftOut_ + "|...|...|" + std::to_string(traceLeftOut) +
                          " trace lines left out||||||");
    traceRing_ = 0;
}

} // namespace skelmar::machine

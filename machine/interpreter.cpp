// The interpreter: lines, instructions, run-time errors, the trace.
//
// The inner loop keeps the evaluation stack pointer, the instruction position and the cycle count
// in locals and dispatches through a table of label addresses, one indirect jump per handler, so
// that the processor can predict each instruction's successor. Everything that is not plain
// integer work goes to slowInstruction() with the locals written back first (SYNC) and read again
// afterwards (RELOAD).

#include "machine.h"
#include "PCodeTypes.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace skelmar::machine {

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// Wrapped 32-bit arithmetic without undefined behaviour.
inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

std::string number(int64_t v, bool hex)
{
    if (!hex)
        return std::to_string(v);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<uint32_t>(v));
    return buf;
}

} // namespace

int32_t Machine::roundReal(long double r)
{
    if (std::isnan(r))
        throw RunFault{InvalidOperation};
    if (std::isinf(r))
        throw RunFault{OtherRunError};
    const long double rounded = std::rint(r); // the rounding mode is never changed: half to even
    if (rounded >= 9223372036854775808.0L || rounded < -9223372036854775808.0L)
        throw RunFault{InvalidOperation};
    return wrap(static_cast<int64_t>(rounded));
}

long double Machine::realDivide(int32_t a, int32_t b)
{
    if (b == 0)
        throw RunFault{a == 0 ? InvalidOperation : OtherRunError};
    return static_cast<long double>(a) / static_cast<long double>(b);
}

void Machine::execReal(int code)
{
    using namespace op;
    const long double unit = 2 * Pi / angles; // radians per angle unit
    auto checked = [](long double v) {
        if (std::isnan(v))
            throw RunFault{InvalidOperation};
        if (std::isinf(v))
            throw RunFault{OtherRunError};
        return v;
    };
    switch (code) {
    case DIVM: {
        const int32_t c = pop(), b = pop();
        int32_t& a = top();
        a = roundReal(realDivide(mul(a, c), b));
        break;
    }
    case SQRT: {
        const int32_t m = pop();
        int32_t& a = top();
        if (a < 0)
            throw RunFault{InvalidOperation};
        a = roundReal(std::sqrt(static_cast<long double>(a)) * m);
        break;
    }
    case HYP: {
        const int32_t m = pop(), b = pop();
        int32_t& a = top();
        const int32_t sum = add(mul(a, a), mul(b, b));
        if (sum < 0)
            throw RunFault{InvalidOperation};
        a = roundReal(std::sqrt(static_cast<long double>(sum)) * m);
        break;
    }
    case ROOT: {
        const int32_t m = pop(), c = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b);
        const long double e = 1.0L / checked(c == 0 ? (throw RunFault{OtherRunError}, 0.0L) : c);
        a = roundReal(checked(std::pow(x, e)) * m);
        break;
    }
    case POWR: {
        const int32_t m = pop(), c = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b);
        if (x == 0 && c < 0)
            throw RunFault{OtherRunError};
        a = roundReal(checked(std::pow(x, static_cast<long double>(c))) * m);
        break;
    }
    case LOG:
    case LN: {
        const int32_t m = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b);
        if (x < 0)
            throw RunFault{InvalidOperation};
        if (x == 0)
            throw RunFault{OtherRunError};
        a = roundReal((code == LOG ? std::log10(x) : std::log(x)) * m);
        break;
    }
    case ALOG:
    case EXP: {
        const int32_t m = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b);
        a = roundReal(checked(code == ALOG ? std::pow(10.0L, x) : std::exp(x)) * m);
        break;
    }
    case SIN:
    case COS:
    case TAN: {
        const int32_t m = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b) * unit;
        const long double v = code == SIN ? std::sin(x) : code == COS ? std::cos(x) : std::tan(x);
        a = roundReal(checked(v) * m);
        break;
    }
    case ASIN:
    case ACOS:
    case ATAN: {
        const int32_t m = pop(), b = pop();
        int32_t& a = top();
        const long double x = realDivide(a, b);
        if (code != ATAN && (x < -1 || x > 1))
            throw RunFault{InvalidOperation};
        const long double v = code == ASIN ? std::asin(x) : code == ACOS ? std::acos(x) : std::atan(x);
        a = roundReal(v / unit * m);
        break;
    }
    case PI: {
        int32_t& m = top();
        m = roundReal(Pi * m);
        break;
    }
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
        a = n == 0 ? 0 : static_cast<int32_t>(std::uniform_int_distribution<uint32_t>(0, n - 1)(random));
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
            host.processEvents();
        }
        if (firstOutput == 0)
            firstOutput = 1;
        break;
    }
    case NEWL:
        host.outputNewLine();
        host.consoleNewLine();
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
    case NDAT: updating = false; break;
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

void Machine::execute()
{
    using namespace op;
    // Label addresses of the instructions handled inline; every other code goes to `slow`.
    static void* table[257];
    static bool tableReady = false;
    if (!tableReady) {
        for (void*& t : table)
            t = &&slow;
        table[NUL] = &&op_nul;
        table[DUPL] = &&op_dupl;
        table[SWAP] = &&op_swap;
        table[INCR] = &&op_incr;
        table[DECR] = &&op_decr;
        table[NOT_] = &&op_not;
        table[AND_] = &&op_and;
        table[OR_] = &&op_or;
        table[XOR_] = &&op_xor;
        table[NEG] = &&op_neg;
        table[ABS] = &&op_abs;
        table[PLUS] = &&op_plus;
        table[SUBT] = &&op_subt;
        table[MULT] = &&op_mult;
        table[DIV] = &&op_div;
        table[MOD] = &&op_mod;
        table[EQAL] = &&op_eqal;
        table[NOEQ] = &&op_noeq;
        table[LESS] = &&op_less;
        table[MORE] = &&op_more;
        table[LSEQ] = &&op_lseq;
        table[MREQ] = &&op_mreq;
        table[MAXI] = &&op_maxi;
        table[MINI] = &&op_mini;
        table[LDIN] = &&op_ldin;
        table[LDAG] = &&op_ldin; // pushes its operand, as LDIN does
        table[LDVG] = &&op_ldvg;
        table[LDVV] = &&op_ldvv;
        table[LDVR] = &&op_ldvr;
        table[LDAV] = &&op_ldav;
        table[LDAR] = &&op_ldvv; // pushes the cell's content, as LDVV does
        table[STVG] = &&op_stvg;
        table[STVV] = &&op_stvv;
        table[STAR] = &&op_stvv;
        table[STVR] = &&op_stvr;
        table[ZERO] = &&op_zero;
        table[LPTR] = &&op_lptr;
        table[SPTR] = &&op_sptr;
        table[TEST] = &&op_test;
        table[JUMP] = &&op_jump;
        table[IFNO] = &&op_ifno;
        table[MXIN] = &&op_mxin;
        table[LDMT] = &&op_ldmt;
        table[STMT] = &&op_stmt;
        table[LDMB] = &&op_ldmb;
        table[STMB] = &&op_stmb;
        table[SUBR] = &&op_subr;
        table[RETN] = &&op_retn;
        table[PSSR] = &&op_pssr;
        table[PLSR] = &&op_plsr;
        table[MEMC] = &&op_memc;
        table[MEMR] = &&op_memr;
        table[HFIX] = &&op_hfix;
        tableReady = true;
    }

    PCodeStore& store = pcode();
    const PCodeLine* const lines = store.lines.get();
    int32_t* const stack = eval.data();
    int32_t* const mem = memory.data() - MemoryLow; // mem[a] for a in -100..25000
    int sp = evalHeight;
    int pos = 0;
    uint64_t cyc = cycles;
    bool trace = tracing; // the trace flag before the instruction now executing
    int err = 0;
    int code = 0;
    const PCodeLine* rec = nullptr;
    const int32_t* v = nullptr;
    int count = 0;

#define SYNC() (evalHeight = sp, position = pos, cycles = cyc)
#define RELOAD() (sp = evalHeight, pos = position, cyc = cycles)
#define FAULT(e) do { err = (e); goto fault; } while (0)
#define NEED(n) do { if (sp < (n)) [[unlikely]] FAULT(OtherRunError); } while (0)
#define ROOM() do { if (sp >= EvalStackSize) [[unlikely]] FAULT(OtherRunError); } while (0)
#define ADDR(a) do { if (!inMemory(a)) [[unlikely]] FAULT(OtherRunError); } while (0)
#define DISPATCH() goto* table[static_cast<uint32_t>(code) < 256u ? code : 256]
    // Fetch the next instruction of the line; trace known to be off.
#define NEXT()                                   \
    do {                                         \
        if (trace) [[unlikely]]                  \
            goto traced;                         \
        if (pos >= count)                        \
            goto lineEnd;                        \
        ++pos;                                   \
        ++cyc;                                   \
        code = v[pos];                           \
        DISPATCH();                              \
    } while (0)
#define BINARY(expr) do { NEED(2); const int32_t b = stack[sp--]; const int32_t a = stack[sp]; stack[sp] = (expr); NEXT(); } while (0)
#define COMPARE(cond) BINARY((cond) ? -1 : 0)
    // The local cell base(s) + o of the operands s o, checked.
#define LOCAL(a)                                                \
    const int64_t a##Base = int64_t(9) + v[pos + 1];            \
    ADDR(a##Base);                                              \
    const int64_t a = int64_t(mem[a##Base]) + v[pos + 2];       \
    ADDR(a)
#define OVERFLOW(message) do { overflowMessage = (message); goto overflow; } while (0)
    const char* overflowMessage = nullptr;

nextLine:
    ++line;
    rec = lines + line;
    v = rec->values.data();
    count = rec->count;
    jumped = false;
    pos = 1;
    ++cyc;
    code = count > 0 ? v[1] : 0; // an empty line still executes one NULL
fetched:
    if (trace) [[unlikely]] {
        SYNC();
        traceBefore(*rec, code);
    }
    DISPATCH();

op_nul: NEXT();
op_dupl: NEED(1); ROOM(); stack[sp + 1] = stack[sp]; ++sp; NEXT();
op_swap: { NEED(2); const int32_t t = stack[sp]; stack[sp] = stack[sp - 1]; stack[sp - 1] = t; NEXT(); }
op_incr: NEED(1); stack[sp] = add(stack[sp], 1); NEXT();
op_decr: NEED(1); stack[sp] = sub(stack[sp], 1); NEXT();
op_not: NEED(1); stack[sp] = ~stack[sp]; NEXT();
op_and: BINARY(a & b);
op_or: BINARY(a | b);
op_xor: BINARY(a ^ b);
op_neg: NEED(1); stack[sp] = neg(stack[sp]); NEXT();
op_abs: NEED(1); if (stack[sp] < 0) stack[sp] = neg(stack[sp]); NEXT();
op_plus: BINARY(add(a, b));
op_subt: BINARY(sub(a, b));
op_mult: BINARY(mul(a, b));
op_div:
op_mod: {
    NEED(2);
    const int32_t b = stack[sp];
    if (b == 0)
        FAULT(DivisionByZero);
    const int32_t a = stack[sp - 1];
    --sp;
    if (b == -1) // also covers the most negative value, which / and % cannot
        stack[sp] = code == DIV ? neg(a) : 0;
    else
        stack[sp] = code == DIV ? a / b : a % b;
    NEXT();
}
op_eqal: COMPARE(a == b);
op_noeq: COMPARE(a != b);
op_less: COMPARE(a < b);
op_more: COMPARE(a > b);
op_lseq: COMPARE(a <= b);
op_mreq: COMPARE(a >= b);
op_maxi: BINARY(a > b ? a : b);
op_mini: BINARY(a < b ? a : b);
op_ldin: ROOM(); stack[++sp] = v[pos + 1]; ++pos; NEXT();
op_ldvg: { const int32_t a = v[pos + 1]; ADDR(a); ROOM(); stack[++sp] = mem[a]; ++pos; NEXT(); }
op_ldvv: {
    LOCAL(a);
    ROOM();
    stack[++sp] = mem[a];
    pos += 2;
    NEXT();
}
op_ldvr: {
    LOCAL(a);
    const int32_t r = mem[a];
    ADDR(r);
    ROOM();
    stack[++sp] = mem[r];
    pos += 2;
    NEXT();
}
op_ldav: {
    const int64_t bc = int64_t(9) + v[pos + 1];
    ADDR(bc);
    ROOM();
    stack[++sp] = wrap(int64_t(mem[bc]) + v[pos + 2]);
    pos += 2;
    NEXT();
}
op_stvg: { const int32_t a = v[pos + 1]; ADDR(a); NEED(1); mem[a] = stack[sp--]; ++pos; NEXT(); }
op_stvv: {
    LOCAL(a);
    NEED(1);
    mem[a] = stack[sp--];
    pos += 2;
    NEXT();
}
op_stvr: {
    LOCAL(a);
    const int32_t r = mem[a];
    ADDR(r);
    NEED(1);
    mem[r] = stack[sp--];
    pos += 2;
    NEXT();
}
op_zero: {
    LOCAL(a);
    mem[a] = 0;
    pos += 2;
    NEXT();
}
op_lptr: { NEED(1); const int32_t a = stack[sp]; ADDR(a); stack[sp] = mem[a]; NEXT(); }
op_sptr: { NEED(2); const int32_t a = stack[sp]; ADDR(a); mem[a] = stack[sp - 1]; sp -= 2; NEXT(); }
op_test: {
    NEED(2);
    if (rangeCheck) {
        const int32_t a = stack[sp], i = stack[sp - 1];
        ADDR(a);
        if (i < 0 || i >= mem[a])
            FAULT(IndexOutOfRange);
    }
    NEXT();
}
op_jump: {
    const int32_t target = v[pos + 1];
    if (target < 1)
        FAULT(OtherRunError);
    ++pos;
    line = target - 1;
    jumped = true;
    if (trace) [[unlikely]]
        goto traced;
    goto lineEnd;
}
op_ifno: {
    NEED(1);
    const int32_t target = v[pos + 1];
    const bool no = stack[sp] == 0;
    if (no && target < 1)
        FAULT(OtherRunError);
    ++pos;
    --sp;
    if (no) {
        line = target - 1;
        jumped = true;
        if (trace) [[unlikely]]
            goto traced;
        goto lineEnd;
    }
    NEXT();
}
op_mxin: ROOM(); stack[++sp] = 2147483647; NEXT();
op_ldmt: ROOM(); stack[++sp] = memoryControl[static_cast<size_t>(memoryControlHeight)]; NEXT();
op_stmt: {
    NEED(1);
    const int32_t t = stack[sp--];
    memoryControl[static_cast<size_t>(memoryControlHeight)] = t;
    if (t > memoryHigh)
        memoryHigh = t;
    NEXT();
}
op_ldmb: {
    const int64_t bc = int64_t(9) + v[pos + 1];
    ADDR(bc);
    ROOM();
    stack[++sp] = mem[bc];
    ++pos;
    NEXT();
}
op_stmb: {
    const int64_t bc = int64_t(9) + v[pos + 1];
    ADDR(bc);
    NEED(1);
    mem[bc] = stack[sp--];
    ++pos;
    NEXT();
}
op_subr: {
    const int32_t target = v[pos + 1];
    if (target < 1)
        FAULT(OtherRunError);
    ++pos;
    if (returnHeight >= ReturnStackSize) [[unlikely]]
        OVERFLOW("Subroutine return stack overflow - probable cause is unterminated recursion");
    returns[static_cast<size_t>(++returnHeight)] = line;
    line = target - 1;
    jumped = true;
    if (trace) [[unlikely]]
        goto traced;
    goto lineEnd;
}
op_retn: {
    // The rest of the line still runs; the next line is the one after the call.
    if (returnHeight <= 0 || returns[static_cast<size_t>(returnHeight)] < 0)
        FAULT(OtherRunError);
    line = returns[static_cast<size_t>(returnHeight--)];
    NEXT();
}
op_pssr: {
    const int32_t s = v[pos + 1];
    ++pos;
    if (registerHeight >= RegisterStackSize) [[unlikely]]
        OVERFLOW("Subroutine register stack overflow - probable cause is unterminated recursion");
    registers[static_cast<size_t>(++registerHeight)] = s;
    NEXT();
}
op_plsr:
    if (registerHeight <= 0)
        FAULT(OtherRunError);
    --registerHeight;
    NEXT();
op_memc: {
    const int64_t bc = int64_t(9) + v[pos + 1];
    ADDR(bc);
    const int32_t n = v[pos + 2];
    pos += 2;
    // The old base is saved in the entry that held the memory top, which becomes the base.
    const int32_t t = memoryControl[static_cast<size_t>(memoryControlHeight)];
    memoryControl[static_cast<size_t>(memoryControlHeight)] = mem[bc];
    mem[bc] = t;
    if (memoryControlHeight >= MemoryControlSize) [[unlikely]]
        OVERFLOW("Memory pointer stack overflow - probable cause is unterminated recursion");
    const int32_t newTop = add(t, n);
    memoryControl[static_cast<size_t>(++memoryControlHeight)] = newTop;
    if (newTop > memoryHigh)
        memoryHigh = newTop;
    if (preventCollision && memoryHigh > heapBase) [[unlikely]]
        OVERFLOW("Memory Stack overflow into Memory Heap - probable cause is unterminated recursion");
    NEXT();
}
op_memr: {
    const int64_t bc = int64_t(9) + v[pos + 1];
    ADDR(bc);
    if (memoryControlHeight <= 0)
        FAULT(OtherRunError);
    ++pos;
    --memoryControlHeight;
    std::swap(mem[bc], memoryControl[static_cast<size_t>(memoryControlHeight)]);
    NEXT();
}
op_hfix: heapFix = heapTop; NEXT();

overflow:
    SYNC();
    overflowStop(overflowMessage);
    RELOAD();
    goto afterSlow;

slow:
    SYNC();
    try {
        slowInstruction(*rec, code);
    } catch (const RunFault& f) {
        err = f.error;
    }
    RELOAD();
    if (err)
        goto fault;
    goto afterSlow;

fault:
    SYNC();
    runtimeError(err);
    err = 0;
    RELOAD();
    goto afterSlow;

afterSlow:
    // The halt and jumped flags and the trace flag may have changed.
    if (!trace)
        goto advance;

traced:
    // Recorded only when tracing was on before the instruction and still is.
    SYNC();
    if (tracing) {
        ++tracedCycles;
        traceAfter();
    }

advance:
    trace = tracing;
    if (pos >= count || jumped || halt)
        goto lineEnd;
    ++pos;
    ++cyc;
    code = v[pos];
    goto fetched;

lineEnd:
    // The registers in locals are written back only when someone may look at them.
    if ((updating && host.eventsEachLine && --host.lineCountdown <= 0) || cyc >= nextUpdate || firstOutput == 1 ||
        paused) [[unlikely]] {
        SYNC();
        endOfLine();
    }
    if (line < store.last && state != HaltRequested && !halt) {
        if (maxCycles != 0 && cyc >= maxCycles) [[unlikely]] {
            SYNC();
            stopReason = Stop::CycleLimit;
            return;
        }
        trace = tracing;
        goto nextLine;
    }
    SYNC();
#undef SYNC
#undef RELOAD
#undef FAULT
#undef NEED
#undef ROOM
#undef ADDR
#undef DISPATCH
#undef NEXT
#undef BINARY
#undef COMPARE
#undef LOCAL
#undef OVERFLOW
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
    // The status labels can only change on screen when window messages are processed, so they
    // are handed over just before that (and once more when the run ends).
    if ((updating && host.eventsEachLine && host.lineCountdown <= 0) || cycles >= nextUpdate) {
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
    while (paused && state == Running) [[unlikely]] {
        showStatus();
        host.processEvents();
        host.idle(Host::Wait::Time, -1);
    }
}

void Machine::traceBefore(const PCodeLine& rec, int code)
{
    std::string& s = traceHead;
    s = std::to_string(cycles);
    s += '|';
    s += std::to_string(line) + "." + std::to_string(position);
    s += '|';
    const bool known = code >= 0 && code <= 255 && pcodes[static_cast<size_t>(code)].mnemonic[0] != 0;
    if (!known) {
        s += "? " + std::to_string(code) + "|";
        return;
    }
    const Tpc& info = pcodes[static_cast<size_t>(code)];
    s += info.mnemonic;
    s += '|';
    if (info.operands == -1) {
        int shown = 0;
        for (int p = position + 1; p <= rec.count && rec.values[p] != 0 && shown < 8; ++p, ++shown) {
            const int32_t c = rec.values[p];
            s += c >= 1 && c <= 255 ? shownTextCharacter(c) : '?';
        }
    } else {
        for (int k = 1; k <= info.operands; ++k) {
            if (k > 1)
                s += ',';
            s += number(rec.values[position + k], hexDisplay);
        }
    }
}

void Machine::traceAfter()
{
    std::string s = traceHead;
    s += '|';
    s += penDown ? "Pd " : "Pu ";
    s += updating ? "U" : "N";
    s += '|';
    s += number(memoryTop(), hexDisplay);
    s += '|';
    s += number(registers[static_cast<size_t>(registerHeight)], hexDisplay) + "/" + std::to_string(registerHeight);
    auto stackField = [&](int depth) {
        s += '|';
        if (evalHeight - depth >= 1)
            s += number(eval[static_cast<size_t>(evalHeight - depth)], hexDisplay);
    };
    stackField(0);
    stackField(1);
    switch (settings.traceDisplay) {
    case 1:
        s += '|' + std::to_string(evalHeight);
        break;
    case 2:
        s += '|';
        if (traceFirst || watch != traceLastWatch)
            s += "=>[" + number(watch, hexDisplay) + "]";
        else
            s += number(peek(watch), hexDisplay);
        traceLastWatch = watch;
        break;
    default:
        stackField(2);
        break;
    }
    traceFirst = false;
    if (s.size() > 100)
        s.resize(100);
    if (traceLines.size() == traceLines.capacity())
        traceLines.reserve(traceLines.size() + 20000);
    traceLines.push_back(std::move(s));
}

} // namespace skelmar::machine

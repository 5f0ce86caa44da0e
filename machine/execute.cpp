// The interpreter's inner loop: lines, instructions, run-time errors, the trace.
//
// The loop keeps the evaluation stack pointer, the instruction position and the cycle count
// in locals and dispatches through a table of label addresses, one indirect jump per handler, so
// that the processor can predict each instruction's successor. Everything that is not plain
// integer work goes to slowInstruction() (interpreter.cpp) with the locals written back first
// (SYNC) and read again afterwards (RELOAD).
//
// This exact interpreter is the reference and reads top to bottom here. While tracing is off,
// lines run on the fast path instead (fastpath.h): its handlers, the labels f_*, are in
// fastloop.inc and their table in fastlabels.inc, both included into this one function because
// they share its locals and jump to its labels; the fast path hands any instruction it cannot do
// exactly back to the exact interpreter at its position.

#include "machine.h"
#include "PCodeTypes.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstring>

namespace skelmar::machine {

namespace {

// Wrapped 32-bit arithmetic without undefined behaviour.
inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

} // namespace


void Machine::execute()
{
    using namespace op;
    // Label addresses of the instructions handled inline; every other code goes to `slow`.
    static void* table[257];
    static void* ftable[2 * fast::KindCount];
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

#include "fastlabels.inc"
        tableReady = true;
    }

    PCodeStore& store = pcode();
    const PCodeLine* const lines = store.lines.get();
    int32_t* const stack = eval.data();
    int32_t* const mem = memory.data() - MemoryLow; // mem[a] for a in -100..25000
    int sp = evalHeight;
    int pos = 0;
    uint64_t cyc = cycles;
    // The trace flag before the instruction now executing, or instruction steps: either way every
    // instruction goes through `traced` and `advance`.
    bool trace = tracing || instructionSteps != 0;
    int err = 0;
    int code = 0;
    const PCodeLine* rec = nullptr;
    const int32_t* v = nullptr;
    int count = 0;

    // The fast path's lines are decoded for this execute() only: the store may change between.
    const bool useFast = !exactOnly;
    if (useFast) {
        const size_t used = static_cast<size_t>(std::min(std::max(store.last, 1), MaxPCodeLines)) + 1;
        // Only lines 1..min(last, MaxPCodeLines) are ever looked up: a line end past the last
        // line leaves the fast path first.
        if (fastLines.size() < used)
            fastLines.resize(used);
        fast::LineState undecoded;
        undecoded.handler = undecoded.unitHandler = ftable[fast::Undecoded];
        std::fill(fastLines.begin(), fastLines.begin() + static_cast<ptrdiff_t>(used), undecoded);
        fastOps.clear();
    }
    const fast::Op* o = nullptr;
    const fast::LineState* const flines = fastLines.data();
    // A store claiming more lines than there can be ends each fast line at the exact line end.
    const int lastLine = std::min(store.last, MaxPCodeLines);
    // The fast line end is one compare of the cycle count against `*stopAt`, which is 0 whenever
    // the exact line end has something to do at every line (tracing, pause, halt, first output,
    // a host that counts line ends) and otherwise the next display update or the cycle limit.
    // A host with event ticks shares it, and a raise from its timer zeroes it, so it is read
    // afresh at every line end.
    std::atomic<uint64_t> ownStop{0};
    std::atomic<uint64_t>* stopAt = &ownStop;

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

    if (midLine) [[unlikely]]
        goto resumed; // returned mid-line after an instruction step (InstructionWatch)

nextLine:
    ++line;
    if (useFast && !trace) {
        Host::EventTicks* const ticks = host.eventTicks;
        const bool events = updating && host.eventsEachLine;
        uint64_t limit = tracing || paused || firstOutput == 1 || state == HaltRequested || halt ||
                (events && (!ticks || ticks->raised()))
            ? 0
            : nextUpdate;
        if (maxCycles != 0 && maxCycles < limit)
            limit = maxCycles;
        if (checkpointAt != 0 && checkpointAt < limit)
            limit = checkpointAt;
        if (!ticks) {
            ownStop.store(limit, std::memory_order_relaxed);
            stopAt = &ownStop;
        } else {
            // A raise that the look at `due` misses comes after the store in the single order
            // of seq_cst operations, so its zero is the one that stays.
            if (ticks->stopAt.load(std::memory_order_relaxed) != limit) {
                ticks->stopAt.store(limit);
                if (limit != 0 && events && ticks->due.load())
                    ticks->stopAt.store(0, std::memory_order_relaxed);
            }
            stopAt = &ticks->stopAt;
        }
        goto fastLine;
    }
exactLine:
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
        traceOpen_ = tracing;
        if (traceOpen_)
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
    if (tracing && traceOpen_) {
        ++tracedCycles;
        traceAfter();
    }

advance:
    if (instructionSteps != 0) [[unlikely]]
        goto counted;
afterCount:
    trace = tracing || instructionSteps != 0;
    if (pos >= count || jumped || halt)
        goto lineEnd;
nextInstruction:
    ++pos;
    ++cyc;
    code = v[pos];
    goto fetched;

lineEnd:
    // The registers in locals are written back only when someone may look at them.
    if ((updating && host.eventsEachLine &&
         (host.eventTicks ? host.eventTicks->raised() : --host.lineCountdown <= 0)) ||
        cyc >= nextUpdate || firstOutput == 1 || paused) [[unlikely]] {
        SYNC();
        endOfLine();
        // A pause may have moved the whole run to another point in time (timetravel.h), a
        // line end or a point inside a line.
        goto resumed;
    }
afterPause:
    if (checkpointAt != 0 && cyc >= checkpointAt) [[unlikely]] {
        SYNC();
        tap->checkpoint(*this);
    }
    if (line < store.last && state != HaltRequested && !halt) {
        if (maxCycles != 0 && cyc >= maxCycles) [[unlikely]] {
            SYNC();
            stopReason = Stop::CycleLimit;
            return;
        }
        trace = tracing || instructionSteps != 0;
        goto nextLine;
    }
    SYNC();
    return;

#include "fastloop.inc"

    // ---- instruction steps (InstructionWatch), out of the way of the loop
counted:
    if (--instructionSteps == 0 && instructionWatch) {
        SYNC();
        if (pos >= count || jumped || halt) {
            instructionWatch->instructionEnd(*this);
            RELOAD();
        } else {
            runningLine = static_cast<int>(rec - lines);
            if (standMidLine())
                return;
            goto resumed;
        }
    }
    goto afterCount;

resumed:
    // Where a pause left the run, or where it was moved to while paused: inside a line after an
    // instruction step, or a line end.
    RELOAD();
    trace = tracing || instructionSteps != 0;
    if (!midLine)
        goto afterPause;
    midLine = false;
    if (runningLine < 1 || runningLine > MaxPCodeLines) [[unlikely]] {
        // Not a point a run can reach; the line ends here.
        SYNC();
        goto afterPause;
    }
    rec = lines + runningLine;
    v = rec->values.data();
    count = rec->count;
    jumped = false;
    if (pos >= count || halt)
        goto lineEnd;
    goto nextInstruction;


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

bool Machine::standMidLine()
{
    midLine = true;
    const Stop before = stopReason;
    if (instructionWatch)
        instructionWatch->instructionEnd(*this);
    if (stopReason == Stop::CycleLimit && before != Stop::CycleLimit)
        return true;
    while (paused && state == Running) {
        showStatus();
        host.processEvents();
        host.idle(Host::Wait::Time, -1);
    }
    return false;
}


} // namespace skelmar::machine

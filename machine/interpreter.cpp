// The interpreter: lines, instructions, run-time errors, the trace.
//
// The inner loop keeps the evaluation stack pointer, the instruction position and the cycle count
// in locals and dispatches through a table of label addresses, one indirect jump per handler, so
// that the processor can predict each instruction's successor. Everything that is not plain
// integer work goes to slowInstruction() with the locals written back first (SYNC) and read again
// afterwards (RELOAD).
//
// This exact interpreter is the reference. While tracing is off, lines run on the fast path
// instead (fastpath.h, the labels f_* below), which shares these locals and hands any
// instruction it cannot do exactly back to the exact interpreter at its position.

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

        using namespace fast;
        ftable[Handover] = &&f_handover;
        ftable[Slow] = &&f_slow;
        ftable[End] = &&f_end;
        ftable[Nul] = &&f_nul;
        ftable[Dupl] = &&f_dupl;
        ftable[Swap] = &&f_swap;
        ftable[Incr] = &&f_incr;
        ftable[Decr] = &&f_decr;
        ftable[Not] = &&f_not;
        ftable[Neg] = &&f_neg;
        ftable[Abs] = &&f_abs;
        ftable[PushK] = &&f_pushk;
        ftable[PushG] = &&f_pushg;
        ftable[PushL] = &&f_pushl;
        ftable[PushR] = &&f_pushr;
        ftable[PushAV] = &&f_pushav;
        ftable[StoreG] = &&f_storeg;
        ftable[StoreL] = &&f_storel;
        ftable[StoreR] = &&f_storer;
        ftable[ZeroL] = &&f_zerol;
        ftable[Lptr] = &&f_lptr;
        ftable[Sptr] = &&f_sptr;
        ftable[Test] = &&f_test;
        ftable[Jump] = &&f_jump;
        ftable[Ifno] = &&f_ifno;
        ftable[Subr] = &&f_subr;
        ftable[Retn] = &&f_retn;
        ftable[Pssr] = &&f_pssr;
        ftable[Plsr] = &&f_plsr;
        ftable[Ldmt] = &&f_ldmt;
        ftable[Stmt] = &&f_stmt;
        ftable[Ldmb] = &&f_ldmb;
        ftable[Stmb] = &&f_stmb;
        ftable[Memc] = &&f_memc;
        ftable[Memr] = &&f_memr;
        ftable[Hfix] = &&f_hfix;
        // Binary operations in the order of their kinds, in each operand form.
        void* const binary[4][BinaryCount] = {
            {&&f_plus, &&f_subt, &&f_mult, &&f_and, &&f_or, &&f_xor, &&f_maxi, &&f_mini, &&f_div, &&f_mod,
             &&f_eqal, &&f_noeq, &&f_less, &&f_more, &&f_lseq, &&f_mreq},
            {&&f_plus_k, &&f_subt_k, &&f_mult_k, &&f_and_k, &&f_or_k, &&f_xor_k, &&f_maxi_k, &&f_mini_k, &&f_div_k,
             &&f_mod_k, &&f_eqal_k, &&f_noeq_k, &&f_less_k, &&f_more_k, &&f_lseq_k, &&f_mreq_k},
            {&&f_plus_g, &&f_subt_g, &&f_mult_g, &&f_and_g, &&f_or_g, &&f_xor_g, &&f_maxi_g, &&f_mini_g, &&f_div_g,
             &&f_mod_g, &&f_eqal_g, &&f_noeq_g, &&f_less_g, &&f_more_g, &&f_lseq_g, &&f_mreq_g},
            {&&f_plus_l, &&f_subt_l, &&f_mult_l, &&f_and_l, &&f_or_l, &&f_xor_l, &&f_maxi_l, &&f_mini_l, &&f_div_l,
             &&f_mod_l, &&f_eqal_l, &&f_noeq_l, &&f_less_l, &&f_more_l, &&f_lseq_l, &&f_mreq_l},
        };
        void* const compareIfno[4][6] = {
            {&&f_eqal_if, &&f_noeq_if, &&f_less_if, &&f_more_if, &&f_lseq_if, &&f_mreq_if},
            {&&f_eqal_kif, &&f_noeq_kif, &&f_less_kif, &&f_more_kif, &&f_lseq_kif, &&f_mreq_kif},
            {&&f_eqal_gif, &&f_noeq_gif, &&f_less_gif, &&f_more_gif, &&f_lseq_gif, &&f_mreq_gif},
            {&&f_eqal_lif, &&f_noeq_lif, &&f_less_lif, &&f_more_lif, &&f_lseq_lif, &&f_mreq_lif},
        };
        const int binaryBase[4] = {Plus, BinaryK, BinaryG, BinaryL};
        const int compareBase[4] = {CompareIfno, CompareIfnoK, CompareIfnoG, CompareIfnoL};
        for (int f = 0; f < 4; ++f) {
            for (int i = 0; i < BinaryCount; ++i)
                ftable[binaryBase[f] + i] = binary[f][i];
            for (int i = 0; i < 6; ++i)
                ftable[compareBase[f] + i] = compareIfno[f][i];
        }
        ftable[MoveKG] = &&f_movekg;
        ftable[MoveGG] = &&f_movegg;
        ftable[MoveLG] = &&f_movelg;
        ftable[MoveKL] = &&f_movekl;
        ftable[MoveGL] = &&f_movegl;
        ftable[PushGIncr] = &&f_pushgincr;
        ftable[PushGDecr] = &&f_pushgdecr;
        ftable[MoveLL] = &&f_movell;
        ftable[ElemGG] = &&f_elemgg;
        ftable[ElemGL] = &&f_elemgl;
        ftable[ElemLG] = &&f_elemlg;
        ftable[ElemLL] = &&f_elemll;
        ftable[StoreIndK] = &&f_storeindk;
        ftable[StoreIndG] = &&f_storeindg;
        ftable[LptrIfno] = &&f_lptrifno;
        ftable[Epilogue] = &&f_epilogue;
        ftable[AddKG] = &&f_addkg;
        ftable[AddGG] = &&f_addgg;
        ftable[PushGIncrJump] = &&f_pushgincrjump;
        ftable[PushLIncrJump] = &&f_pushlincrjump;
        ftable[StoreGPushK] = &&f_storegpushk;
        ftable[StoreLPushK] = &&f_storelpushk;
        ftable[KindCount + StoreGPushK] = &&f_storegpushk_t;
        ftable[KindCount + StoreLPushK] = &&f_storelpushk_t;
        void* const compareConst[2][6] = {
            {&&f_eqal_gkif, &&f_noeq_gkif, &&f_less_gkif, &&f_more_gkif, &&f_lseq_gkif, &&f_mreq_gkif},
            {&&f_eqal_lkif, &&f_noeq_lkif, &&f_less_lkif, &&f_more_lkif, &&f_lseq_lkif, &&f_mreq_lkif},
        };
        for (int i = 0; i < 6; ++i) {
            ftable[CompareIfnoGK + i] = compareConst[0][i];
            ftable[CompareIfnoLK + i] = compareConst[1][i];
        }
        // The same operations when they end their line (fastpath.h: endsLine).
        ftable[KindCount + Ifno] = &&f_ifno_t;
        ftable[KindCount + LptrIfno] = &&f_lptrifno_t;
        {
            void* const tails[6][6] = {
                {&&f_eqal_if_t, &&f_noeq_if_t, &&f_less_if_t, &&f_more_if_t, &&f_lseq_if_t, &&f_mreq_if_t},
                {&&f_eqal_kif_t, &&f_noeq_kif_t, &&f_less_kif_t, &&f_more_kif_t, &&f_lseq_kif_t, &&f_mreq_kif_t},
                {&&f_eqal_gif_t, &&f_noeq_gif_t, &&f_less_gif_t, &&f_more_gif_t, &&f_lseq_gif_t, &&f_mreq_gif_t},
                {&&f_eqal_lif_t, &&f_noeq_lif_t, &&f_less_lif_t, &&f_more_lif_t, &&f_lseq_lif_t, &&f_mreq_lif_t},
                {&&f_eqal_gkif_t, &&f_noeq_gkif_t, &&f_less_gkif_t, &&f_more_gkif_t, &&f_lseq_gkif_t, &&f_mreq_gkif_t},
                {&&f_eqal_lkif_t, &&f_noeq_lkif_t, &&f_less_lkif_t, &&f_more_lkif_t, &&f_lseq_lkif_t, &&f_mreq_lkif_t},
            };
            const int bases[6] = {CompareIfno, CompareIfnoK, CompareIfnoG, CompareIfnoL, CompareIfnoGK, CompareIfnoLK};
            for (int f = 0; f < 6; ++f)
                for (int i = 0; i < 6; ++i)
                    ftable[KindCount + bases[f] + i] = tails[f][i];
        }
        ftable[KindCount + PushK] = &&f_pushk_t;
        ftable[KindCount + PushG] = &&f_pushg_t;
        ftable[KindCount + PushL] = &&f_pushl_t;
        ftable[KindCount + StoreG] = &&f_storeg_t;
        ftable[KindCount + StoreL] = &&f_storel_t;
        ftable[KindCount + MoveKG] = &&f_movekg_t;
        ftable[KindCount + MoveGG] = &&f_movegg_t;
        ftable[KindCount + MoveLG] = &&f_movelg_t;
        ftable[KindCount + MoveKL] = &&f_movekl_t;
        ftable[KindCount + MoveGL] = &&f_movegl_t;
        ftable[KindCount + MoveLL] = &&f_movell_t;
        ftable[KindCount + StoreIndK] = &&f_storeindk_t;
        ftable[KindCount + StoreIndG] = &&f_storeindg_t;
        ftable[KindCount + AddKG] = &&f_addkg_t;
        ftable[KindCount + AddGG] = &&f_addgg_t;
        ftable[KindCount + Stmb] = &&f_stmb_t;
        ftable[KindCount + Epilogue] = &&f_epilogue_t;
        ftable[KindCount + Retn] = &&f_retn_t;
        ftable[KindCount + Pssr] = &&f_pssr_t;
        ftable[KindCount + Memc] = &&f_memc_t;
        ftable[KindCount + Prologue] = &&f_prologue_t;
        ftable[KindCount + MoveEpilogue] = &&f_moveepilogue_t;
        ftable[PrologueRun] = &&f_prologuerun;
        ftable[KindCount + MoveEpilogueRun] = &&f_moveepiloguerun_t;
        ftable[PushLPlusK] = &&f_pushlplusk;
        ftable[PushLSubtK] = &&f_pushlsubtk;
        // A kind left without a handler hands its instruction over, which is always exact.
        for (int k = 0; k < KindCount; ++k) {
            if (!ftable[k])
                ftable[k] = &&f_handover;
            if (!ftable[KindCount + k])
                ftable[KindCount + k] = &&f_handover;
        }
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

    // The fast path's lines are decoded for this execute() only: the store may change between.
    const bool useFast = !exactOnly;
    if (useFast) {
        const size_t used = static_cast<size_t>(std::min(std::max(store.last, 1), MaxPCodeLines)) + 1;
        // Only lines 1..min(last, MaxPCodeLines) are ever looked up: a line end past the last
        // line leaves the fast path first.
        if (fastLines.size() < used)
            fastLines.resize(used);
        std::fill(fastLines.begin(), fastLines.begin() + static_cast<ptrdiff_t>(used), fast::LineState{});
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
    if ((updating && host.eventsEachLine &&
         (host.eventTicks ? host.eventTicks->raised() : --host.lineCountdown <= 0)) ||
        cyc >= nextUpdate || firstOutput == 1 || paused) [[unlikely]] {
        SYNC();
        endOfLine();
        // A pause may have moved the whole run to another point in time (timetravel.h).
        RELOAD();
    }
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
        trace = tracing;
        goto nextLine;
    }
    SYNC();
    return;

    // ---- the fast path (fastpath.h)
fastLine:
    if (line > MaxPCodeLines) [[unlikely]]
        goto exactLine;
    {
        fast::LineState& ls = fastLines[static_cast<size_t>(line)];
        if (!ls.first) [[unlikely]] {
            if (!ls.seen) {
                ls.seen = true;
                goto exactLine;
            }
            decoded.clear();
            ls.cycles = static_cast<uint16_t>(fast::decodeLine(lines[line], decoded, fuseOperations));
            if (fuseOperations && line + 2 <= lastLine)
                fast::fusePrologue(lines + line, decoded);
            if (fuseOperations && line + 1 <= lastLine)
                fast::fuseReturn(lines + line, decoded);
            fast::Op* const first = fastOps.allocate(decoded.size());
            for (size_t i = 0; i < decoded.size(); ++i) {
                first[i] = decoded[i];
                first[i].handler = ftable[decoded[i].kind];
                first[i].rline = static_cast<uint16_t>(line);
            }
            ls.first = first;
            ls.handler = first->handler;
            ls.unit = first;
            ls.unitHandler = first->handler;
            ls.unitCycles = ls.cycles;
            // Only a line that falls through to the next can begin a unit; it is decoded again
            // as the unit's first line, so a long one is left alone.
            const int lastKind = decoded.back().kind;
            const bool falls = lastKind == fast::End ||
                               (lastKind >= fast::KindCount && lastKind != fast::KindCount + fast::Retn &&
                                lastKind != fast::KindCount + fast::Epilogue &&
                                lastKind != fast::KindCount + fast::MoveEpilogue);
            int unitLines = 1;
            if (fuseOperations && falls && line < lastLine && decoded.size() <= fast::MaxUnitOps) {
                decoded.clear();
                const int cycles = fast::decodeUnit(lines + line, line, lastLine, decoded, unitLines);
                if (unitLines > 1) {
                    fast::Op* const unit = fastOps.allocate(decoded.size());
                    for (size_t i = 0; i < decoded.size(); ++i) {
                        unit[i] = decoded[i];
                        unit[i].handler = ftable[decoded[i].kind];
                    }
                    ls.unit = unit;
                    ls.unitHandler = unit->handler;
                    ls.unitCycles = static_cast<uint32_t>(cycles);
                }
            }
        }
        if (cyc + ls.unitCycles < stopAt->load(std::memory_order_relaxed)) {
            cyc += ls.unitCycles;
            o = ls.unit;
            goto* ls.unitHandler;
        }
        cyc += ls.cycles;
        o = ls.first;
        goto* ls.handler;
    }

    // The line end of the fast path, written out at every place a line can end so that each
    // has its own indirect jump to predict: the line end check, then the next line's first
    // operation when that line is decoded. `jc` corrects the cycles for instructions skipped by
    // a branch; `branched` is the jumped flag the exact line end would see.
#define FLINEEND(jc, branched)                                                                      \
    do {                                                                                            \
        cyc -= (jc);                                                                                \
        const uint64_t stop = stopAt->load(std::memory_order_relaxed);                              \
        if (cyc >= stop || line >= lastLine) [[unlikely]] {                                         \
            pos = o->exitPos;                                                                       \
            jumped = (branched);                                                                    \
            goto fastExit;                                                                          \
        }                                                                                           \
        ++line;                                                                                     \
        const fast::LineState& nl = flines[line];                                                   \
        if (!nl.first) [[unlikely]]                                                                 \
            goto fastLine;                                                                          \
        if (cyc + nl.unitCycles < stop) [[likely]] {                                                \
            cyc += nl.unitCycles;                                                                   \
            o = nl.unit;                                                                            \
            goto* nl.unitHandler;                                                                   \
        }                                                                                           \
        cyc += nl.cycles;                                                                           \
        o = nl.first;                                                                               \
        goto* nl.handler;                                                                           \
    } while (0)
    // The end of a line that falls through: the line register becomes the operation's own line
    // (a unit's lines after its first leave it at the first).
#define FFALL() do { line += o->delta; FLINEEND(0, false); } while (0)
#define FBRANCH() FLINEEND(o->jcorr, true)

#define FNEXT() do { ++o; goto* o->handler; } while (0)
#define FNEED(n) do { if (sp < (n)) [[unlikely]] goto handover; } while (0)
#define FROOM() do { if (sp >= EvalStackSize) [[unlikely]] goto handover; } while (0)
#define FADDR(a) do { if (!inMemory(a)) [[unlikely]] goto handover; } while (0)
    // The cell of a local operand (base cell A, offset B), checked.
#define FLOCAL(ad, bc, off) const int64_t ad = int64_t(mem[bc]) + (off); FADDR(ad)

f_handover:
handover:
    // Nothing of this operation has happened: its first instruction runs on the exact path.
    cyc -= o->corr;
    pos = o->pos;
    line += o->delta;
    rec = lines + o->rline;
    v = rec->values.data();
    count = rec->count;
    jumped = false;
    code = count > 0 ? v[pos] : 0;
    goto fetched;

f_end: FFALL();

f_slow:
    // The instruction runs as on the exact path, with the registers it would see there.
    cyc -= o->corr;
    pos = o->pos;
    line += o->delta;
    rec = lines + o->rline;
    SYNC();
    try {
        slowInstruction(*rec, o->a);
    } catch (const RunFault& f) {
        err = f.error;
    }
    RELOAD();
    if (err || halt) [[unlikely]] {
        // A fault, or a heap overflow that ends the line: the exact path takes over from here.
        v = rec->values.data();
        count = rec->count;
        jumped = false;
        code = o->a;
        if (err)
            goto fault;
        goto afterSlow;
    }
    cyc += o->corr;
    line -= o->delta;
    FNEXT();

fastExit:
    goto lineEnd;

f_nul: FNEXT();
f_dupl: FNEED(1); FROOM(); stack[sp + 1] = stack[sp]; ++sp; FNEXT();
f_swap: { FNEED(2); const int32_t t = stack[sp]; stack[sp] = stack[sp - 1]; stack[sp - 1] = t; FNEXT(); }
f_incr: FNEED(1); stack[sp] = add(stack[sp], 1); FNEXT();
f_decr: FNEED(1); stack[sp] = sub(stack[sp], 1); FNEXT();
f_not: FNEED(1); stack[sp] = ~stack[sp]; FNEXT();
f_neg: FNEED(1); stack[sp] = neg(stack[sp]); FNEXT();
f_abs: FNEED(1); if (stack[sp] < 0) stack[sp] = neg(stack[sp]); FNEXT();
f_pushk: FROOM(); stack[++sp] = o->a; FNEXT();
f_pushk_t: FROOM(); stack[++sp] = o->a; FFALL();
f_pushg: FROOM(); stack[++sp] = mem[o->a]; FNEXT();
f_pushg_t: FROOM(); stack[++sp] = mem[o->a]; FFALL();
f_pushl: { FLOCAL(a, o->a, o->b); FROOM(); stack[++sp] = mem[a]; FNEXT(); }
f_pushl_t: { FLOCAL(a, o->a, o->b); FROOM(); stack[++sp] = mem[a]; FFALL(); }
f_pushr: { FLOCAL(a, o->a, o->b); const int32_t r = mem[a]; FADDR(r); FROOM(); stack[++sp] = mem[r]; FNEXT(); }
f_pushav: FROOM(); stack[sp + 1] = wrap(int64_t(mem[o->a]) + o->b); ++sp; FNEXT();
f_pushgincr: FROOM(); stack[sp + 1] = add(mem[o->a], 1); ++sp; FNEXT();
f_pushgdecr: FROOM(); stack[sp + 1] = sub(mem[o->a], 1); ++sp; FNEXT();
f_storeg: FNEED(1); mem[o->a] = stack[sp--]; FNEXT();
f_storeg_t: FNEED(1); mem[o->a] = stack[sp--]; FFALL();
f_storel: { FLOCAL(a, o->a, o->b); FNEED(1); mem[a] = stack[sp--]; FNEXT(); }
f_storel_t: { FLOCAL(a, o->a, o->b); FNEED(1); mem[a] = stack[sp--]; FFALL(); }
f_storer: { FLOCAL(a, o->a, o->b); const int32_t r = mem[a]; FADDR(r); FNEED(1); mem[r] = stack[sp--]; FNEXT(); }
f_zerol: { FLOCAL(a, o->a, o->b); mem[a] = 0; FNEXT(); }
f_movekg: FROOM(); mem[o->b] = o->a; FNEXT();
f_movekg_t: FROOM(); mem[o->b] = o->a; FFALL();
f_movegg: FROOM(); mem[o->b] = mem[o->a]; FNEXT();
f_movegg_t: FROOM(); mem[o->b] = mem[o->a]; FFALL();
f_movelg: { FLOCAL(a, o->a, o->b); FROOM(); mem[o->c] = mem[a]; FNEXT(); }
f_movelg_t: { FLOCAL(a, o->a, o->b); FROOM(); mem[o->c] = mem[a]; FFALL(); }
f_movekl: { FLOCAL(a, o->b, o->c); FROOM(); mem[a] = o->a; FNEXT(); }
f_movekl_t: { FLOCAL(a, o->b, o->c); FROOM(); mem[a] = o->a; FFALL(); }
f_movegl: { FLOCAL(a, o->b, o->c); FROOM(); mem[a] = mem[o->a]; FNEXT(); }
f_movegl_t: { FLOCAL(a, o->b, o->c); FROOM(); mem[a] = mem[o->a]; FFALL(); }
f_lptr: { FNEED(1); const int32_t a = stack[sp]; FADDR(a); stack[sp] = mem[a]; FNEXT(); }
    // The push of the constant needs room too, although its value never reaches the stack.
f_pushlplusk: { FLOCAL(a, o->a, o->b); if (sp > EvalStackSize - 2) [[unlikely]] goto handover; stack[++sp] = add(mem[a], o->c); FNEXT(); }
f_pushlsubtk: { FLOCAL(a, o->a, o->b); if (sp > EvalStackSize - 2) [[unlikely]] goto handover; stack[++sp] = sub(mem[a], o->c); FNEXT(); }
f_movell: { FLOCAL(a, o->a, o->b); FLOCAL(t, o->c, o->d); FROOM(); mem[t] = mem[a]; FNEXT(); }
f_movell_t: { FLOCAL(a, o->a, o->b); FLOCAL(t, o->c, o->d); FROOM(); mem[t] = mem[a]; FFALL(); }
    // An array element's address: array address x, index i; TEST's check, then x + i + 1.
#define FELEMENT(name, X, Y)                                                                           f_##name: {                                                                                            if (sp > EvalStackSize - 2) [[unlikely]] goto handover;                                            X;                                                                                                 Y;                                                                                                 if (rangeCheck) {                                                                                      FADDR(x);                                                                                          if (i < 0 || i >= mem[x]) [[unlikely]] goto handover;                                          }                                                                                                  stack[++sp] = add(add(i, x), 1);                                                                   FNEXT();                                                                                       }
    FELEMENT(elemgg, const int32_t x = mem[o->a], const int32_t i = mem[o->c])
    FELEMENT(elemgl, const int32_t x = mem[o->a], FLOCAL(ia, o->c, o->d); const int32_t i = mem[ia])
    FELEMENT(elemlg, FLOCAL(xa, o->a, o->b); const int32_t x = mem[xa], const int32_t i = mem[o->c])
    FELEMENT(elemll, FLOCAL(xa, o->a, o->b); const int32_t x = mem[xa], FLOCAL(ia, o->c, o->d); const int32_t i = mem[ia])
#undef FELEMENT
f_storeindk: { FNEED(1); FROOM(); const int32_t a = stack[sp]; FADDR(a); mem[a] = o->a; --sp; FNEXT(); }
f_storeindk_t: { FNEED(1); FROOM(); const int32_t a = stack[sp]; FADDR(a); mem[a] = o->a; --sp; FFALL(); }
f_storeindg: { FNEED(1); FROOM(); const int32_t a = stack[sp]; FADDR(a); mem[a] = mem[o->a]; --sp; FNEXT(); }
f_storeindg_t: { FNEED(1); FROOM(); const int32_t a = stack[sp]; FADDR(a); mem[a] = mem[o->a]; --sp; FFALL(); }
#define F_LPTRIFNO(NEXT)                                                                            \
    {                                                                                               \
    FNEED(1);                                                                                       \
    const int32_t a = stack[sp];                                                                    \
    FADDR(a);                                                                                       \
    --sp;                                                                                           \
    if (mem[a] == 0) {                                                                              \
        line = o->c;                                                                                \
        FBRANCH();                                                                                  \
    }                                                                                               \
    NEXT;                                                                                           \
}
f_lptrifno: F_LPTRIFNO(FNEXT())
f_lptrifno_t: F_LPTRIFNO(FFALL())
#undef F_LPTRIFNO
// Every check of the five first, then their effects in order (E: the epilogue's operation).
#define F_EPILOGUE_FAILS()                                                                             \
    (sp >= EvalStackSize || memoryControlHeight <= 0 || registerHeight <= 0 || returnHeight <= 0 ||    \
     returns[static_cast<size_t>(returnHeight)] < 0)
#define F_EPILOGUE_EFFECTS(E)                                                                          \
    stack[sp + 1] = mem[(E)->a];                                                                       \
    mem[(E)->b] = stack[sp + 1];                                                                       \
    --memoryControlHeight;                                                                             \
    std::swap(mem[(E)->c], memoryControl[static_cast<size_t>(memoryControlHeight)]);                   \
    --registerHeight;                                                                                  \
    line = returns[static_cast<size_t>(returnHeight--)]
#define F_EPILOGUE(NEXT)                                                                               \
    if (F_EPILOGUE_FAILS()) [[unlikely]]                                                               \
        goto handover;                                                                                 \
    F_EPILOGUE_EFFECTS(o);                                                                             \
    NEXT;
f_epilogue: F_EPILOGUE(FNEXT())
f_epilogue_t: F_EPILOGUE(FLINEEND(0, false))
#undef F_EPILOGUE
f_addkg: if (sp > EvalStackSize - 2) [[unlikely]] goto handover; mem[o->b] = add(mem[o->a], o->c); FNEXT();
f_addkg_t: if (sp > EvalStackSize - 2) [[unlikely]] goto handover; mem[o->b] = add(mem[o->a], o->c); FFALL();
f_addgg: if (sp > EvalStackSize - 2) [[unlikely]] goto handover; mem[o->b] = add(mem[o->a], mem[o->c]); FNEXT();
f_addgg_t: if (sp > EvalStackSize - 2) [[unlikely]] goto handover; mem[o->b] = add(mem[o->a], mem[o->c]); FFALL();
f_pushgincrjump: FROOM(); stack[sp + 1] = add(mem[o->a], 1); ++sp; line = o->c; FBRANCH();
f_pushlincrjump: { FLOCAL(a, o->a, o->b); FROOM(); stack[sp + 1] = add(mem[a], 1); ++sp; line = o->c; FBRANCH(); }
    // The pop leaves room for the push.
f_storegpushk: FNEED(1); mem[o->a] = stack[sp]; stack[sp] = o->b; FNEXT();
f_storegpushk_t: FNEED(1); mem[o->a] = stack[sp]; stack[sp] = o->b; FFALL();
f_storelpushk: { FLOCAL(a, o->a, o->b); FNEED(1); mem[a] = stack[sp]; stack[sp] = o->c; FNEXT(); }
f_storelpushk_t: { FLOCAL(a, o->a, o->b); FNEED(1); mem[a] = stack[sp]; stack[sp] = o->c; FFALL(); }
f_sptr: { FNEED(2); const int32_t a = stack[sp]; FADDR(a); mem[a] = stack[sp - 1]; sp -= 2; FNEXT(); }
f_test: {
    FNEED(2);
    if (rangeCheck) {
        const int32_t a = stack[sp], i = stack[sp - 1];
        FADDR(a);
        if (i < 0 || i >= mem[a])
            goto handover;
    }
    FNEXT();
}
f_jump: line = o->a; FBRANCH();
#define F_IFNO(NEXT)                                                                                \
    {                                                                                               \
    FNEED(1);                                                                                       \
    const bool no = stack[sp--] == 0;                                                               \
    if (no) {                                                                                       \
        line = o->a;                                                                                \
        FBRANCH();                                                                                  \
    }                                                                                               \
    NEXT;                                                                                           \
}
f_ifno: F_IFNO(FNEXT())
f_ifno_t: F_IFNO(FFALL())
#undef F_IFNO
f_subr:
    if (returnHeight >= ReturnStackSize) [[unlikely]]
        goto handover;
    returns[static_cast<size_t>(++returnHeight)] = line + o->delta;
    line = o->a;
    FBRANCH();
#define F_RETN(NEXT)                                                                                \
    if (returnHeight <= 0 || returns[static_cast<size_t>(returnHeight)] < 0) [[unlikely]]           \
        goto handover;                                                                              \
    line = returns[static_cast<size_t>(returnHeight--)];                                            \
    NEXT;
f_retn: F_RETN(FNEXT())
f_retn_t: F_RETN(FLINEEND(0, false))
#undef F_RETN
#define F_PSSR(NEXT)                                                                                \
    if (registerHeight >= RegisterStackSize) [[unlikely]]                                           \
        goto handover;                                                                              \
    registers[static_cast<size_t>(++registerHeight)] = o->a;                                        \
    NEXT;
f_pssr: F_PSSR(FNEXT())
f_pssr_t: F_PSSR(FFALL())
#undef F_PSSR
f_plsr:
    if (registerHeight <= 0) [[unlikely]]
        goto handover;
    --registerHeight;
    FNEXT();
f_ldmt: FROOM(); stack[sp + 1] = memoryControl[static_cast<size_t>(memoryControlHeight)]; ++sp; FNEXT();
f_stmt: {
    FNEED(1);
    const int32_t t = stack[sp--];
    memoryControl[static_cast<size_t>(memoryControlHeight)] = t;
    if (t > memoryHigh)
        memoryHigh = t;
    FNEXT();
}
f_ldmb: FROOM(); stack[sp + 1] = mem[o->a]; ++sp; FNEXT();
f_stmb: FNEED(1); mem[o->a] = stack[sp--]; FNEXT();
f_stmb_t: FNEED(1); mem[o->a] = stack[sp--]; FFALL();
// Both limits are checked before anything changes; the exact path shows their messages.
#define F_MEMC(NEXT)                                                                                \
    {                                                                                               \
    if (memoryControlHeight >= MemoryControlSize) [[unlikely]]                                      \
        goto handover;                                                                              \
    const int32_t t = memoryControl[static_cast<size_t>(memoryControlHeight)];                      \
    const int32_t newTop = add(t, o->b);                                                            \
    const int high = newTop > memoryHigh ? newTop : memoryHigh;                                     \
    if (preventCollision && high > heapBase) [[unlikely]]                                           \
        goto handover;                                                                              \
    memoryControl[static_cast<size_t>(memoryControlHeight)] = mem[o->a];                            \
    mem[o->a] = t;                                                                                  \
    memoryControl[static_cast<size_t>(++memoryControlHeight)] = newTop;                             \
    memoryHigh = high;                                                                              \
    NEXT;                                                                                           \
}
f_memc: F_MEMC(FNEXT())
f_memc_t: F_MEMC(FFALL())
#undef F_MEMC
// What the fused PSSR, MEMC and STVV do once their own checks passed: the collision and target
// checks (failing, the PSSR runs as it is), then the three effects. Shared by the operation at a
// line end and the one inside a unit, which differ only in what they check first and go on to.
#define PROLOGUE_EFFECTS()                                                                          \
    const int32_t t = memoryControl[static_cast<size_t>(memoryControlHeight)];                      \
    const int32_t newTop = add(t, o->c);                                                            \
    const int high = newTop > memoryHigh ? newTop : memoryHigh;                                     \
    const int64_t target = int64_t(o->d == o->b ? t : mem[o->d]) + o->a;                           \
    if ((preventCollision && high > heapBase) || !inMemory(target)) [[unlikely]] {                 \
        o = pssr;                                                                                   \
        goto* o->handler;                                                                           \
    }                                                                                               \
    registers[static_cast<size_t>(++registerHeight)] = pssr->a;                                     \
    memoryControl[static_cast<size_t>(memoryControlHeight)] = mem[o->b];                            \
    mem[o->b] = t;                                                                                  \
    memoryControl[static_cast<size_t>(++memoryControlHeight)] = newTop;                             \
    memoryHigh = high;                                                                              \
    mem[target] = stack[sp--]
// PSSR, MEMC and STVV on three lines: every check of the three and of the two line ends between
// them first; if any would need attention, the first line runs as it is (its PSSR follows).
f_prologue_t: {
    const fast::Op* const pssr = o + 1;
    if (cyc + 1 >= stopAt->load(std::memory_order_relaxed) || line + 1 >= lastLine || registerHeight >= RegisterStackSize ||
        memoryControlHeight >= MemoryControlSize || sp < 1) [[unlikely]] {
        o = pssr;
        goto* o->handler;
    }
    PROLOGUE_EFFECTS();
    cyc += 2;
    line += 2;
    FLINEEND(0, false);
}
// The same inside a unit, which has counted the cycles and checked the line ends already: on
// to the operation after the three it stands for.
f_prologuerun: {
    const fast::Op* const pssr = o + 1;
    if (registerHeight >= RegisterStackSize || memoryControlHeight >= MemoryControlSize || sp < 1) [[unlikely]] {
        o = pssr;
        goto* o->handler;
    }
    PROLOGUE_EFFECTS();
    o += 4;
    goto* o->handler;
}
#undef PROLOGUE_EFFECTS
// The result move and the epilogue of the next line: every check of both and of the line end
// between them first; if any would need attention, the first line runs as it is (its MoveLL
// follows).
f_moveepilogue_t: {
    const fast::Op* const move = o + 1;
    const fast::Op* const epilogue = o + 2;
    const int64_t from = int64_t(mem[move->a]) + move->b;
    const int64_t to = int64_t(mem[move->c]) + move->d;
    if (cyc >= stopAt->load(std::memory_order_relaxed) || line >= lastLine || !inMemory(from) || !inMemory(to) ||
        F_EPILOGUE_FAILS()) [[unlikely]] {
        o = move;
        goto* o->handler;
    }
    mem[to] = mem[from];
    F_EPILOGUE_EFFECTS(epilogue);
    cyc += static_cast<uint64_t>(o->a);
    FLINEEND(0, false);
}
// The same inside a unit, whose entry has made the line end between them unobservable.
f_moveepiloguerun_t: {
    const fast::Op* const move = o + 1;
    const int64_t from = int64_t(mem[move->a]) + move->b;
    const int64_t to = int64_t(mem[move->c]) + move->d;
    if (!inMemory(from) || !inMemory(to) || F_EPILOGUE_FAILS()) [[unlikely]] {
        o = move;
        goto* o->handler;
    }
    mem[to] = mem[from];
    F_EPILOGUE_EFFECTS(o + 2);
    FLINEEND(0, false);
}
#undef F_EPILOGUE_FAILS
#undef F_EPILOGUE_EFFECTS
f_memr:
    if (memoryControlHeight <= 0) [[unlikely]]
        goto handover;
    --memoryControlHeight;
    std::swap(mem[o->a], memoryControl[static_cast<size_t>(memoryControlHeight)]);
    FNEXT();
f_hfix: heapFix = heapTop; FNEXT();

    // A binary operation on the two top values, and fused with the push of its second value:
    // the push needs room even though the value never reaches the stack.
#define FBINARY(name, expr)                                                                         \
    f_##name: { FNEED(2); const int32_t b = stack[sp]; const int32_t a = stack[sp - 1];             \
        stack[--sp] = (expr); FNEXT(); }                                                            \
    f_##name##_k: { FNEED(1); FROOM(); const int32_t b = o->a; const int32_t a = stack[sp];         \
        stack[sp] = (expr); FNEXT(); }                                                              \
    f_##name##_g: { FNEED(1); FROOM(); const int32_t b = mem[o->a]; const int32_t a = stack[sp];    \
        stack[sp] = (expr); FNEXT(); }                                                              \
    f_##name##_l: { FLOCAL(ad, o->a, o->b); FNEED(1); FROOM(); const int32_t b = mem[ad];           \
        const int32_t a = stack[sp]; stack[sp] = (expr); FNEXT(); }
    FBINARY(plus, add(a, b))
    FBINARY(subt, sub(a, b))
    FBINARY(mult, mul(a, b))
    FBINARY(and, a & b)
    FBINARY(or, a | b)
    FBINARY(xor, a ^ b)
    FBINARY(maxi, a > b ? a : b)
    FBINARY(mini, a < b ? a : b)
    FBINARY(eqal, a == b ? -1 : 0)
    FBINARY(noeq, a != b ? -1 : 0)
    FBINARY(less, a < b ? -1 : 0)
    FBINARY(more, a > b ? -1 : 0)
    FBINARY(lseq, a <= b ? -1 : 0)
    FBINARY(mreq, a >= b ? -1 : 0)
    // Division by zero hands over; -1 also covers the most negative value, which / and % cannot.
#define FDIVIDE(name, expr)                                                                         \
    f_##name: { FNEED(2); const int32_t b = stack[sp]; if (b == 0) { goto handover; }               \
        const int32_t a = stack[sp - 1]; stack[--sp] = (expr); FNEXT(); }                           \
    f_##name##_k: { FNEED(1); FROOM(); const int32_t b = o->a; if (b == 0) { goto handover; }       \
        const int32_t a = stack[sp]; stack[sp] = (expr); FNEXT(); }                                 \
    f_##name##_g: { FNEED(1); FROOM(); const int32_t b = mem[o->a]; if (b == 0) { goto handover; }  \
        const int32_t a = stack[sp]; stack[sp] = (expr); FNEXT(); }                                 \
    f_##name##_l: { FLOCAL(ad, o->a, o->b); FNEED(1); FROOM(); const int32_t b = mem[ad];           \
        if (b == 0) { goto handover; } const int32_t a = stack[sp]; stack[sp] = (expr); FNEXT(); }
    FDIVIDE(div, b == -1 ? neg(a) : a / b)
    FDIVIDE(mod, b == -1 ? 0 : a % b)
    // A comparison and the IFNO after it (target line - 1 in C).
#define FCOMPAREIFNO(name, sfx, cond, NEXT)                                                               \
    f_##name##_if##sfx: { FNEED(2); const int32_t b = stack[sp]; const int32_t a = stack[sp - 1];         \
        sp -= 2; if (!(cond)) { line = o->c; FBRANCH(); } NEXT; }                                         \
    f_##name##_kif##sfx: { FNEED(1); FROOM(); const int32_t b = o->a; const int32_t a = stack[sp--];      \
        if (!(cond)) { line = o->c; FBRANCH(); } NEXT; }                                                  \
    f_##name##_gif##sfx: { FNEED(1); FROOM(); const int32_t b = mem[o->a]; const int32_t a = stack[sp--]; \
        if (!(cond)) { line = o->c; FBRANCH(); } NEXT; }                                                  \
    f_##name##_lif##sfx: { FLOCAL(ad, o->a, o->b); FNEED(1); FROOM(); const int32_t b = mem[ad];          \
        const int32_t a = stack[sp--]; if (!(cond)) { line = o->c; FBRANCH(); } NEXT; }
    FCOMPAREIFNO(eqal, , a == b, FNEXT())
    FCOMPAREIFNO(eqal, _t, a == b, FFALL())
    FCOMPAREIFNO(noeq, , a != b, FNEXT())
    FCOMPAREIFNO(noeq, _t, a != b, FFALL())
    FCOMPAREIFNO(less, , a < b, FNEXT())
    FCOMPAREIFNO(less, _t, a < b, FFALL())
    FCOMPAREIFNO(more, , a > b, FNEXT())
    FCOMPAREIFNO(more, _t, a > b, FFALL())
    FCOMPAREIFNO(lseq, , a <= b, FNEXT())
    FCOMPAREIFNO(lseq, _t, a <= b, FFALL())
    FCOMPAREIFNO(mreq, , a >= b, FNEXT())
    FCOMPAREIFNO(mreq, _t, a >= b, FFALL())
    // A global or local against a constant, then IFNO (target line - 1 in D).
#define FCOMPARECONST(name, sfx, cond, NEXT)                                                                \
    f_##name##_gkif##sfx: { if (sp > EvalStackSize - 2) [[unlikely]] goto handover;                         \
        const int32_t a = mem[o->a]; const int32_t b = o->c;                                                \
        if (!(cond)) { line = o->d; FBRANCH(); } NEXT; }                                                    \
    f_##name##_lkif##sfx: { FLOCAL(ad, o->a, o->b); if (sp > EvalStackSize - 2) [[unlikely]] goto handover; \
        const int32_t a = mem[ad]; const int32_t b = o->c;                                                  \
        if (!(cond)) { line = o->d; FBRANCH(); } NEXT; }
    FCOMPARECONST(eqal, , a == b, FNEXT())
    FCOMPARECONST(eqal, _t, a == b, FFALL())
    FCOMPARECONST(noeq, , a != b, FNEXT())
    FCOMPARECONST(noeq, _t, a != b, FFALL())
    FCOMPARECONST(less, , a < b, FNEXT())
    FCOMPARECONST(less, _t, a < b, FFALL())
    FCOMPARECONST(more, , a > b, FNEXT())
    FCOMPARECONST(more, _t, a > b, FFALL())
    FCOMPARECONST(lseq, , a <= b, FNEXT())
    FCOMPARECONST(lseq, _t, a <= b, FFALL())
    FCOMPARECONST(mreq, , a >= b, FNEXT())
    FCOMPARECONST(mreq, _t, a >= b, FFALL())
#undef FCOMPARECONST
#undef FBINARY
#undef FDIVIDE
#undef FCOMPAREIFNO
#undef FNEXT
#undef FNEED
#undef FROOM
#undef FADDR
#undef FLOCAL
#undef FLINEEND
#undef FBRANCH
#undef FFALL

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

#include "fastpath.h"

#include "PCodeTypes.h"
#include "machine.h"

#include <climits>

namespace skelmar::machine::fast {

namespace {

struct Raw {
    Op op;
    int k = 0;        // the instruction's number within the line, from 1
    bool run = false; // a fused run, which fuses no further
};

int binaryKind(int code)
{
    using namespace op;
    switch (code) {
    case PLUS: return Plus;
    case SUBT: return Subt;
    case MULT: return Mult;
    case AND_: return And;
    case OR_: return Or;
    case XOR_: return Xor;
    case MAXI: return Maxi;
    case MINI: return Mini;
    case DIV: return Div;
    case MOD: return Mod;
    case EQAL: return Eqal;
    case NOEQ: return Noeq;
    case LESS: return Less;
    case MORE: return More;
    case LSEQ: return Lseq;
    case MREQ: return Mreq;
    default: return -1;
    }
}

// One instruction at position p as an operation; `operands` is how many values it reads past its
// code, `leaves` whether it always ends the line. Returns false for what the exact interpreter
// must do (including an inline operand that would fault).
bool decodeOne(const int32_t* v, int p, int code, Op& o, int& operands, bool& leaves)
{
    using namespace op;
    operands = 0;
    leaves = false;
    auto cellOperand = [&](int64_t a) {
        o.a = static_cast<int32_t>(a);
        return Machine::inMemory(a);
    };
    auto target = [&](int32_t t) {
        o.a = t - 1;
        return t >= 1;
    };
    if (const int b = binaryKind(code); b >= 0) {
        o.kind = static_cast<uint16_t>(b);
        return true;
    }
    switch (code) {
    case NUL: o.kind = Nul; return true;
    case DUPL: o.kind = Dupl; return true;
    case SWAP: o.kind = Swap; return true;
    case INCR: o.kind = Incr; return true;
    case DECR: o.kind = Decr; return true;
    case NOT_: o.kind = Not; return true;
    case NEG: o.kind = Neg; return true;
    case ABS: o.kind = Abs; return true;
    case LDIN:
    case LDAG:
        o.kind = PushK;
        o.a = v[p + 1];
        operands = 1;
        return true;
    case MXIN:
        o.kind = PushK;
        o.a = INT_MAX;
        return true;
    case LDVG:
        o.kind = PushG;
        operands = 1;
        return cellOperand(v[p + 1]);
    case LDVV:
    case LDAR:
    case LDVR:
    case LDAV:
    case STVV:
    case STAR:
    case STVR:
    case ZERO:
        o.kind = code == LDVV || code == LDAR ? PushL
                 : code == LDVR               ? PushR
                 : code == LDAV               ? PushAV
                 : code == STVR               ? StoreR
                 : code == ZERO               ? ZeroL
                                              : StoreL;
        o.b = v[p + 2];
        operands = 2;
        return cellOperand(int64_t(9) + v[p + 1]);
    case STVG:
        o.kind = StoreG;
        operands = 1;
        return cellOperand(v[p + 1]);
    case LPTR: o.kind = Lptr; return true;
    case SPTR: o.kind = Sptr; return true;
    case TEST: o.kind = Test; return true;
    case JUMP:
    case SUBR:
        o.kind = code == JUMP ? Jump : Subr;
        operands = 1;
        leaves = true;
        return target(v[p + 1]);
    case IFNO:
        o.kind = Ifno;
        operands = 1;
        return target(v[p + 1]);
    case RETN: o.kind = Retn; return true;
    case PSSR:
        o.kind = Pssr;
        o.a = v[p + 1];
        operands = 1;
        return true;
    case PLSR: o.kind = Plsr; return true;
    case LDMT: o.kind = Ldmt; return true;
    case STMT: o.kind = Stmt; return true;
    case LDMB:
    case STMB:
    case MEMR:
        o.kind = code == LDMB ? Ldmb : code == STMB ? Stmb : Memr;
        operands = 1;
        return cellOperand(int64_t(9) + v[p + 1]);
    case MEMC:
        o.kind = Memc;
        o.b = v[p + 2];
        operands = 2;
        return cellOperand(int64_t(9) + v[p + 1]);
    case HFIX: o.kind = Hfix; return true;
    // Work on the stacks, memory and heap only: no window, no line or trace registers. A fault
    // or a heap overflow (whose message box ends the line) still leaves the fast path.
    case ROTA: case RAND: case CPTR: case ZPTR: case HCLR:
    case DIVM: case SQRT: case HYP: case ROOT: case POWR: case LOG: case ALOG: case LN: case EXP:
    case SIN: case COS: case TAN: case ASIN: case ACOS: case ATAN: case PI:
    case CTOS: case ITOS: case HEXS: case SVAL: case QTOS: case QVAL: case SCAT: case SLEN: case CASE:
    case COPY: case DELS: case INSS: case POSS:
    case SEQL: case SNEQ: case SLES: case SMOR: case SLEQ: case SMEQ: case SMAX: case SMIN:
        o.kind = Slow;
        o.a = code;
        return true;
    default:
        return false;
    }
}

// Adjacent operations the emitter produces together, as one. Every fused operation makes all its
// checks before it changes anything, so that a failing one hands over its first instruction.
bool fusePair(const Raw& x, const Raw& y, Op& out)
{
    const int xk = x.op.kind, yk = y.op.kind;
    out = x.op;
    const bool push = xk == PushK || xk == PushG || xk == PushL;
    if (push && yk >= Plus && yk <= BinaryLast) {
        if (xk == PushK && (yk == Div || yk == Mod) && x.op.a == 0)
            return false;
        const int base = xk == PushK ? BinaryK : xk == PushG ? BinaryG : BinaryL;
        out.kind = static_cast<uint16_t>(base + (yk - Plus));
        return true;
    }
    if (yk == Ifno) {
        auto compareForm = [&](int base) { return xk >= base + (Eqal - Plus) && xk <= base + (Mreq - Plus); };
        int forms[4] = {Plus, BinaryK, BinaryG, BinaryL};
        int ifno[4] = {CompareIfno, CompareIfnoK, CompareIfnoG, CompareIfnoL};
        for (int f = 0; f < 4; ++f) {
            if (compareForm(forms[f])) {
                out.kind = static_cast<uint16_t>(ifno[f] + (xk - forms[f] - (Eqal - Plus)));
                out.c = y.op.a;
                return true;
            }
        }
        return false;
    }
    if (yk == StoreG && (xk == PushK || xk == PushG)) {
        out.kind = xk == PushK ? MoveKG : MoveGG;
        out.b = y.op.a;
        return true;
    }
    if (yk == StoreG && xk == PushL) {
        out.kind = MoveLG;
        out.c = y.op.a;
        return true;
    }
    if (yk == StoreL && (xk == PushK || xk == PushG)) {
        out.kind = xk == PushK ? MoveKL : MoveGL;
        out.b = y.op.a;
        out.c = y.op.b;
        return true;
    }
    if (xk == PushG && (yk == Incr || yk == Decr)) {
        out.kind = yk == Incr ? PushGIncr : PushGDecr;
        return true;
    }
    return false;
}

// Longer runs the emitter produces, matched on the unfused operations at raw[i]; returns how many
// operations the match covers (0: none).
int fuseRun(const std::vector<Raw>& raw, size_t i, Op& out)
{
    auto kind = [&](size_t k) -> int { return i + k < raw.size() ? raw[i + k].op.kind : -1; };
    const Op& x = raw[i].op;
    out = x;
    // Array element address.
    if ((kind(0) == PushG || kind(0) == PushL) && (kind(1) == PushG || kind(1) == PushL) && kind(2) == Swap &&
        kind(3) == Test && kind(4) == Plus && kind(5) == Incr) {
        const Op& y = raw[i + 1].op;
        out.kind = static_cast<uint16_t>(x.kind == PushG ? (y.kind == PushG ? ElemGG : ElemGL)
                                                         : (y.kind == PushG ? ElemLG : ElemLL));
        out.c = y.a;
        out.d = y.b;
        return 6;
    }
    if ((kind(0) == PushK || kind(0) == PushG) && kind(1) == Swap && kind(2) == Sptr) {
        out.kind = kind(0) == PushK ? StoreIndK : StoreIndG;
        return 3;
    }
    if (kind(0) == Lptr && kind(1) == Ifno) {
        out.kind = LptrIfno;
        out.c = raw[i + 1].op.a;
        return 2;
    }
    if (kind(0) == Ldmb && kind(1) == Stmb && kind(2) == Memr && kind(3) == Plsr && kind(4) == Retn) {
        out.kind = Epilogue;
        out.b = raw[i + 1].op.a;
        out.c = raw[i + 2].op.a;
        return 5;
    }
    if (kind(0) == PushG && (kind(1) == PushK || kind(1) == PushG) && kind(2) == Plus && kind(3) == StoreG) {
        out.kind = kind(1) == PushK ? AddKG : AddGG;
        out.c = raw[i + 1].op.a;
        out.b = raw[i + 3].op.a;
        return 4;
    }
    if ((kind(0) == PushG || kind(0) == PushL) && kind(1) == Incr && kind(2) == Jump) {
        out.kind = kind(0) == PushG ? PushGIncrJump : PushLIncrJump;
        out.c = raw[i + 2].op.a;
        return 3;
    }
    // Only before the line's end: elsewhere the constant is better fused with what uses it.
    if ((kind(0) == StoreG || kind(0) == StoreL) && kind(1) == PushK && kind(2) == End) {
        out.kind = kind(0) == StoreG ? StoreGPushK : StoreLPushK;
        (kind(0) == StoreG ? out.b : out.c) = raw[i + 1].op.a;
        return 2;
    }
    if ((kind(0) == PushG || kind(0) == PushL) && kind(1) == PushK && isCompare(kind(2)) && kind(3) == Ifno) {
        out.kind = static_cast<uint16_t>((kind(0) == PushG ? CompareIfnoGK : CompareIfnoLK) + (kind(2) - Eqal));
        out.c = raw[i + 1].op.a;
        out.d = raw[i + 3].op.a;
        return 4;
    }
    if (kind(0) == PushL && kind(1) == PushL && kind(2) == Plus && kind(3) == StoreL && raw[i + 1].op.a == x.a &&
        raw[i + 3].op.a == x.a) {
        out.kind = AddLL;
        out.c = raw[i + 1].op.b;
        out.d = raw[i + 3].op.b;
        return 4;
    }
    if (kind(0) == PushL && (kind(1) == Incr || kind(1) == Decr) && kind(2) == StoreL && raw[i + 2].op.a == x.a) {
        out.kind = kind(1) == Incr ? IncrLL : DecrLL;
        out.c = raw[i + 2].op.b;
        return 3;
    }
    if ((kind(0) == PushG || kind(0) == PushL) && kind(1) == kind(0) && kind(2) == PushK && kind(3) == Mult &&
        kind(4) == Plus && kind(5) == PushK && kind(6) == Mod && kind(7) == (kind(0) == PushG ? StoreG : StoreL)) {
        const Op& y = raw[i + 1].op;
        const Op& z = raw[i + 7].op;
        const int32_t m = raw[i + 5].op.a;
        auto half = [](int32_t h) { return h >= INT16_MIN && h <= INT16_MAX; };
        auto pack = [](int32_t lo, int32_t hi) {
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) | (static_cast<uint32_t>(hi) << 16));
        };
        const bool global = kind(0) == PushG;
        // Cells are inside the memory's range, which fits a half.
        if (m != 0 && m != -1 &&
            (global || (y.a == x.a && z.a == x.a && half(x.b) && half(y.b) && half(z.b)))) {
            out.kind = global ? AffineModG : AffineModL;
            out.a = global ? pack(x.a, y.a) : pack(x.a, z.b);
            out.b = global ? z.a : pack(x.b, y.b);
            out.c = raw[i + 2].op.a;
            out.d = m;
            return 8;
        }
    }
    if (kind(0) == PushL && kind(1) == PushK && (kind(2) == Plus || kind(2) == Subt)) {
        out.kind = kind(2) == Plus ? PushLPlusK : PushLSubtK;
        out.c = raw[i + 1].op.a;
        return 3;
    }
    if (kind(0) == PushL && kind(1) == StoreL) {
        out.kind = MoveLL;
        out.c = raw[i + 1].op.a;
        out.d = raw[i + 1].op.b;
        return 2;
    }
    return 0;
}

// The FOR step, head and test inside a unit (fastpath.h: ForStepG, ForStepL) when the three
// operations are x, y, z; the comparison does not end the unit (an operation follows it).
bool fuseForStep(const Op& x, const Op& y, const Op& z, Op& out)
{
    out = x;
    if (x.kind == PushGIncr && y.kind == StoreGPushK && z.kind >= CompareIfnoG && z.kind < CompareIfnoG + 6) {
        out.kind = static_cast<uint16_t>(ForStepG + (z.kind - CompareIfnoG));
        out.b = y.a;
        out.c = y.b;
        out.d = z.a;
        return true;
    }
    auto half = [](int32_t h) { return h >= INT16_MIN && h <= INT16_MAX; };
    if (x.kind == PushLPlusK && y.kind == StoreLPushK && z.kind >= CompareIfnoL && z.kind < CompareIfnoL + 6 &&
        y.a == x.a && z.a == x.a && half(x.b) && half(y.b)) {
        out.kind = static_cast<uint16_t>(ForStepL + (z.kind - CompareIfnoL));
        out.b = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(x.b)) | (static_cast<uint32_t>(y.b) << 16));
        out.d = z.b;
        return true;
    }
    return false;
}

} // namespace

Op* OpStore::allocate(size_t n)
{
    if (!blocks_.empty() && used_ + n > BlockSize) {
        ++block_;
        used_ = 0;
    }
    if (block_ >= blocks_.size())
        blocks_.push_back(std::make_unique<Op[]>(BlockSize));
    Op* p = blocks_[block_].get() + used_;
    used_ += n;
    return p;
}

int decodeLine(const PCodeLine& line, std::vector<Op>& ops, bool fuse)
{
    const int32_t* v = line.values.data();
    const int count = line.count;
    // Kept from one line to the next, so that decoding allocates only while they grow.
    static thread_local std::vector<Raw> raw, runs, fused;
    raw.clear();
    fused.clear();
    int p = 1;
    int k = 0;
    int n = 0;
    // A line longer than a line can be is left to the exact interpreter.
    for (bool tooLong = count > MaxLineValues;;) {
        const int code = count > 0 ? v[p] : 0; // an empty line still executes one NULL
        ++k;
        Raw r;
        r.k = k;
        r.op.pos = static_cast<uint16_t>(p);
        int operands = 0;
        bool leaves = false;
        if (tooLong || !decodeOne(v, p, code, r.op, operands, leaves)) {
            r.op = Op{};
            r.op.kind = Handover;
            r.op.pos = static_cast<uint16_t>(p);
            raw.push_back(r);
            n = k;
            break;
        }
        r.op.exitPos = static_cast<uint16_t>(p + operands);
        raw.push_back(r);
        p += operands;
        if (leaves) {
            n = k;
            break;
        }
        if (p >= count) {
            Raw end;
            end.k = k;
            end.op.kind = End;
            end.op.exitPos = static_cast<uint16_t>(p);
            raw.push_back(end);
            n = k;
            break;
        }
        ++p;
    }

    // Fusing: first the emitter's longer runs, then pairs; a pair is replaced by its fused
    // operation, which may fuse again with the next.
    if (fuse) {
        runs.clear();
        for (size_t i = 0; i < raw.size();) {
            Op f;
            const int covered = raw[i].op.kind == End || raw[i].op.kind == Handover ? 0 : fuseRun(raw, i, f);
            if (covered == 0) {
                runs.push_back(raw[i++]);
                continue;
            }
            const Raw& last = raw[i + static_cast<size_t>(covered) - 1];
            Raw r;
            r.op = f;
            r.k = raw[i].k;
            r.op.exitPos = last.op.exitPos;
            r.op.jcorr = static_cast<uint16_t>(n - last.k);
            r.run = true;
            runs.push_back(r);
            i += static_cast<size_t>(covered);
        }
        raw.swap(runs);
    }
    for (const Raw& r : raw) {
        Op f;
        if (fuse && r.op.kind == Nul)
            continue; // nothing to do and nothing that can fail; its cycle is in the line's
        if (r.run) {
            fused.push_back(r);
            continue;
        }
        if (fuse && !fused.empty() && !fused.back().run && r.op.kind != End && r.op.kind != Handover && fusePair(fused.back(), r, f)) {
            Raw& last = fused.back();
            const int first = last.k;
            last.op = f;
            last.op.exitPos = r.op.exitPos;
            last.op.jcorr = static_cast<uint16_t>(n - r.k); // the branch is the later instruction
            last.k = first;
            continue;
        }
        Raw c = r;
        c.op.jcorr = static_cast<uint16_t>(n - r.k);
        fused.push_back(c);
    }
    if (fuse && fused.size() >= 2 && fused.back().op.kind == End && endsLine(fused[fused.size() - 2].op.kind)) {
        fused.pop_back();
        fused.back().op.kind = static_cast<uint16_t>(fused.back().op.kind + KindCount);
    }
    for (Raw& r : fused) {
        r.op.corr = static_cast<uint16_t>(n - r.k);
        ops.push_back(r.op);
    }
    return n;
}

int decodeUnit(const PCodeLine* lines, int first, int last, std::vector<Op>& ops, int& unitLines)
{
    auto returns = [](int k) { return k == Retn || k == Epilogue; };
    const size_t begin = ops.size();
    int counts[MaxUnitLines];
    size_t starts[MaxUnitLines];
    // The lines of the calls made inside the unit whose subroutine has not returned yet.
    int calls[MaxUnitLines];
    int depth = 0;
    int n = 0;
    int total = 0;
    // The previous line's last operation as it was decoded, put back if the unit ends before
    // the line it went on to.
    Op tail;
    bool tailGone = false;
    for (int l = first;;) {
        const size_t start = ops.size();
        const int cycles = decodeLine(lines[l], ops, true);
        // A return before the line's last operation changes the line register while the line
        // goes on; such a line stays a line of its own.
        bool early = false;
        for (size_t i = start; i + 1 < ops.size(); ++i)
            early = early || returns(ops[i].kind % KindCount);
        if (early && n > 0) {
            ops.resize(start);
            if (tailGone)
                ops.push_back(tail);
            else
                ops.back() = tail;
            break;
        }
        for (size_t i = start; i < ops.size(); ++i) {
            ops[i].rline = static_cast<uint16_t>(l);
            ops[i].delta = static_cast<int16_t>(l - first);
        }
        counts[n] = cycles;
        starts[n] = start;
        ++n;
        total += cycles;
        Op& end = ops.back();
        const int k = end.kind;
        // The line the unit goes on with when no branch is taken (0: none).
        int next = 0;
        if (!early) {
            if (k == End || (k >= KindCount && !returns(k - KindCount)))
                next = l + 1;
            else if (k == Jump || k == Subr)
                next = end.a + 1;
            else if (k == PushGIncrJump || k == PushLIncrJump)
                next = end.c + 1;
            else if (k >= KindCount && returns(k - KindCount) && depth > 0)
                next = calls[depth - 1] + 1;
        }
        // Long lines gain little from joining (MaxUnitOps).
        if (next < 1 || next > last || n == MaxUnitLines || ops.size() - begin > MaxUnitOps)
            break;
        // Inside the unit the line end is only the way on to the next line's operations, and a
        // jump, call or return only what it does to the stacks.
        tail = end;
        tailGone = k == End || k == Jump;
        if (tailGone) {
            ops.pop_back();
        } else if (k == Subr) {
            end.kind = SubrRun;
            calls[depth++] = l;
        } else if (k == PushGIncrJump) {
            end.kind = PushGIncr;
        } else if (k == PushLIncrJump) {
            end.kind = PushLPlusK; // its stricter room check only hands over sooner
            end.c = 1;
        } else if (k >= KindCount && returns(k - KindCount)) {
            end.kind = k - KindCount == Retn ? RetnRun : EpilogueRun;
            end.d = calls[--depth];
        } else {
            end.kind = static_cast<uint16_t>(k - KindCount);
        }
        l = next;
    }
    int after = total;
    for (int j = 0; j < n; ++j) {
        after -= counts[j];
        const size_t end = j + 1 < n ? starts[j + 1] : ops.size();
        for (size_t i = starts[j]; i < end && i < ops.size(); ++i) {
            ops[i].corr = static_cast<uint16_t>(ops[i].corr + after);
            ops[i].jcorr = static_cast<uint16_t>(ops[i].jcorr + after);
        }
    }
    // The call's prologue and a function's result move with the epilogue, across the lines the
    // unit joins: the fused operation goes before the operations it stands for, which follow
    // as they are and run whenever one of its checks fails.
    static thread_local std::vector<Op> joined;
    joined.clear();
    for (size_t i = begin; i < ops.size(); ++i) {
        const Op& x = ops[i];
        if (i + 2 < ops.size() && x.kind == Pssr && ops[i + 1].kind == Memc && ops[i + 2].kind == StoreL) {
            Op p = x;
            p.kind = PrologueRun;
            p.b = ops[i + 1].a;
            p.c = ops[i + 1].b;
            p.d = ops[i + 2].a;
            p.a = ops[i + 2].b;
            joined.push_back(p);
        } else if (i + 1 < ops.size() && x.kind == MoveLL && ops[i + 1].kind == KindCount + Epilogue &&
                   ops[i + 1].rline != x.rline) {
            Op p = x;
            p.kind = KindCount + MoveEpilogueRun;
            p.exitPos = ops[i + 1].exitPos;
            joined.push_back(p);
        } else if (Op p; i + 3 < ops.size() && fuseForStep(x, ops[i + 1], ops[i + 2], p)) {
            joined.push_back(p);
        } else if (i + 1 < ops.size() && x.kind == MoveLL && ops[i + 1].kind == EpilogueRun) {
            Op p = x;
            p.kind = MoveEpilogueIn;
            joined.push_back(p);
        }
        joined.push_back(x);
    }
    ops.resize(begin);
    ops.insert(ops.end(), joined.begin(), joined.end());
    unitLines = n;
    return total;
}

void fusePrologue(const PCodeLine* lines, std::vector<Op>& ops)
{
    if (ops.size() != 1 || ops[0].kind != KindCount + Pssr)
        return;
    const int memc = decodeLine(lines[1], ops);
    const int stvv = decodeLine(lines[2], ops);
    if (memc == 1 && stvv == 1 && ops.size() == 3 && ops[1].kind == KindCount + Memc && ops[2].kind == KindCount + StoreL) {
        Op p;
        p.kind = KindCount + Prologue;
        p.b = ops[1].a;
        p.c = ops[1].b;
        p.d = ops[2].a;
        p.a = ops[2].b;
        p.exitPos = ops[2].exitPos; // where the exact line end of the third line would stand
        ops[1] = ops[0];
        ops[0] = p;
        ops.resize(2);
        return;
    }
    ops.resize(1);
}

void fuseReturn(const PCodeLine* lines, std::vector<Op>& ops)
{
    if (ops.size() != 1 || ops[0].kind != KindCount + MoveLL)
        return;
    const int epilogue = decodeLine(lines[1], ops);
    if (epilogue == 5 && ops.size() == 2 && ops[1].kind == KindCount + Epilogue) {
        Op p;
        p.kind = KindCount + MoveEpilogue;
        p.a = epilogue;
        p.exitPos = ops[1].exitPos; // where the exact line end of the second line would stand
        ops.insert(ops.begin(), p);
        return;
    }
    ops.resize(1);
}

} // namespace skelmar::machine::fast

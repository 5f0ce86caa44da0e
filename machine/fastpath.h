#pragma once
// The interpreter's fast path: PCode lines decoded into runs of operations, used while tracing
// is off.
//
// A line is decoded on its second entry (a line that runs once is not worth it). Each operation
// is one instruction, or a few adjacent ones fused, with its operands read and its static
// checks (inline addresses, jump targets) done at decoding. An operation whose run-time checks
// would fail changes nothing and hands its first instruction to the exact interpreter, which
// then executes the rest of the line: it produces every fault, message and position as it
// always does. Instructions the fast path does not know (strings, reals, canvas, input, TRAC,
// HALT, ...) are handed over the same way.
//
// Cycles are added for the whole line when it is entered; an operation knows how many of them
// belong to instructions after its first (`corr`), and after its branch (`jcorr`), so the count
// is exact again at a hand-over and after a taken branch.

#include <cstdint>
#include <memory>
#include <vector>

namespace skelmar::machine {

struct PCodeLine;

namespace fast {

// Operation kinds. A, B, C are the operation's operands as decoding left them.
enum Kind : uint16_t {
    Handover, // hand the instruction at `pos` to the exact interpreter
    Slow,     // an instruction (code A) of the exact interpreter's that only computes: strings,
              // reals, RAND, ROTA, CPTR, ZPTR, HCLR; run in place, then on with the line
    End,      // end of the line; `b` is the position the exact interpreter would be at
    Nul,
    Dupl,
    Swap,
    Incr,
    Decr,
    Not,
    Neg,
    Abs,
    PushK,  // push A (LDIN, LDAG, MXIN)
    PushG,  // push mem[A] (LDVG), A checked
    PushL,  // push mem[mem[A] + B] (LDVV, LDAR), A = 9 + s checked
    PushR,  // push mem[mem[mem[A] + B]] (LDVR)
    PushAV, // push mem[A] + B (LDAV)
    StoreG, // STVG
    StoreL, // STVV, STAR
    StoreR, // STVR
    ZeroL,  // ZERO
    Lptr,
    Sptr,
    Test,
    Jump,  // A: target line - 1
    Ifno,  // A: target line - 1
    Subr,  // A: target line - 1
    Retn,
    Pssr,
    Plsr,
    Ldmt,
    Stmt,
    Ldmb,
    Stmb,
    Memc,
    Memr,
    Hfix,
    // Binary operations, in this order, each in four forms: on the two top values, and with the
    // second value pushed by PushK, PushG or PushL just before it.
    Plus,
    Subt,
    Mult,
    And,
    Or,
    Xor,
    Maxi,
    Mini,
    Div,
    Mod,
    Eqal,
    Noeq,
    Less,
    More,
    Lseq,
    Mreq,
    BinaryLast = Mreq,
    // + BinaryCount: with a constant (A); + 2 BinaryCount: with a global (A); + 3 BinaryCount:
    // with a local (A, B).
    BinaryK,
    BinaryG = BinaryK + (BinaryLast - Plus + 1),
    BinaryL = BinaryG + (BinaryLast - Plus + 1),
    // Comparison then IFNO (target line - 1 in C), in the four operand forms.
    CompareIfno = BinaryL + (BinaryLast - Plus + 1),
    CompareIfnoK = CompareIfno + 6,
    CompareIfnoG = CompareIfnoK + 6,
    CompareIfnoL = CompareIfnoG + 6,
    // A push followed by a store: the value goes straight to the cell.
    MoveKG = CompareIfnoL + 6, // mem[B] = A
    MoveGG,                    // mem[B] = mem[A]
    MoveLG,                    // mem[C] = mem[mem[A] + B]
    MoveKL,                    // mem[mem[B] + C] = A
    MoveGL,                    // mem[mem[B] + C] = mem[A]
    PushGIncr,                 // push mem[A] + 1
    PushGDecr,                 // push mem[A] - 1
    MoveLL,                    // mem[mem[C] + D] = mem[mem[A] + B]
    // Array element address: the array's address and the index pushed (G: from global A or B;
    // L: from local A,B or C,D), SWAP TEST PLUS INCR.
    ElemGG,
    ElemGL,
    ElemLG,
    ElemLL,
    StoreIndK,     // A SWAP SPTR: the value A to the address on top
    StoreIndG,     // the same with the value of global A
    LptrIfno,      // LPTR IFNO: C target line - 1
    Epilogue,      // LDMB A STMB B MEMR C PLSR RETN
    AddKG,         // mem[B] = mem[A] + C (LDVG LDIN PLUS STVG)
    AddGG,         // mem[B] = mem[A] + mem[C] (LDVG LDVG PLUS STVG)
    PushGIncrJump, // LDVG A INCR JUMP: the FOR step; C target line - 1
    // A global or local compared with a constant, then IFNO: global A or local A,B; the
    // constant C; target line - 1 in D.
    CompareIfnoGK,
    CompareIfnoLK = CompareIfnoGK + 6,
    // The call prologue over three lines of one instruction each, PSSR / MEMC / STVV, as one
    // operation of the first line (always with its line end); the line's PSSR follows it and
    // runs instead whenever a check or a line end between the three would need attention.
    // B, C: MEMC's base cell and size; D, A: STVV's base cell and offset.
    Prologue = CompareIfnoLK + 6,
    PushLPlusK,  // push mem[mem[A] + B] + C (LDVV LDIN PLUS: a call's argument)
    PushLSubtK,  // push mem[mem[A] + B] - C (LDVV LDIN SUBT)
    PushLIncrJump, // LDVV A B INCR JUMP: the FOR step of a local; C target line - 1
    // A store, then the push of a constant that ends the line (the FOR head: the loop variable
    // stored, its limit pushed): global A or local A,B; the constant B or C.
    StoreGPushK,
    StoreLPushK,
    // A function's result moved to its return cell on a line of its own (LDVV STVV), then the
    // epilogue line, as one operation of the first line (always with its line end): the
    // MoveLL of the line follows it and runs instead whenever a check or the line end between
    // the two would need attention, and the epilogue's own operation follows that as data.
    // A: the epilogue line's instruction count.
    MoveEpilogue,
    // Inside a unit, the prologue's PSSR, MEMC and STVV wherever they stand (the three
    // operations follow it and run instead whenever one of their checks would fail); as
    // Prologue, but the unit has already counted the cycles and checked the line ends.
    PrologueRun,
    // Inside a unit, MoveEpilogue across the line end it has made unobservable.
    MoveEpilogueRun,
    // Inside a unit that goes on into the subroutine: SUBR's push of the return line, without
    // the branch (the unit's next operations are the subroutine's).
    SubrRun,
    // Inside a unit, the return of a subroutine the unit called itself: RETN and the epilogue
    // without the branch, handing over unless the return line on top is D, the calling line
    // (the unit's next operations are those of the line after it).
    RetnRun,
    EpilogueRun,
    // MoveEpilogueRun when the epilogue is an EpilogueRun: on to the operation after the two.
    MoveEpilogueIn,
    // A local of one frame set from two of its locals added (LDVV LDVV PLUS STVV) or from one
    // plus or minus one (LDVV INCR STVV, LDVV DECR STVV), all through base cell A: offsets B, C
    // and D (AddLL), B to C (IncrLL, DecrLL). Nothing is stored between their reads of the base
    // cell, so one read serves all.
    AddLL,
    IncrLL,
    DecrLL,
    // A whole line `z := (x + y * K) mod M` (LDV x, LDV y, LDIN K, MULT, PLUS, LDIN M, MOD, STV z)
    // with its values kept in registers, so that a loop's turn waits on one load and one store of
    // z, not on the stack's cells in between. M is neither 0 nor -1. Global form: x in the low
    // and y in the high half of A, z in B, K in C, M in D. Local form, all through one base
    // cell: the base cell in the low and z's offset in the high half of A, x's and y's offsets
    // in B's halves, K in C, M in D (offsets that do not fit a half are not fused).
    AffineModG,
    AffineModL,
    // Inside a unit, the FOR step, the FOR head and the loop's test, as the unit runs them one
    // after the other across the jump: the loop variable pushed plus one (PushGIncr; PushLPlusK),
    // stored with the limit pushed (StoreGPushK; StoreLPushK), then the limit compared with a
    // variable (CompareIfnoG; CompareIfnoL, not ending the unit) and the branch, in the six
    // comparisons' order. The three operations follow it and run instead whenever one of their
    // checks would fail (for locals, also when the store would change the base cell); the
    // branch leaves as the comparison's. Global form: the stepped cell A, the stored cell B, the
    // limit C, the compared cell D. Local form, all through base cell A: the step C, the
    // stepped, stored and compared offsets in B's halves and D (halves that do not fit are not
    // fused); the limit is the StoreLPushK's.
    ForStepG,
    ForStepL = ForStepG + 6,
    // Not an operation: the handler a line's state starts with, which goes back to the line
    // entry to decode the line (so that the line end need not look whether it is decoded).
    Undecoded = ForStepL + 6,
    KindCount = Undecoded + 1
};
constexpr int BinaryCount = BinaryLast - Plus + 1;
// An operation that is the last of its line does the line end itself (kind + KindCount) when it
// is one of these, the ones the emitter puts last; End then goes.
constexpr bool endsLine(int k)
{
    switch (k) {
    case PushK: case PushG: case PushL: case StoreG: case StoreL: case MoveKG: case MoveGG: case MoveLG:
    case MoveKL: case MoveGL: case MoveLL: case StoreIndK: case StoreIndG: case AddKG: case AddGG: case Stmb:
    case Epilogue: case Retn: case Pssr: case Memc: case Ifno: case LptrIfno: case StoreGPushK: case StoreLPushK:
    case AddLL: case IncrLL: case DecrLL: case AffineModG: case AffineModL:
        return true;
    default:
        return (k >= CompareIfno && k < MoveKG) || (k >= CompareIfnoGK && k < CompareIfnoLK + 6);
    }
}
constexpr bool isCompare(int k) { return k >= Eqal && k <= Mreq; }

struct Op {
    const void* handler = nullptr;
    int32_t a = 0, b = 0, c = 0, d = 0;
    uint16_t kind = Handover; // + KindCount: the operation also ends its line
    uint16_t pos = 0;   // position of the first instruction
    uint16_t corr = 0;  // instructions of the line after the first one of this operation
    uint16_t jcorr = 0; // instructions of the line after the branch of this operation
    uint16_t exitPos = 0; // position after the operation's last instruction and its operands
    uint16_t rline = 0;   // the line the operation's instructions belong to
    int16_t delta = 0;    // rline less the first line of its unit (0 outside a unit)
};

// A unit is a run of lines decoded as one, along the way they run when no conditional branch is
// taken: each line but the last falls through to the next, jumps to it (JUMP, the FOR step),
// calls it (SUBR: the subroutine's lines follow) or returns to it (a return from a subroutine
// called inside the unit: the line after the call follows). None returns before its last
// operation, so that the line register holds the unit's first line throughout and each
// operation knows its own (`delta`). A branch taken inside leaves the unit at its own line end.
// A unit runs only when the cycle count after all of its lines stays below the fast path's stop
// count, so that none of the line ends inside it could be observed; otherwise the line runs
// alone.
struct LineState {
    const Op* unit = nullptr;          // the unit starting at this line (`first` when it is one line)
    const void* unitHandler = nullptr; // unit->handler
    const Op* first = nullptr;         // the line's first operation; null until decoded
    const void* handler = nullptr;     // first->handler, read without waiting for `first`; until
                                       // decoded (unitHandler too) the Undecoded handler
    uint32_t unitCycles = 0;           // instructions of the unit's lines, as `cycles`
    uint16_t cycles = 0;               // instructions the line runs when nothing hands over or branches
    bool seen = false;                 // entered once
};
constexpr int MaxUnitLines = 32;
// A line of more operations than this begins no unit, and a unit takes no further line once it
// holds this many: a long line's line end costs little beside its work, and every line a unit
// spans is decoded again for it. With its last line and the fused operations put in, a unit
// stays well inside an OpStore block.
constexpr size_t MaxUnitOps = 64;

// Decoded operations in blocks that never move, so that a line's state can point at its first
// operation while later lines are decoded. A line's operations are contiguous.
class OpStore {
public:
    void clear() { block_ = 0, used_ = 0; }
    // Room for n operations (n <= BlockSize) in one piece.
    Op* allocate(size_t n);
    static constexpr size_t BlockSize = 8192;

private:
    std::vector<std::unique_ptr<Op[]>> blocks_;
    size_t block_ = 0, used_ = 0;
};

// Appends the operations of `line` to `ops` and returns the number of instructions they cover.
// Every run of operations ends in End, a branch that always leaves the line, or Handover.
int decodeLine(const PCodeLine& line, std::vector<Op>& ops, bool fuse = true);

// Appends the unit starting at line `first` of `lines` (indexed by line number; the store's last
// line is `last`) and returns the instructions of its lines; `unitLines` tells how many lines it
// spans, a line counted each time the unit passes it. Every
// operation's rline and delta are set, and its corrections count the later lines too.
int decodeUnit(const PCodeLine* lines, int first, int last, std::vector<Op>& ops, int& unitLines);

// When `ops` holds just the PSSR of lines[0] and lines[1], lines[2] are MEMC and STVV alone,
// puts Prologue before the PSSR. lines[1] and lines[2] must exist.
void fusePrologue(const PCodeLine* lines, std::vector<Op>& ops);

// When `ops` holds just the MoveLL of lines[0] (ending the line) and lines[1] is an epilogue
// alone, puts MoveEpilogue before the MoveLL and the epilogue's operation after it. lines[1]
// must exist.
void fuseReturn(const PCodeLine* lines, std::vector<Op>& ops);

} // namespace fast
} // namespace skelmar::machine

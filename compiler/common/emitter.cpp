#include "emitter.h"

#include "internal.h"

namespace skelmar::compiler {

using namespace machine::op;
using machine::MaxLineValues;
using machine::MaxPCodeLines;

CompileOptions CompileOptions::from(const machine::Settings& s)
{
    CompileOptions o;
    o.defaultKeyBuffer = s.defaultKeyBuffer;
    o.turtleGlobals = s.turtleGlobals;
    o.initializeLocals = s.initializeLocals;
    o.returnStack = s.returnStack;
    o.memoryControlStack = s.memoryControlStack;
    o.subroutineRegister = s.subroutineRegister;
    o.startCanv = s.startCanv;
    return o;
}

Emitter::Emitter(machine::PCodeStore& st, SymbolTables& sy, LexemeStore& lx, ErrorRecorder& er,
                 const CompileOptions& op)
    : store(st), symbols(sy), lexemes(lx), errors(er), options(op)
{
}

void Emitter::clear()
{
    store.clear();
    jumpOver_ = false;
    storeFull_ = false;
    // Until a lexeme is stamped, a full line or store is recorded against lexeme 0.
    lastStamped_ = 0;
}

int Emitter::count(int line) const
{
    return line >= 0 && line <= MaxPCodeLines ? store.lines[static_cast<size_t>(line)].count : 0;
}

int32_t Emitter::value(int line, int i) const
{
    if (line < 0 || line > MaxPCodeLines)
        return 0;
    const machine::PCodeLine& l = store.lines[static_cast<size_t>(line)];
    return i >= 1 && i <= l.count ? l.values[static_cast<size_t>(i)] : 0;
}

void Emitter::newLine()
{
    if (store.last >= MaxPCodeLines) {
        // Later appends would land on the last line; they are refused from now on.
        storeFull_ = true;
        errors.record(PCodeStoreFull, lastStamped_);
        return;
    }
    ++store.last;
}

void Emitter::appendTo(int line, int32_t v)
{
    if (storeFull_ || line < 0 || line > MaxPCodeLines)
        return;
    machine::PCodeLine& l = store.lines[static_cast<size_t>(line)];
    if (l.count >= MaxLineValues) {
        errors.record(PCodeLineFull, lastStamped_);
        return;
    }
    // The count is raised first, so values are numbered from 1, matching value() and replace().
    l.values[static_cast<size_t>(++l.count)] = v;
}

void Emitter::insert(int line, int i, int32_t v)
{
    const int n = count(line);
    if (i > n) {
        appendTo(line, v);
        return;
    }
    // The last value is duplicated to lengthen the line, then the rest move up from the end so
    // that none is overwritten early. Inserting X as value 2 of A B C gives A B C C, then A B B C,
    // then A X B C.
    appendTo(line, value(line, n));
    for (int j = n; j > i; --j)
        replace(line, j, value(line, j - 1));
    replace(line, i, v);
}

void Emitter::replace(int line, int i, int32_t v)
{
    if (line < 0 || line > MaxPCodeLines)
        return;
    machine::PCodeLine& l = store.lines[static_cast<size_t>(line)];
    if (i >= 1 && i <= l.count)
        l.values[static_cast<size_t>(i)] = v;
}

void Emitter::appendString(std::string_view text)
{
    append(LSTR);
    for (char c : text) {
        // Going through unsigned char keeps codes above 127 positive where char is signed. Zero
        // characters are dropped because 0 ends the string.
        const auto code = static_cast<unsigned char>(c);
        if (code != 0)
            append(code);
    }
    append(0);
}

void Emitter::markCallLine()
{
    if (store.last >= 0 && store.last <= MaxPCodeLines)
        store.lines[static_cast<size_t>(store.last)].patch = true;
}

void Emitter::stamp(int lexeme)
{
    if (lexeme < 1 || lexeme > MaxLexemes)
        return;
    // The reference is the position reached so far, so a lexeme must be stamped after the code it
    // stands for. The same lexeme then locates a later full-line or full-store error.
    SourceModel::stamp(lexemes.edit(lexeme), store.last, count(store.last));
    lastStamped_ = lexeme;
}

int Emitter::forwardJump(int code)
{
    append(code);
    return store.last;
}

// Straight-line code that may be long (array initialisation) continues on a new line rather
// than overflowing its line: execution falls through from one line to the next.
void Emitter::roomFor(int values)
{
    if (count(store.last) + values > MaxLineValues)
        newLine();
}

void Emitter::startupCode()
{
    newLine();
    // T, M - T and M are placeholders here; mainStart() fills them in.
    put(LDIN, 0);
    put(DUPL);
    put(DUPL);
    put(LDIN, 0);
    put(SPTR);
    put(LDIN, 5);
    put(SWAP);
    put(SPTR);
    put(INCR);
    put(LDIN, 5);
    put(ZPTR);
    put(LDIN, 0);
    put(STMT);

    newLine();
    put(HOME);
    put(LDIN, 2);
    put(THIK);
    if (options.defaultKeyBuffer) {
        // The same sequence as BUFR in nativeCommand(), with 32 as its argument: the result of
        // BUFR is kept at address 1.
        put(LDIN, 32);
        put(BUFR);
        put(LDIN, 1);
        put(SPTR);
        put(HFIX);
    }
    // Any setting other than 500 or 2000 gives size 1000 at origin 0. For 2000 the stack receives
    // -1000 twice and then 2000 four times, shared between RESO and CANV, so the order of the two
    // matters.
    int origin = 0, size = 1000;
    if (options.startCanv == 500)
        size = 500;
    else if (options.startCanv == 2000) {
        origin = -1000;
        size = 2000;
    }
    put(LDIN, origin);
    put(DUPL);
    put(LDIN, size);
    put(DUPL);
    put(DUPL);
    put(DUPL);
    put(RESO);
    put(CANV);
}

void Emitter::jumpOverSubroutines()
{
    if (jumpOver_)
        return;
    jumpOver_ = true;
    newLine();
    // Operand 0 is the main program's subroutine number, not a line. The mark lets resolveCalls()
    // replace it with the line where the main program begins.
    put(JUMP, 0);
    markCallLine();
}

void Emitter::mainStart(int beginLexeme)
{
    Tsubr& program = symbols.subroutine(0);
    program.firstLexeme = beginLexeme;
    // The entry is the line after the current one, so the main program's code must begin with
    // newLine().
    program.firstLine = program.entryLine = store.last + 1;
    const int t = symbols.memoryBase;
    const int m = program.memory;
    replace(1, 2, t);
    replace(1, 14, m - t);
    replace(1, 17, m);
    store.mainMemory = m;
}

void Emitter::mainEnd(int endLexeme)
{
    newLine();
    put(HALT);
    Tsubr& program = symbols.subroutine(0);
    program.lastLexeme = endLexeme;
    program.exitLine = store.last;
}

// Lays out one dimension as a length cell at h followed by its elements, which for an outer
// dimension hold the addresses of the inner blocks. `next` is the first free cell and carries over
// between recursive calls. A 2 by 3 array with h = 101 puts 2 in cell 101, the addresses 104 and
// 108 in cells 102 and 103, and 3 in cells 104 and 108; next ends at 112.
void Emitter::globalDimension(const Variable& v, int k, int h, int& next)
{
    const int dims = std::min<int>(v.dimensions, MaxDimensions);
    const int length = v.lengths[static_cast<size_t>(k)];
    roomFor(4);
    put(LDIN, length);
    put(STVG, h);
    next = h + length + 1;
    if (k + 1 >= dims)
        return;
    for (int i = 0; i < length; ++i) {
        const int sub = next;
        roomFor(4);
        put(LDAG, sub);
        put(STVG, h + 1 + i);
        globalDimension(v, k + 1, sub, next);
    }
}

void Emitter::initGlobalArray(int n)
{
    const Variable& v = symbols.variable(n);
    if (!v.array || v.dimensions < 1)
        return;
    newLine();
    const int a = v.index;
    // The variable's own cell holds the address of its block, which starts in the next cell.
    // loadArrayBlock() relies on this.
    put(LDAG, a + 1);
    put(STVG, a);
    int next = 0;
    globalDimension(v, 0, a + 1, next);
}

// The same layout as globalDimension(), with cells relative to the frame of s. The instructions
// carry an extra operand for s, hence the larger room asked for.
void Emitter::localDimension(int s, const Variable& v, int k, int h, int& next)
{
    const int dims = std::min<int>(v.dimensions, MaxDimensions);
    const int length = v.lengths[static_cast<size_t>(k)];
    roomFor(5);
    put(LDIN, length);
    put(STVV, s, h);
    next = h + length + 1;
    if (k + 1 >= dims)
        return;
    for (int i = 0; i < length; ++i) {
        const int sub = next;
        roomFor(6);
        put(LDAV, s, sub);
        put(STAR, s, h + 1 + i);
        localDimension(s, v, k + 1, sub, next);
    }
}

void Emitter::subroutineEntry(int s, int beginLexeme)
{
    Tsubr& r = symbols.subroutine(s);
    r.firstLexeme = beginLexeme;
    r.firstLine = r.entryLine = store.last + 1;
    const int m = r.memory;
    const int p = r.parameterCount;

    if (options.subroutineRegister) {
        newLine();
        put(PSSR, s);
    }
    if (m >= 1) {
        newLine();
        if (options.memoryControlStack) {
            put(MEMC, s, m);
        } else {
            // Without the memory control stack the current memory top becomes the base of s, and
            // the top then rises by m. Nothing is saved here: beginCall() has already pushed the
            // old values.
            put(LDMT);
            put(STMB, s);
            put(LDMT);
            put(LDIN, m);
            put(PLUS);
            put(STMT);
        }
    }
    if (p > 0 || (options.initializeLocals && m > 0)) {
        newLine();
        // Clearing must come before the parameters are stored, or it would wipe them out.
        if (options.initializeLocals) {
            put(LDAV, s, 1);
            put(LDIN, m);
            put(ZPTR);
        }
        // Result slots are numbered before the parameters. With variableBase 10, one result slot
        // and two parameters, first is 12, and variable 13 is stored before 12 because the last
        // argument pushed is on top of the stack.
        const int first = r.variableBase + r.resultSlots + 1;
        for (int n = first + p - 1; n >= first; --n) {
            const Variable& v = symbols.variable(n);
            const int o = v.index;
            switch (v.kind) {
            case Value:
            case RefArray:
                put(STVV, s, o);
                break;
            case Reference:
                put(STAR, s, o);
                break;
            case CopyArray:
                // The caller's block address is already on the stack. One copy of the new block's
                // address goes into the parameter's cell, the other is the target for CPTR, which
                // copies blockSize cells.
                put(LDAV, s, o + 1);
                put(DUPL);
                put(STAR, s, o);
                put(LDIN, v.blockSize);
                put(CPTR);
                break;
            default:
                internalError("Parameter has wrong calling method");
            }
        }
    }
    // Arrays of this frame; a nested subroutine's variables may lie between them.
    for (int n = r.variableBase + r.resultSlots + p + 1; n <= symbols.variableCount; ++n) {
        const Variable& v = symbols.variable(n);
        if (v.context != s || !v.array || v.kind != Local || v.dimensions < 1)
            continue;
        newLine();
        const int o = v.index;
        put(LDAV, s, o + 1);
        put(STAR, s, o);
        int next = 0;
        localDimension(s, v, 0, o + 1, next);
    }
}

void Emitter::subroutineExit(int s, int endLexeme)
{
    newLine();
    Tsubr& r = symbols.subroutine(s);
    r.lastLexeme = endLexeme;
    r.exitLine = store.last;
    if (r.isFunction()) {
        if (r.resultSlots > 0 && !symbols.variable(r.variableBase + 1).assigned)
            errors.record("Sub14send: Function result has not been assigned", endLexeme);
        // The frame's base is kept in the function register so that endCall() can still load the
        // result, cell 1 of that frame, after the frame is given up. This must therefore precede
        // MEMR.
        put(LDMB, s);
        put(STMB, symbols.functionRegister());
    }
    if (r.memory > 0 && options.memoryControlStack)
        put(MEMR, s);
    if (options.subroutineRegister)
        put(PLSR);
    put(options.returnStack ? RETN : PLRJ);
}

Emitter::Call Emitter::beginCall(int s)
{
    Call call;
    call.callee = s;
    call.caller = symbols.current();
    call.memory = symbols.subroutine(s).memory;
    // The caller's base and the memory top go below the arguments, on a line of their own. The
    // main program, subroutine 0, has no base to save.
    if (!options.memoryControlStack && call.memory > 0) {
        newLine();
        if (call.caller != 0)
            put(LDMB, call.caller);
        put(LDMT);
    }
    newLine();
    if (!options.returnStack) {
        // The return line is that of the SUBR, known only after the arguments: a function called
        // in an argument would otherwise return into this call's own argument code.
        put(LDIN, 0);
        call.returnLine = store.last;
        call.returnIndex = count(store.last);
    }
    return call;
}

void Emitter::endCall(const Call& call, int lastLexeme)
{
    put(SUBR, call.callee);
    markCallLine();
    // Points the placeholder under the arguments at the line that now holds the SUBR. Its position
    // was noted in beginCall() because the arguments may have taken several lines.
    if (!options.returnStack)
        replace(call.returnLine, call.returnIndex, store.last);
    // Uses the frame size noted in beginCall(), so that exactly what was pushed there is taken off
    // again.
    const bool restore = !options.memoryControlStack && call.memory > 0;
    const bool function = symbols.subroutine(call.callee).isFunction();
    if (restore || function) {
        newLine();
        if (restore) {
            // Popped in the reverse of the order in beginCall(): the memory top first, then the
            // caller's base.
            put(STMT);
            if (call.caller != 0)
                put(STMB, call.caller);
        }
    }
    stamp(lastLexeme);
    if (function)
        put(LDVV, symbols.functionRegister(), 1);
}

bool Emitter::nativeCommand(int code)
{
    switch (code) {
    case NUL:
        return true;
    case NEWT:
        // Address 0 holds the base of the current turtle's cells; OLDT puts the program's own
        // block, at memoryBase, back there.
        put(LDIN, 0);
        put(SPTR);
        return true;
    case OLDT:
        put(LDIN, symbols.memoryBase);
        put(LDIN, 0);
        put(SPTR);
        return true;
    case RNDC:
        put(RAND);
        put(INCR);
        put(COLR);
        return true;
    case TEXL:
        put(TEXT);
        put(NEWL);
        return true;
    case UPPC:
        put(LDIN, 1);
        put(CASE);
        return true;
    case LOWC:
        put(LDIN, -1);
        put(CASE);
        return true;
    case INCR:
    case DECR:
        // The argument is an address. With 40 on the stack and 7 in cell 40, the stack goes 40 40,
        // then 40 7, 40 8 and 8 40, and SPTR writes 8 to cell 40.
        put(DUPL);
        put(LPTR);
        put(code);
        put(SWAP);
        put(SPTR);
        return true;
    case BUFR:
        put(BUFR);
        put(LDIN, 1);
        put(SPTR);
        put(HFIX);
        return true;
    case ICLR: {
        // Find the last instruction of the line by decoding it, so that an operand is never
        // taken for an instruction code.
        const int line = store.last;
        const int n = count(line);
        const int32_t* values = store.lines[static_cast<size_t>(line)].values.data();
        int last = 0;
        for (int p = 1; p <= n; p += machine::instructionLength(values, p, n))
            last = p;
        // The query's number stays loaded by the LDIN before it; only the INPT that would read the
        // query is exchanged for ICLR.
        if (last > 0 && values[last] == INPT && last == n) {
            replace(line, last, ICLR);
            return true;
        }
        // Requiring last + 1 == n makes sure the line ends with this LDIN and its one operand. Any
        // other argument returns false with nothing emitted.
        if (last > 0 && values[last] == LDIN && last + 1 == n && values[n] >= -10 && values[n] <= 255) {
            put(ICLR);
            return true;
        }
        return false;
    }
    default:
        put(code);
        return true;
    }
}

// The instructions that load, store or take the address of a variable, by where it lives; the
// pointer instruction finishes the access through address 0 when the turtle's attributes are
// not globals (none for an address).
struct Emitter::AccessCodes {
    int global, local, reference, pointer;
};
const Emitter::AccessCodes Emitter::Load{LDVG, LDVV, LDVR, LPTR};
const Emitter::AccessCodes Emitter::Store{STVG, STVV, STVR, SPTR};
const Emitter::AccessCodes Emitter::Address{LDAG, LDAV, LDAR, 0};

void Emitter::access(int n, const AccessCodes& codes)
{
    const Variable& v = symbols.variable(n);
    switch (v.kind) {
    case Global:
    case Private:
        if (!options.turtleGlobals && SymbolTables::isTurtleAttribute(n)) {
            // The base is read from address 0 at run time, so the code follows whichever turtle is
            // current. With memoryBase 20, an attribute at index 23 is reached at that base plus
            // 3.
            put(LDIN, 0);
            put(LPTR);
            put(LDIN, v.index - symbols.memoryBase);
            put(PLUS);
            if (codes.pointer)
                put(codes.pointer);
        } else {
            put(codes.global, v.index);
        }
        return;
    case Local:
    case Value:
        put(codes.local, v.context, v.index);
        return;
    case Reference:
        put(codes.reference, v.context, v.index);
        return;
    default:
        internalError("Variable has wrong calling method");
    }
}

void Emitter::loadVariable(int n) { access(n, Load); }

void Emitter::storeVariable(int n)
{
    access(n, Store);
    if (symbols.variable(n).type == String)
        put(HFIX);
}

void Emitter::pushAddress(int n) { access(n, Address); }

void Emitter::loadArrayBlock(int n)
{
    const Variable& v = symbols.variable(n);
    if (v.context == 0)
        put(LDVG, v.index);
    else
        put(LDVV, v.context, v.index);
}

// Turns a block address and an index into the element's address. The lower bound comes off first
// so that TEST gets a zero-based index, and INCR skips the length cell: block 101 with index 1 and
// lower bound 0 gives 103. When another index follows, LPTR fetches the inner block's address from
// that cell.
void Emitter::indexStep(int n, int dimension, bool moreFollow)
{
    const Variable& v = symbols.variable(n);
    const int lower = dimension >= 0 && dimension < MaxDimensions ? v.lowerBounds[static_cast<size_t>(dimension)] : 0;
    if (lower != 0) {
        put(LDIN, lower);
        put(SUBT);
    }
    put(SWAP);
    put(TEST);
    put(PLUS);
    put(INCR);
    if (moreFollow)
        put(LPTR);
}

void Emitter::storeElement(int type)
{
    // The value lies above the element's address, while SPTR expects the address on top.
    put(SWAP);
    put(SPTR);
    if (type == String)
        put(HFIX);
}

void Emitter::arrayLength(int n)
{
    loadArrayBlock(n);
    // The block address is that of the length cell, so one LPTR yields the length of the first
    // dimension.
    put(LPTR);
}

// Runs once, after every entry line is known: a second run would take the line numbers it wrote
// for subroutine numbers. Loop jumps are not marked, so their operands, already lines, are left
// alone.
void Emitter::resolveCalls()
{
    for (int l = 1; l <= store.last && l <= MaxPCodeLines; ++l) {
        machine::PCodeLine& line = store.lines[static_cast<size_t>(l)];
        if (!line.patch || line.count <= 1)
            continue;
        const int32_t code = line.values[static_cast<size_t>(line.count - 1)];
        if (code != JUMP && code != SUBR)
            continue;
        int32_t& operand = line.values[static_cast<size_t>(line.count)];
        if (operand >= 0 && operand <= symbols.subroutineCount)
            operand = symbols.subroutine(operand).entryLine;
    }
    symbols.subroutine(0).entryLine = 1;
    store.entryLine = 1;
}

// ---- FOR loops

int variableStore(int load)
{
    switch (load) {
    case LDVG: return STVG;
    case LDVV: return STVV;
    case LDVR: return STVR;
    default: return 0;
    }
}

int variableLoad(int store)
{
    switch (store) {
    case STVG: return LDVG;
    case STVV: return LDVV;
    case STVR: return LDVR;
    default: return 0;
    }
}

// Turning the load on varLine into a store makes that line the loop's head: it takes a value from
// the stack, either the initial one or the stepped one left by forLoopEnd(), and the copied load
// then supplies it to the test.
Emitter::ForVariable Emitter::forLoopVariable(int varLine)
{
    const int load = value(varLine, 1);
    const int storeCode = variableStore(load);
    if (storeCode == 0)
        return ForVariable::NotVariable;
    if (load == LDVG) {
        const int address = value(varLine, 2);
        // The five attribute cells follow the count cell at memoryBase, so with memoryBase 20
        // addresses 21 to 25 are refused.
        if (address > symbols.memoryBase && address <= symbols.memoryBase + 5)
            return ForVariable::TurtleAttribute;
    }
    put(load);
    const int operands = load == LDVG ? 1 : 2;
    for (int i = 1; i <= operands; ++i)
        append(value(varLine, 1 + i));
    replace(varLine, 1, storeCode);
    return ForVariable::Copied;
}

bool Emitter::charComparedWithString(int left, int right, int noteLine, int noteCount)
{
    if (left == String && right == Char)
        put(CTOS);
    else if (left == Char && right == String)
        insert(noteLine, noteCount + 1, CTOS);
    else
        return false;
    return true;
}

Emitter::NameFault Emitter::keyCode(std::string_view lexeme, machine::NameCase names)
{
    if (lexeme.size() <= 1)
        return NameFault::Empty;
    int value = 0;
    // The sign is cut off for a key name, whereas inputQuery() looks the lexeme up with its sign.
    if (!machine::lookupKeyName(lexeme.substr(1), value, names))
        return NameFault::Unknown;
    put(LDIN, value);
    return NameFault::None;
}

Emitter::NameFault Emitter::inputQuery(std::string_view lexeme, machine::NameCase names)
{
    if (lexeme.size() <= 1)
        return NameFault::Empty;
    int index = 0;
    if (!machine::lookupQuery(lexeme, index, names))
        return NameFault::Unknown;
    put(LDIN, index);
    put(INPT);
    return NameFault::None;
}

void Emitter::whileLoopEnd(int firstLine, int exitJump)
{
    newLine();
    put(JUMP, firstLine);
    // The exit goes to the line after the JUMP, so the code following the loop must start with
    // newLine().
    completeJump(exitJump, line() + 1);
}

bool Emitter::forLoopEnd(int storeLine, int exitJump, bool up)
{
    newLine();
    const int endLine = line();
    const int load = variableLoad(value(storeLine, 1));
    if (load == 0)
        return false;
    put(load);
    const int operands = load == LDVG ? 1 : 2;
    for (int i = 1; i <= operands; ++i)
        append(value(storeLine, 1 + i));
    put(up ? INCR : DECR);
    put(JUMP, storeLine);
    completeJump(exitJump, endLine + 1);
    return true;
}

} // namespace skelmar::compiler

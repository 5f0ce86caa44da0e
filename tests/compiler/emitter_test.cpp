/*
 * Checks the PCode written by the Emitter, compared as lines of mnemonics: startup, subroutine
 * entry, exit and calls, native commands, variable and array access, jumps and full stores.
 * EmitterTest declares symbols through the Compilation with var() and sub(), and emitted()
 * collects the lines that a step begins. Whole programs follow a parser's order: startup code, the
 * jump over the subroutines, their bodies, mainStart(), mainEnd() and then resolveCalls(), until
 * which a SUBR holds a subroutine number instead of a line.
 */
#include "compiler_fixture.h"

#include "internal.h"

#include <gtest/gtest.h>

namespace skelmar::compiler::test {
namespace {

using namespace machine::op;
using Lines = std::vector<std::string>;

struct EmitterTest : ::testing::Test {
    Fixture f;
    // Goes stale when f.start() is called again, so a test that restarts and then uses var() or
    // sub() must assign it anew.
    Compilation* c = nullptr;
    void SetUp() override { c = &f.start(); }

    int var(const std::string& name, RefKind kind, TypeCode type, const ArrayShape& shape = {}, bool array = false)
    {
        c->addVariable(f.lexeme(name), kind);
        const int n = f.symbols().variableCount;
        c->setVariableType(type, array, shape);
        return n;
    }
    // What var() adds afterwards belongs to this subroutine until leaveSubroutine() returns to the
    // enclosing one.
    int sub(const std::string& name, TypeCode type = Procedure)
    {
        f.lexeme("procedure");
        c->addSubroutine(f.lexeme(name), type);
        return f.symbols().subroutineCount;
    }
    static ArrayShape shape1(int lo, int hi)
    {
        ArrayShape s;
        s.dimensions = 1;
        // Both bounds count: 0 to 1 has length 2.
        s.lengths[0] = hi - lo + 1;
        s.lowerBounds[0] = lo;
        return s;
    }
    // The lines emitted by `body`.
    template <class F> Lines emitted(F body)
    {
        // Counts from the line after the current one, so anything the body adds to the line
        // already open is not returned.
        const int from = f.code().line() + 1;
        body();
        return f.lines(from, f.code().line());
    }
};

TEST_F(EmitterTest, StartupCodeIsCompletedAtTheMainProgramsBegin)
{
    f.code().startupCode();
    // The operands 0, 5 and 0 are provisional, since the globals are not known until the main
    // program begins.
    EXPECT_EQ(f.line(1), "LDIN 0 DUPL DUPL LDIN 0 SPTR LDIN 5 SWAP SPTR INCR LDIN 5 ZPTR LDIN 0 STMT");
    EXPECT_EQ(f.line(2), "HOME LDIN 2 THIK LDIN 32 BUFR LDIN 1 SPTR HFIX LDIN 0 DUPL LDIN 1000 DUPL DUPL DUPL RESO CANV");
    var("g", Global, Integer);
    const int begin = f.lexeme("begin", 3);
    f.code().mainStart(begin);
    // With g declared, the cells to clear grow from five to six, and the top of memory is 10 + 6 =
    // 16, which is g's own cell.
    EXPECT_EQ(f.line(1), "LDIN 10 DUPL DUPL LDIN 0 SPTR LDIN 5 SWAP SPTR INCR LDIN 6 ZPTR LDIN 16 STMT");
    const Tsubr& program = f.symbols().subroutine(0);
    EXPECT_EQ(program.firstLexeme, begin);
    EXPECT_EQ(program.entryLine, 3);
    const int end = f.lexeme("end", 4);
    f.code().mainEnd(end);
    EXPECT_EQ(f.line(3), "HALT");
    EXPECT_EQ(program.exitLine, 3);
    EXPECT_EQ(program.lastLexeme, end);
}

TEST_F(EmitterTest, StartupCodeFollowsKeyBufferAndCanvasOptions)
{
    struct Case {
        bool keyBuffer;
        int canvas;
        const char* line2;
    };
    // A canvas of 2000 begins at -1000, while one of 500 begins at 0. Without a key buffer the
    // part from LDIN 32 to HFIX is left out.
    const Case cases[] = {
        {false, 2000, "HOME LDIN 2 THIK LDIN -1000 DUPL LDIN 2000 DUPL DUPL DUPL RESO CANV"},
        {false, 500, "HOME LDIN 2 THIK LDIN 0 DUPL LDIN 500 DUPL DUPL DUPL RESO CANV"},
        {true, 2000, "HOME LDIN 2 THIK LDIN 32 BUFR LDIN 1 SPTR HFIX LDIN -1000 DUPL LDIN 2000 DUPL DUPL DUPL RESO CANV"},
    };
    for (const Case& k : cases) {
        CompileOptions o;
        o.defaultKeyBuffer = k.keyBuffer;
        o.startCanv = k.canvas;
        f.start(o);
        f.code().startupCode();
        EXPECT_EQ(f.line(2), k.line2);
    }
}

// Options under test: ReturnStack, MemoryControlStack, SubroutineRegister, InitializeLocals.
struct OptionCase {
    const char* name;
    bool rs, mcs, sr, il;
    // When locals are initialised, the clearing comes before the parameter is stored; the other
    // way round it would wipe the argument.
    Lines entry;        // procedure p(x: integer), number 1, one frame cell
    // Exit and call must agree. Without a return stack the caller pushes its return line with LDIN
    // L and the exit uses PLRJ in place of RETN.
    Lines exit;
    Lines call;         // p(7) from the main program; "L" stands for the SUBR's own line
    // Without the memory control stack the caller saves the state itself. Inside p that is LDMB 1
    // then LDMT, taken back in reverse as STMT then STMB 1; the main program has no frame register
    // and saves just LDMT.
    Lines functionCall; // f, number 2 with no parameters, called from inside p
    // LDMB 2 STMB 3 copies f's register into the function register before the frame is released,
    // so that the caller can still fetch the result with LDVV 3 1.
    Lines functionExit;
};

CompileOptions optionsOf(const OptionCase& k)
{
    CompileOptions o;
    o.returnStack = k.rs;
    o.memoryControlStack = k.mcs;
    o.subroutineRegister = k.sr;
    o.initializeLocals = k.il;
    return o;
}

// "LDIN L" in an expected line stands for the line of the call's SUBR.
Lines withReturnLine(Lines lines, int subrLine)
{
    for (std::string& l : lines)
        if (const size_t at = l.find("LDIN L"); at != std::string::npos)
            l.replace(at, 6, "LDIN " + std::to_string(subrLine));
    return lines;
}

class SubroutineSequences : public EmitterTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(SubroutineSequences, EntryExitAndCalls)
{
    const OptionCase& k = GetParam();
    // Two headers take registers 1 and 2, and the function result takes the next one, 3.
    c = &f.start(optionsOf(k), 2, true); // T = 13, function register 3
    f.code().startupCode();
    f.code().jumpOverSubroutines();
    const int p = sub("p");
    var("x", Value, Integer);
    const int fn = sub("f", Function);
    f.symbols().setFunctionType(fn, Integer);
    // Marks the result as assigned by hand, as no statement does so here; the exit would otherwise
    // report Sub14send.
    f.symbols().variable(f.symbols().subroutine(fn).variableBase + 1).assigned = 1;
    const int fBegin = f.lexeme("begin");
    f.code().subroutineEntry(fn, fBegin);
    EXPECT_EQ(emitted([&] { f.code().subroutineExit(fn, f.lexeme("end")); }), k.functionExit);
    // Back to p, so that the call below is compiled as one from inside p.
    c->leaveSubroutine();

    EXPECT_EQ(emitted([&] { f.code().subroutineEntry(p, f.lexeme("begin")); }), k.entry);
    int subrLine = 0;
    Lines call = emitted([&] {
        auto h = f.code().beginCall(fn);
        // Read between beginCall() and endCall(): endCall() may open further lines for STMT or the
        // result load.
        subrLine = f.code().line();
        f.code().endCall(h, f.lexeme("f"));
    });
    EXPECT_EQ(call, withReturnLine(k.functionCall, subrLine));
    EXPECT_EQ(emitted([&] { f.code().subroutineExit(p, f.lexeme("end")); }), k.exit);
    c->leaveSubroutine();

    f.code().mainStart(f.lexeme("begin"));
    call = emitted([&] {
        auto h = f.code().beginCall(p);
        f.code().put(LDIN, 7);
        subrLine = f.code().line();
        f.code().endCall(h, f.lexeme(")"));
    });
    EXPECT_EQ(call, withReturnLine(k.call, subrLine));
    // The line is flagged because its SUBR operand is still the number of p and not a line.
    EXPECT_TRUE(f.pcode->lines[static_cast<size_t>(subrLine)].patch);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SubroutineSequences,
    ::testing::Values(
        OptionCase{"Defaults", true, true, true, false,
                   {"PSSR 1", "MEMC 1 1", "STVV 1 1"},
                   {"MEMR 1 PLSR RETN"},
                   {"LDIN 7 SUBR 1"},
                   {"SUBR 2", "LDVV 3 1"},
                   {"LDMB 2 STMB 3 MEMR 2 PLSR RETN"}},
        OptionCase{"NoReturnStack", false, true, true, false,
                   {"PSSR 1", "MEMC 1 1", "STVV 1 1"},
                   {"MEMR 1 PLSR PLRJ"},
                   {"LDIN L LDIN 7 SUBR 1"},
                   {"LDIN L SUBR 2", "LDVV 3 1"},
                   {"LDMB 2 STMB 3 MEMR 2 PLSR PLRJ"}},
        OptionCase{"NoMemoryControlStack", true, false, true, false,
                   {"PSSR 1", "LDMT STMB 1 LDMT LDIN 1 PLUS STMT", "STVV 1 1"},
                   {"PLSR RETN"},
                   {"LDMT", "LDIN 7 SUBR 1", "STMT"},
                   {"LDMB 1 LDMT", "SUBR 2", "STMT STMB 1 LDVV 3 1"},
                   {"LDMB 2 STMB 3 PLSR RETN"}},
        OptionCase{"NoSubroutineRegister", true, true, false, false,
                   {"MEMC 1 1", "STVV 1 1"},
                   {"MEMR 1 RETN"},
                   {"LDIN 7 SUBR 1"},
                   {"SUBR 2", "LDVV 3 1"},
                   {"LDMB 2 STMB 3 MEMR 2 RETN"}},
        OptionCase{"InitializeLocals", true, true, true, true,
                   {"PSSR 1", "MEMC 1 1", "LDAV 1 1 LDIN 1 ZPTR STVV 1 1"},
                   {"MEMR 1 PLSR RETN"},
                   {"LDIN 7 SUBR 1"},
                   {"SUBR 2", "LDVV 3 1"},
                   {"LDMB 2 STMB 3 MEMR 2 PLSR RETN"}},
        OptionCase{"AllOffButInitializeLocals", false, false, false, true,
                   {"LDMT STMB 1 LDMT LDIN 1 PLUS STMT", "LDAV 1 1 LDIN 1 ZPTR STVV 1 1"},
                   {"PLRJ"},
                   {"LDMT", "LDIN L LDIN 7 SUBR 1", "STMT"},
                   {"LDMB 1 LDMT", "LDIN L SUBR 2", "STMT STMB 1 LDVV 3 1"},
                   {"LDMB 2 STMB 3 PLRJ"}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

TEST_F(EmitterTest, FunctionCallStampsItsLastLexemeBeforeTheResultLoad)
{
    c = &f.start({}, 1, true);
    const int fn = sub("f", Function);
    c->leaveSubroutine();
    auto h = f.code().beginCall(fn);
    const int close = f.lexeme(")");
    f.code().endCall(h, close);
    const Lexeme& l = c->lexemes[close];
    // The closing lexeme refers to the line with the result load, at its start, and not to the
    // SUBR line before it.
    EXPECT_EQ(l.pcodeLine, f.code().line());
    EXPECT_EQ(l.pcodeOffset, 0);
    EXPECT_EQ(f.line(f.code().line()), "LDVV 2 1");
}

TEST_F(EmitterTest, WithoutReturnStackANestedCallReturnsAfterItsOwnSubr)
{
    CompileOptions o;
    o.returnStack = false;
    c = &f.start(o, 2, true);
    const int p = sub("p");
    var("x", Value, Integer);
    c->leaveSubroutine();
    const int fn = sub("f", Function);
    c->leaveSubroutine();
    // p(f): the outer call's return line is the line of its own SUBR, not of f's.
    auto outer = f.code().beginCall(p);
    // The line that holds the outer call's LDIN; its operand cannot be known until the argument
    // has been compiled.
    const int outerStart = f.code().line();
    auto inner = f.code().beginCall(fn);
    const int innerStart = f.code().line();
    // The calls must be ended in reverse order, each with its own handle. Lexeme 0 names none, as
    // numbering starts at 1.
    f.code().endCall(inner, 0);
    f.code().endCall(outer, 0);
    EXPECT_EQ(f.code().value(innerStart, 2), innerStart);
    // The inner call's result load opened a new line, so the outer SUBR is on a later line than
    // its LDIN. endCall() therefore goes back and fills value 2 of the earlier line.
    EXPECT_EQ(f.code().value(outerStart, 2), f.code().line());
    EXPECT_EQ(f.line(f.code().line()), "LDVV 3 1 SUBR 1");
}

TEST_F(EmitterTest, EntryTakesParametersLastFirstAndInitialisesOnlyItsOwnArrays)
{
    c = &f.start({}, 2, false);
    const int p = sub("p");
    var("r", Reference, Integer);
    var("a", Value, Integer, shape1(1, 2), true);
    sub("q");
    var("z", Local, Integer, shape1(1, 1), true);
    c->leaveSubroutine();
    var("l", Local, Integer, shape1(0, 1), true);
    // r takes cell 1. Array a takes pointer 2, length 3 and elements 4 and 5; l takes pointer 6,
    // length 7 and elements 8 and 9. The array z belongs to q and is not counted.
    EXPECT_EQ(f.symbols().subroutine(p).memory, 9);
    const Lines entry = emitted([&] { f.code().subroutineEntry(p, f.lexeme("begin")); });
    // The last argument is on top of the stack, so a is taken before r. Its pointer is set to cell
    // 3, then three cells, the length and two elements, are copied. After that l gets its pointer
    // and length.
    EXPECT_EQ(entry, (Lines{"PSSR 1", "MEMC 1 9", "LDAV 1 3 DUPL STAR 1 2 LDIN 3 CPTR STAR 1 1",
                            "LDAV 1 7 STAR 1 6 LDIN 2 STVV 1 7"}));
}

TEST_F(EmitterTest, LocalArraysOfSeveralDimensionsPointAtTheirSubBlocks)
{
    c = &f.start({}, 1, false);
    const int p = sub("p");
    ArrayShape s;
    s.dimensions = 2;
    s.lengths = {2, 3, 0, 0};
    var("m", Local, Integer, s, true);
    const Lines entry = emitted([&] { f.code().subroutineEntry(p, f.lexeme("begin")); });
    // Cell 1 points to 2, which holds the length 2; cells 3 and 4 point to the rows at 5 and 9,
    // each a length of 3 and three elements. Together that makes 12 cells.
    EXPECT_EQ(entry, (Lines{"PSSR 1", "MEMC 1 12",
                            "LDAV 1 2 STAR 1 1 LDIN 2 STVV 1 2 LDAV 1 5 STAR 1 3 LDIN 3 STVV 1 5 LDAV 1 9 STAR 1 4 "
                            "LDIN 3 STVV 1 9"}));
}

TEST_F(EmitterTest, ProcedureWithoutFrameAndRegisterHasNoEntryCode)
{
    CompileOptions o;
    o.subroutineRegister = false;
    c = &f.start(o, 1, false);
    f.code().startupCode();
    const int p = sub("p");
    f.code().subroutineEntry(p, f.lexeme("begin"));
    f.code().newLine();
    f.code().put(FWRD);
    // The entry line was set before the line existed: with no entry code it is the first line of
    // the body.
    EXPECT_EQ(f.symbols().subroutine(p).entryLine, f.code().line());
    EXPECT_EQ(emitted([&] { f.code().subroutineExit(p, f.lexeme("end")); }), (Lines{"RETN"}));
}

TEST_F(EmitterTest, UnassignedFunctionResultIsReportedAtTheEnd)
{
    c = &f.start({}, 1, true);
    const int fn = sub("f", Function);
    f.code().subroutineEntry(fn, f.lexeme("begin"));
    const int end = f.lexeme("end");
    f.code().subroutineExit(fn, end);
    // Nothing marked the result as assigned, so the exit records the error at the END lexeme.
    EXPECT_EQ(f.message(), "Sub14send: Function result has not been assigned");
    EXPECT_EQ(f.tables->errors.lexeme, end);
}

TEST_F(EmitterTest, ResolvePassTurnsSubroutineNumbersIntoEntryLines)
{
    c = &f.start({}, 1, true);
    f.code().startupCode();
    f.code().jumpOverSubroutines();
    f.code().jumpOverSubroutines(); // emitted once
    const int jumpLine = f.code().line();
    const int fn = sub("f", Function);
    f.symbols().setFunctionType(fn, Integer);
    f.code().subroutineEntry(fn, f.lexeme("begin"));
    // result := f (recursive) before the function's exit is compiled
    f.code().newLine();
    auto h = f.code().beginCall(fn);
    f.code().endCall(h, 0);
    // endCall() put the result load on a line of its own, so the SUBR is one line back.
    const int recursiveLine = f.code().line() - 1;
    f.symbols().variable(f.symbols().subroutine(fn).variableBase + 1).assigned = 1;
    f.code().subroutineExit(fn, f.lexeme("end"));
    c->leaveSubroutine();
    f.code().mainStart(f.lexeme("begin"));
    f.code().mainEnd(f.lexeme("end"));
    f.code().resolveCalls();

    const Tsubr& program = f.symbols().subroutine(0);
    // The jump lands just behind the last subroutine's exit, where the main program's code begins.
    EXPECT_EQ(f.line(jumpLine), "JUMP " + std::to_string(f.symbols().subroutine(fn).exitLine + 1));
    EXPECT_EQ(f.line(recursiveLine), "SUBR " + std::to_string(f.symbols().subroutine(fn).entryLine));
    EXPECT_EQ(program.entryLine, 1);
    EXPECT_EQ(f.pcode->entryLine, 1);
}

TEST_F(EmitterTest, NativeCommandSequences)
{
    struct Case {
        int code;
        const char* text;
    };
    // Some commands expand into several codes. OLDT puts 10 back into cell 0, the value startup
    // code stores there; INCR and DECR expect an address on the stack and duplicate it for the
    // load and the store; NUL is accepted but emits nothing.
    const Case cases[] = {
        {NEWT, "LDIN 0 SPTR"},
        {OLDT, "LDIN 10 LDIN 0 SPTR"},
        {RNDC, "RAND INCR COLR"},
        {TEXL, "TEXT NEWL"},
        {UPPC, "LDIN 1 CASE"},
        {LOWC, "LDIN -1 CASE"},
        {INCR, "DUPL LPTR INCR SWAP SPTR"},
        {DECR, "DUPL LPTR DECR SWAP SPTR"},
        {BUFR, "BUFR LDIN 1 SPTR HFIX"},
        {NUL, ""},
        {FWRD, "FWRD"},
        {TDET, "TDET"},
    };
    for (const Case& k : cases) {
        f.code().newLine();
        EXPECT_TRUE(f.code().nativeCommand(k.code));
        EXPECT_EQ(f.line(f.code().line()), k.text) << k.code;
    }
}

TEST_F(EmitterTest, ResetTurnsAQueryIntoIclrOrFollowsAConstantKeyCode)
{
    struct Case {
        std::vector<int32_t> argument;
        bool accepted;
        const char* text;
    };
    // A query loses its final INPT and gets ICLR instead, while a constant such as 5 or -10 keeps
    // its LDIN and ICLR follows. 256 is refused, as are a variable and an empty line, and a
    // refusal leaves the line as it was.
    const Case cases[] = {
        {{LDIN, -9, INPT}, true, "LDIN -9 ICLR"},
        {{LDIN, 5}, true, "LDIN 5 ICLR"},
        {{LDIN, -10}, true, "LDIN -10 ICLR"},
        {{LDIN, INPT}, true, "LDIN 184 ICLR"}, // an operand is never taken for a code
        {{LDIN, 256}, false, "LDIN 256"},
        {{LDVG, 16}, false, "LDVG 16"},
        {{}, false, ""},
    };
    for (const Case& k : cases) {
        f.code().newLine();
        for (int32_t v : k.argument)
            f.code().append(v);
        EXPECT_EQ(f.code().nativeCommand(ICLR), k.accepted) << k.text;
        EXPECT_EQ(f.line(f.code().line()), k.text);
    }
}

TEST_F(EmitterTest, VariableAccessByKindAndTurtleOption)
{
    struct Case {
        bool turtleGlobals;
        const char* variable;
        const char* load;
        const char* store;
        const char* address;
    };
    // The five turtle cells are 11 to 15, so g is at 16 and s at 17. With the turtle option off,
    // turty is reached through cell 0, which holds 10, plus 2: cell 12 again. Storing a string
    // adds HFIX.
    const Case cases[] = {
        {true, "g", "LDVG 16", "STVG 16", "LDAG 16"},
        {true, "s", "LDVG 17", "STVG 17 HFIX", "LDAG 17"},
        {true, "turty", "LDVG 12", "STVG 12", "LDAG 12"},
        {false, "turty", "LDIN 0 LPTR LDIN 2 PLUS LPTR", "LDIN 0 LPTR LDIN 2 PLUS SPTR", "LDIN 0 LPTR LDIN 2 PLUS"},
        {false, "g", "LDVG 16", "STVG 16", "LDAG 16"},
        {true, "v", "LDVV 1 1", "STVV 1 1", "LDAV 1 1"},
        {true, "r", "LDVR 1 2", "STVR 1 2", "LDAR 1 2"},
        {true, "l", "LDVV 1 3", "STVV 1 3", "LDAV 1 3"},
    };
    for (const Case& k : cases) {
        CompileOptions o;
        o.turtleGlobals = k.turtleGlobals;
        c = &f.start(o, 0, false);
        var("g", Global, Integer);
        var("s", Global, String);
        sub("p");
        var("v", Value, Integer);
        var("r", Reference, Integer);
        var("l", Local, Integer);
        // Looked up while p is still open, so that its parameters and local can be found by name.
        const int n = f.symbols().findVariable(k.variable);
        ASSERT_NE(n, 0) << k.variable;
        f.code().newLine();
        f.code().loadVariable(n);
        f.code().newLine();
        f.code().storeVariable(n);
        f.code().newLine();
        f.code().pushAddress(n);
        const int last = f.code().line();
        EXPECT_EQ(f.lines(last - 2, last), (Lines{k.load, k.store, k.address})) << k.variable;
    }
}

TEST_F(EmitterTest, ArrayParametersNeverReachScalarAccess)
{
    sub("p");
    const int a = var("a", Reference, Integer, ArrayShape{}, true);
    // The scalar route throws for an array and emits nothing useful; loadArrayBlock() is the way
    // in. It uses LDVV even for a reference, since the parameter's cell already holds the address
    // of the block.
    EXPECT_THROW(f.code().loadVariable(a), InternalError);
    f.code().newLine();
    f.code().loadArrayBlock(a);
    EXPECT_EQ(f.line(f.code().line()), "LDVV 1 1");
}

TEST_F(EmitterTest, ArrayElementAddressAndLength)
{
    ArrayShape s;
    s.dimensions = 2;
    s.lengths = {3, 2, 0, 0};
    s.lowerBounds = {1, 0, 0, 0};
    const int a = var("a", Global, String, s, true);
    f.code().newLine();
    f.code().loadArrayBlock(a);
    f.code().put(LDIN, 2);
    // The lower bound 1 is subtracted first. INCR then steps over the length in the block's first
    // cell, and the true argument adds LPTR to go down to the row's block.
    f.code().indexStep(a, 0, true);
    f.code().put(LDIN, 1);
    // A lower bound of 0 needs no subtraction. With false the address of the element is left on
    // the stack for the store.
    f.code().indexStep(a, 1, false);
    f.code().put(LDIN, 9);
    // The value lies above the address, hence the SWAP before SPTR.
    f.code().storeElement(String);
    EXPECT_EQ(f.line(f.code().line()),
              "LDVG 16 LDIN 2 LDIN 1 SUBT SWAP TEST PLUS INCR LPTR LDIN 1 SWAP TEST PLUS INCR LDIN 9 SWAP SPTR HFIX");
    f.code().newLine();
    // The length is the first cell of the block, so loading through the block's address is enough.
    f.code().arrayLength(a);
    f.code().loadElement();
    EXPECT_EQ(f.line(f.code().line()), "LDVG 16 LPTR LPTR");
}

TEST_F(EmitterTest, LargeArrayInitialisationContinuesOnNewLines)
{
    ArrayShape s;
    s.dimensions = 2;
    s.lengths = {100, 100, 0, 0};
    s.lowerBounds = {1, 1, 0, 0};
    const int before = f.code().line();
    // Declaring a global array emits its initialisation at once, so the lines counted below come
    // from this call.
    var("big", Global, Integer, s, true);
    EXPECT_FALSE(c->failed());
    int values = 0;
    for (int l = before + 1; l <= f.code().line(); ++l)
        values += f.code().count(l);
    // Each block takes eight values to set its pointer and length: one for the outer block and one
    // for each of the 100 rows.
    EXPECT_EQ(values, 8 + 100 * 8);
    EXPECT_GT(f.code().line(), before + 1);
    const std::string last = f.line(f.code().line());
    // The pointer is cell 16, the length 17 and the row pointers 18 to 117. Rows take 101 cells
    // each from 118, so the last begins at 118 + 99 * 101 = 10117.
    EXPECT_EQ(last.substr(last.size() - 10), "STVG 10117");
    EXPECT_EQ(f.symbols().subroutine(0).memory, 16 + 10201);
}

TEST_F(EmitterTest, FullLineAndFullStoreBecomeErrorsNamingThem)
{
    f.code().newLine();
    for (int i = 0; i < machine::MaxLineValues; ++i)
        f.code().append(NUL);
    // Filling a line exactly is allowed; the next value is dropped and recorded as an error.
    EXPECT_FALSE(c->failed());
    f.code().append(FWRD);
    EXPECT_EQ(f.code().count(1), machine::MaxLineValues);
    EXPECT_EQ(f.message(), PCodeLineFull);

    c = &f.start();
    for (int i = 0; i < machine::MaxPCodeLines; ++i)
        f.code().newLine();
    // The last line can still be written to. The error comes with the newLine() after it, which
    // leaves the current line where it was; the FWRD that follows is dropped, so HALT stands
    // alone.
    f.code().put(HALT);
    EXPECT_FALSE(c->failed());
    f.code().newLine();
    f.code().put(FWRD);
    EXPECT_EQ(f.code().line(), machine::MaxPCodeLines);
    EXPECT_EQ(f.line(machine::MaxPCodeLines), "HALT");
    EXPECT_EQ(f.message(), PCodeStoreFull);
}

TEST_F(EmitterTest, StringLiteralAndForwardJump)
{
    f.code().newLine();
    f.code().appendString("Hi");
    const int jumpLine = f.code().forwardJump(IFNO);
    f.code().newLine();
    // The jump's target is filled in on its own line even though a later line has begun.
    f.code().completeJump(jumpLine, 7);
    EXPECT_EQ(f.line(jumpLine), "LSTR 72 105 0 IFNO 7");
}

TEST_F(EmitterTest, InsertMovesTheLaterValuesAlongOrAppends)
{
    f.code().newLine();
    f.code().put(LDIN, 7);
    f.code().put(PLUS);
    // Positions count values and not codes: LDIN is 1 and its operand 2, so 3 is where PLUS
    // stands. Position 5, one past the end, appends.
    f.code().insert(1, 3, CTOS);
    EXPECT_EQ(f.line(1), "LDIN 7 CTOS PLUS");
    f.code().insert(1, 5, HALT);
    EXPECT_EQ(f.line(1), "LDIN 7 CTOS PLUS HALT");
}

TEST_F(EmitterTest, ForLoopEndLoadsStepsAndJumpsBackOrRefusesANonStore)
{
    f.code().newLine();
    f.code().put(STVV, 1, 2);
    f.code().newLine();
    const int exit = f.code().forwardJump(IFNO);
    EXPECT_TRUE(f.code().forLoopEnd(1, exit, false));
    EXPECT_EQ(f.line(3), "LDVV 1 2 DECR JUMP 1");
    EXPECT_EQ(f.line(exit), "IFNO 4");
    EXPECT_FALSE(f.code().forLoopEnd(exit, exit, true));
    EXPECT_EQ(f.line(4), "");
}

} // namespace
} // namespace skelmar::compiler::test

// The structure machine: the program outline, the declaration sections and the subroutine
// headers, one lexeme per step; bodies are handed to the statement compiler.

#include "parser.h"

namespace skelmar::pascal {

using namespace compiler;

namespace {

// Indexed directly by state value, so the order must match the state enumeration from Start to
// ProgEnd. A state inserted there needs its name at the same position here.
constexpr const char* StateNames[] = {"Start",   "ProgSemi", "ConstName", "ConstSemi", "VarName", "VarSemi",
                                      "SubName", "SubLbkt",  "ParName",   "SubSemi",   "SubVName", "SubRbkt",
                                      "SubVSemi", "FunColon", "SUB",      "PROG",      "ProgEnd"};

constexpr char StructureLetters[] = {'B', 'T', 't', 'E', 'e', 'R', 'F', 'F', 'W'};

} // namespace

const char* stateName(int state)
{
    return state >= Start && state <= ProgEnd ? StateNames[state] : "";
}

Parser::Parser(Compilation& comp) : c(comp), code(comp.code), sym(comp.symbols), lex(comp.lexemes) {}

std::string Parser::lower(int n) const
{
    return lowerCase(text(n));
}

// Lexemes are numbered from 1 to count, and other numbers are ignored, so callers may pass a
// neighbour of the current lexeme without checking that it exists.
void Parser::setIndent(int n, int indent)
{
    if (n >= 1 && n <= lex.count)
        c.lexemes.edit(n).indent = indent;
}

void Parser::setKind(int n, int k)
{
    if (n >= 1 && n <= lex.count)
        c.lexemes.edit(n).kind = static_cast<uint8_t>(k);
}

// Accepts turtc, turtd, turtt, turtx and turty in upper or lower case. The length test comes
// first, so reading the fifth character cannot run past the end.
bool Parser::isTurtleName(int n) const
{
    const std::string l = lower(n);
    return l.size() == 5 && l.compare(0, 4, "turt") == 0 && std::string_view("cdtxy").find(l[4]) != std::string_view::npos;
}

std::string Parser::stateCell() const
{
    if (state_ != SubBody && state_ != ProgBody)
        return stateName(state_);
    std::string s = state_ == ProgBody ? "PROG " : "SUB ";
    // The letter array has no terminating zero, so its size is passed explicitly.
    stack.appendLetters(s, std::string_view(StructureLetters, sizeof StructureLetters));
    return s;
}

// Runs one step per turn until the lexemes run out or an error is recorded. The loop itself
// advances pos, so a step that reads several lexemes must finish on the last one it used, not on
// the one after. With no lexemes at all, one step still runs and can report the missing PROGRAM.
void Parser::parse()
{
    stack.clear();
    elseIf = 0;
    state_ = Start;
    pos = 0;
    do {
        ++pos;
        // The entry state is noted before the step because the step can change both state_ and
        // pos. The exit state then lands on the last lexeme the step consumed, which may be a
        // later row.
        if (c.analysis)
            c.mergeLexemeCell(pos, EntryStateColumn, stateCell());
        step();
        if (c.analysis)
            c.mergeLexemeCell(pos, ExitStateColumn, stateCell());
    } while (pos < lex.count && !failed());
}

// Tests the lexeme after pos. On a match pos moves onto it and the state changes; on a mismatch
// both stay as they were and the error is placed at the unexpected lexeme.
bool Parser::expect(int k, int s, std::string_view m)
{
    if (kind(pos + 1) != k) {
        record(m, pos + 1);
        return false;
    }
    ++pos;
    state_ = s;
    return true;
}

// Null means that the lexeme is not a scalar type word. Callers report that with their own
// message, and they deal with ARRAY before calling.
TypeCode Parser::scalarType(int k)
{
    switch (k) {
    case KBoolean:
        return Boolean;
    case KChar:
        return Char;
    case KInteger:
        return Integer;
    case KString:
        return String;
    default:
        return Null;
    }
}

void Parser::step()
{
    switch (state_) {
    case Start:
        stepStart();
        break;
    case ProgSemi:
        stepProgSemi();
        break;
    case ConstName:
        stepConstName();
        break;
    case ConstSemi:
        stepConstSemi();
        break;
    case VarName:
        stepVariableName(true);
        break;
    case VarSemi:
        stepVarSemi();
        break;
    case SubName:
        stepSubName(false);
        break;
    case SubLbkt:
        stepSubLbkt();
        break;
    case ParName:
        stepParName();
        break;
    case SubSemi:
        stepSubSemi();
        break;
    case SubVName:
        stepVariableName(false);
        break;
    case SubRbkt:
        stepSubName(true);
        break;
    case SubVSemi:
        stepSubVSemi();
        break;
    case FunColon:
        stepFunColon();
        break;
    case SubBody:
    case ProgBody:
        // The path length less one is the nesting depth that the statement compiler uses: 0 in the
        // main program, 1 in an outermost subroutine, 2 in one nested inside that.
        if (!failed())
            statement(sym.path.length() - 1);
        break;
    case ProgEnd:
        record("Blk21Fpend: No program text should appear after program END.", pos);
        break;
    }
}

// Reads the whole heading in one step: PROGRAM, the name and the semicolon. The state stays at
// Start until the semicolon has been seen, which is why expect is given Start.
void Parser::stepStart()
{
    if (kind(pos) != KProgram) {
        record("Blk1Fstart: Program must start with keyword PROGRAM", pos);
        return;
    }
    setIndent(pos, -1);
    code.startupCode();
    c.errors.setProgramName(text(pos + 1));
    if (isTurtleName(pos + 1)) {
        record("Blk2Fstart: Program cannot be given the name of a Turtle attribute", pos + 1);
        return;
    }
    if (!expect(KIdentifier, Start, "Blk3Fstart: PROGRAM must be followed by a legal program name"))
        return;
    if (kind(pos + 1) == KSemicolon) {
        ++pos;
        state_ = ProgSemi;
    } else {
        record("Blk4Fstart: Program name must be followed by \";\"", pos);
    }
}

// The checks that every declaration-level state shares. Returns false when the lexeme is none
// of BEGIN, PROCEDURE, FUNCTION and VAR (the caller then reports it).
bool Parser::declarationLevel(const char* suffix, bool mainLevel)
{
    // The suffix completes the message codes, so the same check reports "Sub3Fpsem" from one state
    // and "Sub3Fcsem" from another.
    const std::string sfx = suffix;
    const int p = sym.path.length();
    switch (kind(pos)) {
    case KBegin:
        // BEGIN opens either the main program or the subroutine whose header was read last at this
        // nesting level, and from then on the steps go to statement().
        if (mainLevel) {
            code.mainStart(pos);
            state_ = ProgBody;
        } else {
            code.subroutineEntry(sym.current(), pos);
            state_ = SubBody;
        }
        return true;
    case KProcedure:
    case KFunction: {
        // The header sits one level deeper than its surroundings: -2 in the main program, and -3
        // inside an outermost subroutine, where the path length is 2. This replaces the indent the
        // caller has already set.
        setIndent(pos, mainLevel ? -2 : -p - 1);
        subType = kind(pos) == KProcedure ? Procedure : Function;
        // A constant's name no longer has the kind KIdentifier, so expect would reject it with
        // only a general message; testing first names the real cause. The return value is still
        // true, because it means that the lexeme was recognised, not that it compiled.
        if (isConstantName(pos + 1)) {
            record("Sub3" + sfx + ": Subroutine name " + quoted(text(pos + 1)) + " is already the name of a constant",
                   pos + 1);
            return true;
        }
        const std::string m = subType == Procedure
                                  ? "Sub6" + sfx + ": PROCEDURE must be followed by a legal procedure name"
                                  : "Sub9" + sfx + ": FUNCTION must be followed by a legal function name";
        // expect moves pos onto the name, so addSubroutine receives the name's lexeme and not the
        // keyword's.
        if (expect(KIdentifier, SubName, m))
            c.addSubroutine(pos, subType);
        return true;
    }
    case KVar: {
        if (isConstantName(pos + 1)) {
            // A second VAR within the global variable section has a message code of its own.
            // state_ must be read before expect replaces it.
            const std::string code3 = state_ == VarSemi ? "Var3FvsemA" : "Var3" + sfx;
            record(code3 + ": Variable name " + quoted(text(pos + 1)) + " is already the name of a constant", pos + 1);
            return true;
        }
        expect(KIdentifier, mainLevel ? VarName : SubVName, "Var6" + sfx + ": VAR must be followed by a legal variable name");
        return true;
    }
    default:
        return false;
    }
}

void Parser::stepProgSemi()
{
    setIndent(pos, -1);
    if (kind(pos) == KConst) {
        // This state is entered after the program heading and again after each outermost
        // subroutine, so the counts are needed to tell whether a CONST comes too late.
        if (sym.subroutineCount > 0) {
            record("Blk6Fpsem: Constants must be defined before any procedure or function", pos);
        } else if (sym.variableCount > 5) {
            record("Blk5Fpsem: Constants must be defined before any variable", pos);
        } else {
            ++pos;
            if (kind(pos) == KIdentifier)
                state_ = ConstName;
            else if (isConstantName(pos))
                record("Con4Fpsem: Duplicate constant name - " + quoted(lower(pos)) + " is already defined", pos);
            else
                record("Con6Fpsem: CONST must be followed by a legal constant name", pos);
        }
        return;
    }
    // declarationLevel would accept a VAR here, so global variables that follow a subroutine have
    // to be refused before it is called.
    if (kind(pos) == KVar && sym.subroutineCount > 0) {
        record("Blk7Fpsem: Global variables must be defined before any procedure or function", pos);
        return;
    }
    if (!declarationLevel("Fpsem", true))
        record("Blk14Fpsem: BEGIN required before program instructions", pos);
}

// Begins on the lexeme after the name, which is therefore at pos - 1; the steps for variable and
// parameter names work the same way. The step reads "=" and the first lexeme of the value, whose
// kind settles the type passed to addConstant.
void Parser::stepConstName()
{
    const int nameLexeme = pos - 1;
    if (isTurtleName(nameLexeme)) {
        record("Con2Fcnam: Constant cannot be given the name of a Turtle attribute", nameLexeme);
        return;
    }
    if (kind(pos) != KEqual) {
        record("Con7Fcnam: Constant name must be followed by \"=\" and the value", pos);
        return;
    }
    ++pos;
    TypeCode type = Null;
    bool negate = false;
    switch (kind(pos)) {
    case KFalse:
    case KTrue:
        type = Boolean;
        break;
    case KMinus:
        type = Integer;
        negate = true;
        // Marks this minus as a sign, so that later readers of the lexeme do not take it for a
        // subtraction.
        setKind(pos, KNegate);
        break;
    case KDecnum:
    case KHexnum:
    case KIdentifier:
    case KConstant:
        type = Integer;
        break;
    case KCharVal:
        type = Char;
        break;
    case KStrVal:
        type = String;
        break;
    default:
        record("Con8Fcnam: \"=\" must be followed by the constant's value", pos);
        return;
    }
    addConstant(nameLexeme, type, negate);
    if (!failed())
        state_ = ConstSemi;
}

// A further constant may start with CONST or directly with its name. Both ways leave pos on the
// name, as ConstName requires, since the next turn then begins on the "=".
void Parser::stepConstSemi()
{
    switch (kind(pos)) {
    case KConst:
        setIndent(pos, -1);
        ++pos;
        if (kind(pos) == KIdentifier)
            state_ = ConstName;
        else if (isConstantName(pos))
            record("Con4Fcsem: Duplicate constant name - " + quoted(lower(pos)) + " is already defined", pos);
        else
            record("Con6Fcsem: CONST must be followed by a legal constant name", pos);
        return;
    case KIdentifier:
        setIndent(pos, 7);
        state_ = ConstName;
        return;
    case KConstant:
        setIndent(pos, 7);
        record("Con4Fcsem: Duplicate constant name - " + quoted(lower(pos)) + " is already defined", pos);
        return;
    default:
        // The indent must be set before the call, because declarationLevel replaces -1 with -2 for
        // PROCEDURE and FUNCTION.
        setIndent(pos, -1);
        if (!declarationLevel("Fcsem", true))
            record("Blk14Fcsem: BEGIN required before program instructions", pos);
    }
}

// Handles one name of a list per step and enters it before its type is known. For "a, b: integer;"
// the first step adds a and moves onto b; the second adds b and then reads the type, with one
// setVariableType call after the list.
void Parser::stepVariableName(bool global)
{
    const std::string sfx = global ? "Fvnam" : "Fsvnam";
    const int next = global ? VarSemi : SubVSemi;
    if (!c.addVariable(pos - 1, global ? Global : Local))
        return;
    switch (kind(pos)) {
    case KComma:
        if (isConstantName(pos + 1)) {
            record("Var3" + sfx + ": Variable name " + quoted(text(pos + 1)) + " is already the name of a constant",
                   pos + 1);
            return;
        }
        // Passing the current state back makes the list loop: expect puts pos on the next name,
        // and the next turn starts on whatever follows it.
        expect(KIdentifier, state_, "Var7" + sfx + ": \",\" must be followed by a legal variable name");
        return;
    case KColon: {
        ++pos;
        if (kind(pos) == KArray) {
            // readArrayType has to finish on the last lexeme of the type, since the next advance
            // is expected to reach the semicolon.
            readArrayType(global ? ArrayForm::Global : ArrayForm::Local);
            if (failed())
                return;
            ++pos;
            if (kind(pos) == KSemicolon)
                state_ = next;
            else
                record("Arr6" + sfx + ": Array declaration must be followed by \";\"", pos - 1);
            return;
        }
        const TypeCode t = scalarType(kind(pos));
        if (t == Null) {
            record("Var9" + sfx +
                       ": \":\" must be followed by a type name (\"integer\", \"boolean\", \"char\", or \"string\")",
                   pos);
            return;
        }
        ++pos;
        if (kind(pos) == KSemicolon) {
            state_ = next;
            // pos has already moved onto the semicolon when the type is recorded, whereas
            // stepParName records it while still on the type word.
            c.setVariableType(t, false, {}, pos);
        } else {
            record("Var10" + sfx + "A: VAR declaration must be followed by \";\"", pos - 1);
        }
        return;
    }
    default:
        record("Var8" + sfx + ": Variable must be followed by \":\" and a type specification", pos);
    }
}

// A bare name continues the variable section without repeating VAR, and anything else is left to
// declarationLevel. CONST gets a message of its own because it can no longer follow.
void Parser::stepVarSemi()
{
    switch (kind(pos)) {
    case KConst:
        setIndent(pos, -1);
        record("Blk5Fvsem: Constants must be defined before any variable", pos);
        return;
    case KIdentifier:
        setIndent(pos, 5);
        state_ = VarName;
        return;
    case KConstant:
        setIndent(pos, 5);
        record("Var3FvsemB: Variable name " + quoted(text(pos)) + " is already the name of a constant", pos);
        return;
    default:
        setIndent(pos, -1);
        if (!declarationLevel("Fvsem", true))
            record("Blk14Fvsem: BEGIN required before program instructions", pos);
    }
}

// Serves both the lexeme after the subroutine's name and the one after the closing ")" of its
// parameters; only the first may be "(". A procedure then needs ";", while a function needs ":"
// and its type.
void Parser::stepSubName(bool afterBracket)
{
    const std::string sfx = afterBracket ? "Fsrbkt" : "Fsnam";
    // Reached twice for a header with parameters, once at the "(" and once after the ")".
    code.jumpOverSubroutines();
    const bool procedure = subType == Procedure;
    switch (kind(pos)) {
    case KSemicolon:
        if (procedure)
            state_ = SubSemi;
        else
            record("Sub11" + sfx + ": FUNCTION declaration must end with \":\" and a type specification", pos);
        return;
    case KLParen:
        if (!afterBracket) {
            state_ = SubLbkt;
            return;
        }
        break;
    case KColon:
        if (procedure)
            record("Sub7" + sfx + ": PROCEDURE should not have a type - \";\" expected", pos);
        else
            state_ = FunColon;
        return;
    default:
        break;
    }
    if (procedure)
        record("Sub8" + sfx + ": PROCEDURE declaration must be followed by \";\"", pos - 1);
    else
        record("Sub10" + sfx + ": \"(\" or \":\" expected", pos);
}

void Parser::stepSubLbkt()
{
    // Cleared at the start of every parameter group, so VAR covers only its own group: in "(var a:
    // integer; b: integer)" a is passed by reference and b by value.
    varSeen = false;
    switch (kind(pos)) {
    case KVar:
        if (isConstantName(pos + 1)) {
            record("Par2FslbktB: Parameter name " + quoted(text(pos + 1)) + " is already the name of a constant",
                   pos + 1);
            return;
        }
        if (expect(KIdentifier, ParName, "Par9Fslbkt: VAR must be followed by a legal parameter name"))
            varSeen = true;
        return;
    case KIdentifier:
        state_ = ParName;
        return;
    case KConstant:
        record("Par2FslbktA: Parameter name " + quoted(text(pos)) + " is already the name of a constant", pos);
        return;
    default:
        if (subType == Procedure)
            record("Par4Fslbkt: Parameter name expected after \"(\" in PROCEDURE declaration", pos);
        else
            record("Par5Fslbkt: Parameter name expected after \"(\" in FUNCTION declaration", pos);
    }
}

// Adds the name at pos - 1. A comma leaves varSeen alone, so in "var a, b: integer" both are
// references. After the type, ";" starts a new group, and ")" returns to stepSubName for the rest
// of the header.
void Parser::stepParName()
{
    if (!c.addVariable(pos - 1, varSeen ? Reference : Value))
        return;
    switch (kind(pos)) {
    case KComma:
        if (isConstantName(pos + 1)) {
            record("Par2Fparn: Parameter name " + quoted(text(pos + 1)) + " is already the name of a constant", pos + 1);
            return;
        }
        expect(KIdentifier, ParName, "Par6Fparn: \",\" must be followed by a legal parameter name");
        return;
    case KColon: {
        ++pos;
        const bool array = kind(pos) == KArray;
        if (array) {
            // A reference parameter takes the open array form and a value parameter the sized
            // form, so varSeen must still describe this group.
            readArrayType(varSeen ? ArrayForm::OpenParameter : ArrayForm::SizedParameter);
            if (failed())
                return;
        } else {
            const TypeCode t = scalarType(kind(pos));
            if (t == Null) {
                record("Par8Fparn: \":\" must be followed by a type name (\"integer\", \"boolean\", \"char\", or "
                       "\"string\")",
                       pos);
                return;
            }
            c.setVariableType(t, false, {}, pos);
        }
        ++pos;
        if (kind(pos) == KSemicolon)
            state_ = SubLbkt;
        else if (kind(pos) == KRParen)
            state_ = SubRbkt;
        else
            record(array ? "Arr8Fparn: \";\" or \")\" expected" : "Par10FparnA: \";\" or \")\" expected", pos);
        return;
    }
    default:
        record("Par7Fparn: Parameter name must be followed by \":\" and a type specification", pos);
    }
}

// Stores the result type on the current subroutine, then consumes the semicolon as well, so that
// SubSemi starts on the first lexeme after the header.
void Parser::stepFunColon()
{
    const TypeCode t = scalarType(kind(pos));
    if (t == Null) {
        record("Sub12Ffncol: Function type expected: \"integer\", \"boolean\", \"char\", or \"string\"", pos);
        return;
    }
    sym.setFunctionType(sym.current(), t);
    if (kind(pos + 1) == KSemicolon) {
        ++pos;
        state_ = SubSemi;
    } else {
        record("Sub13Ffncol: Function declaration must be followed by \";\"", pos);
    }
}

// Entered after a header's semicolon, and again when a nested subroutine has ended inside this
// one. The signature is therefore built at each entry, for whichever subroutine is current then.
void Parser::stepSubSemi()
{
    varSeen = false;
    sym.buildSignature(sym.current());
    const int p = sym.path.length();
    setIndent(pos, -p);
    if (!declarationLevel("Fssem", false))
        record("Blk8Fssem: BEGIN required before subroutine instructions", pos);
}

void Parser::stepSubVSemi()
{
    const int p = sym.path.length();
    if (kind(pos) == KIdentifier) {
        // The indent follows the nesting: a path length of 2 gives 6, just as length 1 in the main
        // program corresponds to the 5 used by stepVarSemi.
        setIndent(pos, p + 4);
        state_ = SubVName;
        return;
    }
    setIndent(pos, -p);
    if (!declarationLevel("Fsvsem", false))
        record("Blk8Fsvsem: BEGIN required before subroutine instructions", pos);
}

} // namespace skelmar::pascal

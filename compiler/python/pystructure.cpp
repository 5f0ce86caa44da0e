// The compile driver's passes and the structure machine that finds the functions, their headers
// and their declarations, and hands the body lines to the statement compiler.

#include "pyexpressions.h"
#include "pyparser.h"

#include "internal.h"
#include "machine.h"

#include <algorithm>

namespace skelmar::python {

using namespace compiler;
namespace op = machine::op;

// Names are looked up by position, so the table must keep the order of the state constants up to
// End; a number outside that range gives an empty string.
const char* stateName(int state)
{
    static constexpr const char* names[] = {"Start",        "Function",   "Header",     "Parameters", "Declarations",
                                            "VariablesG",   "VariablesN", "Suite",      "End"};
    return state >= 0 && state <= End ? names[state] : "";
}

// The per-function tables have one entry more than MaxSubroutines because subroutine numbers start
// at 1 and index them directly.
Parser::Parser(Compilation& comp)
    : c(comp), code(comp.code), sym(comp.symbols), lex(comp.lexemes), declared(MaxSubroutines + 1),
      entryEmitted(MaxSubroutines + 1), valueReturn(MaxSubroutines + 1), exitJumps(MaxSubroutines + 1)
{
    ex = std::make_unique<PythonExpressions>(comp, *this);
}

Parser::~Parser() = default;

// Forgets a recorded error between runs of pass 2. runPass stops as soon as failed() holds, so a
// run started with the old error in place would read nothing.
void Parser::clearError()
{
    c.errors.message.clear();
    c.errors.lexeme = 0;
}

void Parser::setKind(int n, int k)
{
    if (n >= 1 && n <= lex.count)
        c.lexemes.edit(n).kind = static_cast<uint8_t>(k);
}

// Pass 1 collects functions and variables and guesses types, pass 2 checks them and fills in
// missing ones, and pass 3 generates the code. A failure before pass 3 ends the compilation, so
// code is generated only from complete types.
void Parser::compile()
{
    runPass(1);
    if (failed())
        return;
    // Sorting renumbers the variables, so it has to come before the passes that look them up by
    // each function's range of numbers.
    sortVariables();
    for (int s = 1; s <= sym.subroutineCount; ++s)
        sym.buildSignature(s);

    // Pass 2 again while it still finds types: a parameter typed by a call below its function
    // types that function's result on the next run. A run that failed but found types is
    // repeated; its error may have come from a type it had not found yet.
    for (int run = 1; run <= MaxTypePasses; ++run) {
        typeChanges = 0;
        usedLenient = false;
        lenient = true;
        runPass(2);
        // A run that typed nothing new is the last one even if it failed, as another would meet
        // the same error. A run that did find types is the last if it passed without leniency and
        // left nothing untyped.
        if (typeChanges == 0 || (!failed() && !usedLenient && !typesMissing()))
            break;
        if (failed()) {
            // No further run follows the last permitted one, so its error is left standing here.
            if (run == MaxTypePasses)
                break;
            clearError();
        }
    }
    if (usedLenient) {
        // The last run still read some function as "type to come": the strict run says why not.
        clearError();
        lenient = false;
        runPass(2);
    }
    lenient = false;
    if (failed())
        return;
    checkTypesComplete();
    if (failed())
        return;
    findMain();
    // stepStart insists on an empty code store when pass 3 begins.
    code.clear();
    if (failed())
        return;
    for (int s = 1; s <= sym.subroutineCount; ++s)
        sym.buildSignature(s);
    runPass(3);
    appendProgramStart();
}

// Whether another run of pass 2 could still find a type.
bool Parser::typesMissing() const
{
    // The result% entries are left out because results are judged by the next loop: a function
    // flagged as returning a value but still of type Procedure lacks its type.
    for (int v = 6; v <= sym.variableCount; ++v)
        if (sym.variable(v).type == Null && sym.variable(v).name != "result%")
            return true;
    for (int s = 1; s <= sym.subroutineCount; ++s)
        if (valueReturn[static_cast<size_t>(s)] && sym.subroutine(s).type == Procedure)
            return true;
    return false;
}

// Each pass reads the same lexemes from the start, so position and nesting are reset. Counting
// reached from 0 again gives the nth def the same subroutine number in each pass.
void Parser::runPass(int n)
{
    pass = n;
    pos = 0;
    state = Start;
    reached = 0;
    blocks.clear();
    openBlocks = 0;
    exprDepth = 0;
    sym.path.reset();
    std::fill(entryEmitted.begin(), entryEmitted.end(), 0);
    for (auto& jumps : exitJumps)
        jumps.clear();
    // Declared names are collected in pass 1 and only looked up afterwards, so later passes must
    // not clear them.
    if (pass == 1)
        for (auto& names : declared)
            names.clear();

    // A step begins with pos on a fresh lexeme and leaves it on the last one it used, which is why
    // the advance comes first.
    while (pos < lex.count && !failed()) {
        ++pos;
        step();
    }
    // Whatever is still open ends with the program.
    const int last = lex.count;
    // Blocks are closed first, while the function they stand in is still current; the loop then
    // leaves functions from the innermost outwards and stops at the program itself.
    if (!failed())
        closeAllBlocks();
    while (pathLength() > 1 && !failed())
        leaveFunction(last);
    sym.path.reset();
}

// Variables come from pass 1 in source order, nested functions' among their parent's; each
// subroutine's result, parameters and locals must lie together, in frame order.
void Parser::sortVariables()
{
    const int n = sym.variableCount;
    std::vector<Variable> vars;
    vars.reserve(static_cast<size_t>(n));
    for (int v = 1; v <= n; ++v)
        vars.push_back(sym.variable(v));
    std::stable_sort(vars.begin(), vars.end(), [](const Variable& a, const Variable& b) {
        if (a.context != b.context)
            return a.context < b.context;
        return a.index < b.index;
    });
    for (int v = 1; v <= n; ++v)
        sym.variable(v) = vars[static_cast<size_t>(v - 1)];
    // Each base starts at n and the backward walk lowers it to one below the function's first
    // variable. With contexts 0, 0, 1, 1, 2 the bases become 2 for function 1 and 4 for function
    // 2, so function 1 owns variables 3 and 4. A function without variables keeps n, an empty
    // range.
    for (int s = sym.subroutineCount; s >= 1; --s)
        sym.subroutine(s).variableBase = n;
    for (int v = n; v >= 1; --v) {
        const int s = sym.variable(v).context;
        if (s >= 1 && s <= sym.subroutineCount)
            sym.subroutine(s).variableBase = v - 1;
    }
    // From here on findGlobal and findOwn search only the range of their context instead of the
    // whole table.
    sorted = true;
}

// Reports the first variable still Null after the type runs. A result% entry may stay Null:
// setFunctionType leaves it so when a function turns back into a procedure.
void Parser::checkTypesComplete()
{
    for (int v = 6; v <= sym.variableCount && !failed(); ++v) {
        const Variable& var = sym.variable(v);
        if (var.type != Null || var.name == "result%")
            continue;
        if (var.context == 0) {
            record("ChkN1checknulls: Cannot determine type of global variable \"" + var.name, 1);
        } else {
            const std::string& f = sym.subroutine(var.context).name;
            if (var.kind == Value)
                record("ChkN2checknulls: Cannot determine type of parameter " + quoted(var.name) + " in function " +
                           quoted(f) + ".",
                       0);
            else
                record("ChkN3checknulls: Cannot determine type of local variable " + quoted(var.name) +
                           " in function " + quoted(f),
                       0);
        }
    }
}

// Only a main at the top level counts; a nested one has a parent other than 0 and is passed over.
// The type test needs the finished type runs, since a function stays a Procedure until a type is
// found for its result.
void Parser::findMain()
{
    int main = 0;
    for (int s = 1; s <= sym.subroutineCount; ++s)
        if (sym.subroutine(s).parent == 0 && sym.subroutine(s).name == "main")
            main = s;
    if (main == 0)
        record("ChkM1checkmain: The program must have a main() function (at the top level)", 1);
    else if (sym.subroutine(main).type != Procedure)
        record("ChkM2checkmain: Function main() cannot return a value", 0);
}

// The call of main and the HALT after the code of every function; line 3 jumps there.
void Parser::appendProgramStart()
{
    int main = 0;
    for (int s = 1; s <= sym.subroutineCount; ++s)
        if (sym.subroutine(s).parent == 0 && sym.subroutine(s).name == "main")
            main = s;
    if (main == 0 || code.line() < 3)
        return;
    const int start = code.line() + 1;
    const auto call = code.beginCall(main);
    code.endCall(call, 0);
    code.mainEnd(lex.count);
    code.replace(3, 2, start);
}

std::string Parser::stateCell() const
{
    if (state != Suite)
        return stateName(state);
    std::string s = "Suite ";
    static constexpr char letters[] = {'T', 'E', 'F', 'F', 'W'};
    blocks.appendLetters(s, std::string_view(letters, sizeof letters));
    return s;
}

void Parser::step()
{
    if (pass == 3 && c.analysis)
        c.mergeLexemeCell(pos, EntryStateColumn, stateCell());
    bool again = false;
    // Some states change without using their lexeme and ask for another round on it, as stepStart
    // does so that stepFunction sees the first def. The guard ends the step after 64 rounds should
    // the states keep asking.
    int guard = 0;
    do {
        again = false;
        dispatch(again);
    } while (again && !failed() && ++guard < 64);
    if (pass == 3 && c.analysis && pos >= 1 && pos <= lex.count)
        c.mergeLexemeCell(pos, ExitStateColumn, stateCell());
}

void Parser::dispatch(bool& again)
{
    switch (state) {
    case Start:
        stepStart();
        again = true;
        return;
    case Function:
        stepFunction(again);
        return;
    case Header:
        stepHeader();
        return;
    case Parameters:
        stepParameters();
        return;
    case Declarations:
        stepDeclarations(again);
        return;
    case VariablesG:
        stepVariables(true);
        return;
    case VariablesN:
        stepVariables(false);
        return;
    case Suite:
        statement(again);
        return;
    default:
        return;
    }
}

void Parser::stepStart()
{
    if (pass == 3) {
        if (code.line() != 0)
            internalError("PCode store not empty at the start of pass 3");
        code.startupCode();
        code.mainStart(1);
        code.newLine();
        // The target is known only when all functions have their code, so the 0 holds its place
        // until appendProgramStart.
        code.put(op::JUMP, 0);
    }
    state = Function;
}

void Parser::stepFunction(bool& again)
{
    if (kind(pos) != PDef) {
        if (pass == 3)
            return; // passes 1 and 2 have refused it
        record("FSM3Function: A function definition is required", pos);
        return;
    }
    // The level of a def must equal the length of the path: 1 while only the program is on it, 2
    // inside one function.
    const int l = level(pos);
    if (l != pathLength()) {
        if (pass == 3)
            return;
        record(l < pathLength() ? "FSM1Function: Not enough indents for function definition"
                                : "FSM2Function: Too many indents for function definition",
               pos);
        return;
    }
    if (pass == 3)
        c.recordUse(pos);
    state = Header;
    (void)again;
}

void Parser::stepHeader()
{
    if (kind(pos) != PIdentifier) {
        record("FSM8Header: \"def\" must be followed by an identifier", pos);
        return;
    }
    const int nameLexeme = pos;
    const std::string name = c.name(pos);
    // Pass 1 creates the function; later passes count the defs in source order and enter the
    // function with that number. A differing count would attach a body to the wrong function,
    // hence the internal error.
    if (pass == 1) {
        if (!sym.addSubroutine(name, Procedure, nameLexeme))
            return;
        reached = sym.subroutineCount;
    } else {
        ++reached;
        if (reached > sym.subroutineCount)
            internalError("Function count differs between passes");
        sym.path.push(reached);
    }
    if (kind(pos + 1) != PLParen) {
        record("FSM7Header: \"def " + text(nameLexeme) + "\" must be followed by \"(\"", pos + 1);
        return;
    }
    ++pos;
    // appendProgramStart calls main without arguments, so a parameter would never get a value.
    if (name == "main" && kind(pos + 1) != PRParen) {
        record("FSM4Header: Function \"main\" cannot have parameters", pos + 1);
        return;
    }
    if (kind(pos + 1) == PIdentifier) {
        state = Parameters;
        return;
    }
    if (kind(pos + 1) == PRParen) {
        ++pos;
        if (kind(pos + 1) != PColon) {
            record("FSM5Header: A \"def\" statement must end with \":\"", pos + 1);
            return;
        }
        ++pos;
        state = Declarations;
        return;
    }
    record("FSM6Header: An empty parameter list must end with \")\"", pos + 1);
}

void Parser::stepParameters()
{
    if (pass == 1) {
        const std::string name = c.name(pos);
        if (isFunctionOrNative(name)) {
            record("FSM9Parameters: " + quoted(text(pos)) + " is already the name of a function or native command",
                   pos);
            return;
        }
        if (!sym.addVariable(name, Value, pos))
            return;
        declare(name, DParameter, pos);
        if (failed())
            return;
    }
    // One step handles one parameter. After a comma pos rests on the comma, so the next step
    // begins on the following name; a trailing comma is refused here.
    const int k = kind(pos + 1);
    if (k == PComma) {
        ++pos;
        if (kind(pos + 1) != PIdentifier)
            record("FSM10Parameters: A comma must be followed by an identifier in a parameter list", pos + 1);
        return;
    }
    if (k == PRParen) {
        ++pos;
        if (kind(pos + 1) != PColon) {
            record("FSM11Parameters: A \"def\" statement must end with \":\"", pos + 1);
            return;
        }
        ++pos;
        state = Declarations;
        return;
    }
    record("FSM12Parameters: An identifier must be followed by \",\" or \")\" in a parameter list", pos + 1);
}

// Entered on the end of a def, global or nonlocal line; the first lexeme of the next line then
// chooses between a nested def, another declaration and the body.
void Parser::stepDeclarations(bool& again)
{
    if (kind(pos) != PEol) {
        record("FSM18Declarations: A \"def\", \"global\" and \"nonlocal\" statements must be on their own line", pos);
        return;
    }
    if (pos >= lex.count) {
        record("FSM13Declarations: A program cannot end with a \"def\", \"global\" and \"nonlocal\" statement", pos);
        return;
    }
    ++pos;
    const int l = level(pos);
    if (l != pathLength()) {
        record(std::string(l < pathLength() ? "FSM16Declarations: Not enough indents for \""
                                            : "FSM17Declarations: Too many indents for \"") +
                   kindName(kind(pos)) + "\" statement",
               pos);
        return;
    }
    switch (kind(pos)) {
    case PDef:
        if (pass == 3)
            c.recordUse(pos);
        state = Header;
        return;
    case PGlobal:
    case PNonlocal: {
        const bool global = kind(pos) == PGlobal;
        if (kind(pos + 1) != PIdentifier) {
            record(global ? "FSM14Declarations: A \"global\" statement must be followed by an identifier"
                          : "FSM15Declarations: A \"nonlocal\" statement must be followed by an identifier",
                   pos + 1);
            return;
        }
        if (pass == 3)
            c.recordUse(pos);
        state = global ? VariablesG : VariablesN;
        return;
    }
    default:
        // Entry code is held back until the first body statement, so functions nested among the
        // declarations put their code ahead of it and not in its middle.
        if (pass == 3)
            enterBody(pos);
        state = Suite;
        // pos is already on the first body lexeme, which the Suite state has yet to see.
        again = true;
        return;
    }
}

void Parser::stepVariables(bool global)
{
    const std::string name = c.name(pos);
    const std::string& function = sym.subroutine(current()).name;
    if (pass == 1) {
        if (isDeclared(name)) {
            record(std::string(global ? "FSM19VariablesG: " : "FSM22VariablesN: ") + quoted(text(pos)) +
                       " is already declared in function " + quoted(function),
                   pos);
            return;
        }
        if (global) {
            if (isFunctionOrNative(name)) {
                record("FSM20VariablesG: " + quoted(text(pos)) + " is already the name of a function or native command",
                       pos);
                return;
            }
            if (findGlobal(name) == 0) {
                // Globals belong to the program, whichever function names them first.
                if (!sym.addVariable(name, Global, pos))
                    return;
            }
        }
        declare(name, global ? DGlobal : DNonlocal, pos);
        if (failed())
            return;
    } else if (pass == 2 && !global) {
        // Nonlocal names are looked up in pass 2 because the enclosing function may assign the
        // variable further down, after the nested function. Variables of the current function and
        // globals do not count as a match.
        bool found = false;
        for (int v = sym.variableCount; v >= 1 && !found; --v) {
            const Variable& var = sym.variable(v);
            found = var.name == name && var.context != 0 && var.context != current() && sym.path.contains(var.context);
        }
        if (!found) {
            record("FSM23VariablesN: Cannot find a nonlocal variable " + quoted(text(pos)) + " in scope", pos);
            return;
        }
    }
    if (kind(pos + 1) == PComma) {
        ++pos;
        if (kind(pos + 1) != PIdentifier)
            record(global ? "FSM21VariablesG: A comma must be followed by an identifier in \"global\" statement"
                          : "FSM24VariablesN: A comma must be followed by an identifier in \"nonlocal\" statement",
                   pos + 1);
        return;
    }
    state = Declarations;
}

void Parser::enterBody(int firstLexeme)
{
    const int s = current();
    // The flag keeps the entry code to one copy per function, however often it is asked for.
    if (pass != 3 || s < 1 || s > MaxSubroutines || entryEmitted[static_cast<size_t>(s)])
        return;
    entryEmitted[static_cast<size_t>(s)] = 1;
    sym.buildSignature(s);
    code.subroutineEntry(s, firstLexeme);
}

void Parser::leaveFunction(int lastLexeme)
{
    const int s = current();
    if (pass == 3 && s >= 1 && s <= MaxSubroutines) {
        // A function left before any body statement still needs its entry code, or its exit would
        // stand alone.
        if (!entryEmitted[static_cast<size_t>(s)])
            enterBody(lastLexeme);
        const int exitLine = code.line() + 1;
        for (int line : exitJumps[static_cast<size_t>(s)])
            code.completeJump(line, exitLine);
        exitJumps[static_cast<size_t>(s)].clear();
        code.subroutineExit(s, lastLexeme);
    }
    // The path is shortened last, because current() must still name this function in the steps
    // above.
    sym.leaveSubroutine();
}

} // namespace skelmar::python

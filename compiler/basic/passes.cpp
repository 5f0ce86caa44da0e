// The three passes and the structure state machine that recognises the program's layout: the
// main program up to its END, then the subroutine definitions with their parameter lists and
// LOCAL and PRIVATE lines.

#include "parser.h"
#include "words.h"

#include "machine.h"

namespace skelmar::basic {

using namespace compiler;

namespace {

// Drives the source through three walks of one lexeme list. The first declares subroutines and
// variables without making code, the second compiles the definitions after END, and the third
// compiles the main program before it. parse() also settles signatures, RETURN arguments and
// function types between the first two walks, because the compiling walks need them. runPass()
// moves pos and step() hands the lexeme to the handler for state_. A handler leaves pos on the
// last lexeme it used, or sets reexamine_ to have the same lexeme seen again in a new state. A
// recorded error stops the walk.
constexpr std::array<const char*, 10> StateNames = {
    "Start", "ProgSub", "SubPar", "SubParSemi", "SubRbkt", "SubLocPriv", "SubLPSemi", "SUB", "PROG", "ProgEnd",
};

} // namespace

// A number outside the table gives an empty string instead of reading past the end. The state is
// used directly as the index, so the table must keep the order in which the states are numbered.
const char* stateName(int state)
{
    return state >= 0 && state < static_cast<int>(StateNames.size()) ? StateNames[static_cast<size_t>(state)] : "";
}

// The prefix is tested before the suffix, so FNname$ is a Procedure and not a String. An empty
// name, or one with neither a prefix nor a closing sign, gives Null.
TypeCode identifierClass(std::string_view name)
{
    if (name.substr(0, 2) == "FN" || name.substr(0, 4) == "PROC")
        return Procedure;
    if (!name.empty()) {
        const size_t percent = name.find('%');
        // find() gives the first sign, so a doubled sign is refused: in A%% the first % is at
        // index 1 but the last index is 2, and the result is Null. In A% both are 1, which gives
        // Integer.
        if (percent != std::string_view::npos && percent == name.size() - 1)
            return Integer;
        const size_t dollar = name.find('$');
        if (dollar != std::string_view::npos && dollar == name.size() - 1)
            return String;
    }
    return Null;
}

const ExpressionDialect& basicDialect()
{
    // Built on the first call and kept until the program ends, so the reference that the Parser
    // constructor passes on stays valid.
    static const ExpressionDialect dialect = [] {
        ExpressionDialect d;
        ExpressionKinds& k = d.kinds;
        k.falseWord = KFalse;
        k.trueWord = KTrue;
        k.notWord = KNot;
        k.andWord = KAnd;
        k.modWord = KMod;
        k.orWord = KOr;
        k.xorWord = KEor;
        k.plus = KPlus;
        k.concat = KConcat;
        k.minus = KMinus;
        k.subtract = KSubtract;
        k.negate = KNegate;
        k.times = KTimes;
        k.divide = KDivide;
        k.relational = {KEqual, KNotEqual, KLess, KGreater, KLessEq, KGreaterEq};
        k.stringRelational = {KSEqual, KSNotEqual, KSLess, KSGreater, KSLessEq, KSGreaterEq};
        k.lParen = KLParen;
        k.rParen = KRParen;
        k.comma = KComma;
        k.decnum = KDecnum;
        k.hexnum = KHexnum;
        k.strVal = KStrVal;
        k.keycode = KKeycode;
        k.query = KQuery;
        k.identifier = KIdentifier;
        // Assignment and the equality test share one lexeme kind. What an = means therefore
        // depends on where it stands, and at the start of a statement it is a function's result.
        k.assign = KEqual;
        d.names = machine::NameCase::Upper;
        d.referenceWord = "RETURN";
        d.resultName = "result";
        return d;
    }();
    return dialect;
}

Parser::Parser(Compilation& comp) : ExpressionCompiler(comp, basicDialect()) {}

// Gives 0 for a name of any class but Integer or String without looking it up, so callers can read
// 0 simply as "no such variable".
int Parser::findVariable(int lexeme)
{
    const TypeCode cls = identifierClass(text(lexeme));
    return cls == Integer || cls == String ? sym.findVariable(c.name(lexeme)) : 0;
}

// Native subroutines sit at the negative indexes -1 to -nativeSubroutines, which leaves 0 free to
// mean no match. A result other than 0 can go straight to sym.subroutine().
int Parser::findNative(int lexeme)
{
    const std::string_view t = text(lexeme);
    const std::string_view key = t == "COLOR" ? std::string_view("COLOUR") : t;
    for (int a = 1; a <= sym.nativeSubroutines; ++a) {
        const std::string& name = sym.subroutine(-a).name;
        if (name.size() != key.size())
            continue;
        size_t i = 0;
        // Only the stored name is raised to upper case. The lexeme's text is compared as it
        // stands, so a lower-case letter in it matches nothing.
        while (i < key.size() && key[i] == upperLetter(name[i]))
            ++i;
        if (i == key.size())
            return -a;
    }
    return 0;
}

void Parser::setIndent(int n, int indent)
{
    if (n >= 1 && n <= lex.count)
        c.lexemes.edit(n).indent = indent;
}

std::string Parser::stateCell() const
{
    if (state_ != Sub && state_ != Prog)
        return stateName(state_);
    static constexpr char Letters[] = {'T', 'E', 'F', 'F', 'R', 'W'};
    std::string s = state_ == Sub ? "SUB " : "PROG ";
    const std::string_view letters(Letters, sizeof Letters);
    // Inside an inline IF stack_ holds just that line's structures, so the outer ones in saved_
    // are written first and the cell shows the nesting from the outside in.
    if (inlineIf_)
        saved_.appendLetters(s, letters);
    stack_.appendLetters(s, letters);
    return s;
}

// ---- the compile driver's passes --------------------------------------------------------

void Parser::parse()
{
    endLexeme_ = 0;
    // The search stops at the first END, which becomes the border between the main program and the
    // definitions. A later END belongs to a subroutine body and does not move it.
    for (int n = 1; n <= lex.count; ++n)
        if (kind(n) == KEnd) {
            endLexeme_ = n;
            break;
        }
    if (endLexeme_ == 0) {
        record("LexV7bascompile: Program should finish with \"END\"", lex.count);
        return;
    }
    if (kind(endLexeme_ + 1) != KEol) {
        record("LexV8bascompile: Program \"END\" should be on its own line", endLexeme_);
        return;
    }
    // Subroutines are numbered from 1, hence the extra element. An entry still 0 after pass 1
    // means that no result expression was met for that subroutine, and inferFunctionTypes() skips
    // it.
    functionEnds_.assign(MaxSubroutines + 1, 0);

    // Pass 1: subroutines, parameters, LOCAL, PRIVATE and assigned variables; nesting.
    sym.path.reset();
    subroutine_ = 0;
    localNames_.clear();
    procedure_ = false;
    runPass(1, 0, lex.count, Start);
    if (failed())
        return;
    // The order from here to pass 2 matters. A call may stand before the definition it names, so
    // RETURN arguments wait until all definitions are known, and a result expression may use a
    // variable that only such a call declares, so function types come last.
    for (int s = 1; s <= sym.subroutineCount; ++s)
        sym.buildSignature(s);
    declareReturnArguments();
    if (failed())
        return;
    inferFunctionTypes();

    // Pass 2: the subroutines.
    code.startupCode();
    if (sym.headerCount > 0)
        code.jumpOverSubroutines();
    code.mainStart(1);
    sym.path.reset();
    subroutine_ = 0;
    procedure_ = false;
    // Only END's line end is left, so there is no definition to walk. With END at lexeme 7 and a
    // count of 8, 8 >= 8 holds and the pass counts as finished.
    if (endLexeme_ + 1 >= lex.count)
        state_ = ProgEnd;
    else
        runPass(2, endLexeme_, lex.count, ProgSub);
    if (failed())
        return;
    // Pass 1 reports nothing when the lexemes run out inside a definition, so that case is caught
    // here. In pass 2 it is leaveSubroutine() that sets ProgEnd.
    if (state_ != ProgEnd) {
        record("synB1bascompile: A procedure should finish with \"ENDPROC\", a function with \"=<expr>\"",
               lex.count);
        return;
    }

    // Pass 3: the main program, up to its END.
    code.mainStart(1);
    sym.path.reset();
    procedure_ = false;
    runPass(3, 0, endLexeme_, Start);
    if (!failed() && state_ != ProgEnd)
        record("synB2bascompile: Program should finish with \"END\"", endLexeme_);
}

// The loop steps pos on before it looks, so before is the lexeme ahead of the first one wanted: 0
// starts at lexeme 1, and endLexeme_ starts just after END. The structure stacks and flags are
// cleared here, but subroutine_, procedure_ and the path are reset by parse().
void Parser::runPass(int pass, int before, int last, int state)
{
    pass_ = pass;
    state_ = state;
    pos = before;
    last_ = last;
    stack_.clear();
    saved_.clear();
    inlineIf_ = false;
    reexamine_ = false;
    tracing = pass != 1;
    while (!failed() && state_ != ProgEnd) {
        const bool again = reexamine_;
        reexamine_ = false;
        if (!again) {
            ++pos;
            // A line end is normally skipped like a colon. In an inline IF it must reach step(),
            // because it is what closes the IF.
            while (pos <= last_ && (kind(pos) == KColon || (!inlineIf_ && kind(pos) == KEol)))
                ++pos;
        }
        if (pos > last_)
            break;
        // A lexeme seen again already has its entry state in the cell, so only the first look
        // writes it. The exit state is merged after each step.
        if (c.analysis && !pass1() && !again)
            c.mergeLexemeCell(pos, EntryStateColumn, stateCell());
        step();
        if (c.analysis && !pass1() && pos >= 1 && pos <= lex.count)
            c.mergeLexemeCell(pos, ExitStateColumn, stateCell());
    }
}

void Parser::step()
{
    switch (state_) {
    case Start:
        // Start uses up no lexeme. It only changes the state and has the same lexeme looked at
        // again as a statement.
        state_ = Prog;
        reexamine_ = true;
        break;
    case ProgSub:
        stepProgSub();
        break;
    case SubPar:
        stepSubPar();
        break;
    case SubParSemi:
        stepSubParSemi();
        break;
    case SubRbkt:
        declarationOrBody();
        break;
    case SubLocPriv:
        stepSubLocPriv(false);
        break;
    case SubLPSemi:
        if (kind(pos) == KComma)
            stepSubLocPriv(true);
        else
            declarationOrBody();
        break;
    case Sub:
        // The argument is 1 in a subroutine body and 0 in the main program. It is the base of the
        // indent and also tells the end statements where they stand.
        statement(1);
        break;
    case Prog:
        statement(0);
        break;
    default:
        break;
    }
}

// Leaves pos on the name, so that an opening bracket is the next lexeme SubPar sees. Pass 1
// registers the definition, while pass 2 only counts again and arrives at the same number because
// both meet the definitions in the same order.
void Parser::stepProgSub()
{
    const int at = pos;
    if (kind(at) != KDefProc && kind(at) != KDefFn) {
        record(pass1() ? "synG3ssProgSub: Procedure/function definition must begin with \"DEF\""
                       : "synP2ssProgSub: Procedure/function definition must begin with \"DEF\"",
               at);
        return;
    }
    procedure_ = kind(at) == KDefProc;
    if (!pass1())
        setIndent(at, 1);
    ++pos;
    const int nameLexeme = pos;
    const int after = kind(nameLexeme + 1);
    if (after != KColon && after != KLParen && after != KEol) {
        if (pass1())
            record("synG2ssProgSub: Procedure/function definition with \"DEF\" must be on its own line",
                   nameLexeme + 1);
        else
            record("synP1ssProgSub: Procedure/function definition with \"DEF\" must be on its own line, without \"" +
                       text(nameLexeme + 1) + "\"",
                   nameLexeme + 1);
        return;
    }
    if (pass1()) {
        // Tested before the count goes up, so the number stays within functionEnds_, whose last
        // index is MaxSubroutines.
        if (subroutine_ >= MaxSubroutines) {
            record("synG1ssProgSub: Too many subroutines - " + std::to_string(MaxSubroutines) +
                       " are already defined",
                   nameLexeme);
            return;
        }
        ++subroutine_;
        localNames_.clear();
        if (!sym.addSubroutine(c.name(nameLexeme), procedure_ ? Procedure : Function, nameLexeme))
            return;
    } else {
        ++subroutine_;
        c.recordUse(procedure_ ? "procedure" : "function", lex[at].line);
        sym.path.push(subroutine_);
    }
    state_ = SubPar;
}

// The state tells the first parameter (SubPar) from later ones (SubParSemi), which selects the
// overflow message. The type is set only when addVariable() succeeds.
void Parser::addParameter(int n)
{
    if (!addLocalName(n, state_ == SubPar
                             ? "synG4ssSubPar: Variable overflow - too many variables declared"
                             : "synG7ssSubParSemi: Variable overflow - too many variables declared"))
        return;
    if (c.addVariable(n, return_ ? Reference : Value))
        c.setVariableType(identifierClass(text(n)));
}

// Parameters, LOCAL and PRIVATE names share this list and its one limit. When it is full the error
// is recorded, the list stays as it was and the caller must stop.
bool Parser::addLocalName(int n, const char* overflow)
{
    if (static_cast<int>(localNames_.size()) >= MaxLocalNames) {
        record(overflow, n);
        return false;
    }
    localNames_.push_back(c.name(n));
    return true;
}

// Called with pos on the bracket or comma, and ends with pos on the name. return_ is cleared each
// time, so in (RETURN a%, b%) only a% becomes a Reference and b% is a Value. Names are declared in
// pass 1; pass 2 repeats the checks alone.
bool Parser::parameter(const char* notNamed, const char* notVariable)
{
    ++pos;
    return_ = false;
    if (kind(pos) == KReturn) {
        return_ = true;
        if (!pass1())
            c.recordUse("return", lex[pos].line);
        ++pos;
    }
    if (kind(pos) != KIdentifier) {
        record(notNamed, pos);
        return false;
    }
    const TypeCode cls = identifierClass(text(pos));
    if (cls != Integer && cls != String) {
        record(notVariable, pos);
        return false;
    }
    if (pass1())
        addParameter(pos);
    return !failed();
}

void Parser::stepSubPar()
{
    // Without a bracket there are no parameters, and this lexeme already belongs to the
    // declarations or the body.
    if (kind(pos) != KLParen) {
        declarationOrBody();
        return;
    }
    // A parameter without "%" or "$" is a parameter's fault in pass 1 too, not a statement's.
    if (parameter(pass1() ? "synG5ssSubPar: Procedure/function must have a parameter after \"(\""
                          : "synP4ssSubPar: A comma (or RETURN) must be followed by an identifier in a parameter list",
                  "synP3ssSubPar: Procedure/function parameter must be a well-formed variable identifier"))
        state_ = SubParSemi;
}

void Parser::stepSubParSemi()
{
    const int kn = kind(pos);
    if (kn == KRParen) {
        if (!endsLine(pos + 1)) {
            record(pass1() ? "synG6ssSubParSemi: \"DEF PROC\" statement with parameters must be on its own line"
                           : "synP5ssSubParSemi: \"DEF PROC\" statement with parameters must be on its own line",
                   pos + 1);
            return;
        }
        sym.buildSignature(sym.current());
        state_ = SubRbkt;
        return;
    }
    if (kn != KComma) {
        record(pass1() ? "synG9ssSubParSemi: A parameter list must be separated by commas and have a closing bracket"
                       : "synP8ssSubParSemi: A parameter list must be separated by commas and have a closing bracket",
               pos);
        return;
    }
    const char* notNamed =
        pass1() ? "synG8ssSubParSemi: A comma (or RETURN) must be followed by an identifier in a parameter list"
                : "synP7ssSubParSemi: A comma (or RETURN) must be followed by an identifier in a parameter list";
    // The state stays SubParSemi after a comma, so each further parameter comes back through this
    // handler until the closing bracket moves on to SubRbkt.
    parameter(notNamed, pass1() ? notNamed
                                : "synP6ssSubParSemi: Procedure/function parameter must be a well-formed variable identifier");
}

void Parser::declarationOrBody()
{
    if (kind(pos) == KLocal || kind(pos) == KPrivate) {
        private_ = kind(pos) == KPrivate;
        if (!pass1()) {
            c.recordUse(lowerCase(text(pos)), lex[pos].line);
            setIndent(pos, 2);
        }
        state_ = SubLocPriv;
        return;
    }
    // The entry code waits for the first lexeme that is not a declaration, when the whole LOCAL
    // and PRIVATE list has been read. That lexeme is then examined again as the body's first
    // statement, or it would be lost.
    if (!pass1())
        code.subroutineEntry(sym.current(), pos);
    state_ = Sub;
    reexamine_ = true;
}

// After a comma pos is still on the comma and must move to the name; after the keyword runPass()
// has already done so. private_ was set by the keyword and holds for the whole list.
void Parser::stepSubLocPriv(bool afterComma)
{
    if (afterComma) {
        ++pos;
        if (kind(pos) != KIdentifier) {
            record(pass1() ? "synG19ssSubLPSemi: A comma must be followed by an identifier in a \"LOCAL\" or \"PRIVATE\" list"
                           : "synP14ssSubLPSemi: A comma must be followed by an identifier in a \"LOCAL\" or \"PRIVATE\" list",
                   pos);
            return;
        }
    } else if (kind(pos) != KIdentifier) {
        record(pass1() ? "synG14ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be followed by an identifer"
                       : "synP11ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be followed by an identifer",
               pos);
        return;
    }
    const int n = pos;
    const TypeCode cls = identifierClass(text(n));
    if (cls != Integer && cls != String) {
        if (pass1())
            record(afterComma ? "synG18ssSubLPSemi: Variable not of integer or string type"
                              : "synG13ssSubLocPriv: Variable not of integer or string type",
                   n);
        else
            record(afterComma
                       ? "synP13ssSubLPSemi: \"LOCAL\" or \"PRIVATE\" must be followed by a well-formed variable identifier"
                       : "synP10ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be followed by a well-formed variable identifier",
                   n);
        return;
    }
    if (pass1()) {
        const std::string name = c.name(n);
        if (private_) {
            // The list also holds the parameters, so a PRIVATE name that repeats one of them is
            // refused as well.
            for (const std::string& l : localNames_)
                if (l == name) {
                    record(afterComma ? "synG15ssSubLPSemi: Variable is already declared within this procedure/function"
                                      : "synG10ssSubLocPriv: Variable is already declared within this procedure/function",
                           n);
                    return;
                }
        }
        if (!addLocalName(n, afterComma ? "synG17ssSubLPSemi: Variable overflow - too many local variables declared"
                                        : "synG12ssSubLocPriv: Variable overflow - too many variables declared"))
            return;
        if (c.addVariable(n, private_ ? Private : Local))
            c.setVariableType(cls);
        if (failed())
            return;
    }
    const int after = kind(n + 1);
    if (after != KColon && after != KComma && after != KEol) {
        if (pass1())
            record(afterComma
                       ? "synG16ssSubLPSemi: \"LOCAL\" or \"PRIVATE\" must be a comma separated list on its own line"
                       : "synG11ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be a comma separated list on its own line",
                   n + 1);
        else
            record(afterComma
                       ? "synP12ssSubLPSemi: \"LOCAL\" or \"PRIVATE\" must be a comma separated list on its own line"
                       : "synP9ssSubLocPriv: \"LOCAL\" or \"PRIVATE\" must be a comma separated list on its own line",
                   n + 1);
        return;
    }
    state_ = SubLPSemi;
}

void Parser::leaveSubroutine(int lastLexeme)
{
    // The exit code needs sym.current(), so it is made before the symbol table leaves the
    // subroutine. Then pos steps onto the line end: with ENDPROC at 39 and last_ at 40, 40 >= 40
    // gives ProgEnd, otherwise another DEF is expected.
    if (!pass1())
        code.subroutineExit(sym.current(), lastLexeme);
    sym.leaveSubroutine();
    procedure_ = false;
    ++pos;
    state_ = pos >= last_ ? ProgEnd : ProgSub;
}

// A procedure gives results back through its RETURN parameters, so a variable that a call
// passes to one is assigned by that call: like a variable assigned by a statement, it exists
// from the start. The call's context is the subroutine whose definition the call follows.
void Parser::declareReturnArguments()
{
    // Counting DEF lexemes gives the same numbers as pass 1. Calls before the first DEF are looked
    // up with the path reset, as part of the main program.
    int context = 0;
    for (int n = 1; n <= lex.count && !failed(); ++n) {
        const int kn = kind(n);
        if (kn == KDefProc || kn == KDefFn) {
            ++context;
            sym.path.reset();
            sym.path.push(context);
            continue;
        }
        if (kn != KIdentifier || kind(n + 1) != KLParen)
            continue;
        int callee = findSubroutine(n);
        if (callee == 0)
            callee = findNative(n);
        if (callee == 0 || findVariable(n) != 0)
            continue;
        const Tsubr& r = sym.subroutine(callee);
        // Each argument that is a name alone, at the call's own bracket level.
        int argument = 1;
        int depth = 0;
        // Commas count arguments only at depth 0. In PROCa(x%, FNb(y%), z%) the inner brackets
        // raise depth to 1 and back, so z% is argument 3. y% is passed over here and dealt with
        // when the outer loop reaches FNb.
        for (int q = n + 2; q <= lex.count && kind(q) != KEol; ++q) {
            const int k = kind(q);
            if (k == KLParen) {
                ++depth;
            } else if (k == KRParen) {
                if (depth-- == 0)
                    break;
            } else if (k == KComma && depth == 0) {
                ++argument;
            } else if (k == KIdentifier && depth == 0 && argument <= r.parameterCount &&
                       (kind(q - 1) == KLParen || kind(q - 1) == KComma) &&
                       (kind(q + 1) == KComma || kind(q + 1) == KRParen) &&
                       sym.variable(sym.parameter(callee, argument)).kind == Reference) {
                const TypeCode cls = identifierClass(text(q));
                if ((cls == Integer || cls == String) && findVariable(q) == 0 && c.addVariable(q, Global))
                    c.setVariableType(cls);
            }
        }
    }
    sym.path.reset();
}

// A function's type is that of its "=<expr>", which pass 2 reaches only after the function's
// body, and after every function defined above it. So that a function may call itself, or one
// defined further down, the type of each function's result is found before pass 2: its result
// expression is compiled on trial (and thrown away) with the function taken to be an Integer
// and then a String function, in rounds until no further type can be settled.
void Parser::inferFunctionTypes()
{
    bool changed = true;
    // A round that settles nothing ends the loop. If FNa's result needs the type of FNb below it,
    // the first round can settle only FNb, the second settles FNa and the third finds no change.
    // Each useful round settles at least one function, so the bound is enough.
    for (int round = 0; changed && round <= sym.subroutineCount && !failed(); ++round) {
        changed = false;
        for (int s = 1; s <= sym.subroutineCount; ++s) {
            const int at = functionEnds_[static_cast<size_t>(s)];
            if (at == 0 || sym.subroutine(s).type != Function)
                continue;
            sym.path.reset();
            sym.path.push(s);
            pos = at + 1;
            // pos is set before the mark because the String trial does not set it again: it relies
            // on rollback() to return to the start of the expression.
            const Mark start = mark();
            tracing = false;
            // Integer is tried first and wins if it fits. When a trial fails the type goes back to
            // Function, which lets a later round try again.
            for (const TypeCode t : {Integer, String}) {
                sym.setFunctionType(s, t);
                expression(t);
                const bool ok = !failed() && endsLine(pos);
                rollback(start);
                if (ok) {
                    changed = true;
                    break;
                }
                sym.setFunctionType(s, Function);
            }
        }
    }
    sym.path.reset();
}

} // namespace skelmar::basic

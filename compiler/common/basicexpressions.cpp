/*
 * Compiles factors, calls, arguments and assignments for the BASIC-like front ends by recursive
 * descent, emitting PCode while it reads the lexemes. All routines share the cursor pos:
 * expression routines leave it just past what they consumed, while argument lists and statements
 * leave it on their last lexeme. Errors are recorded in the shared Compilation, and callers test
 * failed() after each step that may fail, before they emit more code. The dialect supplies lexeme
 * kinds, error codes and wording. A function's result type is found by compiling its expression on
 * trial, undoing that and compiling it again.
 */
#include "basicexpressions.h"
#include "words.h"

#include "machine.h"

#include <cstdlib>

namespace skelmar::compiler {

namespace op = machine::op;

std::string operatorError(std::string_view operatorName, int type)
{
    std::string m = "Type error: \"";
    m += operatorName;
    m += "\" operator cannot be applied to ";
    m += typeName(type);
    return m;
}

namespace {

// The value of a decimal or hexadecimal ("#FF") literal as the lexers accepted it: 32 bits,
// so "#FFFFFFFF" is -1.
int32_t literalValue(std::string_view t)
{
    // Accumulates unsigned so that a large literal wraps around instead of overflowing a signed
    // integer. For "#1F" the steps are 1, then 1 * 16 + 15 = 31.
    uint32_t v = 0;
    if (!t.empty() && t[0] == '#') {
        for (char ch : t.substr(1)) {
            const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                                                   : -1;
            if (d < 0)
                break;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        return static_cast<int32_t>(v);
    }
    // Decimal digits follow the same 32-bit rule: "255" builds up as 2, 25, 255, and "4294967295"
    // comes out as -1.
    for (char ch : t) {
        if (ch < '0' || ch > '9')
            break;
        v = v * 10 + static_cast<uint32_t>(ch - '0');
    }
    return static_cast<int32_t>(v);
}

} // namespace

// The rules handed to the shared expression code treat comparisons as Integer, in line with
// factorBody, where the words for true and false are Integers too.
ExpressionCompiler::ExpressionCompiler(Compilation& comp, const ExpressionDialect& d)
    : c(comp), code(comp.code), sym(comp.symbols), lex(comp.lexemes), dialect(d), k(d.kinds),
      rules_{.kinds = d.kinds, .booleans = false, .comparison = Integer, .booleanResult = d.codes.booleanResult,
             .exprA = d.codes.exprA, .exprB = d.codes.exprB, .simple = d.codes.simple, .term = d.codes.term,
             .tooDeep = d.codes.tooDeep, .bracket = d.codes.bracket}
{
}

void ExpressionCompiler::record(const char* codeName, std::string_view t, int at)
{
    std::string m = codeName;
    m += ": ";
    m += t;
    c.record(m, at);
}

// A negative kind means "leave it as it is", and positions outside the lexeme list are ignored, so
// callers need not check either.
void ExpressionCompiler::setKind(int n, int newKind)
{
    if (newKind >= 0 && n >= 1 && n <= lex.count)
        c.lexemes.edit(n).kind = static_cast<uint8_t>(newKind);
}

void ExpressionCompiler::trace(int n, const char* marker, int found, int expected)
{
    if (tracing)
        c.parseTrace(n, marker, found, expected);
}

void ExpressionCompiler::note(int n, const char* marker)
{
    if (tracing)
        c.parseNote(n, marker);
}

std::string ExpressionCompiler::kindName(int kindNumber) const
{
    const auto& names = c.info.kindNames;
    return kindNumber >= 0 && static_cast<size_t>(kindNumber) < names.size() ? names[static_cast<size_t>(kindNumber)]
                                                                              : "";
}

// Tied to tracing so that the trial run in resultExpression does not count a call that the second
// run will count again.
void ExpressionCompiler::recordCall(int lexeme, bool native)
{
    if (!tracing)
        return;
    const Lexeme& l = lex[lexeme];
    c.recordUse(native ? lowerCase(l.text) : c.name(lexeme), l.line);
}

// The test for a negative kind comes first, because a kind that the dialect lacks may itself be
// negative and would otherwise match.
bool ExpressionCompiler::isAdding(int kn) const
{
    return kn >= 0 && (kn == k.orWord || kn == k.xorWord || kn == k.plus || kn == k.concat || kn == k.minus ||
                       kn == k.subtract);
}

bool ExpressionCompiler::isMultiplying(int kn) const
{
    return kn >= 0 && (kn == k.andWord || kn == k.modWord || kn == k.times || kn == k.divide);
}

// Minus and subtract both give SUBT here; a leading minus never reaches this point from
// factorBody, which sends it to negation instead.
void ExpressionCompiler::emitOperator(int kn)
{
    if (kn < 0)
        return;
    if (kn == k.andWord)
        code.put(op::AND_);
    else if (kn == k.modWord)
        code.put(op::MOD);
    else if (kn == k.times)
        code.put(op::MULT);
    else if (kn == k.divide)
        code.put(op::DIV);
    else if (kn == k.xorWord)
        code.put(op::XOR_);
    else if (kn == k.orWord)
        code.put(op::OR_);
    else if (kn == k.plus)
        code.put(op::PLUS);
    else if (kn == k.concat)
        code.put(op::SCAT);
    else if (kn == k.subtract || kn == k.minus)
        code.put(op::SUBT);
}

// An expected type of Null accepts anything, and BoolInt and Integer stand in for each other both
// ways. Char where String is wanted is refused here, so callers handle that pair themselves and
// add a CTOS conversion.
bool ExpressionCompiler::typeAccepted(int found, int expected)
{
    if (expected == Null || expected == found)
        return true;
    if (expected == BoolInt && found == Integer)
        return true;
    return found == BoolInt && expected == Integer;
}

// Records the error itself, so a caller that gets false has only to give up. Note that typeError
// takes the two types in the opposite order.
bool ExpressionCompiler::ctype(int found, int expected, int at)
{
    if (typeAccepted(found, expected))
        return true;
    record(dialect.codes.ctype, typeError(expected, found), at);
    return false;
}

// ---- expressions ------------------------------------------------------------------------

int ExpressionCompiler::factorBody(int expected, int first)
{
    const int kn = kind(first);
    // Past the last lexeme there is no text to quote or compile, so this is settled before any
    // kind is compared.
    if (first > lex.count) {
        record(dialect.codes.syntax, "Syntax error", first);
        return Null;
    }
    if (kn == k.falseWord || kn == k.trueWord) {
        if (!ctype(Integer, expected, first))
            return Null;
        // True is -1, with all 32 bits set, and false is 0.
        code.put(op::LDIN, kn == k.trueWord ? -1 : 0);
        ++pos;
        return Integer;
    }
    if (kn == k.notWord) {
        if (expected != Null && !ctype(Integer, expected, first))
            return Null;
        ++pos;
        // With no type asked for, the operand is still held to Integer; otherwise the caller's
        // expectation is passed down.
        factor(expected == Null ? Integer : expected);
        if (failed())
            return Null;
        code.put(op::NOT_);
        return Integer;
    }
    if (kn == k.query) {
        note(first, "Iq");
        if (!ctype(Integer, expected, first))
            return Null;
        inputQuery(first);
        // inputQuery moves pos only when it accepts the name, and keyCode below works the same
        // way; failed() tells the two outcomes apart.
        return failed() ? Null : Integer;
    }
    if (kn == k.lParen)
        return bracketed(expected);
    if (kn == k.minus || kn == k.negate)
        return negation(expected, first);
    if (kn == k.decnum || kn == k.hexnum) {
        if (kn == k.hexnum)
            note(first, "Hx");
        if (!ctype(Integer, expected, first))
            return Null;
        code.put(op::LDIN, literalValue(text(first)));
        ++pos;
        return Integer;
    }
    if (kn == k.strVal)
        return stringLiteral(expected, first);
    if (kn == k.keycode) {
        note(first, "Ky");
        if (!ctype(Integer, expected, first))
            return Null;
        keyCode(first);
        return failed() ? Null : Integer;
    }
    if (kn == k.identifier) {
        // The order of the lookups decides which meaning wins: a variable hides a subroutine, a
        // native command or a colour of the same name. Each lookup gives 0 when it finds nothing.
        if (const int v = findVariable(first)) {
            note(first, "Vr");
            const int found = loadVariable(v);
            // Must come before the type check, which would refuse a Char where a String is
            // expected. The conversion works on the value just loaded.
            if (found == Char && expected == String) {
                code.put(op::CTOS);
                return String;
            }
            return ctype(found, expected, first) ? found : Null;
        }
        if (const int s = findSubroutine(first))
            return callFunction(expected, s, 0);
        if (const int native = findNative(first))
            return callFunction(expected, 0, native);
        if (const int colour = findColour(first)) {
            if (!ctype(Integer, expected, first))
                return Null;
            // A colour name is compiled as its plain numeric value, which is why it is checked as
            // an Integer.
            code.put(op::LDIN, SymbolTables::colourValue(colour));
            ++pos;
            return Integer;
        }
        record(dialect.codes.notRecognised, quoted(text(first)) + " not recognised", first);
        return Null;
    }
    record(dialect.codes.syntax, "Syntax error", first);
    return Null;
}

// Exactly one of s and native is non-zero. Returns the type left for the caller, which is String
// when a Char result was converted, or Null after an error.
int ExpressionCompiler::callFunction(int expected, int s, int native)
{
    // Kept because arguments moves pos, while later messages must still point at the function's
    // name.
    const int at = pos;
    const int callee = s != 0 ? s : native;
    const Tsubr& r = sym.subroutine(callee);
    if (r.type == Procedure) {
        record(s != 0 ? dialect.codes.procedureA : dialect.codes.procedureB,
               quoted(text(at)) + " is a procedure, not a function", at);
        return Null;
    }
    const int type = r.type;
    const bool toString = type == Char && expected == String;
    if (s != 0) {
        recordCall(at, false);
        // A Char result wanted as a String skips the check and is converted after the call.
        if (!toString && !ctype(type, expected, at))
            return Null;
        const Emitter::Call call = code.beginCall(s);
        arguments(s, true);
        if (failed())
            return Null;
        code.endCall(call, pos);
    } else {
        recordCall(at, true);
        code.stamp(at);
        arguments(native, false);
        if (failed())
            return Null;
        // A refused command is reported as a bad parameter to CLEAR, at the place where the
        // arguments ended.
        if (!code.nativeCommand(r.nativeCode)) {
            record("Par24: Parameter to CLEAR is not legal", pos);
            return Null;
        }
    }
    // arguments stops on the closing bracket, or on the name if there are no brackets. With f at
    // lexeme 5, "f(1)" ends at 8 and pos becomes 9.
    ++pos;
    if (toString) {
        code.put(op::CTOS);
        return String;
    }
    // A native function's type is checked only here, after its arguments, so an error in the
    // arguments is reported first.
    if (s == 0 && !ctype(type, expected, at))
        return Null;
    return type;
}

int ExpressionCompiler::loadVariable(int v)
{
    code.loadVariable(v);
    ++pos;
    return sym.variable(v).type;
}

void ExpressionCompiler::keyCode(int n)
{
    const std::string illegal = ": Illegal keycode";
    if (c.nameAccepted(code.keyCode(text(n), dialect.names), dialect.codes.keyA + illegal,
                       dialect.codes.keyB + illegal, n))
        ++pos;
}

void ExpressionCompiler::inputQuery(int n)
{
    const std::string illegal = ": Illegal input query code";
    if (c.nameAccepted(code.inputQuery(text(n), dialect.names), dialect.codes.queryA + illegal,
                       dialect.codes.queryB + illegal, n))
        ++pos;
}

// ---- calls ------------------------------------------------------------------------------

void ExpressionCompiler::arguments(int s, bool user)
{
    // Expects pos on the name of the subroutine. Names are looked up through s, which may be a
    // user subroutine or a native one.
    const Tsubr& r = sym.subroutine(s);
    const std::string n = text(pos);
    const int count = r.parameterCount;
    const std::string form = n + "(" + r.parameterNames + ")";
    // Leaving out the brackets is correct for a subroutine without parameters, and pos then stays
    // on the name.
    if (kind(pos + 1) != k.lParen) {
        if (count > 0)
            record(dialect.codes.formA, "Call of " + n + " should take form " + quoted(form), pos + 1);
        return;
    }
    ++pos;
    if (count == 0) {
        // "f()" passes only in a dialect that allows empty brackets; pos then rests on the closing
        // one, as after a full list.
        if (dialect.emptyBrackets && kind(pos + 1) == k.rParen) {
            ++pos;
            return;
        }
        record(dialect.codes.formNone, "Call of " + n + " should take form " + quoted(n), pos);
        return;
    }
    // Caught before the list is parsed, so the message can show the whole expected form instead of
    // a syntax error in an argument.
    if (kind(pos + 1) == k.rParen) {
        record(dialect.codes.formB, "Call of " + n + " should take form " + quoted(form), pos + 1);
        return;
    }
    // A reference parameter needs the address of a variable, so it cannot go through expression,
    // which would leave a value.
    const auto argument = [&](int p, bool last) {
        const Variable& param = sym.variable(p);
        if (param.kind == Reference)
            referenceArgument(s, p, last);
        else
            expression(param.type);
    };
    // Both messages are passed as functions, so their text is built only if the list parser calls
    // for it.
    const auto syntax = [&] {
        return std::string(dialect.codes.parameterSyntax) + ": Syntax error in parameter(s) to " + lowerCase(n);
    };
    const auto takes = [&] { return std::string(dialect.codes.takes) + ": " + takesText(n, count, r.parameterNames); };
    if (!c.argumentList(pos, s, k.comma, k.rParen, argument, syntax, takes))
        return;
    // Placed between the code of the last argument and endCall, which both callers emit after this
    // returns.
    if (user && sym.hasStringParameter(s))
        code.put(op::HFIX);
}

void ExpressionCompiler::referenceArgument(int s, int p, bool last)
{
    const Variable& param = sym.variable(p);
    if (kind(pos) != k.identifier) {
        record(dialect.codes.referenceName, std::string("Name of ") + typeName(param.type) + " variable expected",
               pos);
        return;
    }
    const int v = findVariable(pos);
    if (v == 0) {
        record(dialect.codes.referenceVariable,
               std::string(dialect.referenceWord) + " parameter must be a variable or an array element", pos);
        return;
    }
    const Variable& arg = sym.variable(v);
    // The native steppers take a Char as well as an Integer.
    const int nativeCode = s < 0 ? sym.subroutine(s).nativeCode : 0;
    const bool steps = nativeCode == op::INCR || nativeCode == op::DECR;
    // The types must match exactly, without the BoolInt and Integer exchange of typeAccepted; the
    // one exception is a Char given to a stepper's Integer parameter.
    if (!(arg.type == param.type || (steps && arg.type == Char && param.type == Integer))) {
        record(dialect.codes.referenceType,
               std::string(typeName(arg.type)) + " parameter given when " + typeName(param.type) + " was expected",
               pos);
        return;
    }
    code.pushAddress(v);
    ++pos;
    // Something other than a comma or bracket means the argument was more than a variable: "x + 1"
    // stops here on the "+". The flag last picks the message and does not affect the test.
    if (kind(pos) != k.comma && kind(pos) != k.rParen) {
        if (last)
            record(dialect.codes.referenceBracket,
                   std::string("\")\" expected after ") + dialect.referenceWord + " parameter", pos);
        else
            record(dialect.codes.referenceComma,
                   std::string("\",\" expected after ") + dialect.referenceWord + " parameter", pos);
    }
}

// ---- statements -------------------------------------------------------------------------

void ExpressionCompiler::assignmentOrCall(bool result)
{
    // For a function result, pos is on the lexeme that introduces the value and the target is the
    // dialect's result variable. Otherwise pos is on a name, which may be a variable or a
    // procedure.
    const int at = pos;
    const std::string t = result ? std::string(dialect.resultName) : text(at);
    const int v = result ? sym.findVariable(dialect.resultName) : findVariable(at);
    if (v == 0 && !result) {
        // An assignment sign after an unknown name shows that a variable was meant, so the message
        // says that instead of calling it an unknown command.
        if (kind(at + 1) == k.assign) {
            record(dialect.codes.notVariable, quoted(t) + " is not recognised as a variable name", at);
            return;
        }
        // User subroutines are tried before native commands, so a user's procedure hides a native
        // one of the same name.
        if (const int s = findSubroutine(at)) {
            if (sym.subroutine(s).type != Procedure) {
                record(dialect.codes.functionA, quoted(t) + " is a function, not a procedure", at);
                return;
            }
            recordCall(at, false);
            const Emitter::Call call = code.beginCall(s);
            arguments(s, true);
            if (!failed())
                code.endCall(call, pos);
            return;
        }
        if (const int native = findNative(at)) {
            const Tsubr& r = sym.subroutine(native);
            if (r.type != Procedure) {
                record(dialect.codes.functionB, quoted(t) + " is a function, not a procedure", at);
                return;
            }
            recordCall(at, true);
            code.newLine();
            code.stamp(at);
            arguments(native, false);
            if (!failed() && !code.nativeCommand(r.nativeCode))
                record("Par24: Parameter to CLEAR is not legal", pos);
            return;
        }
        record(dialect.codes.command, "Command or procedure " + quoted(t) + " not recognised", at);
        return;
    }
    if (v == 0) {
        // A function's end outside a function: the statement compiler has said so already.
        record(dialect.codes.notVariable, quoted(t) + " is not recognised as a variable name", at);
        return;
    }
    code.newLine();
    code.stamp(at);
    // With the name at lexeme 4 the operator is 5 and the value starts at 6; for a function result
    // at 4 the value starts at 5.
    const int operatorLexeme = result ? at : at + 1;
    if (kind(operatorLexeme) != k.assign && !result) {
        record(dialect.codes.assignmentExpected,
               "Assignment operator \"=\" expected after variable name " + quoted(t), operatorLexeme);
        return;
    }
    sym.variable(v).assigned = 1;
    pos = operatorLexeme + 1;
    if (result) {
        const int type = resultExpression();
        if (failed())
            return;
        // The function's type is known only now that its result has been compiled, and it is
        // stored with the subroutine being compiled.
        sym.setFunctionType(sym.current(), static_cast<TypeCode>(type));
    } else {
        expression(sym.variable(v).type);
        if (failed())
            return;
    }
    // The expression ended one past its last lexeme; stepping back leaves pos on the statement's
    // last lexeme, as a call does, before the store is emitted.
    --pos;
    code.storeVariable(v);
}

int ExpressionCompiler::resultExpression()
{
    // Finds the type by trial. A string result fails as an Integer, is undone and then compiled as
    // a String; an integer result is undone as well and repeated with tracing on.
    const Mark start = mark();
    const bool wasTracing = tracing;
    // A trial as an Integer that leaves no trace; when it fails, the String attempt is the one
    // that counts (and reports).
    tracing = false;
    expression(Integer);
    tracing = wasTracing;
    const bool integer = !failed();
    // A full PCode line or store says nothing about the type, so that error is kept and no second
    // attempt is made.
    const bool tableFull = c.errors.message == PCodeLineFull || c.errors.message == PCodeStoreFull;
    if (tableFull)
        return Null;
    rollback(start);
    const int type = integer ? Integer : String;
    expression(type);
    return failed() ? Null : type;
}

// Saves what a trial can change: the cursor, the end of the code, the error and the lexemes from
// pos to the end of its source line.
ExpressionCompiler::Mark ExpressionCompiler::mark() const
{
    Mark m;
    m.pos = pos;
    m.line = code.line();
    m.count = code.count(m.line);
    // The bounds test guards the array, as the current line number may lie outside it; patch is
    // then saved as false.
    m.patch = m.line >= 0 && m.line <= machine::MaxPCodeLines && code.store.lines[static_cast<size_t>(m.line)].patch;
    m.message = c.errors.message;
    m.errorLexeme = c.errors.lexeme;
    // An attempt never reads past the end of its line, so the lexemes up to the next line's
    // first are all it can rewrite or stamp.
    const int line = lex[pos].line;
    for (int n = pos; n >= 1 && n <= lex.count && lex[n].line == line; ++n)
        m.lexemes.push_back({lex[n].kind, lex[n].pcodeLine, lex[n].pcodeOffset});
    return m;
}

void ExpressionCompiler::rollback(const Mark& m)
{
    machine::PCodeStore& store = code.store;
    // Lines begun during the trial are emptied, so that code emitted into them later does not
    // follow leftovers.
    for (int l = m.line + 1; l <= store.last && l <= machine::MaxPCodeLines; ++l) {
        store.lines[static_cast<size_t>(l)].count = 0;
        store.lines[static_cast<size_t>(l)].patch = false;
    }
    store.last = m.line;
    if (m.line >= 0 && m.line <= machine::MaxPCodeLines) {
        // Lowering the count is enough to drop the trial's values on this line; what lies beyond
        // the count is no longer part of it.
        store.lines[static_cast<size_t>(m.line)].count = m.count;
        store.lines[static_cast<size_t>(m.line)].patch = m.patch;
    }
    for (size_t i = 0; i < m.lexemes.size(); ++i) {
        // Saved entry i belongs to lexeme m.pos + i, so the two loops must start from the same
        // position.
        Lexeme& l = c.lexemes.edit(m.pos + static_cast<int>(i));
        l.kind = m.lexemes[i].kind;
        l.pcodeLine = m.lexemes[i].pcodeLine;
        l.pcodeOffset = m.lexemes[i].pcodeOffset;
    }
    // Putting the earlier error state back is what lets the second attempt start as though the
    // trial had not failed.
    c.errors.message = m.message;
    c.errors.lexeme = m.errorLexeme;
    pos = m.pos;
}

} // namespace skelmar::compiler

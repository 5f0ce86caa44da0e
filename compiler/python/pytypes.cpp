// Names and types: which variable a name means inside a function, the type guesses of pass 1
// and the type checks of pass 2, which emit no code and fill in the types still missing.

#include "pyexpressions.h"
#include "pyparser.h"

namespace skelmar::python {

using namespace compiler;

namespace {

bool accepted(int found, int expected)
{
    if (ExpressionCompiler::typeAccepted(found, expected))
        return true;
    return found == Char && expected == String; // converted where it is compiled
}

} // namespace

// ---- names ------------------------------------------------------------------------------

const Parser::Name* Parser::declaredName(int s, std::string_view name) const
{
    // Lists are kept for functions only, so inside the program itself, number 0, the answer is
    // nullptr, just as for a name the function has not declared.
    if (s < 1 || s > MaxSubroutines)
        return nullptr;
    for (const Name& n : declared[static_cast<size_t>(s)])
        if (n.name == name)
            return &n;
    return nullptr;
}

// Adds the name without looking for a duplicate, which is why stepVariables asks isDeclared first.
// A list holds MaxDeclared names and the next one is refused.
void Parser::declare(std::string_view name, Declared how, int at)
{
    const int s = current();
    if (s < 1 || s > MaxSubroutines)
        return;
    auto& names = declared[static_cast<size_t>(s)];
    if (names.size() >= MaxDeclared) {
        record("FSM25declare: Too many names declared in function " + quoted(sym.subroutine(s).name) + " - at most " +
                   std::to_string(MaxDeclared) + " are possible",
               at);
        return;
    }
    names.push_back({std::string(name), how});
}

// Gives 0 when no global has the name. Before sorting, globals stand scattered among the
// functions' variables, so the whole table is walked and the context picks them out.
int Parser::findGlobal(std::string_view name) const
{
    // Once sorted the globals come first, the turtle attributes among them.
    const int last = sorted ? sym.subroutine(0).localCount : sym.variableCount;
    for (int v = std::min(last, sym.variableCount); v >= 1; --v) {
        const Variable& var = sym.variable(v);
        if (var.context == 0 && var.name == name)
            return v;
    }
    return 0;
}

int Parser::findOwn(int s, std::string_view name) const
{
    if (s == 0)
        return findGlobal(name);
    // A function's variables are numbered after its variable base; once sorted, they lie together.
    const Tsubr& r = sym.subroutine(s);
    const int last = sorted ? std::min(r.variableBase + r.localCount, sym.variableCount) : sym.variableCount;
    // With variableBase 4 and localCount 3 the sorted search tries 7, 6 and 5. Before sorting it
    // starts at the end of the table and may meet other functions' variables, which the context
    // test skips.
    for (int v = last; v > r.variableBase; --v) {
        const Variable& var = sym.variable(v);
        if (var.context == s && var.name == name)
            return v;
    }
    return 0;
}

// The result may be a variable that the current function has not declared and may not use;
// checkIdentifier makes that test itself.
int Parser::findVariable(std::string_view name) const
{
    const int s = current();
    // A global name goes straight to the program's variables. A nonlocal one starts at i = 1, past
    // the current function, and skips context 0, so it gives 0 rather than a global of the same
    // name. A parameter takes the ordinary search below.
    if (const Name* d = declaredName(s, name)) {
        if (d->how == DGlobal)
            return findGlobal(name);
        if (d->how == DNonlocal) {
            for (int i = 1; i < sym.path.length(); ++i)
                if (const int p = sym.path[i]; p != 0)
                    if (const int v = findOwn(p, name))
                        return v;
            return 0;
        }
    }
    // Innermost first: the function's own, then each enclosing function's, then the globals.
    for (int i = 0; i < sym.path.length(); ++i)
        if (const int v = findOwn(sym.path[i], name))
            return v;
    return 0;
}

int Parser::findFunction(std::string_view name) const
{
    // Functions beyond reached are defined further down the source, so a call above its def is not
    // found. The parent must be on the path, which hides functions nested in ones that are not
    // open; going backwards, the latest matching def wins.
    for (int s = std::min(reached, sym.subroutineCount); s >= 1; --s) {
        const Tsubr& r = sym.subroutine(s);
        if (r.name == name && sym.path.contains(r.parent))
            return s;
    }
    return 0;
}

void Parser::setVariableType(int v, int type)
{
    // typeChanges must count real changes only: counting a type set twice would keep compile
    // repeating pass 2 up to its limit.
    Variable& var = sym.variable(v);
    if (var.type == type)
        return;
    var.type = static_cast<uint8_t>(type);
    ++typeChanges;
}

void Parser::setFunctionType(int s, int type)
{
    Tsubr& r = sym.subroutine(s);
    if (r.type == type)
        return;
    ++typeChanges;
    // A function that turns back into a procedure keeps its result slot, the first variable after
    // its base, but the slot loses its type.
    if (type == Procedure) {
        r.type = Procedure;
        if (r.resultSlots > 0)
            sym.variable(r.variableBase + 1).type = Null;
        return;
    }
    sym.setFunctionType(s, static_cast<TypeCode>(type));
}

// ---- pass 1 -------------------------------------------------------------------------------

int Parser::infer()
{
    // Runs the expression compiler for the type alone. A result of -1 means the expression failed
    // and pos has not moved; otherwise pos ends behind the expression, and the type may still be
    // Null if it is not known yet.
    ex->pos = pos;
    ex->tracing = false;
    const ExpressionCompiler::Mark start = ex->mark();
    const int type = ex->expression(Null);
    // Success has to be read before the rollback, which takes the error away along with the code.
    const bool ok = !failed();
    const int after = ex->pos;
    // The guess leaves no code, no error and no stamped lexeme behind.
    ex->rollback(start);
    if (!ok)
        return -1;
    pos = after;
    return type;
}

// Stops on the semicolon or line end without passing it, since afterAssignment examines that
// lexeme.
void Parser::skipStatementRest()
{
    while (pos < lex.count && kind(pos) != PSemicolon && kind(pos) != PEol)
        ++pos;
}

// Expects pos on the lexeme behind the statement and leaves it there for the next step to move
// past. Only an identifier may follow a semicolon, so x = 1; y = 2 passes and a keyword in place
// of y is refused.
void Parser::afterAssignment()
{
    if (kind(pos) == PSemicolon) {
        if (kind(pos + 1) != PIdentifier)
            record(pass == 1 ? "PDA1processidsemivars: An identifier or function call must follow \";\""
                             : "PDAB1processidsemivars: An identifier or function call must follow \";\"",
                   pos + 1);
        return;
    }
    if (kind(pos) != PEol)
        record(pass == 1 ? "PDA2processidsemivars: An assignment statement must be on its own line or followed by a \";\""
                         : "PDAB2processidsemivars: An assignment statement must be on its own line or followed by a "
                           "\";\"",
               pos);
}

void Parser::assignmentOrCall()
{
    if (pass == 1)
        assignmentPass1();
    else if (pass == 2)
        assignmentPass2();
    else
        assignmentPass3();
}

// Creates each local at its first assignment and guesses types where it can. Errors inside an
// expression are not reported here; pass 2 reads the expression again with all names known.
void Parser::assignmentPass1()
{
    const int at = pos;
    const std::string name = c.name(at);
    int v = 0;
    if (const Name* d = declaredName(current(), name)) {
        // The kind of declaration decides where to look: a parameter is the function's own, a
        // global belongs to the program, and a nonlocal gets 0.
        v = d->how == DParameter ? findOwn(current(), name) : d->how == DGlobal ? findGlobal(name) : 0;
        if (v == 0) {
            // A nonlocal name: its variable belongs to an enclosing function, typed in pass 2.
            skipStatementRest();
            afterAssignment();
            return;
        }
        if (kind(at + 1) != PAssign) {
            record("Var1id: Variable " + quoted(text(at)) + " must be followed by \"= expression\"", at);
            return;
        }
    } else if (isFunctionOrNative(name)) {
        // A call needs only its opening bracket here; the arguments are passed over unread and
        // checked in pass 2.
        if (kind(at + 1) != PLParen) {
            record("Var3id: Variable " + quoted(text(at)) + " is already the name of a function or native command", at);
            return;
        }
        skipStatementRest();
        afterAssignment();
        return;
    } else {
        v = findOwn(current(), name);
        if (v == 0) {
            if (!sym.addVariable(name, Local, at))
                return;
            // A new variable goes to the end of the table, so its number is the count.
            v = sym.variableCount;
        }
        if (kind(at + 1) != PAssign) {
            record("Var2id: Variable " + quoted(text(at)) + " must be followed by \"= expression\"", at);
            return;
        }
    }
    pos = at + 2;
    // The guess also finds where the expression ends; a failed one passes over the rest.
    const int t = infer();
    // Only the first type found is kept: after x = 1 a later x = "a" does not change x, and pass 2
    // checks the second value against the first type.
    if (t < 0)
        skipStatementRest();
    else if (sym.variable(v).type == Null && valueType(t) != Null)
        sym.variable(v).type = static_cast<uint8_t>(valueType(t));
    afterAssignment();
}

// ---- pass 2 -------------------------------------------------------------------------------

void Parser::assignmentPass2()
{
    // A variable takes precedence over a function of the same name, and a function over a native
    // command.
    const int at = pos;
    const std::string name = c.name(at);
    if (const int v = findVariable(name)) {
        if (kind(at + 1) != PAssign) {
            record("VarB1id: Variable " + quoted(text(at)) + " must be followed by \"= expression\"", at + 1);
            return;
        }
        pos = at + 2;
        // The type known so far is what the new value has to fit. Null makes no demand, and then
        // the value types the variable, which raises typeChanges and may lead compile to run pass
        // 2 again.
        const int had = sym.variable(v).type;
        const int t = checkExpression(had);
        if (failed())
            return;
        if (had == Null && valueType(t) != Null)
            setVariableType(v, valueType(t));
    } else if (kind(at + 1) == PAssign) {
        record("VarB2id: " + quoted(text(at)) + " is not recognised as a variable name", at);
        return;
    } else if (const int s = findFunction(name)) {
        // A call standing as a statement has no use for a result, so anything but a Procedure is
        // refused.
        if (sym.subroutine(s).type != Procedure) {
            record("Sub16idA: " + quoted(text(at)) + " is a function, not a procedure", at);
            return;
        }
        checkArguments(s);
        if (failed())
            return;
        // checkArguments ends on the closing bracket; one step more puts pos where afterAssignment
        // expects it.
        ++pos;
    } else if (const int native = findNative(name)) {
        if (sym.subroutine(native).type != Procedure) {
            record("Sub16idB: " + quoted(text(at)) + " is a function, not a procedure", at);
            return;
        }
        checkArguments(native);
        if (failed())
            return;
        ++pos;
    } else {
        record("SynB2id: Command or procedure " + quoted(text(at)) + " not recognised", at);
        return;
    }
    afterAssignment();
}

bool Parser::checkType(int found, int expected, int at, const char* codeName)
{
    if (accepted(found, expected))
        return true;
    record(std::string(codeName) + ": " + typeError(expected, found), at);
    return false;
}

// An expected type of Null means the caller makes no demand. At most one relation is read, so in a
// < b < c the second < is left at pos for the caller. Null is also returned on failure, so callers
// must test failed() to tell an error from an unknown type.
int Parser::checkExpression(int expected)
{
    const int left = checkSimple(expected);
    if (failed())
        return Null;
    // Saved now because checking the right side overwrites soleVariable.
    const int leftVariable = soleVariable;
    int result = left;
    if (isRelational(kind(pos))) {
        const int opLexeme = pos;
        // A comparison yields an Integer, so where the caller wants a String it is refused before
        // the right side is read.
        if (expected != Null && expected != Integer && expected != BoolInt) {
            record(std::string("SynB21expr: Type error: ") + kindName(kind(opLexeme)) +
                       " will give Boolean result rather than " + typeName(expected),
                   opLexeme);
            return Null;
        }
        ++pos;
        int operands = left;
        const int right = checkSimple(left);
        if (failed())
            return Null;
        // For n == "a" with n untyped, the left side gives Null and the right String, so n becomes
        // String. The other way round, in 3 == n, checkIdentifier types n from the Integer it is
        // told to expect.
        if (operands == Null && right != Null) {
            // An undetermined operand takes the other's type.
            if (leftVariable != 0 && (right == Integer || right == String))
                setVariableType(leftVariable, right);
            operands = right;
        }
        // Char and String may be compared with each other, whichever stands on the left.
        const bool text = (operands == String && right == Char) || (operands == Char && right == String);
        if (!text && !ExpressionCompiler::typeAccepted(right, operands)) {
            record("SynB18exprA: " + typeError(operands, right), pos - 1);
            return Null;
        }
        result = Integer;
        // The comparison is no longer a bare variable; left set, this would let a caller type the
        // right-hand variable by the result.
        soleVariable = 0;
    }
    if (!accepted(result, expected)) {
        record("SynB18exprB2: " + typeError(expected, result), pos - 1);
        return Null;
    }
    return result == Char && expected == String ? String : result;
}

int Parser::checkSimple(int expected)
{
    int left = checkTerm(expected);
    int sole = soleVariable;
    while (!failed() && isAdding(kind(pos))) {
        const int k = kind(pos);
        const bool plus = k == PPlus || k == PConcat;
        // Plus may add or join, so an untyped left side waits for the right one. Other operators
        // settle it at once: in n - 1, n becomes Integer before the 1 is read.
        if (left == Null && sole != 0 && !plus) {
            setVariableType(sole, Integer); // only integers subtract, or, xor
            left = Integer;
        }
        // Joining to a Char gives a longer text, so the left side counts as String from here on.
        if (left == Char && plus)
            left = String;
        if ((left == Char || left == String) && !plus) {
            record(std::string("SynB19simple: Type error: \"") + kindName(k) + "\" operator cannot be applied to " +
                       typeName(left),
                   pos);
            return Null;
        }
        ++pos;
        const int right = checkTerm(left);
        if (failed())
            return Null;
        // In n + "a" the right side decides, and n becomes String. A Char on the right makes the
        // sum a String but leaves n itself untyped.
        if (left == Null && right != Null) {
            if (sole != 0 && (right == Integer || right == String))
                setVariableType(sole, right);
            left = right == Char ? String : right;
        }
        // Once an operator has been applied, the result is not one variable any more and later
        // operators must not type it.
        sole = 0;
    }
    if (failed())
        return Null;
    soleVariable = sole;
    return left;
}

// Follows the pattern of checkSimple, but no operator at this level takes text, so an untyped
// variable on the left becomes Integer before the right side is read.
int Parser::checkTerm(int expected)
{
    int left = checkFactor(expected);
    int sole = soleVariable;
    while (!failed() && isMultiplying(kind(pos))) {
        const int k = kind(pos);
        if (left == Null && sole != 0) {
            setVariableType(sole, Integer); // only integers multiply, divide, and
            left = Integer;
        }
        if (left == Char || left == String) {
            record(std::string("SynB19term: Type error: \"") + kindName(k) + "\" operator cannot be applied to " +
                       typeName(left),
                   pos);
            return Null;
        }
        ++pos;
        const int right = checkFactor(left);
        if (failed())
            return Null;
        // Reached when the left side has no type and is no bare variable either, such as a call
        // whose result type is still to come.
        if (left == Null)
            left = right;
        sole = 0;
    }
    if (failed())
        return Null;
    soleVariable = sole;
    return left;
}

int Parser::checkFactor(int expected)
{
    const int first = pos;
    // soleVariable names the untyped variable that makes up the whole operand, so that an operator
    // or comparison can still type it. Clearing it for each factor leaves it set only when
    // checkIdentifier has just met such a variable.
    soleVariable = 0;
    // Brackets, not, minus and call arguments all come back through here, so counting at this one
    // place limits how deep the recursion can use the call stack.
    if (exprDepth >= MaxExpressionDepth) {
        record("SynB22factor: Expression is nested too deeply", first);
        return Null;
    }
    ++exprDepth;
    const int found = checkFactorBody(expected, first);
    --exprDepth;
    return failed() ? Null : found;
}

int Parser::checkFactorBody(int expected, int first)
{
    // An expression cut off by the end of the program brings pos here beyond the last lexeme.
    if (first > lex.count) {
        record("SynB17factor2: Syntax error", first);
        return Null;
    }
    switch (kind(first)) {
    case PFalse:
    case PTrue:
    case PDecnum:
    case PHexnum:
    case PKeycode:
    case PQuery:
        if (!checkType(Integer, expected, first, "SynB18ctype"))
            return Null;
        ++pos;
        return Integer;
    case PStrVal:
        if (!checkType(String, expected, first, "SynB18ctype"))
            return Null;
        ++pos;
        return String;
    case PNot:
        if (expected != Null && !checkType(Integer, expected, first, "SynB18ctype"))
            return Null;
        ++pos;
        // Only one factor is taken: in not a == b the not applies to a, and the comparison is left
        // to checkExpression. Without a demand from the caller the operand must still be an
        // Integer.
        checkFactor(expected == Null ? Integer : expected);
        soleVariable = 0;
        return failed() ? Null : Integer;
    case PMinus:
    case PNegate:
        if (!checkType(Integer, expected, first, "SynB18ctype"))
            return Null;
        ++pos;
        // Like not, a minus binds to one factor, so -a * b negates a before multiplying.
        checkFactor(Integer);
        soleVariable = 0;
        return failed() ? Null : Integer;
    case PLParen: {
        ++pos;
        const int t = checkExpression(expected);
        // A bracket is an operand of its own: in (n) + "a" the string does not type n.
        soleVariable = 0;
        if (failed())
            return Null;
        if (kind(pos) != PRParen) {
            record("SynB15factor: \")\" expected", pos);
            return Null;
        }
        ++pos;
        return t;
    }
    case PIdentifier:
        return checkIdentifier(expected, first);
    default:
        record("SynB17factor2: Syntax error", first);
        return Null;
    }
}

// Tries variable, function, native command and colour in that order, so an earlier kind hides a
// later one of the same name. On success pos ends behind the operand, including the brackets of a
// call.
int Parser::checkIdentifier(int expected, int first)
{
    const std::string name = c.name(first);
    if (const int v = findVariable(name)) {
        const Variable& var = sym.variable(v);
        // Globals and variables of enclosing functions are found too, but reading one takes a
        // global or nonlocal declaration in the current function.
        if (var.context != current() && !isDeclared(name)) {
            record("SubB15factorA: " + quoted(text(first)) + " in function " + quoted(sym.subroutine(current()).name) +
                       " is not in scope",
                   first);
            return Null;
        }
        ++pos;
        if (var.type == Null) {
            // A definite demand types the variable on the spot: in 2 * n the term passes Integer
            // down and n becomes Integer. Otherwise it stays open and is handed up through
            // soleVariable.
            if (expected == Integer || expected == String) {
                setVariableType(v, expected);
                return expected;
            }
            soleVariable = v;
            return Null;
        }
        return checkType(var.type, expected, first, "SynB18ctype") ? static_cast<int>(var.type) : static_cast<int>(Null);
    }
    if (const int s = findFunction(name)) {
        const int type = sym.subroutine(s).type;
        if (type == Procedure) {
            // Leniency also needs valueReturn, so a function not flagged as returning a value is
            // refused in lenient runs as well. If the last run still relied on leniency, compile
            // adds a strict one.
            if (!(lenient && valueReturn[static_cast<size_t>(s)])) {
                record("SubB15factorA: " + quoted(text(first)) + " does not have a return value", first);
                return Null;
            }
            // Its result type comes from a return that a later run of pass 2 will type.
            usedLenient = true;
            checkArguments(s);
            if (failed())
                return Null;
            ++pos;
            // The call is taken to give whatever the caller wants, so the rest of the expression
            // can still be checked and typed.
            return expected == Integer || expected == String ? expected : Null;
        }
        if (!checkType(type, expected, first, "SynB18ctype"))
            return Null;
        checkArguments(s);
        if (failed())
            return Null;
        ++pos;
        return type;
    }
    if (const int native = findNative(name)) {
        const int type = sym.subroutine(native).type;
        if (type == Procedure) {
            record("SubB15factorB: " + quoted(text(first)) + " is a procedure, not a function", first);
            return Null;
        }
        checkArguments(native);
        if (failed())
            return Null;
        ++pos;
        if (!checkType(type, expected, first, "SynB18ctype"))
            return Null;
        return type == Char && expected == String ? String : type;
    }
    if (sym.findColour(name) != 0) {
        if (!checkType(Integer, expected, first, "SynB18ctype"))
            return Null;
        ++pos;
        return Integer;
    }
    record("SynB3factor: " + quoted(text(first)) + " not recognised", first);
    return Null;
}

// Called with pos on the name and leaves it on the closing bracket. Besides checking, it carries
// types both ways: from parameters to untyped variables and from arguments to untyped parameters.
void Parser::checkArguments(int s)
{
    const Tsubr& r = sym.subroutine(s);
    const std::string n = text(pos);
    const int count = r.parameterCount;
    if (kind(pos + 1) != PLParen) {
        // Calls always carry their brackets, empty ones too.
        if (count > 0)
            record("SubB18ckparsA: Call of " + n + " should take form \"" + n + "(" + r.parameterNames + ")\"", pos + 1);
        else
            record("SubB17ckpars: Call of " + n + " should take form \"" + n + "()\"", pos + 1);
        return;
    }
    ++pos;
    if (count == 0) {
        if (kind(pos + 1) != PRParen) {
            record("SubB17ckpars: Call of " + n + " should take form \"" + n + "()\"", pos + 1);
            return;
        }
        ++pos;
        return;
    }
    if (kind(pos + 1) == PRParen) {
        record("SubB18ckparsB: Incorrect parameters for call of " + n, pos + 1);
        return;
    }
    const auto argument = [&](int p, bool) {
        const Variable& param = sym.variable(p);
        // Only a bare variable, followed directly by a comma or closing bracket, is treated as a
        // reference; anything else goes to the branches below and is read as an expression.
        if (param.kind == Reference && kind(pos) == PIdentifier &&
            (kind(pos + 1) == PComma || kind(pos + 1) == PRParen)) {
            // The final pass checks the shape of a variable argument; here it is read like any
            // variable (it must be in scope) and typed.
            if (const int v = findVariable(c.name(pos))) {
                if (sym.variable(v).context != current() && !isDeclared(c.name(pos))) {
                    record("SubB15factorA: " + quoted(text(pos)) + " in function " +
                               quoted(sym.subroutine(current()).name) + " is not in scope",
                           pos);
                    return;
                }
                // An untyped variable takes the parameter's type, except that a Char parameter
                // makes it an Integer.
                if (sym.variable(v).type == Null)
                    setVariableType(v, param.type == Char ? static_cast<int>(Integer) : static_cast<int>(param.type));
            }
            ++pos;
        } else if (s > 0 && param.type == Null) {
            // An undetermined parameter takes the type of its argument.
            const int t = checkExpression(Null);
            // If a in def f(a) is untyped, the call f(3) makes it an Integer, and the change lets
            // compile check the body of f again with that type. A Char argument is widened to
            // String, and one without a type leaves the parameter open.
            if (!failed() && (t == Integer || t == String || t == Char))
                setVariableType(p, t == Char ? String : t);
        } else {
            checkExpression(param.type);
        }
        // Without this, a variable read as the last argument would pass for the whole operand: in
        // f(n) * 2 the operator must not type n, because its left side is the call.
        soleVariable = 0;
    };
    const auto syntax = [&] { return "ParB12ckpars: Syntax error in parameter(s) to " + lowerCase(n); };
    const auto takes = [&] { return "ParB11ckpars: " + takesText(n, count, r.parameterNames); };
    c.argumentList(pos, s, PComma, PRParen, argument, syntax, takes);
}

} // namespace skelmar::python

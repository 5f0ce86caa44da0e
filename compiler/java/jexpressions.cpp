// Expressions with Java's precedence, and calls of methods, natives and the library names
// (System.out, Math, Integer, String and a String's own methods).

#include "jkinds.h"
#include "jlexer.h"
#include "jparser.h"

#include "PCodeTypes.h"
#include "keynames.h"
#include "lexscan.h"

namespace skelmar::java {

using namespace compiler;
namespace op = machine::op;

namespace {

// expression and unary count against this one bound through depth_, because a bracket, an index,
// an argument or a prefix operator each costs a level of recursion in the parser itself.
constexpr int MaxDepth = 400; // nesting of brackets and unary operators an expression may hold

// A char counts as a number, so 'a' + 1 is an int and 'a' < 'b' compares the two codes.
bool numeric(int t) { return t == Integer || t == Char; }

} // namespace

// The result is the variable's number, with 0 for none, which is why callers can test it directly
// as a condition.
int Parser::findVariable(int at) const { return sym.findVariable(c.name(at)); }

// Holds the one widening the dialect allows without a cast: a char fits where an int is wanted,
// but an int does not fit a char. After an earlier error it returns false without recording
// another, since the value of a failed parse has no meaningful type.
bool Parser::expectType(const Value& v, int type, int at)
{
    if (failed())
        return false;
    const bool fits = v.type == type || (type == Integer && v.type == Char);
    if (!fits) {
        record("SynJ57jtype: " + typeError(type, v.type), at);
        return false;
    }
    return true;
}

// Moves pos to `at`, parses one expression and checks it against the wanted type. The result is
// that wanted type, not the one found: a char given for an int returns Integer. Null stands for
// failure, and by then the error is already recorded.
int Parser::expressionOf(int type, int at)
{
    pos = at;
    const Value v = expression();
    if (failed())
        return Null;
    c.parseTrace(at, "E", v.type, type);
    return expectType(v, type, at) ? type : Null;
}

// Emits code that turns the value on top of the stack into its text. A String needs no code and
// falls to the default case.
void Parser::toString(int type)
{
    switch (type) {
    case Integer: code.put(op::ITOS); break;
    case Char: code.put(op::CTOS); break;
    case Boolean:
        // true (-1) is the 4 characters from 1 of "truefalse", false (0) the 5 from 5.
        code.appendString("truefalse");
        // With the value b under the text, the steps leave the text, 4*b+5 as the start and b+5 as
        // the count for COPY. For true, b is -1, giving start 1 and count 4; for false, b is 0,
        // giving start 5 and count 5.
        code.put(op::SWAP);
        code.put(op::DUPL);
        code.put(op::LDIN, 4);
        code.put(op::MULT);
        code.put(op::LDIN, 5);
        code.put(op::PLUS);
        code.put(op::SWAP);
        code.put(op::LDIN, 5);
        code.put(op::PLUS);
        code.put(op::COPY);
        break;
    default: break;
    }
}

// Entry point for a whole expression, and for each nested one in brackets, indexes and arguments.
// The methods below it run from the loosest operator to the tightest, each parsing its operands
// with the next. On an error they record it and return an empty Value, so a caller must test
// failed() before it uses the result.
Parser::Value Parser::expression()
{
    if (++depth_ > MaxDepth) {
        record("SynJ40jexpr: Expression too deeply nested", pos);
        --depth_;
        return {};
    }
    const Value v = conditional();
    --depth_;
    return v;
}

// Parses a ? b : c so that only the chosen branch runs. Without a "?" it passes the value of
// logicalOr straight through.
Parser::Value Parser::conditional()
{
    const int at = pos;
    Value v = logicalOr();
    if (failed() || kind(pos) != JQuestion)
        return v;
    if (v.type != Boolean) {
        record("SynJ14jcond: A condition must be boolean - " + std::string(typeName(v.type)) + " found", at);
        return {};
    }
    ++pos;
    // IFNO leaves for the third operand when the condition is false; otherwise the second operand
    // follows directly.
    const int otherwise = code.forwardJump(op::IFNO);
    code.newLine();
    const int a = pos;
    const Value yes = expression();
    if (failed())
        return {};
    if (!expect(JColon, "SynJ41jexpr"))
        return {};
    ++pos;
    // Ends the second operand by skipping the third. Jumps aim at line numbers, so a new line is
    // begun before code.line() is taken as the target.
    const int end = code.forwardJump(op::JUMP);
    code.newLine();
    code.completeJump(otherwise, code.line());
    const int b = pos;
    // Calling conditional again makes the operator group to the right: a ? b : c ? d : e reads as
    // a ? b : (c ? d : e).
    const Value no = conditional();
    if (failed())
        return {};
    code.newLine();
    code.completeJump(end, code.line());
    // Two ints or two chars keep their type, while an int beside a char gives an int. Other
    // branches must agree exactly, because the type has to be known whichever one runs.
    if (numeric(yes.type) && numeric(no.type))
        return {yes.type == no.type ? yes.type : Integer};
    if (yes.type != no.type) {
        record("SynJ57jtype: " + typeError(yes.type, no.type), b);
        return {};
    }
    (void)a;
    return yes;
}

// Each turn of the loop tests the value so far and leaves exactly one boolean on the stack, so a
// || b || c groups to the left. `at` follows the start of the latest operand to place a type error
// there.
Parser::Value Parser::logicalOr()
{
    int at = pos;
    Value v = logicalAnd();
    while (!failed() && kind(pos) == JOrOr) {
        if (!expectType(v, Boolean, at))
            return {};
        const int opLexeme = pos;
        ++pos;
        // a || b: true without looking at b when a holds
        const int other = code.forwardJump(op::IFNO);
        code.newLine();
        // Reached when the left side is true. IFNO has used up that value, so true is pushed again
        // as -1 before the jump over the right side.
        code.put(op::LDIN, -1);
        const int end = code.forwardJump(op::JUMP);
        code.newLine();
        code.completeJump(other, code.line());
        at = pos;
        const Value r = logicalAnd();
        if (!expectType(r, Boolean, at))
            return {};
        code.newLine();
        code.completeJump(end, code.line());
        (void)opLexeme;
        v = {Boolean};
    }
    return v;
}

// Works like logicalOr with the branches turned round: a true left side falls into the right
// operand, whose value becomes the result, and a false one jumps to code that pushes 0.
Parser::Value Parser::logicalAnd()
{
    int at = pos;
    Value v = bitwise(0);
    while (!failed() && kind(pos) == JAndAnd) {
        if (!expectType(v, Boolean, at))
            return {};
        ++pos;
        // a && b: false without looking at b when a fails
        const int isFalse = code.forwardJump(op::IFNO);
        code.newLine();
        at = pos;
        const Value r = bitwise(0);
        if (!expectType(r, Boolean, at))
            return {};
        // Keeps the right operand's value and skips the push of 0, which belongs only to the path
        // where the left side failed.
        const int end = code.forwardJump(op::JUMP);
        code.newLine();
        code.completeJump(isFalse, code.line());
        code.put(op::LDIN, 0);
        code.newLine();
        code.completeJump(end, code.line());
        v = {Boolean};
    }
    return v;
}

// One method serves three precedence levels: 0 is |, 1 is ^ and 2 is &. Each level takes its
// operands from the next, and level 2 takes them from equality, so a | b & c groups as a | (b &
// c). Unlike || and &&, both sides are always evaluated.
Parser::Value Parser::bitwise(int level)
{
    // | then ^ then &, each on booleans or on ints
    static constexpr int kinds[] = {JOr, JXor, JAnd};
    static constexpr int codes[] = {op::OR_, op::XOR_, op::AND_};
    int at = pos;
    Value v = level == 2 ? equality() : bitwise(level + 1);
    while (!failed() && kind(pos) == kinds[level]) {
        const int opLexeme = pos;
        ++pos;
        at = pos;
        const Value r = level == 2 ? equality() : bitwise(level + 1);
        if (failed())
            return {};
        // The two sides must be of one sort, as the result type is taken from the left. Booleans
        // are -1 and 0, all bits set or none, so the same bitwise opcodes serve both sorts.
        const bool both = (v.type == Boolean && r.type == Boolean) || (numeric(v.type) && numeric(r.type));
        if (!both) {
            record("SynJ42jexpr: " + quoted(opLexeme) + " joins two booleans or two ints - " + typeName(v.type) +
                       " and " + typeName(r.type) + " found",
                   opLexeme);
            return {};
        }
        code.put(codes[level]);
        // Two chars joined this way give an int, not a char.
        v = {v.type == Boolean ? Boolean : Integer};
    }
    (void)at;
    return v;
}

// Booleans share the number opcodes, since true and false are the plain values -1 and 0. An int
// may be compared with a char, but a String only with a String. The result is a boolean, so a == b
// == c compares the first result with c.
Parser::Value Parser::equality()
{
    Value v = relational();
    while (!failed() && (kind(pos) == JEqual || kind(pos) == JNotEqual)) {
        const int opLexeme = pos;
        const bool equal = kind(pos) == JEqual;
        ++pos;
        const Value r = relational();
        if (failed())
            return {};
        if (numeric(v.type) && numeric(r.type))
            code.put(equal ? op::EQAL : op::NOEQ);
        else if (v.type == Boolean && r.type == Boolean)
            code.put(equal ? op::EQAL : op::NOEQ);
        else if (v.type == String && r.type == String)
            code.put(equal ? op::SEQL : op::SNEQ); // compares the text
        else {
            record("SynJ43jexpr: " + quoted(opLexeme) + " compares two values of one type - " + typeName(v.type) +
                       " and " + typeName(r.type) + " found",
                   opLexeme);
            return {};
        }
        v = {Boolean};
    }
    return v;
}

// The loop accepts a run of four neighbouring kinds. As each result is a boolean, a < b < c stops
// at the second operator with the type error below.
Parser::Value Parser::relational()
{
    Value v = additive();
    while (!failed() && kind(pos) >= JLess && kind(pos) <= JGreaterEq) {
        const int opLexeme = pos;
        // Indexed by the distance from JLess, so the order must match the enum: JLessEq is two
        // places on and picks LSEQ.
        static constexpr int codes[] = {op::LESS, op::MORE, op::LSEQ, op::MREQ};
        const int k = kind(pos);
        ++pos;
        const Value r = additive();
        if (failed())
            return {};
        if (!numeric(v.type) || !numeric(r.type)) {
            record("SynJ44jexpr: " + quoted(opLexeme) + " compares numbers or chars - " + typeName(v.type) + " and " +
                       typeName(r.type) + " found" + (v.type == String ? " (compare strings with equals)" : ""),
                   opLexeme);
            return {};
        }
        code.put(codes[k - JLess]);
        v = {Boolean};
    }
    return v;
}

// Handles both arithmetic and text joining, deciding at each operator from the two types. As it
// works from left to right, 1 + 2 + "a" adds first and gives "3a", while "a" + 1 + 2 gives "a12".
Parser::Value Parser::additive()
{
    Value v = multiplicative();
    while (!failed() && (kind(pos) == JPlus || kind(pos) == JMinus)) {
        const int opLexeme = pos;
        const bool plus = kind(pos) == JPlus;
        ++pos;
        const Value r = multiplicative();
        if (failed())
            return {};
        if (plus && (v.type == String || r.type == String)) {
            // Joining: the other operand becomes its text first, as Java does.
            if (v.type != String) {
                // The left value lies under the right one, which is already a String here. The
                // swap brings it to the top for conversion, and the second swap restores the
                // order, so SCAT joins left before right.
                code.put(op::SWAP);
                toString(v.type);
                code.put(op::SWAP);
            }
            toString(r.type);
            code.put(op::SCAT);
            v = {String};
            continue;
        }
        if (!numeric(v.type) || !numeric(r.type)) {
            record("SynJ45jexpr: " + quoted(opLexeme) + " needs two numbers (or a String to join) - " +
                       typeName(v.type) + " and " + typeName(r.type) + " found",
                   opLexeme);
            return {};
        }
        code.put(plus ? op::PLUS : op::SUBT);
        // The sum is an int even for two chars, so putting it back into a char takes a cast.
        v = {Integer};
    }
    return v;
}

// Both operands must be numbers, and the result is an int even when both are chars. The type error
// uses the same code as additive's but offers no String joining.
Parser::Value Parser::multiplicative()
{
    Value v = unary();
    while (!failed() && (kind(pos) == JTimes || kind(pos) == JDivide || kind(pos) == JMod)) {
        const int opLexeme = pos;
        const int k = kind(pos);
        ++pos;
        const Value r = unary();
        if (failed())
            return {};
        if (!numeric(v.type) || !numeric(r.type)) {
            record("SynJ45jexpr: " + quoted(opLexeme) + " needs two numbers - " + typeName(v.type) + " and " +
                       typeName(r.type) + " found",
                   opLexeme);
            return {};
        }
        code.put(k == JTimes ? op::MULT : k == JDivide ? op::DIV : op::MOD);
        v = {Integer};
    }
    return v;
}

// Takes prefix operators and casts, calling itself for the operand so that they stack up from the
// right: in - (int) c the cast applies first. They bind tighter than any binary operator, so
// (char) n + 1 casts n alone and the sum is an int.
Parser::Value Parser::unary()
{
    const int at = pos;
    const int k = kind(pos);
    if (k == JNot || k == JMinus || k == JPlus) {
        if (++depth_ > MaxDepth) {
            record("SynJ40jexpr: Expression too deeply nested", pos);
            return {};
        }
        ++pos;
        const Value v = unary();
        --depth_;
        if (failed())
            return {};
        if (k == JNot) {
            if (!expectType(v, Boolean, at + 1))
                return {};
            code.put(op::NOT_);
            return {Boolean};
        }
        if (!numeric(v.type)) {
            record(typeError(Integer, v.type), at + 1);
            return {};
        }
        if (k == JMinus) {
            // The lexeme is changed once its operand has parsed and passed the type check, which
            // lets it be told apart from a subtraction. Both kinds are shown as "-".
            c.lexemes.edit(at).kind = JNegate;
            code.put(op::NEG);
        }
        // Reached for both signs. A unary plus emits no code, but it still demands a number and
        // turns a char into an int.
        return {Integer};
    }
    if (k == JIncrement || k == JDecrement) {
        record("SynJ46jexpr: ++ and -- make statements of their own here, as in i++;", pos);
        return {};
    }
    // Needs exactly three lexemes, "(", int or char, and ")", so an ordinary bracketed expression
    // goes on to primary.
    if (k == JLParen && (kind(pos + 1) == JInt || kind(pos + 1) == JChar) && kind(pos + 2) == JRParen) {
        // (int) c, (char) n: the value stays; only its type changes
        const int to = kind(pos + 1) == JInt ? Integer : Char;
        pos += 3;
        if (++depth_ > MaxDepth) {
            record("SynJ40jexpr: Expression too deeply nested", pos);
            return {};
        }
        const Value v = unary();
        --depth_;
        if (failed())
            return {};
        if (!numeric(v.type)) {
            record("SynJ47jexpr: Only an int or a char can be cast to " + text(at + 1) + " - " + typeName(v.type) +
                       " found",
                   at + 1);
            return {};
        }
        // No code is emitted, so the number is not cut to the range of a char: (char) 300 still
        // holds 300.
        return {to};
    }
    const Value v = primary();
    if (failed())
        return {};
    return postfix(v, at);
}

// Follows a value with the methods called on it. Each may return another String, so
// s.substring(1).length() takes two turns; the loop ends once the type is no longer String. The
// check for ++ and -- gives i++ inside an expression its own message.
Parser::Value Parser::postfix(Value v, int first)
{
    (void)first;
    while (!failed() && v.type == String && kind(pos) == JDot)
        v = stringMethod(pos);
    if (!failed() && (kind(pos) == JIncrement || kind(pos) == JDecrement)) {
        record("SynJ46jexpr: ++ and -- make statements of their own here, as in i++;", pos);
        return {};
    }
    return v;
}

// A hex literal loses its two-character prefix and takes "#" instead, the form numberValue is
// given here: 0x1F is passed as "#1F".
void Parser::pushLiteralInteger(int at)
{
    const std::string& t = text(at);
    code.put(op::LDIN, lexscan::numberValue(kind(at) == JHexnum ? "#" + t.substr(2) : t));
}

// Parses a value that has no operator in front and leaves pos just after it. The code position is
// stamped with the first lexeme before anything is emitted.
Parser::Value Parser::primary()
{
    const int at = pos;
    code.stamp(at);
    switch (kind(at)) {
    case JDecnum:
        pushLiteralInteger(at);
        ++pos;
        return {Integer};
    case JHexnum:
        c.parseNote(at, "Hx");
        pushLiteralInteger(at);
        ++pos;
        return {Integer};
    case JCharVal:
        // The cast goes through unsigned char so that a character above code 127 does not become a
        // negative number where char is signed.
        code.put(op::LDIN, static_cast<unsigned char>(literalText(text(at))[0]));
        ++pos;
        return {Char};
    case JStrVal:
        c.parseNote(at, "St");
        code.appendString(literalText(text(at)));
        ++pos;
        return {String};
    case JTrue:
    case JFalse:
        code.put(op::LDIN, kind(at) == JTrue ? -1 : 0);
        ++pos;
        return {Boolean};
    case JQuery:
        // The lexer stores only the queries there are.
        code.inputQuery(text(at), machine::NameCase::Lower);
        ++pos;
        return {Integer};
    case JKeycode:
        if (code.keyCode(text(at), machine::NameCase::Lower) != Emitter::NameFault::None) {
            record("SynJ48jexpr: Illegal keycode " + quoted(at), at);
            return {};
        }
        ++pos;
        return {Integer};
    case JLParen: {
        ++pos;
        // Going back to expression starts again at the loosest operator and adds a level to
        // depth_. The value keeps its type, so ("a" + b).length() is accepted.
        const Value v = expression();
        if (failed())
            return {};
        if (!expect(JRParen, "SynJ49jexpr"))
            return {};
        ++pos;
        return v;
    }
    // String is a keyword, not an identifier, so String.valueOf arrives here, while Math and
    // Integer go through name.
    case JString:
        return qualified(at);
    case JIdentifier:
        return name();
    case JNew:
        record("ArrJ8jarray: An array is made only where it is declared, as in int[] a = new int[10];", at);
        return {};
    default:
        record("SynJ50jexpr: A value expected but " +
                   (at > lex.count ? std::string("the end of the program") : quoted(at)) + " found",
               at);
        return {};
    }
}

// Looks a name up in a fixed order, and the first match wins: library owner before a dot,
// variable, constant, method, native, colour. A variable therefore hides a constant or method of
// the same name. The last steps only choose the most helpful message.
Parser::Value Parser::name()
{
    const int at = pos;
    const std::string& t = text(at);
    if (kind(at + 1) == JDot && (t == "Math" || t == "Integer" || t == "System"))
        return qualified(at);
    if (const int v = findVariable(at)) {
        c.parseNote(at, "Vr");
        return variableValue(v, at);
    }
    if (const int k = sym.findConstant(c.name(at))) {
        const Tconst& constant = sym.constant(k);
        if (constant.type == String)
            code.appendString(constant.text);
        else
            code.put(op::LDIN, constant.value);
        ++pos;
        return {constant.type};
    }
    if (const int s = sym.findSubroutine(c.name(at))) {
        if (!sym.subroutine(s).isFunction()) {
            record("SubJ5jcall: " + quoted(at) + " is a void method - it gives no value to use here", at);
            return {};
        }
        return callUser(s, at);
    }
    if (const int n = sym.findNative(t)) {
        // Without "(" the search goes on, so a name shared by a native and a colour can still be
        // read as the colour.
        if (kind(at + 1) == JLParen)
            return callNative(n, at, false);
    }
    if (const int colour = sym.findColour(t)) {
        code.put(op::LDIN, SymbolTables::colourValue(colour));
        ++pos;
        return {Integer};
    }
    if (sym.findNative(t) != 0) {
        record("SubJ6jcall: A call of " + t + " needs brackets: " + t + "(" + sym.subroutine(sym.findNative(t)).parameterNames +
                   ")",
               at);
        return {};
    }
    if (kind(at + 1) == JLParen) {
        record("SubJ8jcall: There is no method " + quoted(at) + " - declare it in the class, as in void " + t +
                   "() { }",
               at);
        return {};
    }
    record("VarJ5jname: " + quoted(at) + " is not declared - declare it with its type, as in int " + t + " = 0;", at);
    return {};
}

// Reads a variable, an array element or an array's length. A whole array is not a value in an
// expression; it can be passed only by name, which arguments handles itself.
Parser::Value Parser::variableValue(int v, int at)
{
    const Variable& var = sym.variable(v);
    ++pos;
    if (var.array) {
        if (kind(pos) == JLBracket) {
            // The array's block goes on the stack before the index is parsed, so that indexStep
            // finds the index above it and loadElement can then fetch the value.
            code.loadArrayBlock(v);
            ++pos;
            expressionOf(Integer, pos);
            if (failed())
                return {};
            if (!expect(JRBracket, "ArrJ4jarray"))
                return {};
            ++pos;
            code.indexStep(v, 0, false);
            code.loadElement();
            return {var.type};
        }
        if (kind(pos) == JDot && text(pos + 1) == "length") {
            code.arrayLength(v);
            pos += 2;
            return {Integer};
        }
        record("ArrJ9jarray: The array " + quoted(at) + " needs an index here, as in " + text(at) + "[0]", at);
        return {};
    }
    // Only a Local is checked, by the flag it carries at this point of the parse. Variables of
    // other kinds are read without this test.
    if (var.kind == Local && !var.assigned) {
        record("VarJ1jvar: Variable " + quoted(at) + " is used before a value is assigned to it", at);
        return {};
    }
    code.loadVariable(v);
    return {var.type};
}

// The String is already on the stack when this runs, so each method's code works on it with the
// arguments above. The name is matched before the brackets are read, and `open` and `close` step
// over them.
Parser::Value Parser::stringMethod(int dot)
{
    // pos at "." after a String value
    const int at = dot + 1;
    const std::string& m = text(at);
    pos = at + 1;
    auto open = [&]() {
        if (!expect(JLParen, "SynJ51jstring"))
            return false;
        ++pos;
        return true;
    };
    auto close = [&]() {
        if (!expect(JRParen, "SynJ51jstring"))
            return false;
        ++pos;
        return true;
    };
    auto argument = [&](int type) { return expressionOf(type, pos) != Null; };
    if (m == "length") {
        if (!open() || !close())
            return {};
        c.recordUse("length", lex[at].line);
        code.put(op::SLEN);
        return {Integer};
    }
    if (m == "charAt") {
        if (!open() || !argument(Integer) || !close())
            return {};
        code.put(op::PLUS);
        code.put(op::LPTR);
        return {Char};
    }
    if (m == "substring") {
        // Uses are recorded under names such as "copy" and "pos", not under the Java method name.
        c.recordUse("copy", lex[at].line);
        if (!open() || !argument(Integer))
            return {};
        if (kind(pos) == JComma) {
            ++pos;
            if (!argument(Integer) || !close())
                return {};
            // s a b -> s a+1 b-a
            code.put(op::SWAP);
            code.put(op::DUPL);
            code.put(op::ROTA);
            code.put(op::SWAP);
            code.put(op::SUBT);
            code.put(op::SWAP);
            code.put(op::INCR);
            code.put(op::SWAP);
        } else {
            if (!close())
                return {};
            // With one value only the start is converted, so substring(2) copies from the third
            // character; MXIN fills the place of the length.
            code.put(op::INCR);
            code.put(op::MXIN);
        }
        code.put(op::COPY);
        return {String};
    }
    if (m == "indexOf" || m == "contains") {
        c.recordUse("pos", lex[at].line);
        if (!open() || !argument(String) || !close())
            return {};
        // POSS needs the text searched for below the one searched in, the reverse of the order in
        // which they were pushed.
        code.put(op::SWAP);
        code.put(op::POSS);
        if (m == "contains") {
            // Tests the position while it still counts from 1, where 0 means not found. For
            // indexOf the DECR below turns this into Java's numbering, so a match at the start
            // gives 0 and no match gives -1.
            code.put(op::LDIN, 0);
            code.put(op::MORE);
            return {Boolean};
        }
        code.put(op::DECR);
        return {Integer};
    }
    if (m == "equals") {
        if (!open() || !argument(String) || !close())
            return {};
        // The same opcode as == on two Strings, so in this dialect both forms compare the text.
        code.put(op::SEQL);
        return {Boolean};
    }
    if (m == "toUpperCase" || m == "toLowerCase") {
        if (!open() || !close())
            return {};
        c.recordUse(m == "toUpperCase" ? "uppercase" : "lowercase", lex[at].line);
        // CASE serves both directions, with the number above the text choosing between them: 1 for
        // upper case and -1 for lower.
        code.put(op::LDIN, m == "toUpperCase" ? 1 : -1);
        code.put(op::CASE);
        return {String};
    }
    if (m == "isEmpty") {
        if (!open() || !close())
            return {};
        code.put(op::SLEN);
        code.put(op::LDIN, 0);
        code.put(op::EQAL);
        return {Boolean};
    }
    record("SynJ52jstring: A String has no method " + quoted(at) +
               " here - length, charAt, substring, indexOf, contains, equals, toUpperCase, toLowerCase, isEmpty",
           at);
    return {};
}

// Parses a library name with its owner, from the owner's lexeme at `at`. System has no branch of
// its own, so using it as a value ends in an error message.
Parser::Value Parser::qualified(int at)
{
    // Math.x(...), Integer.x(...), String.valueOf(...)
    const std::string& owner = text(at);
    if (kind(at + 1) != JDot || kind(at + 2) != JIdentifier) {
        record("SynJ53jlib: " + quoted(at) + " should be followed by \".\" and a name", at);
        return {};
    }
    const std::string& m = text(at + 2);
    const int line = lex[at].line;
    pos = at + 3;
    // These two are constants without brackets, so they must be handled before "(" is demanded.
    if (owner == "Integer" && (m == "MAX_VALUE" || m == "MIN_VALUE")) {
        code.put(op::LDIN, m == "MAX_VALUE" ? INT32_MAX : INT32_MIN);
        return {Integer};
    }
    if (!expect(JLParen, "SynJ54jlib"))
        return {};
    ++pos;
    // `next` parses an argument that must be followed by a comma, and `last` one that must be
    // followed by ")". Together they fix the number of arguments.
    auto next = [&](int type) {
        if (expressionOf(type, pos) == Null)
            return false;
        if (kind(pos) != JComma) {
            record("SynJ55jlib: " + owner + "." + m + " takes more values - \",\" expected", pos);
            return false;
        }
        ++pos;
        return true;
    };
    auto last = [&](int type) {
        if (expressionOf(type, pos) == Null)
            return false;
        if (!expect(JRParen, "SynJ54jlib"))
            return false;
        ++pos;
        return true;
    };
    if (owner == "String" && (m == "valueOf")) {
        c.recordUse("str", line);
        const int e = pos;
        // Parsed without a wanted type, as valueOf accepts any value that toString can turn into
        // text.
        const Value v = expression();
        if (failed())
            return {};
        if (v.type == Null) {
            record("SynJ50jexpr: A value expected", e);
            return {};
        }
        toString(v.type);
        if (!expect(JRParen, "SynJ54jlib"))
            return {};
        ++pos;
        return {String};
    }
    if (owner == "Integer" && (m == "parseInt" || m == "toString")) {
        if (m == "parseInt") {
            c.recordUse("val", line);
            if (!last(String))
                return {};
            code.put(op::LDIN, 0);
            code.put(op::SVAL);
            return {Integer};
        }
        c.recordUse("str", line);
        if (!last(Integer))
            return {};
        // A char is accepted as an int and written as its number: Integer.toString('a') gives
        // "97", while String.valueOf('a') gives "a".
        code.put(op::ITOS);
        return {String};
    }
    if (owner == "Math") {
        if (m == "abs") {
            c.recordUse("abs", line);
            if (!last(Integer))
                return {};
            code.put(op::ABS);
            return {Integer};
        }
        if (m == "min" || m == "max") {
            if (!next(Integer) || !last(Integer))
                return {};
            code.put(m == "min" ? op::MINI : op::MAXI);
            return {Integer};
        }
        if (m == "sqrt") {
            c.recordUse("sqrt", line);
            if (!last(Integer))
                return {};
            code.put(op::LDIN, 1);
            code.put(op::SQRT);
            return {Integer};
        }
        if (m == "pow") {
            c.recordUse("power", line);
            if (!next(Integer))
                return {};
            // Pushed between the two arguments because POWR takes four operands: Math.pow(2, 10)
            // leaves 2 1 10 1.
            code.put(op::LDIN, 1);
            if (!last(Integer))
                return {};
            code.put(op::LDIN, 1);
            code.put(op::POWR);
            return {Integer};
        }
        if (m == "hypot") {
            c.recordUse("hypot", line);
            if (!next(Integer) || !last(Integer))
                return {};
            code.put(op::LDIN, 1);
            code.put(op::HYP);
            return {Integer};
        }
    }
    record("SynJ56jlib: " + owner + "." + m +
               " is not part of this dialect - Math.abs/min/max/sqrt/pow/hypot, Integer.parseInt/toString, "
               "String.valueOf are",
           at + 2);
    return {};
}

// beginCall has to come before the arguments are emitted and endCall after them, tied to the
// closing bracket at pos - 1. A void method returns the type Procedure; name refuses such a method
// before it gets here.
Parser::Value Parser::callUser(int s, int at)
{
    c.recordUse(text(at), lex[at].line);
    const auto call = code.beginCall(s);
    pos = at + 1;
    arguments(s, at, false);
    if (failed())
        return {};
    code.endCall(call, pos - 1);
    const Tsubr& r = sym.subroutine(s);
    return {r.isFunction() ? r.type : Procedure};
}

// `statement` tells whether the call stands alone, where a native without a value is allowed.
Parser::Value Parser::callNative(int s, int at, bool statement)
{
    const Tsubr& r = sym.subroutine(s);
    c.recordUse(r.name, lex[at].line);
    if (!statement && r.type == Procedure) {
        record("SubJ7jcall: " + quoted(at) + " gives no value - it cannot be used in an expression", at);
        return {};
    }
    pos = at + 1;
    arguments(s, at, true);
    if (failed())
        return {};
    // Parsing the arguments has stamped their own lexemes, so the name is stamped again to tie the
    // command to it.
    code.stamp(at);
    if (!code.nativeCommand(r.nativeCode)) {
        record("ParJ8jcall: reset needs an input query such as ?mousex, or a key code such as \\escape", at + 2);
        return {};
    }
    return {r.type};
}

// Parses the bracketed arguments from "(" and leaves pos after ")". What a parameter is decides
// what is pushed: an array's block, a variable's address or a value. Too few arguments show up as
// an early ")" or a missing comma, too many as something other than ")" after the last.
void Parser::arguments(int s, int at, bool native)
{
    const Tsubr& r = sym.subroutine(s);
    const std::string form = text(at) + "(" + r.parameterNames + ")";
    if (!expect(JLParen, "ParJ4jcall"))
        return;
    ++pos;
    const int count = r.parameterCount;
    const bool anyText = native && (r.name == "write" || r.name == "writeln");
    for (int i = 1; i <= count; ++i) {
        if (kind(pos) == JRParen) {
            record("ParJ5jcall: " + text(at) + " takes " + parameterCountText(count) + ": " + form, pos);
            return;
        }
        const Variable& p = sym.variable(sym.parameter(s, i));
        if (p.array) {
            const int v = kind(pos) == JIdentifier ? findVariable(pos) : 0;
            // The element types must be the same here; a char[] does not pass for an int[],
            // although a single char would pass for an int.
            if (v == 0 || !sym.variable(v).array || sym.variable(v).type != p.type) {
                record("ParJ6jcall: Parameter " + std::to_string(i) + " of " + text(at) + " is an array of " +
                           typeName(p.type) + " - the name of one expected",
                       pos);
                return;
            }
            code.loadArrayBlock(v);
            ++pos;
        } else if (p.kind == Reference) {
            const int v = kind(pos) == JIdentifier ? findVariable(pos) : 0;
            // The method is given an address to write to, so only a plain variable will do, not an
            // expression or an array element. The variable must already have a value and must not
            // be final.
            if (v == 0 || sym.variable(v).array || !numeric(sym.variable(v).type) || kind(pos + 1) == JLBracket) {
                record("ParJ7jcall: " + text(at) + " needs the name of an int variable", pos);
                return;
            }
            if (sym.variable(v).kind == Local && !sym.variable(v).assigned) {
                record("VarJ1jvar: Variable " + quoted(pos) + " is used before a value is assigned to it", pos);
                return;
            }
            if (final_[static_cast<size_t>(v)]) {
                record("VarJ3jassign: " + quoted(pos) + " is final - its value cannot be changed", pos);
                return;
            }
            code.pushAddress(v);
            ++pos;
        } else if (anyText) {
            const int e = pos;
            const Value v = expression();
            if (failed())
                return;
            if (v.type == Null) {
                record("SynJ50jexpr: A value expected", e);
                return;
            }
            // write and writeln take any type, so the value is turned into text before the call.
            toString(v.type);
        } else {
            expressionOf(p.type, pos);
            if (failed())
                return;
        }
        if (i < count) {
            if (kind(pos) != JComma) {
                record("ParJ5jcall: " + text(at) + " takes " + parameterCountText(count) + ": " + form, pos);
                return;
            }
            ++pos;
        }
    }
    if (kind(pos) != JRParen) {
        record("ParJ5jcall: " + text(at) + " takes " + parameterCountText(count) + ": " + form, pos);
        return;
    }
    ++pos;
    // Emitted once all the arguments are on the stack, and only for a user method that has a
    // String parameter.
    if (!native && sym.hasStringParameter(s))
        code.put(op::HFIX);
}

} // namespace skelmar::java

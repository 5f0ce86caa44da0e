// The expression compiler: recursive descent over expression, simple expression, term and
// factor, emitting postfix PCode as it reads and checking types on the way.

#include "lexer.h"
#include "parser.h"

#include "keynames.h"
#include "internal.h"
#include "machine.h"

namespace skelmar::pascal {

using namespace compiler;
namespace op = machine::op;

namespace {

// Turns an operator's lexeme kind into its PCode. KMinus and KSubtract share SUBT, but numeric and
// string comparisons have separate codes, so an operator must already carry its string kind when
// it gets here. A kind outside the table yields NUL without an error.
int operatorCode(int k)
{
    switch (k) {
    case KAnd: return op::AND_;
    case KMod: return op::MOD;
    case KOr: return op::OR_;
    case KXor: return op::XOR_;
    case KTimes: return op::MULT;
    case KDivide: return op::DIV;
    case KPlus: return op::PLUS;
    case KConcat: return op::SCAT;
    case KMinus:
    case KSubtract: return op::SUBT;
    case KEqual: return op::EQAL;
    case KSEqual: return op::SEQL;
    case KNotEqual: return op::NOEQ;
    case KSNotEqual: return op::SNEQ;
    case KLess: return op::LESS;
    case KSLess: return op::SLES;
    case KGreater: return op::MORE;
    case KSGreater: return op::SMOR;
    case KLessEq: return op::LSEQ;
    case KSLessEq: return op::SLEQ;
    case KGreaterEq: return op::MREQ;
    case KSGreaterEq: return op::SMEQ;
    default: return op::NUL;
    }
}

// A count of 1 or more is capped at MaxDimensions. Zero and negative counts are mapped by 1 - n,
// so 0 gives 1 dimension and -2 gives 3.
int dimensionsOf(const Variable& v)
{
    return v.dimensions >= 1 ? std::min<int>(v.dimensions, MaxDimensions) : 1 - v.dimensions;
}

} // namespace

// Both tables are static, so the returned reference stays valid after the call. The kinds table
// comes first because the rules are built from it.
const OperatorRules& Parser::operatorRules() const
{
    // Only what the operator levels read.
    static const ExpressionKinds kinds{
        .andWord = KAnd, .orWord = KOr, .xorWord = KXor, .plus = KPlus, .concat = KConcat, .minus = KMinus,
        .subtract = KSubtract, .negate = KNegate,
        .relational = {KEqual, KNotEqual, KLess, KGreater, KLessEq, KGreaterEq},
        .stringRelational = {KSEqual, KSNotEqual, KSLess, KSGreater, KSLessEq, KSGreaterEq}, .rParen = KRParen};
    static const OperatorRules rules{.kinds = kinds, .booleans = true, .comparison = Boolean,
                                     .booleanResult = "Syn21expr", .exprA = "Syn18exprA", .exprB = "Syn18exprB",
                                     .simple = "Syn19simple", .term = "Syn19term", .tooDeep = "Syn22factor",
                                     .bracket = "Syn15factor"};
    return rules;
}

// OR and XOR count as adding operators and AND as a multiplying one, as in standard Pascal, so "a
// or b and c" groups as "a or (b and c)". KNegate is absent from both levels because it is a
// prefix operator, handled in factorBody.
bool Parser::isAdding(int k)
{
    return k == KOr || k == KXor || k == KPlus || k == KConcat || k == KMinus || k == KSubtract;
}
bool Parser::isMultiplying(int k) { return k == KAnd || k == KMod || k == KTimes || k == KDivide; }
void Parser::emitOperator(int k) { code.put(operatorCode(k)); }

// condition() uses this to choose its message: a leftover lexeme that could belong to an
// expression means bad syntax, while another one means that THEN or DO is missing. A stray ")" is
// therefore reported as a syntax error.
bool continuesExpression(int k)
{
    switch (k) {
    case KAnd:
    case KMod:
    case KNot:
    case KOr:
    case KXor:
    case KLParen:
    case KRParen:
    case KPlus:
    case KMinus:
    case KSubtract:
    case KNegate:
    case KTimes:
    case KDivide:
    case KEqual:
    case KNotEqual:
    case KLess:
    case KGreater:
    case KLessEq:
    case KGreaterEq:
    case KDecnum:
    case KHexnum:
    case KIdentifier:
        return true;
    default:
        return false;
    }
}

// Null as the expected type accepts everything. BoolInt matches Boolean and Integer in both
// directions, yet Boolean and Integer do not match each other, so the relation must not be chained
// through BoolInt.
bool Parser::typeAccepted(int found, int expected)
{
    if (expected == Null || expected == found)
        return true;
    if (expected == BoolInt && (found == Boolean || found == Integer))
        return true;
    return found == BoolInt && (expected == Boolean || expected == Integer);
}

bool Parser::ctype(int found, int expected, int at)
{
    if (typeAccepted(found, expected))
        return true;
    record("Syn18ctype: " + typeError(expected, found), at);
    return false;
}

// CTOS converts a character that has already been pushed, so call this only after the value's code
// has been emitted. With Null expected, a Char stays a Char. On a mismatch the error is recorded
// and the found type is still returned.
int Parser::charToString(int found, int expected, int at)
{
    if (found == Char && expected == String) {
        code.put(op::CTOS);
        return String;
    }
    ctype(found, expected, at);
    return found;
}

// Expects pos to be at first, since the cases inspect first but advance pos. A successful case
// leaves pos just after the factor and returns its type. Null reports a failure, which callers
// also see through failed().
int Parser::factorBody(int expected, int first)
{
    switch (kind(first)) {
    case KFalse:
    case KTrue:
        if (!ctype(Boolean, expected, first))
            return Null;
        // True is pushed as -1, which has every bit set, and false as 0, so a bitwise NOT turns
        // either into the other.
        code.put(op::LDIN, kind(first) == KTrue ? -1 : 0);
        ++pos;
        return Boolean;
    case KNot: {
        // NOT works on both Boolean and Integer. With no expected type the operand may be either;
        // otherwise the caller's type is passed down, so an Integer context rejects "not true".
        int operand = BoolInt;
        if (expected != Null) {
            if (!ctype(BoolInt, expected, first))
                return Null;
            operand = expected;
        }
        ++pos;
        const int t = factor(operand);
        if (failed())
            return Null;
        code.put(op::NOT_);
        return t;
    }
    case KMinus:
    case KNegate:
        return negation(expected, first);
    case KDecnum:
    case KHexnum:
        if (kind(first) == KHexnum)
            c.parseNote(first, "Hx");
        if (!ctype(Integer, expected, first))
            return Null;
        code.put(op::LDIN, numberValue(text(first)));
        ++pos;
        return Integer;
    case KCharVal: {
        const std::string& t = text(first);
        // The lexeme text keeps its quotes, so a character literal is three characters long and
        // the value sits at index 1: 'A' pushes 65. The unsigned cast keeps codes above 127 from
        // becoming negative.
        if (t.size() != 3)
            internalError("Invalid character");
        code.put(op::LDIN, static_cast<unsigned char>(t[1]));
        ++pos;
        return charToString(Char, expected, first);
    }
    case KStrVal:
        return stringLiteral(expected, first);
    case KConstant: {
        const int k = sym.findConstant(name(first));
        if (k == 0) {
            record("Con13nconst: Constant not defined: " + quoted(text(first)), first);
            return Null;
        }
        const Tconst& con = sym.constant(k);
        const int type = con.type;
        // A string constant is emitted as text, while the other types share one numeric value.
        // Those are checked after the push, because charToString may have to append CTOS when a
        // Char constant stands where a String is wanted.
        if (type == String) {
            if (!ctype(String, expected, first))
                return Null;
            code.appendString(con.text);
            ++pos;
            return String;
        }
        code.put(op::LDIN, con.value);
        ++pos;
        return charToString(type, expected, first);
    }
    case KLParen:
        return bracketed(expected);
    case KQuery:
        c.parseNote(first, "Iq");
        if (!ctype(Integer, expected, first))
            return Null;
        inputQuery(first);
        return failed() ? Null : Integer;
    case KKeycode:
        c.parseNote(first, "Ky");
        if (!ctype(Integer, expected, first))
            return Null;
        keyName(first);
        return failed() ? Null : Integer;
    case KIdentifier:
    case KResult: {
        const std::string l = name(first);
        // Names are tried as variable, program subroutine, native routine and then colour, so an
        // earlier meaning hides a later one. Each lookup returns 0 for an unknown name.
        if (const int v = sym.findVariable(l)) {
            c.parseNote(first, "Vr");
            const int found = variableValue(v, expected);
            if (failed())
                return Null;
            return charToString(found, expected, first);
        }
        const int s = sym.findSubroutine(l);
        const int native = s == 0 ? sym.findNative(l) : 0;
        if (s != 0 || native != 0)
            return functionCall(expected, s, native);
        if (const int colour = sym.findColour(l)) {
            code.put(op::LDIN, SymbolTables::colourValue(colour));
            ++pos;
            return Integer;
        }
        record("Syn3factor: " + quoted(l) + " not recognised", first);
        return Null;
    }
    default:
        record("Syn17factor: Syntax error", first);
        return Null;
    }
}

// Compiles a scalar, an array's length or an array element, and returns its type without comparing
// it with expected; factorBody makes that check afterwards through charToString. pos ends after
// the last lexeme used, three further on for "a.length".
int Parser::variableValue(int v, int expected)
{
    const Variable& var = sym.variable(v);
    if (!var.array) {
        code.loadVariable(v);
        ++pos;
        return var.type;
    }
    if (kind(pos + 1) == KDot) {
        if (lower(pos + 2) != "length") {
            record("Arr14pushv: \".length\" is the only possible array attribute", pos + 2);
            return Null;
        }
        code.arrayLength(v);
        pos += 3;
        return Integer;
    }
    elementAddress(v);
    if (failed())
        return Null;
    code.loadElement();
    return var.type;
}

// Emits the code for an element's address and leaves pos after the "]". Reading follows it with
// loadElement and assignment with storeElement, so it must not emit the access itself.
void Parser::elementAddress(int v)
{
    const Variable& var = sym.variable(v);
    const std::string& written = text(pos);
    if (kind(pos + 1) != KLBracket) {
        record("Arr11index: \"[\" and array index required after " + quoted(written), pos + 1);
        return;
    }
    const std::string arrayName = written;
    code.loadArrayBlock(v);
    ++pos;
    const int dims = dimensionsOf(var);
    for (int d = 0; d < dims; ++d) {
        // Skips the "[" on the first round and the comma on later ones, since each round starts on
        // the separator.
        ++pos;
        expression(Integer);
        if (failed())
            return;
        // Indexes are made to count from zero: with a lower bound of 3, the index 5 becomes 5 - 3
        // = 2. A bound of 0 needs no code.
        const int lowerBound = d < MaxDimensions ? var.lowerBounds[static_cast<size_t>(d)] : 0;
        if (lowerBound != 0) {
            code.put(op::LDIN, lowerBound);
            code.put(op::SUBT);
        }
        code.put(op::SWAP);
        code.put(op::TEST);
        // A range error stops at the TEST: the lexeme after the index then locates it.
        code.stamp(pos);
        code.put(op::PLUS);
        code.put(op::INCR);
        // LPTR follows the pointer found so far, so the next index applies to the inner array. A
        // comma after the last dimension is not taken and ends in the "]" error below.
        if (kind(pos) == KComma && d + 1 < dims) {
            code.put(op::LPTR);
            continue;
        }
        break;
    }
    if (kind(pos) != KRBracket) {
        record("Arr12index: \"]\" expected after \"" + arrayName + "[...\"", pos);
        return;
    }
    ++pos;
}

// pos moves on only when the name is accepted; otherwise nameAccepted is given the two messages
// and the lexeme to report. inputQuery follows the same pattern.
void Parser::keyName(int n)
{
    if (c.nameAccepted(code.keyCode(text(n), machine::NameCase::Lower), "Syn13pushkA: Illegal keycode",
                       "Syn13pushkB: Illegal keycode", n))
        ++pos;
}

void Parser::inputQuery(int n)
{
    if (c.nameAccepted(code.inputQuery(text(n), machine::NameCase::Lower), "Syn14pushqA: Illegal input query code",
                       "Syn14pushkB: Illegal input query code", n))
        ++pos;
}

} // namespace skelmar::pascal

// Constants, array types, and the arguments and code of calls.

#include "lexer.h"
#include "parser.h"

#include "internal.h"
#include "machine.h"

namespace skelmar::pascal {

using namespace compiler;

namespace {

// Whether a word, as written, is the stored (lowered, cut) name.
bool sameName(std::string_view written, std::string_view stored)
{
    // Words are cut to MaxName characters when stored, so a longer word matches if its first
    // MaxName characters do. The equal lengths also keep written[i] within bounds in the loop
    // below.
    if (std::min<size_t>(written.size(), MaxName) != stored.size())
        return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (lowerLetter(written[i]) != stored[i])
            return false;
    }
    return true;
}

// The characters between the quotes of a string or character literal.
std::string_view unquoted(std::string_view t)
{
    // The quotes are dropped by position, so 'a' gives a, and a text too short to hold both quotes
    // gives an empty view.
    return t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view{};
}

// The whole memory of the machine: no array can be larger, and a larger one would only make
// its initialisation code run on for ever.
constexpr int64_t MaxArrayCells = machine::MemoryCells;

// Cells taken by an array, worked out from the innermost dimension outwards: every block has one
// cell beyond its elements, and each element that is itself an array needs one cell more, to refer
// to it. Ten integers take (0 + 1) * 10 + 1 = 11 cells; lengths 3 by 4 give 5 for the inner block,
// then (5 + 1) * 3 + 1 = 19.
int64_t blockSize(const ArrayShape& shape)
{
    int64_t b = 0;
    for (int d = shape.dimensions - 1; d >= 0; --d) {
        b = (b + 1) * shape.lengths[static_cast<size_t>(d)] + 1;
        // Leaving at the first excess keeps the next multiplication from growing out of range. The
        // value returned is then only a partial size, fit for the comparison with MaxArrayCells
        // and nothing else.
        if (b > MaxArrayCells)
            return b;
    }
    return b;
}

} // namespace

// ---- constants --------------------------------------------------------------------------

void Parser::addConstant(int nameLexeme, TypeCode type, bool negate)
{
    const std::string written = text(nameLexeme);
    const std::string l = name(nameLexeme);
    if (!c.errors.programNameLower.empty() && lower(nameLexeme) == c.errors.programNameLower) {
        record("Con3addcon: Constant name " + quoted(written) + " is already the name of the program", nameLexeme);
        return;
    }
    if (sym.constantCount >= MaxConstants) {
        sym.addConstant(l, type, 0, {}, nameLexeme); // records the table's limit
        return;
    }
    // With negate set, pos stands at the "-". Only a number, a colour name or an earlier constant
    // may follow it, so a quoted literal or a boolean is turned away before any value is read.
    if (negate) {
        ++pos;
        const int k = kind(pos);
        if (k != KDecnum && k != KHexnum && k != KIdentifier && k != KConstant) {
            record("Syn20addcon: Type error: \"-\" operator cannot be applied to " + quoted(text(pos)), pos);
            return;
        }
    }
    int32_t value = 0;
    std::string str;
    const int valueLexeme = pos;
    const int k = kind(pos);
    // A constant defined from another takes that one's type, value and text, overriding the type
    // passed in. The sign can therefore only be judged here, once the real type is known.
    if (k == KConstant) {
        const int other = sym.findConstant(name(pos));
        if (other == 0) {
            record("Con13nconst: Constant not defined: " + quoted(text(pos)), pos);
            return;
        }
        const Tconst& src = sym.constant(other);
        type = static_cast<TypeCode>(src.type);
        value = src.value;
        str = src.text;
        if (negate) {
            if (type != Integer) {
                record(std::string("Syn19addcon: Type error: \"-\" operator cannot be applied to ") + typeName(type),
                       pos);
                return;
            }
            // Negating as unsigned avoids signed overflow: 5 becomes -5, and -2147483648 wraps to
            // itself.
            value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
        }
    } else if (type == Integer && k == KIdentifier) {
        // Names of earlier constants have already been marked KConstant and went to the branch
        // above, so an identifier that arrives here can only be a colour name.
        const int colour = sym.findColour(lower(pos));
        if (colour == 0) {
            record("Con5addcon: " + quoted(text(pos)) + " is not a recognised colour name", pos);
            return;
        }
        value = SymbolTables::colourValue(colour);
        if (negate)
            value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    } else if (type == Integer) {
        value = numberValue(text(pos));
        if (negate)
            value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    } else if (type == Char) {
        const std::string_view inner = unquoted(text(pos));
        // A wrong length is an internal error and not one recorded against the program, so callers
        // must pass Char only for a literal with exactly one character.
        if (inner.size() != 1)
            internalError("Invalid character");
        // Going through unsigned char keeps codes above 127 positive: byte 200 is stored as 200,
        // not -56.
        value = static_cast<unsigned char>(inner[0]);
    } else if (type == Boolean) {
        // True is -1, all bits set, and false is 0.
        value = k == KTrue ? -1 : 0;
    } else if (type == String) {
        str = unquoted(text(pos));
    }
    // Names are marked only after the table has accepted the constant. Later declarations depend
    // on the marks: they lead "const b = a" to the KConstant branch above and let integerConstant
    // accept the name as an array bound.
    if (!sym.addConstant(l, type, value, str, nameLexeme))
        return;
    // From here on the name is a constant wherever it stands.
    for (int n = valueLexeme; n <= lex.count; ++n)
        if ((kind(n) == KIdentifier || kind(n) == KConstant) && sameName(text(n), l))
            setKind(n, KConstant);
    // On success pos is left at the ";"; if that is missing, the error is placed on the value.
    if (kind(pos + 1) == KSemicolon)
        ++pos;
    else
        record("Con9addcon: Constant declaration must be followed by \";\"", pos);
}

// Reads one bound, with an optional minus sign, and leaves pos on its last lexeme. An error also
// returns 0, which is a legal bound, so callers must test failed() before using the result.
int32_t Parser::integerConstant(const std::string& prefix)
{
    if (failed())
        return 0;
    bool negate = false;
    if (kind(pos) == KMinus || kind(pos) == KNegate) {
        // The stored kind changes from a plain "-" to the unary one, so the lexeme store shows how
        // the sign was used. A sign already marked that way is accepted too.
        setKind(pos, KNegate);
        negate = true;
        ++pos;
    }
    int32_t v = 0;
    switch (kind(pos)) {
    case KDecnum:
    case KHexnum:
        v = numberValue(text(pos));
        break;
    // A defined constant would have kind KConstant by now, so a plain identifier is no constant,
    // and the caller's prefix says which bound is wrong.
    case KIdentifier:
        record(prefix + " must be an integer (or integer constant)", pos);
        return 0;
    case KConstant: {
        const int k = sym.findConstant(name(pos));
        if (k == 0) {
            record("Con13nconst: Constant not defined: " + quoted(text(pos)), pos);
            return 0;
        }
        if (sym.constant(k).type != Integer) {
            record("Con10nconst: Constant " + quoted(text(pos)) + " is not an integer", pos);
            return 0;
        }
        v = sym.constant(k).value;
        break;
    }
    default:
        record("Arr1addarr: Array declaration requires \"array [<m>..<n>] of <type>\"", pos);
        return 0;
    }
    return negate ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

// ---- array types ------------------------------------------------------------------------

void Parser::readArrayType(ArrayForm form)
{
    // Only an open parameter omits its bounds. The other three forms share one syntax and are not
    // told apart here.
    if (form == ArrayForm::OpenParameter)
        readOpenArray();
    else
        readSizedArray();
}

// Each round of the loop reads one "m..n" pair, a comma starting another and "]" ending the list.
// The variable type is set only when the whole declaration has been accepted, with pos at the
// element type.
void Parser::readSizedArray()
{
    static const char* const Shape = "Arr1addarr: Array declaration requires \"array [<m>..<n>] of <type>\"";
    ArrayShape shape;
    ++pos;
    if (kind(pos) != KLBracket) {
        record(Shape, pos);
        return;
    }
    for (;;) {
        // Testing before the bounds are read keeps the writes to lengths and lowerBounds below
        // index MaxDimensions.
        if (shape.dimensions >= MaxDimensions) {
            record("Arr17addarr: Array cannot have more than " + std::to_string(MaxDimensions) + " dimensions", pos);
            return;
        }
        ++pos;
        const int32_t lowerBound = integerConstant("Arr2addarr: Lower limit for array index");
        if (failed())
            return;
        ++pos;
        if (kind(pos) != KDotDot) {
            record(Shape, pos);
            return;
        }
        ++pos;
        const int32_t upperBound = integerConstant("Arr3addarr: Upper limit for array index");
        if (failed())
            return;
        // Equal bounds are legal: [3..3] is an array of one element.
        if (upperBound < lowerBound) {
            record("Arr4addarr: Upper array index limit cannot be less than lower index limit", pos);
            return;
        }
        // The length needs 64 bits: bounds of -2147483648 and 2147483647 give 4294967296 elements.
        const int64_t length = int64_t(upperBound) - lowerBound + 1;
        // The cap of MaxArrayCells + 1 keeps the figures in blockSize small, yet is still over the
        // limit, so an oversized array is refused there all the same.
        shape.lengths[static_cast<size_t>(shape.dimensions)] =
            static_cast<int32_t>(std::min<int64_t>(length, MaxArrayCells + 1));
        shape.lowerBounds[static_cast<size_t>(shape.dimensions)] = lowerBound;
        ++shape.dimensions;
        ++pos;
        if (kind(pos) == KComma)
            continue;
        if (kind(pos) == KRBracket)
            break;
        record("Arr18addarr: \",\" or \"]\" expected", pos);
        return;
    }
    ++pos;
    if (kind(pos) != KOf) {
        record(Shape, pos);
        return;
    }
    ++pos;
    const TypeCode t = scalarType(kind(pos));
    if (t == Null) {
        record("Arr5addarr: \"integer\", \"boolean\", \"char\", or \"string\" expected after \"of\"", pos);
        return;
    }
    if (blockSize(shape) > MaxArrayCells) {
        record("Arr21addarr: Array is too large for the memory of the Skelmar Machine", pos);
        return;
    }
    c.setVariableType(t, true, shape, pos);
}

// Each round starts with pos at an "array" and expects "of" next. The count runs downwards, so
// zero or less marks an open array while a sized one has a positive count: "array of char" stores
// 0 and "array of array of char" stores -1.
void Parser::readOpenArray()
{
    ArrayShape shape;
    shape.dimensions = 0;
    for (;;) {
        ++pos;
        if (kind(pos) != KOf) {
            // A negative count means a nested "array" has been read, so only the "of" is missing.
            // At the first level the whole form is explained, as for a parameter written with
            // bounds.
            if (shape.dimensions < 0)
                record("Arr19addarr: \"of\" expected after \"array\"", pos);
            else
                record("Arr7addarr: VAR array parameters take form \"array of <type>\"", pos);
            return;
        }
        ++pos;
        // If the limit were 3, three levels would give -2 and pass, and a fourth would give -3 and
        // be refused.
        if (kind(pos) == KArray) {
            // k levels of "array of" are k dimensions; the stored count is 1 - k.
            if (--shape.dimensions < 1 - MaxDimensions) {
                record("Arr17addarr: Array cannot have more than " + std::to_string(MaxDimensions) + " dimensions",
                       pos);
                return;
            }
            continue;
        }
        const TypeCode t = scalarType(kind(pos));
        if (t == Null) {
            record("Arr5addarr: \"integer\", \"boolean\", \"char\", \"string\", or \"array\" expected after \"of\"",
                   pos);
            return;
        }
        c.setVariableType(t, true, shape, pos);
        return;
    }
}

// ---- calls ------------------------------------------------------------------------------

void Parser::arguments(int s, bool user)
{
    const Tsubr& r = sym.subroutine(s);
    const std::string n = r.name;
    const int count = r.parameterCount;
    // The bracket is only looked at, not stepped to, so a call without arguments leaves pos on the
    // name. Callers rely on pos being the last lexeme of the call in both cases.
    if (kind(pos + 1) != KLParen) {
        if (count > 0)
            record("Sub18ckparsA: Call of " + n + " should take form \"" + n + "(" + r.parameterNames + ");\"",
                   pos + 1);
        return;
    }
    ++pos;
    // Empty brackets are refused too: a subroutine without parameters is called by its bare name.
    if (count == 0) {
        record("Sub17ckpars: Call of " + n + " should take form \"" + n + ";\"", pos);
        return;
    }
    if (kind(pos + 1) == KRParen) {
        record("Sub18ckparsB: Call of " + n + " should take form \"" + n + "(" + r.parameterNames + ");\"", pos + 1);
        return;
    }
    // Emits the code for one argument as its parameter demands: an array's block, a variable's
    // address or the value of an expression. Each of the three leaves pos on the lexeme after the
    // argument, where the separator is expected.
    const auto argument = [&](int p, bool last) {
        const Variable& param = sym.variable(p);
        switch (param.kind) {
        case RefArray:
        case CopyArray:
            arrayArgument(p, last);
            break;
        case Reference:
            referenceArgument(s, p, last);
            break;
        default:
            expression(param.type);
            break;
        }
    };
    const auto syntax = [&] { return "Par12ckpars: Syntax error in parameter(s) to " + n; };
    const auto takes = [&] { return "Par11ckpars: " + takesText(n, count, r.parameterNames); };
    if (!c.argumentList(pos, s, KComma, KRParen, argument, syntax, takes))
        return;
    // Emitted once, after the code of all the arguments, and never for a native call.
    if (user && sym.hasStringParameter(s))
        code.put(machine::op::HFIX);
}

// Passes an array as a whole, by its bare name, and leaves pos at the "," or ")" after it.
void Parser::arrayArgument(int p, bool last)
{
    const Variable& param = sym.variable(p);
    if (kind(pos) != KIdentifier) {
        record("Par13ckparsA: Name of array expected", pos);
        return;
    }
    const int v = sym.findVariable(name(pos));
    if (v == 0) {
        record("Par14ckpars: " + quoted(text(pos)) + " is not recognised as a variable name", pos);
        return;
    }
    const Variable& arg = sym.variable(v);
    if (!arg.array) {
        record("Par13ckparsB: Name of array expected", pos);
        return;
    }
    const int after = pos + 1;
    // The next lexeme shows whether the bare name was meant. Either separator is accepted here;
    // `last` only selects the wording of the error.
    switch (kind(after)) {
    case KComma:
    case KRParen:
        if (arg.type != param.type) {
            record(std::string("Par22ckpars: Array of ") + typeName(arg.type) + " given when Array of " +
                       typeName(param.type) + " was expected",
                   after);
            return;
        }
        // A CopyArray parameter needs an argument of its own length, while a RefArray takes any.
        // Lengths are compared, not bounds, so [0..9] fits a parameter declared [1..10].
        if (param.kind == CopyArray && param.lengths[0] != arg.lengths[0]) {
            record("Arr10ckpars: " + quoted(text(pos)) + " is the wrong size of array", after);
            return;
        }
        code.loadArrayBlock(v);
        break;
    case KLBracket:
        record("Arr9ckpars: Array used as parameter should have no \"[...]\"", after);
        return;
    case KDot:
        record("Arr13ckpars: Unexpected \".\" after array name", after);
        return;
    default:
        record(last ? "Par16ckpars: \")\" expected after array parameter"
                    : "Par15ckpars: \",\" expected after array parameter",
               after);
        return;
    }
    pos = after;
}

// Pushes the address of a variable or array element, so that the subroutine can change it. The
// types must match exactly, since no conversion is possible through an address.
void Parser::referenceArgument(int s, int p, bool last)
{
    const Variable& param = sym.variable(p);
    if (kind(pos) != KIdentifier) {
        record(std::string("Par17ckpars: Name of ") + typeName(param.type) + " variable expected", pos);
        return;
    }
    const int v = sym.findVariable(name(pos));
    if (v == 0) {
        record("Par18ckpars: VAR parameter must be a variable or an array element", pos);
        return;
    }
    const Variable& arg = sym.variable(v);
    // inc and dec step a Char as well as an Integer.
    const std::string& callee = sym.subroutine(s).name;
    // The test for a negative number limits the exception to the native inc and dec; a user's
    // subroutine of either name keeps the strict rule.
    const bool stepsChar = s < 0 && (callee == "inc" || callee == "dec");
    auto fits = [&](int type) { return type == param.type || (stepsChar && type == Char && param.type == Integer); };
    if (arg.array) {
        // Both branches are errors: an array attribute is no variable and has no address to pass.
        // They differ only in the message.
        if (kind(pos + 1) == KDot) {
            if (lower(pos + 2) == "length")
                record("Arr16ckpars: length attribute of array cannot be a VAR parameter", pos + 2);
            else
                record("Arr14ckpars: \".length\" is the only possible array attribute", pos + 2);
            return;
        }
        const int nameLexeme = pos;
        // The element type is tested before the subscripts are read, so a mismatch is reported at
        // the array's name.
        if (!fits(arg.type)) {
            record(std::string("Par23ckpars: ") + typeName(arg.type) + " array specified when " +
                       typeName(param.type) + " was expected",
                   nameLexeme);
            return;
        }
        elementAddress(v);
        if (failed())
            return;
    } else {
        if (!fits(arg.type)) {
            record(std::string("Par21ckpars: ") + typeName(arg.type) + " parameter given when " +
                       typeName(param.type) + " was expected",
                   pos);
            return;
        }
        code.pushAddress(v);
        ++pos;
    }
    // Both branches above leave pos just after the variable. This is where an expression is
    // caught: in p(x + 1) the "+" stands where a separator must be.
    if (kind(pos) != KComma && kind(pos) != KRParen)
        record(last ? "Par20ckpars: \")\" expected after VAR parameter" : "Par19ckpars: \",\" expected after VAR parameter",
               pos);
}

// Handles a statement that starts with a name not known as a variable. User subroutines are
// searched before native ones, so a program's own procedure hides a native of the same name.
void Parser::procedureCall()
{
    const int at = pos;
    const std::string t = text(at);
    const std::string l = name(at);
    // A name followed by ":=" or "=" was meant as the target of an assignment, so the error speaks
    // of a variable and not of an unknown command.
    if (kind(at + 1) == KAssign || kind(at + 1) == KEqual) {
        record("Var13id: " + quoted(t) + " is not recognised as a variable name", at);
        return;
    }
    if (const int s = sym.findSubroutine(l)) {
        if (sym.subroutine(s).type != Procedure) {
            record("Sub16idA: " + quoted(l) + " is a function, not a procedure", at);
            return;
        }
        c.recordUse(at);
        // The arguments are compiled between beginCall and endCall, and endCall receives pos while
        // it is still on the call's last lexeme. After an error the call is left incomplete.
        const Emitter::Call call = code.beginCall(s);
        arguments(s, true);
        if (!failed())
            code.endCall(call, pos);
        return;
    }
    if (const int s = sym.findNative(l)) {
        if (sym.subroutine(s).type != Procedure) {
            record("Sub16idB: " + quoted(l) + " is a function, not a procedure", at);
            return;
        }
        c.recordUse(at);
        code.newLine();
        code.stamp(at);
        arguments(s, false);
        if (!failed())
            nativeExpansion(s);
        return;
    }
    record("Syn2id: Command or procedure " + quoted(t) + " not recognised", at);
}

// A non-zero s selects the user's function; otherwise native must be a valid number. The result is
// the type left by the call, or Null after an error.
int Parser::functionCall(int expected, int s, int native)
{
    const int at = pos;
    const std::string l = name(at);
    if (s != 0) {
        const Tsubr& r = sym.subroutine(s);
        if (r.type == Procedure) {
            record("Sub15factorA: " + quoted(l) + " is a procedure, not a function", at);
            return Null;
        }
        const int type = r.type;
        // A Char result is welcome where a String is expected: the type test is skipped and CTOS
        // converts the value once the call has returned.
        const bool toString = type == Char && expected == String;
        if (!toString && !ctype(type, expected, at))
            return Null;
        c.recordUse(at);
        const Emitter::Call call = code.beginCall(s);
        arguments(s, true);
        if (failed())
            return Null;
        code.endCall(call, pos);
        // The arguments end on the call's last lexeme, but expressions continue from the one after
        // it. endCall comes first because it needs the former.
        ++pos;
        if (toString) {
            code.put(machine::op::CTOS);
            return String;
        }
        return type;
    }
    const Tsubr& r = sym.subroutine(native);
    if (r.type == Procedure) {
        record("Sub15factorB: " + quoted(l) + " is a procedure, not a function", at);
        return Null;
    }
    c.recordUse(at);
    // Unlike procedureCall, this starts no new line: the code belongs to the expression around it.
    code.stamp(at);
    arguments(native, false);
    if (failed())
        return Null;
    nativeExpansion(native);
    ++pos;
    if (r.type == Char && expected == String) {
        code.put(machine::op::CTOS);
        return String;
    }
    return r.type;
}

// Must run before pos moves on, so that a refusal is reported at the end of the call.
void Parser::nativeExpansion(int native)
{
    if (!code.nativeCommand(sym.subroutine(native).nativeCode))
        record("Par24: Parameter to CLEAR is not legal", pos);
}

} // namespace skelmar::pascal

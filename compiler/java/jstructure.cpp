// The class, its fields and methods, and the main program.

#include "jkinds.h"
#include "jlexer.h"
#include "jparser.h"

#include "PCodeTypes.h"
#include "lexscan.h"

namespace skelmar::java {

using namespace compiler;
namespace op = machine::op;

// Compiles a one-class Java dialect in two walks over a numbered list of lexemes. The first walk
// declares the members: constants, fields and method headings go into the symbol table, while
// bodies and initialisers are merely located and passed over. The second returns to those places
// and emits the methods' code, then a main program that initialises the fields and calls main.
// Because the declarations are finished first, a body can use a field or method that stands
// further down. The walks share pos, the lexeme being looked at, and a recorded error makes
// failed() true, which stops the later stages.
Parser::Parser(Compilation& comp)
    : c(comp), code(comp.code), sym(comp.symbols), lex(comp.lexemes), final_(MaxVariables + 1, 0)
{
}

std::string Parser::quoted(int n) const { return "\"" + text(n) + "\""; }

// Tests the current lexeme without moving past it, so a caller must advance pos itself after
// success. A given at changes just the place where the error is recorded; the text still describes
// the lexeme at pos.
bool Parser::expect(int k, const char* messageCode, int at)
{
    if (kind(pos) == k)
        return true;
    const int where = at < 0 ? pos : at;
    // Past the last lexeme there is no text to quote, so the end of the program is named instead.
    std::string found = pos > lex.count ? std::string("the end of the program") : quoted(pos);
    record(std::string(messageCode) + ": \"" + kindName(k) + "\" expected but " + found + " found", where);
    return false;
}

void Parser::setIndent(int n, int level)
{
    // Lexemes are numbered from 1, and pos can run past the end in an unfinished program, so other
    // numbers are ignored.
    if (n >= 1 && n <= lex.count)
        c.lexemes.edit(n).indent = level;
}

void Parser::entryState(int n, std::string_view state)
{
    if (n >= 1 && n <= lex.count)
        c.mergeLexemeCell(n, EntryStateColumn, state);
}

// The order matters: the methods need the finished declarations, and the main program comes last
// because it calls main. Errors are tested between the stages, so each one can rely on what the
// one before has set up.
void Parser::compile()
{
    code.startupCode();
    declareClass();
    if (!failed()) {
        // Subroutine numbers start at 1, so 0 can stand for "no main found".
        int main = 0;
        for (const Method& m : methods_)
            if (sym.subroutine(m.s).name == "main")
                main = m.s;
        // The parameter count is 0 for main(String[] args) too, since declareParameters leaves
        // args out of the symbol table. Any other parameter list gives a count above 0 and is
        // refused here.
        if (main == 0)
            record("BlkJ3jclass: A program needs a method \"void main()\" to start at", classClose_);
        else if (sym.subroutine(main).type != Procedure || sym.subroutine(main).parameterCount != 0)
            record("BlkJ4jclass: main must be declared \"void main()\" (or public static void main(String[] args))",
                   [&] {
                       for (const Method& m : methods_)
                           if (m.s == main)
                               return m.nameLexeme;
                       return 0;
                   }());
    }
    if (!failed()) {
        // The methods' code is emitted ahead of the main program, so execution has to jump over it
        // to reach the start.
        if (!methods_.empty())
            code.jumpOverSubroutines();
        for (const Method& m : methods_) {
            compileMethod(m);
            if (failed())
                break;
        }
    }
    if (!failed())
        compileMain();
    // Names of closed blocks' locals come back, so the tables show every variable.
    for (const auto& [v, name] : hidden_)
        sym.variable(v).name = name;
}

// ---- the first walk -----------------------------------------------------------------------

void Parser::declareClass()
{
    pos = 1;
    if (lex.count == 0) {
        record("BlkJ1jclass: A program must start with \"class\" and its name", 1);
        return;
    }
    entryState(pos, "CLASS");
    setIndent(pos, 1);
    while (kind(pos) == JPublic)
        ++pos;
    if (kind(pos) != JClass) {
        record("BlkJ1jclass: A program must start with \"class\" and its name", pos);
        return;
    }
    ++pos;
    if (kind(pos) != JIdentifier) {
        record("BlkJ2jclass: The name of the class (the program's name) should follow \"class\"", pos);
        return;
    }
    c.errors.setProgramName(text(pos));
    ++pos;
    setIndent(pos, 1);
    if (!expect(JLBrace, "SynJ1jclass"))
        return;
    ++pos;
    // The loop ends because declareMember either moves pos past a whole member or records an
    // error. Running off the end before the closing brace is reported inside the loop.
    while (!failed() && kind(pos) != JRBrace) {
        if (pos > lex.count) {
            record("BlkJ5jclass: The class is not closed - \"}\" expected at the end of the program", lex.count);
            return;
        }
        declareMember();
    }
    if (failed())
        return;
    // Kept for the second walk: the missing-main message and the end of the main program are both
    // placed at this brace.
    classClose_ = pos;
    setIndent(pos, 1);
    ++pos;
    if (pos <= lex.count)
        record("BlkJ6jclass: Nothing may follow the \"}\" that closes the class", pos);
}

// Looks ahead without moving pos. An array type needs both brackets directly after the type name,
// so int[] sets isArray but int[10] does not; the caller then skips 3 lexemes or 1. When it
// returns false, type and isArray are left as they were.
bool Parser::typeOf(int at, int& type, bool& isArray)
{
    switch (kind(at)) {
    case JInt: type = Integer; break;
    case JBoolean: type = Boolean; break;
    case JChar: type = Char; break;
    case JString: type = String; break;
    default: return false;
    }
    isArray = kind(at + 1) == JLBracket && kind(at + 2) == JRBracket;
    return true;
}

void Parser::declareMember()
{
    const int first = pos;
    setIndent(first, 2);
    bool isFinal = false;
    // Modifiers may come in any order and may repeat; final is the one remembered, and it matters
    // just for fields.
    while (kind(pos) == JPublic || kind(pos) == JPrivate || kind(pos) == JStatic || kind(pos) == JFinal) {
        if (kind(pos) == JFinal)
            isFinal = true;
        ++pos;
    }
    const int typeLexeme = pos;
    int type = Null;
    bool isArray = false;
    if (kind(pos) == JVoid) {
        type = Procedure;
    } else if (!typeOf(pos, type, isArray)) {
        record("SynJ2jmember: A field or method must begin with its type (int, boolean, char, String or void) - " +
                   quoted(pos) + " found",
               pos);
        return;
    }
    pos += isArray ? 3 : 1;
    if (kind(pos) != JIdentifier) {
        record("SynJ3jmember: A name should follow the type - " + quoted(pos) + " found", pos);
        return;
    }
    // A method and a field look alike up to their name, so the lexeme after the name decides: "("
    // means a method.
    if (kind(pos + 1) == JLParen) {
        entryState(first, "METHOD");
        if (isArray) {
            record("SubJ1jmethod: A method cannot return an array in this dialect", typeLexeme);
            return;
        }
        declareMethod(typeLexeme, type, pos);
        return;
    }
    entryState(first, "FIELD");
    if (type == Procedure) {
        record("SynJ4jmember: Only a method can be void - a field needs a type", typeLexeme);
        return;
    }
    declareField(type, isArray, isFinal, first);
}

// Enters the heading in the symbol table and notes where the body lies. The subroutine stays open
// while its parameters are added, so that they belong to it, and is left again before the next
// member. A method joins methods_ only when its body was found to be closed.
void Parser::declareMethod(int typeLexeme, int type, int nameLexeme)
{
    const int line = lex[typeLexeme].line;
    if (type == Procedure)
        c.recordUse("void", line);
    if (!sym.addSubroutine(c.name(nameLexeme), type == Procedure ? Procedure : Function, nameLexeme))
        return;
    Method m;
    // The subroutine just added is the last one, so the count is its number.
    m.s = sym.subroutineCount;
    m.nameLexeme = nameLexeme;
    if (type != Procedure)
        sym.setFunctionType(m.s, static_cast<TypeCode>(type));
    pos = nameLexeme + 1;
    declareParameters(m);
    if (failed())
        return;
    sym.buildSignature(m.s);
    // Every method has a frame, so that locals declared anywhere in its body find room.
    Tsubr& r = sym.subroutine(m.s);
    if (r.memory < 1)
        r.memory = 1;
    sym.leaveSubroutine();
    skipBody(m);
    if (!failed())
        methods_.push_back(m);
}

// Starts at "(" and ends just after ")". After a comma the loop expects another parameter, so a
// list such as (int a,) fails at the type test.
void Parser::declareParameters(Method& m)
{
    ++pos; // "("
    if (kind(pos) == JRParen) {
        ++pos;
        return;
    }
    for (;;) {
        if (kind(pos) == JFinal)
            ++pos;
        int type = Null;
        bool isArray = false;
        const int at = pos;
        if (!typeOf(pos, type, isArray)) {
            record("ParJ1jparams: A parameter must begin with its type (int, boolean, char or String) - " +
                       quoted(pos) + " found",
                   pos);
            return;
        }
        pos += isArray ? 3 : 1;
        if (kind(pos) != JIdentifier) {
            record("ParJ2jparams: The parameter's name should follow its type", pos);
            return;
        }
        const int nameLexeme = pos;
        ++pos;
        // Accepts the brackets after the name as well, so String args[] means the same as String[]
        // args.
        if (!isArray && kind(pos) == JLBracket && kind(pos + 1) == JRBracket) {
            isArray = true;
            pos += 2;
        }
        // main(String[] args): the command line has no arguments here, so it is accepted and left out.
        const bool args = sym.subroutine(m.s).name == "main" && type == String && isArray &&
                          sym.subroutine(m.s).parameterCount == 0 && kind(pos) == JRParen;
        if (args) {
            m.skipsArgs = true;
        } else {
            if (!sym.addVariable(c.name(nameLexeme), isArray ? Reference : compiler::Value, nameLexeme))
                return;
            ArrayShape shape;
            sym.setVariableType(static_cast<TypeCode>(type), isArray, shape, at);
            if (failed())
                return;
        }
        if (kind(pos) == JComma) {
            ++pos;
            continue;
        }
        if (!expect(JRParen, "ParJ3jparams"))
            return;
        ++pos;
        return;
    }
}

// Finds the matching brace by counting: for { a { b } } the depth goes 1, 2, 1, 0, and the brace
// that reaches 0 becomes m.close. pos ends just after it, at the next member.
void Parser::skipBody(Method& m)
{
    setIndent(pos, 2);
    if (!expect(JLBrace, "SynJ5jmethod"))
        return;
    m.open = pos;
    int depth = 0;
    for (; pos <= lex.count; ++pos) {
        if (kind(pos) == JLBrace)
            ++depth;
        else if (kind(pos) == JRBrace && --depth == 0) {
            m.close = pos;
            ++pos;
            return;
        }
    }
    record("BlkJ7jmethod: The body of method " + quoted(m.nameLexeme) + " is not closed by \"}\"", m.open);
}

// Returns the number of the lexeme after the value, or 0 if this is not a plain constant. The
// value must be followed at once by ";" or ",", so 3 gives a constant but 3 + 4 gives 0 and the
// caller treats the field as a variable. An identifier counts only if it names a constant already
// declared, and without a sign.
int Parser::constantValue(int at, int& type, int32_t& value)
{
    // A literal, with a sign for a number: the value a final field is a constant of.
    int n = at;
    bool negative = false;
    if (kind(n) == JMinus) {
        negative = true;
        ++n;
    }
    switch (kind(n)) {
    case JDecnum:
    case JHexnum:
        type = Integer;
        // numberValue is given hexadecimal numbers with a leading "#", so the two-character prefix
        // is replaced: 0x1F becomes #1F.
        value = lexscan::numberValue(kind(n) == JHexnum ? "#" + text(n).substr(2) : text(n));
        // Negating in unsigned arithmetic wraps round instead of overflowing, which would be
        // undefined for the smallest int. For 5 it gives 4294967291, which converts to -5.
        if (negative)
            value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
        break;
    case JCharVal:
        if (negative)
            return 0;
        type = Char;
        value = static_cast<unsigned char>(literalText(text(n))[0]);
        break;
    case JTrue:
    case JFalse:
        if (negative)
            return 0;
        type = Boolean;
        // True is held as -1, all bits set, and false as 0.
        value = kind(n) == JTrue ? -1 : 0;
        break;
    case JStrVal:
        if (negative)
            return 0;
        type = String;
        // A string has no number; the caller takes its text from the lexeme.
        value = 0;
        break;
    case JIdentifier:
        if (const int k = sym.findConstant(c.name(n)); k != 0 && !negative) {
            type = sym.constant(k).type;
            value = sym.constant(k).value;
            break;
        }
        return 0;
    default:
        return 0;
    }
    return kind(n + 1) == JSemicolon || kind(n + 1) == JComma ? n + 1 : 0;
}

// On success pos stands after "]" and size is from 1 to 20000. On failure an error has been
// recorded and size is unchanged.
bool Parser::arraySize(int& size)
{
    // pos at "new": new T [ constant ]
    const int at = pos;
    ++pos;
    int type = Null;
    bool ignored = false;
    if (!typeOf(pos, type, ignored) || kind(pos + 1) != JLBracket) {
        record("ArrJ1jarray: \"new\" should be followed by the element type and the size, as in new int[10]", at);
        return false;
    }
    pos += 2;
    int32_t value = 0;
    if (kind(pos) == JDecnum || kind(pos) == JHexnum) {
        value = lexscan::numberValue(kind(pos) == JHexnum ? "#" + text(pos).substr(2) : text(pos));
    } else if (const int k = kind(pos) == JIdentifier ? sym.findConstant(c.name(pos)) : 0;
               k != 0 && sym.constant(k).type == Integer) {
        value = sym.constant(k).value;
    } else {
        record("ArrJ2jarray: The size of an array must be a number or a final int constant", pos);
        return false;
    }
    if (value < 1 || value > 20000) {
        record("ArrJ3jarray: The size of an array must lie between 1 and 20000", pos);
        return false;
    }
    ++pos;
    if (!expect(JRBracket, "ArrJ4jarray"))
        return false;
    ++pos;
    size = value;
    return true;
}

// Counts commas at depth 1 and adds one: {1, 2, 3} has two, giving 3, while {f(1, 2), 3} has one
// at that depth, giving 2. Empty braces give 0, and a semicolon or the end of the program before
// the closing brace gives -1; the caller refuses both.
int Parser::countInitialiser(int at)
{
    // at "{": the number of elements of { e, e, ... }, their brackets balanced
    int depth = 0, count = 0;
    bool any = false;
    for (int n = at; n <= lex.count; ++n) {
        const int k = kind(n);
        if (k == JLBrace || k == JLParen || k == JLBracket)
            ++depth;
        else if (k == JRBrace || k == JRParen || k == JRBracket) {
            if (--depth == 0)
                return any ? count + 1 : 0;
        } else if (k == JComma && depth == 1)
            ++count;
        else if (k == JSemicolon)
            return -1;
        else
            any = true;
    }
    return -1;
}

// Handles a whole list such as int a = 1, b[] = {2, 3}; one name per turn of the loop. A final
// scalar with a plain constant value becomes a constant and needs no code; everything else becomes
// a global variable whose initialiser is kept for compileMain.
void Parser::declareField(int type, bool isArray, bool isFinal, int first)
{
    (void)first;
    for (;;) {
        const int nameLexeme = pos;
        if (kind(pos) != JIdentifier) {
            record("SynJ3jmember: A name should follow the type - " + quoted(pos) + " found", pos);
            return;
        }
        ++pos;
        bool array = isArray;
        if (!array && kind(pos) == JLBracket && kind(pos + 1) == JRBracket) {
            array = true;
            pos += 2;
        }
        // Lexeme 0 does not exist, so init == 0 means there is no initialiser to compile.
        int init = 0;
        if (kind(pos) == JAssign) {
            ++pos;
            init = pos;
        }
        if (isFinal && !array && init != 0) {
            int ctype = Null;
            int32_t value = 0;
            if (const int after = constantValue(init, ctype, value); after != 0) {
                // A char value may initialise an int, as in final int A = 'A', which stores 65
                // with type int. The reverse is refused.
                const bool fits = ctype == type || (type == Integer && ctype == Char);
                if (!fits) {
                    record("SynJ57jtype: " + typeError(type, ctype), init);
                    return;
                }
                const std::string t = ctype == String ? literalText(text(after - 1)) : std::string{};
                if (sym.findVariable(c.name(nameLexeme)) != 0 || sym.findConstant(c.name(nameLexeme)) != 0) {
                    record("VarJ2jfield: Duplicate name - " + quoted(nameLexeme) + " is already defined", nameLexeme);
                    return;
                }
                if (!sym.addConstant(c.name(nameLexeme), static_cast<TypeCode>(type), value, t, nameLexeme))
                    return;
                pos = after;
                if (kind(pos) == JComma) {
                    ++pos;
                    continue;
                }
                ++pos; // ";"
                return;
            }
        }
        if (isFinal && init == 0) {
            record("VarJ4jfield: A final field needs its value where it is declared", nameLexeme);
            return;
        }
        if (sym.findConstant(c.name(nameLexeme)) != 0) {
            record("VarJ2jfield: Duplicate name - " + quoted(nameLexeme) + " is already defined", nameLexeme);
            return;
        }
        ArrayShape shape;
        if (array) {
            if (init == 0) {
                record("ArrJ5jarray: An array needs its size where it is declared, as in int[] a = new int[10];",
                       nameLexeme);
                return;
            }
            int size = 0;
            if (kind(init) == JNew) {
                if (!arraySize(size))
                    return;
                init = 0; // nothing to do at run time: the block starts zeroed
            } else if (kind(init) == JLBrace) {
                size = countInitialiser(init);
                if (size < 1) {
                    record("ArrJ6jarray: An array initialiser lists its elements in braces: {1, 2, 3}", init);
                    return;
                }
            } else {
                record("ArrJ5jarray: An array needs its size where it is declared, as in int[] a = new int[10];",
                       init);
                return;
            }
            shape.dimensions = 1;
            // The length comes from new or from the number of listed elements, and indices start
            // at 0.
            shape.lengths[0] = size;
            shape.lowerBounds[0] = 0;
        }
        if (!c.addVariable(nameLexeme, Global))
            return;
        const int v = sym.variableCount;
        c.setVariableType(static_cast<TypeCode>(type), array, shape, nameLexeme);
        if (failed())
            return;
        // Indexed by variable number. A final field whose value is an expression, such as 3 + 4,
        // arrives here as a variable and is marked.
        final_[static_cast<size_t>(v)] = isFinal ? 1 : 0;
        fields_.push_back({v, nameLexeme, init});
        // Pass over the initialiser; it is compiled with the main program.
        if (init != 0) {
            // Only a comma or semicolon outside all brackets ends the initialiser, so in int a =
            // f(1, 2), b = 3; the comma between 1 and 2 is passed over. A closing bracket without
            // its opening one, such as the class's "}" after a forgotten semicolon, stops the walk
            // there and lets expect() report it.
            int depth = 0;
            pos = init;
            while (pos <= lex.count) {
                const int k = kind(pos);
                if (k == JLParen || k == JLBracket || k == JLBrace)
                    ++depth;
                else if (k == JRParen || k == JRBracket || k == JRBrace)
                    --depth;
                else if (depth <= 0 && (k == JComma || k == JSemicolon))
                    break;
                if (depth < 0)
                    break;
                ++pos;
            }
        }
        if (kind(pos) == JComma) {
            ++pos;
            continue;
        }
        if (!expect(JSemicolon, "SynJ6jfield"))
            return;
        ++pos;
        return;
    }
}

// ---- the second walk ----------------------------------------------------------------------

void Parser::patchFrame(int s, int firstLine, int lastLine)
{
    const int m = sym.subroutine(s).memory;
    for (int l = firstLine; l <= lastLine; ++l) {
        if (code.value(l, 1) == op::MEMC && code.value(l, 2) == s)
            code.replace(l, 3, m);
        else if (code.value(l, 1) == op::LDMT && code.value(l, 2) == op::STMB && code.value(l, 5) == op::LDIN)
            code.replace(l, 6, m);
        if (code.value(l, 1) == op::LDAV && code.value(l, 4) == op::LDIN && code.value(l, 6) == op::ZPTR)
            code.replace(l, 5, m);
    }
}

// Emits entry code, body and exit code for one method whose heading the first walk declared. The
// per-method state is reset first, so that jumps and loops of the previous method cannot leak into
// this one.
void Parser::compileMethod(const Method& m)
{
    method_ = m.s;
    Tsubr& r = sym.subroutine(m.s);
    resultType_ = r.isFunction() ? r.type : Null;
    sym.path.push(m.s);
    returns_.clear();
    loops_.clear();
    structures_.clear();
    reachable_ = true;
    scratch_ = 0;
    const int before = code.line();
    code.subroutineEntry(m.s, m.open);
    const int entryEnd = code.line();
    pos = m.open;
    block(2);
    // reachable_ still true after the block means that control can run off the end, which a method
    // with a result must not allow.
    if (!failed() && resultType_ != Null && reachable_)
        record("SubJ2jmethod: Method " + quoted(m.nameLexeme) + " must end with a return statement that gives its " +
                   typeName(resultType_),
               m.close);
    if (failed())
        return;
    if (r.resultSlots > 0)
        sym.variable(r.variableBase + 1).assigned = 1; // every path returned a value
    code.subroutineExit(m.s, m.close);
    // Return statements jump forward to an exit whose line is known only after subroutineExit has
    // run, so their jumps are completed here.
    for (int j : returns_)
        code.completeJump(j, sym.subroutine(m.s).exitLine);
    patchFrame(m.s, before + 1, entryEnd);
    sym.leaveSubroutine();
    // Back to 0, no method, before the main program is compiled.
    method_ = 0;
}

// Runs only after compile() has found a valid main, so the search below finds a subroutine number
// other than 0.
void Parser::compileMain()
{
    // The main program: the fields' initialisers in order, then main().
    code.mainStart(1);
    // Declaration order decides the order of the initialisers at run time, so a later field can
    // build on the value of an earlier one.
    for (const Field& f : fields_) {
        if (f.init == 0)
            continue;
        pos = f.init;
        code.newLine();
        code.stamp(f.nameLexeme);
        const Variable& v = sym.variable(f.variable);
        if (v.array) {
            arrayInitialiser(f.variable, v.lengths[0]);
        } else {
            // The expression is compiled against the field's type first, and its value is then
            // stored; after an error no store is emitted.
            expressionOf(v.type, f.init);
            if (failed())
                return;
            code.storeVariable(f.variable);
        }
        if (failed())
            return;
    }
    int main = 0;
    for (const Method& m : methods_)
        if (sym.subroutine(m.s).name == "main")
            main = m.s;
    // The call of main begins no source line of its own: a step over it would otherwise run the
    // whole program, and the first pause would be at the class's closing brace.
    const auto call = code.beginCall(main);
    code.endCall(call, 0);
    code.mainEnd(classClose_);
}

} // namespace skelmar::java

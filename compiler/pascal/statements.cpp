// The statement compiler. Control structures are not compiled recursively: the opening keyword
// pushes an entry on the structure stack and emits its test, and the closing loop completes the
// pending jumps once the statement that forms the body has been compiled.

#include "parser.h"

#include "machine.h"

namespace skelmar::pascal {

using namespace compiler;
namespace op = machine::op;

// What first and second hold depends on the kind: THEN keeps the line of its pending jump, WHILE
// its test line and jump line, REPEAT the first line of its body, and FOR its limit and test
// lines. A full stack is reported at pos and leaves the structure unopened.
bool Parser::push(uint8_t k, int first, int second)
{
    if (stack.push(k, first, second))
        return true;
    record(tooManyStructures("Blk22stmt", MaxStructures), pos);
    return false;
}

// Compiles the piece of a statement that starts at pos and leaves pos on its last lexeme, as
// parse() requires. A d of 0 means the main program and a higher value a subroutine body.
void Parser::statement(int d)
{
    const int at = pos;
    const int k = kind(at);
    // An IF sets its own indent, because ifStatement must first find out whether it continues an
    // ELSE IF chain.
    if (k != KIf)
        setIndent(at, statementIndent(d));
    switch (k) {
    case KBegin:
        push(SBegin, code.line());
        break;
    case KConst:
        record(d > 0 ? "Blk9stmt: CONST cannot be used within subroutine body"
                     : "Blk15stmt: CONST cannot be used within program body",
               at);
        break;
    case KVar:
        record(d > 0 ? "Blk10stmt: VAR cannot be used within subroutine body"
                     : "Blk16stmt: VAR cannot be used within program body",
               at);
        break;
    case KProcedure:
        record(d > 0 ? "Blk11stmt: PROCEDURE cannot be used within subroutine body"
                     : "Blk17stmt: PROCEDURE cannot be used within program body",
               at);
        break;
    case KFunction:
        record(d > 0 ? "Blk12stmt: FUNCTION cannot be used within subroutine body"
                     : "Blk18stmt: FUNCTION cannot be used within program body",
               at);
        break;
    case KElse:
    case KEnd:
    case KUntil:
    case KResult:
    case KIdentifier: {
        const int t = topKind();
        const bool loopOpen = t == SForTo || t == SForDownto || t == SWhile;
        // Relies on the IF kinds being numbered without a gap from SThen to SElseElseIf.
        const bool ifOpen = t >= SThen && t <= SElseElseIf;
        // A closer straight after THEN, ELSE or DO means an empty body. For "if a then else b",
        // stepping back to THEN lets closingLoop find the ELSE at pos + 1 and take it.
        if (((k == KEnd || k == KUntil) && loopOpen) || ((k == KElse || k == KEnd || k == KUntil) && ifOpen)) {
            // The open structure's body ends here; this lexeme is handled again as the next statement.
            --pos;
        } else if (k == KElse) {
            record("Syn8stmt: Statement cannot begin with ELSE", at);
        } else if (k == KEnd) {
            endStatement(d);
        } else if (k == KUntil) {
            untilStatement(d);
        } else {
            assignmentOrCall();
        }
        if (!failed() && !closingLoop(d))
            return; // an ELSE was taken
        break;
    }
    case KFor:
        c.recordUse(at);
        forStatement();
        break;
    case KIf:
        ifStatement(d);
        break;
    case KRepeat:
        c.recordUse(at);
        // The body starts on the next code line, and UNTIL later uses this number as its jump
        // target. No closingLoop call follows the opening keywords, because their bodies are still
        // to come.
        push(SRepeat, code.line() + 1);
        break;
    case KWhile:
        c.recordUse(at);
        whileStatement();
        break;
    case KSemicolon:
        // Semicolons between statements arrive here as steps of their own. Directly after DO, ELSE
        // or THEN one would cut the structure off from its body, so that is an error.
        switch (kind(at - 1)) {
        case KDo:
            record("For9stmt: No command after DO", at - 1);
            break;
        case KElse:
            record("Syn7stmt: No command after ELSE", at - 1);
            break;
        case KThen:
            record("Syn6stmt: No command after THEN", at - 1);
            break;
        default:
            setIndent(at, 1);
        }
        break;
    case KConstant:
        if (kind(at + 1) == KAssign)
            record("Con11stmt: Constant cannot be assigned a new value", at + 1);
        else
            record("Con12stmt: Statement cannot begin with a constant name", at);
        break;
    default:
        record("Syn1stmt: Statement cannot begin with " + upperCase(text(at)), at);
        break;
    }

    code.stamp(pos);
    if (failed())
        return;
    const int kp = kind(pos);
    // After these lexemes a statement may follow at once, or the program is over, so no semicolon
    // is asked for.
    if (kp == KBegin || kp == KDo || kp == KRepeat || kp == KThen || kp == KSemicolon || kp == KDot)
        return;
    if (pos + 1 > lex.count)
        return;
    const int kn = kind(pos + 1);
    // For "a := 1 b := 2" pos is on the 1 and the next lexeme is b, so the error is placed on the
    // 1.
    if (kn != KElse && kn != KEnd && kn != KUntil && kn != KSemicolon)
        record("Syn4stmt: Semicolon needed after command", pos);
}

// Only checks that the innermost open structure matches the closer; the caller pops it. An empty
// stack counts as an open BEGIN, since the END of the program or subroutine is then the next
// closer due.
bool Parser::close(const char* closer, int k)
{
    if (stack.depth() > 0 && topKind() == k)
        return true;
    const int t = stack.depth() > 0 ? topKind() : SBegin;
    if (t == SBegin)
        record(std::string("Syn9pend: END expected, rather than ") + closer, pos);
    else if (t == SRepeat)
        record(std::string("Syn10pend: UNTIL expected, rather than ") + closer, pos);
    else
        record(std::string("Syn11pend: ") + closer + " not expected", pos);
    return false;
}

// Called when a statement is complete, and closes each structure that ends with it: after c in
// "while a do if b then c" first the THEN and then the WHILE. It stops at BEGIN and REPEAT, which
// need their own closers. False is returned only when an ELSE has been taken.
bool Parser::closingLoop(int d)
{
    while (stack.depth() > 0 && !failed()) {
        Entry& e = stack.top();
        switch (e.kind) {
        case SThen:
        case SElseIf:
            if (kind(pos + 1) == KElse) {
                c.recordUse(pos + 1);
                setIndent(pos + 1, stack.depth() + d - elseIf + 1);
                code.newLine();
                const int jumpLine = code.forwardJump(op::JUMP);
                code.completeJump(e.first, jumpLine + 1);
                e.kind = e.kind == SElseIf ? SElseElseIf : SElse;
                e.first = jumpLine;
                ++pos;
                return false;
            }
            code.completeJump(e.first, code.line() + 1);
            // Undoes the increment made in ifStatement for this link of the chain; otherwise every
            // later indent would be too small.
            if (e.kind == SElseIf)
                --elseIf;
            break;
        case SElse:
        case SElseElseIf:
            code.completeJump(e.first, code.line() + 1);
            if (e.kind == SElseElseIf)
                --elseIf;
            break;
        case SForTo:
        case SForDownto:
            // The loop's closing code needs the lines in the entry, so it is emitted before the
            // pop below.
            forEnd(e);
            break;
        case SWhile:
            code.whileLoopEnd(e.first, e.second);
            break;
        default:
            return true;
        }
        pop();
    }
    return true;
}

void Parser::markSemicolonBefore(int n)
{
    if (kind(n - 1) == KSemicolon)
        setIndent(n - 1, 1);
}

// With structures open, END closes a BEGIN. With none open it ends the subroutine when d is above
// 0, and otherwise the program, taking the following ";" or "." with it.
void Parser::endStatement(int d)
{
    const int at = pos;
    markSemicolonBefore(at);
    if (stack.depth() > 0) {
        if (close("END", SBegin)) {
            // Worked out while the BEGIN is still on the stack, because the depth is part of the
            // sum: one open BEGIN in the main program gives 1 + 0 - 0 + 1 = 2.
            setIndent(at, stack.depth() + d - elseIf + 1);
            pop();
        }
        return;
    }
    setIndent(at, -d - 1);
    if (d > 0) {
        // The exit code must come before leaveSubroutine, while current() still refers to this
        // subroutine. The path length is read afterwards, so it describes the surroundings: above
        // 1 more subroutine declarations follow, otherwise those of the main program.
        code.subroutineExit(sym.current(), at);
        c.leaveSubroutine();
        if (kind(at + 1) != KSemicolon) {
            record("Blk13stmt: Subroutine END must be followed by \";\"", at);
            return;
        }
        ++pos;
        state_ = sym.path.length() > 1 ? SubSemi : ProgSemi;
        return;
    }
    code.mainEnd(at);
    if (kind(at + 1) != KDot) {
        record("Blk20stmt: Program END must be followed by \".\"", at);
        return;
    }
    ++pos;
    state_ = ProgEnd;
}

void Parser::untilStatement(int d)
{
    markSemicolonBefore(pos);
    setIndent(pos, stack.depth() + d - elseIf + 1);
    if (!close("UNTIL", SRepeat))
        return;
    // The entry supplies the first line of the loop body, so it may be popped only after the
    // condition has been compiled.
    if (!closingCondition(Boolean, stack.top().first))
        return;
    pop();
}

// Expects pos on the opening keyword and leaves it on THEN or DO. The exit jump is the last code
// emitted, with its target still open, so callers take code.line() straight afterwards to remember
// it.
bool Parser::condition(const char* syntaxMessage, int closer, const char* missingMessage)
{
    ++pos;
    expression(Boolean);
    if (failed())
        return false;
    // This test has to come before the one for the closer: "if a b then" is then reported as a
    // faulty expression at b rather than as a missing THEN.
    if (continuesExpression(kind(pos))) {
        record(syntaxMessage, pos);
        return false;
    }
    if (kind(pos) != closer) {
        record(missingMessage, pos);
        return false;
    }
    code.forwardJump(op::IFNO);
    return true;
}

void Parser::ifStatement(int d)
{
    c.recordUse(pos);
    uint8_t k = SThen;
    if (topKind() == SElse || topKind() == SElseElseIf) {
        // An IF directly after ELSE continues the chain at the indent of the IF that began it.
        k = SElseIf;
        ++elseIf;
    }
    // The indent is requested after elseIf has been raised, so that a chained IF is not pushed one
    // level further in.
    setIndent(pos, statementIndent(d));
    code.newLine();
    if (!condition("Syn16if: Expression syntax incorrect", KThen,
                   "Syn5if: IF expression should be followed immediately by THEN"))
        return;
    push(k, code.line());
}

void Parser::whileStatement()
{
    code.newLine();
    // Taken after newLine, so it is the line of the test, to which the loop returns. The line read
    // after condition() is the one with the exit jump.
    const int first = code.line();
    if (!condition("Syn16while: Expression syntax incorrect", KDo,
                   "Syn12while: WHILE expression should be followed immediately by DO"))
        return;
    push(SWhile, first, code.line());
}

// Compiles the heading out of reading order: the start value, then the loop variable again, then
// the limit. The start value's code therefore runs once before the loop, while the limit and the
// test have lines of their own that forEnd can refer to.
void Parser::forStatement()
{
    ++pos;
    const int vl = pos;
    if (kind(vl) != KIdentifier) {
        record("For1for: FOR should be followed by an integer variable name", vl);
        return;
    }
    const int v = sym.findVariable(name(vl));
    // The lookup may have returned 0, so this check must come before the variable is fetched.
    if (!c.forVariableUsable(v, vl))
        return;
    const Variable& var = sym.variable(v);
    if (var.type != Integer) {
        record(std::string("For3for: FOR expression must an Integer variable, not ") + typeName(var.type), vl);
        return;
    }
    if (var.array) {
        record("For5for: FOR variable cannot be an array or array element", vl);
        return;
    }
    if (kind(vl + 1) != KAssign) {
        record("For6for: \"FOR " + text(vl) + "\" should be followed by \":=\"", vl + 1);
        return;
    }

    // L1: the start value.
    code.newLine();
    pos = vl + 2;
    expression(Integer);
    if (failed())
        return;
    const int direction = kind(pos);
    if (direction != KTo && direction != KDownto) {
        record("For7for: TO or DOWNTO expected after \"FOR " + lower(vl) + " := ...\"", pos);
        return;
    }
    const int limit = pos + 1;

    // L2: the variable's load (turned into its store below), then the limit.
    code.newLine();
    const int l2 = code.line();
    // Goes back to the variable's name to compile it as an expression, then jumps forward to the
    // limit. The name is followed by ":=", so the expression must end exactly one lexeme later.
    pos = vl;
    expression(Integer);
    if (failed())
        return;
    if (pos != vl + 1) {
        record("For10for: Inexplicable error with FOR loop variable", vl);
        return;
    }
    pos = limit;
    expression(Integer);
    if (failed())
        return;

    // L3: the test of the limit against the variable.
    code.newLine();
    const int l3 = code.line();
    if (!c.forLoopVariable(l2, vl))
        return;
    if (kind(pos) != KDo) {
        record("For8Pfor: DO expected after FOR range", pos);
        return;
    }
    // The limit is the left operand. In "for i := 1 to 3" the test 3 >= i holds for 1, 2 and 3 and
    // fails at 4, which takes the IFNO out of the loop; DOWNTO uses <= in the same way.
    code.put(direction == KTo ? op::MREQ : op::LSEQ);
    code.forwardJump(op::IFNO);
    push(direction == KTo ? SForTo : SForDownto, l2, l3);
}

void Parser::forEnd(const Entry& e)
{
    c.forLoopEnd(e.first, e.second, e.kind == SForTo, pos);
}

// A name that is not a variable goes to procedureCall. For an assignment, the code for an
// element's address comes before that of the value, and the store comes last.
void Parser::assignmentOrCall()
{
    const int at = pos;
    const int v = sym.findVariable(name(at));
    if (v == 0) {
        procedureCall();
        return;
    }
    code.newLine();
    code.stamp(at);
    const Variable& var = sym.variable(v);
    const bool element = var.array != 0;
    if (element) {
        if (kind(at + 1) == KDot) {
            if (lower(at + 2) == "length")
                record("Arr15id: length attribute of array cannot be changed", at + 2);
            else
                record("Arr14id: \".length\" is the only possible array attribute", at + 2);
            return;
        }
        elementAddress(v);
        if (failed())
            return;
        --pos; // at the "]"
    }
    const int operatorLexeme = pos + 1;
    if (kind(operatorLexeme) == KEqual) {
        record("Var11id: Variable assignment requires \":=\" rather than \"=\"", operatorLexeme);
        return;
    }
    if (kind(operatorLexeme) != KAssign) {
        record("Var12id: Assignment operator \":=\" expected after variable name " + quoted(text(at)), operatorLexeme);
        return;
    }
    sym.variable(v).assigned = 1;
    pos = operatorLexeme + 1;
    expression(var.type);
    if (failed())
        return;
    // expression() stops on the lexeme after the value. Stepping back puts pos on the statement's
    // last lexeme, where the semicolon check and parse() expect it.
    --pos;
    if (element)
        code.storeElement(var.type);
    else
        code.storeVariable(v);
}

} // namespace skelmar::pascal

// Statements and structures. Pass 1 checks the nesting of structures and declares the variables
// that statements assign, passing over expressions; passes 2 and 3 compile. Both walk the same
// structure stack, so a nesting fault is found in pass 1, before any code is made. Control
// structures are not compiled recursively: the opening keyword pushes an entry and emits its
// test, and the closing keyword completes the pending jumps.

#include "parser.h"
#include "words.h"

#include "machine.h"

namespace skelmar::basic {

using namespace compiler;
namespace op = machine::op;

namespace {

// Handles one statement at a time and keeps track of the control structures still open.
// statement() picks a handler by the first lexeme; in pass 1 the handler checks the shape and
// skips expressions, later it makes code, and either way it pushes and pops matching entries on
// stack_. An entry carries the code lines that the closing keyword needs to complete jumps. During
// an inline IF, stack_ holds only that line's structures and saved_ the outer ones. Handlers
// finish with pos on the last lexeme used, because runPass() steps on from there.
bool isOperand(int k)
{
    switch (k) {
    case KIdentifier:
    case KDecnum:
    case KHexnum:
    case KStrVal:
    case KKeycode:
    case KQuery:
    case KTrue:
    case KFalse:
        return true;
    default:
        return false;
    }
}

// KEqual counts as an operator, so in a%=b%=c% a skip that starts after the first = passes over
// the second as a comparison.
bool isBinary(int k)
{
    switch (k) {
    case KAnd:
    case KOr:
    case KEor:
    case KMod:
    case KPlus:
    case KMinus:
    case KTimes:
    case KDivide:
    case KEqual:
    case KNotEqual:
    case KLess:
    case KGreater:
    case KLessEq:
    case KGreaterEq:
        return true;
    default:
        return false;
    }
}

// Whether the lexeme could continue the condition of an IF.
bool continuesExpression(int k)
{
    switch (k) {
    case KAnd:
    case KEor:
    case KMod:
    case KNot:
    case KOr:
    case KLParen:
    case KRParen:
    case KPlus:
    case KMinus:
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

} // namespace

// In an inline IF, ELSE and ENDIF may follow a statement without a colon, as in IF a% THEN b%=1
// ELSE b%=2. Elsewhere only a colon or a line end will do.
bool Parser::followedCorrectly(int n) const
{
    const int k = kind(n);
    return k == KColon || k == KEol || (inlineIf_ && (k == KElse || k == KEndif));
}

// Stops at the end of a statement, or with to set also at TO or THEN. If nothing stops it the
// result is lex.count + 1, so callers test the kind found there.
int Parser::nextStop(int p, bool to) const
{
    while (p <= lex.count) {
        const int k = kind(p);
        if (k == KColon || k == KEol || k == KElse || k == KEndif || (to && (k == KTo || k == KThen)))
            return p;
        ++p;
    }
    return p;
}

// Returns the first lexeme after the expression by switching between wanting an operand and
// wanting an operator; types and names are not checked. For a%*(b%+1): the bracket raises depth to
// 1, its partner brings it back to 0, and the colon, being no operator, is returned.
int Parser::skipExpression(int p) const
{
    int depth = 0;
    bool operand = true;
    int q = p;
    while (q <= lex.count) {
        const int k = kind(q);
        if (operand) {
            if (k == KNot || k == KMinus) {
                ++q;
            } else if (k == KLParen) {
                ++depth;
                ++q;
            } else if (k == KRParen && depth > 0 && kind(q - 1) == KLParen) {
                --depth; // "()" after a name
                ++q;
                operand = false;
            } else if (isOperand(k)) {
                ++q;
                operand = false;
                // A name takes its opening bracket with it, so the arguments are read as operands
                // at one level deeper. An empty pair is then closed by the branch above.
                if (k == KIdentifier && kind(q) == KLParen) {
                    ++depth;
                    ++q;
                    operand = true;
                }
            } else {
                break;
            }
        } else if (isBinary(k)) {
            ++q;
            operand = true;
        } else if (k == KRParen && depth > 0) {
            --depth;
            ++q;
        } else if (k == KComma && depth > 0) {
            ++q;
            operand = true;
        } else if (depth == 0) {
            return q;
        } else {
            break;
        }
    }
    // Not a clean expression: pass 2 will say what is wrong with it.
    return nextStop(p, false);
}

// When the stack is full nothing is pushed, the error is recorded and the result is false. A
// caller with more to do after the push must test it.
bool Parser::push(uint8_t k, int first, int second)
{
    if (stack_.push(k, first, second))
        return true;
    record(tooManyStructures("Syn23push", MaxStructures), pos);
    return false;
}

// The stack starts empty for the line, so depth 0 later means that the line's own structures are
// closed. There is one saved_ stack, so this may run only while no inline IF is open.
void Parser::openInlineIf()
{
    saved_.copyFrom(stack_);
    stack_.clear();
    inlineIf_ = true;
}

// Puts the outer structures back, so that statements after the IF again nest in what was open
// before it.
void Parser::closeInlineIf()
{
    stack_.copyFrom(saved_);
    saved_.clear();
    inlineIf_ = false;
}

// Does nothing when ok is true. Callers that already know of the fault pass false and use it only
// to choose the message for the pass.
void Parser::require(bool ok, const char* pass1Message, const char* passMessage, int at)
{
    if (!ok)
        record(pass1() ? pass1Message : passMessage, at);
}

// ---- dispatch ---------------------------------------------------------------------------

void Parser::statement(int s)
{
    const int at = pos;
    const int k = kind(at);
    // Closing keywords are indented before their entry is popped, so they line up with the opener.
    // In the main program a FOR at depth 0 gets 0+0+1 = 1, its body at depth 1 gets 2, and NEXT
    // gets 0+1 = 1. Statements inside an inline IF get no indent of their own.
    if (!pass1() && !inlineIf_) {
        switch (k) {
        case KElse:
        case KEndif:
        case KEndwhile:
        case KNext:
        case KUntil:
            setIndent(at, s + stack_.depth());
            break;
        case KEnd:
        case KEndproc:
            setIndent(at, 1);
            break;
        case KFor:
        case KIf:
        case KRepeat:
        case KWhile:
        case KIdentifier:
            setIndent(at, s + stack_.depth() + 1);
            break;
        case KEqual:
            setIndent(at, 2);
            break;
        default:
            break;
        }
    }
    switch (k) {
    case KIf:
        ifStatement();
        break;
    case KElse:
        elseStatement();
        break;
    case KEndif:
        endifStatement();
        break;
    case KEol:
        eolStatement();
        break;
    case KFor:
        forStatement();
        break;
    case KNext:
        nextStatement();
        break;
    case KRepeat:
        if (!pass1())
            c.recordUse("repeat", lex[at].line);
        // REPEAT makes no code. It notes the number of the next code line, the first of the loop's
        // body, as the place UNTIL returns to.
        push(SRepeat, code.line() + 1);
        require(followedCorrectly(at + 1),
                "synGV21ltRepeat: A \"REPEAT\" statement must be on its own line (or separated by a colon)",
                "synC19ltRepeat: A \"REPEAT\" statement must be on its own line (or separated by a colon)", at + 1);
        break;
    case KUntil:
        untilStatement();
        break;
    case KWhile:
        whileStatement();
        break;
    case KEndwhile:
        endwhileStatement();
        break;
    case KIdentifier:
        identifierStatement();
        break;
    case KEqual:
        // The three end statements return at once instead of reaching the stamp below, since they
        // may already have moved pos and left the subroutine. functionEnd() and endStatement()
        // stamp for themselves.
        functionEnd(s);
        return;
    case KEndproc:
        endprocStatement(s);
        return;
    case KEnd:
        endStatement(s);
        return;
    case KColon:
        break;
    default:
        record(std::string(pass1() ? "synGV27else: Statement cannot begin with " : "synC24else: Statement cannot begin with ") +
                   upperCase(text(at)),
               at);
        break;
    }
    if (!pass1() && !failed())
        code.stamp(pos);
}

// ---- structures -------------------------------------------------------------------------

void Parser::ifStatement()
{
    const int at = pos;
    if (pass1()) {
        // Pass 1 does not look at the condition; it only needs the first stop after IF to be THEN.
        // Both branches leave pos on THEN.
        const int p = nextStop(at + 1, true);
        if (kind(p) != KThen) {
            record("Syn5if: IF expression should be followed immediately by THEN", p);
            return;
        }
        pos = p;
    } else {
        c.recordUse("if", lex[at].line);
        code.newLine();
        ++pos;
        expression(Integer);
        if (failed())
            return;
        if (kind(pos) != KThen) {
            // A lexeme that could belong to a condition means that the expression itself broke
            // off, so the message blames the expression and not a missing THEN.
            record(continuesExpression(kind(pos)) ? "Syn16if: Expression syntax incorrect"
                                                  : "Syn5if: IF expression should be followed immediately by THEN",
                   pos);
            return;
        }
        code.forwardJump(op::IFNO);
    }
    // Anything after THEN on the same line makes the IF inline. The outer stack must be set aside
    // before the push, so that this IF becomes the line's first entry. A second IF on that line
    // shares the stack already opened.
    if (!inlineIf_ && !endsLine(pos + 1))
        openInlineIf();
    push(SIf, code.line());
}

void Parser::elseStatement()
{
    const int at = pos;
    // Once ELSE is taken the entry becomes SElse, so a second ELSE for the same IF fails this
    // test.
    if (topKind() != SIf) {
        require(false, "synGV14ltElse: \"ELSE\" cannot be used without an opening \"IF\" statement",
                "synC12ltElse: \"ELSE\" cannot be used without an opening \"IF\" statement", at);
        return;
    }
    if (pass1()) {
        top().kind = SElse;
    } else {
        c.recordUse("else", lex[at].line);
        code.newLine();
        const int jumpLine = code.forwardJump(op::JUMP);
        code.completeJump(top().first, jumpLine + 1);
        top().kind = SElse;
        top().first = jumpLine;
    }
    if (!inlineIf_)
        require(endsLine(at + 1), "synGV13ltElse: \"ELSE\" must be on its own line",
                "synC11ltElse: \"ELSE\" must be on its own line", at + 1);
}

void Parser::endifStatement()
{
    const int at = pos;
    if (topKind() != SIf && topKind() != SElse) {
        require(false, "synGV16ltEndif: \"ENDIF\" cannot be used without an opening \"IF\" (or \"ELSE\") statement",
                "synC14ltEndif: \"ENDIF\" cannot be used without an opening \"IF\" (or \"ELSE\") statement", at);
        return;
    }
    // Completes whichever jump is pending, the IF's test or the ELSE's JUMP, to the next code
    // line. This must come before pop(), which drops the line number.
    if (!pass1())
        code.completeJump(top().first, code.line() + 1);
    pop();
    // An inline ENDIF may close an inner IF, so the outer stack returns only when the line's last
    // structure is gone. The rest of the line then belongs to the outer level.
    if (inlineIf_) {
        if (stack_.depth() == 0)
            closeInlineIf();
        return;
    }
    require(endsLine(at + 1),
            "synGV15ltEndif: \"ENDIF\" statement must be followed by a new line (or separated by a colon)",
            "synC13ltEndif: \"ENDIF\" statement must be followed by a new line (or separated by a colon)", at + 1);
}

void Parser::eolStatement()
{
    // Reached only in an inline IF, as runPass() skips line ends elsewhere. The line end stands in
    // for the ENDIF of the line's first IF alone: IF a% THEN IF b% THEN c%=1 still has depth 2
    // here and is refused, so the inner IF needs its own ENDIF.
    if (stack_.depth() == 1 && (topKind() == SIf || topKind() == SElse)) {
        if (!pass1())
            code.completeJump(top().first, code.line() + 1);
        pop();
    }
    if (stack_.depth() == 0)
        closeInlineIf();
    else
        require(false, "synGV3ltEol: Contruct not closed before end of inline IF..THEN statement",
                "synCI1ltEol: Contruct not closed before end of inline IF..THEN statement", pos);
}

void Parser::forStatement()
{
    const int at = pos;
    ++pos;
    const int vl = pos;
    if (pass1()) {
        if (kind(vl) != KIdentifier) {
            record("synGV17ltFor: FOR should be followed by an integer variable name", vl);
            return;
        }
        // The loop variable is declared in pass 1, as by an assignment. A missing = is passed over
        // here and reported when the FOR is compiled.
        if (kind(vl + 1) == KEqual)
            declareVariable(vl);
        if (failed())
            return;
        const int to = nextStop(vl + 1, true);
        if (kind(to) != KTo) {
            record("synGV18ltFor: TO expected after \"FOR ... = ...\"", to);
            return;
        }
        // The limit and a STEP part are skipped together, leaving pos on the last lexeme before
        // the stop.
        pos = nextStop(to + 1, false) - 1;
        // The direction is not known in pass 1, and SForUp serves for both because NEXT accepts
        // either kind.
        push(SForUp, 0, 0);
        return;
    }

    c.recordUse("for", lex[at].line);
    if (kind(vl) != KIdentifier) {
        record("For1for: FOR should be followed by an integer variable name", vl);
        return;
    }
    const int v = findVariable(vl);
    if (!c.forVariableUsable(v, vl))
        return;
    const Variable& var = sym.variable(v);
    if (var.type != Integer) {
        record(std::string("For3for: FOR expression must use an Integer variable, not ") + typeName(var.type), vl);
        return;
    }
    if (kind(vl + 1) != KEqual) {
        record("For6for: \"FOR " + text(vl) + "\" should be followed by \"=\"", vl + 1);
        return;
    }

    // Line A: the start value.
    code.newLine();
    pos = vl + 2;
    expression(Integer);
    if (failed())
        return;
    if (kind(pos) != KTo) {
        record("For7for: TO expected after \"FOR " + lowerCase(text(vl)) + " = ...\"", pos);
        return;
    }
    // Line B: the variable's load (turned into its store below), then the limit.
    code.newLine();
    const int lineB = code.line();
    code.loadVariable(v);
    ++pos;
    expression(Integer);
    if (failed())
        return;
    // Line C: the test of the variable against the limit.
    code.newLine();
    const int lineC = code.line();
    // The load on line B is turned into a store only now, after the limit has been compiled behind
    // it, so lineB has to be kept from before the limit.
    if (!c.forLoopVariable(lineB, vl))
        return;
    // STEP -1 is three lexemes, the word, the minus and the number, so pos moves on by 3. With any
    // other step pos stays on STEP, which the check after the push reports.
    const bool down = kind(pos) == KStep && text(pos + 1) == "-" && kind(pos + 2) == KDecnum && text(pos + 2) == "1";
    if (down)
        pos += 3;
    // Counting down tests with LSEQ and counting up with MREQ. The choice is kept in the entry's
    // kind, because NEXT has to know the direction too.
    code.put(down ? op::LSEQ : op::MREQ);
    code.forwardJump(op::IFNO);
    if (!push(down ? SForDown : SForUp, lineB, lineC))
        return;
    if (kind(pos) == KStep) {
        record("synC15ltFor: A \"STEP\" statement must be of the form \"STEP -1\"", pos);
        return;
    }
    if (!followedCorrectly(pos)) {
        record("synC16ltFor: A \"FOR..TO..\" statement must be on its own line (or separated by a colon)", pos);
        return;
    }
    // The expression left pos on the lexeme after the statement. One step back puts it on the last
    // lexeme used, where runPass() expects it.
    --pos;
}

void Parser::nextStatement()
{
    const int at = pos;
    // A NEXT takes no variable name: that is the first thing said about "NEXT i%".
    if (!followedCorrectly(at + 1)) {
        require(false, "synGV19ltNext: A \"NEXT\" statement must be on its own line (or separated by a colon)",
                "synC17ltNext: A \"NEXT\" statement must be on its own line (or separated by a colon)", at + 1);
        return;
    }
    if (topKind() != SForUp && topKind() != SForDown) {
        require(false, "synGV20ltNext 1: \"NEXT\" cannot be used without an opening \"FOR..TO\" statement",
                "synC18ltNext 1: \"NEXT\" cannot be used without an opening \"FOR..TO\" statement", at);
        return;
    }
    if (!pass1()) {
        // The entry holds lines B and C, which the loop's end needs together with the direction.
        // If forLoopEnd() fails the entry is left in place, as the pass stops anyway.
        const Entry e = top();
        if (!c.forLoopEnd(e.first, e.second, e.kind == SForUp, at))
            return;
    }
    pop();
}

void Parser::untilStatement()
{
    const int at = pos;
    if (topKind() != SRepeat) {
        record("Syn11pend: UNTIL not expected", at);
        return;
    }
    if (pass1()) {
        // skipExpression() gives the lexeme after the condition, so one is taken off. The check
        // below can then look at pos + 1 in both branches.
        pos = skipExpression(at + 1) - 1;
    } else {
        // top().first is the line that REPEAT noted, so the condition has to be compiled before
        // the entry is popped.
        if (!closingCondition(Integer, top().first))
            return;
    }
    pop();
    require(followedCorrectly(pos + 1),
            "synGV23ltUntil: An \"UNTIL\" statement must be on its own line (or separated by a colon)",
            "synC20ltUntil: An \"UNTIL\" statement must be on its own line (or separated by a colon)", pos + 1);
}

void Parser::whileStatement()
{
    const int at = pos;
    if (pass1()) {
        pos = skipExpression(at + 1) - 1;
        push(SWhile, 0, 0);
    } else {
        c.recordUse("while", lex[at].line);
        code.newLine();
        // The condition's first line is kept for the way back to the test. The line with the exit
        // jump is read again after the expression, so the code does not depend on the two being
        // the same.
        const int first = code.line();
        ++pos;
        expression(Integer);
        if (failed())
            return;
        code.forwardJump(op::IFNO);
        if (!push(SWhile, first, code.line()))
            return;
        --pos;
    }
    require(followedCorrectly(pos + 1),
            "synGV24ltWhile: A \"WHILE\" statement must be on its own line (or separated by a colon)",
            "synC21ltWhile: A \"WHILE\" statement must be on its own line (or separated by a colon)", pos + 1);
}

void Parser::endwhileStatement()
{
    const int at = pos;
    if (topKind() != SWhile) {
        require(false, "synGV26ltEndwhile: \"ENDWHILE\" cannot be used without an opening \"WHILE <expr>\" statement",
                "synC23ltEndwhile: \"ENDWHILE\" cannot be used without an opening \"WHILE <expr>\" statement", at);
        return;
    }
    if (!pass1()) {
        // Hands over both lines stored by WHILE, the start of the condition and the pending jump,
        // before the entry goes.
        const Entry e = top();
        code.whileLoopEnd(e.first, e.second);
    }
    pop();
    require(followedCorrectly(at + 1),
            "synGV25ltEndwhile: An \"ENDWHILE\" statement must be on its own line (or separated by a colon)",
            "synC22ltEndwhile: An \"ENDWHILE\" statement must be on its own line (or separated by a colon)", at + 1);
}

// ---- subroutine and program ends --------------------------------------------------------

void Parser::functionEnd(int s)
{
    const int at = pos;
    // An open structure here would leave jumps that no closing keyword completes, so a function
    // may give its result only outside every structure, even an inline IF.
    if (stack_.depth() != 0 || inlineIf_) {
        require(false, "synGV11ltEqual: Function end, \"=<expr>\", before construct closed",
                "synC8ltEqual: Function end, \"=<expr>\", before construct closed", at);
        return;
    }
    if (s == 0 || procedure_) {
        require(false, "synGV10ltEqual: Procedure must be terminated with \"ENDPROC\", not \"=<expr>\"",
                "synC7ltEqual: Procedure must be terminated with \"ENDPROC\", not \"=<expr>\"", at);
        return;
    }
    if (pass1()) {
        const int current = sym.current();
        if (current >= 1 && current <= MaxSubroutines)
            functionEnds_[static_cast<size_t>(current)] = at;
        pos = skipExpression(at + 1) - 1;
    } else {
        assignmentOrCall(true);
        if (failed())
            return;
    }
    if (!endsLine(pos + 1)) {
        require(false, "synGV9ltEqual: \"=<expr>\" must be on its own line", "synC6ltEqual: \"=<expr>\" must be on its own line",
                pos + 1);
        return;
    }
    // Stamped before leaving, because leaveSubroutine() moves pos on to the line end and makes the
    // exit code.
    if (!pass1())
        code.stamp(pos);
    leaveSubroutine(pos);
}

void Parser::endprocStatement(int s)
{
    const int at = pos;
    if (stack_.depth() != 0 || inlineIf_) {
        require(false, "synGV8ltEndproc: PROCEND before construct closed", "synC5ltEndproc: PROCEND before construct closed",
                at);
        return;
    }
    // s is 0 in the main program, where ENDPROC has no definition to close. procedure_ was set by
    // the DEF that opened this body.
    if (s == 0 || !procedure_) {
        require(false, "synGV7ltEndproc: Function must be terminated with \"=<expr>\", not \"PROCEND\"",
                "synC4ltEndproc: Function must be terminated with \"=<expr>\", not \"PROCEND\"", at);
        return;
    }
    procedure_ = false;
    if (!endsLine(at + 1)) {
        require(false, "synGV6ltEndproc: \"ENDPROC\" must be on its own line", "synC3ltEndproc: \"ENDPROC\" must be on its own line",
                at + 1);
        return;
    }
    leaveSubroutine(at);
}

void Parser::endStatement(int s)
{
    const int at = pos;
    // Only a line end will do after END; a colon is refused, although other statements accept one.
    if (kind(at + 1) != KEol) {
        require(false, "synGV5ltEnd: Program \"END\" must be on its own line", "synC2ltEnd: Program \"END\" must be on its own line",
                at + 1);
        return;
    }
    if (stack_.depth() != 0 || inlineIf_) {
        require(false, "synGV4ltEnd: Program \"END\" before construct closed", "synC1ltEnd: Program \"END\" before construct closed",
                at);
        return;
    }
    if (s != 0)
        return; // accepted in a subroutine body, and makes no code
    // Only pass 3 makes code for END. There it is the last lexeme of the walk, and ProgEnd tells
    // parse() that the main program was closed.
    if (pass_ == 3) {
        code.mainEnd(at);
        code.stamp(at);
        state_ = ProgEnd;
        return;
    }
    // Only pass 1 gets this far, since pass 2 starts behind the main program's END. It goes on to
    // the definitions unless END's line end is the last lexeme.
    state_ = at + 1 >= last_ ? ProgEnd : ProgSub;
}

// ---- assignments and calls --------------------------------------------------------------

void Parser::declareVariable(int n)
{
    // Looking the name up first means that a parameter or LOCAL variable visible here is assigned
    // as it is, and a second assignment declares nothing new.
    if (findVariable(n) != 0)
        return;
    const TypeCode cls = identifierClass(text(n));
    if (cls == Procedure) {
        record("synGV1getvarid: A value cannot be assigned to a procedure or function identifier", n);
        return;
    }
    if (cls != Integer && cls != String) {
        record("synGV2getvarid: Variable identifier \"" + text(n) + "\" must have a single \"%\" or \"$\" at the end", n);
        return;
    }
    // An undeclared variable becomes Global even when the assignment stands in a subroutine body.
    if (c.addVariable(n, Global))
        c.setVariableType(cls);
}

void Parser::identifierStatement()
{
    const int at = pos;
    if (pass1()) {
        int after = at + 1;
        // An assignment is skipped from behind its =. A call with brackets is skipped from its own
        // name, so that name and arguments pass as one operand. A call without brackets ends right
        // after the name.
        if (kind(at + 1) == KEqual) {
            declareVariable(at);
            if (failed())
                return;
            after = skipExpression(at + 2);
        } else if (kind(at + 1) == KLParen) {
            after = skipExpression(at);
        }
        if (!followedCorrectly(after)) {
            record("synGV12ltId: A single statement must be on its own line or separated by a \":\"", after);
            return;
        }
        pos = after - 1;
        return;
    }
    assignmentOrCall();
    if (failed())
        return;
    // assignmentOrCall() leaves pos on the last lexeme of the statement, so the separator is
    // looked for one further on.
    if (!followedCorrectly(pos + 1))
        record("synC9ltId: A single statement must be on its own line or separated by a \":\"", pos + 1);
}

} // namespace skelmar::basic

// The statements of function bodies and the blocks they open. Blocks are found from
// indentation alone: each line's first statement closes what its level has left.

#include "pyparser.h"

#include "internal.h"
#include "machine.h"

namespace skelmar::python {

using namespace compiler;
namespace op = machine::op;

// Lets conditionEnd tell a condition that runs on wrongly from one that lacks its colon: after "if
// a", a further 5 or "(" gives the syntax message, while a kind outside this list, such as a comma
// or a string, gives the colon message.
bool continuesExpression(int k)
{
    switch (k) {
    case PAnd:
    case PMod:
    case PNot:
    case POr:
    case PXor:
    case PLParen:
    case PRParen:
    case PPlus:
    case PConcat:
    case PMinus:
    case PSubtract:
    case PNegate:
    case PTimes:
    case PDivide:
    case PDecnum:
    case PHexnum:
    case PIdentifier:
        return true;
    default:
        return isRelational(k);
    }
}

// Runs one statement in the current pass. A nonzero level marks the first lexeme of a line, where
// lineStart first settles which blocks and functions have ended; a statement further along the
// line skips that. When lineStart gives false the statement has consumed nothing, and "again" has
// the same lexeme examined anew in state Function.
void Parser::statement(bool& again)
{
    if (level(pos) != 0) {
        if (!lineStart(kind(pos) == PElse)) {
            again = true;
            return;
        }
        if (failed())
            return;
    }
    switch (kind(pos)) {
    case PIf:
        ifStatement();
        break;
    case PElse:
        elseStatement();
        break;
    case PWhile:
        whileStatement();
        break;
    case PFor:
        forStatement();
        break;
    case PPass:
        passStatement();
        break;
    case PReturn:
        returnStatement();
        break;
    case PIdentifier:
        assignmentOrCall();
        break;
    default:
        record(std::string(byPass("ChkS17else: Statement cannot begin with \"", "ChkSB10else: Statement cannot begin with \"",
                                  "ChkSC6else: Statement cannot begin with \"")) +
                   text(pos) + "\"",
               pos);
        return;
    }
    if (pass == 3 && !failed())
        code.stamp(pos);
}

// The deepest level a line may have is openBlocks + pathLength(). In a function with path length 2
// and one open if, the body of the if stands at level 3, so level 4 is refused and level 2 closes
// the if. An else at level 2 must still find its if open, so the limit is one lower for it: 2 is
// not below 1 + 2 - 1.
bool Parser::lineStart(bool isElse)
{
    const int l = level(pos);
    const int e = isElse ? 1 : 0;
    if (l > openBlocks + pathLength() - e) {
        record(std::string(byPass("ChkS1checkstatement: Too many indents for \"",
                                  "ChkSB1checkstatement: Too many indents for \"",
                                  "ChkSC1checkstatement: Too many indents for \"")) +
                   text(pos) + "\" in this code block",
               pos);
        return true;
    }
    // A level below the path length puts the line outside the innermost function. The blocks are
    // closed before the function is left, since in pass 3 their closing code has to come ahead of
    // the function's exit. With path length 3, a line at level 2 leaves one function.
    if (l < pathLength()) {
        closeAllBlocks();
        while (pathLength() > l && pathLength() > 1 && !failed())
            leaveFunction(pos - 1);
        if (l <= 1 || kind(pos) == PDef) {
            state = Function;
            return false;
        }
        // The line is a statement of the enclosing function that follows a nested one, so in pass
        // 3 the enclosing function's entry code, if not yet emitted, must come before the
        // statement's own.
        enterBody(pos);
    }
    // Each round ends one indentation level, an else together with its if, innermost first. With
    // path length 2 and two blocks open, a line at level 2 closes both, while one at level 3
    // closes one.
    while (blocks.depth() > 0 && l < openBlocks + pathLength() - e && !failed())
        closeBlock();
    return true;
}

// Opens a block. In pass 3 first and second are code lines whose meaning goes with the kind: an if
// keeps the line of its IFNO, an else that of its JUMP, a while the start of its condition and its
// IFNO, a for lines B and C of its head. The earlier passes leave them 0, as closeBlock reads them
// in pass 3 only.
bool Parser::push(uint8_t k, int first, int second)
{
    if (!blocks.push(k, first, second)) {
        record("ChkS19push: Too many blocks inside one another - at most 1000 are possible", pos);
        return false;
    }
    // An else entry lies on top of its if and its body stands no deeper than the if's, so counting
    // it would allow one indent too many.
    if (k != BElse)
        ++openBlocks;
    return true;
}

void Parser::closeBlock()
{
    if (blocks.depth() == 0)
        return;
    const Entry e = blocks.top();
    if (pass == 3) {
        switch (e.kind) {
        case BIf:
        case BElse:
            // The target is the line that will follow the block's last one. For an else this
            // completes its JUMP; the IFNO of the if beneath was completed when the else began, so
            // that entry is popped below without any code.
            code.completeJump(e.first, code.line() + 1);
            break;
        case BForUp:
        case BForDown:
            forEnd(e);
            break;
        case BWhile:
            code.whileLoopEnd(e.first, e.second);
            break;
        default:
            break;
        }
    }
    blocks.pop();
    if (e.kind == BElse)
        blocks.pop(); // its if goes with it
    // Lowered once even when two entries were popped, to match the single count made for the if.
    --openBlocks;
}

void Parser::closeAllBlocks()
{
    while (blocks.depth() > 0 && !failed())
        closeBlock();
    // An error ends the loop early, so the stack and its count are reset together here and cannot
    // drift apart.
    blocks.clear();
    openBlocks = 0;
}

// A quoted string is one lexeme, so a colon inside it does not stop the search. Without a colon
// pos ends on the Eol, and the caller finds the fault by testing for PColon.
void Parser::skipToColon()
{
    while (pos < lex.count && kind(pos) != PColon && kind(pos) != PEol)
        ++pos;
}

// ---- if, else, while ----------------------------------------------------------------------

bool Parser::conditionEnd(const char* syntax2, const char* syntax3, const char* colon2, const char* colon3,
                          const char* ownLine2, const char* ownLine3)
{
    const bool check = pass == 2;
    // A leftover operand or operator would fail the colon test too, so it is caught first to get
    // the syntax message. On success pos is still on the colon, and the caller moves it to the
    // Eol.
    if (continuesExpression(kind(pos))) {
        record(check ? syntax2 : syntax3, pos);
        return false;
    }
    if (kind(pos) != PColon) {
        record(check ? colon2 : colon3, pos);
        return false;
    }
    if (kind(pos + 1) != PEol) {
        record(check ? ownLine2 : ownLine3, pos + 1);
        return false;
    }
    return true;
}

void Parser::ifStatement()
{
    // Pass 1 skips the condition unread; it needs the block on the stack so that the indentation
    // of the following lines can be judged.
    if (pass == 1) {
        skipToColon();
        if (kind(pos) != PColon) {
            record("ChkS7ltIf: \"if\" expression should be followed immediately by \":\"", pos);
            return;
        }
        if (kind(pos + 1) != PEol) {
            record("ChkS8ltIf: \"if\" expression should be on its own line", pos + 1);
            return;
        }
        ++pos;
        push(BIf);
        return;
    }
    if (pass == 3) {
        c.recordUse(pos);
        code.newLine();
    }
    ++pos;
    const int condition = pos;
    // Pass 2 asks with Null, meaning no expected type, and tests the result itself, so a string
    // condition gets the message below at its first lexeme. Pass 3 has compileExpression demand
    // the Integer and does not look at t.
    const int t = pass == 2 ? checkExpression(Null) : compileExpression(Integer);
    if (failed())
        return;
    if (pass == 2 && t != Integer) {
        record("ChkSynB1addif: Integer (boolean) value required", condition);
        return;
    }
    if (!conditionEnd("ChkSynB2addif: Expression syntax incorrect", "ChkSyn1addif: Expression syntax incorrect",
                      "ChkSynB3addif: \"if\" (or \"elif\") expression should be followed immediately by :",
                      "ChkSyn2addif: \"if\" (or \"elif\") expression should be followed immediately by :",
                      "ChkSynB4addif: \"if\" (or \"elif\") expression should be on its own line",
                      "ChkSyn3addif: \"if\" (or \"elif\") expression should be on its own line"))
        return;
    int line = 0;
    // IFNO ends the condition's line with its target still open. The else fills it in, or
    // closeBlock when there is none.
    if (pass == 3)
        line = code.forwardJump(op::IFNO);
    ++pos;
    push(BIf, line);
}

void Parser::elseStatement()
{
    // lineStart has already closed the deeper blocks. A second else finds BElse on top, and an
    // else lined up with a loop finds the loop's entry, so both are refused.
    if (topKind() != BIf) {
        record(byPass("ChkS11ltElse: \"else\" statement does not match an opening \"if\" statement",
                      "ChkSB9ltElse: \"else\" statement does not match an opening \"if\" statement",
                      "ChkSC5ltElse: \"else\" statement does not match an opening \"if\" statement"),
               pos);
        return;
    }
    if (pass == 3)
        c.recordUse(pos);
    if (kind(pos + 1) != PColon) {
        record(byPass("ChkS9ltElse: \"else\" expression should be followed immediately by \":\"",
                      "ChkSB7ltElse: \"else\" expression should be followed immediately by \":\"",
                      "ChkSC3ltElse: \"else\" expression should be followed immediately by \":\""),
               pos + 1);
        return;
    }
    ++pos;
    if (kind(pos + 1) != PEol) {
        record(byPass("ChkS10ltElse: \"else:\" expression should be on its own line",
                      "ChkSB8ltElse: \"else:\" expression should be on its own line",
                      "ChkSC4ltElse: \"else:\" expression should be on its own line"),
               pos + 1);
        return;
    }
    ++pos;
    int line = 0;
    if (pass == 3) {
        code.newLine();
        line = code.forwardJump(op::JUMP);
        code.completeJump(blocks.top().first, line + 1);
    }
    push(BElse, line);
}

void Parser::whileStatement()
{
    if (pass == 1) {
        push(BWhile);
        skipToColon();
        if (kind(pos) != PColon) {
            record("ChkS12ltWhile: \"while\" expression should be followed immediately by \":\"", pos);
            return;
        }
        if (kind(pos + 1) != PEol) {
            record("ChkS13ltWhile: \"while\" expression should be on its own line", pos + 1);
            return;
        }
        ++pos;
        return;
    }
    int first = 0;
    if (pass == 3) {
        c.recordUse(pos);
        code.newLine();
        // The condition starts on a line of its own because the loop has to come back to it; the
        // number is kept in the block entry for whileLoopEnd.
        first = code.line();
    }
    ++pos;
    if (pass == 2)
        checkExpression(Null);
    else
        compileExpression(Integer);
    if (failed())
        return;
    if (!conditionEnd("ChkSynB5addwhile: Expression syntax incorrect", "ChkSyn4addwhile: Expression syntax incorrect",
                      "ChkSynB6addwhile: \"while\" expression should be followed immediately by :",
                      "ChkSyn5addwhile: \"while\" expression should be followed immediately by :",
                      "ChkSynB7addwhile: \"while\" expression should be on its own line",
                      "ChkSyn6addwhile: \"while\" expression should be on its own line"))
        return;
    int line = 0;
    if (pass == 3)
        line = code.forwardJump(op::IFNO);
    ++pos;
    push(BWhile, first, line);
}

// ---- for ----------------------------------------------------------------------------------

void Parser::forStatement()
{
    if (pass == 1)
        forPass1();
    else if (pass == 2)
        forPass2();
    else
        forPass3();
}

void Parser::forPass1()
{
    if (kind(pos + 1) != PIdentifier) {
        record("ChkS14ltFor: \"for\" should be followed by an identifier", pos + 1);
        return;
    }
    ++pos;
    const std::string name = c.name(pos);
    // A name listed as parameter, global or nonlocal makes no new local, though a global without a
    // type takes Integer from this use. Another name becomes an Integer local unless the function
    // owns it already; the type it then has is left for pass 2 to judge.
    if (isDeclared(name)) {
        const int g = findGlobal(name);
        if (g != 0 && sym.variable(g).type == Null)
            sym.variable(g).type = Integer;
    } else if (findOwn(current(), name) == 0) {
        if (isFunctionOrNative(name)) {
            record("Var3id: Variable " + quoted(text(pos)) + " is already the name of a function or native command",
                   pos);
            return;
        }
        if (!sym.addVariable(name, Local, pos))
            return;
        // The variable just added is the last one, so variableCount is its number.
        sym.variable(sym.variableCount).type = Integer;
    }
    // The increment has not been read, so BForUp stands for both directions here; closeBlock makes
    // no use of the kind's direction before pass 3.
    if (!push(BForUp))
        return;
    skipToColon();
    if (kind(pos) != PColon) {
        record("ChkS15ltFor: \"for\" expression should be followed immediately by \":\"", pos);
        return;
    }
    if (kind(pos + 1) != PEol) {
        record("ChkS16ltFor: \"for\" expression should be on its own line", pos + 1);
        return;
    }
    ++pos;
}

void Parser::forPass2()
{
    if (kind(pos + 1) != PIdentifier) {
        record("ForB1for: \"for\" should be followed by a variable name", pos + 1);
        return;
    }
    ++pos;
    const int v = findVariable(c.name(pos));
    if (v == 0) {
        record("ForB2for: \"for\" expression must be a defined integer variable", pos);
        return;
    }
    if (SymbolTables::isTurtleAttribute(v)) {
        record("ForB4for: Turtle attribute cannot be used as \"for\" variable", pos);
        return;
    }
    const int t = sym.variable(v).type;
    if (t == Null) {
        // Goes through setVariableType so that it counts as a type found, which another run of
        // pass 2 can use in code checked before this loop.
        setVariableType(v, Integer);
    } else if (t != Integer) {
        record(std::string("ForB3for: \"for\" expression must be an Integer variable, not ") + typeName(t), pos);
        return;
    }
    int lineB = 0;
    // Zero is free to mean an error because the directions are BForUp, 2, and BForDown, 3. The
    // direction serves directly as the block's kind.
    if (const uint8_t direction = rangeHead(v, lineB))
        push(direction);
}

bool Parser::rangeValue(const char* code2)
{
    const int at = pos;
    if (pass == 3) {
        compileExpression(Integer);
        return !failed();
    }
    // An error recorded by the check itself is kept. This message is for an argument that checks
    // without error but has another type, and it points at the argument's first lexeme.
    if (checkExpression(Integer) != Integer && !failed())
        record(std::string(code2) + ": Arguments for \"range\" must be integers", at);
    return !failed();
}

// In pass 3 this builds the first two of the head's three code lines. For "for i in range(1, 5,
// 1):" line A pushes 1, and line B begins with a load of i, a placeholder that forPass3 turns into
// a store, followed by the push of 5. In pass 2 the same walk checks the arguments, emits nothing
// and leaves lineB as it was.
uint8_t Parser::rangeHead(int v, int& lineB)
{
    const bool check = pass == 2;
    const std::string name = text(pos);
    // The two passes word each fault alike under their own codes.
    auto fault = [&](const char* checkCode, const char* codeCode, const std::string& message, int at) {
        record(std::string(check ? checkCode : codeCode) + ": " + message, at);
        return static_cast<uint8_t>(0);
    };
    const std::string threeArguments = "\"range\" has three arguments: range(start,end,inc)";
    if (kind(pos + 1) != PIn)
        return fault("ForB6for", "For6for", "\"for " + name + "\" should be followed by \"in\"", pos + 1);
    ++pos;
    if (kind(pos + 1) != PRange)
        return fault("ForB7for", "For7for", "\"for " + name + " in\" should be followed by \"range\"", pos + 1);
    ++pos;
    if (kind(pos + 1) != PLParen)
        return fault("ForB8for", "For8for", "\"for " + name + " in range\" should be followed by \"(\"", pos + 1);
    pos += 2;
    if (!check)
        code.newLine(); // line A: the start value
    if (!rangeValue("ForB9for"))
        return 0;
    if (kind(pos) != PComma)
        return fault("ForB10for", "For9for", threeArguments, pos);
    ++pos;
    if (!check) {
        code.newLine(); // line B: store the value, push the end
        lineB = code.line();
        if (v != 0)
            code.loadVariable(v);
    }
    if (!rangeValue("ForB11for"))
        return 0;
    if (kind(pos) != PComma)
        return fault("ForB14for", "For14for", threeArguments, pos);
    ++pos;
    uint8_t direction = BForUp;
    // The increment is compared as text and produces no code; it just picks the direction. So 1
    // and -1 are accepted, while 2 or a variable holding 1 is refused. The minus is a lexeme of
    // its own, hence the extra step of pos.
    if (kind(pos) == PMinus && text(pos + 1) == "1") {
        direction = BForDown;
        ++pos;
    } else if (text(pos) != "1") {
        return fault("ForB15for", "For15for", threeArguments + ". Increment must be \"1\" or \"-1\"", pos);
    }
    ++pos;
    if (kind(pos) != PRParen)
        return fault("ForB16for", "For16for", "\"range\" must have a closing \")\"", pos);
    if (kind(pos + 1) != PColon)
        return fault("ForB17for", "For17for", "\"for\" statement must end with \":\"", pos + 1);
    ++pos;
    if (kind(pos + 1) != PEol)
        return fault("ForB18for", "For18for", "\"for\" statement must be on its own line", pos + 1);
    ++pos;
    return direction;
}

void Parser::forPass3()
{
    c.recordUse(pos);
    if (kind(pos + 1) != PIdentifier) {
        record("For1for: \"for\" should be followed by a variable name", pos + 1);
        return;
    }
    ++pos;
    const int v = findVariable(c.name(pos));
    int lineB = 0;
    const uint8_t direction = rangeHead(v, lineB);
    if (direction == 0)
        return;
    code.newLine(); // line C: the test
    const int lineC = code.line();
    if (v != 0)
        code.loadVariable(v);
    // Item 1 of line C is the instruction that loadVariable chose for this kind of variable. The
    // tests below need it to have a store counterpart, which also covers a name that was not
    // found, where v is 0 and no load was emitted. Line B must begin with the same load, as that
    // item is about to be overwritten.
    const int load = code.value(lineC, 1);
    if (load == op::LDVG && SymbolTables::isTurtleAttribute(v)) {
        record("For12for: Turtle attribute cannot be used as \"for\" variable", pos);
        return;
    }
    if (variableStore(load) == 0 || code.value(lineB, 1) != load) {
        record("For13for: \"for\" expression must be a defined integer variable", pos);
        return;
    }
    // Changing the instruction alone keeps the operands, which address the same variable. Line B
    // now stores the start value that line A pushed and then pushes the end value.
    code.replace(lineB, 1, variableStore(load));
    // The end value from line B lies beneath the variable just loaded, so the loop goes on while
    // the end is MORE than the variable when counting up, or LESS when counting down. The end
    // itself is left out: range(1, 5, 1) gives 1 to 4.
    code.put(direction == BForUp ? op::MORE : op::LESS);
    code.forwardJump(op::IFNO);
    // The IFNO stands on line C, so lineC gives the loop's end both the test and the jump to
    // complete.
    push(direction, lineB, lineC);
}

void Parser::forEnd(const Entry& e)
{
    c.forLoopEnd(e.first, e.second, e.kind == BForUp, pos);
}

// ---- pass, return ---------------------------------------------------------------------------

void Parser::passStatement()
{
    if (pass == 3)
        c.recordUse(pos);
    if (kind(pos + 1) != PEol) {
        record(pass == 1 ? "ChkS2ltPass: A \"pass\" statement must be on its own line"
                         : "ChkSB2ltPass: A \"pass\" statement must be on its own line",
               pos + 1);
        return;
    }
    ++pos;
}

// Handles a bare return, "return None" and a return with an expression. For an expression, pass 1
// guesses the function's type, pass 2 checks and settles it, and pass 3 emits the result; the
// other two forms make the function a Procedure in pass 2. Without an error pos ends on the Eol in
// each form.
void Parser::returnStatement()
{
    const int s = current();
    if (pass == 3)
        c.recordUse(pos);
    const int next = kind(pos + 1);
    if (next == PEol) {
        ++pos;
        if (pass == 2)
            setFunctionType(s, Procedure);
    } else if (next == PNoneWord) {
        ++pos;
        if (pass == 3)
            c.recordUse(pos);
        if (kind(pos + 1) != PEol) {
            record(byPass("ChkS3ltReturn: \"return none\" must be on its own line",
                          "ChkSB3ltReturn: \"return none\" must be on its own line",
                          "ChkSB3ltReturn: \"return none\" must be on its own line"),
                   pos + 1);
            return;
        }
        ++pos;
        if (pass == 2)
            setFunctionType(s, Procedure);
    } else {
        ++pos;
        if (pass == 1) {
            valueReturn[static_cast<size_t>(s)] = 1;
            const int t = infer();
            if (t < 0) {
                // No type could be worked out yet, and pos may stand inside the expression.
                // Skipping to the Eol lets the tests below pass; the expression is checked in pass
                // 2.
                while (pos < lex.count && kind(pos) != PEol)
                    ++pos;
            } else if (valueType(t) != Null && sym.subroutine(s).type == Procedure) {
                // The first return whose type is found types the function; pass 2 checks the others.
                sym.setFunctionType(s, static_cast<TypeCode>(valueType(t)));
            }
        } else if (pass == 2) {
            const int had = sym.subroutine(s).type;
            const int start = pos;
            // Filled just for an Integer function, the one case in which the check may be
            // repeated. Variables are numbered from 1, so variable v is entry v - 1.
            std::vector<uint8_t> types; // what the variables' types were before the check
            if (had == Integer)
                for (int v = 1; v <= sym.variableCount; ++v)
                    types.push_back(sym.variable(v).type);
            const int changes = typeChanges;
            int t = checkExpression(had == Integer || had == String ? had : Null);
            if (failed() && had == Integer) {
                // A comparison of strings fails an expected Integer at its left operand, yet its
                // value is an integer, and a return expects no type of its own: check it again
                // without one (and without what the failed check inferred), keeping the first
                // error unless that gives an integer.
                const std::string message = c.errors.message;
                const int lexeme = c.errors.lexeme, after = pos;
                clearError();
                for (int v = 1; v <= sym.variableCount && v <= static_cast<int>(types.size()); ++v)
                    sym.variable(v).type = types[static_cast<size_t>(v - 1)];
                // The count goes back along with the types; otherwise an inference that was undone
                // would still count as progress between runs of pass 2.
                typeChanges = changes;
                pos = start;
                const int u = checkExpression(Null);
                if (!failed() && valueType(u) == Integer) {
                    t = u;
                } else {
                    clearError();
                    record(message, lexeme);
                    pos = after;
                }
            }
            if (failed())
                return;
            // A Char result makes the function a String. A type that valueType maps to Null leaves
            // the function's type alone.
            if (valueType(t) != Null)
                setFunctionType(s, valueType(t));
        } else {
            compileReturnValue();
            if (failed())
                return;
        }
        if (kind(pos) != PEol) {
            record(byPass("ChkS4ltReturn: A \"return\" statement must be on its own line",
                          "ChkSB4ltReturn: A \"return\" statement must be on its own line",
                          "ChkSC2ltReturn: A \"return\" statement must be on its own line"),
                   pos);
            return;
        }
    }
    if (kind(pos) != PEol) {
        record(pass == 1 ? "ChkS6ltReturn: A \"return\" statement must be on its own line, unless followed by \"none\" or "
                           "an expression"
                         : "ChkSB6ltReturn: A \"return\" statement must be on its own line, unless followed by \"none\" "
                           "or an expression",
               pos);
        return;
    }
    // A return ends its block: what follows must stand less deeply.
    if (pos < lex.count && level(pos + 1) >= openBlocks + pathLength()) {
        // With path length 2 and one open if, the return stands at level 3: a next line at level 3
        // is refused, while one at level 2, an else for instance, is accepted. With no block open,
        // a next line at level 2 is refused too.
        record(pass == 1 ? "ChkS5ltReturn: Too many indents after \"return\" statement"
                         : "ChkSB5ltReturn: Too many indents after \"return\" statement",
               pos + 1);
        return;
    }
    // With no block open, the test above has made sure that nothing more of the function follows,
    // so control runs on into the exit and needs no jump. Inside a block the JUMP is left open and
    // its line noted in exitJumps. A return with a value adds the JUMP to the code of that value,
    // while the other forms have emitted nothing and must begin a line first.
    if (pass == 3 && openBlocks > 0) {
        // Inside a block the function's exit is further on.
        if (next == PEol || next == PNoneWord)
            code.newLine();
        exitJumps[static_cast<size_t>(s)].push_back(code.forwardJump(op::JUMP));
    }
}

} // namespace skelmar::python

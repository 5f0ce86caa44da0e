// Statements and blocks, with block scope, definite assignment and reachability.

#include "jkinds.h"
#include "jlexer.h"
#include "jparser.h"

#include "PCodeTypes.h"
#include "lexscan.h"

namespace skelmar::java {

using namespace compiler;
namespace op = machine::op;

namespace {
constexpr const char* Unreachable = "SynJ20jstmt: This statement can never be reached";
}

// A jump ends its line: code after one, even one that cannot be reached, starts a new line.
int Parser::jumpAhead(int opcode)
{
    if (code.line() == lastJump_)
        code.newLine();
    // The line number returned is the caller's handle on the jump. It has to be kept and passed to
    // completeJump() once the target is known, as the jump has no target until then.
    const int line = code.forwardJump(opcode);
    lastJump_ = line;
    return line;
}

// For targets already compiled, so nothing is left to complete. The opcode may be conditional too:
// do goes back to its top with IFNO, and switch reaches its case groups the same way.
void Parser::jumpBack(int opcode, int target)
{
    if (code.line() == lastJump_)
        code.newLine();
    code.put(opcode, target);
    lastJump_ = code.line();
}

// ---- scopes and definite assignment ------------------------------------------------------

void Parser::openScope() { scopeMarks_.push_back(scope_.size()); }

// Hides the locals declared since the matching openScope() by clearing their names, which frees a
// name for a later block: after { int i = 0; } a second { int i = 1; } declares a variable of its
// own. The name has to be copied to hidden_ before it is cleared, or an empty one would be kept.
void Parser::closeScope()
{
    const size_t mark = scopeMarks_.empty() ? 0 : scopeMarks_.back();
    if (!scopeMarks_.empty())
        scopeMarks_.pop_back();
    // The block's locals keep their cells but can no longer be found by name.
    for (size_t i = mark; i < scope_.size(); ++i) {
        Variable& v = sym.variable(scope_[i]);
        hidden_.emplace_back(scope_[i], v.name);
        v.name.clear();
    }
    scope_.resize(mark);
}

// A snapshot indexed by variable number. Variables count from 1, so slot 0 is a filler that holds
// 1, and three variables give four slots. Statements that branch take one before a path that may
// not run and put it back, or combine it, afterwards.
std::vector<uint8_t> Parser::assignedState() const
{
    std::vector<uint8_t> s(static_cast<size_t>(sym.variableCount + 1), 1);
    for (int v = 1; v <= sym.variableCount; ++v)
        s[static_cast<size_t>(v)] = sym.variable(v).assigned;
    return s;
}

// Variables declared after the snapshot lie past its end and keep their present flag; the size
// test also keeps the index within the vector.
void Parser::setAssigned(const std::vector<uint8_t>& s)
{
    for (int v = 1; v <= sym.variableCount && static_cast<size_t>(v) < s.size(); ++v)
        sym.variable(v).assigned = s[static_cast<size_t>(v)];
}

// Used where two paths meet: a variable stays assigned only if both assigned it. With x set in the
// then branch alone, the present flag is 0, the saved one 1, and the result 0.
void Parser::intersectAssigned(const std::vector<uint8_t>& s)
{
    for (int v = 1; v <= sym.variableCount && static_cast<size_t>(v) < s.size(); ++v)
        sym.variable(v).assigned = sym.variable(v).assigned && s[static_cast<size_t>(v)];
}

// The caller must say whether this is the first join, because intersecting with a vector that is
// still empty would cut the result to nothing. Joining a present state of {1,0,1,1} into {1,1,0}
// first drops the fourth slot and then gives {1,0,0}.
void Parser::joinAssigned(std::vector<uint8_t>& into, bool first) const
{
    const std::vector<uint8_t> now = assignedState();
    if (first) {
        into = now;
        return;
    }
    // Locals declared between the two states lie inside the statement: they do not matter after it.
    into.resize(std::min(into.size(), now.size()));
    for (size_t v = 0; v < into.size(); ++v)
        into[v] = into[v] && now[v];
}

void Parser::leaveWith(const std::vector<uint8_t>* normal, const Loop& loop)
{
    if (normal == nullptr && !loop.broken)
        return; // nothing after it can be reached
    // Without a normal end the breaks are the only ways out, so their joined state stands alone.
    // For while (true) { x = 1; break; } this makes x assigned afterwards, though it was not
    // before the loop.
    std::vector<uint8_t> state = normal ? *normal : loop.breakState;
    if (normal && loop.broken) {
        state.resize(std::min(state.size(), loop.breakState.size()));
        for (size_t v = 0; v < state.size(); ++v)
            state[v] = state[v] && loop.breakState[v];
    }
    setAssigned(state);
}

// ---- blocks -------------------------------------------------------------------------------

void Parser::block(int level)
{
    // pos at "{"
    setIndent(pos, level);
    if (!expect(JLBrace, "SynJ7jblock"))
        return;
    ++pos;
    openScope();
    while (!failed() && kind(pos) != JRBrace) {
        if (pos > lex.count) {
            // pos is already one past the last lexeme here, so the error is placed on the last one
            // that exists.
            record("BlkJ8jblock: \"}\" expected before the end of the program", lex.count);
            return;
        }
        body_ = true;
        statement(level + 1);
    }
    if (failed())
        return;
    setIndent(pos, level);
    ++pos;
    // reachable_ is left as the last statement set it, so after { return; } the code following the
    // block counts as unreachable as well.
    closeScope();
}

// Compiles one statement, chosen by its first lexeme, and leaves pos after it. The handlers report
// trouble through record() and simply return, so a caller has to ask failed() before it goes on.
void Parser::statement(int level)
{
    const int first = pos;
    setIndent(first, level);
    entryState(first, "SUB " + structures_);
    // A lone ";" is let through even where nothing can be reached, so "return;;" is accepted while
    // "return; x = 1;" is refused.
    if (!reachable_ && kind(first) != JSemicolon) {
        record(Unreachable, first);
        return;
    }
    // The flag is taken and cleared at once, so it holds for this statement only. Statements in a
    // switch group are compiled without setting it again, and would otherwise inherit a stale
    // value.
    const bool body = body_;
    body_ = false;
    switch (kind(first)) {
    case JLBrace:
        // A block that is a control structure's body has its braces at the structure's level.
        block(body ? level - 1 : level);
        return;
    case JSemicolon:
        ++pos;
        return;
    case JIf: ifStatement(level); break;
    case JWhile: whileStatement(level); break;
    case JDo: doStatement(level); break;
    case JFor: forStatement(level); break;
    case JSwitch: switchStatement(level); break;
    case JBreak:
    case JContinue: jumpStatement(); break;
    case JReturn: returnStatement(); break;
    case JFinal:
        ++pos;
        localDeclaration(true, level);
        break;
    case JInt:
    case JBoolean:
    case JChar:
    case JString:
        localDeclaration(false, level);
        break;
    case JElse:
        record("SynJ8jstmt: \"else\" without an \"if\" before it", first);
        return;
    case JCase:
    case JDefault:
        record("SynJ9jstmt: \"" + text(first) + "\" belongs inside a switch", first);
        return;
    default:
        expressionStatement();
        break;
    }
    // On the last lexeme of the statement, and only when analysis is on. The structures still open
    // at this point form the path, since nestedStatement() has removed its own mark by now.
    if (c.analysis && pos - 1 >= first)
        c.mergeLexemeCell(pos - 1, ExitStateColumn, "SUB " + structures_);
}

// Handles a whole list such as int a = 1, b; and takes the closing semicolon too, which
// forStatement() relies on when a declaration opens its header. "final" has already been passed by
// the caller.
void Parser::localDeclaration(bool isFinal, int level)
{
    (void)level;
    int type = Null;
    bool isArray = false;
    if (!typeOf(pos, type, isArray)) {
        record("SynJ10jdecl: A type (int, boolean, char or String) should follow \"final\"", pos);
        return;
    }
    // An array type is three lexemes, the type word, "[" and "]"; a plain type is one.
    pos += isArray ? 3 : 1;
    for (;;) {
        if (kind(pos) != JIdentifier) {
            record("SynJ11jdecl: The variable's name should follow its type - " + quoted(pos) + " found", pos);
            return;
        }
        const int nameLexeme = pos;
        ++pos;
        // A fresh copy for each name, because brackets after a name belong to that name alone: int
        // a[], b; makes a an array and b a plain int.
        bool array = isArray;
        if (!array && kind(pos) == JLBracket && kind(pos + 1) == JRBracket) {
            array = true;
            pos += 2;
        }
        declarator(type, array, isFinal, nameLexeme);
        if (failed())
            return;
        if (kind(pos) == JComma) {
            ++pos;
            continue;
        }
        if (!expect(JSemicolon, "SynJ12jdecl"))
            return;
        ++pos;
        return;
    }
}

// Declares one local and compiles its initialiser. pos stands after the name on entry. An array's
// size must be known before the variable is added, as it is part of the shape, so the initialiser
// is looked at first and its elements are compiled only later.
void Parser::declarator(int type, bool isArray, bool isFinal, int nameLexeme)
{
    if (sym.findConstant(c.name(nameLexeme)) != 0) {
        record("VarJ2jfield: Duplicate name - " + quoted(nameLexeme) + " is already defined", nameLexeme);
        return;
    }
    ArrayShape shape;
    int init = 0;
    // init becomes the first lexeme after "=". Lexemes count from 1, so 0 can stand for "no
    // initialiser".
    if (kind(pos) == JAssign)
        init = ++pos;
    int size = 0;
    if (isArray) {
        if (init == 0) {
            record("ArrJ5jarray: An array needs its size where it is declared, as in int[] a = new int[10];",
                   nameLexeme);
            return;
        }
        if (kind(init) == JNew) {
            if (!arraySize(size))
                return;
        } else if (kind(init) == JLBrace) {
            // The elements are only counted here. Their code can be produced only once the
            // variable has its cells, so pos is set back to the brace further down.
            size = countInitialiser(init);
            if (size < 1) {
                record("ArrJ6jarray: An array initialiser lists its elements in braces: {1, 2, 3}", init);
                return;
            }
        } else {
            record("ArrJ5jarray: An array needs its size where it is declared, as in int[] a = new int[10];", init);
            return;
        }
        shape.dimensions = 1;
        shape.lengths[0] = size;
    }
    if (!c.addVariable(nameLexeme, Local))
        return;
    const int v = sym.variableCount;
    c.setVariableType(static_cast<TypeCode>(type), isArray, shape, nameLexeme);
    if (failed())
        return;
    // Registered before the initialiser is compiled, so closeScope() will hide it with the rest of
    // its block.
    scope_.push_back(v);
    final_[static_cast<size_t>(v)] = isFinal ? 1 : 0;
    Variable& var = sym.variable(v);
    // The flag stays 0 while the initialiser is compiled and is set only at the end. In int x = x
    // + 1; the x on the right is therefore still marked as unassigned.
    var.assigned = 0;
    // A declaration without a value produces no code; the local merely stays unassigned until an
    // assignment sets its flag.
    if (init == 0)
        return;
    code.newLine();
    code.stamp(nameLexeme);
    if (isArray) {
        // A new array each time the declaration runs: header, length, zeroed elements.
        const int s = var.context, o = var.index;
        // The array sits in consecutive cells from o. With o = 5 and size 3, cell 5 is the header
        // and is given the address of cell 6, cell 6 holds the length 3, and the elements begin at
        // cell 7. Since this is code and not a one-time set-up, a declaration inside a loop starts
        // each pass with zeroed elements.
        code.put(op::LDAV, s, o + 1);
        code.put(op::STAR, s, o);
        code.put(op::LDIN, size);
        code.put(op::STVV, s, o + 1);
        code.put(op::LDAV, s, o + 2);
        code.put(op::LDIN, size);
        code.put(op::ZPTR);
        if (kind(init) == JLBrace) {
            // Back to the brace, so that the elements counted earlier are now compiled and
            // overwrite the zeros.
            pos = init;
            arrayInitialiser(v, size);
        }
    } else {
        expressionOf(type, init);
        if (failed())
            return;
        code.storeVariable(v);
    }
    sym.variable(v).assigned = 1;
}

void Parser::arrayInitialiser(int v, int count)
{
    // pos at "{": each element stored in turn
    const int type = sym.variable(v).type;
    ++pos;
    for (int i = 0; i < count && !failed(); ++i) {
        // The element's address is worked out before its value, because storeElement() uses both.
        // For {4, 7} this gives index 0 with 4, then index 1 with 7.
        code.loadArrayBlock(v);
        code.put(op::LDIN, i);
        code.indexStep(v, 0, false);
        expressionOf(type, pos);
        if (failed())
            return;
        code.storeElement(type);
        if (kind(pos) == JComma)
            ++pos;
    }
    if (!expect(JRBrace, "ArrJ6jarray"))
        return;
    ++pos;
}

// ---- control structures -------------------------------------------------------------------

bool Parser::conditionInBrackets()
{
    // Called with pos at "(" and leaves it after ")", with the condition's value ready for the
    // IFNO that an if or while puts next. On false an error has been recorded and the caller must
    // return without a jump.
    if (!expect(JLParen, "SynJ13jcond"))
        return false;
    ++pos;
    const int at = pos;
    const Value v = expression();
    if (failed())
        return false;
    if (v.type != Boolean) {
        record("SynJ14jcond: A condition must be boolean - " + std::string(typeName(v.type)) + " found", at);
        return false;
    }
    if (!expect(JRParen, "SynJ13jcond"))
        return false;
    ++pos;
    return true;
}

// The body of a structure, one level in, with the structure's mark on the path its lines record.
void Parser::nestedStatement(char mark, int level)
{
    // The mark is on the path only while the body is compiled, so an if inside a while inside the
    // outermost level records "WI" for its body. Calls nest strictly, which is why taking off the
    // last letter is enough.
    structures_ += mark;
    body_ = true;
    statement(level + 1);
    structures_.pop_back();
}

void Parser::ifStatement(int level)
{
    c.recordUse(pos);
    code.newLine();
    code.stamp(pos);
    ++pos;
    if (!conditionInBrackets())
        return;
    // IFNO leaves when the condition is false, so the then branch follows directly. Its target is
    // either the line after the statement or the start of the else branch.
    const int jump = jumpAhead(op::IFNO);
    const auto before = assignedState();
    nestedStatement('I', level);
    if (failed())
        return;
    const bool thenReaches = reachable_;
    if (kind(pos) != JElse) {
        code.newLine();
        code.completeJump(jump, code.line());
        // The then branch may not have run, so whatever it assigned does not count. For the same
        // reason the code after is reachable even if the branch ended in a return.
        setAssigned(before);
        reachable_ = true;
        return;
    }
    // Must be taken before the flags are put back for the else branch, as it is needed again where
    // the two branches meet.
    const auto afterThen = assignedState();
    setIndent(pos, level);
    c.recordUse(pos);
    // Ends the then branch by jumping over the else branch. The new line that follows is where a
    // false condition arrives.
    const int skip = jumpAhead(op::JUMP);
    code.newLine();
    code.completeJump(jump, code.line());
    code.stamp(pos);
    ++pos;
    setAssigned(before);
    reachable_ = true;
    if (kind(pos) == JIf) {
        setIndent(pos, level); // else if: one chain at one level
        entryState(pos, "SUB " + structures_ + 'E');
        ifStatement(level);
    } else {
        nestedStatement('E', level);
    }
    if (failed())
        return;
    const bool elseReaches = reachable_;
    // A branch that cannot reach the end has no say in what is assigned after it. In if (a)
    // return; else x = 1; x counts as assigned. Only when both branches get through are their
    // states intersected.
    if (!thenReaches)
        ; // the state after is the else branch's
    else if (!elseReaches)
        setAssigned(afterThen);
    else
        intersectAssigned(afterThen);
    reachable_ = thenReaches || elseReaches;
    code.newLine();
    code.completeJump(skip, code.line());
}

void Parser::whileStatement(int level)
{
    c.recordUse(pos);
    code.newLine();
    code.stamp(pos);
    const int top = code.line();
    ++pos;
    // pos is at "(", so this looks for exactly "(true)". A condition such as 1 == 1 is not
    // recognised and is treated as one that may become false.
    const bool endless = kind(pos + 1) == JTrue && kind(pos + 2) == JRParen;
    if (!conditionInBrackets())
        return;
    const int exit = jumpAhead(op::IFNO);
    // Taken after the condition has been compiled, since it is the state in which a false
    // condition leaves the loop.
    const auto before = assignedState();
    loops_.push_back({});
    // The condition stands before the body, so a continue has a known target and can jump back at
    // once, with nothing to complete later.
    loops_.back().continueLine = top;
    nestedStatement('W', level);
    if (failed())
        return;
    jumpBack(op::JUMP, top);
    // Taken off the stack once the body is done, so a later break or continue finds the enclosing
    // loop again.
    Loop loop = std::move(loops_.back());
    loops_.pop_back();
    code.newLine();
    code.completeJump(exit, code.line());
    for (int j : loop.breaks)
        code.completeJump(j, code.line());
    // As in Java: after the loop a local is certainly assigned where the condition can end it
    // only if it was before the loop, and in any case only if it is at every break.
    leaveWith(endless ? nullptr : &before, loop);
    // An endless loop without a break is never left, and a statement after it is then refused as
    // unreachable.
    reachable_ = !endless || loop.broken;
}

void Parser::doStatement(int level)
{
    c.recordUse(pos);
    code.newLine();
    code.stamp(pos);
    const int top = code.line();
    ++pos;
    // continueLine stays 0, because the condition comes after the body and its line is not known
    // yet. Each continue is a forward jump, collected and completed below.
    loops_.push_back({});
    nestedStatement('D', level);
    if (failed())
        return;
    Loop loop = std::move(loops_.back());
    loops_.pop_back();
    if (!expect(JWhile, "SynJ15jdo"))
        return;
    c.recordUse(pos);
    code.newLine();
    code.stamp(pos);
    // The new line started above is the condition's first, so a continue still tests the condition
    // and does not restart the body.
    for (int j : loop.continues)
        code.completeJump(j, code.line());
    // The condition is reached from the end of the body and from every continue.
    if (loop.continued) {
        std::vector<uint8_t> atCondition = loop.continueState;
        if (reachable_)
            joinAssigned(atCondition, false);
        setAssigned(atCondition);
    }
    // A body may end in a jump and still reach its condition: in do { continue; } while (b); the
    // end of the body is unreachable, but the condition is not.
    if (!loop.continues.empty())
        reachable_ = true;
    ++pos;
    const bool endless = kind(pos + 1) == JTrue && kind(pos + 2) == JRParen;
    if (!conditionInBrackets())
        return;
    // Loops back while the condition holds: NOT then IFNO.
    code.put(op::NOT_);
    jumpBack(op::IFNO, top);
    if (!expect(JSemicolon, "SynJ16jdo"))
        return;
    ++pos;
    code.newLine();
    for (int j : loop.breaks)
        code.completeJump(j, code.line());
    // The condition runs at least once, so unlike in a while loop the state after it, body
    // included, is what holds on a normal exit.
    const std::vector<uint8_t> atCondition = assignedState();
    leaveWith(reachable_ && !endless ? &atCondition : nullptr, loop);
    reachable_ = (reachable_ && !endless) || loop.broken;
}

void Parser::forStatement(int level)
{
    c.recordUse(pos);
    const int forLexeme = pos;
    ++pos;
    if (!expect(JLParen, "SynJ17jfor"))
        return;
    ++pos;
    // Opened before the init part, so that i in for (int i = 0; ...) belongs to the loop and is
    // hidden after it.
    openScope();
    // init
    if (isTypeWord(kind(pos))) {
        // This takes the first semicolon too; the other branch has to check for it and pass it
        // itself.
        localDeclaration(false, level);
    } else {
        // The init part may be empty or a list parted by commas, as in i = 0, j = 9. The
        // statements are compiled without wanting a semicolon each.
        while (!failed() && kind(pos) != JSemicolon) {
            expressionStatement(false);
            if (kind(pos) == JComma)
                ++pos;
            else
                break;
        }
        if (!failed() && !expect(JSemicolon, "SynJ17jfor"))
            return;
        ++pos;
    }
    if (failed())
        return;
    // condition
    code.newLine();
    code.stamp(forLexeme);
    const int top = code.line();
    int exit = 0;
    // An empty condition means the loop ends only through a break or return. No exit jump is made
    // then, and exit keeps its 0.
    const bool endless = kind(pos) == JSemicolon;
    if (!endless) {
        const int at = pos;
        const Value v = expression();
        if (failed())
            return;
        if (v.type != Boolean) {
            record("SynJ14jcond: A condition must be boolean - " + std::string(typeName(v.type)) + " found", at);
            return;
        }
        exit = jumpAhead(op::IFNO);
    }
    if (!expect(JSemicolon, "SynJ17jfor"))
        return;
    ++pos;
    const auto before = assignedState();
    // the update is compiled after the body
    const int update = pos;
    int depth = 0;
    // Only skips ahead to the header's closing bracket. Inner brackets are counted, so in i =
    // next(i)) the first ")" brings the depth back to 0 and the second one ends the search.
    while (pos <= lex.count && !(depth == 0 && kind(pos) == JRParen)) {
        if (kind(pos) == JLParen)
            ++depth;
        else if (kind(pos) == JRParen)
            --depth;
        ++pos;
    }
    if (!expect(JRParen, "SynJ17jfor"))
        return;
    const int close = pos;
    ++pos;
    loops_.push_back({});
    nestedStatement('F', level);
    if (failed())
        return;
    Loop loop = std::move(loops_.back());
    loops_.pop_back();
    // Remembers where the body ended, because pos now goes back to the update and must return
    // here.
    const int after = pos;
    code.newLine();
    // A continue lands on the update, not on the condition, so i++ still runs before the next
    // test.
    for (int j : loop.continues)
        code.completeJump(j, code.line());
    pos = update;
    while (!failed() && pos < close) {
        expressionStatement(false);
        if (failed())
            return;
        if (kind(pos) == JComma)
            ++pos;
        else if (pos != close) {
            record("SynJ17jfor: \")\" expected but " + quoted(pos) + " found", pos);
            return;
        }
    }
    jumpBack(op::JUMP, top);
    pos = after;
    code.newLine();
    if (exit)
        code.completeJump(exit, code.line());
    for (int j : loop.breaks)
        code.completeJump(j, code.line());
    // Clearing the names does not disturb leaveWith(), which works with variable numbers.
    closeScope();
    leaveWith(endless ? nullptr : &before, loop);
    reachable_ = !endless || loop.broken;
}

void Parser::switchStatement(int level)
{
    c.recordUse(pos);
    code.newLine();
    code.stamp(pos);
    ++pos;
    if (!expect(JLParen, "SynJ18jswitch"))
        return;
    ++pos;
    const int at = pos;
    const Value v = expression();
    if (failed())
        return;
    if (v.type != Integer && v.type != Char) {
        record("SynJ19jswitch: A switch chooses by an int or a char - " + std::string(typeName(v.type)) + " found", at);
        return;
    }
    if (!expect(JRParen, "SynJ18jswitch"))
        return;
    ++pos;
    // The value waits in a frame cell of its own while the cases are tested.
    Tsubr& r = sym.subroutine(method_);
    // Raising the frame's memory count reserves a cell for this switch alone, so a switch nested
    // in one of its groups uses another.
    const int cell = ++r.memory;
    code.put(op::STVV, method_, cell);
    // The groups are compiled first and the tests after them, because the labels are known only
    // once the body has been read. At run time control goes from here to the tests, then back to
    // the chosen group.
    const int dispatch = jumpAhead(op::JUMP);
    setIndent(pos, level);
    if (!expect(JLBrace, "SynJ18jswitch"))
        return;
    ++pos;
    openScope();
    struct Label {
        int32_t value;
        int line;
        int at;
    };
    std::vector<Label> labels;
    int defaultLine = 0;
    loops_.push_back({});
    // A break ends the switch, whereas a continue looks past this entry for a real loop.
    loops_.back().isSwitch = true;
    const auto before = assignedState();
    structures_ += 'S';
    bool any = false;
    while (!failed() && kind(pos) != JRBrace) {
        if (pos > lex.count) {
            record("BlkJ8jblock: \"}\" expected before the end of the program", lex.count);
            return;
        }
        if (kind(pos) == JCase || kind(pos) == JDefault) {
            const int label = pos;
            setIndent(label, level + 1);
            code.newLine();
            code.stamp(label);
            // A label is reached from the tests even when the group above ended in a break. Coming
            // that way, none of the earlier groups has run, so variables known before the switch
            // return to their state there.
            reachable_ = true;
            setAssigned(before);
            if (kind(pos) == JDefault) {
                if (defaultLine != 0) {
                    record("SynJ21jswitch: A switch may have only one default", pos);
                    return;
                }
                defaultLine = code.line();
                ++pos;
            } else {
                ++pos;
                int type = Null;
                int32_t value = 0;
                int n = pos;
                if (kind(n) == JMinus)
                    ++n;
                // Checks the whole label, colon included, before its value is read. The constant
                // has to exist already, because its value goes into the code.
                if (!(kind(n) == JDecnum || kind(n) == JHexnum || kind(n) == JCharVal ||
                      (kind(n) == JIdentifier && sym.findConstant(c.name(n)) != 0)) ||
                    kind(n + 1) != JColon) {
                    record("SynJ22jswitch: A case label is a number, a char or a final constant, then \":\"", pos);
                    return;
                }
                // constantValue wants ";" or "," after the literal; read the value directly.
                if (kind(n) == JIdentifier) {
                    const Tconst& k = sym.constant(sym.findConstant(c.name(n)));
                    type = k.type;
                    value = k.value;
                } else if (kind(n) == JCharVal) {
                    type = Char;
                    // Read as unsigned so that a character above 127 gives a positive label and
                    // not a negative one.
                    value = static_cast<unsigned char>(literalText(text(n))[0]);
                } else {
                    type = Integer;
                    // The number reader is given hexadecimal with "#" in place of "0x", so 0x1F is
                    // passed on as #1F.
                    value = lexscan::numberValue(kind(n) == JHexnum ? "#" + text(n).substr(2) : text(n));
                }
                if (n != pos)
                    value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
                if (type != Integer && type != Char) {
                    record("SynJ57jtype: " + typeError(v.type, type), n);
                    return;
                }
                // Labels are compared by value and not by spelling, so case 65 and case 'A' in one
                // switch are duplicates.
                for (const Label& l : labels)
                    if (l.value == value) {
                        record("SynJ23jswitch: Duplicate case label " + text(n), n);
                        return;
                    }
                // The line is the one started at this label. Two labels in a row, as in case 1:
                // case 2:, get a line each, and the first simply runs on into the second.
                labels.push_back({value, code.line(), pos});
                pos = n + 1;
            }
            if (!expect(JColon, "SynJ22jswitch"))
                return;
            ++pos;
            any = true;
            continue;
        }
        // A statement before the first label could not be chosen by any value, so it is refused.
        if (!any) {
            record("SynJ22jswitch: A case label is a number, a char or a final constant, then \":\"", pos);
            return;
        }
        statement(level + 2);
    }
    if (failed())
        return;
    // Has to be read before the tests are produced, as it tells whether the last group can run off
    // its end.
    const bool lastReaches = reachable_;
    structures_.pop_back();
    setIndent(pos, level);
    ++pos;
    closeScope();
    Loop loop = std::move(loops_.back());
    loops_.pop_back();
    // Keeps the last group from running into the tests that follow it.
    const int out = jumpAhead(op::JUMP);
    code.newLine();
    code.completeJump(dispatch, code.line());
    std::vector<int> ends{out};
    for (const Label& l : labels) {
        code.put(op::LDVV, method_, cell);
        code.put(op::LDIN, l.value);
        // NOEQ is false when the value matches, and IFNO jumps on false. With the value 3 and the
        // labels 1 and 3, the first test falls through to the next line and the second jumps to
        // the group of case 3.
        code.put(op::NOEQ);
        jumpBack(op::IFNO, l.line);
        code.newLine();
    }
    // The default is tried after all labels have failed, wherever it stands in the source. Without
    // one, this point leads out of the switch.
    if (defaultLine != 0)
        jumpBack(op::JUMP, defaultLine);
    else
        ends.push_back(jumpAhead(op::JUMP));
    code.newLine();
    for (int j : ends)
        code.completeJump(j, code.line());
    for (int j : loop.breaks)
        code.completeJump(j, code.line());
    // Past the switch from the end of the last group, from its breaks, and without a default
    // straight from the choice.
    // (Each group starts from the state before the switch, so the end state holds that too.)
    std::vector<uint8_t> normal;
    bool endsNormally = false;
    // With no default a value may match nothing and skip the groups, so only what was assigned
    // before the switch is certain. With a default, the end of the last group counts if it can be
    // reached.
    if (defaultLine == 0 || !any) {
        normal = before;
        endsNormally = true;
    } else if (lastReaches) {
        normal = assignedState();
        endsNormally = true;
    }
    leaveWith(endsNormally ? &normal : nullptr, loop);
    // As in Java: past a switch only without a default, by a break, or off the end of the last group.
    reachable_ = defaultLine == 0 || loop.broken || lastReaches || !any;
}

void Parser::jumpStatement()
{
    const int at = pos;
    const bool isBreak = kind(pos) == JBreak;
    int target = -1;
    // Searches from the innermost structure outwards. A break takes the first entry, loop or
    // switch; a continue passes over switches, so inside while (a) { switch (b) { case 1:
    // continue; } } it goes to the while.
    for (int i = static_cast<int>(loops_.size()) - 1; i >= 0; --i)
        if (isBreak || !loops_[static_cast<size_t>(i)].isSwitch) {
            target = i;
            break;
        }
    if (target < 0) {
        record(isBreak ? "SynJ24jbreak: \"break\" belongs inside a loop or a switch"
                       : "SynJ25jcontinue: \"continue\" belongs inside a loop",
               at);
        return;
    }
    Loop& loop = loops_[static_cast<size_t>(target)];
    code.newLine();
    code.stamp(at);
    if (isBreak) {
        // The state is joined before broken is set, because that flag still being false is what
        // marks this as the first break.
        joinAssigned(loop.breakState, !loop.broken);
        loop.breaks.push_back(jumpAhead(op::JUMP));
        loop.broken = true;
        ++pos;
        if (!expect(JSemicolon, "SynJ26jstmt"))
            return;
        ++pos;
        reachable_ = false;
        return;
    }
    joinAssigned(loop.continueState, !loop.continued);
    loop.continued = true;
    // A while loop gives its condition's line. For do and for it is still 0, and the jump waits
    // until that point has been compiled.
    if (loop.continueLine != 0) {
        jumpBack(op::JUMP, loop.continueLine);
    } else {
        loop.continues.push_back(jumpAhead(op::JUMP));
    }
    ++pos;
    if (!expect(JSemicolon, "SynJ26jstmt"))
        return;
    ++pos;
    reachable_ = false;
}

void Parser::returnStatement()
{
    const int at = pos;
    code.newLine();
    code.stamp(at);
    ++pos;
    if (resultType_ == Null) {
        if (kind(pos) != JSemicolon) {
            record("SubJ3jreturn: A void method returns no value - \";\" expected after \"return\"", pos);
            return;
        }
    } else {
        c.recordUse(at);
        if (kind(pos) == JSemicolon) {
            record("SubJ4jreturn: This method must return a value of type " + std::string(typeName(resultType_)), pos);
            return;
        }
        expressionOf(resultType_, pos);
        if (failed())
            return;
        const Tsubr& r = sym.subroutine(method_);
        // The result travels in the variable right after the method's base: with a base of 4 it is
        // stored in variable 5. It must be there before the jump to the exit.
        code.storeVariable(r.variableBase + 1);
    }
    // Every return jumps to one common exit, whose line is not known yet, so the jumps are
    // collected here.
    returns_.push_back(jumpAhead(op::JUMP));
    if (!expect(JSemicolon, "SynJ26jstmt"))
        return;
    ++pos;
    reachable_ = false;
}

// ---- expression statements ----------------------------------------------------------------

void Parser::expressionStatement(bool needSemicolon)
{
    const int at = pos;
    code.newLine();
    code.stamp(at);
    const int k = kind(pos);
    if (k == JIncrement || k == JDecrement) {
        ++pos;
        const int v = kind(pos) == JIdentifier ? findVariable(pos) : 0;
        // No variable, an array, or a type other than int and char are all refused together, and
        // the tests stop at v == 0 before its entry is looked at.
        if (v == 0 || sym.variable(v).array || (sym.variable(v).type != Integer && sym.variable(v).type != Char)) {
            record("SynJ27jstmt: \"" + text(at) + "\" needs an int variable after it", pos);
            return;
        }
        const int name = pos;
        pos = at; // the same code as name++ / name--
        (void)name;
        const Variable& var = sym.variable(v);
        if (var.kind == Local && !var.assigned) {
            record("VarJ1jvar: Variable " + quoted(at + 1) + " is used before a value is assigned to it", at + 1);
            return;
        }
        if (final_[static_cast<size_t>(v)]) {
            record("VarJ3jassign: " + quoted(at + 1) + " is final - its value cannot be changed", at + 1);
            return;
        }
        code.loadVariable(v);
        code.put(k == JIncrement ? op::INCR : op::DECR);
        code.storeVariable(v);
        pos = at + 2;
    } else if (k == JIdentifier) {
        // The order of these tests decides what a name means: System followed by a dot, then a
        // variable, a method of the class, a native routine, and a constant. The last two branches
        // only choose the better error text.
        if (text(pos) == "System" && kind(pos + 1) == JDot) {
            printStatement();
        } else if (const int v = findVariable(pos)) {
            // Only an array followed by "[" is an element. An array name alone goes to
            // assignment(), which explains that it cannot be assigned as a whole.
            if (sym.variable(v).array && kind(pos + 1) == JLBracket)
                elementAssignment(v, pos);
            else
                assignment(v, pos);
        } else if (const int s = sym.findSubroutine(c.name(pos))) {
            discard(callUser(s, pos).type);
        } else if (const int n = sym.findNative(text(pos))) {
            discard(callNative(n, pos, true).type);
        } else if (sym.findConstant(c.name(pos)) != 0 && kind(pos + 1) != JLParen) {
            record("VarJ3jassign: " + quoted(pos) + " is final - its value cannot be changed", pos);
            return;
        } else if (kind(pos + 1) == JLParen) {
            record("SubJ8jcall: There is no method " + quoted(pos) + " - declare it in the class, as in void " +
                       text(pos) + "() { }",
                   pos);
            return;
        } else {
            record("VarJ5jname: " + quoted(pos) + " is not declared - declare it with its type, as in int " + text(pos) +
                       " = 0;",
                   pos);
            return;
        }
    } else {
        record("SynJ28jstmt: A statement cannot begin with " + quoted(pos), pos);
        return;
    }
    // The for header passes false here, since its parts end at a comma, a semicolon or the closing
    // bracket, and checks for those itself.
    if (failed() || !needSemicolon)
        return;
    if (!expect(JSemicolon, "SynJ26jstmt"))
        return;
    ++pos;
}

void Parser::discard(int type)
{
    // A value nobody asked for goes into a frame cell of its own: the machine has no "drop".
    if (failed() || type == Null || type == Procedure)
        return;
    // The cell is reserved the first time one is needed and then shared by later discarded values,
    // as none of them is read again.
    if (scratch_ == 0)
        scratch_ = ++sym.subroutine(method_).memory;
    code.put(op::STVV, method_, scratch_);
}

// Handles =, the compound operators and the trailing ++ and --. On entry pos is on the name, which
// at repeats for error messages. The new value is always complete before it is stored.
void Parser::assignment(int v, int at)
{
    ++pos;
    const int op = kind(pos);
    Variable& var = sym.variable(v);
    if (op != JAssign && !isCompoundAssign(op) && op != JIncrement && op != JDecrement) {
        record("SynJ29jassign: An assignment (=, +=, ...), ++ or -- should follow " + quoted(at) +
                   " - an expression alone is not a statement",
               pos);
        return;
    }
    if (var.array) {
        record("ArrJ7jarray: An array variable cannot be assigned as a whole - assign its elements, as in " +
                   text(at) + "[0] = 1;",
               at);
        return;
    }
    // A final local declared without a value may be given one once: after final int n; the line n
    // = 5; passes because the flag is still 0, and a following n = 6; is refused. Operators that
    // read the old value are refused in either case.
    if (final_[static_cast<size_t>(v)] && (var.assigned || op != JAssign)) {
        record("VarJ3jassign: " + quoted(at) + " is final - its value cannot be changed", at);
        return;
    }
    if (op != JAssign && var.kind == Local && !var.assigned) {
        record("VarJ1jvar: Variable " + quoted(at) + " is used before a value is assigned to it", at);
        return;
    }
    const int type = var.type;
    if (op == JIncrement || op == JDecrement) {
        if (type != Integer && type != Char) {
            record("SynJ30jassign: " + text(pos) + " needs an int or char variable", pos);
            return;
        }
        code.loadVariable(v);
        code.put(op == JIncrement ? op::INCR : op::DECR);
        code.storeVariable(v);
        ++pos;
        return;
    }
    ++pos;
    if (op == JAssign) {
        expressionOf(type, pos);
        if (failed())
            return;
        code.storeVariable(v);
        // Set only after the right side has been compiled, so that in x = x + 1; an unassigned x
        // on the right is still seen as unassigned.
        sym.variable(v).assigned = 1;
        return;
    }
    // compound: the variable's value, the operand, the operator
    code.loadVariable(v);
    if (op == JPlusAssign && type == String) {
        const int e = pos;
        const Value r = expression();
        if (failed())
            return;
        // A whole array has no text form, and Null means there is no value at all; neither can be
        // joined.
        if (r.type == Null || r.variable != 0) {
            record("SynJ31jassign: A value that can be joined to a String expected", e);
            return;
        }
        toString(r.type);
        code.put(op::SCAT);
    } else {
        if (type != Integer && type != Char) {
            record("SynJ30jassign: " + text(pos - 1) + " needs an int or char variable", pos - 1);
            return;
        }
        expressionOf(Integer, pos);
        if (failed())
            return;
        // The distance from JPlusAssign picks the operator, so *= at distance 2 gives MULT. The
        // five compound kinds must therefore stay consecutive and in this order.
        // elementAssignment() has the same table, and both have to change together.
        static constexpr int codes[] = {op::PLUS, op::SUBT, op::MULT, op::DIV, op::MOD};
        code.put(codes[op - JPlusAssign]);
    }
    code.storeVariable(v);
}

void Parser::elementAssignment(int v, int at)
{
    const Variable& var = sym.variable(v);
    const int type = var.type;
    // The block is loaded and the index applied before the right side is compiled, so in a[i] =
    // f(); the index is evaluated first, as Java requires.
    code.loadArrayBlock(v);
    pos += 2; // name "["
    expressionOf(Integer, pos);
    if (failed())
        return;
    if (!expect(JRBracket, "ArrJ4jarray"))
        return;
    ++pos;
    code.indexStep(v, 0, false);
    const int op = kind(pos);
    if (op == JAssign) {
        ++pos;
        expressionOf(type, pos);
        if (failed())
            return;
        code.storeElement(type);
        return;
    }
    if (!isCompoundAssign(op) && op != JIncrement && op != JDecrement) {
        record("SynJ29jassign: An assignment (=, +=, ...), ++ or -- should follow " + quoted(at) +
                   "[...] - an expression alone is not a statement",
               pos);
        return;
    }
    (void)at;
    // Reading and writing back both need the element's address. It is duplicated, and LPTR turns
    // one copy into the old value while the other waits below for storeElement(). The index is
    // thus evaluated once: a[next()] += 2 calls next a single time.
    code.put(op::DUPL);
    code.put(op::LPTR);
    if (op == JIncrement || op == JDecrement) {
        if (type != Integer && type != Char) {
            record("SynJ30jassign: " + text(pos) + " needs an int or char variable", pos);
            return;
        }
        code.put(op == JIncrement ? op::INCR : op::DECR);
        ++pos;
    } else if (op == JPlusAssign && type == String) {
        ++pos;
        const Value r = expression();
        if (failed())
            return;
        toString(r.type);
        code.put(op::SCAT);
    } else {
        if (type != Integer && type != Char) {
            record("SynJ30jassign: " + text(pos) + " needs an int or char variable", pos);
            return;
        }
        ++pos;
        expressionOf(Integer, pos);
        if (failed())
            return;
        static constexpr int codes[] = {op::PLUS, op::SUBT, op::MULT, op::DIV, op::MOD};
        code.put(codes[op - JPlusAssign]);
    }
    // Finds the address kept from before and the new value on top of it, for ++ as well as for the
    // compound operators.
    code.storeElement(type);
}

void Parser::printStatement()
{
    // System.out.println(e) / System.out.print(e): writeln / write of the value as text
    const int at = pos;
    // System and out are not real objects here. The whole spelling is matched lexeme by lexeme,
    // and anything else after System is an error.
    if (!(kind(pos + 1) == JDot && text(pos + 2) == "out" && kind(pos + 3) == JDot &&
          (text(pos + 4) == "println" || text(pos + 4) == "print"))) {
        record("SynJ32jprint: System.out.println(...) or System.out.print(...) expected", at);
        return;
    }
    const bool line = text(pos + 4) == "println";
    const int name = pos + 4;
    c.recordUse(line ? "writeln" : "write", lex[at].line);
    pos += 5;
    if (!expect(JLParen, "SynJ32jprint"))
        return;
    ++pos;
    // println() with nothing in the brackets just ends the line; print() would have nothing to do
    // and is refused.
    if (kind(pos) == JRParen) {
        if (!line) {
            record("SynJ33jprint: print needs a value to write", pos);
            return;
        }
        code.put(op::NEWL);
        ++pos;
        return;
    }
    const int e = pos;
    const Value v = expression();
    if (failed())
        return;
    if (v.variable != 0) {
        record("SynJ34jprint: An array cannot be written as a whole - write its elements", e);
        return;
    }
    // The value is written as text whatever its type, so one TEXT instruction serves them all, and
    // println adds the line end as a separate step.
    toString(v.type);
    if (!expect(JRParen, "SynJ32jprint"))
        return;
    code.stamp(name);
    code.put(op::TEXT);
    if (line)
        code.put(op::NEWL);
    ++pos;
}

} // namespace skelmar::java

// The code of expressions, assignments, calls and returns, through the shared expression
// compiler.

#include "pyexpressions.h"
#include "pyparser.h"

namespace skelmar::python {

using namespace compiler;

// Built by the lambda on the first call and kept from then on, so the returned reference stays
// valid and later calls get the same table.
const ExpressionDialect& pythonDialect()
{
    static const ExpressionDialect dialect = [] {
        ExpressionDialect d;
        ExpressionKinds& k = d.kinds;
        k.falseWord = PFalse;
        k.trueWord = PTrue;
        k.notWord = PNot;
        k.andWord = PAnd;
        k.modWord = PMod;
        k.orWord = POr;
        k.xorWord = PXor;
        k.plus = PPlus;
        k.concat = PConcat;
        k.minus = PMinus;
        k.subtract = PSubtract;
        k.negate = PNegate;
        k.times = PTimes;
        k.divide = PDivide;
        // Both lists name the six relations in the same order, so PLess stands opposite PSLess,
        // for example.
        k.relational = {PEqual, PNotEqual, PLess, PGreater, PLessEq, PGreaterEq};
        k.stringRelational = {PSEqual, PSNotEqual, PSLess, PSGreater, PSLessEq, PSGreaterEq};
        k.lParen = PLParen;
        k.rParen = PRParen;
        k.comma = PComma;
        k.decnum = PDecnum;
        k.hexnum = PHexnum;
        k.strVal = PStrVal;
        k.keycode = PKeycode;
        k.query = PQuery;
        k.identifier = PIdentifier;
        k.assign = PAssign;
        d.names = machine::NameCase::Lower;
        d.referenceWord = "VAR";
        d.resultName = "result%";
        d.emptyBrackets = true;
        return d;
    }();
    return dialect;
}

// The parser is kept by reference, so it must outlive this object.
PythonExpressions::PythonExpressions(Compilation& comp, const Parser& parser)
    : ExpressionCompiler(comp, pythonDialect()), parser_(parser)
{
}

// The answer comes from the parser, so an expression resolves a name by the same rules as forPass2
// and forPass3 do for a loop variable.
int PythonExpressions::findVariable(int lexeme)
{
    return parser_.findVariable(c.name(lexeme));
}

int PythonExpressions::findSubroutine(int lexeme)
{
    return parser_.findFunction(c.name(lexeme));
}

// The parser and ex keep separate positions. Without the copy back, the caller would go on reading
// at the start of the expression.
int Parser::compileExpression(int expected)
{
    ex->pos = pos;
    ex->tracing = true;
    const int type = ex->expression(expected);
    pos = ex->pos;
    return type;
}

// On success ex has stopped on the statement's last lexeme, hence the extra step; after an error
// pos stays where compiling stopped.
void Parser::assignmentPass3()
{
    ex->pos = pos;
    ex->tracing = true;
    ex->assignmentOrCall(false);
    // Onto the ";" or Eol after the statement.
    pos = failed() ? ex->pos : ex->pos + 1;
}

void Parser::compileReturnValue()
{
    // pos is on the expression; the shared compiler starts at the `return` before it.
    ex->pos = pos - 1;
    ex->tracing = true;
    ex->assignmentOrCall(true);
    pos = failed() ? ex->pos : ex->pos + 1;
}

} // namespace skelmar::python

#pragma once
// The final pass's expressions, assignments and calls: the shared expression compiler of the
// line-structured dialects with Python's lexeme kinds and spellings, and Python's view of
// which names are visible (listed globals, nonlocals, functions defined above).

#include "basicexpressions.h"

namespace skelmar::python {

class Parser;

// Python's description of the grammar the shared compiler reads.
const compiler::ExpressionDialect& pythonDialect();

class PythonExpressions : public compiler::ExpressionCompiler {
public:
    PythonExpressions(compiler::Compilation& c, const Parser& parser);

protected:
    int findVariable(int lexeme) override;
    int findSubroutine(int lexeme) override;

private:
    const Parser& parser_;
};

} // namespace skelmar::python

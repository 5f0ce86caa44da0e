#pragma once
// The BASIC parser: the three passes over the lexemes, each driven by the structure state
// machine (passes.cpp), and the statement checker and compiler (statements.cpp). Expressions,
// calls and assignments come from the shared expression compiler, whose position `pos` is the
// parser's: the number of the lexeme being looked at.
//
// Pass 1 registers the subroutines, their parameters and LOCAL and PRIVATE variables, and every
// variable a statement assigns, and checks the nesting of structures; it makes no code. So every
// subroutine can be called from anywhere, whichever comes first in the text. Pass 2 compiles the
// subroutines, pass 3 the main program.

#include "basicexpressions.h"
#include "compilation.h"
#include "kinds.h"
#include "structures.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::basic {

using compiler::TypeCode;

// The states of the structure machine, numbered as the "Lexemes" table names them.
enum State : int {
    Start = 0,
    ProgSub,
    SubPar,
    SubParSemi,
    SubRbkt,
    SubLocPriv,
    SubLPSemi,
    Sub,
    Prog,
    ProgEnd,
};
const char* stateName(int state);

// Kinds of the entries of the structure stack.
enum Structure : uint8_t {
    SIf = 0,
    SElse = 1,
    SForUp = 2,
    SForDown = 3,
    SRepeat = 4,
    SWhile = 5,
};

constexpr int MaxStructures = 1001;
constexpr int MaxLocalNames = 1000;

// The class of an identifier, from its characters alone: Procedure for an FN or PROC name,
// Integer for a name whose first "%" is its last character, String likewise for "$", else Null.
TypeCode identifierClass(std::string_view name);

// The dialect description the shared expression compiler works with.
const compiler::ExpressionDialect& basicDialect();

class Parser : public compiler::ExpressionCompiler {
public:
    explicit Parser(compiler::Compilation& c);

    // Steps 9 to 12 of the compile driver: the END check and the three passes.
    void parse();

protected:
    // Native commands are written in capitals ("COLOR" is "COLOUR"); compared without copying.
    int findNative(int lexeme) override;
    // Only a name that ends in its one "%" or "$" can be a variable's, so no other is looked for.
    int findVariable(int lexeme) override;

private:
    int pass_ = 1;
    int state_ = Start;
    int last_ = 0;        // last lexeme of the pass's range
    int endLexeme_ = 0;   // the main program's END
    bool reexamine_ = false;
    bool procedure_ = false; // the current subroutine is a procedure
    bool private_ = false;   // the current declaration line is PRIVATE
    bool return_ = false;    // the parameter being read is a RETURN parameter
    int subroutine_ = 0;     // subroutines met in this pass
    std::vector<std::string> localNames_;
    std::vector<int> functionEnds_; // per subroutine: its "=" lexeme, 0 for none

    using Entry = compiler::Structure;
    compiler::StructureStack<MaxStructures> stack_;
    compiler::StructureStack<MaxStructures> saved_; // the structures outside a one-line IF
    bool inlineIf_ = false;

    // ---- helpers
    bool pass1() const { return pass_ == 1; }
    void setIndent(int n, int indent);
    std::string stateCell() const;
    // The lexeme after the statement ends it properly: ":" or Eol, or ELSE or ENDIF inside a
    // one-line IF.
    bool followedCorrectly(int n) const;
    bool endsLine(int n) const { return kind(n) == KColon || kind(n) == KEol; }
    // pass 1: the first lexeme after the expression at p, or, where the expression does not
    // read cleanly, the next lexeme that ends a statement (pass 2 then reports the fault).
    int skipExpression(int p) const;
    // pass 1: the next lexeme at or after p that can end a statement or a FOR head.
    int nextStop(int p, bool to) const;

    // ---- passes and state machine (passes.cpp)
    void runPass(int pass, int before, int last, int state);
    void step();
    void stepProgSub();
    void stepSubPar();
    void stepSubParSemi();
    void declarationOrBody();
    void stepSubLocPriv(bool afterComma);
    // After "(" or ",": an optional RETURN and the parameter's name, registered in pass 1.
    bool parameter(const char* notNamed, const char* notVariable);
    void addParameter(int n);
    bool addLocalName(int n, const char* overflow);
    void leaveSubroutine(int lastLexeme);
    void inferFunctionTypes();
    void declareReturnArguments();

    // ---- statements (statements.cpp); pos at the first lexeme, left at the last
    void statement(int s);
    void checkStatement(int s);
    void compileStatement(int s);
    bool push(uint8_t kind, int first, int second = 0);
    void pop() { stack_.pop(); }
    int topKind() const { return stack_.topKind(); }
    Entry& top() { return stack_.top(); }
    void openInlineIf();
    void closeInlineIf();
    void declareVariable(int n);
    void ifStatement();
    void elseStatement();
    void endifStatement();
    void eolStatement();
    void forStatement();
    void nextStatement();
    void untilStatement();
    void whileStatement();
    void endwhileStatement();
    void functionEnd(int s);
    void endprocStatement(int s);
    void endStatement(int s);
    void identifierStatement();
    void require(bool ok, const char* pass1Message, const char* passMessage, int at);
};

} // namespace skelmar::basic

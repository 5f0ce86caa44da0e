#pragma once
// The Java parser: one class, its fields and methods, compiled straight to PCode.
//
// Two walks over the lexemes. The first declares what a class makes visible everywhere in it:
// fields (globals, or constants for a `final` field with a literal value) and every method's
// header, so that a method may call one declared below it, and skips each body. The second
// compiles the bodies in order, then the main program: the fields' initialisers and the call of
// main(). Locals live in their method's frame; a block hides its locals again when it closes.

#include "compilation.h"

#include <string>
#include <vector>

namespace skelmar::java {

class Parser {
public:
    explicit Parser(compiler::Compilation& c);
    void compile();

private:
    // ---- what an expression yields
    struct Value {
        int type = compiler::Null; // Integer, Boolean, Char or String; Null after an error
        int variable = 0;          // the variable when the expression is a whole array variable
    };

    struct Method {
        int s = 0;
        int nameLexeme = 0;
        int open = 0;  // the body's "{"
        int close = 0; // its "}"
        bool skipsArgs = false;
    };
    struct Field {
        int variable = 0;
        int nameLexeme = 0;
        int init = 0; // first lexeme of the initialiser, 0 when there is none
    };
    struct Loop {
        std::vector<int> breaks;
        std::vector<int> continues; // forward jumps; completed at the loop's continue point
        int continueLine = 0;       // a known continue target, 0 when it lies ahead
        bool isSwitch = false;
        bool broken = false;
        // What is certainly assigned at every break out of it, and at every continue.
        std::vector<uint8_t> breakState, continueState;
        bool continued = false;
    };

    compiler::Compilation& c;
    compiler::Emitter& code;
    compiler::SymbolTables& sym;
    const compiler::LexemeStore& lex;
    int pos = 1;

    std::vector<Method> methods_;
    std::vector<Field> fields_;
    std::vector<Loop> loops_;
    std::vector<int> scope_;                 // locals declared in the open blocks, by variable
    std::vector<size_t> scopeMarks_;         // where each open block's locals begin in scope_
    std::vector<std::pair<int, std::string>> hidden_; // locals whose block closed, with their names
    std::vector<char> final_;                // by variable: declared final
    std::vector<int> returns_;               // jumps to the current method's exit
    int method_ = 0;                         // the subroutine being compiled
    int resultType_ = compiler::Null;
    bool reachable_ = true;
    std::string structures_;                 // letters of the open control structures
    int depth_ = 0;                          // expression nesting
    int classClose_ = 0;
    int lastJump_ = -1; // the line the last statement-level jump ended
    bool body_ = false; // the next statement is a control structure's body
    int scratch_ = 0; // frame cell for values a statement throws away

    // ---- helpers
    int kind(int n) const { return lex[n].kind; }
    const std::string& text(int n) const { return lex[n].text; }
    bool failed() const { return c.failed(); }
    void record(std::string_view message, int at) { c.record(message, at); }
    bool expect(int k, const char* code, int at = -1);
    void setIndent(int n, int level);
    void entryState(int n, std::string_view state);
    std::string quoted(int n) const;

    // ---- first walk
    void declareClass();
    void declareMember();
    bool typeOf(int at, int& type, bool& isArray);
    void declareMethod(int typeLexeme, int type, int nameLexeme);
    void declareParameters(Method& m);
    void declareField(int type, bool isArray, bool isFinal, int first);
    bool arraySize(int& size);
    int constantValue(int at, int& type, int32_t& value);
    void skipBody(Method& m);

    // ---- second walk
    void compileMethod(const Method& m);
    void compileMain();
    void patchFrame(int s, int firstLine, int lastLine);

    // ---- statements (pos on the first lexeme, left after the last)
    void block(int level);
    void statement(int level);
    void localDeclaration(bool isFinal, int level);
    void declarator(int type, bool isArray, bool isFinal, int nameLexeme);
    void arrayInitialiser(int v, int count);
    int countInitialiser(int at);
    void nestedStatement(char mark, int level);
    void ifStatement(int level);
    void whileStatement(int level);
    void doStatement(int level);
    void forStatement(int level);
    void switchStatement(int level);
    void jumpStatement();
    void returnStatement();
    void expressionStatement(bool needSemicolon = true);
    void assignment(int v, int at);
    void elementAssignment(int v, int at);
    void printStatement();
    void discard(int type);
    int jumpAhead(int opcode);
    void jumpBack(int opcode, int target);
    bool conditionInBrackets();
    void openScope();
    void closeScope();

    // ---- definite assignment
    std::vector<uint8_t> assignedState() const;
    void setAssigned(const std::vector<uint8_t>& s);
    void intersectAssigned(const std::vector<uint8_t>& s);
    // Joins the present state into `into`: the first join takes it, later ones intersect.
    void joinAssigned(std::vector<uint8_t>& into, bool first) const;
    // The state after a loop or switch: `normal` where it can end normally (null where it cannot),
    // intersected with the state at each of its breaks.
    void leaveWith(const std::vector<uint8_t>* normal, const Loop& loop);

    // ---- expressions (pos on the first lexeme, left after the last)
    Value expression();
    Value conditional();
    Value logicalOr();
    Value logicalAnd();
    Value bitwise(int level);
    Value equality();
    Value relational();
    Value additive();
    Value multiplicative();
    Value unary();
    Value postfix(Value v, int first);
    Value primary();
    Value name();
    Value variableValue(int v, int at);
    Value stringMethod(int at);
    Value qualified(int at);
    Value callUser(int s, int at);
    Value callNative(int s, int at, bool statement);
    void arguments(int s, int at, bool native);
    void toString(int type);
    bool expectType(const Value& v, int type, int at);
    int expressionOf(int type, int at); // compiles an expression that must have the type
    void pushLiteralInteger(int at);
    int findVariable(int at) const;
};

} // namespace skelmar::java

#pragma once
// The Pascal parser: one object that walks the lexemes of a compilation and emits PCode as it
// goes. Its work is split by grammar level over several files: the structure machine
// (pasfsm_6.cpp), declarations and calls (declarations.cpp), expressions (pasexpressions_10.cpp)
// and statements (statements.cpp). Every routine follows one position convention, stated at
// its declaration: `pos` is the number of a lexeme of the store.

#include "compilation.h"
#include "kinds.h"
#include "operatorlevels.h"
#include "structures.h"
#include "words.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace skelmar::pascal {

using compiler::TypeCode;

// The states of the structure machine, numbered as the "Lexemes" table names them.
enum State : int {
    Start = 0,
    ProgSemi,
    ConstName,
    ConstSemi,
    VarName,
    VarSemi,
    SubName,
    SubLbkt,
    ParName,
    SubSemi,
    SubVName,
    SubRbkt,
    SubVSemi,
    FunColon,
    SubBody,
    ProgBody,
    ProgEnd,
};
const char* stateName(int state);

// Kinds of the entries of the structure stack.
enum Structure : uint8_t {
    SBegin = 0,
    SThen = 1,
    SElseIf = 2, // an IF directly after ELSE
    SElse = 3,
    SElseElseIf = 4,
    SRepeat = 5,
    SForTo = 6,
    SForDownto = 7,
    SWhile = 8,
};

constexpr int MaxStructures = 1000;

// Shapes of an array type being read.
enum class ArrayForm { Global, Local, SizedParameter, OpenParameter };

class Parser : public compiler::OperatorLevels<Parser> {
public:
    explicit Parser(compiler::Compilation& c);

    // Runs the structure machine over all lexemes; stops at the first recorded error.
    void parse();
    int state() const { return state_; }

private:
    friend compiler::OperatorLevels<Parser>;
    compiler::Compilation& c;
    compiler::Emitter& code;
    compiler::SymbolTables& sym;
    const compiler::LexemeStore& lex;

    int pos = 0;
    int state_ = Start;
    TypeCode subType = compiler::Procedure; // kind of subroutine being declared
    bool varSeen = false;                   // the parameter group began with VAR

    using Entry = compiler::Structure;
    compiler::StructureStack<MaxStructures> stack;
    int elseIf = 0;

    // ---- lexeme helpers
    int kind(int n) const { return lex[n].kind; }
    const std::string& text(int n) const { return lex[n].text; }
    std::string lower(int n) const;
    std::string name(int n) const { return c.name(n); }
    bool failed() const { return c.failed(); }
    void record(std::string_view message, int at) { c.record(message, at); }
    void setIndent(int n, int indent);
    void setKind(int n, int k);
    bool isConstantName(int n) const { return kind(n) == KConstant; }
    bool isTurtleName(int n) const;

    // ---- structure machine (pasfsm_6.cpp)
    std::string stateCell() const;
    void step();
    void stepStart();
    bool declarationLevel(const char* suffix, bool mainLevel);
    void stepProgSemi();
    void stepConstName();
    void stepConstSemi();
    void stepVariableName(bool global);
    void stepVarSemi();
    void stepSubName(bool afterBracket);
    void stepSubLbkt();
    void stepParName();
    void stepSubSemi();
    void stepSubVSemi();
    void stepFunColon();
    // Advances to the next lexeme when it has kind k and goes to state s; otherwise records m there.
    bool expect(int k, int s, std::string_view m);
    // Type keyword of a scalar declaration, or Null.
    static TypeCode scalarType(int k);

    // ---- declarations and calls (declarations.cpp)
    // At the value lexeme (or its "-"); name lexeme two before.
    void addConstant(int nameLexeme, TypeCode type, bool negate);
    // Reads an array bound at pos.
    int32_t integerConstant(const std::string& prefix);
    // pos at `array`; leaves pos at the element type.
    void readArrayType(ArrayForm form);
    void readSizedArray();
    void readOpenArray();
    // pos at the subroutine's name; leaves pos at ")" or at the name.
    void arguments(int s, bool user);
    void arrayArgument(int parameter, bool last);
    void referenceArgument(int s, int parameter, bool last);
    // The statement that calls procedure t at pos; pos ends at the call's last lexeme.
    void procedureCall();
    // A call inside an expression; pos at the name, ends after the call. Returns the type.
    int functionCall(int expected, int subroutine, int native);
    void nativeExpansion(int native);

    // ---- expressions (pasexpressions_10.cpp); pos at the first lexeme, left after the last
    // (expression, simpleExpression, term and factor come from OperatorLevels.)
    int factorBody(int expected, int first);
    const compiler::OperatorRules& operatorRules() const;
    static bool isAdding(int k);
    static bool isMultiplying(int k);
    void emitOperator(int k);
    static const char* kindName(int k) { return pascal::kindName(k); }
    // The accepted combinations of a found and an expected type.
    static bool typeAccepted(int found, int expected);
    bool ctype(int found, int expected, int at);
    // Char found where a String is expected: CTOS. Otherwise the type test.
    int charToString(int found, int expected, int at);
    // pos at the variable's name.
    int variableValue(int v, int expected);
    // pos at the array's name; leaves pos after its "]".
    void elementAddress(int v);
    void keyName(int n);
    void inputQuery(int n);
    void trace(int n, const char* marker, int found, int expected) { c.parseTrace(n, marker, found, expected); }
    void note(int n, const char* marker) { c.parseNote(n, marker); }

    // ---- statements (statements.cpp); pos at the first lexeme, left at the last consumed
    void statement(int d);
    int statementIndent(int d) const { return stack.depth() + d - elseIf + 2; }
    bool push(uint8_t kind, int first, int second = 0);
    void pop() { stack.pop(); }
    int topKind() const { return stack.topKind(); }
    bool close(const char* closer, int k);
    // Completes the structures whose body has just ended. False when an ELSE was taken.
    bool closingLoop(int d);
    void markSemicolonBefore(int n);
    void endStatement(int d);
    void untilStatement(int d);
    void ifStatement(int d);
    bool condition(const char* syntaxMessage, int closer, const char* missingMessage);
    void whileStatement();
    void forStatement();
    void forEnd(const Entry& e);
    void assignmentOrCall();
};

// Whether the lexeme could continue an expression (it follows the condition of IF or WHILE).
bool continuesExpression(int kind);

} // namespace skelmar::pascal

#pragma once
// The Python parser: one object that walks the lexemes three times with the same structure
// machine. Pass 1 declares the functions, parameters and variables and guesses types, pass 2
// checks types and fills in the ones still missing, pass 3 emits PCode. Its work is split over
// several files: the driver and structure machine (pystructure.cpp), statements and blocks
// (pystatements.cpp), type inference and checking of expressions, assignments and calls
// (pytypes.cpp) and the code of expressions, assignments and calls (pycode.cpp). Every routine
// follows one position convention, stated at its declaration: `pos` is the number of a lexeme.

#include "compilation.h"
#include "pykinds.h"
#include "structures.h"
#include "words.h"

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::python {

class PythonExpressions;

using compiler::quoted;

using compiler::TypeCode;

// The states of the structure machine, numbered as the "Lexemes" table names them.
enum State : int {
    Start = 0,
    Function,
    Header,
    Parameters,
    Declarations,
    VariablesG,
    VariablesN,
    Suite,
    End,
};
const char* stateName(int state);

// Kinds of the entries of the block stack.
enum Block : uint8_t {
    BIf = 0,
    BElse = 1,
    BForUp = 2,
    BForDown = 3,
    BWhile = 4,
};

// How a name came into a function's declared-names list.
enum Declared : uint8_t { DParameter = 0, DGlobal = 1, DNonlocal = 2 };

constexpr int MaxBlocks = 1000;
constexpr int MaxDeclared = 1000;
// Deepest nesting of factors (brackets, not, unary minus) one expression may hold; keeps the
// recursive descent well inside the thread's stack on any input.
constexpr int MaxExpressionDepth = 400;
// Pass 2 runs again while it still finds types, at most this often.
constexpr int MaxTypePasses = 8;

class Parser {
public:
    explicit Parser(compiler::Compilation& c);
    ~Parser();

    // The three passes with the checks between them; stops at the first recorded error.
    void compile();

    // The variable a name means in the current function: a listed global, a nonlocal of an
    // enclosing function, or the innermost visible variable.
    int findVariable(std::string_view name) const;
    // A function already met in this pass whose parent is on the path.
    int findFunction(std::string_view name) const;

private:
    compiler::Compilation& c;
    compiler::Emitter& code;
    compiler::SymbolTables& sym;
    const compiler::LexemeStore& lex;
    std::unique_ptr<PythonExpressions> ex; // the final pass's expressions, and pass 1's guesses

    int pass = 1;
    int pos = 0;
    int state = Start;
    int reached = 0; // functions met so far in this pass
    bool sorted = false; // the variables lie in frame order (after pass 1)

    using Entry = compiler::Structure;
    compiler::StructureStack<MaxBlocks> blocks;
    int openBlocks = 0; // entries other than else entries

    struct Name {
        std::string name;
        uint8_t how = DParameter;
    };
    std::vector<std::vector<Name>> declared;  // per subroutine number
    std::vector<uint8_t> entryEmitted;        // pass 3, per subroutine
    std::vector<uint8_t> valueReturn;         // a `return` with an expression was met
    std::vector<std::vector<int>> exitJumps;  // pass 3: lines of returns that jump to the exit
    int exprDepth = 0;

    // Type inference across pass 2 runs.
    int typeChanges = 0;
    bool lenient = false;     // a function still typeless is read as "type to come"
    bool usedLenient = false;

    // ---- lexeme helpers
    int kind(int n) const { return lex[n].kind; }
    const std::string& text(int n) const { return lex[n].text; }
    int level(int n) const { return lex[n].indent; }
    bool failed() const { return c.failed(); }
    void record(std::string_view message, int at) { c.record(message, at); }
    void clearError();
    void setKind(int n, int k);
    int pathLength() const { return sym.path.length(); }
    int current() const { return sym.current(); }
    // Messages that differ by pass: pass 1, pass 2, pass 3.
    const char* byPass(const char* first, const char* second, const char* third) const
    {
        return pass == 1 ? first : pass == 2 ? second : third;
    }

    // ---- names (pytypes.cpp)
    const Name* declaredName(int s, std::string_view name) const;
    bool isDeclared(std::string_view name) const { return declaredName(current(), name) != nullptr; }
    void declare(std::string_view name, Declared how, int at);
    int findGlobal(std::string_view name) const;
    // A local or parameter of function s.
    int findOwn(int s, std::string_view name) const;
    int findNative(std::string_view name) const { return sym.findNative(name); }
    bool isFunctionOrNative(std::string_view name) const { return findFunction(name) != 0 || findNative(name) != 0; }
    // A pass-2 type change that another run of pass 2 can build on.
    void setVariableType(int v, int type);
    void setFunctionType(int s, int type);

    // ---- driver and structure machine (pystructure.cpp)
    void runPass(int n);
    bool typesMissing() const;
    void sortVariables();
    void checkTypesComplete();
    void findMain();
    void appendProgramStart();
    std::string stateCell() const;
    void step();
    void dispatch(bool& again);
    void stepStart();
    void stepFunction(bool& again);
    void stepHeader();
    void stepParameters();
    void stepDeclarations(bool& again);
    void stepVariables(bool global);
    // pass 3: the entry code of the innermost function, once.
    void enterBody(int firstLexeme);
    // Leaves the innermost function (pass 3: its entry when still missing, and its exit).
    void leaveFunction(int lastLexeme);

    // ---- statements (pystatements.cpp); pos at the first lexeme, left at the last consumed
    void statement(bool& again);
    // The indentation handling of a line's first statement; false when the state went back to
    // Function (the lexeme is examined again).
    bool lineStart(bool isElse);
    bool push(uint8_t kind, int first = 0, int second = 0);
    void closeBlock();
    void closeAllBlocks();
    int topKind() const { return blocks.topKind(); }
    // Moves pos to the next ":" or Eol of the line.
    void skipToColon();
    // After an if's or a while's condition in pass 2 or 3: no more of an expression, then ":"
    // and the line end. Each message comes twice: pass 2's, then pass 3's.
    bool conditionEnd(const char* syntax2, const char* syntax3, const char* colon2, const char* colon3,
                      const char* ownLine2, const char* ownLine3);
    void ifStatement();
    void elseStatement();
    void whileStatement();
    void forStatement();
    void forPass1();
    void forPass2();
    void forPass3();
    // The rest of a for head after its variable v, "in range(start, end, step):", checked
    // (pass 2) or compiled, start in line A and end in line B (pass 3); pos at the variable,
    // left on the Eol. Returns the loop's direction, 0 after an error.
    uint8_t rangeHead(int v, int& lineB);
    bool rangeValue(const char* checkCode);
    void forEnd(const Entry& e);
    void passStatement();
    void returnStatement();

    // ---- type inference and checking (pytypes.cpp); pos at the first lexeme, left after the last
    // Pass 1: the type an expression would compile to with no type expected; errors cleared.
    int infer();
    int checkExpression(int expected);
    int checkSimple(int expected);
    int checkTerm(int expected);
    int checkFactor(int expected);
    int checkFactorBody(int expected, int first);
    int checkIdentifier(int expected, int first);
    // pos at the name of s; leaves pos at ")" or at the name.
    void checkArguments(int s);
    bool checkType(int found, int expected, int at, const char* code);
    int soleVariable = 0; // the undetermined variable that made up the last simple expression
    // pos at the first lexeme of an identifier statement; left at its last lexeme.
    void assignmentOrCall();
    void assignmentPass1();
    void assignmentPass2();
    // After an assignment or call: ";" and an identifier, or Eol.
    void afterAssignment();
    // Moves pos to the last lexeme before the next ";" or Eol.
    void skipStatementRest();

    // ---- code (pycode.cpp)
    int compileExpression(int expected);
    void assignmentPass3();
    // `result%` := the expression at pos, as an Integer or else as a String.
    void compileReturnValue();
};

// The type a variable or function takes from an expression's type: a Char (from chr) is kept as
// a String; anything but an Integer or a String gives none (Null).
constexpr int valueType(int t)
{
    return t == compiler::Integer ? compiler::Integer
           : (t == compiler::String || t == compiler::Char) ? compiler::String
                                                              : compiler::Null;
}

// Whether a lexeme could continue an expression (it follows the condition of if or while).
bool continuesExpression(int kind);

} // namespace skelmar::python

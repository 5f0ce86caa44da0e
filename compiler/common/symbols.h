#pragma once
// The constant, variable and subroutine tables shared by every front end, the subroutine path
// that decides which names are visible, and the memory layout of globals and frames.
//
// How a front end uses it: the driver calls reset() after lexing; the front end then declares
// through Compilation (compilation.h), which wraps addVariable/setVariableType/addSubroutine
// with the lexeme texts, the usage table and the array initialisation code, and looks names up
// here with findVariable, findSubroutine, findNative, findConstant and findColour. Names are
// compared exactly as stored: a case-insensitive dialect lowers them before it calls. Native
// commands are subroutines -1 .. -nativeCount(); their parameters are variables below 0, laid
// out so that parameter i of any subroutine s, native or not, is
// variable(subroutine(s).variableBase + subroutine(s).resultSlots + i).

#include "language.h"
#include "source.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::compiler {

enum TypeCode : uint8_t {
    Null = 0,
    Array = 1,
    Boolean = 2,
    Char = 3,
    Function = 4,
    Integer = 5,
    Procedure = 6,
    Program = 7,
    String = 8,
    BoolInt = 9,
};
const char* typeName(int type); // "Null", ..., "Bool/Int"; "" outside 0..9
// "Type error: Integer expected but String found", as every dialect words it.
std::string typeError(int expected, int found);
// Message pieces of a call's parameter count: "no parameters", "1 parameter", "3 parameters".
std::string parameterCountText(int n);
// "FNMAX takes 2 parameters: a%, b%", of a subroutine called `name` with its parameters' names.
std::string takesText(std::string_view name, int count, std::string_view parameterNames);

enum RefKind : uint8_t {
    Global = 0,
    Local = 1,
    Private = 2,
    Value = 3,
    Reference = 4,
    RefArray = 5,
    CopyArray = 6,
};
const char* refKindName(int kind); // "global", ..., "copyarray"
constexpr bool isParameter(int kind) { return kind >= Value && kind <= CopyArray; }

constexpr int MaxVariables = 1000;
constexpr int MaxNativeParameters = 250;
constexpr int MaxSubroutines = 250;
constexpr int MaxNativeSubroutines = 95;
constexpr int MaxConstants = 250;
constexpr int MaxDimensions = 4;
constexpr int MaxPath = 255;

struct ArrayShape {
    int32_t dimensions = 0; // 1..4; 0 or negative for an open array parameter
    std::array<int32_t, MaxDimensions> lengths{};
    std::array<int32_t, MaxDimensions> lowerBounds{};
};

struct Variable {
    std::string name;
    uint8_t type = Null;
    uint8_t kind = Global;
    uint8_t array = 0;
    int32_t dimensions = 0;
    std::array<int32_t, MaxDimensions> lengths{};
    std::array<int32_t, MaxDimensions> lowerBounds{};
    int32_t blockSize = 0;
    int32_t context = 0;
    int32_t owner = 0;
    int32_t index = 0;
    int32_t scopeFirst = 0;
    int32_t scopeLast = 0;
    uint8_t assigned = 0;

    void blank();
};

struct Tsubr {
    uint8_t type = Null;
    std::string name;
    int32_t parent = 0;
    int32_t firstLexeme = 0;
    int32_t lastLexeme = 0;
    int32_t firstLine = 0;
    int32_t entryLine = 0;
    int32_t exitLine = 0;
    int32_t variableBase = 0;
    int32_t localCount = 0;
    int32_t parameterCount = 0;
    std::string signature;
    std::string parameterNames;
    int32_t resultSlots = 0;
    int32_t memory = 0;
    int32_t nativeCode = 0;
    int32_t group = 0;
    int32_t level = 0;

    void blank();
    // A function (declared type pending or known), as opposed to a procedure or the program.
    bool isFunction() const { return type != Procedure && type != Program && type != Null; }
};

struct Tconst {
    std::string name;
    uint8_t type = Null;
    int32_t value = 0;
    std::string text;
};

// Subroutine numbers, innermost first, always ending with 0.
class SubroutinePath {
public:
    SubroutinePath() { reset(); }
    void reset()
    {
        length_ = 1;
        bytes_[0] = 0;
    }
    int current() const { return bytes_[0]; }
    int length() const { return length_; }
    int operator[](int i) const { return i >= 0 && i < length_ ? bytes_[static_cast<size_t>(i)] : 0; }
    bool contains(int s) const;
    // Puts s in front; does nothing when the path is full.
    void push(int s);
    // Removes the first byte, never the final 0.
    void pop();

private:
    std::array<uint8_t, MaxPath> bytes_{};
    int length_ = 1;
};

class SymbolTables {
public:
    explicit SymbolTables(ErrorRecorder& errors);

    ErrorRecorder& errors;
    Language language = Language::Pascal;
    bool initializeLocals = false;

    // ---- tables
    Variable& variable(int v);                 // -250 .. 1000; a scratch record outside
    const Variable& variable(int v) const;
    Tsubr& subroutine(int s);                  // -95 .. 250; a scratch record outside
    const Tsubr& subroutine(int s) const;
    Tconst& constant(int c);                   // 1 .. 250
    const Tconst& constant(int c) const;
    int variableCount = 0;
    int subroutineCount = 0;
    int constantCount = 0;
    int nativeSubroutines = 0; // native commands in the negative side
    int nativeParameters = 0;  // variable records below 0 in use
    SubroutinePath path;

    // Memory base T = 10 + n + f, with n subroutine headers and f = 1 when one is a function.
    int headerCount = 0;
    bool hasFunction = false;
    int memoryBase = 10;
    // Register n + 1: the frame base of the function that returned last.
    int functionRegister() const { return headerCount + 1; }

    // ---- lifecycle
    // Empties the tables for a compilation; the native side stays.
    void reset(int subroutineHeaders, bool anyFunction, bool initializeLocalsOption);
    // Makes the native side match a language (rebuilt only when the language changes).
    void useLanguage(Language l);
    // Fills the negative side from the native command table.
    void rebuildNatives(Language l);

    // ---- declarations (messages go to the error recorder at lexeme `at`)
    // Adds a variable of kind k in the current subroutine; true when accepted.
    bool addVariable(std::string_view name, RefKind k, int at);
    // Gives a type to the last declaration group (every variable back to the first whose type is
    // still Null). Returns the first variable of the group (0 when the group is empty); global
    // arrays of the group need their initialisation code (Emitter::initGlobalArray).
    int setVariableType(TypeCode type, bool isArray, const ArrayShape& shape, int at);
    // Adds a procedure or function and puts it in front of the path; true when accepted.
    bool addSubroutine(std::string_view name, TypeCode type, int at);
    void leaveSubroutine() { path.pop(); }
    // Declares a function's result type: the function's type and its result variable's (whose
    // array flag and dimension count are cleared).
    void setFunctionType(int s, TypeCode type);
    // Adds a constant; false (and the Con1addcon message) when the table is full.
    bool addConstant(std::string_view name, TypeCode type, int32_t value, std::string_view text, int at);
    // Signature letters and parameter names of subroutine s, from its parameter variables.
    void buildSignature(int s);
    // Copies each variable's scope from its context subroutine (after parsing).
    void copyScopes();

    // ---- look-ups: 0 when not found
    int findVariable(std::string_view name) const;
    int findSubroutine(std::string_view name) const;
    int findNative(std::string_view name) const; // below 0
    int findConstant(std::string_view name) const;
    int findColour(std::string_view name) const; // 1..50
    static int32_t colourValue(int colour);       // RGB of a turtle colour

    // ---- helpers for the front ends
    int current() const { return path.current(); }
    // Variable number of parameter i (1-based) of subroutine s.
    int parameter(int s, int i) const
    {
        const Tsubr& r = subroutine(s);
        return r.variableBase + r.resultSlots + i;
    }
    bool hasStringParameter(int s) const;
    // The name of the turtle attribute k (1..5) in this language.
    const char* turtleName(int k) const;
    // Whether variable v is one of the five turtle attributes.
    static bool isTurtleAttribute(int v) { return v >= 1 && v <= 5; }
    static std::string cutName(std::string_view name) { return std::string(name.substr(0, MaxName)); }

private:
    std::vector<Variable> variables_;  // MaxNativeParameters + MaxVariables + 1
    std::vector<Tsubr> subroutines_;   // MaxNativeSubroutines + MaxSubroutines + 1
    std::vector<Tconst> constants_;    // MaxConstants + 1
    Variable scratchVariable_;
    Tsubr scratchSubroutine_;
    Tconst scratchConstant_;
    bool nativesBuilt_ = false;
    bool duplicate(const Variable& candidate) const;
};

} // namespace skelmar::compiler

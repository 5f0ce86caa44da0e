#pragma once
// The emitter: appends PCode to the machine's store and writes the code sequences that do not
// depend on the dialect.
//
// How a front end uses it (the emitter is Compilation::code): a statement starts with
// newLine(); instructions go in with put(code, operands...) (Qt reserves the word emit). A jump
// or call is the last instruction of its line, and code that a jump must reach starts a new line. A forward jump is forwardJump(JUMP or IFNO), which leaves
// the operand open and returns the line; completeJump(line, target) appends the operand later.
// For the program's outline call startupCode() (at the program header), jumpOverSubroutines()
// (at the first subroutine header; emitted once), mainStart()/mainEnd(), subroutineEntry()/
// subroutineExit(). A call of a user subroutine is
//     auto call = code.beginCall(s);  <push the arguments, and HFIX after them when the
//                                      callee has a String parameter>
//     code.endCall(call, lastLexeme);  // stamps lastLexeme; for a function, pushes the result
// and a native command is <arguments> then nativeCommand(code). Variables are loaded, stored and
// addressed with loadVariable/storeVariable/pushAddress (storeVariable adds the HFIX that follows
// a String store, so the front end must not), array elements with loadArrayBlock, indexStep per
// index, then loadElement or storeElement. The driver calls resolveCalls() after parsing.
// A full line or a full store becomes an error in the recorder; nothing is written past them.

#include "source.h"
#include "symbols.h"

#include "PCodeTypes.h"
#include "keynames.h"
#include "machine.h"
#include "settings.h"

#include <cstdint>
#include <string_view>

namespace skelmar::compiler {

inline constexpr const char* PCodeLineFull =
    "Syn90emit: PCode line full - a PCode line may hold at most 500 values";
inline constexpr const char* PCodeStoreFull =
    "Syn91emit: PCode store full - a program may have at most 10000 PCode lines";

// The compile options, read once when a compilation starts.
struct CompileOptions {
    bool defaultKeyBuffer = true;
    bool turtleGlobals = true;
    bool initializeLocals = false;
    bool returnStack = true;
    bool memoryControlStack = true;
    bool subroutineRegister = true;
    int startCanv = 1000; // 500, 1000 or 2000

    static CompileOptions from(const machine::Settings& s);
    bool operator==(const CompileOptions&) const = default;
};

// The store that matches a variable's load (LDVG, LDVV, LDVR), and the load that matches its
// store; 0 for any other code.
int variableStore(int load);
int variableLoad(int store);

class Emitter {
public:
    Emitter(machine::PCodeStore& store, SymbolTables& symbols, LexemeStore& lexemes, ErrorRecorder& errors,
            const CompileOptions& options);

    machine::PCodeStore& store;
    SymbolTables& symbols;
    LexemeStore& lexemes;
    ErrorRecorder& errors;
    CompileOptions options;

    // ---- the store
    // Clears every line and sets the current line to 0.
    void clear();
    int line() const { return store.last; } // the current line; 0 before anything is emitted
    int count(int line) const;              // values on a line
    int32_t value(int line, int i) const;   // value i (1-based) of a line; 0 outside
    void newLine();
    void append(int32_t v) { appendTo(store.last, v); }
    void appendTo(int line, int32_t v);
    // Overwrites value i of a line (placeholders).
    void replace(int line, int i, int32_t v);
    // Makes v value i of a line, the values from i on moving one along; appended when i is past
    // the line's last value.
    void insert(int line, int i, int32_t v);
    void put(int code) { append(code); }
    void put(int code, int32_t a)
    {
        append(code);
        append(a);
    }
    void put(int code, int32_t a, int32_t b)
    {
        append(code);
        append(a);
        append(b);
    }
    // LSTR, the character codes, 0.
    void appendString(std::string_view text);
    void markCallLine();
    // Lexeme n's PCode reference := the current line and its count.
    void stamp(int lexeme);

    // ---- jumps
    // Appends a JUMP or IFNO whose operand comes later; returns its line.
    int forwardJump(int code);
    void completeJump(int jumpLine, int target) { appendTo(jumpLine, target); }
    // A WHILE loop's end on a new line: a JUMP back to its first line, and the loop's exit jump
    // on line `exitJump` completed to the line after.
    void whileLoopEnd(int firstLine, int exitJump);

    // ---- program outline
    void startupCode();
    // JUMP 0 on a new line, marked; only the first call emits it.
    void jumpOverSubroutines();
    bool jumpOverEmitted() const { return jumpOver_; }
    // At the main program's BEGIN: its first lexeme, first and entry line; line 1's placeholders.
    void mainStart(int beginLexeme);
    // At its final END: HALT on a new line.
    void mainEnd(int endLexeme);
    // Initialisation code of a global array variable (Set variable type calls for it).
    void initGlobalArray(int v);
    void subroutineEntry(int s, int beginLexeme);
    void subroutineExit(int s, int endLexeme);

    // ---- calls
    struct Call {
        int callee = 0;
        int caller = 0;
        int memory = 0;     // the callee's frame cells
        int returnLine = 0; // placeholder of the return line (ReturnStack off)
        int returnIndex = 0;
    };
    Call beginCall(int s);
    void endCall(const Call& call, int lastLexeme);
    // The native command's code or its compile-time sequence; false when the code is that of
    // `reset` and its argument is neither an input query nor a constant key code.
    bool nativeCommand(int code);

    // ---- variables
    void loadVariable(int v);
    void storeVariable(int v); // followed by HFIX for a String
    void pushAddress(int v);
    // Array elements: the block address, then per index (its value on the stack) indexStep,
    // then loadElement or, after the value, storeElement.
    void loadArrayBlock(int v);
    void indexStep(int v, int dimension, bool moreFollow); // dimension 0-based
    void loadElement() { put(machine::op::LPTR); }
    void storeElement(int type);
    void arrayLength(int v);

    // ---- comparisons
    // A Char compared with a String is compared as a string: CTOS where the right operand's code
    // ends (here), or where the left one's ended (its line and count noted before the right one).
    // Whether the operands were such a pair.
    bool charComparedWithString(int left, int right, int noteLine, int noteCount);

    // ---- key codes and input queries
    // A keycode lexeme ("\" and a key's name): LDIN of the key's code. An input query lexeme
    // ("?" and its name): LDIN of its number, then INPT. Nothing is emitted when the lexeme is only
    // its sign (Empty) or names nothing (Unknown).
    enum class NameFault { None, Empty, Unknown };
    NameFault keyCode(std::string_view lexeme, machine::NameCase names);
    NameFault inputQuery(std::string_view lexeme, machine::NameCase names);

    // ---- FOR loops
    // The start of the loop's test: the variable's load that begins line `varLine` is copied to
    // the current line and the one on `varLine` becomes the variable's store. Nothing is emitted
    // when `varLine` does not begin with a variable's load, or loads a turtle attribute.
    enum class ForVariable { Copied, NotVariable, TurtleAttribute };
    ForVariable forLoopVariable(int varLine);
    // The loop's end on a new line: the variable's load (from the store that begins `storeLine`),
    // INCR or DECR and a JUMP back to `storeLine`; the jump on line `exitJump` is completed to the
    // line after. False, with only the new line started, when `storeLine` does not begin with a
    // variable's store.
    bool forLoopEnd(int storeLine, int exitJump, bool up);

    // ---- after parsing
    void resolveCalls();

private:
    struct AccessCodes;
    static const AccessCodes Load, Store, Address;
    void access(int variable, const AccessCodes& codes);
    bool jumpOver_ = false;
    bool storeFull_ = false;
    int lastStamped_ = 0;
    void roomFor(int values);
    void globalDimension(const Variable& v, int k, int h, int& next);
    void localDimension(int s, const Variable& v, int k, int h, int& next);
};

} // namespace skelmar::compiler

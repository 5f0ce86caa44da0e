#pragma once
// The expression compiler of the line-structured dialects (Skelmar BASIC, and Skelmar Python's
// final pass): recursive descent over expression, simple expression, term and factor, emitting
// postfix PCode as it reads, with integers as truth values (TRUE -1, FALSE 0), comparisons that
// yield integers, and the argument compiler for calls of native commands and user subroutines.
// It also compiles the statement that begins with a name: an assignment, a procedure call or
// a native command call, and a function's result ("=<expr>" in BASIC, `return` in Python).
//
// How a front end uses it:
//   - describe the dialect once in an ExpressionDialect: the lexeme kind of every operator,
//     literal and keyword the grammar reads (-1 for one the dialect lacks), how key names and
//     input queries are spelt, the word that names reference parameters in messages ("RETURN" /
//     "VAR"), the name of a function's result variable ("result" / "result%"), and the message
//     codes (defaults are the final-pass codes; a checking pass may give its own);
//   - derive its statement compiler from ExpressionCompiler (or own one); `pos` is the shared
//     position, the number of the lexeme being looked at;
//   - call expression(expected) with pos at the first lexeme: pos is left on the first lexeme
//     after the expression, and the type found is returned (Null once an error is recorded);
//   - call arguments(s, user) with pos at a call's name (s < 0 a native command): pos is left
//     on the closing ")" or, for a call without brackets, on the name;
//   - call assignmentOrCall() with pos at a statement's first identifier, or at the "=" or
//     `return` lexeme of a function's end with result set: pos is left on the statement's last
//     lexeme;
//   - override the look-ups (findVariable, findSubroutine, findNative, findColour) to change
//     which names are visible, and recordCall to change how a use is counted (an override
//     should honour `tracing`). The defaults are the symbol tables' look-ups, which already
//     follow the language being compiled (case-sensitive names; BASIC's capitals for native
//     commands and colours, Python's lower case);
//   - to try an expression and throw the attempt away, take mark() before and rollback() after
//     (resultExpression does this for the Integer-then-String rule).
// Messages are recorded at the lexeme of the fault and the first one wins, as everywhere; every
// routine returns as soon as an error is recorded.
// Parse traces ("E"/"e", "S"/"s", "T"/"t", "F"/"f" and the notes "St", "Hx", "Ky", "Iq", "Vr")
// and usage records are written only while `tracing` is set, so a pass that only checks, or an
// attempt that is thrown away, leaves no trace.

#include "compilation.h"
#include "operatorlevels.h"

#include "keynames.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::compiler {

// Message codes, the part before ": ". The texts after them are fixed.
struct ExpressionMessages {
    const char* ctype = "Syn18ctype";
    const char* exprA = "Syn18exprA";
    const char* exprB = "Syn18exprB";
    const char* booleanResult = "Syn21expr";
    const char* simple = "Syn19simple";
    const char* term = "Syn19term";
    const char* bracket = "Syn15factor";
    const char* syntax = "Syn17factor";
    const char* notRecognised = "Syn3factor";
    const char* procedureA = "Sub15factorA";
    const char* procedureB = "Sub15factorB";
    const char* keyA = "Syn13pushkA";
    const char* keyB = "Syn13pushkB";
    const char* queryA = "Syn14pushqA";
    const char* queryB = "Syn14pushkB";
    const char* tooDeep = "Syn22factor";
    const char* formA = "Sub18ckparsA";
    const char* formNone = "Sub17ckpars";
    const char* formB = "Sub18ckparsB";
    const char* takes = "Par11ckpars";
    const char* parameterSyntax = "Par12ckpars";
    const char* referenceName = "Par17ckpars";
    const char* referenceVariable = "Par18ckpars";
    const char* referenceComma = "Par19ckpars";
    const char* referenceBracket = "Par20ckpars";
    const char* referenceType = "Par21ckpars";
    const char* notVariable = "Var13id";
    const char* assignmentExpected = "Var12id";
    const char* functionA = "Sub16idA";
    const char* functionB = "Sub16idB";
    const char* command = "Syn2id";
};

struct ExpressionDialect {
    ExpressionKinds kinds;
    machine::NameCase names = machine::NameCase::Upper; // spelling of "\ESCAPE", "?MOUSEX"
    const char* referenceWord = "RETURN";               // "RETURN parameter must be ..."
    const char* resultName = "result";                  // a function's result variable
    bool emptyBrackets = false; // "name()" calls a subroutine that takes no parameters
    ExpressionMessages codes;
};

class ExpressionCompiler : public OperatorLevels<ExpressionCompiler> {
public:
    ExpressionCompiler(Compilation& c, const ExpressionDialect& dialect);
    virtual ~ExpressionCompiler() = default;

    int pos = 0;         // the lexeme being looked at
    bool tracing = true; // write parse traces and usage records

    // ---- expressions: pos at the first lexeme, left on the first lexeme after
    // (expression, simpleExpression, term and factor come from OperatorLevels.)

    // ---- calls
    // pos at the name of subroutine s (negative: a native command); user is set for a user
    // subroutine. Leaves pos on ")" or, without brackets, on the name.
    void arguments(int s, bool user);

    // ---- statements: pos at the first lexeme, left on the last
    // An assignment, a procedure call or a native command call. With `result` set, pos is at
    // the lexeme that begins a function's end and the expression after it is the result.
    void assignmentOrCall(bool result = false);
    // The expression of a function's end: tried as an Integer, and when that fails, thrown away
    // and compiled as a String. Returns the type that succeeded (Null with the String attempt's
    // error recorded when neither does).
    int resultExpression();

    // ---- pieces for the front end
    // Emits the load of variable v; pos moves past its name. Returns its type.
    int loadVariable(int v);
    // The type test: found satisfies expected.
    static bool typeAccepted(int found, int expected);
    // The type test, recording the dialect's "ctype" message at `at` when it fails.
    bool ctype(int found, int expected, int at);

    // What an attempt changes, so that it can be thrown away: the position, the PCode written,
    // the recorded error, and the kinds and PCode references of the lexemes it may rewrite or
    // stamp (those from the position to the end of its line).
    struct Mark {
        int pos = 0;
        int line = 0;
        int count = 0;
        bool patch = false;
        std::string message;
        int errorLexeme = 0;
        struct Saved {
            uint8_t kind;
            int32_t pcodeLine, pcodeOffset;
        };
        std::vector<Saved> lexemes; // of lexemes pos .. pos + size - 1
    };
    Mark mark() const;
    void rollback(const Mark& m);

protected:
    // ---- look-ups; 0 when the name is not found
    virtual int findVariable(int lexeme) { return sym.findVariable(c.name(lexeme)); }
    virtual int findSubroutine(int lexeme) { return sym.findSubroutine(c.name(lexeme)); }
    virtual int findNative(int lexeme) { return sym.findNative(text(lexeme)); }
    virtual int findColour(int lexeme) { return sym.findColour(text(lexeme)); }
    // Counts the call at the lexeme: a native command under its name in lower case (so that
    // COLOR counts under "colour"), a user subroutine under its name as written.
    virtual void recordCall(int lexeme, bool native);

    Compilation& c;
    Emitter& code;
    SymbolTables& sym;
    const LexemeStore& lex;
    const ExpressionDialect& dialect;
    const ExpressionKinds& k;
    const OperatorRules rules_;

    int kind(int n) const { return lex[n].kind; }
    const std::string& text(int n) const { return lex[n].text; }
    bool failed() const { return c.failed(); }
    void record(std::string_view message, int at) { c.record(message, at); }
    void record(const char* codeName, std::string_view text, int at);
    void setKind(int n, int kind);
    void trace(int n, const char* marker, int found, int expected);
    void note(int n, const char* marker);
    std::string kindName(int kind) const;

private:
    friend OperatorLevels<ExpressionCompiler>;
    const OperatorRules& operatorRules() const { return rules_; }
    int factorBody(int expected, int first);
    int callFunction(int expected, int s, int native);
    void referenceArgument(int s, int parameter, bool last);
    void keyCode(int n);
    void inputQuery(int n);
    void emitOperator(int kind);
    bool isAdding(int kind) const;
    bool isMultiplying(int kind) const;
};

} // namespace skelmar::compiler

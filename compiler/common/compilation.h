#pragma once
// One compilation: the view a front end gets of the shared tables while it lexes and parses.
//
// How a front end uses it: compile() (driver.h) builds a Compilation and hands it to the front
// end's lex() and parse(). The lexer reads `text` and stores lexemes through `source`. The
// parser reads `lexemes`, records errors with record(), declares with addVariable,
// setVariableType, addSubroutine and leaveSubroutine (which take lexeme numbers and fold
// names the dialect's way), looks names up in `symbols`, emits through `code` (the Emitter), and writes its
// view of each lexeme into the "Lexemes" table with mergeLexemeCell (Entry State column 4, Exit
// State column 5), parseTrace and parseNote (column 7). Uses are counted with recordUse.

#include "compilertables.h"
#include "emitter.h"

#include "machine.h"

#include <string>
#include <string_view>

namespace skelmar::compiler {

// "Lexemes" columns the parser writes into.
constexpr int EntryStateColumn = 4;
constexpr int ExitStateColumn = 5;
constexpr int IndentColumn = 6;
constexpr int ParseColumn = 7;
constexpr int PCrefColumn = 8;

// Parse trace letter of a type code: "-", "A", "b", "c", "f", "i", "p", "P", "s", "?".
char parseTraceLetter(int type);

class Compilation {
public:
    Compilation(CompilerTables& tables, const LanguageInfo& info, const CompileOptions& options,
                machine::PCodeStore& pcode);

    CompilerTables& tables;
    const LanguageInfo& info;
    const CompileOptions options;
    LexemeStore& lexemes;
    const SourceText& text;
    ErrorRecorder& errors;
    SymbolTables& symbols;
    UsageTable& usage;
    TableStore& display;
    SourceModel source;
    Emitter code;
    // Whether the analysis tables are written (CompilerTables::analysis): without them the
    // merge helpers do nothing, and a front end skips building the cells it would merge.
    const bool analysis;

    Language language() const { return info.language; }
    const Lexeme& lexeme(int n) const { return lexemes[n]; }
    bool failed() const { return errors.failed(); }
    void record(std::string_view message, int lexeme) { errors.record(message, lexeme); }
    // A lexeme's text as a name: lowered in case-insensitive dialects, cut to 32 characters.
    std::string name(int lexeme) const;
    std::string name(std::string_view text) const;
    // The same without the cut: a usage record keeps the name as written (up to 255 characters).
    std::string lowered(std::string_view text) const;

    // ---- declarations (errors are recorded at the name lexeme)
    bool addVariable(int nameLexeme, RefKind kind);
    // Types the last declaration group and emits the initialisation of its global arrays; a
    // multi-dimensional value-array parameter is refused with a message recorded at `at`.
    void setVariableType(TypeCode type, bool isArray = false, const ArrayShape& shape = {}, int at = 0);
    // Records the use of the keyword before the name, then adds the subroutine.
    bool addSubroutine(int nameLexeme, TypeCode type);
    void leaveSubroutine() { symbols.leaveSubroutine(); }

    // ---- FOR loops, whose variable every dialect checks alike (errors are recorded at `at`)
    // Variable v, as found for the loop: none (0), or a turtle attribute, is refused.
    bool forVariableUsable(int v, int at);
    // Emitter::forLoopVariable with the variable's load at the start of `loadLine`.
    bool forLoopVariable(int loadLine, int at);
    // Emitter::forLoopEnd.
    bool forLoopEnd(int storeLine, int exitJump, bool up, int at);

    // ---- argument lists
    // The arguments of a call of subroutine s, with pos on its "(": pos moves onto each in turn
    // and argument(parameter, last) compiles it, leaving pos after it; argumentEnd checks what
    // follows. False when an error was recorded on the way.
    template <class Argument, class Syntax, class Count>
    bool argumentList(int& pos, int s, int comma, int rParen, Argument argument, Syntax syntaxMessage,
                      Count countMessage)
    {
        const int count = symbols.subroutine(s).parameterCount;
        for (int i = 1; i <= count && !failed(); ++i) {
            const bool last = i == count;
            ++pos;
            argument(symbols.parameter(s, i), last);
            if (failed() || !argumentEnd(pos, last, comma, rParen, syntaxMessage, countMessage))
                return false;
        }
        return true;
    }
    // After an argument of a call, at lexeme `at`: true when a comma comes before another
    // argument, or ")" after the last. Otherwise the message is recorded, syntaxMessage() when
    // neither follows, countMessage() when there are too few arguments or too many.
    template <class Syntax, class Count>
    bool argumentEnd(int at, bool last, int comma, int rParen, Syntax syntaxMessage, Count countMessage)
    {
        const int k = lexemes[at].kind;
        if (k == comma && !last)
            return true;
        if (k != comma && k != rParen)
            record(syntaxMessage(), at);
        else if (k == comma || !last)
            record(countMessage(), at);
        else
            return true;
        return false;
    }

    // ---- key codes and input queries
    // The message for a fault of Emitter::keyCode or inputQuery at `at`: emptyMessage for a sign
    // without a name, unknownMessage for a name of nothing. False when there was a fault.
    bool nameAccepted(Emitter::NameFault fault, std::string_view emptyMessage, std::string_view unknownMessage, int at);

    // ---- analysis
    // Counts a use of the lexeme's text (lowered in case-insensitive dialects) on its line.
    void recordUse(int lexeme);
    void recordUse(std::string_view name, int line) { usage.recordUse(name, line); }
    // Appends text to a column (0-based) of lexeme n's row of the "Lexemes" table.
    void mergeLexemeCell(int lexeme, int column, std::string_view text);
    // Marker, the trace letters of the two types and a space, into the "Parse" column.
    void parseTrace(int lexeme, std::string_view marker, int found, int expected);
    // Marker and a space, into the "Parse" column.
    void parseNote(int lexeme, std::string_view marker);

private:
    std::string cells_; // reused by the merge helpers
};

} // namespace skelmar::compiler

/*
 * Stands between a front end and the tables shared by all languages, so that declarations, FOR
 * loop checks, usage counts and parse traces are handled in one way. Names taken from lexemes are
 * folded and cut before they reach the symbol tables. The FOR and key name checks return false
 * once they have recorded an error at the lexeme the caller gave. Trace text passes through
 * mergeLexemeCell into the "Lexemes" table and is dropped when analysis is off.
 */
#include "compilation.h"
#include "words.h"

namespace skelmar::compiler {

char parseTraceLetter(int type)
{
    // The index is the type code, so the order of the letters must follow the codes: 0 gives '-',
    // 5 gives 'i'. Codes outside 0 to 9 give '?'.
    static constexpr char letters[] = {'-', 'A', 'b', 'c', 'f', 'i', 'p', 'P', 's', '?'};
    return type >= 0 && type <= 9 ? letters[type] : '?';
}

Compilation::Compilation(CompilerTables& t, const LanguageInfo& i, const CompileOptions& o,
                         machine::PCodeStore& pcode)
    : tables(t), info(i), options(o), lexemes(t.lexemes(i.language)), text(t.text), errors(t.errors),
      symbols(t.symbols), usage(t.usage), display(t.display), source(lexemes, t.comments, t.errors, i.errorKind),
      code(pcode, t.symbols, lexemes, t.errors, o), analysis(t.analysis)
{
}

std::string Compilation::name(std::string_view text) const
{
    return lowered(text.substr(0, MaxName));
}

std::string Compilation::lowered(std::string_view text) const
{
    return lowersNames(info.language) ? lowerCase(text) : std::string(text);
}

std::string Compilation::name(int lexeme) const
{
    return name(lexemes[lexeme].text);
}

bool Compilation::addVariable(int nameLexeme, RefKind kind)
{
    return symbols.addVariable(name(nameLexeme), kind, nameLexeme);
}

void Compilation::setVariableType(TypeCode type, bool isArray, const ArrayShape& shape, int at)
{
    const int first = symbols.setVariableType(type, isArray, shape, at);
    // Zero means there is no group to initialise. Otherwise the group runs from `first` to the
    // newest variable, and its arrays outside any subroutine (context 0) get their code here.
    if (first == 0 || !isArray)
        return;
    for (int v = first; v <= symbols.variableCount; ++v)
        if (symbols.variable(v).context == 0)
            code.initGlobalArray(v);
}

bool Compilation::addSubroutine(int nameLexeme, TypeCode type)
{
    if (symbols.subroutineCount < MaxSubroutines) {
        // The keyword is taken to be the lexeme just before the name, so nameLexeme must be at
        // least 2. With the table full the use is not counted, though the add is still attempted.
        const Lexeme& keyword = lexemes[nameLexeme - 1];
        usage.recordUse(lowerCase(keyword.text), keyword.line);
    }
    return symbols.addSubroutine(name(nameLexeme), type, nameLexeme);
}

namespace {

constexpr const char* ForNotVariable = "For2for: FOR expression must be a defined integer variable";
constexpr const char* ForTurtleAttribute = "For4for: Turtle attribute cannot be used as FOR variable";

} // namespace

bool Compilation::forVariableUsable(int v, int at)
{
    if (v == 0)
        record(ForNotVariable, at);
    else if (SymbolTables::isTurtleAttribute(v))
        record(ForTurtleAttribute, at);
    else
        return true;
    return false;
}

bool Compilation::forLoopVariable(int loadLine, int at)
{
    switch (code.forLoopVariable(loadLine)) {
    case Emitter::ForVariable::NotVariable: record(ForNotVariable, at); return false;
    case Emitter::ForVariable::TurtleAttribute: record(ForTurtleAttribute, at); return false;
    case Emitter::ForVariable::Copied: break;
    }
    return true;
}

bool Compilation::forLoopEnd(int storeLine, int exitJump, bool up, int at)
{
    if (code.forLoopEnd(storeLine, exitJump, up))
        return true;
    record("For10rof: Inexplicable error with FOR loop variable", at);
    return false;
}

bool Compilation::nameAccepted(Emitter::NameFault fault, std::string_view emptyMessage,
                               std::string_view unknownMessage, int at)
{
    switch (fault) {
    case Emitter::NameFault::Empty: record(emptyMessage, at); return false;
    case Emitter::NameFault::Unknown: record(unknownMessage, at); return false;
    case Emitter::NameFault::None: break;
    }
    return true;
}

void Compilation::recordUse(int lexeme)
{
    const Lexeme& l = lexemes[lexeme];
    usage.recordUse(lowered(l.text), l.line);
}

void Compilation::mergeLexemeCell(int lexeme, int column, std::string_view text)
{
    if (!analysis)
        return;
    // The test for a negative index comes first because `display.current` is -1 when no table is
    // selected, and would index out of range.
    if (display.current < 0 || display.tables[static_cast<size_t>(display.current)].name != "Lexemes")
        if (display.selectTable("Lexemes", std::nullopt, false) < 0)
            return;
    // One bar per column skipped: column 7 gives seven bars and then the text. Rows count from 0
    // and lexemes from 1, hence lexeme - 1 below.
    cells_.assign(static_cast<size_t>(column), '|');
    cells_ += text;
    display.mergeCells(std::to_string(lexeme), cells_, lexeme - 1);
}

void Compilation::parseTrace(int lexeme, std::string_view marker, int found, int expected)
{
    if (!analysis)
        return;
    // Marker "E" with found 0 and expected 5 gives "E-i ".
    std::string t(marker);
    t += parseTraceLetter(found);
    t += parseTraceLetter(expected);
    t += ' ';
    mergeLexemeCell(lexeme, ParseColumn, t);
}

void Compilation::parseNote(int lexeme, std::string_view marker)
{
    if (!analysis)
        return;
    std::string t(marker);
    t += ' ';
    mergeLexemeCell(lexeme, ParseColumn, t);
}

} // namespace skelmar::compiler

/*
 * Sets up a Compilation from hand-fed lexemes and turns stored PCode back into mnemonics, so
 * expected code can be written as plain strings. A test calls start() first, then lexeme() and the
 * compiler's own methods, and reads the outcome through line(), lines() and message(). The tables
 * and the PCode store live as long as the fixture, while start() replaces the Compilation built on
 * them.
 */
#pragma once
// A compilation without a front end: the tests feed lexemes and call the framework directly.

#include "compilation.h"
#include "driver.h"

#include "PCodeTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace skelmar::compiler::test {

inline const char* const FakeKinds[] = {"", "word", "number", ";", "error"};
constexpr int WordKind = 1;
constexpr int NumberKind = 2;
constexpr int SemiKind = 3;
constexpr int ErrorKindNumber = 4;

inline LanguageInfo fakeInfo(Language l = Language::Pascal)
{
    LanguageInfo info;
    info.language = l;
    info.dialectName = "Skelmar Pascal";
    info.kindNames = FakeKinds;
    info.errorKind = ErrorKindNumber;
    return info;
}

// Values of a PCode line as text: mnemonics for codes, numbers for operands.
inline std::string lineText(const machine::PCodeStore& store, int line)
{
    const machine::PCodeLine& l = store.lines[static_cast<size_t>(line)];
    std::string out;
    int expected = 0;
    bool inString = false;
    // Values are numbered from 1; slot 0 is not read.
    for (int i = 1; i <= l.count; ++i) {
        const int32_t v = l.values[static_cast<size_t>(i)];
        if (!out.empty())
            out += ' ';
        // Pending operands are tested before codes, so an operand that equals a code's number
        // still prints as a number. LSTR 72 105 0 IFNO 7 stays in string mode up to the 0, and
        // IFNO is then decoded as a code again.
        if (inString) {
            out += std::to_string(v);
            inString = v != 0;
        } else if (expected > 0) {
            out += std::to_string(v);
            --expected;
        } else if (v >= 0 && v <= 255 && machine::pcodes[static_cast<size_t>(v)].operands != -2) {
            out += machine::pcodes[static_cast<size_t>(v)].mnemonic;
            expected = std::max<int>(0, machine::pcodes[static_cast<size_t>(v)].operands);
            inString = machine::pcodes[static_cast<size_t>(v)].operands == -1;
        } else {
            out += "?" + std::to_string(v);
        }
    }
    return out;
}

// The Compilation is declared last and so is destroyed before the tables, info and store it was
// built on.
struct Fixture {
    std::unique_ptr<CompilerTables> tables = std::make_unique<CompilerTables>();
    std::unique_ptr<machine::PCodeStore> pcode = std::make_unique<machine::PCodeStore>();
    LanguageInfo info = fakeInfo();
    std::unique_ptr<Compilation> c;

    // A fresh compilation with the symbol tables reset for n subroutine headers.
    Compilation& start(const CompileOptions& options = {}, int headers = 0, bool anyFunction = false,
                       Language language = Language::Pascal)
    {
        info = fakeInfo(language);
        tables->symbols.useLanguage(language);
        tables->errors.reset();
        // Destroys the previous Compilation, so a pointer kept from an earlier start() dangles.
        c = std::make_unique<Compilation>(*tables, info, options, *pcode);
        c->code.clear();
        c->lexemes.blankAll();
        tables->symbols.reset(headers, anyFunction, options.initializeLocals);
        return *c;
    }

    int lexeme(const std::string& text, int line = 1, int kind = WordKind)
    {
        c->source.line = line;
        c->source.append(text, kind);
        // The count after the append is the new lexeme's own number, as numbering starts at 1.
        return c->lexemes.count;
    }

    std::string line(int n) const { return lineText(*pcode, n); }
    std::vector<std::string> lines(int from, int to) const
    {
        std::vector<std::string> out;
        for (int l = from; l <= to; ++l)
            out.push_back(line(l));
        return out;
    }
    const std::string& message() const { return tables->errors.message; }
    SymbolTables& symbols() { return tables->symbols; }
    Emitter& code() { return c->code; }
};

} // namespace skelmar::compiler::test

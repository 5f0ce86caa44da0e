#pragma once
// The dialects, numbered as the options file records them.

#include <span>

namespace skelmar::compiler {

enum class Language : int { Pascal = 1, Java = 2, Basic = 3, Python = 4 };

constexpr int LanguageCount = 4;
constexpr int languageIndex(Language l) { return static_cast<int>(l) - 1; }

// Pascal names are case-insensitive: its front end lowers every name. Java's, as in Java, are not.
constexpr bool lowersNames(Language l) { return l == Language::Pascal; }

// What the shared pipeline needs to know about a dialect.
struct LanguageInfo {
    Language language = Language::Pascal;
    const char* dialectName = "Skelmar Pascal"; // first word of the error dialog's caption
    std::span<const char* const> kindNames;      // lexeme kind names, index = kind
    int errorKind = 0;                           // kind of the lexer's error lexemes
    // Header of the "Lexemes" analysis table.
    const char* lexemesHeader = "Lex|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref";
};

} // namespace skelmar::compiler

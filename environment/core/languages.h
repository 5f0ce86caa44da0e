#pragma once
// The four language numbers of the environment and what each one shows: names, the letter of its
// source extension, menu items, editor tab captions and the skeleton program.

#include <string>
#include <string_view>

namespace skelmar::environment {

constexpr int Pascal = 1, Java = 2, Basic = 3, Python = 4;

struct LanguageRow {
    int number;
    const char* name;     // "Pascal", also the export file's <language> word
    char letter;          // of the extension: .skp .skj .skb .sky
    const char* dialect;  // "Skelmar Pascal": menu item, dialog titles, error captions
    const char* shortcut; // of the Language menu item
    const char* skeleton; // the skeleton program, "|" standing for a line break
};

// Row of a language number; anything outside 1..4 reads as Pascal.
const LanguageRow& languageRow(int language);
bool validLanguage(int language);

// The language label: the name in capitals ("PASCAL", "BASIC").
std::string languageLabel(int language);
// ".skp", ".skb", ...
std::string sourceExtension(int language);

// Caption of editor tab `slot`: "  3 b  " with the Language menu displayed, "   3   " without.
std::string tabCaption(int slot, int language, bool languageMenu);

// The skeleton program of a language with its line breaks.
std::string skeletonText(int language);

// The language named by a file's final extension (any case): 1..4, or 0 for any other name.
// An export file (.skx) counts as Pascal here; its own header may name another language.
int languageOfExtension(std::string_view path);
bool isExportFile(std::string_view path);

// The start language chosen by the first command-line argument, and whether it names a program
// file to open.
struct StartChoice {
    int language = Pascal;
    bool fileNamed = false;
};
StartChoice startLanguage(std::string_view argument);

} // namespace skelmar::environment

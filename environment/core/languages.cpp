/*
 * Keeps one table row for each language and derives labels, extensions, captions and skeleton
 * programs from it. languageRow finds a row by position, so the table must stay in the order of
 * the language numbers. The way back from a file name goes through finalExtension, whose
 * lower-case result is compared with the extension built from each row's letter. startLanguage
 * uses that result to decide whether an argument names a program.
 */
#include "languages.h"

#include <array>
#include <cctype>

namespace skelmar::environment {

namespace {

constexpr std::array<LanguageRow, 4> rows = {{
    {Pascal, "Pascal", 'p', "Skelmar Pascal", "Ctrl+Alt+P",
     "PROGRAM progname;|VAR var1: integer;|BEGIN| var1:=100;| colour(green);| blot(var1)|END."},
    {Java, "Java", 'j', "Skelmar Java", "Ctrl+Alt+J",
     "class progname|{| void main()| {|  int var1 = 100;|  colour(green);|  blot(var1);| }|}"},
    {Basic, "BASIC", 'b', "Skelmar BASIC", "Ctrl+Alt+B", "REM progname||var1%=100|COLOUR(GREEN)|BLOT(var1%)|END"},
    {Python, "Python", 'y', "Skelmar Python", "Ctrl+Alt+Y", "# progname||def main():|  var1=100|  colour(green)|  blot(var1)"},
}};

std::string finalExtension(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a directory: "a.b/readme" has no extension, while
    // "dir/X.SKB" gives ".skb".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string e(path.substr(dot));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

bool validLanguage(int language) { return language >= Pascal && language <= Python; }

const LanguageRow& languageRow(int language)
{
    return rows[static_cast<size_t>(validLanguage(language) ? language - 1 : 0)];
}

std::string languageLabel(int language)
{
    std::string s = languageRow(language).name;
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string sourceExtension(int language) { return std::string(".sk") + languageRow(language).letter; }

std::string tabCaption(int slot, int language, bool languageMenu)
{
    const std::string n = std::to_string(slot);
    if (languageMenu)
        return "  " + n + " " + languageRow(language).letter + "  ";
    return "   " + n + "   ";
}

std::string skeletonText(int language)
{
    std::string s = languageRow(language).skeleton;
    // Each bar becomes a line feed, so a skeleton in the table cannot contain a literal "|".
    for (char& c : s)
        if (c == '|')
            c = '\n';
    return s;
}

int languageOfExtension(std::string_view path)
{
    const std::string e = finalExtension(path);
    // Tested apart from the loop because no row has the letter x.
    if (e == ".skx")
        return Pascal;
    for (const LanguageRow& r : rows)
        if (e == sourceExtension(r.number))
            return r.number;
    return 0;
}

bool isExportFile(std::string_view path) { return finalExtension(path) == ".skx"; }

StartChoice startLanguage(std::string_view argument)
{
    // An empty argument or another extension gives 0, and the default StartChoice then means
    // Pascal with no file to open.
    const int l = languageOfExtension(argument);
    if (l == 0)
        return {};
    return {l, true};
}

} // namespace skelmar::environment

/*
 * Supplies the example programs in four languages, converts programs to and from a compact coded
 * form, and lists example folders on disk. The texts come from the embedded files, which are
 * sorted into a cache by language and example number on first use. encodeExample writes a code
 * character for each lexeme, with its text where the code needs it, and decodeExample turns such
 * codes back into source; both rely on formatOf and roleOf, so a change there affects both. The
 * folder functions share one naming scheme, a capital letter and an underscore before the caption,
 * from which scanExampleFolders rebuilds groups and examples.
 */
#include "examplelibrary.h"

#include "embeddedfiles.h"
#include "fileio.h"
#include "formatter.h"

#include "jkinds.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace skelmar::tools {

namespace {

// These numbers index the cache in texts and are cast to compiler::Language in builtInLayout, so
// they have to agree with that enum.
constexpr int Pascal = 1, Java = 2, Basic = 3, Python = 4;

const char* languageName(int language)
{
    return language == Basic ? "BASIC" : language == Python ? "Python" : language == Java ? "Java" : "Pascal";
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/' || dir.back() == '\\')
        return dir + name;
    return dir + "/" + name;
}

// The ranges run from 1 to 40 without gaps or overlaps, so exampleGroupOf finds exactly one group
// for each example: 26 is past 1 to 12 and 13 to 25, and gives 3.
constexpr std::array<ExampleGroup, ExampleGroupCount> groups = {{
    {"Examples 1 - drawing, counting, and procedures", 1, 12},
    {"Examples 2 - further commands and structures", 13, 25},
    {"Examples 3 - smooth movement and interaction", 26, 31},
    {"Examples 4 - complex applications", 32, 37},
    {"Examples 5 - artificial life and social models", 38, 40},
}};

// Slot 0 is blank so that the example number is the index.
constexpr std::array<const char*, ExampleCount + 1> names = {
    "",
    "Simple drawing with pauses",
    "Olympic rings 1 (using PENUP)",
    "Olympic rings 2 (with variable)",
    "The plough constellation",
    "FOR (counting) loop",
    "Circling circles",
    "Nested FOR loops",
    "Simple procedure",
    "Spiral of colours",
    "Procedure with parameter",
    "POLYGON and POLYLINE",
    "Text and arrow (using PRINT)",
    "Stars (using ANGLES and FORGET)",
    "Polygon rings",
    "Analogue clock (using REPEAT)",
    "Digital clock (using IF and WHILE)",
    "Cycling colours (using MOD)",
    "Recursive triangles",
    "Using Booleans",
    "Reference parameters (using VAR)",
    "3D colour effects",
    "Asking for typed input",
    "String functions",
    "Mathematical functions",
    "Trigonometric graphs",
    "Bouncing ball",
    "Multiple bouncing balls",
    "Movement under gravity",
    "Solar system (using ARRAY)",
    "Drawing to the mouse",
    "Five turtles moving to the mouse",
    "Painting application",
    "Snake (classic game)",
    "Arcade shooting game",
    "Mandelbrot set",
    "Quine (self-replicating) program",
    "Noughts and crosses",
    "Conway's Game of Life",
    "Schelling's segregation model",
    "Iterated Prisoner's Dilemma",
};

const char* folderOf(int language)
{
    switch (language) {
    case Pascal:
        return "pascal";
    case Java:
        return "java";
    case Basic:
        return "basic";
    case Python:
        return "python";
    default:
        return nullptr;
    }
}

// The texts of one language, read from the resources once.
struct LanguageTexts {
    std::array<std::string, ExampleCount + 1> resource;
    std::array<std::string, ExampleCount + 1> source;
};

const LanguageTexts& texts(int language)
{
    static std::array<LanguageTexts, 5> all;
    static std::array<bool, 5> loaded{};
    // Slot 0 serves any unknown language and is not filled, so callers get empty strings instead
    // of an index out of range.
    const size_t l = language >= 1 && language <= 4 ? static_cast<size_t>(language) : 0;
    if (l == 0 || loaded[l])
        return all[l];
    // Marked even when nothing is found, so a language without files is not searched for again on
    // each call.
    loaded[l] = true;
    const char* folder = folderOf(language);
    if (!folder)
        return all[l];
    const std::string prefix = std::string(folder) + "/";
    for (const EmbeddedFile& file : embeddedExampleFiles()) {
        const std::string_view path(file.path);
        if (path.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view f = path.substr(prefix.size());
        if (f.size() < 3 || !std::isdigit(static_cast<unsigned char>(f[0])) ||
            !std::isdigit(static_cast<unsigned char>(f[1])) || f[2] != '-')
            continue;
        // The two digits before the dash give the number: 05 gives 0 * 10 + 5 = 5. If two files
        // carry the same number, the later one wins.
        const int k = (f[0] - '0') * 10 + (f[1] - '0');
        if (k < 1 || k > ExampleCount)
            continue;
        std::string clean;
        clean.reserve(file.size);
        // Carriage returns are dropped, so CR LF line ends become plain LF.
        for (size_t i = 0; i < file.size; ++i)
            if (file.data[i] != '\r')
                clean += file.data[i];
        all[l].resource[static_cast<size_t>(k)] = "examples/" + std::string(path);
        all[l].source[static_cast<size_t>(k)] = std::move(clean);
    }
    return all[l];
}

// ---- the compact format's tables

constexpr char Nbsp = static_cast<char>(160);

// The Pascal decoding table: the text written for index i (code 32 + i).
constexpr std::array<const char*, 73> pascalTable = {
    "",        "and",     "array",   "begin",      "boolean",  "char",    "const",    "do",     "downto",
    "else",    "end",     "false",   "for",        "function", "if",      "integer",  "keycode", "mod",
    "not",     "of",      "or",      "procedure",  "program",  "string",  "?input",   "repeat", "result",
    "string",  "then",    "to",      "true",       "until",    "var",     "while",    "xor",    ";",
    ",",       "(",       ")",       ":",          ":=",       ".",       "..",       "+",      "+",
    "-",       "-",       "-",       "*",          "/",        "=",       "=",        "<>",     "<>",
    "<",       "<",       ">",       ">",          "<=",       "<=",      ">=",       ">=",     "decnum",
    "hexnum",  "IdK",     "identifier", "char_val", "str_val", "constant", "[",      "]",      "Eol",
    "error",
};

// The kind tables of BASIC and Python serve as their decoding tables.
constexpr std::array<const char*, 61> basicTable = {
    "",         "AND",    "DEF",   "ELSE",  "END",    "ENDIF",    "ENDPROC",    "ENDWHILE", "EOR",     "FALSE",
    "FOR",      "IF",     "LOCAL", "MOD",   "NEXT",   "NOT",      "OR",         "PRIVATE",  "?input",  "REM",
    "REPEAT",   "RETURN", "STEP",  "THEN",  "TO",     "TRUE",     "UNTIL",      "WHILE",    ":",       "DEF",
    "DEF",      ",",      "(",     ")",     "+",      "+",        "-",          "-",        "-",       "*",
    "/",        "=",      "=",     "<>",    "<>",     "<",        "<",          ">",        ">",       "<=",
    "<=",       ">=",     ">=",    "decnum", "hexnum", "IdK",     "identifier", "str_val",  "keycode", "Eol",
    "error",
};

constexpr std::array<const char*, 59> pythonTable = {
    "",       "and",    "def",    "else",   "False",  "for",    "global",     "if",      "in",      "mod",
    "None",   "nonlocal", "not",  "or",     "?input", "pass",   "range",      "return",  "True",    "while",
    "xor",    ";",      ",",      "(",      ")",      "[",      "]",          ":",       "=",       ".",
    "+",      "+",      "-",      "-",      "-",      "*",      "//",         "==",      "==",      "<>",
    "<>",     "<",      "<",      ">",      ">",      "<=",     "<=",         ">=",      ">=",      "decnum",
    "hexnum", "IdK",    "identifier", "char_val", "str_val", "keycode", "Eol",  "error",   "#",
};

// Java: the kind table itself; no line breaks (the formatter makes the lines, as in Pascal).
const char* const* javaTable() { return java::kindNames.data(); }

// Fixed writes the table's word and a space; the two text roles copy the characters after the code
// up to a space or to byte 160; LineBreak writes a carriage return.
enum class Role { Fixed, SpaceText, NbspText, LineBreak };

struct Format {
    const char* const* table;
    int size;
    // Such text must hold no space of its own, or decoding would stop too early; literals that may
    // hold one belong in nbspCodes.
    const char* spaceCodes; // codes followed by text that ends with a space
    const char* nbspCodes;  // codes followed by text that ends with byte 160
    char lineBreak;         // 0: none
    bool indentation;       // Python: characters above "d" are indentation
    bool spaceAfterNbspText;
};

const Format& formatOf(int language)
{
    // A code is 32 plus the table index: 8 is character 56, so index 24, ?input, and c is 99, so
    // index 67, str_val. Inserting a table entry shifts the codes after it, and these strings have
    // to shift as well.
    static const Format pascal{pascalTable.data(), static_cast<int>(pascalTable.size()), "8^_`abd0", "c", 0, false,
                               true};
    static const Format basic{basicTable.data(), static_cast<int>(basicTable.size()), "2UVWXZ", "Y3", '[', false,
                              false};
    static const Format python{pythonTable.data(), static_cast<int>(pythonTable.size()), ".QRSTW", "VZ", 'X', true,
                               false};
    // Java: decimal "]", hex "^", identifier "a", keycode "b", input query "c" end with a space;
    // a string "`" and a char "_" (which may be a space) end with byte 160.
    static const Format java{javaTable(), static_cast<int>(java::kindNames.size()), "]^abc", "`_", 0, false, true};
    return language == Basic ? basic : language == Python ? python : language == Java ? java : pascal;
}

Role roleOf(const Format& f, char code)
{
    if (code == 0)
        return Role::Fixed;
    if (std::string_view(f.spaceCodes).find(code) != std::string_view::npos)
        return Role::SpaceText;
    if (std::string_view(f.nbspCodes).find(code) != std::string_view::npos)
        return Role::NbspText;
    if (f.lineBreak != 0 && code == f.lineBreak)
        return Role::LineBreak;
    return Role::Fixed;
}

// Pascal kinds are renumbered into the table's indices; BASIC and Python use their kinds.
int indexOfKind(int language, int kind)
{
    if (language != Pascal)
        return kind;
    // The table has keycode at 16 and a string entry at 23 that the kinds do not have at those
    // places, so kinds from 16 move up by one and from 22 by two: kind 16 becomes 17, mod, and
    // kind 22 becomes 24, ?input.
    if (kind <= 15)
        return kind;
    if (kind <= 21)
        return kind + 1;
    if (kind <= 36)
        return kind + 2;
    // The brackets stand after the constants in the table, at 69 and 70, and kind 69 fills the
    // keycode place at 16.
    switch (kind) {
    case 37:
        return 69;
    case 38:
        return 70;
    case 69:
        return 16;
    case 70:
        return 71;
    case 71:
        return 72;
    default:
        return kind; // 39 to 68
    }
}

// A literal as the source spells it: the quote character doubled inside.
std::string spelled(const std::string& text, char quote)
{
    if (text.size() < 3)
        return text;
    std::string out(1, text.front());
    // The outer quotes are left alone: 'it's' becomes 'it''s'.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == quote)
            out += quote;
    }
    out += text.back();
    return out;
}

// Kinds of the string and character literals of each language.
constexpr int PascalCharVal = 66, PascalStrVal = 67, BasicStrVal = 57, PythonStrVal = 54;

} // namespace

const ExampleGroup& exampleGroup(int g)
{
    // A number out of range falls back on the first group.
    return groups[static_cast<size_t>(g >= 1 && g <= ExampleGroupCount ? g - 1 : 0)];
}

int exampleGroupOf(int k)
{
    for (int g = 1; g <= ExampleGroupCount; ++g)
        if (k >= groups[static_cast<size_t>(g - 1)].first && k <= groups[static_cast<size_t>(g - 1)].last)
            return g;
    return 0;
}

std::string exampleName(int language, int k)
{
    if (k < 1 || k > ExampleCount)
        return {};
    if (k == 20 && (language == Basic || language == Python || language == Java))
        return "Reference parameters (using RETURN)";
    return names[static_cast<size_t>(k)];
}

// An embedded file that is empty counts as unavailable too.
bool exampleAvailable(int language, int k) { return !exampleSource(language, k).empty(); }

std::string exampleSource(int language, int k)
{
    if (k < 1 || k > ExampleCount)
        return {};
    return texts(language).source[static_cast<size_t>(k)];
}

std::string exampleResource(int language, int k)
{
    if (k < 1 || k > ExampleCount)
        return {};
    return texts(language).resource[static_cast<size_t>(k)];
}

std::string decodeExample(int language, std::string_view e)
{
    const Format& f = formatOf(language);
    std::string out;
    size_t i = 0;
    while (i < e.size()) {
        // Python's highest table code is Z, 90, so bytes above d, 100, are free to stand for
        // indentation: 105 gives 105 - 101 = 4 spaces. This comes before the roles, since such a
        // byte has no table entry.
        if (f.indentation && static_cast<unsigned char>(e[i]) > 'd') {
            out.append(static_cast<size_t>(static_cast<unsigned char>(e[i]) - 101), ' ');
            ++i;
            continue;
        }
        const char code = e[i++];
        switch (roleOf(f, code)) {
        case Role::SpaceText: {
            // The closing space is copied with the text and so separates it from the next token;
            // without one, the rest of the input is the text.
            const size_t end = e.find(' ', i);
            if (end == std::string_view::npos) {
                out.append(e.substr(i));
                return out;
            }
            out.append(e.substr(i, end + 1 - i));
            i = end + 1;
            break;
        }
        case Role::NbspText: {
            const size_t end = e.find(Nbsp, i);
            if (end == std::string_view::npos) {
                out.append(e.substr(i));
                return out;
            }
            // Byte 160 is only an end mark and is not copied, so a space after the text depends on
            // spaceAfterNbspText.
            out.append(e.substr(i, end - i));
            if (f.spaceAfterNbspText)
                out += ' ';
            i = end + 1;
            break;
        }
        case Role::LineBreak:
            out += '\r';
            break;
        case Role::Fixed: {
            // In Pascal, aX H^5 decodes to X := 5, as a copies X and its space, H is 72 - 32 = 40
            // for := and ^ copies the 5. A code outside the table gives only a space.
            const int index = static_cast<unsigned char>(code) - 32;
            if (index >= 0 && index < f.size)
                out += f.table[index];
            out += ' ';
            break;
        }
        }
    }
    return out;
}

std::string encodeExample(int language, const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments)
{
    const Format& f = formatOf(language);
    std::string out;
    // Only the first comment is kept, and only when its lexemeCount is 0; the compact form has no
    // place for others. decodeExample writes nothing for the codes 3 and Z themselves, so the text
    // has to bring its own comment mark.
    if ((language == Basic || language == Python) && comments.count > 0 && comments[1].lexemeCount == 0) {
        out += language == Basic ? '3' : 'Z';
        out += comments[1].text;
        out += Nbsp;
        // Without this line break code the first statement would decode onto the comment's line.
        if (language == Python)
            out += 'X';
    }
    for (int n = 1; n <= lexemes.count; ++n) {
        const compiler::Lexeme& x = lexemes[n];
        if (language == Python && x.indent > 0)
            out += static_cast<char>(std::min(100 + x.indent, 255));
        char code = static_cast<char>(32 + indexOfKind(language, x.kind));
        std::string text = x.text;
        if (language == Pascal && (x.kind == PascalCharVal || x.kind == PascalStrVal)) {
            // The lexeme may hold a doubled quote as a single one, so quotes inside are doubled
            // again to make valid source.
            text = spelled(text, '\'');
            // Code b ends at a space, which would cut off the literal ' ', so a character literal
            // with a space in it goes out as c, ending at byte 160.
            if (x.kind == PascalCharVal && text.find(' ') != std::string::npos)
                code = 'c'; // the lexer makes it a character literal again
        } else if (language == Basic && x.kind == BasicStrVal) {
            text = spelled(text, '"');
        } else if (language == Python && x.kind == PythonStrVal) {
            text = spelled(text, '\'');
        }
        out += code;
        switch (roleOf(f, code)) {
        case Role::SpaceText:
            out += text;
            out += ' ';
            break;
        case Role::NbspText:
            out += text;
            out += Nbsp;
            break;
        default:
            break;
        }
    }
    return out;
}

std::string exampleFragment(std::string_view encoded)
{
    // Quotes are doubled after the cut, so a pair is not split between pieces, and the piece
    // lengths count the characters before doubling.
    auto quoted = [](std::string_view piece) {
        std::string q = "'";
        for (char c : piece) {
            q += c;
            if (c == '\'')
                q += '\'';
        }
        return q + "'";
    };
    std::string out = "s:=";
    std::string_view rest = encoded;
    // A text longer than 65 is cut after the last space at positions 55 to 65, or at 60 if there
    // is none: 130 characters without spaces give 60, 60 and 10. The space stays at the end of its
    // piece, so joining the pieces restores the text exactly.
    while (rest.size() > 65) {
        size_t cut = 60;
        for (size_t p = 65; p >= 55; --p)
            if (rest[p - 1] == ' ') { // positions count from 1
                cut = p;
                break;
            }
        out += quoted(rest.substr(0, cut)) + "+\r\n";
        rest.remove_prefix(cut);
    }
    return out + quoted(rest) + ";\r\n";
}

std::string builtInLayout(const std::string& text, int language, compiler::CompilerTables& tables,
                          const machine::Settings& settings, machine::PCodeStore& pcode)
{
    const std::optional<std::string> formatted = formatProgram(text, static_cast<compiler::Language>(language), tables,
                                                               settings, pcode, FormatOptions::builtInLayout());
    return formatted ? *formatted : text;
}

std::string exampleFolder(const std::string& homeDir, int language)
{
    // The result ends in a slash: home and 3 give home/BASIC_Examples/.
    return joinPath(homeDir, std::string(languageName(language)) + "_Examples") + "/";
}

std::string groupFolderName(int g)
{
    // Group 2 gives B_ and its caption. g has to be 1 to 5, since only the caption falls back on
    // the first group.
    return std::string(1, static_cast<char>('A' + g - 1)) + "_" + exampleGroup(g).caption;
}

namespace {

// The names in a folder (not "." and ".."), sorted by their bytes; none when it cannot be read.
std::vector<std::string> folderEntries(const std::string& dir, bool filesOnly)
{
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (filesOnly) {
            struct stat st {};
            if (::stat(joinPath(dir, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the first match in scanExampleFolders the same on
    // each run.
    std::sort(names.begin(), names.end());
    return names;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool endsWithNoCase(const std::string& s, std::string_view suffix)
{
    if (s.size() < suffix.size())
        return false;
    // Only s is lowered, so the suffix has to be given in lower case.
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

} // namespace

std::string exportFileName(const std::string& path, const std::string& fallback)
{
    std::string bytes, error;
    if (!fileio::readFile(path, bytes, error))
        return fallback;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // The first line with an opening name tag decides; if the closing tag is not on that line,
        // the rest of the line is the name.
        const size_t open = line.find("<name>");
        if (open == std::string::npos)
            continue;
        const size_t from = open + 6;
        const size_t close = line.find("</name>", from);
        return line.substr(from, close == std::string::npos ? std::string::npos : close - from);
    }
    return fallback;
}

std::vector<FolderLanguage> scanExampleFolders(const std::string& homeDir)
{
    std::vector<FolderLanguage> result;
    for (int language : {Pascal, Java, Basic, Python}) {
        const std::string folder = exampleFolder(homeDir, language);
        struct stat st {};
        // A language without a folder is left out of the result, while one with an empty folder
        // stays in with no groups.
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        FolderLanguage fl;
        fl.language = language;
        const std::vector<std::string> entries = folderEntries(folder, false);
        // Letters are taken without gaps: with folders A_, B_ and D_ the loop stops at C, and D_
        // is not listed. The files inside a group follow the same rule.
        for (char g = 'A'; g <= 'Z'; ++g) {
            const std::string prefix{g, '_'};
            auto match = std::find_if(entries.begin(), entries.end(),
                                      [&](const std::string& e) { return startsWith(e, prefix); });
            if (match == entries.end())
                break;
            FolderGroup group;
            group.caption = match->substr(2);
            const std::string sub = joinPath(folder, *match);
            const std::vector<std::string> files = folderEntries(sub, true);
            for (char f = 'A'; f <= 'Z'; ++f) {
                const std::string filePrefix{f, '_'};
                auto file = std::find_if(files.begin(), files.end(), [&](const std::string& e) {
                    // What follows the last dot has to begin with sk, in either case, so
                    // A_Snake.skp matches and A_Snake.txt does not.
                    const size_t dot = e.rfind('.');
                    if (!startsWith(e, filePrefix) || dot == std::string::npos || dot <= 1 || e.size() < dot + 3)
                        return false;
                    return std::tolower(static_cast<unsigned char>(e[dot + 1])) == 's' &&
                           std::tolower(static_cast<unsigned char>(e[dot + 2])) == 'k';
                });
                if (file == files.end())
                    break;
                FolderExample ex;
                ex.path = joinPath(sub, *file);
                // The caption loses its two-character prefix but keeps the extension; it is also
                // the fallback when a .skx file gives no name of its own.
                ex.caption = file->substr(2);
                if (endsWithNoCase(*file, ".skx"))
                    ex.caption = exportFileName(ex.path, ex.caption);
                group.examples.push_back(std::move(ex));
            }
            fl.groups.push_back(std::move(group));
        }
        result.push_back(std::move(fl));
    }
    return result;
}

} // namespace skelmar::tools

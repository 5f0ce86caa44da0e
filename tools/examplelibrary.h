#pragma once
// The built-in example library: forty graded programs per language in five groups, kept as plain
// source files under examples/<language>/ and compiled in as a generated source; the compact
// token form ("old example format") that the developer command writes and Decode reads; the
// export of the whole library as folders of export files, and the scan of those folders that the
// Help menu can show instead of the built-in list.
//
// Everything here is widget-free: the window, skelmarc and the tests use the same code.
// Languages are numbered as the options file records them: 1 Pascal, 2 Java, 3 BASIC, 4 Python.

#include "compilertables.h"
#include "machine.h"
#include "settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace skelmar::tools {

constexpr int ExampleCount = 40;
constexpr int ExampleGroupCount = 5;

struct ExampleGroup {
    const char* caption;
    int first;
    int last;
};

// Group g (1..5) with its caption and example numbers.
const ExampleGroup& exampleGroup(int g);
// The group of example k (1..40), 0 outside.
int exampleGroupOf(int k);

// The catalogue name of example k in a language (number 20 differs between Pascal and the
// others); empty outside 1..40. Every number has a name, whether or not it has a text.
std::string exampleName(int language, int k);
// Whether the language has a text for example k (Pascal all forty; Java, BASIC and Python fewer).
bool exampleAvailable(int language, int k);
// The source text of example k as the file holds it, with "\n" line ends; empty when none.
std::string exampleSource(int language, int k);
// The path of that file in the source tree ("examples/pascal/05-for-counting-loop.skp"), empty
// when none.
std::string exampleResource(int language, int k);

// ---- the compact example format

// The decoded text: lexemes separated as the format gives them, a carriage return (13) for
// every line-break code.
std::string decodeExample(int language, std::string_view encoded);
// The encoded form of a compiled program: its lexemes (and, in BASIC and Python, a leading
// comment). String literals are written as the source spells them, inner quotes doubled, and a
// character literal holding a space is written with the string-value code, so that every
// program decodes into text that compiles to the same lexemes.
std::string encodeExample(int language, const compiler::LexemeStore& lexemes, const compiler::CommentTable& comments);
// "example.txt": the encoded string as a source fragment "s:='...'+" ... "'...';" cut into
// pieces of at most 65 characters.
std::string exampleFragment(std::string_view encoded);

// ---- loading

// The program laid out with the formatter's built-in layout (comments as written, standard
// spacing, structure keywords in capitals, other words in lower case, wrapping at 105 with a
// left indent of 5), or as it is when its language cannot be formatted. The layout compiles the
// text silently into the tables and the PCode store.
std::string builtInLayout(const std::string& text, int language, compiler::CompilerTables& tables,
                          const machine::Settings& settings, machine::PCodeStore& pcode);

// ---- the library export and the Help menu's folder structure

// home + "Pascal_Examples" etc., with a trailing separator.
std::string exampleFolder(const std::string& homeDir, int language);
// "A_Examples 1 - drawing, counting, and procedures"
std::string groupFolderName(int g);
constexpr const char* LibraryAuthor = "Skelmar System";

struct FolderExample {
    std::string caption;
    std::string path;
};
struct FolderGroup {
    std::string caption;
    std::vector<FolderExample> examples;
};
struct FolderLanguage {
    int language = 0;
    std::vector<FolderGroup> groups;
};
// The Help menu's entries taken from the folder structure: for Pascal, Java, BASIC and Python whose
// folder exists, the lettered group folders from "A" on and, in each, the lettered files whose
// extension begins with ".sk" (an export file's caption is its <name>).
std::vector<FolderLanguage> scanExampleFolders(const std::string& homeDir);
// The text between "<name>" and "</name>" on the first line of the file holding "<name>";
// `fallback` when there is none.
std::string exportFileName(const std::string& path, const std::string& fallback);

} // namespace skelmar::tools

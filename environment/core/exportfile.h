#pragma once
// The export/upload file (.skx): an XML header with the program's name, author, date, time,
// language and command usage, the program text in CDATA with a bare CR after every line, zero
// bytes up to a multiple of 4, then the compiled PCode exactly as a .skc file holds it.
//
// The reader is deliberately forgiving (hand-edited and truncated files open as far as they
// go) and reads only the text; the PCode after the end mark is never read.

#include "machine.h"
#include "tables.h"

#include <string>
#include <string_view>
#include <vector>

namespace skelmar::environment {

struct ExportDetails {
    std::string name;
    std::string author;
    std::string date;
    std::string time;
    int language = 1;
};

// The characters a name or author may hold: space, " ' ( ) + , - . digits : ; @ letters _ ~.
// Everything else (angle brackets, ampersand, slashes, control and non-ASCII characters)
// would break the XML or the upload.
bool isDetailCharacter(char32_t c);
std::string filterDetail(std::string_view text);

// The usage block: one category per used group of commands, each used command as
// "name,level,count,lines" and the category's total.
std::string usageBlock(const compiler::UsageTable& usage);

// The whole file. Name and author pass through filterDetail whatever filled them.
std::string exportFileBytes(const ExportDetails& details, const compiler::UsageTable& usage,
                            const std::vector<std::string>& lines, const machine::PCodeStore& pcode);

// What an export file carries for the editor.
struct ExportText {
    bool hasName = false;
    std::string name;
    int language = 0; // from the <language> element; 0 when absent or unknown
    bool hasCode = false; // the program text's start mark was found
    std::vector<std::string> lines;
};
// Reads the bytes one at a time: the name, the language, then the code lines, where CR, LF,
// CR LF and LF CR each end one line and a zero byte after "]]></code></skx>" ends the text.
ExportText readExportBytes(std::string_view bytes);
bool readExportFile(const std::string& path, ExportText& out, std::string& error);

} // namespace skelmar::environment

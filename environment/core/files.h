#pragma once
// What the environment reads and tests on disk without a widget: the home directory, program
// source files and the program text of an export file.

#include <string>
#include <string_view>
#include <vector>

namespace skelmar::environment {

// The home directory: `executableDir` with a trailing separator, or the root directory when the
// executable's directory is unknown.
std::string homeDirectory(std::string_view executableDir);
// Whether a file can be written there: writes "test.test" holding the line "Test" and deletes it.
bool homeWritable(const std::string& home);

// "dir" + "file", with a separator between them when dir lacks one.
std::string joinPath(std::string_view dir, std::string_view file);
// The directory part (with its trailing separator) and the name part of a path.
std::string directoryOf(std::string_view path);
std::string fileNameOf(std::string_view path);
// The name with its final extension removed or replaced (ext with its dot, or empty).
std::string withExtension(std::string_view name, std::string_view ext);
bool hasDirectory(std::string_view path);

// The lines of a text with CR LF, LF or CR line ends; a final line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// A program source file's lines, bytes as the 8-bit code page. False when it cannot be read.
bool readSourceFile(const std::string& path, std::vector<std::string>& lines);

// What an export file carries for the editor.
struct ExportText {
    bool hasName = false;
    std::string name;
    int language = 0; // from the <language> element; 0 when absent or unknown
    std::vector<std::string> lines;
};
bool readExportFile(const std::string& path, ExportText& out);

// Removes empty lines from the start and the end (lines of spaces stay).
void trimEmptyLines(std::vector<std::string>& lines);

} // namespace skelmar::environment

#pragma once
// What the environment reads and writes on disk without a widget: the home directory, whole
// files (every save goes through a temporary file renamed over the old one), program source
// files, the dialogs' titles and filters, and opening a program file of any kind.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace skelmar::machine {
class Bitmap;
}

namespace skelmar::environment {

// ---- the home directory

// The home directory: `executableDir` with a trailing separator, or the root directory when the
// executable's directory is unknown.
std::string homeDirectory(std::string_view executableDir);
// Whether a file can be written there: writes "test.test" holding the line "Test" and deletes it.
bool homeWritable(const std::string& home);

struct HomeChoice {
    std::string dir;       // with a trailing separator
    bool writable = false;
    bool userData = false; // the executable's directory could not be written; this is the user's
};
// The executable's directory when it can be written. A system-wide install cannot be, so a
// learner there gets `userDataDir` instead (created when missing) to keep Default.sko and the
// example folders in. When neither can be written, the executable's directory, not writable.
// An installed copy (its data folder holds share/skelmar/installed beside bin/) always prefers
// the user's data directory.
HomeChoice chooseHome(std::string_view executableDir, const std::string& userDataDir);
bool installedCopy(std::string_view executableDir);
// Where this user's application data lives: $XDG_DATA_HOME/Skelmar, else ~/.local/share/Skelmar.
std::string userDataDirectory();

// ---- paths

// "dir" + "file", with a separator between them when dir lacks one.
std::string joinPath(std::string_view dir, std::string_view file);
// The directory part (with its trailing separator) and the name part of a path.
std::string directoryOf(std::string_view path);
std::string fileNameOf(std::string_view path);
// The name with its final extension removed or replaced (ext with its dot, or empty).
std::string withExtension(std::string_view name, std::string_view ext);
bool hasDirectory(std::string_view path);
// Whether two directory names mean the same directory ("/a/b", "/a/b/" and "/a/./b/" do).
bool sameDirectory(std::string_view a, std::string_view b);
// Creates the folder and every missing folder above it; true when it is a folder afterwards.
bool makeDirectories(const std::string& path);

// ---- whole files (paths are the file system's own bytes)

// The most a program source or an export file's text may hold; a longer file (or /dev/zero) is
// refused once it has given that much.
inline constexpr size_t SourceReadLimit = 16u * 1024u * 1024u;

// False with "path: reason" in `error` when the file cannot be read completely or is longer
// than `limit` bytes.
bool readFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   size_t limit = SourceReadLimit);
// Writes a temporary file and renames it over the old one only once everything is written, so a
// failed write leaves the old file whole. False with "path: reason" in `error`.
bool writeFileBytes(const std::string& path, std::string_view bytes, std::string& error);

// A picture as a Windows bitmap, or as PNG when the name ends in ".png" (in any case); written
// like every other file, so a failure leaves the old picture whole.
bool writePicture(const machine::Bitmap& image, const std::string& path, std::string& error);

// ---- program text

// The lines of a text with CR LF, LF or CR line ends; a final line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);
// The editor's lines: the text split at each "\n", an empty last line too; none for no text.
std::vector<std::string> editorLines(std::string_view text);
// The lines joined by "\n", as the editor holds them.
std::string joinLines(const std::vector<std::string>& lines);
// Removes empty lines from the start and the end (lines of spaces stay).
void trimEmptyLines(std::vector<std::string>& lines);

// A program source file: each line followed by CR LF (the last one too), one byte a character.
std::string sourceFileBytes(const std::vector<std::string>& lines);
bool writeSourceFile(const std::string& path, const std::vector<std::string>& lines, std::string& error);
// The lines of a source file with any line ends, bytes as the 8-bit code page; a UTF-8
// byte-order mark at the start is skipped.
bool readSourceFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

// A program as opening a file gives it to a slot.
struct LoadedProgram {
    bool isExport = false;
    bool hasName = false; // an export file named its program
    std::string name;
    int language = 0;     // the file's language: its extension, or an export file's <language>; 0 unknown
    std::vector<std::string> lines; // without empty lines at the start and the end
};
// Reads a source file or, when the final extension is .skx, an export file.
bool readProgramFile(const std::string& path, LoadedProgram& out, std::string& error);

// ---- file dialogs

enum class FileKind { OpenSource, SaveSource, SavePCode, SaveExport, SavePicture, LoadOptions, SaveOptions };

struct FileDialogSpec {
    std::string title;
    std::string defaultExtension; // without the dot
    std::string filter;           // "description|pattern|description|pattern..."
    bool save = false;            // asks before overwriting; otherwise the file must exist
};
FileDialogSpec fileDialogSpec(FileKind kind, int language);
// The filter as Qt's file dialog takes it ("A (*.a);;B (*.b)").
std::string qtFilter(std::string_view filter);

} // namespace skelmar::environment

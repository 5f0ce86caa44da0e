/*
 * Finds a directory the program can write to, handles path names, and moves whole files and
 * program text between disk and memory. The file functions hand the disk work to fileio and put
 * the path in front of its reason when it fails. Opening a program runs from readProgramFile
 * through either the export reader or readSourceFile and splitLines, and both ways end in
 * trimEmptyLines. Saving source goes from sourceFileBytes to writeFileBytes. The home choice
 * builds on the path helpers and on a real trial write. Nothing is kept between calls.
 */
#include "files.h"

#include "exportfile.h"
#include "fileio.h"
#include "languages.h"
#include "picture.h"

#include <cctype>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelmar::environment {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// "/a/./b//c/../" as "/a/b": the names alone, without asking the file system.
std::string cleanPath(std::string_view path)
{
    // Works on a copy with every backslash turned into a slash, so both separators split names
    // alike.
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    const bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= because the name after the last slash may be empty: start then equals the
    // size, substr still accepts it, and end + 1 finishes the loop.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos)
            end = p.size();
        const std::string part = p.substr(start, end - start);
        if (part == "..") {
            // ".." removes the name before it, but not another "..", so "../../x" keeps both. In
            // an absolute path a ".." at the root is dropped: "/../a" becomes "/a".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i > 0 ? "/" : "") + parts[i];
    // A relative path whose names all cancel, such as "a/..", is the current directory.
    return out.empty() ? "." : out;
}

} // namespace

// ---- the home directory -----------------------------------------------------------------

std::string homeDirectory(std::string_view executableDir)
{
    if (executableDir.empty())
        return "/";
    std::string h(executableDir);
    if (!isSeparator(h.back()))
        h += '/';
    return h;
}

bool homeWritable(const std::string& home)
{
    // An existing file of this name is truncated and then deleted, so the name must stay reserved
    // for the probe.
    const std::string probe = home + "test.test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = ::write(fd, "Test\r\n", 6) == 6;
    // close stands first in the condition so that it runs even after a short write; otherwise the
    // descriptor would leak. A failed close also counts as not written.
    written = ::close(fd) == 0 && written;
    // Several copies starting at once share the probe's name: one that finds it already gone
    // still wrote it, and that is all the test asks.
    const bool removed = ::unlink(probe.c_str()) == 0 || errno == ENOENT;
    return written && removed;
}

bool installedCopy(std::string_view executableDir)
{
    // From "/usr/bin" this looks for "/usr/bin/../share/skelmar/installed". An empty directory is
    // ruled out first, since joinPath would then give a path relative to the working directory.
    struct stat st {};
    return !executableDir.empty() && ::stat(joinPath(executableDir, "../share/skelmar/installed").c_str(), &st) == 0;
}

HomeChoice chooseHome(std::string_view executableDir, const std::string& userDataDir)
{
    const std::string home = homeDirectory(executableDir);
    // An installed copy may sit in a folder its user can write to (root, or a private prefix),
    // yet /usr/bin is no place for a learner's options: they go with the user either way.
    const bool installed = installedCopy(executableDir);
    // The order of the tests sets the preference. For an installed copy the probe of its own
    // directory is put off until the user's directory has failed.
    if (!installed && homeWritable(home))
        return {home, true, false};
    // The folder has to exist before homeWritable can create its probe in it. homeDirectory then
    // adds the trailing separator that the probe's name relies on.
    if (!userDataDir.empty() && makeDirectories(userDataDir)) {
        const std::string data = homeDirectory(userDataDir);
        if (homeWritable(data))
            return {data, true, true};
    }
    if (installed && homeWritable(home))
        return {home, true, false};
    return {home, false, false};
}

std::string userDataDirectory()
{
    // The XDG data folder, as desktop programs keep it: $XDG_DATA_HOME, else ~/.local/share.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as its meaning would change with the working directory.
    if (xdg != nullptr && xdg[0] == '/')
        return joinPath(xdg, "Skelmar");
    std::string home;
    // An unset or empty HOME falls back to the password database. The directory is copied into a
    // string at once, because getpwuid returns storage that later calls may overwrite.
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0')
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        home = pw->pw_dir;
    // An empty result makes chooseHome pass over the user's directory.
    if (home.empty())
        return {};
    return joinPath(joinPath(home, ".local/share"), "Skelmar");
}

// ---- paths ------------------------------------------------------------------------------

bool makeDirectories(const std::string& path)
{
    struct stat st {};
    if (path.empty())
        return false;
    // Anything that already exists decides the answer here, so a plain file of that name gives
    // false.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string parent = path;
    // Trailing slashes go first; otherwise the parent of "/a/b/" would come out as "/a/b" itself
    // rather than "/a".
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const size_t slash = parent.rfind('/');
    // Parents are made from the top down by recursion, each call with a shorter path. It stops at
    // the first existing folder, at a name without a slash, or below the root.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(parent.substr(0, slash)))
        return false;
    // Another process may create the folder between the stat and the mkdir. EEXIST is therefore
    // success if a folder is there now.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}


std::string joinPath(std::string_view dir, std::string_view file)
{
    std::string p(dir);
    if (!p.empty() && !isSeparator(p.back()))
        p += '/';
    p += file;
    return p;
}

std::string directoryOf(std::string_view path)
{
    const size_t s = path.find_last_of("/\\");
    // The separator stays with the directory, so directoryOf and fileNameOf joined end to end give
    // back the whole path.
    return s == std::string_view::npos ? std::string() : std::string(path.substr(0, s + 1));
}

std::string fileNameOf(std::string_view path)
{
    const size_t s = path.find_last_of("/\\");
    return std::string(s == std::string_view::npos ? path : path.substr(s + 1));
}

bool hasDirectory(std::string_view path) { return path.find_first_of("/\\") != std::string_view::npos; }

std::string withExtension(std::string_view name, std::string_view ext)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    std::string base(name);
    // A dot counts only after the last separator: "/a.b/prog" with ".skc" becomes "/a.b/prog.skc",
    // not "/a.skc".
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        base.resize(dot);
    return base + std::string(ext);
}

bool sameDirectory(std::string_view a, std::string_view b)
{
    // The empty name is kept apart because cleanPath would turn it into ".", making it equal to
    // "./". Only names are compared, so a symbolic link and its target count as different.
    auto normal = [](std::string_view d) { return d.empty() ? std::string() : cleanPath(d); };
    return normal(a) == normal(b);
}

// ---- whole files ------------------------------------------------------------------------

bool readFileBytes(const std::string& path, std::string& bytes, std::string& error, size_t limit)
{
    if (!fileio::readFile(path, bytes, error, limit)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writeFileBytes(const std::string& path, std::string_view bytes, std::string& error)
{
    if (!fileio::writeFile(path, bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writePicture(const machine::Bitmap& image, const std::string& path, std::string& error)
{
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool png = tail == ".png";
    const std::string bytes = machine::encodePicture(image, png);
    // Returning before the write leaves an existing picture untouched when encoding fails.
    if (bytes.empty()) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    std::string reason;
    if (!fileio::writeFile(path, bytes, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

// ---- program text -----------------------------------------------------------------------

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next line.
            line.clear();
            open = false;
            // Skips the LF of a CR LF pair, which would otherwise add an empty line. "a\r\nb"
            // gives two lines, while "a\n\rb" gives three.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    // Only a last line without a line end is still open here, so "a\n" gives one line and "a"
    // gives one too.
    if (open)
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> editorLines(std::string_view text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    // Whatever follows the last "\n" is a line even when empty: "a\n" gives "a" and "", which
    // joinLines turns back into "a\n".
    lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

void trimEmptyLines(std::vector<std::string>& lines)
{
    size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    size_t last = lines.size();
    // Stopping at first keeps the range valid when every line is empty; the result is then an
    // empty list.
    while (last > first && lines[last - 1].empty())
        --last;
    lines = std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                     lines.begin() + static_cast<std::ptrdiff_t>(last));
}

std::string sourceFileBytes(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool writeSourceFile(const std::string& path, const std::vector<std::string>& lines, std::string& error)
{
    return writeFileBytes(path, sourceFileBytes(lines), error);
}

bool readSourceFile(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    std::string bytes;
    if (!readFileBytes(path, bytes, error, SourceReadLimit))
        return false;
    // Editors that write UTF-8 may start the file with a byte-order mark; it is no character of
    // the program.
    std::string_view text(bytes);
    // substr shortens itself to the text's length, so files under three bytes need no separate
    // check.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    lines = splitLines(text);
    return true;
}

bool readProgramFile(const std::string& path, LoadedProgram& out, std::string& error)
{
    // Cleared before anything is read, so a failed load cannot leave parts of an earlier program
    // in out.
    out = LoadedProgram{};
    if (isExportFile(path)) {
        ExportText e;
        if (!readExportFile(path, e, error))
            return false;
        // The reader opens a cut-short file as far as it goes, but a file without the program
        // text's mark is no export file at all (an empty one, or something else renamed).
        if (!e.hasCode) {
            error = path + (e.hasName ? ": not an export file (the program text is missing)"
                                      : ": not an export file (no export header or program text)");
            return false;
        }
        out.isExport = true;
        out.hasName = e.hasName;
        out.name = std::move(e.name);
        out.language = e.language;
        out.lines = std::move(e.lines);
    } else {
        if (!readSourceFile(path, out.lines, error))
            return false;
        out.language = languageOfExtension(path);
    }
    trimEmptyLines(out.lines);
    return true;
}

// ---- file dialogs -----------------------------------------------------------------------

FileDialogSpec fileDialogSpec(FileKind kind, int language)
{
    // The row supplies the dialect's name and the last letter of its extension, which only the
    // source dialogs use.
    const LanguageRow& row = languageRow(language);
    const std::string letter(1, row.letter);
    const std::string all = "All files (*.*)|*.*";
    // Unlike the other filters this one ends in "|", so it can be set directly before the "All
    // files" pair.
    const std::string exportFilter = "Skelmar Graphics Export Format (*.skx)|*.skx|";
    const std::string sourceFilter = std::string("Skelmar Graphics ") + row.name + " (*.sk" + letter + ")|*.sk" +
                                     letter + "|" + exportFilter + all;
    const std::string optionsFilter = "Skelmar Graphics Options (*.sko)|*.sko|" + all;
    switch (kind) {
    case FileKind::OpenSource:
        return {std::string("Load ") + row.dialect + " file", "sk" + letter, sourceFilter, false};
    case FileKind::SaveSource:
        return {std::string("Save ") + row.dialect + " file", "sk" + letter, sourceFilter, true};
    case FileKind::SavePCode:
        return {"Save Compiled PCode", "skc", "Skelmar Graphics Compiled PCode (*.skc)|*.skc|" + all, true};
    case FileKind::SaveExport:
        return {"Save Export/Upload file", "skx", exportFilter + all, true};
    case FileKind::SavePicture:
        return {"Save Image", "bmp", "Bitmaps (*.bmp)|*.bmp|" + all, true};
    case FileKind::LoadOptions:
        return {"Load Options", "sko", optionsFilter, false};
    case FileKind::SaveOptions:
        return {"Save Options", "sko", optionsFilter, true};
    }
    return {};
}

std::string qtFilter(std::string_view filter)
{
    // The descriptions name their patterns in brackets, which is what Qt reads.
    std::string out;
    size_t start = 0;
    for (int field = 0; start <= filter.size(); ++field) {
        size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos)
            bar = filter.size();
        // Fields alternate between description and pattern, and the even ones are descriptions. "A
        // (*.a)|*.a|B (*.b)|*.b" keeps fields 0 and 2 and gives "A (*.a);;B (*.b)".
        if (field % 2 == 0) {
            if (!out.empty())
                out += ";;";
            out += filter.substr(start, bar - start);
        }
        start = bar + 1;
    }
    return out;
}

} // namespace skelmar::environment

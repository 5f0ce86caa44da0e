#include "files.h"

#include "languages.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace skelmar::environment {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The text between the first `open` and the following `close`, when both are there.
bool between(const std::string& text, std::string_view open, std::string_view close, std::string& out)
{
    const size_t a = text.find(open);
    if (a == std::string::npos)
        return false;
    const size_t b = text.find(close, a + open.size());
    if (b == std::string::npos)
        return false;
    out = text.substr(a + open.size(), b - a - open.size());
    return true;
}

} // namespace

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
    const std::string probe = home + "test.test";
    {
        std::ofstream f(probe, std::ios::binary);
        if (!f)
            return false;
        f << "Test\r\n";
        f.close();
        if (!f)
            return false;
    }
    return std::remove(probe.c_str()) == 0;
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
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash))
        base.resize(dot);
    return base + std::string(ext);
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(std::move(line));
    return lines;
}

bool readSourceFile(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    lines = splitLines(text);
    return true;
}

bool readExportFile(const std::string& path, ExportText& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    out = ExportText{};
    std::string head;
    char c;
    bool ended = false;
    while (head.find("</name>") == std::string::npos) {
        if (!f.get(c)) {
            ended = true;
            break;
        }
        head += c;
    }
    if (!ended && between(head, "<name>", "</name>", out.name))
        out.hasName = true;
    while (!ended && head.find("<code><![CDATA[") == std::string::npos) {
        if (!f.get(c)) {
            ended = true;
            break;
        }
        head += c;
    }
    std::string word;
    if (between(head, "<language>", "</language>", word))
        for (int l = Pascal; l <= Python; ++l)
            if (word == languageRow(l).name)
                out.language = l;
    if (ended)
        return true;

    // Code lines: CR, LF, CR LF and LF CR each end one line; blank lines stay. A zero byte after
    // the closing mark ends the text (the binary PCode follows it).
    std::string line;
    int returns = 0, feeds = 0;
    while (f.get(c)) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 && line == "]]></code></skx>")
            return true;
        if ((b >= 32 && b <= 126) || b == 9 || b >= 128) {
            line += c;
            returns = feeds = 0;
        } else if (b == 10) {
            if (++feeds > returns) {
                out.lines.push_back(std::move(line));
                line.clear();
            }
        } else if (b == 13) {
            if (++returns > feeds) {
                out.lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    return true;
}

void trimEmptyLines(std::vector<std::string>& lines)
{
    size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    size_t last = lines.size();
    while (last > first && lines[last - 1].empty())
        --last;
    lines = std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                     lines.begin() + static_cast<std::ptrdiff_t>(last));
}

} // namespace skelmar::environment

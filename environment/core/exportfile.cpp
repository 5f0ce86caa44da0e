#include "exportfile.h"

#include "files.h"
#include "languages.h"
#include "pcodefile.h"

namespace skelmar::environment {

namespace {

constexpr std::string_view NameEnd = "</name>";
constexpr std::string_view CodeStart = "<code><![CDATA[";
constexpr std::string_view EndMark = "]]></code></skx>";

bool endsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && std::string_view(text).substr(text.size() - tail.size()) == tail;
}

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

// Bytes the code section keeps: the printable ones, and tabs and the upper half of the code page
// as well, so that a program survives its own export unchanged.
bool kept(unsigned char b) { return (b >= 32 && b <= 126) || b == 9 || b >= 128; }

} // namespace

bool isDetailCharacter(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case ' ': case '"': case '\'': case '(': case ')': case '+': case ',': case '-': case '.':
    case ':': case ';': case '@': case '_': case '~':
        return true;
    default:
        return false;
    }
}

std::string filterDetail(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (isDetailCharacter(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

std::string usageBlock(const compiler::UsageTable& usage)
{
    std::string out;
    std::string pending;
    bool hasPending = false;
    int64_t total = 0;
    for (int i = 0; i < usage.count; ++i) {
        const compiler::Texpritem& e = usage[i];
        if (e.kind == compiler::UsageHeading) {
            pending = e.name;
            hasPending = true;
            total = 0;
            continue;
        }
        if (e.count > 0) {
            if (hasPending) {
                out += "<category><name>" + pending + "</name><commands>\r";
                hasPending = false;
            }
            out += e.name + "," + std::to_string(e.level) + "," + std::to_string(e.count) + "," + e.lines + "\r";
            total += e.count;
        }
        if (e.kind == compiler::UsageLastItem) {
            if (total > 0)
                out += "</commands><total>" + std::to_string(total) + "</total></category>\r";
            total = 0;
        }
    }
    return out;
}

std::string exportFileBytes(const ExportDetails& d, const compiler::UsageTable& usage,
                            const std::vector<std::string>& lines, const machine::PCodeStore& pcode)
{
    std::string out = "<skx><name>" + filterDetail(d.name) + "</name>";
    out += "<author>" + filterDetail(d.author) + "</author>";
    out += "<date>" + d.date + "</date>";
    out += "<time>" + d.time + "</time>";
    out += std::string("<language>") + languageRow(d.language).name + "</language>";
    out += "<usage>" + usageBlock(usage) + "</usage>";
    out += CodeStart;
    for (const std::string& line : lines) {
        out += line;
        out += '\r';
    }
    out += EndMark;
    // At least four zero bytes end the text for the reader; the PCode then starts on a word.
    out.append(4, '\0');
    while (out.size() % 4 != 0)
        out += '\0';
    out += machine::encodePCode(pcode);
    return out;
}

ExportText readExportBytes(std::string_view bytes)
{
    ExportText out;
    size_t pos = 0;
    std::string head;

    // Each search tests the tail only: the text did not contain the mark one byte earlier.
    bool foundName = false;
    while (pos < bytes.size()) {
        head += bytes[pos++];
        if (endsWith(head, NameEnd)) {
            foundName = true;
            break;
        }
    }
    if (foundName && between(head, "<name>", NameEnd, out.name))
        out.hasName = true;

    bool foundCode = head.find(CodeStart) != std::string::npos;
    while (!foundCode && pos < bytes.size()) {
        head += bytes[pos++];
        foundCode = endsWith(head, CodeStart);
    }
    std::string word;
    if (between(head, "<language>", "</language>", word))
        for (int l = Pascal; l <= Python; ++l)
            if (word == languageRow(l).name)
                out.language = l;
    if (!foundCode)
        return out;
    out.hasCode = true;

    std::string line;
    int returns = 0, feeds = 0; // line ends seen since the last kept byte
    while (pos < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[pos++]);
        if (b == 0 && line == EndMark)
            return out;
        if (kept(b)) {
            line += static_cast<char>(b);
            returns = feeds = 0;
        } else if (b == '\n') {
            if (++feeds > returns) {
                out.lines.push_back(std::move(line));
                line.clear();
            }
        } else if (b == '\r') {
            if (++returns > feeds) {
                out.lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    // A file cut short keeps the text of its last line (but not a closing mark without its zeros).
    if (!line.empty() && line != EndMark)
        out.lines.push_back(std::move(line));
    return out;
}

bool readExportFile(const std::string& path, ExportText& out, std::string& error)
{
    std::string bytes;
    // The text a source may hold, then the largest compiled PCode.
    constexpr size_t limit = SourceReadLimit + 4 * (3 + size_t(machine::MaxPCodeLines) * (machine::MaxLineValues + 1));
    if (!readFileBytes(path, bytes, error, limit))
        return false;
    out = readExportBytes(bytes);
    return true;
}

} // namespace skelmar::environment

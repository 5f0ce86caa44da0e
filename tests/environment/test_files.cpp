// Program files, the export file and the home directory: exact bytes written, the tolerant
// readers, failures reported, and arbitrary bytes never crashing a reader.

#include "exportfile.h"
#include "files.h"
#include "languages.h"
#include "pcodefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "raster.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

using namespace skelmar;
using namespace std::string_literals;
using environment::ExportText;

namespace {

// Reports a failed read without ending the test, because gtest's ASSERT macros need a function
// that returns void. After a failure the caller gets whatever bytes holds, so its own comparison
// usually fails as well.
std::string slurp(const std::string& path)
{
    std::string bytes, error;
    EXPECT_TRUE(environment::readFileBytes(path, bytes, error)) << error;
    return bytes;
}

// ASSERT_TRUE leaves only this function, so a test that calls spit runs on after a failed write
// and has to notice the missing file itself.
void spit(const std::string& path, const std::string& bytes)
{
    std::string error;
    ASSERT_TRUE(environment::writeFileBytes(path, bytes, error)) << error;
}

// QTemporaryDir deletes the directory and its contents when it is destroyed, so paths from path()
// are good only while the object lives. path() just composes a name and creates nothing; tests
// make the files and subdirectories they need.
struct TempDir {
    QTemporaryDir dir;
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

// The usage and PCode of the hand-made fixture tests/data/export/layout.skx.
void fixtureUsage(compiler::UsageTable& usage)
{
    usage.reset();
    // "forward" is recorded twice with other names in between, so the table also holds a name that
    // is used more than once. The same calls feed the round trip and random byte tests.
    usage.recordUse("forward", 3);
    usage.recordUse("back", 4);
    usage.recordUse("colour", 4);
    usage.recordUse("if", 5);
    usage.recordUse("square", 6);
    usage.recordUse("forward", 7);
    usage.markLast();
}

void fixturePCode(machine::PCodeStore& store)
{
    store.clear();
    // Lines and values both count from 1: last = 2 means lines[1] and lines[2] are in use, and
    // count = 3 means values[1] to values[3]. The values cover a small number, a negative one, one
    // too large for a byte (300) and the largest signed 32-bit integer.
    store.last = 2;
    store.entryLine = 1;
    store.mainMemory = 20;
    store.lines[1].count = 3;
    store.lines[1].values[1] = 1;
    store.lines[1].values[2] = -2;
    store.lines[1].values[3] = 300;
    store.lines[2].count = 1;
    store.lines[2].values[1] = 0x7FFFFFFF;
}

// The text is handled as bytes, not as UTF-8: \xe9 alone would be malformed UTF-8 and has to come
// through unchanged. The tab and the empty line must survive too.
const std::vector<std::string> fixtureLines = {"REM spiral", "\tFORWARD(10)", "", "caf\xe9", "END"};

TEST(ExportFile, WrittenBytesMatchTheHandMadeFixture)
{
    compiler::UsageTable usage;
    fixtureUsage(usage);
    machine::PCodeStore pcode;
    fixturePCode(pcode);
    // Characters that would break the header are dropped whatever filled the fields.
    const environment::ExportDetails details{"Spiral <1>", "Ann O'Neil/\\&", "22/12/2024", "10:15:00", environment::Basic};
    const std::string written = environment::exportFileBytes(details, usage, fixtureLines, pcode);
    // One comparison covers header, usage, text, padding and PCode, so a change to the format, or
    // to fixtureUsage, fixturePCode or fixtureLines, needs a matching change in layout.skx.
    EXPECT_EQ(written, slurp(SKELMAR_TEST_DATA "/export/layout.skx"));
}

TEST(ExportFile, RoundTripKeepsTextNameLanguageAndPCode)
{
    compiler::UsageTable usage;
    fixtureUsage(usage);
    machine::PCodeStore pcode;
    fixturePCode(pcode);
    // Empty lines at the start, in the middle and at the end must all come back. readExportBytes
    // does no trimming; that happens in readProgramFile, as the program file test shows.
    const std::vector<std::string> lines = {"", "  indented\t(tab)", "", "", "high \xe0\xff bytes", "last", ""};
    for (int language : {environment::Pascal, environment::Java, environment::Basic, environment::Python}) {
        const environment::ExportDetails details{"Name", "Author", "d", "t", language};
        const std::string bytes = environment::exportFileBytes(details, usage, lines, pcode);
        const ExportText read = environment::readExportBytes(bytes);
        EXPECT_TRUE(read.hasName);
        EXPECT_EQ(read.name, "Name");
        EXPECT_EQ(read.language, language);
        EXPECT_EQ(read.lines, lines);

        // The PCode block starts on a word boundary at least four zero bytes after the end mark.
        const size_t mark = bytes.find("]]></code></skx>") + 16;
        // The end mark is 16 characters long, so mark is the offset just past it. Skipping four
        // bytes and rounding up to a multiple of four gives four to seven zeros: a mark at 1000
        // puts the PCode at 1004, a mark at 1001 moves it from 1005 on to 1008.
        size_t start = mark + 4;
        while (start % 4 != 0)
            ++start;
        EXPECT_EQ(bytes.substr(mark, start - mark), std::string(start - mark, '\0'));
        machine::PCodeStore back;
        std::string reason;
        ASSERT_TRUE(machine::decodePCode(bytes.data() + start, bytes.size() - start, back, reason)) << reason;
        // The two stores are compared through their encoded bytes, which spares a field by field
        // comparison and also shows that encoding a decoded store gives the same block again.
        EXPECT_EQ(machine::encodePCode(back), machine::encodePCode(pcode));
    }
}

// A two-character line end counts once. With \r\n the doubled end after "one" is \r\n\r\n and must
// give a single empty line, not three, and the end after "three" must not open a further line.
TEST(ExportReader, EachKindOfLineEndEndsOneLine)
{
    const std::vector<std::string> expected = {"one", "", "two", "three"};
    for (const char* end : {"\r", "\n", "\r\n", "\n\r"}) {
        const std::string e = end;
        // The s suffix makes the zeros a std::string of length four; as a plain C string they
        // would add nothing. A zero after the end mark is what tells it from program text that
        // happens to contain the same characters.
        const std::string file =
            "<skx><name>n</name><code><![CDATA[one" + e + e + "two" + e + "three" + e + "]]></code></skx>" + "\0\0\0\0"s;
        EXPECT_EQ(environment::readExportBytes(file).lines, expected) << "line end " << int(end[0]) << " " << e.size();
    }
}

TEST(ExportReader, DamagedAndTruncatedFilesGiveWhatWasThere)
{
    const std::string head = "<skx><name>Spiral</name><author>a</author><language>BASIC</language><usage></usage>";
    struct Case {
        const char* what;
        std::string bytes;
        bool hasName;
        std::string name;
        int language;
        std::vector<std::string> lines;
    };
    // Language 0 stands for none recognised, and a name counts only when both its tags are
    // present. An end mark closes the text when a zero or the end of the data follows it. The
    // literal with \x01 is split before "b" because a hex escape takes in every hex digit after
    // it, so "\x01b" would be one character. In that case the second line holds only \x7f, which
    // is dropped, leaving an empty line.
    const std::vector<Case> cases = {
        {"empty file", "", false, "", 0, {}},
        {"cut inside the name", "<skx><name>Spi", false, "", 0, {}},
        {"no code section", head, true, "Spiral", environment::Basic, {}},
        {"closing name without an opening one", "<skx></name><code><![CDATA[x\r", false, "", 0, {"x"}},
        {"unknown language", "<skx><name>a</name><language>Cobol</language><code><![CDATA[x\r", true, "a", 0, {"x"}},
        {"cut inside a line", head + "<code><![CDATA[a\rbc", true, "Spiral", environment::Basic, {"a", "bc"}},
        {"end mark without its zeros", head + "<code><![CDATA[a\r]]></code></skx>", true, "Spiral", environment::Basic, {"a"}},
        {"nothing after the end mark is read",
         head + "<code><![CDATA[a\r]]></code></skx>\0x\ry\r"s, true, "Spiral", environment::Basic, {"a"}},
        {"control bytes are dropped, zeros inside a line too",
         head + "<code><![CDATA[a\x01" "b\0c\x1f\r\x7f\r"s, true, "Spiral", environment::Basic, {"abc", ""}},
        {"a control byte does not end a run of line ends",
         head + "<code><![CDATA[a\r\x02\nb\r"s, true, "Spiral", environment::Basic, {"a", "b"}},
        {"a line holding the end mark text is kept when no zero follows",
         head + "<code><![CDATA[]]></code></skx>\rz\r", true, "Spiral", environment::Basic, {"]]></code></skx>", "z"}},
    };
    for (const Case& c : cases) {
        const ExportText e = environment::readExportBytes(c.bytes);
        EXPECT_EQ(e.hasName, c.hasName) << c.what;
        EXPECT_EQ(e.name, c.name) << c.what;
        EXPECT_EQ(e.language, c.language) << c.what;
        EXPECT_EQ(e.lines, c.lines) << c.what;
    }
}

// The fixed seed repeats the same inputs on each run, so a failing round can be reproduced. Even
// rounds use up to 299 random bytes; odd rounds damage a valid file, which gets past the header
// and into the code section far more often than noise would.
TEST(ExportReader, ArbitraryBytesNeverCrashAndNeverYieldLineBreaks)
{
    compiler::UsageTable usage;
    fixtureUsage(usage);
    machine::PCodeStore pcode;
    fixturePCode(pcode);
    const std::string valid = environment::exportFileBytes({"n", "a", "d", "t", 1}, usage, fixtureLines, pcode);
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            bytes.resize(random() % 300);
            for (char& c : bytes)
                c = static_cast<char>(random());
        } else {
            // The + 1 lets the cut fall anywhere from an empty string to the whole file. Up to
            // seven bytes are then overwritten, and the empty() test in the loop keeps the modulo
            // below from dividing by zero.
            bytes = valid.substr(0, random() % (valid.size() + 1));
            for (int n = static_cast<int>(random() % 8); n > 0 && !bytes.empty(); --n)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        const ExportText e = environment::readExportBytes(bytes);
        // The search set is a std::string with the zero appended as a character, so three bytes
        // are looked for: \r, \n and \0. A C string would stop at the zero and leave it out.
        for (const std::string& line : e.lines)
            ASSERT_EQ(line.find_first_of("\r\n"s + '\0'), std::string::npos);
        // Nothing is asserted about these two calls; they only have to come back from arbitrary
        // input without crashing.
        std::vector<std::string> lines = environment::splitLines(bytes);
        environment::trimEmptyLines(lines);
    }
}

TEST(ExportFile, DetailFilterKeepsOnlyWhatTheHeaderCanHold)
{
    EXPECT_EQ(environment::filterDetail("Az09 \"'()+,-.:;@_~"), "Az09 \"'()+,-.:;@_~");
    // Each letter from a to g is followed by characters that must go, so the result shows that
    // dropped characters leave no gap or substitute. By the same rule a name such as "Spiral <1>"
    // becomes "Spiral 1".
    EXPECT_EQ(environment::filterDetail("<a>&b/c\\d\te\r\nf\xe9g!#$%*=?[]^`{|}"), "abcdefg");
}

TEST(SourceFile, WrittenWithCrLfAndReadBackLineForLine)
{
    TempDir t;
    const std::vector<std::string> lines = {"PROGRAM p;", "\tforward(10)  ", "", "caf\xe9"};
    const std::string path = t.path("p.skp");
    std::string error;
    ASSERT_TRUE(environment::writeSourceFile(path, lines, error)) << error;
    // Each line is written with its own \r\n, the last one included, and trailing blanks are kept.
    // On reading, the final \r\n closes the last line without adding an empty one.
    EXPECT_EQ(slurp(path), "PROGRAM p;\r\n\tforward(10)  \r\n\r\ncaf\xe9\r\n");
    std::vector<std::string> back;
    ASSERT_TRUE(environment::readSourceFile(path, back, error)) << error;
    EXPECT_EQ(back, lines);

    // The editor's lines: an empty last line is a line of its own, an empty editor has none.
    EXPECT_EQ(environment::editorLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_TRUE(environment::editorLines("").empty());
}

TEST(ProgramFile, AnyLineEndsTrimmedAndTheLanguageFromTheFile)
{
    TempDir t;
    // The directory name itself ends in .skx, so the case work.skx/p.skp fails if the extension is
    // searched for in the whole path instead of the file name.
    QDir(t.dir.path()).mkdir("work.skx");
    struct Case {
        const char* name;
        std::string bytes;
        int language;
        bool isExport;
        std::vector<std::string> lines;
    };
    // Empty lines go at both ends but stay in the middle, and a line of two blanks between others
    // is kept. For source files the language follows the extension in either case, with 0 for an
    // unknown one such as .txt. An export file takes it from its header, so bare.skx, which has no
    // language tag, also gives 0.
    const std::vector<Case> cases = {
        {"lf.skb", "\n\nREM a\n\n  \nEND\n\n", environment::Basic, false, {"REM a", "", "  ", "END"}},
        {"cr.SKY", "# a\rdef main():\r", environment::Python, false, {"# a", "def main():"}},
        {"work.skx/p.skp", "x\r\n", environment::Pascal, false, {"x"}},
        {"notes.txt", "x", 0, false, {"x"}},
        {"e.SKX", "<skx><name>Named</name><language>Python</language><code><![CDATA[\r# a\r\r]]></code></skx>\0"s,
         environment::Python, true, {"# a"}},
        {"bare.skx", "<skx><name>b</name><code><![CDATA[x\r", 0, true, {"x"}},
    };
    for (const Case& c : cases) {
        spit(t.path(c.name), c.bytes);
        environment::LoadedProgram p;
        std::string error;
        ASSERT_TRUE(environment::readProgramFile(t.path(c.name), p, error)) << c.name << error;
        EXPECT_EQ(p.language, c.language) << c.name;
        EXPECT_EQ(p.isExport, c.isExport) << c.name;
        EXPECT_EQ(p.lines, c.lines) << c.name;
    }
}

TEST(Files, ReadAndWriteFailuresAreReportedWithTheFile)
{
    TempDir t;
    std::string bytes, error;
    EXPECT_FALSE(environment::readFileBytes(t.path("missing.skp"), bytes, error));
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the path and ": ". The wording after that is left open.
    EXPECT_EQ(error.rfind(t.path("missing.skp") + ": ", 0), 0u) << error;
    error.clear();
    // An empty name makes path() yield the temporary directory itself, which exists but cannot be
    // read as a file.
    EXPECT_FALSE(environment::readFileBytes(t.path(""), bytes, error)) << "a directory is not a file";
    EXPECT_FALSE(error.empty());

    // A file where a directory should be: nothing can be written beneath it.
    spit(t.path("plain"), "old");
    error.clear();
    EXPECT_FALSE(environment::writeFileBytes(t.path("plain") + "/p.skp", "new", error));
    EXPECT_EQ(error.rfind(t.path("plain") + "/p.skp: ", 0), 0u) << error;
    EXPECT_EQ(slurp(t.path("plain")), "old");

    error.clear();
    EXPECT_FALSE(environment::writePicture(machine::Bitmap(), t.path("c.bmp"), error)) << "an empty picture";
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(t.path("c.bmp"))));
    // The exact list of files shows that the failed write and the refused picture left neither a
    // partial result nor a working file beside "plain".
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files), QStringList{"plain"}) << "no temporary file is left behind";
}

TEST(Files, PicturesAsBitmapOrPng)
{
    TempDir t;
    // Width and height differ, so swapping them shows up. A row of 7 pixels takes 21 bytes at 24
    // bits per pixel, which a bitmap pads to 24, so wrong row padding would shift the later rows.
    machine::Bitmap image(7, 5);
    image.setPixel(3, 2, 0xFF0000);
    // This is the last pixel of the last row, and its three colour bytes all differ, so exchanged
    // channels or rows written in the wrong order are noticed.
    image.setPixel(6, 4, 0x123456);
    for (const char* name : {"c.bmp", "c.PNG", "c.other"}) {
        std::string error;
        ASSERT_TRUE(environment::writePicture(image, t.path(name), error)) << error;
        const std::string bytes = slurp(t.path(name));
        // The extension is matched without regard to case, and an unknown one falls back to a
        // bitmap.
        const bool png = std::string(name) == "c.PNG";
        EXPECT_EQ(bytes.substr(0, png ? 4 : 2), png ? "\x89PNG" : "BM") << name;
        int w = 0, h = 0, channels = 0;
        // The final 3 asks stb for three bytes per pixel whatever the file stores, in rows without
        // padding. Pixel (3, 2) therefore starts at 3 * (2 * 7 + 3) = 51.
        unsigned char* back = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &w, &h, &channels, 3);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(std::pair(w, h), std::pair(7, 5)) << name;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const unsigned char* p = back + 3 * (y * 7 + x);
                // The bytes read back are joined as 0xRRGGBB. The mask removes anything the bitmap
                // keeps above the low 24 bits, which the decoded picture cannot hold.
                EXPECT_EQ(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], image.pixel(x, y) & 0xFFFFFF) << name;
            }
        stbi_image_free(back);
    }
}

TEST(HomeDirectory, ExecutableDirectoryOrTheUsersDataDirectory)
{
    TempDir t;
    // A writable program directory wins although a data directory is offered too. The chosen
    // directory comes back with a trailing slash, so a file name can be appended directly.
    environment::HomeChoice h = environment::chooseHome(t.dir.path().toStdString(), t.path("data"));
    EXPECT_EQ(h.dir, t.dir.path().toStdString() + "/");
    EXPECT_TRUE(h.writable);
    EXPECT_FALSE(h.userData);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(h.dir + "test.test"))) << "the probe is deleted again";

    // A system-wide install: the learner's own data directory, created on demand.
    const std::string data = t.path("share/Skelmar");
    h = environment::chooseHome("/nonexistent/skelmar/bin", data);
    EXPECT_EQ(h.dir, data + "/");
    EXPECT_TRUE(h.writable);
    EXPECT_TRUE(h.userData);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(data)).isDir());

    // With no data directory to fall back on, the program's own directory is still returned, and
    // writable = false is the caller's sign that nothing can be saved there.
    h = environment::chooseHome("/nonexistent/skelmar/bin", "");
    EXPECT_EQ(h.dir, "/nonexistent/skelmar/bin/");
    EXPECT_FALSE(h.writable);
}

TEST(HomeDirectory, InstalledCopyKeepsItsFilesWithTheUser)
{
    // An installed layout whose bin folder the user could write to: the data folder still wins.
    TempDir t;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.path("usr/bin"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.path("usr/share/skelmar"))));
    // An empty file is enough: its presence at ../share/skelmar/installed, seen from the bin
    // folder, marks the copy as installed. Opening it for writing creates it.
    QFile marker(QString::fromStdString(t.path("usr/share/skelmar/installed")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const std::string data = t.path("home/.local/share/Skelmar");
    EXPECT_TRUE(environment::installedCopy(t.path("usr/bin")));
    environment::HomeChoice h = environment::chooseHome(t.path("usr/bin"), data);
    EXPECT_EQ(h.dir, data + "/");
    EXPECT_TRUE(h.userData);
    // Without a data folder it still runs, from its own folder when that can be written.
    h = environment::chooseHome(t.path("usr/bin"), "");
    EXPECT_EQ(h.dir, t.path("usr/bin") + "/");
    EXPECT_TRUE(h.writable);
    // The marker belongs to the usr tree only; another folder in the same temporary directory does
    // not count as installed.
    EXPECT_FALSE(environment::installedCopy(t.path("home")));
}

TEST(Paths, DirectoriesCompareAfterNormalising)
{
    EXPECT_TRUE(environment::sameDirectory("/a/b", "/a/b/"));
    // Both sides reduce to /a/b once the dot parts and the trailing slash are resolved. An empty
    // path must not be turned into the root on the way.
    EXPECT_TRUE(environment::sameDirectory("/a/./b/", "/a/c/../b"));
    EXPECT_FALSE(environment::sameDirectory("/a/b/", "/a/c/"));
    EXPECT_FALSE(environment::sameDirectory("", "/"));
    EXPECT_EQ(environment::joinPath("/a", "p.skp"), "/a/p.skp");
    // The dot in the directory name is not the start of an extension, so the new one is added at
    // the end and "dir.v2" stays whole.
    EXPECT_EQ(environment::withExtension("dir.v2/p", ".skc"), "dir.v2/p.skc");
}

TEST(FileDialogs, TitlesExtensionsAndFilters)
{
    using environment::FileKind;
    struct Case {
        FileKind kind;
        int language;
        const char* title;
        const char* extension;
        const char* filter;
        bool save;
    };
    // A filter is a list of description|pattern pairs. For source files the language decides the
    // title, the extension and the first pair; the titles and extensions of the other kinds name
    // no language.
    const Case cases[] = {
        {FileKind::OpenSource, environment::Pascal, "Load Skelmar Pascal file", "skp",
         "Skelmar Graphics Pascal (*.skp)|*.skp|Skelmar Graphics Export Format (*.skx)|*.skx|All files (*.*)|*.*", false},
        {FileKind::SaveSource, environment::Basic, "Save Skelmar BASIC file", "skb",
         "Skelmar Graphics BASIC (*.skb)|*.skb|Skelmar Graphics Export Format (*.skx)|*.skx|All files (*.*)|*.*", true},
        {FileKind::OpenSource, environment::Java, "Load Skelmar Java file", "skj",
         "Skelmar Graphics Java (*.skj)|*.skj|Skelmar Graphics Export Format (*.skx)|*.skx|All files (*.*)|*.*", false},
        {FileKind::SaveSource, environment::Java, "Save Skelmar Java file", "skj",
         "Skelmar Graphics Java (*.skj)|*.skj|Skelmar Graphics Export Format (*.skx)|*.skx|All files (*.*)|*.*", true},
        {FileKind::SavePCode, environment::Python, "Save Compiled PCode", "skc",
         "Skelmar Graphics Compiled PCode (*.skc)|*.skc|All files (*.*)|*.*", true},
        {FileKind::SaveExport, environment::Pascal, "Save Export/Upload file", "skx",
         "Skelmar Graphics Export Format (*.skx)|*.skx|All files (*.*)|*.*", true},
        {FileKind::SavePicture, environment::Pascal, "Save Image", "bmp", "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*", true},
        {FileKind::LoadOptions, environment::Pascal, "Load Options", "sko",
         "Skelmar Graphics Options (*.sko)|*.sko|All files (*.*)|*.*", false},
        {FileKind::SaveOptions, environment::Java, "Save Options", "sko",
         "Skelmar Graphics Options (*.sko)|*.sko|All files (*.*)|*.*", true},
    };
    for (const Case& c : cases) {
        const environment::FileDialogSpec s = environment::fileDialogSpec(c.kind, c.language);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.defaultExtension, c.extension) << c.title;
        EXPECT_EQ(s.filter, c.filter) << c.title;
        EXPECT_EQ(s.save, c.save) << c.title;
    }
    // Qt reads the pattern from the parentheses in the description, so the bare pattern of each
    // pair is dropped and the descriptions are joined with ";;". A description without its pattern
    // in parentheses would lose it.
    EXPECT_EQ(environment::qtFilter("Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*"), "Bitmaps (*.bmp);;All files (*.*)");
}

} // namespace

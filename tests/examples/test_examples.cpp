// The built-in example library: every example of every language compiles, teaches with
// comments, runs for a while under scripted input without a run-time error and leaves a
// drawing; the compact format's decoding, its round trips, the library export and the folder
// scan that the Help menu reads.

#include "canvas.h"
#include "examplecommands.h"
#include "files.h"
#include "formatter.h"
#include "frontends.h"
#include "languages.h"
#include "workbench.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace skelmar::environment {
namespace {

using namespace tools;

// A window that is not there: a virtual clock, lines typed from a script, and a learner who keeps
// moving the mouse round the canvas, clicks its squares one after another and presses arrow keys
// and the space bar in turn (never Escape, so that every program keeps running until the
// cycle limit or ten seconds of its own time).
class ScriptedHost : public machine::Host {
public:
    machine::Machine* machine = nullptr;
    std::string input; // typed into the key buffer as soon as there is one
    std::string output;
    bool stopped = false; // the program waited for input that the script does not give
    int64_t waited = 0;
    int64_t nextEvent = 0;
    int step = 0;

    ScriptedHost() { showsStatus = false; }

    // Time that passes only while the program waits, with the learner acting only then: two
    // programs that wait at the same points see the same clock and the same events.
    bool clockByWaits = false;
    int64_t haltAfterMs = 10000;

    int64_t nowMs() override
    {
        return waited + static_cast<int64_t>(machine && !clockByWaits ? machine->cycles / 20000 : 0);
    }
    void canvasImageSize(int& w, int& h) override { w = h = 1000; }
    void outputAppend(const std::string& t) override { output += t; }
    void outputNewLine() override { output += '\n'; }
    void processEvents() override
    {
        typeInput();
        if (!clockByWaits && nowMs() >= nextEvent) {
            nextEvent = nowMs() + 40;
            scriptStep();
        }
    }
    void idle(Wait kind, int64_t remaining) override
    {
        processEvents();
        if (kind == Wait::Line && input.empty() && remaining < 0) {
            stopped = true;
            machine->state = machine::HaltRequested;
            return;
        }
        waited += remaining >= 0 ? std::max<int64_t>(remaining, 1) : 5;
        if (clockByWaits && nowMs() >= nextEvent) {
            nextEvent = nowMs() + 40;
            scriptStep();
        }
        if (waited > haltAfterMs && machine->state == machine::Running)
            machine->state = machine::HaltRequested; // ten seconds of a learner watching are enough
    }

private:
    void typeInput()
    {
        if (!machine || machine->state != machine::Running || input.empty() || machine->peek(1) == 0)
            return;
        machine->charTyped(static_cast<unsigned char>(input.front()));
        input.erase(0, 1);
    }
    void scriptStep()
    {
        if (!machine || machine->state != machine::Running)
            return;
        ++step;
        // The mouse goes round a circle; every fifth step the left button goes down on the
        // next square of a 3 x 3 board in the middle of the canvas, and up again a step later.
        const double a = step * 0.3;
        const int x = 500 + static_cast<int>(300 * std::cos(a)), y = 500 + static_cast<int>(300 * std::sin(a));
        const int phase = step % 5;
        if (phase == 0) {
            const int square = (step / 5) % 9;
            const int sx = 300 + (square % 3) * 200, sy = 300 + (square / 3) * 200;
            machine->mouseMove(sx, sy);
            machine->mouseDown(1, sx, sy, false, false, false, false);
        } else if (phase == 1) {
            machine->mouseUp(1);
            machine->mouseMove(x, y);
        } else if (phase == 2) {
            machine->mouseDown(1, x, y, false, false, false, false); // drag
            machine->mouseMove(x, y);
        } else {
            machine->mouseMove(x, y);
            if (phase == 3)
                machine->mouseUp(1);
        }
        static const int keys[] = {37, 38, 39, 40, 32}; // left, up, right, down, space
        const int key = keys[(step / 3) % 5];
        if (step % 3 == 0)
            machine->keyDown(key, false, false, false);
        else if (step % 3 == 2)
            machine->keyUp(key);
    }
};

// Lines the examples that ask for them are given.
std::string scriptedInput(int language, int k)
{
    switch (k) {
    case 15:
    case 16:
        return "10:30\r";
    case 22:
        return "Sam\r7\r250\r";
    default:
        return {};
    }
}

bool frontEndReady(int language)
{
    ScriptedHost host;
    Workbench bench(host);
    bench.settings.language = language;
    compileProgram(bench, "x", language, false);
    return bench.tables.errors.message != unavailableMessage(language);
}

// Examples whose lesson is text, not a picture.
bool drawsOnCanvas(int k) { return k != 36; }

int distinctColours(const machine::Bitmap& image)
{
    std::set<uint32_t> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y));
            if (seen.size() > 1)
                return static_cast<int>(seen.size());
        }
    return static_cast<int>(seen.size());
}

int commentLetters(const compiler::CommentTable& comments)
{
    int n = 0;
    for (int c = 1; c <= comments.count; ++c)
        for (char ch : comments[c].text)
            n += std::isalpha(static_cast<unsigned char>(ch)) ? 1 : 0;
    return n;
}

struct Compiled {
    bool ok = false;
    std::string error;
    std::vector<std::pair<int, std::string>> lexemes; // kind and text
    std::string encoded;
    int commentLetters = 0;
};

Compiled compileText(int language, const std::string& text)
{
    ScriptedHost host;
    Workbench bench(host);
    host.machine = &bench.machine;
    bench.settings.language = language;
    Compiled c;
    c.ok = compileProgram(bench, text, language, false);
    c.error = bench.tables.errors.message;
    const compiler::LexemeStore& store = bench.tables.currentLexemes();
    for (int n = 1; n <= store.count; ++n) {
        std::string t = store[n].text;
        if (language == Pascal) // the decoder writes keywords as its table does
            for (char& ch : t)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        c.lexemes.emplace_back(store[n].kind, t);
    }
    c.encoded = encodeExample(language, store, bench.tables.comments);
    c.commentLetters = commentLetters(bench.tables.comments);
    return c;
}

std::string withLineFeeds(std::string s)
{
    for (char& c : s)
        if (c == '\r')
            c = '\n';
    return s;
}

class EveryExample : public ::testing::TestWithParam<int> {};

// Each language's examples: compile, comments, a bounded run under the script, a drawing.
TEST_P(EveryExample, CompilesTeachesRunsAndDraws)
{
    const int language = GetParam();
    if (!frontEndReady(language))
        GTEST_SKIP() << languageRow(language).dialect << " cannot compile programs in this build yet";
    int tested = 0;
    for (int k = 1; k <= ExampleCount; ++k) {
        const std::string source = exampleSource(language, k);
        if (source.empty())
            continue;
        ++tested;
        SCOPED_TRACE(exampleResource(language, k));
        ScriptedHost host;
        Workbench bench(host);
        host.machine = &bench.machine;
        bench.settings.language = language;
        bench.tables.symbols.useLanguage(static_cast<compiler::Language>(language));
        const std::string text = exampleText(bench, language, k);
        ASSERT_TRUE(bench.compile(text, true, false, false)) << bench.tables.errors.message;
        EXPECT_GE(commentLetters(bench.tables.comments), 100) << "too few comments for a learner";

        host.input = scriptedInput(language, k);
        bench.machine.seedRandom(7);
        bench.machine.maxCycles = 1500000;
        bench.run();
        EXPECT_NE(bench.machine.stopReason, machine::Machine::Stop::RuntimeError) << bench.machine.errorText;
        EXPECT_NE(bench.machine.stopReason, machine::Machine::Stop::Overflow);
        EXPECT_FALSE(host.stopped) << "waited for input the script does not give";
        if (const char* dir = getenv("EXAMPLE_CANVAS")) // to look at what the script made them draw
        {
            std::string error;
            writePicture(machine::canvasImage(bench.machine), std::string(dir) + "/" + std::to_string(k) + ".png", error);
        }
        if (drawsOnCanvas(k)) {
            EXPECT_GT(distinctColours(machine::canvasImage(bench.machine)), 1) << "the canvas is blank";
        }
    }
    EXPECT_GT(tested, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryExample, ::testing::Values(Pascal, Java, Basic, Python),
                         [](const auto& info) { return std::string(languageRow(info.param).name); });

struct RunResult {
    std::string output;
    machine::Bitmap canvas;
    machine::Machine::Stop stop{};
    std::string error;
};

RunResult runExample(int language, int k)
{
    ScriptedHost host;
    host.clockByWaits = true;
    host.haltAfterMs = 3000;
    Workbench bench(host);
    host.machine = &bench.machine;
    bench.settings.language = language;
    bench.tables.symbols.useLanguage(static_cast<compiler::Language>(language));
    RunResult r;
    if (!bench.compile(exampleText(bench, language, k), true, false, false)) {
        r.error = bench.tables.errors.message;
        return r;
    }
    host.input = scriptedInput(language, k);
    bench.machine.seedRandom(7);
    bench.machine.maxCycles = 30000000;
    bench.run();
    r.output = host.output;
    r.canvas = machine::canvasImage(bench.machine);
    r.stop = bench.machine.stopReason;
    r.error = bench.machine.errorText;
    return r;
}

// Every Java example is its Pascal twin written afresh: with the same seed, the same typed lines
// and the same learner at the mouse and keys, it writes the same text and leaves the same canvas
// after the same time.
TEST(JavaExamples, WriteAndDrawWhatTheirPascalTwinsDo)
{
    int compared = 0;
    for (int k = 1; k <= ExampleCount; ++k) {
        if (!exampleAvailable(Java, k))
            continue;
        SCOPED_TRACE(exampleResource(Java, k));
        ASSERT_TRUE(exampleAvailable(Pascal, k));
        EXPECT_EQ(exampleName(Java, k), exampleName(Pascal, k));
        const RunResult pascal = runExample(Pascal, k), java = runExample(Java, k);
        ASSERT_FALSE(java.canvas.isNull()) << java.error;
        EXPECT_NE(pascal.stop, machine::Machine::Stop::CycleLimit);
        EXPECT_EQ(java.stop, pascal.stop) << java.error;
        EXPECT_EQ(java.output, pascal.output);
        EXPECT_EQ(java.canvas.width(), pascal.canvas.width());
        EXPECT_EQ(java.canvas.height(), pascal.canvas.height());
        int differing = 0;
        for (int y = 0; y < std::min(java.canvas.height(), pascal.canvas.height()); ++y)
            for (int x = 0; x < std::min(java.canvas.width(), pascal.canvas.width()); ++x)
                differing += java.canvas.pixel(x, y) != pascal.canvas.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pixels differ";
        ++compared;
    }
    EXPECT_GE(compared, 31);
}

TEST(Quine, PrintsItsOwnTextAsLoaded)
{
    ScriptedHost host;
    Workbench bench(host);
    host.machine = &bench.machine;
    const std::string text = exampleText(bench, Pascal, 36);
    ASSERT_TRUE(bench.compile(text, true, false, false)) << bench.tables.errors.message;
    bench.run();
    EXPECT_EQ(bench.machine.stopReason, machine::Machine::Stop::Normal);
    // Line by line: the editor's last line has no line end, the output pane's last writeln has.
    std::string expected = withLineFeeds(text);
    if (!expected.empty() && expected.back() != '\n')
        expected += '\n';
    EXPECT_EQ(host.output, expected);
}

TEST(Catalogue, NamesGroupsAndTheNumbersEachLanguageLacks)
{
    EXPECT_EQ(exampleGroupOf(1), 1);
    EXPECT_EQ(exampleGroupOf(12), 1);
    EXPECT_EQ(exampleGroupOf(13), 2);
    EXPECT_EQ(exampleGroupOf(31), 3);
    EXPECT_EQ(exampleGroupOf(37), 4);
    EXPECT_EQ(exampleGroupOf(40), 5);
    EXPECT_EQ(exampleGroupOf(41), 0);
    EXPECT_STREQ(exampleGroup(3).caption, "Examples 3 - smooth movement and interaction");
    EXPECT_EQ(exampleName(Pascal, 20), "Reference parameters (using VAR)");
    EXPECT_EQ(exampleName(Basic, 20), "Reference parameters (using RETURN)");
    EXPECT_EQ(exampleName(Python, 29), "Solar system (using ARRAY)"); // a name even without a text
    EXPECT_EQ(exampleName(Pascal, 0), "");
    EXPECT_EQ(groupFolderName(1), "A_Examples 1 - drawing, counting, and procedures");

    for (int k = 1; k <= ExampleCount; ++k)
        EXPECT_TRUE(exampleAvailable(Pascal, k)) << k;
    EXPECT_EQ(exampleName(Java, 20), "Reference parameters (using RETURN)");
    const std::map<int, std::set<int>> lacking = {{Basic, {29, 31, 36, 37, 40}},
                                                  {Python, {20, 22, 27, 29, 31, 35, 36, 37, 40}},
                                                  {Java, {20, 22, 27, 29, 31, 35, 36, 37, 40}}};
    for (const auto& [language, numbers] : lacking)
        for (int k = 1; k <= ExampleCount; ++k)
            EXPECT_EQ(exampleAvailable(language, k), !numbers.count(k)) << languageRow(language).name << ' ' << k;
}

// The decoding cases of the format's own description, and texts that end inside a text part.
TEST(CompactFormat, Decoding)
{
    const std::string nbsp(1, static_cast<char>(160));
    struct Case {
        int language;
        std::string encoded;
        std::string decoded;
    };
    const Case cases[] = {
        {Pascal, "#ax H^1 *", "begin x := 1 end "},
        {Pascal, "c'a b'" + nbsp, "'a b' "},
        {Pascal, "8?mousex 0\\escape `IdK b'q' d" + std::string("n "), "?mousex \\escape IdK 'q' n "},
        {Pascal, "efeJf", "[ ] [ .. ] "},
        {Pascal, "ax", "x"},          // ends inside an identifier's text
        {Pascal, "c'open", "'open"},  // ends inside a string
        {Basic, "+Xx% IU1 [", "IF x% = 1 \r"},
        {Basic, "3REM hello" + nbsp + "[", "REM hello\r"},
        {Basic, "Y\"a b\"" + nbsp, "\"a b\""},
        {Python, std::string(1, static_cast<char>(105)) + "Tx <Q1 X", "    x = 1 \r"},
        {Python, "eZ# demo" + nbsp + "X", "# demo\r"},
        {Python, "V'no end", "'no end"},
        {Java, "%amain ;<?aforward ;]10 <9", "class main ( ) { forward ( 10 ) ; "},
        {Java, "`\"a b\"" + nbsp + "_' '" + nbsp + "c?mousex b\\escape e]1 ", "\"a b\" ' ' ?mousex \\escape - 1 "},
    };

    for (const Case& c : cases)
        EXPECT_EQ(decodeExample(c.language, c.encoded), c.decoded) << c.encoded;
}

// Encoding then decoding gives text that compiles to the same lexemes, for every example and for
// the literals the format itself cannot carry as written.
TEST(CompactFormat, EncodeDecodeRoundTrips)
{
    std::vector<std::pair<int, std::string>> programs = {
        {Pascal, "PROGRAM q;\nVAR c: char;\n    s: string;\nBEGIN\n c:=' ';\n c:='''';\n s:='it''s';\n s:='a b';\n "
                 "writeln(s+c)\nEND.\n"},
        {Java, "class q { /* none kept */ void main() { char c = ' '; c = '\\''; String s = \"it's \\\"a b\\\"\"; "
               "writeln(s + c + -1 + ?mousex + \\escape + 0x1F); } }\n"},
    };
    for (int language : {Pascal, Java, Basic, Python})

        if (frontEndReady(language))
            for (int k = 1; k <= ExampleCount; ++k)
                if (exampleAvailable(language, k))
                    programs.emplace_back(language, exampleSource(language, k));
    for (const auto& [language, text] : programs) {
        const Compiled original = compileText(language, text);
        ASSERT_TRUE(original.ok) << original.error << '\n' << text;
        const std::string decoded = decodeExample(language, original.encoded);
        const Compiled again = compileText(language, decoded);
        ASSERT_TRUE(again.ok) << again.error << '\n' << decoded;
        EXPECT_EQ(again.lexemes, original.lexemes) << text.substr(0, 60);
        EXPECT_EQ(again.encoded, original.encoded);
    }
}

// What the window shows after loading an encoded example is the example as the built-in layout
// lays it out, apart from the comments the format drops.
TEST(CompactFormat, DecodedExamplesLayOutAsTheirSources)
{
    tools::FormatOptions stripped = tools::FormatOptions::builtInLayout();
    stripped.commentMode = tools::StripAndFormat;
    int compared = 0;
    for (int language : {Pascal, Java, Basic, Python}) {
        if (!tools::canFormat(static_cast<compiler::Language>(language)))
            continue; // its formatter is not part of this build yet
        for (int k = 1; k <= ExampleCount; ++k) {
            if (!exampleAvailable(language, k))
                continue;
            ScriptedHost host;
            Workbench bench(host);
            auto layOut = [&](const std::string& text, const tools::FormatOptions& o) {
                return tools::formatProgram(text, static_cast<compiler::Language>(language), bench.tables,
                                            bench.settings, bench.machine.pcode(), o)
                    .value_or(text);
            };
            const std::string source = exampleSource(language, k);
            const std::string decoded = decodeExample(language, compileText(language, source).encoded);
            EXPECT_EQ(layOut(decoded, stripped), layOut(source, stripped)) << exampleResource(language, k);
            if (language == Pascal || language == Java) { // nothing is lost but the comments
                EXPECT_EQ(layOut(decoded, tools::FormatOptions::builtInLayout()), layOut(source, stripped));
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, ExampleCount);
}

TEST(CompactFormat, PascalEncodingWritesNoComments)
{
    const Compiled c = compileText(Pascal, "PROGRAM p; {a comment}\nBEGIN\n forward(10) {another}\nEND.\n");
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.encoded, "6ap C#aforward E^10 F*I");
}

TEST(CompactFormat, FragmentForTheSystemsTables)
{
    EXPECT_EQ(exampleFragment("#ax H^1 *"), "s:='#ax H^1 *';\r\n");
    EXPECT_EQ(exampleFragment("it's"), "s:='it''s';\r\n");
    // 70 characters with a space at position 58: the first piece ends after it.
    std::string spaced(70, 'x');
    spaced[57] = ' ';
    EXPECT_EQ(exampleFragment(spaced), "s:='" + spaced.substr(0, 58) + "'+\r\n'" + spaced.substr(58) + "';\r\n");
    // A space before position 55 only: the cut is made after position 60.
    std::string early(70, 'y');
    early[10] = ' ';
    EXPECT_EQ(exampleFragment(early), "s:='" + early.substr(0, 60) + "'+\r\n'" + early.substr(60) + "';\r\n");
}

std::map<std::string, std::string> filesUnder(const QString& root)
{
    std::map<std::string, std::string> files;
    QDir dir(root);
    for (const QString& language : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& group : QDir(dir.filePath(language)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(dir.filePath(language + "/" + group)).entryList(QDir::Files)) {
                std::ifstream in((dir.filePath(language + "/" + group + "/" + f)).toStdString(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                files[(language + "/" + group + "/" + f).toStdString()] = s.str();
            }
    return files;
}

TEST(LibraryExport, WritesLetteredFilesAndTheSameFilesAgain)
{
    QTemporaryDir home;
    ScriptedHost host;
    Workbench bench(host);
    host.machine = &bench.machine;
    bench.settings.language = Basic;
    const std::string homeDir = home.path().toStdString() + "/";

    const LibraryExport first = exportLibrary(bench, homeDir, "22/12/2026", "08:00");
    EXPECT_TRUE(first.messages.empty());
    EXPECT_EQ(bench.settings.language, Basic); // kept
    size_t texts = 0;
    for (int language : {Pascal, Java, Basic, Python})
        for (int k = 1; k <= ExampleCount; ++k)
            texts += exampleAvailable(language, k) ? 1 : 0;
    EXPECT_EQ(first.written.size(), texts);
    for (const std::string& path : first.written)
        EXPECT_EQ(path.find("_.skx"), std::string::npos) << path << ": the program has no name";
    const auto once = filesUnder(home.path());
    const LibraryExport second = exportLibrary(bench, homeDir, "22/12/2026", "08:00");
    EXPECT_EQ(filesUnder(home.path()), once);
    EXPECT_EQ(second.written, first.written);

    const std::string group1 = "Pascal_Examples/A_Examples 1 - drawing, counting, and procedures/";
    ASSERT_TRUE(once.count(group1 + "A_simpledrawing.skx"));
    ASSERT_TRUE(once.count("Pascal_Examples/E_Examples 5 - artificial life and social models/C_prisonersdilemma.skx"));
    const std::string& skx = once.at(group1 + "A_simpledrawing.skx");
    EXPECT_EQ(skx.rfind("<skx><name>Simple drawing with pauses</name><author>Skelmar System</author>"
                        "<date>22/12/2026</date><time>08:00</time><language>Pascal</language>",
                        0),
              0u);

    // The Help menu's view of the folders: groups from A on, files from A on, <name> captions.
    const std::vector<FolderLanguage> menu = scanExampleFolders(homeDir);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].language, Pascal);
    ASSERT_EQ(menu[0].groups.size(), 5u);
    EXPECT_EQ(menu[0].groups[0].caption, "Examples 1 - drawing, counting, and procedures");
    const size_t sizes[] = {12, 13, 6, 6, 3};
    for (size_t g = 0; g < 5; ++g)
        EXPECT_EQ(menu[0].groups[g].examples.size(), sizes[g]);
    EXPECT_EQ(menu[0].groups[3].examples[4].caption, "Quine (self-replicating) program");
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[1].language, Java);
    ASSERT_EQ(menu[1].groups.size(), 5u);
    ASSERT_EQ(menu[1].groups[4].examples.size(), 2u);
    EXPECT_EQ(menu[1].groups[4].examples[1].caption, "Schelling's segregation model");
    EXPECT_TRUE(once.count("Java_Examples/A_Examples 1 - drawing, counting, and procedures/H_simpleprocedure.skx"));
}

TEST(LibraryExport, FolderScanStopsAtTheFirstMissingLetter)
{
    QTemporaryDir home;
    const std::string homeDir = home.path().toStdString() + "/";
    EXPECT_TRUE(scanExampleFolders(homeDir).empty()); // no folders: no groups at all
    QDir(home.path()).mkpath("Python_Examples/A_First/");
    QDir(home.path()).mkpath("Python_Examples/C_Third/");
    for (const char* f : {"A_one.sky", "B_two.txt", "C_three.sky"}) {
        std::ofstream(home.path().toStdString() + "/Python_Examples/A_First/" + f) << "x\n";
    }
    const std::vector<FolderLanguage> menu = scanExampleFolders(homeDir);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].language, Python);
    ASSERT_EQ(menu[0].groups.size(), 1u); // no B group: C is never reached
    EXPECT_EQ(menu[0].groups[0].caption, "First");
    ASSERT_EQ(menu[0].groups[0].examples.size(), 1u); // B is not a program file
    EXPECT_EQ(menu[0].groups[0].examples[0].caption, "one.sky");
}

} // namespace
} // namespace skelmar::environment

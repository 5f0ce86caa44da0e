// The widget-free core of the environment: the compile decision and its memo, slot choice, the
// start language, tab captions, key codes, export files and the compile entry.

#include "canvas.h"
#include "exportfile.h"
#include "files.h"
#include "frontends.h"
#include "keymap.h"
#include "languages.h"
#include "pcode_asm.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <Qt>

#include <fstream>
#include <string>
#include <vector>

using namespace skelmar;
using environment::Workbench;

namespace {

// Records what the compile flow shows.
struct RecordingUi : environment::WorkbenchUi {
    std::vector<std::string> messages;
    int dialogs = 0;
    // Counts the dialogs without keeping their contents. The tests print the error text from
    // bench.tables.errors.message instead.
    void showErrorDialog(const compiler::ErrorDialog&) override { ++dialogs; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

// A workbench whose front end only counts, and succeeds unless told otherwise.
struct Bench : ::testing::Test {
    // Must stay declared before bench, which is built with a reference to it; members are
    // constructed in declaration order.
    test::RecordingHost host;
    Workbench bench{host};
    int compiles = 0;
    bool succeed = true;
    std::vector<int> states; // machine state seen by the front end

    Bench()
    {
        // Takes the place of the real compiler, so compiles counts how often the memo did not
        // answer. The state is noted during the call because compile() usually puts it back to
        // Idle before returning.
        bench.frontEnd = [this](Workbench& b, const std::string&, int, bool) {
            ++compiles;
            states.push_back(b.machine.state);
            return succeed;
        };
    }
    bool compile(const std::string& text, bool force = false) { return bench.compile(text, force, true, true); }
};

// The second call with the same text is answered by the memo: it still returns true, but compiles
// stays at 1. Forcing passes over the memo and brings the count to 2.
TEST_F(Bench, UnchangedProgramIsNotCompiledAgain)
{
    EXPECT_TRUE(compile("PROGRAM a;"));
    EXPECT_TRUE(compile("PROGRAM a;"));
    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(states, std::vector<int>{machine::Compiling});
    EXPECT_EQ(bench.machine.state, machine::Idle);
    EXPECT_TRUE(compile("PROGRAM a;", true)) << "forced";
    EXPECT_EQ(compiles, 2);
    EXPECT_EQ(bench.memo.lines, (std::vector<std::string>{"PROGRAM a;"}));
}

TEST_F(Bench, EveryComparedValueForcesARecompile)
{
    using machine::Settings;
    struct Change {
        const char* what;
        std::function<void(Workbench&)> apply;
        bool recompiles;
    };
    // In the rows marked true the new value has to differ from a fresh workbench's default, or the
    // second compile would come from the memo and the count stay at 1. The last two rows are the
    // counter-check: these settings may change without a recompile.
    const std::vector<Change> changes = {
        {"language", [](Workbench& b) { b.settings.language = 3; }, true},
        {"DefaultKeyBuffer", [](Workbench& b) { b.settings.defaultKeyBuffer = false; }, true},
        {"TurtleGlobals", [](Workbench& b) { b.settings.turtleGlobals = false; }, true},
        {"InitializeLocals", [](Workbench& b) { b.settings.initializeLocals = true; }, true},
        {"ReturnStack", [](Workbench& b) { b.settings.returnStack = false; }, true},
        {"MemoryControlStack", [](Workbench& b) { b.settings.memoryControlStack = false; }, true},
        {"SubroutineRegister", [](Workbench& b) { b.settings.subroutineRegister = false; }, true},
        {"canvas start size", [](Workbench& b) { b.settings.startCanv = 2000; }, true},
        {"ReferenceParams", [](Workbench& b) { b.settings.referenceParams = true; }, false},
        {"StackSize", [](Workbench& b) { b.settings.stackSize = 4000; }, false},
    };
    for (const Change& c : changes) {
        // A fresh workbench for each row, so that one row's changed setting cannot cause the
        // recompile counted in the next.
        test::RecordingHost h;
        Workbench b(h);
        int n = 0;
        // The comma counts the call and then returns true. Success matters here: a failed compile
        // is repeated anyway, which would give 2 in every row.
        b.frontEnd = [&n](Workbench&, const std::string&, int, bool) { return ++n, true; };
        b.compile("x := 1", false, true, true);
        c.apply(b);
        b.compile("x := 1", false, true, true);
        EXPECT_EQ(n, c.recompiles ? 2 : 1) << c.what;
    }
}

TEST_F(Bench, FailedCompileIsRepeatedAndEmptyTextNeverCounts)
{
    succeed = false;
    EXPECT_FALSE(compile("bad"));
    EXPECT_FALSE(compile("bad"));
    EXPECT_EQ(compiles, 2);

    succeed = true;
    EXPECT_TRUE(compile("good"));
    // The empty text fails without reaching the front end, so compiles stays at 3. It also clears
    // the memo, which is why the same "good" afterwards is compiled a fourth time.
    EXPECT_FALSE(compile("")) << "an empty editor never runs the previous PCode";
    EXPECT_EQ(compiles, 3);
    EXPECT_FALSE(bench.memo.result);
    EXPECT_TRUE(bench.memo.text.empty());
    EXPECT_TRUE(compile("good")) << "the memo no longer claims the old text";
    EXPECT_EQ(compiles, 4);

    // With slot 0 current, compile() fails even though the memo holds a successful result for this
    // very text.
    bench.currentSlot = 0;
    EXPECT_FALSE(compile("good"));
}

TEST_F(Bench, CompileForRunStaysBusyUntilTheRunStarts)
{
    // The fifth argument says that a run follows. A successful compile then leaves the machine in
    // Compiling, with no Idle gap before the run; a failed one returns to Idle, since no run will
    // come.
    EXPECT_TRUE(bench.compile("good", false, true, true, true));
    EXPECT_EQ(bench.machine.state, machine::Compiling);
    // No run follows in this test, so the state is put back by hand before the next compile.
    bench.machine.setState(machine::Idle);
    succeed = false;
    EXPECT_FALSE(bench.compile("bad", false, true, true, true));
    EXPECT_EQ(bench.machine.state, machine::Idle);
}

// A halt request leaves Idle and Compiling as they are; from Running it goes to HaltRequested and
// also lifts the pause.
TEST_F(Bench, HaltIsOnlyRequestedOfARunningProgram)
{
    bench.requestHalt();
    EXPECT_EQ(bench.machine.state, machine::Idle);
    bench.machine.state = machine::Compiling;
    bench.requestHalt();
    EXPECT_EQ(bench.machine.state, machine::Compiling);
    bench.machine.state = machine::Running;
    bench.machine.paused = true;
    bench.requestHalt();
    EXPECT_EQ(bench.machine.state, machine::HaltRequested);
    EXPECT_FALSE(bench.machine.paused) << "a paused run ends at once";
}

TEST_F(Bench, SlotChoice)
{
    using Choice = Workbench::SlotChoice;
    auto same = [](Choice a, Choice b) { return a.slot == b.slot && a.newTab == b.newTab && a.askDiscard == b.askDiscard; };
    // The limit for reuse lies between 2 and 3: at 2 the program in slot 1 is replaced, at 3 a new
    // tab is opened in slot 2. The next call is offered slot 2 again, so choosing a slot does not
    // yet take it.
    EXPECT_TRUE(same(bench.chooseSlot(true, 2), {1, false, false})) << "a nearly empty program is replaced";
    EXPECT_TRUE(same(bench.chooseSlot(true, 3), {2, true, false}));
    EXPECT_TRUE(same(bench.chooseSlot(false, 0), {2, true, false})) << "new never reuses";
    // Program slots count from 1 to 8. Once they are all in use, the current slot is offered,
    // together with the question whether to discard its program.
    for (int s = 1; s <= 8; ++s)
        bench.progs[static_cast<size_t>(s)].inUse = true;
    bench.currentSlot = 5;
    EXPECT_TRUE(same(bench.chooseSlot(false, 100), {5, false, true}));
}

TEST_F(Bench, SkeletonTakesTheCurrentLanguage)
{
    bench.homeDir = "/home/learner/";
    bench.settings.language = environment::Basic;
    // The canvas is marked as slot 1's, so that the test can see putSkeleton(1) release it:
    // canvasSlot must be 0 afterwards.
    bench.canvasSlot = 1;
    bench.putSkeleton(1);
    const environment::Tprog& p = bench.progs[1];
    EXPECT_EQ(p.name, "Skeleton program");
    EXPECT_EQ(p.example, -1);
    EXPECT_EQ(p.language, environment::Basic);
    EXPECT_EQ(p.loadFile, "skeleton.skb");
    EXPECT_EQ(p.pcodeFile, "skeleton.skc");
    EXPECT_EQ(p.imageFile, "skeleton.bmp");
    EXPECT_EQ(p.saveDir, "/home/learner/");
    EXPECT_EQ(bench.canvasSlot, 0);
    EXPECT_EQ(environment::skeletonText(environment::Basic), "REM progname\n\nvar1%=100\nCOLOUR(GREEN)\nBLOT(var1%)\nEND");
}

TEST(Languages, StartLanguageFromTheCommandLine)
{
    struct Case {
        const char* argument;
        int language;
        bool file;
    };
    // The case of the extension is ignored and only the last one counts: a folder called work.skx
    // does not hide p.sky, while work.sky.bak names no program. A .skx counts as a named file but
    // starts with language 1. Anything else also gives 1, with no file named.
    const Case cases[] = {
        {"", 1, false},           {"prog.skp", 1, true},       {"PROG.SKY", 4, true},
        {"a/b/demo.skb", 3, true}, {"x.skj", 2, true},          {"lesson.skx", 1, true},
        {"notes.txt", 1, false},  {"C:\\work.skx\\p.sky", 4, true}, {"work.sky.bak", 1, false},
    };
    for (const Case& c : cases) {
        const environment::StartChoice s = environment::startLanguage(c.argument);
        EXPECT_EQ(s.language, c.language) << c.argument;
        EXPECT_EQ(s.fileNamed, c.file) << c.argument;
    }
}

TEST(Languages, LabelsAndTabCaptions)
{
    EXPECT_EQ(environment::languageLabel(1), "PASCAL");
    EXPECT_EQ(environment::languageLabel(3), "BASIC");
    // Both forms are seven characters wide: the letter and its space take the place of one blank
    // on each side.
    EXPECT_EQ(environment::tabCaption(3, environment::Basic, true), "  3 b  ");
    EXPECT_EQ(environment::tabCaption(3, environment::Basic, false), "   3   ");
    EXPECT_EQ(environment::tabCaption(8, environment::Python, true), "  8 y  ");
}

TEST(Keys, QtKeysBecomeVirtualKeyCodes)
{
    struct Case {
        int key;
        bool keypad;
        int code;
    };
    // The keypad flag matters where one Qt key stands for two physical keys: Key_0 gives 48 on the
    // main block and 96 on the keypad. Keys without a code give 0, such as F13 or an asterisk
    // typed off the keypad.
    const Case cases[] = {
        {Qt::Key_A, false, 65},       {Qt::Key_Z, false, 90},         {Qt::Key_0, false, 48},
        {Qt::Key_9, false, 57},       {Qt::Key_0, true, 96},          {Qt::Key_7, true, 103},
        {Qt::Key_F1, false, 112},     {Qt::Key_F12, false, 123},      {Qt::Key_Left, false, 37},
        {Qt::Key_Up, false, 38},      {Qt::Key_Right, false, 39},     {Qt::Key_Down, false, 40},
        {Qt::Key_Home, true, 36},     {Qt::Key_Shift, false, 16},     {Qt::Key_Control, false, 17},
        {Qt::Key_Alt, false, 18},     {Qt::Key_CapsLock, false, 20},  {Qt::Key_Escape, false, 27},
        {Qt::Key_Space, false, 32},   {Qt::Key_Return, false, 13},    {Qt::Key_Enter, true, 13},
        {Qt::Key_Backspace, false, 8}, {Qt::Key_Tab, false, 9},       {Qt::Key_PageUp, false, 33},
        {Qt::Key_PageDown, false, 34}, {Qt::Key_End, false, 35},      {Qt::Key_Insert, false, 45},
        {Qt::Key_Delete, false, 46},  {Qt::Key_Super_L, false, 91},   {Qt::Key_Super_R, false, 92},
        {Qt::Key_Asterisk, true, 106}, {Qt::Key_Asterisk, false, 0},  {Qt::Key_F13, false, 0},
    };
    // std::hex affects only the failure message, where the key is easier to match with Qt's
    // hexadecimal key values.
    for (const Case& c : cases)
        EXPECT_EQ(environment::virtualKeyCode(c.key, c.keypad), c.code) << std::hex << c.key;
}

TEST(Files, ExportFileCodeSection)
{
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("t.skx").toStdString();
    {
        // Binary mode keeps the mixed line endings as written, and the inner block closes the file
        // before it is read.
        std::ofstream f(path, std::ios::binary);
        f << "<skx><name>Spiral</name><author>a</author><language>BASIC</language><usage></usage>"
          << "<code><![CDATA[REM x\r\rA\tB\nC\n\rD\r\n\xe9\r]]></code></skx>" << std::string(4, '\0') << "\x05\x01";
    }
    environment::ExportText e;
    std::string error;
    ASSERT_TRUE(environment::readExportFile(path, e, error)) << error;
    EXPECT_TRUE(e.hasName);
    EXPECT_EQ(e.name, "Spiral");
    EXPECT_EQ(e.language, environment::Basic);
    // "\r\r" gives an empty line between its two breaks, but "\n\r" counts as one break, so no
    // empty line stands between C and D. The closing "\r" adds no line, the tab and the byte E9
    // come through unchanged, and the bytes after the closing tag are ignored.
    EXPECT_EQ(e.lines, (std::vector<std::string>{"REM x", "", "A\tB", "C", "D", "\xe9"}));
}

TEST(Files, LinesAndTrimming)
{
    // "\r\n", "\r" and "\n" each end one line, so "\n\n" leaves an empty one, while the final
    // "\r\n" adds nothing.
    EXPECT_EQ(environment::splitLines("a\r\nb\rc\n\nd\r\n"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    // Only empty lines at the two ends are removed. The line of two spaces is not empty, so it
    // stays and protects what follows.
    std::vector<std::string> lines{"", "", "  ", "x", "", ""};
    environment::trimEmptyLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"  ", "x"}));
}

TEST(FrontEnds, JavaProgramCompilesAndRuns)
{
    test::RecordingHost host;
    Workbench bench(host);
    RecordingUi ui;
    bench.ui = &ui;
    bench.settings.language = environment::Java;
    EXPECT_TRUE(bench.compile("class T { void main() { writeln(\"hi \" + (6 * 7)); } }", false, true, true))
        << bench.tables.errors.message;
    EXPECT_TRUE(ui.messages.empty());
}

TEST(FrontEnds, PascalProgramCompilesAndRuns)
{
    test::RecordingHost host;
    Workbench bench(host);
    RecordingUi ui;
    bench.ui = &ui;
    // No language is set here, so this also relies on Pascal being a new workbench's default.
    ASSERT_TRUE(bench.compile(environment::skeletonText(environment::Pascal), false, true, true))
        << bench.tables.errors.message;
    EXPECT_GT(bench.machine.pcode().last, 0);
    bench.run();
    EXPECT_EQ(bench.machine.stopReason, machine::Machine::Stop::Normal);
    EXPECT_EQ(ui.dialogs, 0);
}

TEST(FrontEnds, BasicSkeletonCompilesAndDraws)
{
    test::RecordingHost host;
    Workbench bench(host);
    RecordingUi ui;
    bench.ui = &ui;
    bench.settings.language = environment::Basic;
    ASSERT_TRUE(bench.compile(environment::skeletonText(environment::Basic), false, true, true))
        << bench.tables.errors.message;
    EXPECT_EQ(bench.tables.language, compiler::Language::Basic);
    bench.run();
    EXPECT_EQ(bench.machine.stopReason, machine::Machine::Stop::Normal);
    // The skeleton blots without moving first, so its GREEN is looked for at 500, 500. The mask
    // keeps the 24 colour bits and drops anything above them.
    EXPECT_EQ(machine::canvasImage(bench.machine).pixel(500, 500) & 0xFFFFFF, 0x228B22u);
    EXPECT_EQ(ui.dialogs, 0);
}

TEST(WorkbenchRun, TraceFollowsThePCodeDisplayModeAtRunStartAndWhenItChanges)
{
    struct Case {
        bool hexAtStart;
        bool switchAfterLine1; // the learner flips the display mode while the run is at line 1's end
        std::vector<std::string> trace;
    };
    // Decimal 20 and 30 are 14 and 1E in hexadecimal. A switch leaves the rows already traced
    // alone but applies to the whole of the next one: in the third case row 1 keeps its 20, and
    // row 2 shows that same stack value as 14.
    const std::vector<Case> cases = {
        {false, false, {"1|1.1|LDIN|20|Pd U|0|0/0|20||", "2|2.1|LDIN|30|Pd U|0|0/0|30|20|"}},
        {true, false, {"1|1.1|LDIN|14|Pd U|00|00/0|14||", "2|2.1|LDIN|1E|Pd U|00|00/0|1E|14|"}},
        {false, true, {"1|1.1|LDIN|20|Pd U|0|0/0|20||", "2|2.1|LDIN|1E|Pd U|00|00/0|1E|14|"}},
        {true, true, {"1|1.1|LDIN|14|Pd U|00|00/0|14||", "2|2.1|LDIN|30|Pd U|0|0/0|30|20|"}},
    };
    for (const auto& c : cases) {
        test::RecordingHost host;
        Workbench bench(host);
        test::assemble(bench.machine.pcode(), "LDIN 20; LDIN 30");
        bench.settings.traceOnRun = true;
        bench.settings.pcodeHex = c.hexAtStart;
        // Set to the opposite of the setting, so the first row comes out right only if run()
        // copies the setting to the machine.
        bench.machine.hexDisplay = !c.hexAtStart; // whatever a previous run left
        bool switched = false;
        host.onEvents = [&] {
            if (c.switchAfterLine1 && !switched && bench.machine.cycles == 1) {
                bench.setPCodeHex(!bench.settings.pcodeHex);
                switched = true;
            }
        };
        bench.run();
        EXPECT_EQ(bench.machine.storedTrace().lines(), c.trace)
            << c.hexAtStart << " " << c.switchAfterLine1;
    }
}

TEST(WorkbenchRun, MemoryGridsAreThoseOfTheLastDump)
{
    struct Case {
        const char* pcode;
        const char* cell; // the value row's text for address 16
    };
    // Without a DUMP the grid shows memory as the run left it, 222. With one it keeps the values
    // of that moment, 111, whatever is stored later; a second DUMP replaces the first, so the 333
    // stored after it does not appear.
    const std::vector<Case> cases = {
        {"LDIN 17 STMT LDIN 111 STVG 16; LDIN 222 STVG 16", "222"},
        {"LDIN 17 STMT LDIN 111 STVG 16 DUMP; LDIN 222 STVG 16", "111"},
        {"LDIN 17 STMT LDIN 111 STVG 16 DUMP; LDIN 222 STVG 16 DUMP; LDIN 333 STVG 16", "222"},
    };
    struct Host : test::RecordingHost {
        // A pointer set afterwards, because the workbench needs the host to exist first.
        Workbench* bench = nullptr;
        void memoryDisplayRefresh() override { bench->refreshMemoryDisplay(); }
    };
    for (const auto& c : cases) {
        Host host;
        Workbench bench(host);
        host.bench = &bench;
        test::assemble(bench.machine.pcode(), c.pcode);
        bench.run();
        const auto& rows = bench.memoryStack.rows;
        // Block 10..19: separator, labels, values, characters.
        ASSERT_GE(rows.size(), 8u) << c.pcode;
        // Each block of ten addresses takes four rows, so block 10..19 begins at row 4 and its
        // values are in row 6. Address 16 is the seventh of the block and sits in cell 7, since
        // cell 0 comes before the ten.
        EXPECT_EQ(rows[6].cells[7].text, c.cell) << c.pcode;
    }
}

} // namespace

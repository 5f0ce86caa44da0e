// What opening, saving and exporting do to a program slot: its four directory and file pairs
// under the three directory modes, and the files written from the last compile.

#include "exportfile.h"
#include "files.h"
#include "languages.h"
#include "pcode_asm.h"
#include "pcodefile.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace skelmar;
using environment::Tprog;
using environment::Workbench;
using machine::DirectoryMode;

namespace {

// Groups a slot's four directories so that one expectation compares the whole effect of a
// directory mode. The defaulted equality compares them member by member as plain strings, so a
// missing trailing slash counts as a difference.
struct Dirs {
    std::string load, save, pcode, image;
    bool operator==(const Dirs&) const = default;
};
// GoogleTest finds this operator through the namespace of Dirs, so it must stay beside the struct.
// Without it a failed comparison would print raw bytes instead of the four paths.
std::ostream& operator<<(std::ostream& os, const Dirs& d)
{
    return os << "load " << d.load << " save " << d.save << " pcode " << d.pcode << " image " << d.image;
}
// The braces fill Dirs by position, and all four members are strings, so swapping two of them
// would still compile and compare the wrong directories.
Dirs dirsOf(const Tprog& p) { return {p.loadDir, p.saveDir, p.pcodeDir, p.imageDir}; }

// Member order matters here: the workbench is built with the host, and p is bound to slot 1 of the
// finished workbench. Because p is a reference, it shows what later calls on the bench did to the
// slot.
struct Slots : ::testing::Test {
    test::RecordingHost host;
    Workbench bench{host};
    Tprog& p = bench.progs[1];

    Slots() { bench.homeDir = "/home/h/"; }
    // The mode is set first because it decides where opening puts the directories. The new program
    // then resets the slot to the home directory, so nothing from an earlier case remains when the
    // file is opened. The empty last argument gives the file no name of its own, so the slot is
    // named after the path.
    void open(const std::string& path, int mode)
    {
        bench.setDirectoryMode(mode);
        bench.newProgram(1);
        bench.openedFile(1, path, false, {});
    }
};

TEST_F(Slots, OpenThenSaveElsewhereUnderEachDirectoryMode)
{
    struct Case {
        DirectoryMode mode;
        Dirs afterOpen, afterSaveAs;
    };
    // Independent mode moves one directory per action: opening changes load, saving changes save,
    // and the rest stay at home. Linked mode moves all four each time. Flexible mode moves all
    // four on opening, but a save to /b/ leaves load at /a/ and takes PCode and image along.
    const Case cases[] = {
        {DirectoryMode::Independent, {"/a/", "/home/h/", "/home/h/", "/home/h/"}, {"/a/", "/b/", "/home/h/", "/home/h/"}},
        {DirectoryMode::Linked, {"/a/", "/a/", "/a/", "/a/"}, {"/b/", "/b/", "/b/", "/b/"}},
        {DirectoryMode::Flexible, {"/a/", "/a/", "/a/", "/a/"}, {"/a/", "/b/", "/b/", "/b/"}},
    };
    for (const Case& c : cases) {
        open("/a/spiral.skp", static_cast<int>(c.mode));
        EXPECT_EQ(dirsOf(p), c.afterOpen) << int(c.mode);
        EXPECT_EQ(p.loadFile, "spiral.skp");
        EXPECT_EQ(p.saveFile, "spiral.skp");
        EXPECT_EQ(p.pcodeFile, "spiral.skc");
        EXPECT_EQ(p.imageFile, "spiral.bmp");
        EXPECT_EQ(p.name, "spiral");

        bench.sourceSaved(1, "/b/copy.skp", true);
        EXPECT_EQ(dirsOf(p), c.afterSaveAs) << int(c.mode);
        // Saving under another name empties the load file in every mode, even in Linked mode,
        // where the load directory itself moves to /b/.
        EXPECT_EQ(p.loadFile, "");
        EXPECT_EQ(p.saveFile, "copy.skp");
        EXPECT_EQ(p.pcodeFile, "copy.skc");
        EXPECT_EQ(p.imageFile, "copy.bmp");
        EXPECT_EQ(p.name, "copy.skp") << "the label shows the name with its extension";
        EXPECT_FALSE(p.saveLinked) << "saved away from the loaded file";
        EXPECT_EQ(bench.savePath(1), "/b/copy.skp");
        // The link is judged against the load directory as it stood before the save. The first
        // save compares /b/ with /a/ and gives false in every mode. Only Linked mode then moves
        // load to /b/, so this second save matches there and still differs in the other two.
        bench.sourceSaved(1, "/b/again.skp", true);
        EXPECT_EQ(p.saveLinked, c.mode == DirectoryMode::Linked) << "linked exactly when saved beside the loaded file";
    }
}

TEST_F(Slots, FlexibleModeFollowsOnlyTheDirectoriesStillLinked)
{
    open("/a/p.skp", static_cast<int>(DirectoryMode::Flexible));
    // /c/ differs from the load directory /a/, which breaks the PCode link in Flexible mode.
    bench.pcodeFileChosen(1, "/c/p.skc");
    EXPECT_FALSE(p.pcodeLinked);
    bench.pictureSaved(1, "/a/pictures/../p.bmp");
    EXPECT_TRUE(p.imageLinked) << "compared after normalising";
    bench.pictureSaved(1, "/d/p.bmp");
    EXPECT_FALSE(p.imageLinked);

    // Both links are broken by now, so PCode stays at /c/ and the image at /d/ while the save
    // directory goes to /e/.
    bench.sourceSaved(1, "/e/p.skp", true);
    EXPECT_EQ(dirsOf(p), (Dirs{"/a/", "/e/", "/c/", "/d/"}));

    // Choosing the Flexible mode again links every directory of every slot once more.
    bench.progs[2].pcodeLinked = false;
    // The mode does not change here, yet the call must still restore the links. The next save
    // proves it, as PCode and image now follow to /e/.
    bench.setDirectoryMode(static_cast<int>(DirectoryMode::Flexible));
    EXPECT_TRUE(p.saveLinked && p.pcodeLinked && p.imageLinked && bench.progs[2].pcodeLinked);
    bench.sourceSaved(1, "/e/p.skp", false);
    EXPECT_EQ(dirsOf(p), (Dirs{"/a/", "/e/", "/e/", "/e/"}));
    EXPECT_EQ(p.name, "p.skp");

    // Loading a program links them again too.
    bench.pictureSaved(1, "/f/p.bmp");
    // Called directly instead of through open(), so that neither setting the mode nor a new
    // program can be what restores the link.
    bench.openedFile(1, "/g/q.skp", false, {});
    EXPECT_TRUE(p.imageLinked);
    EXPECT_EQ(dirsOf(p), (Dirs{"/g/", "/g/", "/g/", "/g/"}));
}

TEST_F(Slots, ProgramsPutIntoASlotSetItsFields)
{
    bench.settings.language = environment::Basic;
    // Set to the slot under test, as is the stored copy below, so that the resets checked
    // afterwards are real changes.
    bench.canvasSlot = 1;
    p.storedCopy = "old";
    bench.newProgram(1);
    EXPECT_EQ(p.name, "(new program)");
    EXPECT_EQ(p.language, environment::Basic);
    EXPECT_EQ(p.storedCopy, "");
    EXPECT_EQ(dirsOf(p), (Dirs{"/home/h/", "/home/h/", "/home/h/", "/home/h/"}));
    EXPECT_EQ(bench.canvasSlot, 0);
    EXPECT_EQ(bench.savePath(1), "") << "a new program is saved through the dialog";

    // A file from an example folder keeps no names, so that saving asks for one.
    environment::LoadedProgram named;
    named.hasName = true;
    named.name = "Spiral";
    bench.canvasSlot = 1;
    bench.openedFile(1, "/lib/Pascal_Examples/A_x/A_spiral.skx", true, named);
    EXPECT_EQ(p.name, "Spiral");
    // The joined string is empty only if all four file names are.
    EXPECT_EQ(p.loadFile + p.saveFile + p.pcodeFile + p.imageFile, "");
    EXPECT_EQ(dirsOf(p), (Dirs{"/home/h/", "/home/h/", "/home/h/", "/home/h/"}));
    EXPECT_EQ(bench.canvasSlot, 0);
    bench.openedFile(1, "/lib/A_plain.skx", true, {});
    EXPECT_EQ(p.name, "") << "without a name of its own";

    // An opened file's names carry the current language's extension.
    bench.openedFile(1, "/w/prog.skx", false, named);
    EXPECT_EQ(p.saveFile, "prog.skb");
    EXPECT_EQ(p.name, "Spiral");
    EXPECT_EQ(p.example, 0);
}

TEST_F(Slots, SavesWithoutADirectoryUseTheLoadDirectoryOrHome)
{
    p.saveFile = "p.skp";
    EXPECT_EQ(bench.savePath(1), "/home/h/p.skp");
    // Given without a trailing slash, to show that the separator is added when the save path is
    // built and that the directories stored after the save end in one.
    p.loadDir = "/a";
    EXPECT_EQ(bench.savePath(1), "/a/p.skp");
    bench.sourceSaved(1, bench.savePath(1), false);
    EXPECT_EQ(p.saveDir, "/a/");
    EXPECT_EQ(p.pcodeDir, "/a/");
}

TEST_F(Slots, ThePictureBelongsToTheSlotThatDrewIt)
{
    bench.currentSlot = 2;
    EXPECT_EQ(bench.pictureSlot(), 2);
    // A canvas slot of 0 means that no slot owns the picture, and the current slot is used. Any
    // slot set here takes precedence over the current one.
    bench.canvasSlot = 1;
    EXPECT_EQ(bench.pictureSlot(), 1);
    bench.setDirectoryMode(static_cast<int>(DirectoryMode::Linked));
    p.loadDir = "/a/";
    // The image directory follows the picture to /z/ although load is /a/. In Flexible mode the
    // same save would have cleared the link.
    bench.pictureSaved(1, "/z/pic.png");
    EXPECT_EQ(p.imageDir, "/z/");
    EXPECT_EQ(p.imageFile, "pic.png");
    EXPECT_TRUE(p.imageLinked) << "the flag is only decided in the Flexible mode";
}

// A real compile, its export file and its automatic PCode file.
struct Written : ::testing::Test {
    // Stands in for the window. Error boxes and plain messages go into one list, so a test can
    // print the first entry whatever kind of failure it was. An empty chosen path makes the PCode
    // dialog report that it was cancelled.
    struct Ui : environment::WorkbenchUi {
        std::vector<std::string> messages;
        std::string chosen; // what the PCode dialog answers
        int asked = 0;
        void showErrorDialog(const compiler::ErrorDialog& d) override { messages.push_back(d.errorBox); }
        void showMessage(const std::string& text) override { messages.push_back(text); }
        bool choosePCodeFile(const Tprog&, std::string& path) override
        {
            ++asked;
            path = chosen;
            return !chosen.empty();
        }
    };
    QTemporaryDir dir;
    test::RecordingHost host;
    Workbench bench{host};
    Ui ui;
    // The tab, the uneven indents and the missing final line end are there for the round trip
    // through the export file, which must return the text unchanged.
    const std::string source = "PROGRAM squares;\nVAR i: integer;\nBEGIN\n\tFOR i := 1 TO 3 DO\n  forward(i)\nEND.";

    Written()
    {
        bench.ui = &ui;
        bench.homeDir = dir.path().toStdString() + "/";
    }
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
};

TEST_F(Written, ExportFileOfTheLastCompile)
{
    bench.newProgram(1);
    ASSERT_TRUE(bench.compile(source, false, false, true)) << (ui.messages.empty() ? "" : ui.messages[0]);
    const environment::ExportDetails d = bench.exportDetails(1);
    EXPECT_EQ(d.name, "squares") << "a new program is named as it declares itself";
    EXPECT_EQ(d.language, environment::Pascal);
    EXPECT_FALSE(d.date.empty());
    EXPECT_FALSE(d.time.empty());
    // The details in d were taken before this renaming, so the file written below still carries
    // the name squares.
    bench.progs[1].name = "My squares";
    EXPECT_EQ(bench.exportDetails(1).name, "My squares");

    std::string error;
    ASSERT_TRUE(bench.writeExport(path("s.skx"), d, error)) << error;
    environment::LoadedProgram back;
    ASSERT_TRUE(environment::readProgramFile(path("s.skx"), back, error)) << error;
    EXPECT_EQ(back.name, "squares");
    EXPECT_EQ(back.language, environment::Pascal);
    EXPECT_EQ(environment::joinLines(back.lines), source) << "tabs and all";

    std::string bytes;
    ASSERT_TRUE(environment::readFileBytes(path("s.skx"), bytes, error));
    EXPECT_NE(bytes.find("<usage><category><name>Turtle: relative movement</name><commands>\rforward,1,1,5 \r"
                         "</commands><total>1</total></category>\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("for,1,1,4 \r"), std::string::npos);
    const std::string pcode = machine::encodePCode(bench.machine.pcode());
    // The PCode forms the tail of the file, and it must begin at an offset divisible by four,
    // whatever the length of the text before it.
    EXPECT_EQ(bytes.substr(bytes.size() - pcode.size()), pcode);
    EXPECT_EQ((bytes.size() - pcode.size()) % 4, 0u);
}

TEST_F(Written, AutomaticPCodeFileAsksOnceThenKeepsItsName)
{
    bench.settings.autoPCode = true;
    bench.openedFile(1, path("squares.skp"), false, {});
    // Opening the file has already given the slot a PCode name, so it is cleared to make the
    // compile ask.
    bench.progs[1].pcodeFile.clear();
    ui.chosen = path("out/../squares.skc");
    // The chosen path runs through this folder, which must exist before the compile if the path is
    // opened as it stands.
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    ASSERT_TRUE(bench.compile(source, false, true, true));
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(bench.progs[1].pcodeFile, "squares.skc");
    EXPECT_TRUE(bench.progs[1].pcodeLinked) << "the chosen directory is the load directory";

    machine::PCodeStore store;
    std::string error;
    ASSERT_TRUE(machine::readPCodeFile(path("squares.skc"), store, error)) << error;
    EXPECT_EQ(machine::encodePCode(store), machine::encodePCode(bench.machine.pcode()));

    // Forced, because the unchanged text would otherwise be answered from the memo and no second
    // write would be tried.
    ASSERT_TRUE(bench.compile(source, true, true, true));
    EXPECT_EQ(ui.asked, 1) << "the second compile writes without asking";
    ASSERT_TRUE(bench.compile(source, true, false, true));
    // The PCode directory is made to name an ordinary file, created on the next line, so that
    // writing squares.skc beneath it has to fail.
    bench.progs[1].pcodeDir = path("plain.skp") + "/";
    ASSERT_TRUE(environment::writeFileBytes(path("plain.skp"), "x", error));
    ui.messages.clear();
    EXPECT_TRUE(bench.compile(source, true, true, true)) << "a failed save does not fail the compile";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("squares.skc"), std::string::npos) << ui.messages[0];
}

} // namespace

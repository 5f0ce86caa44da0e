// The Help menu's examples in the real window: the built-in groups and their visibility,
// LoadExample, the language-switch message, the library export and the menu rebuilt from its
// folders, and the hidden command that writes "example.txt".

#include "confirmdialog.h"
#include "examplecommands.h"
#include "helpmenu.h"
#include "languages.h"
#include "languagemenu.h"
#include "mainwindow.h"
#include "sourceeditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

// Each test builds its own window over its own temporary home folder. Modal dialogs are answered
// through runModal, so nothing waits for a user, and their texts collect in shown for the test to
// compare.
struct HelpMenu : ::testing::Test {
    MainWindow w;
    QTemporaryDir home;
    std::vector<QString> shown; // questions and messages, in order
    int answer = QDialog::Accepted;

    // The order matters: runModal is replaced before show() and firstActivation(), so a dialog
    // raised during start-up is answered too. A dialog that is neither a ConfirmDialog nor a
    // QMessageBox gets the same answer but leaves no entry in shown.
    HelpMenu()
    {
        w.runModal = [this](QDialog& d) {
            if (auto* c = qobject_cast<environment::ConfirmDialog*>(&d))
                shown.push_back(c->question());
            else if (auto* m = qobject_cast<QMessageBox*>(&d))
                shown.push_back(m->text());
            // Read through the captured this at each call, so a test can change answer halfway and
            // the next dialog gets the new value.
            return answer;
        };
        w.bench().homeDir = home.path().toStdString() + "/";
        w.bench().settings.powerMenu = true;
        w.show();
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // cannot contain that return.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        w.bench().homeDir = home.path().toStdString() + "/"; // whatever the options file said
    }
    environment::Workbench& bench() { return w.bench(); }

    // The top-level items the learner sees when the menu opens: the submenus' captions.
    std::vector<QString> visibleGroups()
    {
        // Emitting the signal by hand runs whatever prepares the menu for opening, without a popup
        // on screen.
        emit w.help()->menu()->aboutToShow();
        std::vector<QString> captions;
        for (QAction* a : w.help()->menu()->actions())
            if (a->menu() && a->isVisible())
                captions.push_back(a->text());
        return captions;
    }
    // Returns the submenu at a zero-based position among the visible ones, or nullptr when there
    // are too few; callers check the number of groups or the pointer first.
    QMenu* group(int index)
    {
        int i = 0;
        emit w.help()->menu()->aboutToShow();
        // i++ is reached only for a visible submenu, so plain items and hidden submenus use up no
        // position. For index 1, the first visible submenu compares 0 and raises i to 1, and the
        // second one matches.
        for (QAction* a : w.help()->menu()->actions())
            if (a->menu() && a->isVisible() && i++ == index)
                return a->menu();
        return nullptr;
    }
};

TEST_F(HelpMenu, BuiltInGroupsOfTheCurrentLanguageOnly)
{
    const std::vector<QString> pascal = visibleGroups();
    // Must stop the test on failure, since pascal[4] and group(3) below rely on five entries.
    ASSERT_EQ(pascal.size(), 5u);
    EXPECT_EQ(pascal[0], "Examples 1 - drawing, counting, and procedures");
    EXPECT_EQ(pascal[4], "Examples 5 - artificial life and social models");
    ASSERT_TRUE(group(0));
    EXPECT_EQ(group(0)->actions().size(), 12);
    EXPECT_EQ(group(0)->actions()[4]->text(), "FOR (counting) loop");
    EXPECT_EQ(group(3)->actions().size(), 6);
    EXPECT_TRUE(w.action("examplesLanguageSwitch")->isVisible());

    // BASIC's groups replace Pascal's; they hold only the examples that have a text.
    w.setLanguage(environment::Basic);
    const std::vector<QString> basic = visibleGroups();
    ASSERT_EQ(basic.size(), 5u);
    int items = 0;
    for (int g = 0; g < 5; ++g)
        items += static_cast<int>(group(g)->actions().size());
    int texts = 0;
    // Examples are numbered from 1, so the bound is inclusive. Counting the available texts
    // instead of fixing a number keeps the test valid when a BASIC example is added.
    for (int k = 1; k <= tools::ExampleCount; ++k)
        texts += tools::exampleAvailable(environment::Basic, k) ? 1 : 0;
    EXPECT_EQ(items, texts);
}

// Java has the five groups too, with the 31 examples every dialect has; one loads compiled.
TEST_F(HelpMenu, JavaExamplesAreOfferedAndLoad)
{
    w.setLanguage(environment::Java);
    ASSERT_EQ(visibleGroups().size(), 5u);
    int items = 0;
    for (int g = 0; g < 5; ++g)
        items += static_cast<int>(group(g)->actions().size());
    EXPECT_EQ(items, 31);
    EXPECT_EQ(group(0)->actions()[4]->text(), "FOR (counting) loop");
    // The object name ends in the example number: the Pascal entry for this same example 5 is
    // example_1_5.
    QAction* item = w.findChild<QAction*>("example_2_5");
    ASSERT_TRUE(item);
    item->trigger();
    // Looked up after the trigger, because loading an example can move currentSlot to another tab.
    const environment::Tprog& p = bench().progs[static_cast<size_t>(bench().currentSlot)];
    EXPECT_EQ(p.language, environment::Java);
    EXPECT_EQ(p.example, 5);
    EXPECT_TRUE(bench().memo.result);
    EXPECT_EQ(bench().tables.errors.programName, "forloop");
    EXPECT_EQ(w.editor(bench().currentSlot)->toPlainText().toStdString(),
              environment::exampleText(bench(), environment::Java, 5));
}

TEST_F(HelpMenu, LoadExampleFillsASlotLaidOutAndCompiled)
{
    QAction* item = w.findChild<QAction*>("example_1_5");
    ASSERT_TRUE(item);
    item->trigger();
    const int s = bench().currentSlot;
    const environment::Tprog& p = bench().progs[static_cast<size_t>(s)];
    EXPECT_EQ(p.name, "FOR (counting) loop");
    EXPECT_EQ(p.example, 5);
    EXPECT_EQ(p.language, environment::Pascal);
    // A loaded example belongs to no file yet, though its save folder is already the home
    // directory.
    EXPECT_TRUE(p.saveFile.empty());
    EXPECT_EQ(p.saveDir, bench().homeDir);
    EXPECT_EQ(w.programLabel()->text(), "FOR (counting) loop");
    EXPECT_FALSE(w.editor(s)->document()->isModified());
    EXPECT_TRUE(bench().memo.result);
    // Differs from p.name on purpose: that holds the menu caption, while this matches the
    // identifier in the program's own heading, PROGRAM forloop.
    EXPECT_EQ(bench().tables.errors.programName, "forloop");
    EXPECT_EQ(w.editor(s)->toPlainText().toStdString(), environment::exampleText(bench(), environment::Pascal, 5));

    // Numbers outside 1..40 are ignored.
    w.help()->loadExample(environment::Pascal, 41);
    // 41 is the first number past the range. currentSlot is read afresh, so a wrongly opened new
    // tab would fail here as well.
    EXPECT_EQ(bench().progs[static_cast<size_t>(bench().currentSlot)].example, 5);
}

TEST_F(HelpMenu, LanguageSwitchOffersTheCorrespondingExampleOrSaysItIsMissing)
{
    bench().settings.examplesLanguageSwitch = true;
    // Example 29 serves because it has a Pascal text and no BASIC one; once BASIC gains it, this
    // test needs another number.
    w.help()->loadExample(environment::Pascal, 29);
    const int s = bench().currentSlot;
    const QString text = w.editor(s)->toPlainText();
    w.languages()->chooseLanguage(environment::Basic);
    // Guards shown.back(), which is undefined on an empty vector.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Example \"Solar system (using ARRAY)\" is not yet available in BASIC");
    // A missing counterpart must leave everything as it was: the same tab, the same text and the
    // program still in Pascal.
    EXPECT_EQ(bench().currentSlot, s);
    EXPECT_EQ(w.editor(s)->toPlainText(), text);
    EXPECT_EQ(bench().progs[static_cast<size_t>(s)].language, environment::Pascal);
}

TEST_F(HelpMenu, LanguageSwitchLoadsTheSameExampleInTheNewLanguage)
{
    bench().settings.examplesLanguageSwitch = true;
    w.help()->loadExample(environment::Pascal, 5);
    const int pascalSlot = bench().currentSlot;
    w.languages()->chooseLanguage(environment::Basic);
    const int s = bench().currentSlot;
    EXPECT_NE(s, pascalSlot); // the Pascal program is kept in its own tab
    const environment::Tprog& p = bench().progs[static_cast<size_t>(s)];
    EXPECT_EQ(p.example, 5);
    EXPECT_EQ(p.language, environment::Basic);
    EXPECT_TRUE(w.editor(s)->toPlainText().startsWith("REM For loop"));
    EXPECT_TRUE(bench().memo.result);

    // With the switch off, changing language leaves the example alone.
    bench().settings.examplesLanguageSwitch = false;
    w.languages()->chooseLanguage(environment::Python);
    EXPECT_EQ(bench().currentSlot, s);
    EXPECT_EQ(bench().progs[static_cast<size_t>(s)].language, environment::Basic);
}

TEST_F(HelpMenu, FolderStructureWithNoFoldersShowsNoGroups)
{
    // The temporary home is still empty and answer is Accepted, so the menu changes over but finds
    // no folders to build groups from.
    w.action("helpFromFiles")->trigger();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "The Help menu will change to reflect the file structure, rather than offering the "
                            "standard built-in examples - OK?");
    EXPECT_TRUE(bench().settings.helpExamplesFromFiles);
    EXPECT_TRUE(visibleGroups().empty());
    EXPECT_FALSE(w.action("examplesLanguageSwitch")->isVisible());

    answer = QDialog::Rejected; // Cancel keeps the folder structure
    w.action("helpFromFiles")->trigger();
    // The same command asks the opposite question now, as its wording follows the mode in force.
    EXPECT_EQ(shown.back(), "The Help menu will revert to the built-in example programs, instead of offering "
                            "programs within the file structure - OK?");
    EXPECT_TRUE(bench().settings.helpExamplesFromFiles);
}

TEST_F(HelpMenu, ExportedLibraryBecomesTheMenu)
{
    w.action("saveHelpExamples")->trigger();
    ASSERT_FALSE(shown.empty());
    // Checks the first entry, not the last, so messages shown later in the export do not disturb
    // it.
    EXPECT_EQ(shown[0], "Are you authorised, and do you wish, to export all of the built-in examples to the Skelmar "
                        "System home directory?");
    // The letter prefixes give the position: A_ for the first group, E_ for the fifth example. The
    // captions checked below carry no prefix, and the example's caption is not its file name,
    // forloop.
    EXPECT_TRUE(QFile::exists(home.filePath("Pascal_Examples/A_Examples 1 - drawing, counting, and procedures/"
                                            "E_forloop.skx")));
    // The export has to come first, since the menu is now built from the folders it wrote.
    w.action("helpFromFiles")->trigger();
    const std::vector<QString> groups = visibleGroups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[1], "Examples 2 - further commands and structures");
    QMenu* first = group(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->actions().size(), 12);
    EXPECT_EQ(first->actions()[4]->text(), "FOR (counting) loop");

    // Choosing it opens the export file as a file from the example folder: no file names.
    first->actions()[4]->trigger();
    const environment::Tprog& p = bench().progs[static_cast<size_t>(bench().currentSlot)];
    EXPECT_EQ(p.name, "FOR (counting) loop");
    EXPECT_TRUE(p.loadFile.empty());
    EXPECT_TRUE(w.editor(bench().currentSlot)->toPlainText().startsWith("PROGRAM forloop;"));
}

TEST_F(HelpMenu, DeveloperCommandWritesTheOldExampleFormat)
{
    // Gives the command a known program to write, so the start of the file can be predicted.
    w.help()->loadExample(environment::Pascal, 1);
    w.action("saveOldExample")->trigger();
    QFile f(home.filePath("example.txt"));
    // Opened without QIODevice::Text, so line ends are not translated and the "\r\n" check below
    // sees the bytes as written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("s:='6asimpledrawing C#"));
    EXPECT_TRUE(text.endsWith("';\r\n"));
}

} // namespace

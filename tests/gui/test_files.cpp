// The File menu, the PCode file and the Options menu's options-file items in the real window:
// dialogs answered by the test, files checked on disk.

#include "confirmdialog.h"
#include "dialog_answers.h"
#include "exportdialog.h"
#include "files.h"
#include "languages.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "printcommands.h"
#include "optionsfile.h"
#include "pcode_asm.h"
#include "pcodefile.h"
#include "sourceeditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

// A snapshot of one modal dialog, taken before it is answered. A field that does not apply to the
// dialog's kind stays empty.
struct Dialog {
    QString kind;  // the dialog's class
    QString title;
    QString text;  // a question or message
    QString start; // a file dialog's directory and file name
};

// An unreadable file and an empty one both give an empty array, so a missing file shows up as a
// failed comparison in the calling test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes go out as given, without line-end translation, and the file is closed on return, so
// the window can read it at once. A failed ASSERT leaves this helper but does not stop the calling
// test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct FileWindow : ::testing::Test {
    // Declared before the window, so the directory is removed only after the window has been
    // destroyed.
    QTemporaryDir dir;
    MainWindow w;
    std::vector<Dialog> shown;
    // One answer per dialog, in order; a dialog without one is cancelled.
    test::DialogAnswers answers;

    // The home directory has to be set before firstActivation(), which reads Default.sko from it.
    // The new directory holds none, so a test starts from the built-in settings.
    FileWindow()
    {
        w.bench().homeDir = dir.path().toStdString() + "/";
        // Stands in for running the dialog: nothing waits for a user. The dialog is recorded and
        // then handed to the next queued answer.
        w.runModal = [this](QDialog& d) {
            // The class name comes with its namespace, as in "skelmar::environment::ErrorDialog",
            // while Qt's own classes have plain names such as "QPrintDialog".
            Dialog seen{QString::fromLatin1(d.metaObject()->className()), d.windowTitle(), {}, {}};
            if (auto* c = qobject_cast<environment::ConfirmDialog*>(&d))
                seen.text = c->question();
            else if (auto* m = qobject_cast<QMessageBox*>(&d))
                seen.text = m->text();
            else if (auto* f = qobject_cast<QFileDialog*>(&d))
                seen.start = f->selectedFiles().value(0);
            // Recorded before the answer runs, because an answer may change the dialog: choose()
            // selects another file, and start would then no longer be what the program proposed.
            shown.push_back(seen);
            return test::answerNext(answers, d, int(QDialog::Rejected));
        };
        w.show();
        // EXPECT is used because the ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
    }
    environment::Workbench& bench() { return w.bench(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Answers a file dialog with a file.
    void choose(const QString& file)
    {
        // The answer runs later, when the dialog comes up, so the name is captured by value. The
        // cast is unchecked: answers must be queued in the order in which the dialogs appear.
        answers.push_back([file](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    void accept() { answers.push_back([](QDialog&) { return int(QDialog::Accepted); }); }
    // Gives the same result as an empty queue, but states the refusal and keeps later answers in
    // step with their dialogs.
    void reject() { answers.push_back([](QDialog&) { return int(QDialog::Rejected); }); }
    // Answers a print dialog by printing into a PDF file.
    void printTo(const QString& pdf)
    {
        answers.push_back([pdf](QDialog& d) {
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            // The .pdf ending makes QPrinter write PDF instead of using a real printer. The fixed
            // A4 size keeps the page counts independent of the machine's default paper.
            printer->setOutputFileName(pdf);
            printer->setPageSize(QPageSize(QPageSize::A4));
            return int(QDialog::Accepted);
        });
    }
    // Inserting through the cursor adds to the text already there and marks the document as
    // modified, which the discard question depends on.
    void type(int slot, const QString& text)
    {
        w.editor(slot)->setFocus();
        w.editor(slot)->moveCursor(QTextCursor::End);
        w.editor(slot)->insertPlainText(text);
    }
    // The window as the Options menu shows it, with its enabling brought up to date.
    QAction* optionsItem(const char* name)
    {
        // The menu is not really opened here, so its aboutToShow signal is sent by hand to refresh
        // the item. An action whose parent is not a menu is returned as it is.
        QAction* a = w.action(QString::fromLatin1(name));
        if (auto* menu = qobject_cast<QMenu*>(a->parent()))
            emit menu->aboutToShow();
        return a;
    }
};

// Mixes a tab with spaces and has no final line end, so the round trip through a file shows
// whether the indentation survives and what saving adds.
const QString pascal = QStringLiteral("PROGRAM squares;\nVAR i: integer;\nBEGIN\n\tFOR i := 1 TO 3 DO\n  forward(i)\nEND.");

TEST_F(FileWindow, SaveAsThenSaveThenOpenKeepTheProgram)
{
    type(1, pascal);
    choose(path("first"));
    ASSERT_TRUE(w.files()->saveProgram()) << "without a file name, Save asks as Save As does";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save Skelmar Pascal file");
    // The home directory keeps the options; the learner's own files start in their documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(shown[0].start, QFileInfo(documents).isDir() ? documents : QDir::homePath()) << "with no name";
    // Each line end becomes CR LF and one more is added after the last line, so the file ends in
    // "END.\r\n".
    QByteArray expected = pascal.toLatin1().replace("\n", "\r\n") + "\r\n";
    EXPECT_EQ(contents(path("first.skp")), expected) << "the default extension is added";
    EXPECT_EQ(w.programLabel()->text(), "first.skp");
    EXPECT_TRUE(w.editor(1)->document()->isModified()) << "saving does not clear the modified flag";

    // The editor's text now ends in an empty line, so the file ends in two line ends: the one
    // typed and the one that saving adds.
    type(1, "\n");
    ASSERT_TRUE(w.files()->saveProgram());
    EXPECT_EQ(shown.size(), 1u) << "the second save asks nothing";
    EXPECT_EQ(contents(path("first.skp")), expected + "\r\n");

    // The flag left set by saving is what brings up this question, although file and editor agree
    // at this point.
    reject();
    EXPECT_FALSE(w.closeProgram()) << "an edited program is not closed without asking, saved or not";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "DISCARD \"first.skp\"?");

    choose(path("first.skp"));
    w.files()->openProgram();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].title, "Load Skelmar Pascal file");
    EXPECT_EQ(bench().currentSlot, 2) << "the program in slot 1 stays";
    // The file ends in "END.\r\n\r\n" and the editor's text in "END.", so both line ends are gone
    // after loading.
    EXPECT_EQ(w.editor(2)->toPlainText(), pascal) << "the trailing empty line is dropped";
    EXPECT_FALSE(w.editor(2)->document()->isModified());
    // Saving put the file name with its extension into the label; opening shows the name without
    // it.
    EXPECT_EQ(w.programLabel()->text(), "first");
    EXPECT_TRUE(w.closeProgram()) << "an unchanged program goes without a question";
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(FileWindow, DiscardQuestionOnlyForAnEditedProgram)
{
    w.files()->newProgram();
    EXPECT_EQ(bench().currentSlot, 2);
    EXPECT_EQ(w.programLabel()->text(), "(new program)");
    EXPECT_TRUE(w.closeProgram());
    w.files()->skeletonProgram();
    EXPECT_EQ(bench().currentSlot, 1) << "the nearly empty slot 1 takes the skeleton";
    EXPECT_EQ(w.editor(1)->toPlainText().toStdString(), environment::skeletonText(environment::Pascal));
    // closeProgram() gives true when another program is left to show. False means either a refusal
    // or, as here, that no program remains, which currentSlot 0 tells apart.
    EXPECT_FALSE(w.closeProgram()) << "the last program closed";
    EXPECT_EQ(bench().currentSlot, 0);
    EXPECT_TRUE(shown.empty()) << "an empty and an untouched program go without a question";

    // With no program open, the new one takes slot 1, where a single typed character is enough to
    // bring up the question.
    w.files()->newProgram();
    type(1, "x");
    reject();
    EXPECT_FALSE(w.closeProgram());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "DISCARD \"(new program)\"?");
    EXPECT_EQ(shown[0].text, "If you continue, you will lose your current program unless you have previously saved it.  "
                             "Do you still want to continue?");
    EXPECT_EQ(bench().currentSlot, 1);
}

TEST_F(FileWindow, ExportAsksForDetailsFiltersThemAndWritesTheFile)
{
    type(1, pascal);
    QString initialName, filtered;
    int caret = -1;
    // The locals are captured by reference, which works because exportProgram() runs the answer
    // before the test goes on. The fields must be read here, while the dialog is up.
    answers.push_back([&](QDialog& d) {
        auto& e = static_cast<environment::ExportDialog&>(d);
        initialName = e.nameEdit()->text();
        e.nameEdit()->setFocus();
        e.nameEdit()->setText("My squares");
        e.nameEdit()->setCursorPosition(3);
        // Sent as key presses, so the field's filter acts on typing. The caret stands after "My "
        // at position 3; both characters are refused, so neither text nor caret moves.
        QTest::keyClicks(e.nameEdit(), "</");
        filtered = e.nameEdit()->text();
        caret = e.nameEdit()->cursorPosition();
        // Set in one go instead of typed, yet the angle brackets are missing from the exported
        // author, so filtering is not tied to the keyboard.
        e.authorEdit()->setText("Ann <O'Neil>");
        return int(QDialog::Accepted);
    });
    choose(path("e.skx"));
    w.files()->exportProgram();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Specify Program Details for Export");
    EXPECT_EQ(initialName, "squares") << "an unnamed program goes by its declared name";
    EXPECT_EQ(filtered, "My squares");
    EXPECT_EQ(caret, 3) << "typing a refused character leaves the caret where it was";
    EXPECT_EQ(shown[1].title, "Save Export/Upload file");

    const QByteArray bytes = contents(path("e.skx"));
    // The comparison stops at the date tag, whose content would differ from run to run.
    EXPECT_TRUE(bytes.startsWith("<skx><name>My squares</name><author>Ann O'Neil</author><date>"));
    // Moves to slot 2 before loading, so that the program in slot 1 is kept.
    ASSERT_TRUE(w.findSlot(true));
    ASSERT_TRUE(w.openFile(path("e.skx")));
    EXPECT_EQ(bench().currentSlot, 2);
    EXPECT_EQ(w.editor(2)->toPlainText(), pascal);
    EXPECT_EQ(w.programLabel()->text(), "My squares");
    // The label takes the name stored inside the export, while the save name comes from the file:
    // "e.skx" becomes "e.skp".
    EXPECT_EQ(bench().progs[2].saveFile, "e.skp");

    // A program that does not compile shows its error and nothing else.
    shown.clear();
    // The extra word breaks the compile, and the error comes before the details and the file name
    // are asked for.
    type(2, "\nrubbish");
    w.files()->exportProgram();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "skelmar::environment::ErrorDialog");
}

TEST_F(FileWindow, OpeningAFileOfAnotherLanguageSwitchesToIt)
{
    write(path("flower.skb"), "REM flower\r\nEND\r\n");
    ASSERT_TRUE(w.openFile(path("flower.skb")));
    EXPECT_EQ(w.languageLabel()->text(), "BASIC");
    EXPECT_EQ(bench().progs[1].language, environment::Basic);
    EXPECT_EQ(bench().progs[1].saveFile, "flower.skb");
    EXPECT_EQ(w.editorTabs()->tabText(1), "  1 b  ");

    // Covers an upper-case extension, a lone CR as line end and four zero bytes after the closing
    // tag. The zeros are built as a QByteArray because a string literal would end at the first
    // one.
    write(path("Snake.SKX"),
          QByteArray("<skx><name>Snake</name><language>Python</language><code><![CDATA[# s\r]]></code></skx>") +
              QByteArray(4, '\0'));
    ASSERT_TRUE(w.findSlot(true));
    ASSERT_TRUE(w.openFile(path("Snake.SKX")));
    EXPECT_EQ(w.languageLabel()->text(), "PYTHON");
    // The save name keeps the spelling of the file's base name and takes the extension of the
    // language found inside it.
    EXPECT_EQ(bench().progs[2].saveFile, "Snake.sky");
    EXPECT_EQ(w.editor(2)->toPlainText(), "# s");

    EXPECT_FALSE(w.openFile(path("missing.skp"))) << "a missing file is ignored";
    EXPECT_TRUE(shown.empty());
}

TEST_F(FileWindow, CanvasPictureFileAndClipboard)
{
    type(1, "PROGRAM t;\nBEGIN\n forward(100)\nEND.");
    w.runControl()->runProgram();
    ASSERT_EQ(bench().canvasSlot, 1);
    choose(path("c.png"));
    w.files()->savePicture();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save Image");
    const QImage png(path("c.png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(1000, 1000));
    // pixel() carries alpha in its top byte, so the mask leaves the colour, and 0 is black. The
    // point lies 50 above the centre of the 1000 by 1000 picture, on the line drawn by
    // forward(100).
    EXPECT_EQ(png.pixel(500, 450) & 0xFFFFFF, 0u);
    EXPECT_EQ(bench().progs[1].imageFile, "c.png");

    choose(path("c"));
    w.files()->savePicture();
    EXPECT_EQ(shown[1].start, path("c.png")) << "the second picture starts from the first one's name";
    EXPECT_TRUE(contents(path("c.bmp")).startsWith("BM")) << "a bitmap unless the name ends in .png";

    w.files()->copyCanvas();
    // Images of different formats do not compare as equal, so both are brought to RGB32 first.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32));
}

TEST_F(FileWindow, PrintingGoesToTheChosenPrinterOrPdfFile)
{
    QString text = "PROGRAM long;\nBEGIN";
    // Each statement wraps to two printed lines. With the three other lines that makes about 303,
    // or four pages of 90; unwrapped, 153 lines would fit on two.
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("\n  forward(%1); { a comment long enough to be wrapped at the right edge of the page, "
                               "so that every line of the program takes two lines of the printout }")
                    .arg(i);
    type(1, text + "\nEND.");
    printTo(path("long.pdf"));
    w.printing()->printProgram();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "QPrintDialog");
    const QByteArray pdf = contents(path("long.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // About 90 lines fit on a page: only wrapping makes the 150 lines fill four pages.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 4) << "a long program fills several pages";

    w.output()->setPlainText("Hello\nthere");
    printTo(path("output.pdf"));
    w.printing()->printOutput();
    EXPECT_EQ(contents(path("output.pdf")).count("/Type /Page\n"), 1);
    printTo(path("console.pdf"));
    w.printing()->printConsole();
    EXPECT_TRUE(contents(path("console.pdf")).startsWith("%PDF"));

    reject();
    w.printing()->printProgram();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf"}).size(), 3) << "cancelled, nothing is printed";

    // The print dialog is accepted, so the failure arises when the file is opened for writing, and
    // the message box follows as the last dialog recorded.
    printTo(path("no/such/dir/x.pdf"));
    w.printing()->printOutput();
    ASSERT_EQ(shown.back().kind, "QMessageBox") << "a printout that cannot be written says so";
    EXPECT_TRUE(shown.back().text.contains("x.pdf")) << shown.back().text.toStdString();
}

TEST_F(FileWindow, PCodeFilesSavedAutomaticallyAndFromTheCompileMenu)
{
    // Replaces the compiler, so the typed text does not matter: a compile assembles these two
    // lines of PCode and succeeds.
    bench().frontEnd = [](environment::Workbench& b, const std::string&, int, bool) {
        test::assemble(b.machine.pcode(), "LDIN 1; LDIN 2 PLUS");
        return true;
    };
    bench().settings.autoPCode = true;
    type(1, "anything");
    choose(path("auto.skc"));
    ASSERT_TRUE(w.compile(true, true, true));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save Compiled PCode");
    // Compared with the encoder's own result for the PCode in the machine, so this checks what
    // reaches the disk, not the format itself.
    EXPECT_EQ(contents(path("auto.skc")).toStdString(), machine::encodePCode(bench().machine.pcode()));
    EXPECT_EQ(bench().progs[1].pcodeFile, "auto.skc");
    ASSERT_TRUE(w.compile(true, true, true));
    EXPECT_EQ(shown.size(), 1u) << "a remembered name is written without asking";

    choose(path("menu.skc"));
    w.files()->savePCode();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].start, path("auto.skc"));
    EXPECT_EQ(contents(path("menu.skc")), contents(path("auto.skc")));
    EXPECT_EQ(bench().progs[1].pcodeFile, "auto.skc") << "the Compile menu's choice is not remembered";
}

TEST_F(FileWindow, OptionsFileSavedLoadedAndTheDefaultDeleted)
{
    // A reference, so the values read further down are those that loading has put in place.
    machine::Settings& s = bench().settings;
    choose(path("mine.sko"));
    w.action("saveOptions")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Save Options");
    EXPECT_EQ(shown[0].start, path("Default.sko"));
    EXPECT_EQ(contents(path("mine.sko")).toStdString(), environment::optionsText(s));

    // The first line picks the language, and a trailing plus switches an option on. Linked and
    // Flexible are alternatives, so setting one clears the other's tick.
    write(path("power.sko"), "Skelmar BASIC settings\r\nPowerMenu\r\nShowOutput+\r\nDirectories:Linked\r\n");
    choose(path("power.sko"));
    w.action("loadOptions")->trigger();
    EXPECT_EQ(shown.back().title, "Load Options");
    EXPECT_EQ(w.languageLabel()->text(), "BASIC");
    EXPECT_TRUE(s.showOutput);
    EXPECT_TRUE(w.action("showOutput")->isChecked());
    EXPECT_TRUE(w.action("directoriesLinked")->isChecked());
    EXPECT_FALSE(w.action("directoriesFlexible")->isChecked());

    // Deleting the default file: offered to the power user, enabled while the file is there.
    ASSERT_TRUE(bench().homeIsWritable);
    // Visibility follows the power setting that power.sko brought in; enabling follows the file on
    // disk and is worked out anew at each opening of the menu.
    EXPECT_TRUE(optionsItem("deleteDefault")->isVisible());
    EXPECT_FALSE(optionsItem("deleteDefault")->isEnabled());
    write(path("Default.sko"), environment::optionsText(s).c_str());
    EXPECT_TRUE(optionsItem("deleteDefault")->isEnabled());
    reject();
    w.action("deleteDefault")->trigger();
    EXPECT_EQ(shown.back().title, "Are You Sure?");
    EXPECT_EQ(shown.back().text, "Your current default file will be lost, and the system will start with the built-in "
                                 "defaults next time.  Is this what you want?");
    EXPECT_TRUE(QFileInfo::exists(path("Default.sko")));
    accept();
    w.action("deleteDefault")->trigger();
    EXPECT_FALSE(QFileInfo::exists(path("Default.sko")));

    s.powerMenu = false;
    EXPECT_FALSE(optionsItem("deleteDefault")->isVisible());
}

TEST(StartUp, DefaultOptionsFileIsReadBeforeTheCommandLineFileOpens)
{
    QTemporaryDir dir;
    write(QDir(dir.path()).filePath("Default.sko"), "Skelmar BASIC settings\r\nOutputWordwrap+\r\nStartCanv:2000\r\n");
    {
        MainWindow w;
        w.bench().homeDir = dir.path().toStdString() + "/";
        w.firstActivation();
        EXPECT_EQ(w.languageLabel()->text(), "BASIC");
        EXPECT_EQ(w.output()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(w.bench().machine.canvas.rw, 2000) << "the canvas is reset with the size the file gave";
    }
    // A program named on the command line keeps its own language.
    write(QDir(dir.path()).filePath("snake.sky"), "# snake\r\n");
    // The name is given to the constructor but opened in firstActivation(), so the home directory
    // set in between is in force. Default.sko is read first: its word wrap stays, while the .sky
    // ending overrides its BASIC.
    MainWindow w("snake.sky");
    w.bench().homeDir = dir.path().toStdString() + "/";
    w.firstActivation();
    EXPECT_EQ(w.languageLabel()->text(), "PYTHON");
    EXPECT_EQ(w.editor(1)->toPlainText(), "# snake") << "a name without a directory is in the home directory";
    EXPECT_TRUE(w.bench().settings.outputWordwrap);
}

} // namespace

namespace {

TEST_F(FileWindow, FileShortcutsWinOverTheEditorsOwnKeys)
{
    type(1, "abc");
    QTest::keyClick(w.editor(1), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(bench().currentSlot, 2) << "Ctrl+Insert is New, not Copy";
    QTest::keyClick(w.editor(2), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(bench().currentSlot, 1) << "Ctrl+Delete is Close";
    // With the caret at the end a word deletion would have nothing to remove; at the start it
    // would take "abc" and so be noticed. No answer is queued, so the question is cancelled.
    w.editor(1)->moveCursor(QTextCursor::Start);
    QTest::keyClick(w.editor(1), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(shown.size(), 1u) << "the edited program is not closed without asking";
    EXPECT_EQ(w.editor(1)->toPlainText(), "abc") << "and no word was deleted";
}

} // namespace

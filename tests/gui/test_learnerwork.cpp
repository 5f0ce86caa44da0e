// What the window shows and keeps of a learner's work: slot switching that never leaves the
// current slot, files that are not program text, questions that default to keeping the work,
// start folders, the command-line file, failed saves, error marks, a slot's language, a pause
// while the program waits for input, echoed keys and the output pane's limit.

#include "confirmdialog.h"
#include "dialog_answers.h"
#include "languages.h"
#include "filecommands.h"
#include "languagemenu.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "optionsfilecommands.h"
#include "pcode_asm.h"
#include "pcodefile.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "windowhost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

// Snapshot taken while the dialog still exists. Fields that do not apply to its class stay empty:
// a file dialog has no text, a message box no start folder.
struct Seen {
    QString kind, title, text, start;
};

// A failed open is reported as a fatal failure but leaves just this helper; the calling test goes
// on. The file is closed when f goes out of scope, so the bytes are on disk for the caller's next
// step.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty one, so a comparison with
// real text fails in both cases.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture with a window whose modal dialogs are recorded in shown and answered from the answers
// queue, so nothing blocks on a user. dir is declared before w, so the window is destroyed before
// its home folder is removed.
struct Work : ::testing::Test {
    QTemporaryDir dir;
    MainWindow w;
    std::vector<Seen> shown;
    test::DialogAnswers answers; // a dialog without one is cancelled

    // The home folder and the dialog hook must be in place before firstActivation, which can
    // already raise a dialog, as it does for a missing command-line file.
    explicit Work(const QString& argument = {}) : w(argument)
    {
        w.bench().homeDir = dir.path().toStdString() + "/";
        w.runModal = [this](QDialog& d) {
            Seen s{QString::fromLatin1(d.metaObject()->className()), d.windowTitle(), {}, {}};
            if (auto* c = qobject_cast<environment::ConfirmDialog*>(&d))
                s.text = c->question();
            else if (auto* m = qobject_cast<QMessageBox*>(&d))
                s.text = m->text();
            else if (auto* f = qobject_cast<QFileDialog*>(&d))
                s.start = f->directory().absolutePath();
            shown.push_back(s);
            return test::answerNext(answers, d, int(QDialog::Rejected));
        };
        w.show();
        // Focus exists just in an active window, and the key tests depend on it. EXPECT is used
        // because googletest's fatal assertions cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
    }
    environment::Workbench& bench() { return w.bench(); }
    machine::Machine& m() { return w.bench().machine; }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Queues the answer for a file dialog that is still to come, so the name is captured by value.
    // The cast is unchecked: the dialog that takes this answer must be a QFileDialog, hence call
    // this right before the action that opens it.
    void choose(const QString& file)
    {
        answers.push_back([file](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    // Inserting through the cursor marks the document as modified, which setPlainText would not
    // do. The discard question depends on that.
    void type(int slot, const QString& text)
    {
        w.editor(slot)->setFocus();
        w.editor(slot)->moveCursor(QTextCursor::End);
        w.editor(slot)->insertPlainText(text);
    }
    // Tab indexes equal slot numbers; page 0 exists but stays hidden, so no offset is needed.
    int shownSlot() const { return w.editorTabs()->currentIndex(); }
};

const QString Pascal = QStringLiteral("program p;\nbegin\n  writeln('hi')\nend.");

// ---- 1: Ctrl+Tab keeps to the tabs in view

TEST_F(Work, CtrlTabWalksOnlyTheSlotsInUseAndTheShownEditorIsAlwaysCurrent)
{
    w.editor(1)->setFocus();
    QTest::keyClick(w.editor(1), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shownSlot(), 1) << "one program: Ctrl+Tab stays on it";
    EXPECT_EQ(bench().currentSlot, 1);
    // Qt reports Shift+Tab as Key_Backtab, so the backward walk has to be sent with that key.
    QTest::keyClick(w.editor(1), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownSlot(), 1);

    w.files()->newProgram(); // slot 2
    w.files()->newProgram(); // slot 3
    w.closeProgram(); // slot 3 goes; slot 1 is current again... (the lowest in use)
    // Fatal, because the keys that follow are sent to the editor of slot 1 and would prove nothing
    // if another slot were current.
    ASSERT_EQ(bench().currentSlot, 1);
    QTest::keyClick(w.editor(1), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shownSlot(), 2);
    EXPECT_EQ(bench().currentSlot, 2);
    QTest::keyClick(w.editor(2), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(shownSlot(), 1) << "past the last tab in use it wraps, over the hidden ones";
    QTest::keyClick(w.editor(1), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownSlot(), 2);
    EXPECT_EQ(bench().currentSlot, 2);

    // Whatever asks the tab widget for a hidden page, the current slot's editor stays shown.
    for (int hidden : {0, 3, 8}) {
        // Page 0 is no program's slot, 3 was in use and has been closed, and 8 was not used in
        // this test. A jump to a hidden page must be undone by the window itself.
        w.editorTabs()->setCurrentIndex(hidden);
        EXPECT_EQ(shownSlot(), 2) << hidden;
    }
    EXPECT_EQ(bench().currentSlot, 2);
}

// ---- 2: a compiled or binary file is not opened as program text

TEST_F(Work, OpenRefusesCompiledAndBinaryFilesAndLeavesTheSlotAlone)
{
    type(1, Pascal);
    const QString skc = path("p.skc");
    machine::PCodeStore store;
    test::assemble(store, "HALT");
    std::string error;
    ASSERT_TRUE(machine::writePCodeFile(skc.toStdString(), store, error)) << error;
    // The length is given because the bytes contain zeros; without it the array would end after
    // "BM". The name ends like a Pascal source, so the refusal has to come from the content.
    write(path("picture.skp"), QByteArray("BM\0\0\x01\x02", 6));
    for (const QString& file : {skc, path("picture.skp")}) {
        SCOPED_TRACE(file.toStdString());
        shown.clear();
        choose(file);
        w.files()->openProgram();
        // The first dialog is the file dialog answered by choose, the second the refusal. The
        // count is fatal because shown[1] is read next.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].kind, "QMessageBox");
        EXPECT_TRUE(shown[1].text.contains(QFileInfo(file).fileName())) << shown[1].text.toStdString();
        EXPECT_EQ(bench().currentSlot, 1);
        EXPECT_FALSE(w.editorTabs()->isTabVisible(2)) << "no slot was taken for it";
        EXPECT_EQ(w.editor(1)->toPlainText(), Pascal);
    }
}

// ---- 3: Return in a question keeps the work

TEST_F(Work, ReturnInADiscardQuestionCancels)
{
    type(1, Pascal);
    // The hook replaces the modal loop, so the answer has to show the dialog and process events
    // itself before a button can hold the focus. Return then goes to that button, and result()
    // passes on what the key did instead of a value picked by the test.
    answers.push_back([](QDialog& d) {
        d.show();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && d.isAncestorOf(focus));
        QTest::keyClick(focus ? focus : &d, Qt::Key_Return);
        return d.result();
    });
    EXPECT_FALSE(w.closeProgram());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "skelmar::environment::ConfirmDialog");
    EXPECT_EQ(bench().currentSlot, 1);
    EXPECT_EQ(w.editor(1)->toPlainText(), Pascal);
}

// ---- 4: the learner's files start in their documents, then where they last were

TEST_F(Work, SourceDialogsStartInTheDocumentsThenInTheLastFolderUsed)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A machine without a documents folder falls back to the user's home, which is not the
    // window's homeDir; that one is the temporary folder.
    const QString expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    w.files()->openProgram();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].start, QDir(expected).absolutePath()) << "not the home directory " << dir.path().toStdString();

    QTemporaryDir other;
    const QString file = QDir(other.path()).filePath("mine.skp");
    write(file, Pascal.toLatin1());
    choose(file);
    w.files()->openProgram();
    // The new slot has no file of its own, so the folder of the next dialog can come just from the
    // last file used.
    w.files()->newProgram();
    w.files()->openProgram();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].start, QDir(other.path()).absolutePath()) << "a new program's dialog starts where the last file was";

    shown.clear();
    w.optionsFile()->saveOptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].start, QDir(dir.path()).absolutePath()) << "the options file stays in the home directory";
}

// ---- 6: a save that fails says so and the old file stays

TEST_F(Work, FailedSavesReportAndKeepTheOldFile)
{
    type(1, Pascal);
    // A folder that is a file: no one, not even root, can write in it.
    write(path("notafolder"), "x");
    // The parent in this path is a regular file, so creating anything below it fails.
    const QString blocked = path("notafolder/p.skp");
    struct Save {
        const char* what;
        std::function<void()> act;
    };
    // Each entry queues its file name and then starts its save, so an answer is taken by the
    // dialog it was meant for. The captures are references to locals, which is fine as the entries
    // run within this test.
    const Save saves[] = {
        {"Save As", [&] { choose(blocked); w.files()->saveProgramAs(); }},
        {"Save Options", [&] { choose(path("notafolder/o.sko")); w.optionsFile()->saveOptions(); }},
        {"Save PCode", [&] { choose(path("notafolder/p.skc")); w.files()->savePCode(); }},
        {"Save picture", [&] { choose(path("notafolder/p.bmp")); w.files()->savePicture(); }},
    };
    for (const Save& s : saves) {
        SCOPED_TRACE(s.what);
        shown.clear();
        s.act();
        ASSERT_FALSE(shown.empty());
        // The report is looked for in the last dialog, whatever questions came before it.
        EXPECT_EQ(shown.back().kind, "QMessageBox");
        EXPECT_TRUE(shown.back().text.contains("notafolder")) << shown.back().text.toStdString();
    }
    EXPECT_EQ(bench().progs[1].saveFile, "") << "a failed Save As does not rename the slot";

    // A read-only folder keeps its old file (not for root, whom no mode stops).
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder does not stop the write";
    QDir(dir.path()).mkdir("ro");
    const QString old = path("ro/p.skp");
    write(old, "old");
    // The owner may still read and enter the folder but not create or replace entries in it. The
    // mode of p.skp itself is unchanged, so a write straight into that file would succeed; the old
    // text survives because the save needs the folder.
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    shown.clear();
    choose(old);
    answers.push_back([](QDialog&) { return int(QDialog::Accepted); }); // overwrite
    w.files()->saveProgramAs();
    type(1, "\n");
    w.files()->saveProgram();
    // The write permission comes back before the checks, so that the temporary folder can be
    // removed even when one of them fails.
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(old), "old");
    EXPECT_EQ(shown.back().kind, "QMessageBox");
}

// ---- 7: a compile that succeeds takes every error mark away; the error's mark is not a dot

TEST_F(Work, ACompileThatSucceedsClearsTheErrorMark)
{
    // The unknown name of line 4 is mended by declaring it on line 2; line 4 stays as it was.
    type(1, QStringLiteral("program p;\nvar i: integer;\nbegin\n  i := k\nend."));
    // Answers the error dialog that the failed compile raises.
    answers.push_back([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_FALSE(w.compile(true, false, true));
    const int marked = w.editor(1)->errorLine();
    ASSERT_GT(marked, 2);
    ASSERT_EQ(marked, 4);
    QTextCursor c(w.editor(1)->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 5);
    c.insertText(QStringLiteral(", k"));
    ASSERT_EQ(w.editor(1)->errorLine(), marked) << "the marked line itself was not edited";
    EXPECT_TRUE(w.compile(false, false, true));
    EXPECT_EQ(w.editor(1)->errorLine(), 0);
}

TEST_F(Work, TheErrorMarkAndABreakpointLookDifferent)
{
    type(1, Pascal);
    environment::SourceEditor* e = w.editor(1);
    // Paints the gutter into an image and keeps the first line's strip, less the width of two
    // digits and 6 pixels at the right. Comparing strips shows differences in the marks instead of
    // in the numbers.
    auto gutterLine = [&] {
        QImage image(e->gutter()->size(), QImage::Format_RGB32);
        e->gutter()->render(&image);
        return image.copy(0, 0, image.width() - e->gutter()->fontMetrics().horizontalAdvance("99") - 6,
                          e->fontMetrics().height() + 4);
    };
    e->markError(1, 0, 3);
    const QImage error = gutterLine();
    // The error mark goes before the breakpoint is set, so each image holds one mark at most and
    // the blank one serves as the baseline for both.
    e->clearErrorMark();
    const QImage none = gutterLine();
    e->toggleBreakpoint(1);
    const QImage breakpoint = gutterLine();
    EXPECT_NE(error, none);
    EXPECT_NE(breakpoint, none);
    EXPECT_NE(error, breakpoint);
}

// ---- 8: a slot's language is the language of the program in it

TEST_F(Work, AnEmptySlotTakesTheChosenLanguageAndACompiledProgramKeepsIt)
{
    w.files()->newProgram(); // slot 2, Pascal, empty
    ASSERT_EQ(bench().currentSlot, 2);
    w.languages()->chooseLanguage(environment::Basic);
    type(2, QStringLiteral("REM b\nWRITELN(\"hi\")\nEND"));
    EXPECT_EQ(w.editorTabs()->tabText(2), "  2 b  ");
    // Slot 1 is still Pascal, so going there and back shows the label following the slot and not
    // the last choice in the menu.
    w.editorTabs()->setCurrentIndex(1);
    EXPECT_EQ(w.languageLabel()->text(), "PASCAL");
    w.editorTabs()->setCurrentIndex(2);
    EXPECT_EQ(w.languageLabel()->text(), "BASIC");
    EXPECT_TRUE(w.compile(true, false, true)) << "the BASIC program still compiles";

    // A typed program compiled in another language than its slot's belongs to that language.
    w.editorTabs()->setCurrentIndex(1);
    // Slot 1 starts as Pascal but now holds BASIC text. After the choice and a successful compile
    // its record must say BASIC, and the tab's letter with it.
    type(1, QStringLiteral("REM c\nWRITELN(\"x\")\nEND"));
    w.languages()->chooseLanguage(environment::Basic);
    EXPECT_TRUE(w.compile(true, false, true));
    EXPECT_EQ(bench().progs[1].language, environment::Basic);
    EXPECT_EQ(w.editorTabs()->tabText(1), "  1 b  ");
    // Leaving and returning makes the label come from the slot's record; a slot still recorded as
    // Pascal would show PASCAL here.
    w.editorTabs()->setCurrentIndex(2);
    w.editorTabs()->setCurrentIndex(1);
    EXPECT_EQ(w.languageLabel()->text(), "BASIC");
}

// ---- 9 and the waiting note: a pause while the program waits for a line

TEST_F(Work, PauseDuringReadlnThenStepStopsAtTheNextLineAndHaltGivesTheFocusBack)
{
    type(1, QStringLiteral("program w;\nvar s: string;\nbegin\n  s := readln;\n  writeln(s);\n  writeln('end')\nend."));
    QString noteWaiting, notePaused;
    // -1 means that the timer did not get that far; stepped becomes 0 when the machine was not
    // paused.
    int standing = -1, stepped = -1;
    // Ends the run after 20 seconds if a step below fails, since runButton does not return before
    // the run is over.
    QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); });
    QTimer::singleShot(400, &w, [&] { // the note follows the run a few times a second
        noteWaiting = w.runNote()->text();
        w.runControl()->pauseButton();
        standing = w.editor(1)->executionLine();
        // The pause has to last long enough for the note to be refreshed before it is read.
        QTimer::singleShot(200, &w, [&] {
            notePaused = w.runNote()->text();
            w.runWatch()->stepLine();
            for (char ch : std::string("ab\r"))
                m().charTyped(ch);
            QTimer::singleShot(50, &w, [&] {
                // Stepped: paused again at the next line.
                stepped = m().paused ? w.editor(1)->executionLine() : 0;
                w.runControl()->requestHalt();
            });
        });
    });
    // The timers above fire inside this call, which is why they must be set first and may refer to
    // the locals of the test.
    w.runControl()->runButton();
    EXPECT_EQ(noteWaiting, "waiting for a line");
    EXPECT_EQ(standing, 4) << "the line that waits is shown while paused";
    EXPECT_EQ(notePaused, "paused at line 4");
    EXPECT_EQ(stepped, 5) << "the step after the wait stops at the next line, not after it";
    EXPECT_EQ(m().state, machine::Idle);
    EXPECT_TRUE(w.editor(1)->hasFocus()) << "the keys go to the editor again";
    EXPECT_EQ(w.runNote()->text(), "");
}

// ---- 11: only printable keys are echoed

TEST_F(Work, EscapeDuringARunIsNotEchoed)
{
    type(1, QStringLiteral("program w;\nvar s: string;\nbegin\n  s := readln\nend."));
    QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); });
    QTimer::singleShot(100, &w, [&] {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f, Qt::Key_Escape);
        QTest::keyClick(f, Qt::Key_A);
        QTest::keyClick(f, Qt::Key_Return);
    });
    w.runControl()->runButton();
    // Trimming removes the line end after the input but not an escape character, so an echoed
    // Escape would still be seen.
    EXPECT_EQ(w.console()->toPlainText().trimmed(), "a");
}

// ---- the output pane keeps a bounded number of lines

TEST_F(Work, TheOutputPaneKeepsItsLastLinesAndSaysHowManyWentBefore)
{
    environment::WindowHost& h = w.host();
    const int limit = environment::WindowHost::PaneLineLimit;
    for (int i = 1; i <= limit + 500; ++i) {
        h.outputAppend(std::to_string(i));
        h.outputNewLine();
        // Flushing in between delivers the text in several portions, so the limit has to hold
        // across flushes and not just for one big append.
        if (i % 7000 == 0)
            h.flush();
    }
    h.flush();
    const QTextDocument* doc = w.output()->document();
    // Room for the limit itself, the line that tells of the dropped ones and one more block.
    EXPECT_LE(doc->blockCount(), limit + 2);
    // The numbered lines come to limit + 500, and the last line end opens an empty block: limit +
    // 501 blocks, 501 more than the limit.
    EXPECT_TRUE(doc->firstBlock().text().startsWith("[501 earlier lines dropped")) << doc->firstBlock().text().toStdString();
    // The last block is the empty one after the final line end, so the last number stands in the
    // block before it.
    EXPECT_EQ(doc->lastBlock().previous().text(), QString::number(limit + 500));
}

// ---- 5: the command-line file

struct Argument : ::testing::Test {
    // The current folder belongs to the whole process, so it is saved before a test changes it and
    // restored in the destructor. That body runs before dir is destroyed, so the folder being
    // removed is no longer the current one. The tests build their own windows, as the argument
    // goes to the constructor.
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    ~Argument() override { QDir::setCurrent(previous); }
};

TEST_F(Argument, ANameIsLookedForInTheCurrentFolderAndAMissingOneIsReported)
{
    QDir::setCurrent(dir.path());
    write(QDir(dir.path()).filePath("prog.skp"), Pascal.toLatin1());
    {
        // The constructor takes the name, but the file is opened in firstActivation. The hook set
        // in between can therefore catch a message about it.
        MainWindow w(QStringLiteral("prog.skp"));
        std::vector<QString> messages;
        w.runModal = [&](QDialog& d) {
            if (auto* m = qobject_cast<QMessageBox*>(&d))
                messages.push_back(m->text());
            return int(QDialog::Rejected);
        };
        w.firstActivation();
        EXPECT_EQ(w.editor(1)->toPlainText(), Pascal);
        EXPECT_TRUE(messages.empty());
    }
    {
        MainWindow w(QStringLiteral("missing.skp"));
        std::vector<QString> messages;
        w.runModal = [&](QDialog& d) {
            if (auto* m = qobject_cast<QMessageBox*>(&d))
                messages.push_back(m->text());
            return int(QDialog::Rejected);
        };
        w.firstActivation();
        // Fatal, because messages[0] does not exist when nothing was reported.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains("missing.skp"));
    }
}

TEST_F(Argument, ACompiledFileLoadsReadyToRun)
{
    machine::PCodeStore store;
    test::assemble(store, "LDIN 7; HALT");
    std::string error;
    const QString skc = QDir(dir.path()).filePath("seven.skc");
    ASSERT_TRUE(machine::writePCodeFile(skc.toStdString(), store, error)) << error;
    MainWindow w(skc);
    w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
    w.firstActivation();
    // A compiled file is shown with its extension, and the editor stays empty because there is no
    // source to put in it.
    EXPECT_EQ(w.programLabel()->text(), "seven.skc");
    EXPECT_EQ(w.editor(1)->toPlainText(), "");
    EXPECT_TRUE(w.compile(false, false, false)) << "RUN runs what was loaded, not an empty editor";
    // The machine's store ends at the same line as the one written to the file, so the successful
    // compile did not replace the loaded code.
    EXPECT_EQ(w.bench().machine.pcode().last, store.last);
}

} // namespace

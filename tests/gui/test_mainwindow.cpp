// The main window driven with QTest on the offscreen platform: compile and run flow, halt,
// pause, slots, store and restore, keyboard and mouse routing, the error dialog and the Run
// Options dialog.

#include "canvas.h"
#include "canvasview.h"
#include "confirmdialog.h"
#include "errorbox.h"
#include "errordialog.h"
#include "keynames.h"
#include "languages.h"
#include "analysistabs.h"
#include "gridview.h"
#include "languagemenu.h"
#include "mainwindow.h"
#include "programslots.h"
#include "runcontrol.h"
#include "pcode_asm.h"
#include "runoptions.h"
#include "sourceeditor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

// googletest finds PrintTo by the namespace of its argument, so it has to stand where QString is
// declared; the macros open that namespace when Qt was built with one. With it, failed comparisons
// print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using machine::query::Click;
using machine::query::ClickX;
using machine::query::ClickY;
using machine::query::Key;
using machine::query::KeyShift;
using machine::query::LeftMouse;
using machine::query::MouseX;
using machine::query::MouseY;

// Filled before the answer runs, so it holds what the dialog showed on opening. A dialog of
// another class than those the hook knows leaves text empty.
struct Shown {
    QString title;
    QString text; // question, label or message
    QString kind; // the dialog's class (the dialog itself is gone once answered)
};

// Fixture with a window whose dialogs go to the answer function, which accepts them until a test
// replaces it. The same answer serves the following dialogs too, so a test sets it anew before the
// step that needs another one.
struct Window : ::testing::Test {
    MainWindow w;
    std::vector<Shown> shown;
    // How the next dialogs are answered; also where a test reads a dialog before it closes.
    std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Accepted); };
    // Counts the calls of a replaced front end, which shows whether a run compiled again or used
    // the earlier result.
    int compiles = 0;
    // Read at the time of compiling, so a test may set it before or after fakeFrontEnd. A
    // semicolon or a line break ends a PCode line, and jumps name lines counted from 1.
    std::string pcode = "HALT";

    Window()
    {
        // The lambda calls the member and not a copy of it, so an answer assigned later takes
        // effect without touching the hook.
        w.runModal = [this](QDialog& d) {
            QString text;
            if (auto* c = qobject_cast<environment::ConfirmDialog*>(&d))
                text = c->question();
            else if (auto* e = qobject_cast<environment::ErrorDialog*>(&d))
                text = e->label()->text();
            else if (auto* m = qobject_cast<QMessageBox*>(&d))
                text = m->text();
            shown.push_back({d.windowTitle(), text, QString::fromLatin1(d.metaObject()->className())});
            return answer(d);
        };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
    }
    machine::Machine& m() { return w.bench().machine; }
    environment::Workbench& bench() { return w.bench(); }

    // Compiling assembles `pcode` instead of running a front end.
    void fakeFrontEnd()
    {
        // Source text and language are ignored and the compile succeeds whatever the editor holds.
        // The code goes into the machine's own store, from which it is then run.
        bench().frontEnd = [this](environment::Workbench& b, const std::string&, int, bool) {
            ++compiles;
            test::assemble(b.machine.pcode(), pcode);
            return true;
        };
    }
    // Replaces the whole text and leaves the document unmodified. Tests that need the discard
    // question type with keyClicks instead.
    void setText(int slot, const QString& text) { w.editor(slot)->setPlainText(text); }
    // Runs f once the machine has been running for a moment (timers fire inside the run).
    void during(int ms, std::function<void()> f) { QTimer::singleShot(ms, &w, std::move(f)); }
    // Ends a run that a failing test would otherwise leave running.
    void safetyHalt() { QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); }); }
    void click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(Window, RunTwiceHaltsAndAPressWhileCompilingDoesNothing)
{
    pcode = "LDIN 0; INCR; JUMP 2";
    std::vector<QString> captions;
    // Takes the place of fakeFrontEnd because the test has to look at the button and press it in
    // the middle of compiling. If that press started anything, compiles would not stay at 1.
    bench().frontEnd = [&](environment::Workbench& b, const std::string&, int, bool) {
        ++compiles;
        captions.push_back(w.runButtonWidget()->text());
        w.runButtonWidget()->click(); // while compiling: nothing happens
        test::assemble(b.machine.pcode(), pcode);
        return true;
    };
    setText(1, "loop");
    int seenState = -1;
    bool pauseShown = false;
    // Must be set before the click below, which returns when the run is over. The press inside it
    // is the second one and halts the run.
    during(40, [&] {
        seenState = m().state;
        captions.push_back(w.runButtonWidget()->text());
        pauseShown = w.pauseButtonWidget()->isVisible();
        click(w.runButtonWidget());
    });
    safetyHalt();
    click(w.runButtonWidget());

    EXPECT_EQ(compiles, 1);
    EXPECT_EQ(seenState, machine::Running);
    // The first caption was read while compiling, the second while running.
    EXPECT_EQ(captions, (std::vector<QString>{"WAIT", "HALT"}));
    EXPECT_TRUE(pauseShown);
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Halted);
    EXPECT_EQ(m().state, machine::Idle);
    EXPECT_EQ(w.runButtonWidget()->text(), " RUN ");
    EXPECT_FALSE(w.runningLabel()->isVisible());

    during(40, [&] { w.runControl()->requestHalt(); });
    click(w.runButtonWidget());
    EXPECT_EQ(compiles, 1) << "the unchanged program is not compiled again";
}

TEST_F(Window, HaltButtonStopsALoopWithUpdatingOff)
{
    fakeFrontEnd();
    pcode = "NDAT; LDIN 0; INCR; JUMP 3";
    bench().settings.maxNoupdate = 300000;
    setText(1, "loop");
    during(40, [&] { click(w.runButtonWidget()); });
    safetyHalt();
    click(w.runButtonWidget());
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Halted);
    EXPECT_FALSE(m().updating);
}

// With updating on and the display-update threshold out of reach, only the window's own calls
// at line ends bring the HALT press to a compute loop; the run stops at the line end where the
// press was seen.
TEST_F(Window, HaltButtonStopsAComputeLoopLongBeforeTheUpdateThreshold)
{
    fakeFrontEnd();
    pcode = "LDIN 0 STVG 300; LDVG 300 INCR STVG 300 JUMP 2";
    bench().settings.maxNoupdate = 1073741823;
    setText(1, "loop");
    uint64_t atPress = 0;
    during(40, [&] {
        atPress = m().cycles;
        click(w.runButtonWidget());
    });
    safetyHalt();
    click(w.runButtonWidget());
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Halted);
    EXPECT_GT(atPress, 0u);
    // Equality is the point: the press is handled at a line end, so not one more instruction may
    // be counted after it.
    EXPECT_EQ(m().cycles, atPress);
    EXPECT_LT(m().cycles, 1073741823u);
}

TEST_F(Window, HaltWithCtrlHEndsAWaitAndFinishesOnlyItsLine)
{
    fakeFrontEnd();
    pcode = "LDIN 60000 WAIT LDIN 7; LDIN 8";
    setText(1, "wait");
    QString label;
    during(40, [&] {
        label = w.runningLabel()->text();
        QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
    });
    safetyHalt();
    w.runControl()->runProgram();
    EXPECT_EQ(label, "RUNNING");
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Halted);
    // Fatal, because eval is indexed with the height; its entries count from 1, so eval[1] is the
    // sole value.
    ASSERT_EQ(m().evalHeight, 1);
    EXPECT_EQ(m().eval[1], 7);
}

TEST_F(Window, PauseStopsTheMachineAndContinueKeepsTheCycleCount)
{
    fakeFrontEnd();
    pcode.clear();
    // Long enough (0.8 s) that the pause 20 ms after the start still meets it on a loaded machine.
    for (int i = 0; i < 40; ++i)
        pcode += "LDIN 20 WAIT\n";
    setText(1, "slow");
    uint64_t atPause = 0, whilePaused = 0;
    bool continueShown = false;
    QString caption;
    during(20, [&] {
        click(w.pauseButtonWidget());
        atPause = m().cycles;
        // 60 ms is longer than the 20 ms of one WAIT, so a machine that ran on would have raised
        // its cycle count by the second reading.
        during(60, [&] {
            whilePaused = m().cycles;
            continueShown = w.continueButtonWidget()->isVisible() && !w.pauseButtonWidget()->isVisible();
            caption = w.action("pause")->text();
            click(w.continueButtonWidget());
        });
    });
    safetyHalt();
    w.runControl()->runProgram();
    EXPECT_GT(atPause, 0u);
    EXPECT_EQ(whilePaused, atPause);
    EXPECT_TRUE(continueShown);
    EXPECT_EQ(caption, "Continue after &Pause");
    // 40 lines of two instructions, LDIN and WAIT, make 80 cycles: the pause neither loses an
    // instruction nor counts one twice.
    EXPECT_EQ(m().cycles, 80u);
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Normal);
    EXPECT_EQ(w.action("pause")->text(), "&Pause program");
}

TEST_F(Window, KeysAndMouseReachTheMachineOnlyWhileRunning)
{
    fakeFrontEnd();
    pcode = "LDIN 60000 WAIT";
    setText(1, "keys");
    QTest::keyClick(w.editor(1), Qt::Key_A, Qt::ShiftModifier);
    // After setPlainText the cursor is at the start, so the typed letter lands in front of "keys".
    EXPECT_EQ(w.editor(1)->toPlainText(), "akeys") << "idle typing edits the program";
    // -1 is the value of a key not yet pressed in a run.
    EXPECT_EQ(m().key(65), -1);

    QWidget* canvas = w.canvasPanel()->view();
    std::vector<int32_t> seen;
    QString textDuringRun;
    during(40, [&] {
        // Sent to the editor on purpose: during a run the window must pass the key to the machine
        // and keep it out of the text.
        QTest::keyPress(w.editor(1), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
        seen.push_back(m().key(65));
        seen.push_back(m().key(Key));
        QTest::keyRelease(w.editor(1), Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
        seen.push_back(m().key(65));
        seen.push_back(m().key(KeyShift));
        QTest::keyPress(&w, Qt::Key_F5);
        seen.push_back(m().key(116));
        QTest::keyPress(&w, Qt::Key_5, Qt::KeypadModifier);
        seen.push_back(m().key(101));
        textDuringRun = w.editor(1)->toPlainText();
        // Widget pixels are scaled to canvas coordinates: here 250 and 100 become 500 and 200, and
        // the move to 100 and 50 further down gives 200 and 100.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 100));
        seen.push_back(m().key(LeftMouse));
        seen.push_back(m().key(ClickX));
        seen.push_back(m().key(ClickY));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 100));
        seen.push_back(m().key(Click));
        QTest::mouseMove(canvas, QPoint(100, 50));
        seen.push_back(m().key(MouseX));
        seen.push_back(m().key(MouseY));
        w.runControl()->requestHalt();
    });
    safetyHalt();
    w.runControl()->runProgram();
    // A held key reads as a positive value that includes its modifiers, 168 for Shift with Ctrl
    // against 128 for a plain press, and releasing it flips the sign. The mouse button does the
    // same with 137 and -137, while Key keeps the code of the last key, 65.
    EXPECT_EQ(seen, (std::vector<int32_t>{168, 65, -168, -168, 128, 128, 137, 500, 200, -137, 200, 100}));
    EXPECT_EQ(textDuringRun, "akeys") << "keys typed in an editor during a run are discarded";

    QTest::keyClick(w.editor(1), Qt::Key_B);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m().key(66), -1) << "idle keys leave the table alone";
    // Still the value left by the release during the run; the press made while idle would have
    // turned it positive.
    EXPECT_EQ(m().key(LeftMouse), -137);
}

TEST_F(Window, FindSlotWithEightTabsInUseAsksAboutTheCurrentProgram)
{
    // Slot 1 is in use from the start, so seven more fill tabs 1 to 8.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(w.findSlot(false));
    EXPECT_EQ(bench().currentSlot, 8);
    for (int s = 1; s <= 8; ++s)
        EXPECT_TRUE(w.editorTabs()->isTabVisible(s)) << s;
    EXPECT_FALSE(w.editorTabs()->isTabVisible(0));

    EXPECT_TRUE(w.findSlot(false)) << "an unmodified program goes without a question";
    EXPECT_TRUE(shown.empty());

    bench().progs[8].name = "spiral";
    // Typing makes the document modified, which is what turns the silent replacement above into a
    // question.
    QTest::keyClicks(w.editor(8), "PROGRAM spiral;");
    answer = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(w.findSlot(false));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "DISCARD \"spiral\"?");
    EXPECT_EQ(shown[0].text, "If you continue, you will lose your current program unless you have previously saved "
                             "it.  Do you still want to continue?");
    answer = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_TRUE(w.findSlot(false));
    EXPECT_EQ(bench().currentSlot, 8);
}

TEST_F(Window, RestoreTwiceReturnsToTheTextBeforeTheFirstRestore)
{
    setText(1, "first");
    w.programs()->storeCopy();
    // setText leaves the document unmodified, so the modified flag checked below comes from
    // restoreCopy.
    setText(1, "second");
    w.programs()->restoreCopy();
    EXPECT_EQ(w.editor(1)->toPlainText(), "first");
    EXPECT_TRUE(w.editor(1)->document()->isModified()) << "the discard question still protects the stored text";
    w.programs()->restoreCopy();
    EXPECT_EQ(w.editor(1)->toPlainText(), "second");
    // Two restores bring both the editor and the stored copy back to where they were.
    EXPECT_EQ(bench().progs[1].storedCopy, "first");

    answer = [](QDialog&) { return int(QDialog::Rejected); };
    w.programs()->storeCopy();
    // One dialog so far: the first storeCopy had nothing to replace and asked nothing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Are You Sure?");
    EXPECT_EQ(shown[0].text, "A previous version has already been stored.  Do you want to continue, which will "
                             "replace this previous version?");
    EXPECT_EQ(bench().progs[1].storedCopy, "first");
    answer = [](QDialog&) { return int(QDialog::Accepted); };
    w.programs()->storeCopy();
    EXPECT_EQ(bench().progs[1].storedCopy, "second");
}

TEST_F(Window, ErrorDialogShowsCodeTextAndTheMarkedLexeme)
{
    const std::string excerpt = "3     IF a = 1 blot(5)";
    // The line number and the spaces count too, so "blot" starts at 15 and ends before 19, where
    // the bracket stands.
    const int start = static_cast<int>(excerpt.find("blot")), end = start + 4;
    // before and after start as true, so the checks also fail when the dialog is not shown at all.
    bool marked = false, before = true, after = true, courier = false;
    QString shownExcerpt;
    answer = [&](QDialog& d) {
        auto& e = static_cast<environment::ErrorDialog&>(d);
        QTextDocument* doc = e.excerpt()->document();
        shownExcerpt = doc->toPlainText();
        auto format = [doc](int at) {
            QTextCursor c(doc);
            // A cursor's charFormat is that of the character before it. So format(start) reads the
            // blank in front of the lexeme, format(start + 2) its second letter and format(end +
            // 1) the bracket right behind it.
            c.setPosition(at);
            return c.charFormat();
        };
        auto emphasised = [](const QTextCharFormat& f) { return f.fontUnderline() || f.fontWeight() == QFont::Bold; };
        const QTextCharFormat in = format(start + 2);
        marked = in.foreground().color() == QColor(Qt::blue) && in.fontWeight() == QFont::Bold && in.fontUnderline();
        before = emphasised(format(start));
        after = emphasised(format(end + 1));
        courier = format(3).font().family() == "Courier New" && format(3).font().pointSize() == 12 &&
                  format(3).foreground().color() == QColor(Qt::black);
        return int(QDialog::Accepted);
    };
    // The end of the lexeme is passed before its start. The code stands in front of the message,
    // up to the colon.
    w.showErrorDialog(compiler::makeErrorDialog("Skelmar Pascal", 3, compiler::ErrorKind::Syntax,
                                                "Syn5if: IF expression should be followed immediately by THEN", end,
                                                start, excerpt));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Skelmar Pascal Syntax Error (code Syn5if)");
    // The label shortens the code to Syn5, while the title and the error box keep the whole
    // Syn5if.
    EXPECT_EQ(shown[0].text, "ERROR  (code Syn5) in line 3:  IF expression should be followed immediately by THEN");
    EXPECT_EQ(w.errorBox()->text(), "ERROR  (code Syn5if) in line 3:  IF expression should be followed immediately by THEN");
    EXPECT_EQ(shownExcerpt.toStdString(), excerpt);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(before) << "the mark starts at the lexeme";
    EXPECT_FALSE(after) << "and ends with it";
    EXPECT_TRUE(courier);
}

TEST_F(Window, PascalSyntaxErrorReachesTheDialogAndNothingRuns)
{
    // No semicolon parts the two calls of blot, so the real Pascal front end rejects the program.
    setText(1, "PROGRAM p;\nBEGIN\n blot(5)\n blot(5)\nEND.");
    click(w.runButtonWidget());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "skelmar::environment::ErrorDialog");
    EXPECT_TRUE(shown[0].title.startsWith("Skelmar Pascal Syntax Error (code ")) << shown[0].title.toStdString();
    EXPECT_TRUE(shown[0].text.startsWith("ERROR  (code ")) << shown[0].text.toStdString();
    EXPECT_TRUE(w.errorBox()->text().startsWith("ERROR  (code "));
    EXPECT_EQ(m().cycles, 0u);
    // The failed result is kept in the memo, so the program does not count as compiled.
    EXPECT_FALSE(bench().memo.result);
}

TEST_F(Window, RunTimeErrorUsesTheErrorDialog)
{
    fakeFrontEnd();
    pcode = "LDIN 1; LDIN 1 LDIN 0 DIV; LDIN 9";
    setText(1, "divide");
    w.runControl()->runProgram();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Skelmar Pascal Run-Time Error (code Run3)");
    EXPECT_TRUE(shown[0].text.endsWith(":  Division by zero at 2.5")) << shown[0].text.toStdString();
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::RuntimeError);
    ASSERT_GT(m().evalHeight, 0);
    EXPECT_NE(m().eval[static_cast<size_t>(m().evalHeight)], 9) << "the line after the fault does not run";
}

TEST_F(Window, OverflowStopIsAMessageBox)
{
    fakeFrontEnd();
    pcode = "SUBR 1";
    setText(1, "recursion");
    w.runControl()->runProgram();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "QMessageBox");
    EXPECT_EQ(shown[0].text.toStdString(), m().errorText);
    EXPECT_EQ(m().stopReason, machine::Machine::Stop::Overflow);
}

TEST_F(Window, JavaSkeletonCompilesAndRuns)
{
    w.languages()->chooseLanguage(environment::Java);
    EXPECT_EQ(w.languageLabel()->text(), "JAVA");
    setText(1, QString::fromStdString(environment::skeletonText(environment::Java)));
    click(w.runButtonWidget());
    // googletest evaluates the streamed text just when the check fails, that is, when shown has an
    // entry to index.
    EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
    EXPECT_GT(m().cycles, 0u);
    EXPECT_EQ(m().state, machine::Idle);
}

TEST_F(Window, PythonSkeletonRunsAndItsErrorsReachTheDialog)
{
    w.languages()->chooseLanguage(environment::Python);
    w.putSkeleton(1);
    click(w.runButtonWidget());
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    EXPECT_TRUE(bench().memo.result);
    // The mask drops the alpha byte, leaving red, green and blue to compare. The point is the
    // middle of the canvas.
    EXPECT_EQ(machine::canvasImage(m()).pixel(500, 500) & 0xFFFFFF, 0x228B22u) << "blot(var1) in green";

    // Subtracting strings is an error in this language. The memo must turn from true to false, so
    // that the earlier good compile is not taken for this text.
    setText(1, "def main():\n  x = 'a' - 'b'\n");
    click(w.runButtonWidget());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Skelmar Python Syntax Error (code SynB19simple)");
    EXPECT_FALSE(bench().memo.result);
}

TEST_F(Window, LanguageSwitchReplacesAnUntouchedSkeleton)
{
    bench().settings.examplesLanguageSwitch = true;
    // The skeleton goes in unedited, so the next choice of language may overwrite it in the same
    // slot.
    w.putSkeleton(1);
    w.languages()->chooseLanguage(environment::Basic);
    EXPECT_EQ(w.editor(1)->toPlainText().toStdString(), environment::skeletonText(environment::Basic));
    EXPECT_EQ(bench().progs[1].language, environment::Basic);
    EXPECT_EQ(w.editorTabs()->tabText(1), "  1 b  ");

    // Typing edits the skeleton, so the next switch must leave slot 1 alone.
    QTest::keyClicks(w.editor(1), "REM mine ");
    w.languages()->chooseLanguage(environment::Python);
    EXPECT_EQ(bench().currentSlot, 2) << "an edited skeleton stays; the new one gets a tab of its own";
    EXPECT_EQ(w.editor(2)->toPlainText().toStdString(), environment::skeletonText(environment::Python));
    EXPECT_TRUE(w.editor(1)->toPlainText().startsWith("REM mine"));

    w.editorTabs()->setCurrentIndex(1);
    EXPECT_EQ(w.languageLabel()->text(), "BASIC") << "activating a tab takes its program's language";
}

TEST_F(Window, CanvasStartSizeResetsTheCanvas)
{
    w.action("canvas2000")->trigger();
    EXPECT_EQ(bench().settings.startCanv, 2000);
    EXPECT_EQ(m().canvas.rw, 2000);
    // The coordinates are centred on zero: 2000 points run from -1000 to 999, as zero is one of
    // them.
    EXPECT_EQ(w.canvasPanel()->coordinateLabel(0)->text(), "-1000");
    EXPECT_EQ(w.canvasPanel()->coordinateLabel(4)->text(), "999");
    EXPECT_TRUE(w.action("canvas2000")->isChecked());
    EXPECT_FALSE(w.action("canvas1000")->isChecked());
}

TEST_F(Window, StatusLabelsShowTheTurtleWhenThePascalProgramEnds)
{
    setText(1, "PROGRAM t;\nBEGIN\n forward(100);\n right(90);\n thickness(5);\n colour(red)\nEND.");
    click(w.runButtonWidget());
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    EXPECT_EQ(w.statusLabel(0)->text(), "500");
    // The turtle starts at 500, 500 facing up, and y grows downwards, so 100 forward gives 400 and
    // leaves x as it was.
    EXPECT_EQ(w.statusLabel(1)->text(), "400");
    EXPECT_EQ(w.statusLabel(2)->text(), "90");
    EXPECT_EQ(w.statusLabel(3)->text(), "5");
    // The colour is shown as the label's background, so it is read from the palette and not from
    // the text.
    EXPECT_EQ(w.statusLabel(4)->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(bench().canvasSlot, 1);
}

TEST_F(Window, BasicProgramRunsAndItsErrorsReachTheDialog)
{
    w.languages()->chooseLanguage(environment::Basic);
    setText(1, "REM t\nFORWARD(100)\nRIGHT(90)\nTHICKNESS(5)\nCOLOUR(RED)\nEND");
    click(w.runButtonWidget());
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    EXPECT_EQ(w.statusLabel(1)->text(), "400");
    EXPECT_EQ(w.statusLabel(2)->text(), "90");
    EXPECT_EQ(w.statusLabel(4)->palette().color(QPalette::Window), QColor(255, 0, 0));

    setText(1, "x% = 1\nIF x% = 1\nENDIF\nEND");
    click(w.runButtonWidget());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Skelmar BASIC Syntax Error (code Syn5if)");
    EXPECT_EQ(w.errorBox()->text().toStdString(),
              "ERROR  (code Syn5if) in line 2:  IF expression should be followed immediately by THEN");
}

TEST_F(Window, BlankClearsConsoleAndOutput)
{
    fakeFrontEnd();
    // Text output goes to both panes, and both must hold it before clearing them can show
    // anything.
    pcode = "LSTR \"hi\" TEXT NEWL";
    setText(1, "text");
    w.runControl()->runProgram();
    EXPECT_EQ(w.output()->toPlainText(), "hi\n");
    EXPECT_EQ(w.console()->toPlainText(), "hi\n");
    w.action("blank")->trigger();
    EXPECT_TRUE(w.output()->toPlainText().isEmpty());
    EXPECT_TRUE(w.console()->toPlainText().isEmpty());
}

TEST_F(Window, LoadingAutomationsAreLinked)
{
    w.action("powerMenu")->trigger(); // the automations are the power user's
    // Running needs a compiled program, so turning this on brings autoCompile with it; turning
    // autoCompile off below takes autoRun away again.
    w.action("autoRun")->trigger();
    EXPECT_TRUE(bench().settings.autoRun);
    EXPECT_TRUE(bench().settings.autoCompile);
    w.action("autoFormat")->trigger();
    w.action("autoCompile")->trigger();
    EXPECT_FALSE(bench().settings.autoCompile);
    EXPECT_FALSE(bench().settings.autoRun);
    EXPECT_FALSE(bench().settings.autoFormat);
    // The tick in the menu must follow a setting that another action changed.
    EXPECT_FALSE(w.action("autoRun")->isChecked());
}

TEST_F(Window, RunOptionsDialog)
{
    w.runOptions();
    EXPECT_TRUE(shown.empty()) << "only in the power user mode";

    // A reference, so the later checks read what the dialog stored and not an old copy.
    machine::Settings& s = bench().settings;
    s.powerMenu = true;
    s.stackSize = 20000;
    // No button stands for 12345, so the group opens with none checked, while 20000 has a button
    // of its own.
    s.maxNoupdate = 12345;
    bool stackChecked = false, updatesEmpty = false;
    answer = [&](QDialog& d) {
        auto& r = static_cast<environment::RunOptionsDialog&>(d);
        stackChecked = r.stackSize()->checkedButton() && r.stackSize()->checkedButton()->text() == "20000";
        updatesEmpty = r.updates()->checkedButton() == nullptr;
        // The button ids are the setting values themselves. The choice is made and then cancelled,
        // so a dialog that stored at once would be caught.
        r.updates()->button(machine::UnlimitedNoupdate)->setChecked(true);
        r.traceColumn()->button(2)->setChecked(true);
        return int(QDialog::Rejected);
    };
    w.runOptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Run Options");
    EXPECT_TRUE(stackChecked);
    EXPECT_TRUE(updatesEmpty);
    EXPECT_EQ(s.maxNoupdate, 12345) << "Cancel stores nothing";

    answer = [&](QDialog& d) {
        auto& r = static_cast<environment::RunOptionsDialog&>(d);
        r.updates()->button(machine::UnlimitedNoupdate)->setChecked(true);
        r.traceColumn()->button(2)->setChecked(true);
        return int(QDialog::Accepted);
    };
    w.runOptions();
    EXPECT_EQ(s.maxNoupdate, machine::UnlimitedNoupdate);
    EXPECT_EQ(s.traceDisplay, 2);
    // Not touched in the dialog, so accepting must write back the value it was opened with.
    EXPECT_EQ(s.stackSize, 20000);
}

TEST_F(Window, ClosingAsksAboutEachEditedProgram)
{
    QTest::keyClicks(w.editor(1), "PROGRAM kept;");
    // Refusing the question cancels the whole close: the window stays visible and the program
    // stays in its slot.
    answer = [](QDialog&) { return int(QDialog::Rejected); };
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(bench().currentSlot, 1);
    answer = [](QDialog&) { return int(QDialog::Accepted); };
    w.close();
    EXPECT_FALSE(w.isVisible());
    // Slot 0 means that no program is loaded.
    EXPECT_EQ(bench().currentSlot, 0);
    EXPECT_EQ(w.programLabel()->text(), "No programs loaded");
}

// The trace grid shows the lines traced so far while the run goes on, and every line at its end.
TEST_F(Window, TheTraceGridFillsAsTheRunGoes)
{
    fakeFrontEnd();
    pcode = "LDIN 0; INCR; JUMP 2";
    setText(1, "loop");
    bench().settings.traceOnRun = true;
    const QAbstractItemModel* grid = w.analysis()->traceGrid()->model();
    int rowsDuring = 0;
    QString firstInstruction;
    // The rows are read inside the run, before the halt, because filling the grid at the end alone
    // would also satisfy the later checks.
    during(60, [&] {
        rowsDuring = grid->rowCount();
        firstInstruction = grid->index(0, 2).data().toString().trimmed();
        w.runControl()->requestHalt();
    });
    safetyHalt();
    click(w.runButtonWidget());
    EXPECT_GT(rowsDuring, 0);
    EXPECT_EQ(firstInstruction, "LDIN");
    EXPECT_GE(grid->rowCount(), rowsDuring);
    EXPECT_EQ(grid->rowCount(), static_cast<int>(m().storedTrace().count()));
}

TEST_F(Window, RunTakesTheTraceDisplayModeAndKeepsTheMemoryOfTheLastDump)
{
    fakeFrontEnd();
    pcode = "LDIN 17 STMT LDIN 111 STVG 16 DUMP; LDIN 222 STVG 16";
    setText(1, "dump");
    for (const bool hex : {true, false}) {
        bench().settings.pcodeHex = hex;
        bench().settings.traceOnRun = true;
        w.runControl()->runProgram();
        ASSERT_GE(m().storedTrace().count(), 1u);
        // The operand 17 is 11 in hexadecimal, so the two passes of the loop expect different text
        // for the same instruction.
        EXPECT_EQ(m().storedTrace().line(1), hex ? "1|1.1|LDIN|11|Pd U|00|00/0|11||" : "1|1.1|LDIN|17|Pd U|0|0/0|17||");
        ASSERT_GE(bench().memoryStack.rows.size(), 8u);
        EXPECT_EQ(bench().memoryStack.rows[6].cells[7].text, "111") << "address 16 as DUMP saw it";
    }
}

TEST(StartUp, FileOnTheCommandLineChoosesTheLanguageAndOpens)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("spiral.sky");
    {
        // The block closes the file, so its bytes are written before the window opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\r\n# spiral\r\n\r\ndef main():\r\n  blot(5)\r\n\r\n");
    }
    MainWindow w(path);
    // Read before firstActivation: the constructor already takes the language from the file's
    // extension, while the text follows on activation.
    EXPECT_EQ(w.languageLabel()->text(), "PYTHON");
    w.firstActivation();
    // Line ends become \n, and blank lines at the start and the end are dropped, but the one
    // inside the program stays.
    EXPECT_EQ(w.editor(1)->toPlainText(), "# spiral\n\ndef main():\n  blot(5)");
    EXPECT_FALSE(w.editor(1)->document()->isModified());
    EXPECT_EQ(w.programLabel()->text(), "spiral");
    EXPECT_EQ(w.editorTabs()->tabText(1), "  1 y  ");
    EXPECT_EQ(w.bench().progs[1].language, environment::Python);
    // The name is kept without its folder.
    EXPECT_EQ(w.bench().progs[1].saveFile, "spiral.sky");
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is built, which reads the variable. A platform set by the
    // caller is kept, so the tests can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The source tools in the window: highlighting in every editor and its cost per edit, the mark
// of an error's place, the Edit menu's autoformatting with its options dialog, formatting on
// loading, and the coloured printout.

#include "autoformatdialog.h"
#include "dialog_answers.h"
#include "languages.h"
#include "mainwindow.h"
#include "programslots.h"
#include "runcontrol.h"
#include "printcommands.h"
#include "sourceeditor.h"
#include "syntaxhighlighter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <deque>
#include <functional>

using namespace skelmar;
using environment::MainWindow;
using environment::SourceEditor;

namespace {

// Each test gets a fresh window, shown and activated. Dialogs that would block go through
// runModal, which logs the class name in shown and takes the next reply from answers, so replies
// must be queued before the action that opens the dialog.
struct ToolsWindow : ::testing::Test {
    MainWindow w;
    QTemporaryDir dir;
    std::vector<QString> shown; // class names of the dialogs shown
    test::DialogAnswers answers;

    ToolsWindow()
    {
        w.runModal = [this](QDialog& d) {
            shown.push_back(QString::fromLatin1(d.metaObject()->className()));
            // With no reply queued the dialog counts as accepted;
            // AFailedFormatLeavesTheTextFromTheErrorOn relies on that.
            return test::answerNext(answers, d, int(QDialog::Accepted));
        };
        w.show();
        // typeAt sends real key events to a focused editor, so the window has to be active before
        // a test types.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
    }
    SourceEditor* ed() { return w.editor(1); }
    // The editor's marks that underline an error (the current line and a bracket pair have theirs too).
    QList<QTextEdit::ExtraSelection> errorMarks()
    {
        QList<QTextEdit::ExtraSelection> out;
        // Filters by the wave underline, since the editor keeps its other marks in the same list.
        for (const QTextEdit::ExtraSelection& s : ed()->extraSelections())
            if (s.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                out << s;
        return out;
    }
    // The colour of the highlighting at column `column` of line `line` (1-based), or black.
    QColor colourAt(int line, int column)
    {
        const QTextBlock b = ed()->document()->findBlockByNumber(line - 1);
        // The highlighter's colours live in the block's layout, not in the document's own
        // character formats. A range covers start up to but not including start + length: start 0
        // and length 7 colour columns 0 to 6.
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (column >= r.start && column < r.start + r.length && r.format.hasProperty(QTextFormat::ForegroundBrush))
                return r.format.foreground().color();
        return Qt::black;
    }
    void typeAt(int line, int column, const QString& text)
    {
        QTextCursor c(ed()->document()->findBlockByNumber(line - 1));
        // A cursor made from a block stands at the block's start, so column counts from 0 while
        // line counts from 1.
        c.setPosition(c.position() + column);
        ed()->setTextCursor(c);
        ed()->setFocus();
        QTest::keyClicks(ed(), text);
    }
};

// None of these is black, so a match can't be confused with colourAt's answer for text without a
// colour.
const QColor Comment(0, 0, 255), Keyword(160, 0, 0), Literal(0, 170, 0), Error(255, 0, 128);

TEST_F(ToolsWindow, EditorsHighlightTheCurrentLanguage)
{
    ed()->setPlainText("program p; { a comment\nstill } begin writeln('x') end.\nREM BASIC");
    EXPECT_EQ(colourAt(1, 0), Keyword);
    EXPECT_EQ(colourAt(1, 12), Comment);
    EXPECT_EQ(colourAt(2, 2), Comment);
    EXPECT_EQ(colourAt(2, 9), Keyword);
    EXPECT_EQ(colourAt(2, 23), Literal);
    EXPECT_EQ(colourAt(3, 0), Qt::black);
    w.setLanguage(environment::Basic);
    // The language reaches the editors of all slots, not just the one under test.
    for (int s = 0; s < environment::SlotCount; ++s)
        EXPECT_EQ(w.editor(s)->highlighter()->language(), environment::Basic);
    // The text hasn't changed since the Pascal checks, so the switch of language alone must have
    // coloured it again.
    EXPECT_EQ(colourAt(3, 0), Keyword);
    EXPECT_EQ(colourAt(3, 5), Comment);
    EXPECT_EQ(colourAt(1, 0), Qt::black);
    w.setLanguage(environment::Java);
    EXPECT_EQ(ed()->highlighter()->language(), environment::Java);
    w.setLanguage(environment::Python);
    EXPECT_EQ(colourAt(2, 23), Literal);
}

TEST_F(ToolsWindow, AnEditReHighlightsItsLineAndOnlyAsFarAsTheCommentDepthChanges)
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("  x := x + %1;\n").arg(i);
    ed()->setPlainText(text);
    const auto* h = ed()->highlighter();
    // The highlighter's count only runs on, so each check takes the difference from a value read
    // just before the edit.
    long before = h->linesHighlighted();
    typeAt(2500, 2, "y");
    EXPECT_EQ(h->linesHighlighted() - before, 1);
    // Opening a comment colours everything below it; closing it three lines down ends that.
    before = h->linesHighlighted();
    typeAt(100, 0, "{");
    EXPECT_GT(h->linesHighlighted() - before, 4900);
    EXPECT_EQ(colourAt(4000, 3), Comment);
    before = h->linesHighlighted();
    typeAt(103, 0, "}");
    EXPECT_LT(h->linesHighlighted() - before, 5000 - 100);
    EXPECT_EQ(colourAt(102, 3), Comment);
    EXPECT_EQ(colourAt(104, 3), Qt::black);
    EXPECT_EQ(colourAt(4000, 3), Qt::black);
}

TEST_F(ToolsWindow, ACompileErrorIsMarkedInTheEditorUntilItsLineIsEdited)
{
    ed()->setPlainText("program p;\nvar x: integer;\nbegin\n  x := 1;\n  if x > 0 x := 2\nend.");
    EXPECT_FALSE(w.compile(true, false, true));
    ASSERT_EQ(ed()->errorLine(), 5);
    const QList<QTextEdit::ExtraSelection> marks = errorMarks();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.selectedText(), "x");
    EXPECT_EQ(marks[0].cursor.selectionStart(), ed()->document()->findBlockByNumber(4).position() + 11);
    EXPECT_EQ(marks[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(ed()->textCursor().blockNumber(), 4) << "the cursor is moved to the error";
    typeAt(6, 4, " ");
    EXPECT_EQ(ed()->errorLine(), 5) << "an edit of another line keeps the mark";
    // No compile follows, so it is the edit itself that takes the mark away.
    typeAt(5, 10, "then ");
    EXPECT_EQ(ed()->errorLine(), 0);
    EXPECT_TRUE(errorMarks().isEmpty());
}

TEST_F(ToolsWindow, AMarkStaysWithinItsLine)
{
    ed()->setPlainText("begin\nab\n");
    // Asks for 40 characters from column 1 of a line with two, so the underline is cut to the b
    // instead of running into the next line.
    ed()->markError(2, 1, 40);
    ASSERT_EQ(errorMarks().size(), 1);
    EXPECT_EQ(errorMarks()[0].cursor.selectedText(), "b");
    ed()->markError(3, 7, 2); // the empty last line: a gutter mark, nothing to underline
    EXPECT_EQ(ed()->errorLine(), 3);
    EXPECT_EQ(errorMarks()[0].cursor.selectedText(), "");
    ed()->markError(9, 0, 1); // no such line
    EXPECT_EQ(ed()->errorLine(), 0);
}

TEST_F(ToolsWindow, ARunTimeErrorIsMarkedAtItsStatement)
{
    ed()->setPlainText("program p;\nvar x: integer;\nbegin\n  x := 0;\n  x := 5 / x;\n  writeln(str(x))\nend.");
    w.runControl()->runProgram();
    EXPECT_EQ(ed()->errorLine(), 5);
}

TEST_F(ToolsWindow, AutoFormatShowsTheOptionsForPascalAndFormatsOnFormat)
{
    const QString typed = "program p; begin forward(10); right(90); end.";
    ed()->setPlainText(typed);
    // Cancel changes nothing.
    answers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    w.action("autoFormatProgram")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    // The later replies cast the dialog with static_cast, which checks nothing at run time, so the
    // class is established here first.
    EXPECT_EQ(shown[0], "skelmar::environment::AutoformatDialog");
    EXPECT_EQ(ed()->toPlainText(), typed);
    // Apply saves the options only.
    answers.push_back([](QDialog& d) {
        auto& a = static_cast<environment::AutoformatDialog&>(d);
        a.lowerCaseOther()->setChecked(true);
        a.upperCaseStructure()->setChecked(false);
        return int(environment::AutoformatDialog::Apply);
    });
    w.action("autoFormatProgram")->trigger();
    EXPECT_TRUE(w.bench().settings.lowerCaseOther);
    EXPECT_FALSE(w.bench().settings.upperCaseStructure);
    EXPECT_EQ(ed()->toPlainText(), typed);
    // Format: the dialog shows the saved options, the text is laid out and compiled, and the
    // text before is the stored copy.
    answers.push_back([](QDialog& d) {
        auto& a = static_cast<environment::AutoformatDialog&>(d);
        // This is a new dialog object, so the tick can only come from the settings that Apply
        // stored.
        EXPECT_TRUE(a.lowerCaseOther()->isChecked());
        a.upperCaseStructure()->setChecked(true);
        return int(environment::AutoformatDialog::Format);
    });
    w.action("autoFormatProgram")->trigger();
    // Structure words go to upper case, each statement gets its own line with one space of indent,
    // and the semicolon before END is dropped.
    EXPECT_EQ(ed()->toPlainText(), "PROGRAM p;\nBEGIN\n forward(10);\n right(90)\nEND.");
    EXPECT_EQ(w.bench().progs[1].storedCopy, typed.toStdString());
    EXPECT_TRUE(w.bench().memo.result) << "compiled after formatting";
    // Brings back the text as typed, which shows that formatting can be undone from the stored
    // copy.
    w.programs()->restoreCopy();
    EXPECT_EQ(ed()->toPlainText(), typed);
}

TEST_F(ToolsWindow, BasicAndPythonFormatAtOnce)
{
    w.setLanguage(environment::Basic);
    ed()->setPlainText("x% = 1\nIF x% > 0 THEN\nx% = 2\nENDIF\nEND");
    w.action("autoFormatProgram")->trigger();
    EXPECT_TRUE(shown.empty()) << "no options dialog";
    EXPECT_EQ(ed()->toPlainText(), "x%=1\nIF x%>0 THEN\n x%=2\nENDIF\nEND");
    EXPECT_TRUE(w.bench().memo.result);
    w.setLanguage(environment::Python);
    ed()->setPlainText("def main():\n    x = 1");
    w.action("autoFormatProgram")->trigger();
    // The four spaces typed become an indent of two, and the spaces around the equals sign go.
    EXPECT_EQ(ed()->toPlainText(), "def main():\n  x=1");
}

TEST_F(ToolsWindow, TheOptionsDialogShowsAndStoresEveryOption)
{
    machine::Settings s;
    s.commentMode = 3;
    s.retainSpacing = true;
    s.upperCaseStructure = false;
    s.lowerCaseOther = true;
    s.wordwrapAutoformat = false;
    s.rightMargin = 77;
    s.indentWordwrap = false;
    s.leftIndent = 9;
    s.wrapComments = false;
    environment::AutoformatDialog d(s, false);
    EXPECT_EQ(d.windowTitle(), "Autoformat Options");
    EXPECT_EQ(d.comments()->checkedId(), 3);
    EXPECT_FALSE(d.spacingGroup()->isEnabled()) << "strip only keeps the spacing as typed";
    // Changing the comment mode must enable the spacing group at once, without the dialog being
    // reopened.
    d.comments()->button(1)->setChecked(true);
    EXPECT_TRUE(d.spacingGroup()->isEnabled());
    // Button 0 stands for retainSpacing being true. Choosing button 1 below makes store write
    // false.
    EXPECT_EQ(d.spacing()->checkedId(), 0);
    EXPECT_EQ(d.rightMargin()->value(), 77);
    EXPECT_EQ(d.rightMargin()->minimum(), 50);
    EXPECT_EQ(d.rightMargin()->maximum(), 500);
    EXPECT_EQ(d.leftIndent()->maximum(), 100);
    EXPECT_FALSE(d.wrapComments()->isChecked());
    EXPECT_FALSE(d.warning()->autoFillBackground()) << "unmodified: the normal background";
    d.spacing()->button(1)->setChecked(true);
    d.wordwrap()->setChecked(true);
    d.rightMargin()->setValue(120);
    d.wrapComments()->setChecked(true);
    // Starts as a copy of the old values: the five options changed in the dialog prove that store
    // writes them, and leftIndent at 9 that an untouched one survives.
    machine::Settings out = s;
    d.store(out);
    EXPECT_EQ(out.commentMode, 1);
    EXPECT_FALSE(out.retainSpacing);
    EXPECT_TRUE(out.wordwrapAutoformat);
    EXPECT_EQ(out.rightMargin, 120);
    EXPECT_FALSE(out.indentWordwrap);
    EXPECT_EQ(out.leftIndent, 9);
    EXPECT_TRUE(out.wrapComments);
    EXPECT_TRUE(out.lowerCaseOther);
    // Built from the same settings with only the second argument changed, so the magenta warning
    // depends on that flag alone.
    environment::AutoformatDialog modified(s, true);
    EXPECT_TRUE(modified.warning()->autoFillBackground());
    EXPECT_EQ(modified.warning()->palette().color(QPalette::Window), QColor(255, 0, 255));
}

TEST_F(ToolsWindow, AFailedFormatLeavesTheTextFromTheErrorOn)
{
    const QString typed = "program p; begin forward(10);\n right(90 end.";
    ed()->setPlainText(typed);
    w.action("autoFormatProgram")->trigger(); // Format with the saved options
    EXPECT_EQ(ed()->toPlainText(), "PROGRAM p;\nBEGIN\n forward(10);\n right(90 end.");
    EXPECT_FALSE(w.bench().memo.result);
    EXPECT_EQ(ed()->errorLine(), 4) << "the compile after formatting reports and marks the error";
}

TEST_F(ToolsWindow, FormatsOnLoadingWhenAutoFormatIsOn)
{
    const QString path = dir.filePath("p.skp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("program p; begin forward(10) end.\r\n");
    // Closed before opening in the window, so that the buffered bytes are on disk when it reads
    // them.
    f.close();
    // Both switches are set before openFile, because the checks below expect the text formatted
    // and compiled by the time it returns.
    w.bench().settings.autoFormat = true;
    w.bench().settings.autoCompile = true;
    ASSERT_TRUE(w.openFile(path));
    EXPECT_EQ(ed()->toPlainText(), "PROGRAM p;\nBEGIN\n forward(10)\nEND.");
    EXPECT_TRUE(w.bench().memo.result);
}

TEST_F(ToolsWindow, TheProgramPrintsWithTheHighlighterColours)
{
    ed()->setPlainText("program p; { note }\nbegin writeln('hi') end.");
    const QString pdf = dir.filePath("p.pdf");
    answers.push_back([pdf](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        // An output file name ending in .pdf makes Qt write a PDF there, so the test needs no real
        // printer. The name is set on the dialog's own printer, the one the printing then uses.
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w.printing()->printProgram();
    EXPECT_TRUE(QFile::exists(pdf));
    // The printout lays out each block with the formats the highlighter gave it.
    EXPECT_EQ(colourAt(1, 12), Comment);
    // Column 14 is the opening quote of 'hi', so the quote marks take the literal's colour too.
    EXPECT_EQ(colourAt(2, 14), Literal);
}

} // namespace

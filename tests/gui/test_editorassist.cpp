// What the window adds to its editors and canvas: the find bar, bracket pairs, indentation,
// recent programs, values under the pointer while paused, the turtle drawn over the canvas
// (never into the picture), canvas zoom with the mouse still mapped to canvas coordinates, and
// the Variables grid keeping its values after a run.

#include "analysistabs.h"
#include "canvasview.h"
#include "editorcommands.h"
#include "findbar.h"
#include "gridview.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "sourceeditor.h"
#include "variable_value.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;
using environment::SourceEditor;

namespace {

// Each test gets a window whose home directory and list of recent programs lie in a temporary
// directory, so nothing carries over between tests. Tests drive the first editor and the find bar
// through the pointers kept here, and change `answer` when a dialog has to do something.
struct Assist : ::testing::Test {
    // Declared before the window, so it is destroyed after it and the files are there for as long
    // as the window lives.
    QTemporaryDir dir;
    MainWindow w;
    // This pointer and the next are borrowed from the window and are set in the constructor.
    SourceEditor* editor = nullptr;
    environment::FindBar* bar = nullptr;
    // Asked anew for each dialog, because runModal calls through this member; a test can therefore
    // replace it halfway. Until then each dialog is cancelled.
    std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Rejected); };

    Assist()
    {
        w.bench().homeDir = dir.path().toStdString() + "/";
        w.runModal = [this](QDialog& d) { return answer(d); };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        // Comes after firstActivation(), so that from here on the list is read from and written to
        // the temporary file.
        w.editorCommands()->setRecentStore(path("recent.txt"));
        editor = w.editor(1);
        bar = w.findBar();
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(path(name));
        // ASSERT_TRUE leaves this helper alone, not the test that called it; the failure is
        // recorded and the test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void setCursor(int position)
    {
        // setPosition on a new cursor moves the anchor along, so this also drops any selection,
        // which the find and replace tests rely on for a known start.
        QTextCursor c(editor->document());
        c.setPosition(position);
        editor->setTextCursor(c);
    }
    // Where the selection starts after each of `steps` finds (n next, p previous).
    std::vector<int> walk(const std::string& steps)
    {
        std::vector<int> at;
        for (char s : steps) {
            // A find that fails is noted as -1, so the result has one entry for each step. Any
            // letter other than 'n' searches backwards.
            if (!(s == 'n' ? bar->findNext() : bar->findPrevious()))
                at.push_back(-1);
            else
                at.push_back(editor->textCursor().selectionStart());
        }
        return at;
    }
    std::string variable(const char* name) const
    {
        return test::variableValue(*w.analysis()->variablesGrid()->gridModel(), name);
    }
};

TEST_F(Assist, FindBarFindsWithCaseAndWholeWordAndWrapsRound)
{
    // The matches start at 0, 6, 12 (inside "totals") and 19, the line break counting as one
    // character. Matching case leaves 0 and 12; whole words leave 0, 6 and 19; both together leave
    // 0.
    editor->setPlainText("total Total totals\nTOTAL");
    // `starts` is what walk(steps) must give from the start of the text, going round included;
    // `count` is the number of matches in the whole text, wherever the cursor stands.
    struct Case {
        bool matchCase, wholeWord;
        const char* steps;
        std::vector<int> starts;
        int count;
    };
    const Case cases[] = {
        {false, false, "nnnnn", {0, 6, 12, 19, 0}, 4},
        {true, false, "nnn", {0, 12, 0}, 2},
        {false, true, "nnnn", {0, 6, 19, 0}, 3},
        {true, true, "nn", {0, 0}, 1},
        {false, false, "pp", {19, 12}, 4}, // back from the start goes round to the end
    };
    w.action("find")->trigger();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findBox()->hasFocus());
    bar->findBox()->setText("total");
    for (const Case& c : cases) {
        bar->matchCase()->setChecked(c.matchCase);
        bar->wholeWord()->setChecked(c.wholeWord);
        // The previous case left the cursor on its last match, so each case begins again from 0.
        setCursor(0);
        EXPECT_EQ(walk(c.steps), c.starts) << c.matchCase << c.wholeWord << c.steps;
        EXPECT_EQ(bar->countMatches(), c.count);
    }
    bar->findBox()->setText("nowhere");
    EXPECT_FALSE(bar->findNext());
    EXPECT_EQ(bar->status()->text(), "No match");

    // Every match is shaded while the bar is open with "Highlight all", none once it closes.
    bar->findBox()->setText("total");
    EXPECT_EQ(editor->highlightedText(), "total");
    // The shade lies over the match itself ("Total" at 6, not where the cursor is).
    auto shaded = [this](int from, int to) {
        // Takes the rectangle between two positions of one line from a picture of the editor, and
        // counts the pixels in the shade's colour. Both positions must be on the same line, or the
        // rectangle means nothing.
        QTextCursor a(editor->document()), b(editor->document());
        a.setPosition(from);
        b.setPosition(to);
        const QRect r(editor->cursorRect(a).topLeft(), editor->cursorRect(b).bottomLeft());
        const QImage seen = editor->viewport()->grab().toImage();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.right(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                // White paper fails on blue (255 is not below 200) and dark letters fail on red,
                // so what is counted is a light yellowish tone.
                n += c.red() > 230 && c.green() > 180 && c.blue() < 200;
            }
        // A third is enough, because the letters themselves cover part of the shade.
        return n > r.width() * r.height() / 3;
    };
    // Puts the cursor away from 6, so that the colour found there cannot come from a selection.
    setCursor(0);
    EXPECT_TRUE(shaded(6, 11));
    EXPECT_FALSE(shaded(11, 12)) << "the space after it is not shaded";
    bar->highlightAll()->setChecked(false);
    EXPECT_EQ(editor->highlightedText(), "");
    EXPECT_FALSE(shaded(6, 11));
    bar->highlightAll()->setChecked(true);
    QTest::keyClick(bar->findBox(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(editor->highlightedText(), "");
    EXPECT_TRUE(editor->hasFocus()) << "closing the bar gives the editor the keys again";
}

TEST_F(Assist, ReplaceOneAndReplaceAllInOneUndoStep)
{
    const QString text = "x := total + Total;\ntotals := total";
    editor->setPlainText(text);
    w.action("replace")->trigger();
    bar->findBox()->setText("total");
    bar->replaceBox()->setText("sum");
    bar->wholeWord()->setChecked(true);

    setCursor(0);
    // replace() changes the text just when the selection is a match; otherwise it selects the next
    // one and returns false. After a replacement it selects the following match, so repeated
    // presses walk through the text.
    EXPECT_FALSE(bar->replace()) << "nothing selected yet: the first press finds";
    EXPECT_EQ(editor->textCursor().selectedText(), "total");
    EXPECT_TRUE(bar->replace());
    EXPECT_EQ(editor->toPlainText(), "x := sum + Total;\ntotals := total");
    EXPECT_EQ(editor->textCursor().selectedText(), "Total") << "and moves to the next match";

    editor->setPlainText(text);
    // Three whole words in any case: "total", "Total" and the last "total". "totals" is left
    // alone.
    EXPECT_EQ(bar->replaceAll(), 3);
    EXPECT_EQ(editor->toPlainText(), "x := sum + sum;\ntotals := sum");
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), text) << "one undo takes the whole replacement back";

    // A replacement holding the text found is not found again.
    bar->wholeWord()->setChecked(false);
    // Without whole words "totals" counts too, which makes four. The new text holds the old one
    // twice, so a search that went back into its own replacements would count more or never end.
    bar->replaceBox()->setText("totaltotal");
    EXPECT_EQ(bar->replaceAll(), 4);
}

TEST_F(Assist, ShortcutsAreFreeAndEachIsOnce)
{
    // The keys this window's own commands had before: none may be taken by the new items.
    const std::map<QString, QString> assigned = {
        {"Ctrl+F", "autoFormatProgram"}, {"Ctrl+H", "halt"}, {"Ctrl+R", "run"},  {"Ctrl+P", "pause"},
        {"Ctrl+G", "copyCanvas"},        {"Ctrl+B", "blank"}, {"Ctrl+K", "skeleton"}, {"F8", "stepLine"},
        {"Ctrl+D", "detached"},          {"Ctrl+I", "integrated"}, {"Ctrl+L", "large"}, {"Ctrl+M", "middle"},
        {"Ctrl+N", "narrow"},            {"Ctrl+W", "wide"},  {"Ctrl+O", "open"}, {"Ctrl+S", "save"},
    };
    std::map<QString, QString> seen;
    // Looks through the actions below the window at any depth, so a clash between a menu and a
    // panel is found too.
    for (QAction* a : w.findChildren<QAction*>()) {
        const QString keys = a->shortcut().toString();
        if (keys.isEmpty())
            continue;
        // emplace keeps the first action seen with a key and reports whether the entry is new. A
        // second action with the same key passes when it has the same object name, as one command
        // may have several actions.
        const auto [at, fresh] = seen.emplace(keys, a->objectName());
        EXPECT_TRUE(fresh || at->second == a->objectName()) << keys.toStdString() << ": " << at->second.toStdString()
                                                              << " and " << a->objectName().toStdString();
    }
    // operator[] adds an empty name for a key nobody has, so a lost shortcut fails here as well as
    // one given to another command.
    for (const auto& [keys, name] : assigned)
        EXPECT_EQ(seen[keys], name) << keys.toStdString();
    EXPECT_EQ(seen["Ctrl+Shift+F"], "find");
    EXPECT_EQ(seen["Ctrl+Shift+H"], "replace");
    EXPECT_EQ(seen["F3"], "findNext");
    EXPECT_EQ(seen["Shift+F3"], "findPrevious");
    EXPECT_EQ(seen["Ctrl+0"], "zoomFit");
}

TEST_F(Assist, BracketPairsAreFoundBothWays)
{
    // Positions: "(" 1, "[" 3, "]" 5, ")" 7, and the lone "(" 10.
    editor->setPlainText("a(b[c]d)e (f");
    struct Case {
        // A cursor position lies between two characters: cursor 2 has character 1 before it and
        // character 2 after it. In `pair` the bracket beside the cursor comes first and its
        // partner second, with -1 for none; so after ")" the result is {7, 1}, not {1, 7}.
        int cursor;
        std::pair<int, int> pair;
    };
    const Case cases[] = {
        {2, {1, 7}},   // just after "("
        {1, {1, 7}},   // just before it
        {3, {3, 5}},   // before "["
        {6, {5, 3}},   // after "]"
        {8, {7, 1}},   // after ")"
        {11, {10, -1}}, // an opening bracket without a partner
        {9, {-1, -1}},  // between "e" and the space: no bracket beside the cursor
    };
    for (const Case& c : cases) {
        setCursor(c.cursor);
        EXPECT_EQ(editor->matchedBrackets(), c.pair) << c.cursor;
    }
}

TEST_F(Assist, ReturnIndentsAsTheLanguageAsks)
{
    // `indent` is the whole leading space of the new line, not what is added: "  if a then begin"
    // already has two spaces, so four are expected.
    struct Case {
        int language;
        const char* line;
        const char* indent;
    };
    // Besides the plain openers, the cases hold lines that merely look like one: a colon inside a
    // string, a brace inside a comment, a FOR closed by its NEXT on the same line, and an IF with
    // its statement after THEN. A colon followed by a comment still opens a block.
    const Case cases[] = {
        {1, "begin", "  "},
        {1, "  x := 1;", "  "},
        {1, "  if a then begin", "    "},
        {1, "repeat", "  "},
        {1, "end;", ""},
        {4, "def main():", "  "},
        {4, "  if x:  # why", "    "},
        {4, "  s = 'a:'", "  "},
        {3, "FOR i%=1 TO 3", "  "},
        {3, "FOR i%=1 TO 3: PRINT i%: NEXT", ""},
        {3, "IF a%>1 THEN", "  "},
        {3, "IF a%>1 THEN PRINT a%", ""},
        {3, "  WHILE x%>0", "    "},
        {3, "DEF PROCsquare(s%)", "  "},
        {3, "DEF FNsq(x%)=x%*x%", ""},
        {2, "void main() {", "  "},
        {2, "  x = 1; // {", "  "},
    };
    for (const Case& c : cases) {
        editor->setLanguage(c.language);
        editor->setPlainText(QString::fromLatin1(c.line));
        editor->setFocus();
        // setPlainText leaves the cursor at the start, where Return would push the line down
        // instead of opening a new one after it.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(editor->toPlainText(), QString::fromLatin1(c.line) + "\n" + c.indent) << c.language << " " << c.line;
    }
    // One undo takes the new line and its indentation away together.
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), "  x = 1; // {");
}

TEST_F(Assist, TabShiftsSelectedLinesAndEscapeTabLeavesTheEditor)
{
    editor->setPlainText("a\n  b\nc");
    editor->setFocus();
    QTextCursor c(editor->document());
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor); // into line 2
    editor->setTextCursor(c);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->toPlainText(), "  a\n    b\nc");
    // The first press takes back the two spaces added. The second takes the two "b" had from the
    // start, while "a" has none left and stays as it is.
    QTest::keyClick(editor, Qt::Key_Backtab);
    QTest::keyClick(editor, Qt::Key_Backtab);
    EXPECT_EQ(editor->toPlainText(), "a\nb\nc") << "Shift+Tab takes away what indentation there is";

    // Without a selection Tab is a character of the text, as ever.
    editor->moveCursor(QTextCursor::End);
    // Moving to the end has dropped the selection, and that is what makes Tab insert a character
    // instead of shifting lines.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->toPlainText(), "a\nb\nc\t");
    EXPECT_TRUE(editor->hasFocus());

    // Escape makes the next Tab leave the editor, so a keyboard user is not held in it. The text
    // must stay the same, which shows that this Tab was not typed as well.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->hasFocus()) << "Escape, then Tab, moves on to the next control";
    EXPECT_EQ(editor->toPlainText(), "a\nb\nc\t");
}

TEST_F(Assist, RecentProgramsRoundTripThroughTheirFile)
{
    for (int i = 0; i < 12; ++i)
        write(QStringLiteral("p%1.skp").arg(i), "PROGRAM p;\nBEGIN\nEND.\n");
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(w.openFile(path(QStringLiteral("p%1.skp").arg(i))));
    // Opening p0 to p11 leaves p11 down to p2. Opening p5 again moves it up, giving p5, p11, p10
    // and so on, still ten entries.
    w.openFile(path("p5.skp")); // again: to the top, not twice
    environment::EditorCommands* commands = w.editorCommands();
    const QStringList list = commands->recentPrograms();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0], path("p5.skp"));
    EXPECT_EQ(list[1], path("p11.skp"));
    EXPECT_EQ(list.count(path("p5.skp")), 1);
    EXPECT_FALSE(list.contains(path("p0.skp"))) << "the oldest fall off the end";

    // A program saved under a new name is one the learner will want again.
    answer = [this](QDialog& d) {
        // The cast is unchecked: it holds as long as Save As passes no dialog other than a
        // QFileDialog through runModal. The next line then accepts it with the chosen path.
        static_cast<QFileDialog&>(d).selectFile(path("saved.skp"));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(w.files()->saveProgramAs());
    // value(0) gives an empty string for an empty list, so a failure here is reported instead of
    // stopping the program.
    EXPECT_EQ(commands->recentPrograms().value(0), path("saved.skp"));

    // The next start reads the same list, and its menu opens them.
    MainWindow other;
    other.runModal = [](QDialog&) { return int(QDialog::Accepted); };
    other.editorCommands()->setRecentStore(path("recent.txt"));
    EXPECT_EQ(other.editorCommands()->recentPrograms(), commands->recentPrograms());
    QMenu* menu = other.editorCommands()->recentMenu();
    // The menu gets its entries when it is about to show, so the signal is sent by hand before the
    // actions are read.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 10);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&1  saved.skp  (%1)").arg(dir.path()));
    QFile::remove(path("p5.skp"));
    // The list is now saved, p5, p11 and so on. Choosing an entry whose file is gone takes it off
    // the list.
    menu->actions()[1]->trigger(); // p5, gone meanwhile
    EXPECT_FALSE(other.editorCommands()->recentPrograms().contains(path("p5.skp")));
    // The menu has to be filled again: with p5 gone, p11 moves up to index 1.
    emit menu->aboutToShow();
    menu->actions()[1]->trigger(); // p11
    // The file ends with a line break, but the editor's text does not.
    EXPECT_EQ(other.editor(other.bench().currentSlot)->toPlainText(), "PROGRAM p;\nBEGIN\nEND.");
}

// A run paused at a breakpoint, the test's `atPause` called there.
const char* const Squares = "program sq;\n"
                            "var total: integer;\n"
                            "procedure add(n: integer);\n"
                            "var total: integer;\n"
                            "begin\n"
                            "  total := n * n;\n"
                            "  writeln(str(total))\n"
                            "end;\n"
                            "begin\n"
                            "  total := 7;\n"
                            "  add(3);\n"
                            "  total := total + 1\n"
                            "end.\n";

TEST_F(Assist, HoverShowsTheValueOfAPausedRunAndVariablesStayAfterIt)
{
    editor->setPlainText(Squares);
    editor->toggleBreakpoint(7);
    // Gives a point inside a word on a line counted from 1, while text blocks count from 0. One is
    // added to the word's start so that the point lies after its first letter and not on the edge
    // before it.
    auto pointAt = [this](int line, const char* word) {
        const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
        QTextCursor c(block);
        c.setPosition(block.position() + static_cast<int>(block.text().indexOf(QLatin1String(word))) + 1);
        return editor->cursorRect(c).center();
    };
    EXPECT_EQ(editor->hoverTextAt(pointAt(6, "total")), "") << "no value while nothing runs";
    std::vector<QString> seen;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // A tick while the program is running, or before the paused line is marked, must not read
        // values.
        if (!w.bench().machine.paused || editor->executionLine() == 0)
            return;
        // The texts are gathered during the pause and checked after the run, because the values
        // under the pointer are there just while the run is paused.
        seen = {editor->hoverTextAt(pointAt(6, "total")), editor->hoverTextAt(pointAt(6, "n *")),
                editor->hoverTextAt(pointAt(7, "writeln")), editor->wordAt(pointAt(3, "add"))};
        w.runControl()->continueButton();
    });
    poll.start();
    // Ends a run that hangs, so the test fails instead of waiting for good. With `w` as context
    // the call is dropped once the window is gone.
    QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); });
    // Comes back when the run has ended; the pause in between is served by the timer above.
    w.runControl()->runButton();
    poll.stop();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "total = 9") << "the local the procedure sees, not the global";
    EXPECT_EQ(seen[1], "n = 3");
    EXPECT_EQ(seen[2], "") << "a name that is no variable shows nothing";
    EXPECT_EQ(seen[3], "add");

    // After the run the grid keeps the final values until the program is compiled again.
    EXPECT_EQ(variable("total"), "8");
    // Compiling again drops the values of the last run, so old numbers cannot be taken for those
    // of the new program.
    w.compile(true, false, true);
    EXPECT_EQ(variable("total"), "(no values)");
}

struct CanvasCase : Assist {
    environment::CanvasView* view() { return w.canvasPanel()->view(); }
    // What the program printed, and the picture the window saves, with the turtle on or off.
    std::pair<QString, QImage> run(bool turtle)
    {
        // Set before the run, so that the turtle would have its chance to get into the picture
        // while the program draws and reads pixels.
        w.editorCommands()->setTurtleShown(turtle);
        // Cleared so that the text returned belongs to this run alone and two runs can be
        // compared.
        w.output()->clear();
        w.runControl()->runProgram();
        // This answer stays in force after the call, so later dialogs in the same test get it too.
        // Both runs save to the same file, which works because each picture is loaded before the
        // next one is written.
        answer = [this](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path("c.png"));
            return int(QDialog::Accepted);
        };
        w.files()->savePicture();
        return {w.output()->toPlainText(), QImage(path("c.png"), "PNG")};
    }
};

TEST_F(CanvasCase, TurtleIsDrawnOverThePictureNeverIntoIt)
{
    EXPECT_TRUE(w.action("showTurtle")->isChecked()) << "on in the simple menu mode";
    editor->setPlainText("PROGRAM t;\nBEGIN\n colour(red);\n forward(100);\n right(90);\n"
                         " writeln(str(pixcol(500, 400)) + ' ' + str(pixcol(500, 500)))\nEND.");
    // The same program runs without and then with the turtle. The screen is grabbed after each
    // run, before the next one draws over it.
    const auto [offText, offPicture] = run(false);
    const QImage offScreen = view()->grab().toImage();
    const auto [onText, onPicture] = run(true);
    const QImage onScreen = view()->grab().toImage();
    ASSERT_FALSE(onText.isEmpty());
    EXPECT_EQ(onText, offText) << "pixel reads see the picture only";
    ASSERT_FALSE(onPicture.isNull());
    EXPECT_EQ(onPicture, offPicture) << "the saved picture has no turtle in it";

    // On screen the turtle stands at its place (500, 400) pointing right.
    const QPointF at = view()->turtlePoint();
    const QRect r = view()->imageRect();
    // The canvas is 1000 units each way, with the turtle starting at (500, 500). forward(100)
    // takes it up to (500, 400), which is 0.5 of the width and 0.4 of the height.
    EXPECT_NEAR(at.x(), r.left() + r.width() * 0.5, 1.0);
    EXPECT_NEAR(at.y(), r.top() + r.height() * 0.4, 1.0);
    EXPECT_DOUBLE_EQ(view()->turtleDegrees(), 90.0);
    // The line drawn runs down from the turtle, so five pixels to the right is blank paper when
    // the turtle is off, and inside the arrow when it is on and heading 90.
    const QPoint ahead = (at + QPointF(5, 0)).toPoint(); // inside the arrow, beside the line
    const QColor on = onScreen.pixelColor(ahead), off = offScreen.pixelColor(ahead);
    EXPECT_EQ(off, QColor(Qt::white));
    // Plain paper has equal green and red, and the red line has more red, so neither can pass for
    // the turtle.
    EXPECT_GT(on.green(), on.red() + 60) << "the turtle is green where it is drawn";

    w.action("showTurtle")->trigger();
    EXPECT_FALSE(view()->turtleShown());
}

TEST_F(CanvasCase, ZoomKeepsTheMouseOnCanvasCoordinatesAndTheRulersFollow)
{
    environment::CanvasView* v = view();
    // The whole picture and the first ruler label are kept from before zooming, for the check at
    // the end that zoomFit restores both.
    const QRect fit = v->imageRect();
    const QString firstLabel = w.canvasPanel()->coordinateLabel(0)->text();
    const QPointF middle(v->width() / 2.0, v->height() / 2.0);
    // A wheel delta of 120 is one notch, and Ctrl makes it zoom. It is sent twice, each notch
    // multiplying by 1.25, which gives 1.5625.
    QWheelEvent wheel(middle, v->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v, &wheel);
    QCoreApplication::sendEvent(v, &wheel);
    EXPECT_DOUBLE_EQ(v->zoom(), 1.25 * 1.25);
    const QRect zoomed = v->imageRect();
    EXPECT_GT(zoomed.width(), fit.width());
    EXPECT_EQ(w.bench().machine.canvas.iw, zoomed.width()) << "the machine converts with the size shown";

    // The pixel under the pointer stays there: the middle of the widget is canvas (500, 500).
    const QPoint p = v->imagePoint(middle);
    EXPECT_NEAR(p.x() * 1000.0 / zoomed.width(), 500.0, 2.0);
    EXPECT_NEAR(p.y() * 1000.0 / zoomed.height(), 500.0, 2.0);
    // The rulers show the part in view, which no longer starts at 0.
    const int left = w.canvasPanel()->coordinateLabel(0)->text().toInt();
    const int right = w.canvasPanel()->coordinateLabel(4)->text().toInt();
    EXPECT_NEAR(left, 500 - 500 / v->zoom(), 3);
    EXPECT_NEAR(right, 500 + 500 / v->zoom(), 3);

    // A running program reads the mouse in canvas coordinates through the zoom.
    editor->setPlainText("PROGRAM m;\nBEGIN\n REPEAT UNTIL ?mousex > 0;\n writeln(str(?mousex) + ' ' + str(?mousey))\nEND.");
    // The program waits in its REPEAT loop until the mouse has an x above 0, so the move has to
    // come from a timer while runProgram() is still busy.
    QTimer::singleShot(50, v, [&] {
        // A quarter of the shown picture beyond its middle: canvas 750, whatever the zoom.
        const QPointF q = middle + QPointF(zoomed.width() / 4.0, zoomed.height() / 4.0) ;
        QMouseEvent move(QEvent::MouseMove, q, v->mapToGlobal(q), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(v, &move);
    });
    // If the mouse move never reached the program its loop would not end, so the run is halted
    // after 20 seconds.
    QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); });
    w.runControl()->runProgram();
    const QStringList xy = w.output()->toPlainText().trimmed().split(' ');
    // Checked before the numbers are read, as a halted run prints nothing and xy[1] would not
    // exist.
    ASSERT_EQ(xy.size(), 2) << w.output()->toPlainText().toStdString();
    EXPECT_NEAR(xy[0].toInt(), 750, 3);
    EXPECT_NEAR(xy[1].toInt(), 750, 3);

    // Panning moves the view, and Ctrl+0 brings the whole picture back.
    const QRect before = v->imageRect();
    // The shift is in view pixels, not canvas units, so the picture's left edge moves by exactly
    // 30 at any zoom.
    v->pan(-30, 0);
    EXPECT_EQ(v->imageRect().left(), before.left() - 30);
    w.action("zoomFit")->trigger();
    EXPECT_EQ(v->imageRect(), fit);
    EXPECT_EQ(w.canvasPanel()->coordinateLabel(0)->text(), firstLabel);
    // The machine's picture size has to go back together with the view, or the mouse would still
    // be converted with the zoomed width.
    EXPECT_EQ(w.bench().machine.canvas.iw, fit.width());
}

} // namespace

// What a learner meets in the first hour: the hint in an empty editor, the console's caret while a
// line is read, the paused values under the canvas, a long program name, a dark desktop palette,
// the detached canvas's proportions, windows kept on a small screen, tooltips, a PCode mode button
// pressed by a screen reader, and the close questions shown tab by tab.

#include "analysistabs.h"
#include "canvasform.h"
#include "canvasview.h"
#include "confirmdialog.h"
#include "errorbox.h"
#include "gridmodels.h"
#include "gridview.h"
#include "elidedlabel.h"
#include "mainwindow.h"
#include "runcontrol.h"
#include "recursion_program.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "syntaxhighlighter.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::MainWindow;

namespace {

// Drives a real main window through the things a learner does and checks what is then on screen.
// The fixture gives each of its tests a fresh window, a temporary home directory and a replaceable
// answer to modal dialogs. Tests put text into an editor, then compile, run or trigger an action
// through the window. Starting a run blocks the test until the run is over, so a test that must
// look at a running or paused program sets up a timer first, collects what it sees into local
// variables, and checks them afterwards.
struct Polish : ::testing::Test {
    QTemporaryDir dir;
    MainWindow w;
    // Dialogs are refused unless a test assigns another function. The constructor's lambda looks
    // this member up at each call, so an assignment made in the test body still takes effect.
    std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Rejected); };

    Polish()
    {
        // Set, like the dialog answer, before the window is shown and first activated, so that
        // those steps already meet the temporary folder and cannot stop at a real dialog.
        w.bench().homeDir = dir.path().toStdString() + "/";
        w.runModal = [this](QDialog& d) { return answer(d); };
        w.show();
        // Keyboard focus needs an active window, and type() sets the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        QTimer::singleShot(20000, &w, [this] { w.runControl()->requestHalt(); }); // a failing test still ends
    }
    machine::Machine& m() { return w.bench().machine; }
    // Appends at the end, so repeated calls add up. Unlike setPlainText, which clears the modified
    // mark and the undo history, insertPlainText leaves the document marked as modified.
    void type(int slot, const QString& text)
    {
        w.editor(slot)->setFocus();
        w.editor(slot)->moveCursor(QTextCursor::End);
        w.editor(slot)->insertPlainText(text);
    }
};

// The relative luminance contrast of two colours, as the accessibility guidelines define it.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        // Undoes the gamma curve of one channel, given from 0 to 1, with a straight line near
        // black. For example 128 of 255 is 0.502 and gives about 0.216.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
    // give 1, and black with white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    p.setColor(QPalette::Text, QColor(220, 220, 220));
    p.setColor(QPalette::Button, QColor(50, 50, 50));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(60, 90, 140));
    p.setColor(QPalette::HighlightedText, QColor(240, 240, 240));
    // Grey 120 on the base's grey 30 has a contrast of only about 3.8, below the 4.5 that the test
    // asks for, so a pane that merely took over this palette would fail.
    p.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
    return p;
}

using test::Recursion;

TEST_F(Polish, AnEmptyEditorAtStartSaysWhereToBeginOutsideTheProgramText)
{
    const QString hint = w.editor(1)->placeholderText();
    EXPECT_TRUE(hint.contains(QStringLiteral("Help"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("File > Skeleton program"))) << hint.toStdString();
    EXPECT_EQ(w.editor(1)->toPlainText(), "") << "the hint is not program text";
    EXPECT_EQ(w.editor(2)->placeholderText(), "") << "only the editor shown at start";
}

TEST_F(Polish, TheConsoleShowsItsCaretWhileALineIsRead)
{
    type(1, QStringLiteral("program w;\nvar s: string;\nbegin\n  write('name? ');\n  s := readln;\n  writeln(s)\nend."));
    bool shownWhileReading = false;
    QRect caret, end;
    // Must be set before runButton, which returns only after the program has ended. The callback
    // runs from inside the run, 400 ms later, while readln is waiting.
    QTimer::singleShot(400, &w, [&] {
        shownWhileReading = w.consoleCaret()->isVisible();
        caret = w.consoleCaret()->geometry();
        // A second cursor on the same document finds the end of the text without moving the
        // console's own cursor. cursorRect answers in viewport coordinates, so the comparison
        // below expects the caret to be placed in those too.
        QTextCursor c(w.console()->document());
        c.movePosition(QTextCursor::End);
        end = w.console()->cursorRect(c);
        // The carriage return ends the line; without it readln would go on waiting and runButton
        // would not return.
        for (char ch : std::string("ab\r"))
            m().charTyped(ch);
    });
    w.runControl()->runButton();
    EXPECT_TRUE(shownWhileReading);
    EXPECT_EQ(caret.topLeft(), end.topLeft()) << "at the end of the console's text";
    EXPECT_GT(caret.left(), 0) << "after the prompt";
    EXPECT_FALSE(w.consoleCaret()->isVisible()) << "gone once the line is read";
    EXPECT_EQ(m().state, machine::Idle);
}

TEST_F(Polish, PausedValuesShowUnderTheCanvasAndStayAfterTheRunUntilTheNextCompile)
{
    w.editor(1)->setPlainText(QString::fromLatin1(Recursion));
    QWidget* canvas = w.areaPage(environment::AreaTab::Canvas);
    w.areaTabs()->setCurrentWidget(canvas);
    std::vector<QString> strips;
    std::vector<QWidget*> tabs;
    bool canvasShown = true;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        // Takes a sample only when the machine is paused and the editor marks a line; ticks
        // between two stops are passed over.
        if (!m().paused || w.editor(1)->executionLine() == 0)
            return;
        strips.push_back(w.watchStrip()->isVisible() ? w.watchStrip()->toPlainText() : QStringLiteral("(hidden)"));
        tabs.push_back(w.areaTabs()->currentWidget());
        // isVisible alone stays true for a widget that is clipped away entirely, so the visible
        // region is checked as well. One bad sample keeps the flag false.
        canvasShown = canvasShown && w.canvasPanel()->isVisible() && !w.canvasPanel()->visibleRegion().isEmpty();
        // The first and second samples each step on to another line, and the third halts the run,
        // which leaves exactly three strips.
        if (strips.size() < 3)
            w.runWatch()->stepLine();
        else
            w.runControl()->runButton(); // HALT
    });
    poll.start();
    // Starts the run and comes back only after the poll has halted it, so the poll has to be
    // ticking already.
    w.action("stepLine")->trigger();
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_TRUE(strips[0].startsWith("Line 15, calls: rec\n")) << strips[0].toStdString();
    EXPECT_TRUE(strips[0].contains("r=0")) << strips[0].toStdString();
    // The second stop is one call deeper: the heading lists the chain of calls from the outermost
    // to the current one, and the values are now those of fact.
    EXPECT_TRUE(strips[1].startsWith("Line 7, calls: rec > fact\n")) << strips[1].toStdString();
    EXPECT_TRUE(strips[1].contains("n=3")) << strips[1].toStdString();
    for (QWidget* t : tabs)
        EXPECT_EQ(t, canvas) << "stepping leaves the canvas in view";
    EXPECT_TRUE(canvasShown);
    // After the run the last values stay; the next compile takes them away.
    EXPECT_EQ(m().state, machine::Idle);
    EXPECT_TRUE(w.watchStrip()->isVisible());
    EXPECT_EQ(w.watchStrip()->toPlainText(), strips[2]);
    w.compile(true, false, true);
    EXPECT_FALSE(w.watchStrip()->isVisible());
}

TEST_F(Polish, ALongProgramNameIsCutInItsLabelAndWholeInItsTooltip)
{
    // The name comes from the file, not from the program heading, which is just p in the text
    // written below.
    const QString name = QStringLiteral("a_program_with_a_name_far_longer_than_the_label_beside_the_run_flags_can_show");
    const QString path = QDir(dir.path()).filePath(name + ".skp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("program p;\nbegin\nend.\n");
    f.close();
    ASSERT_TRUE(w.openFile(path));
    QApplication::processEvents();
    auto* label = static_cast<environment::ElidedLabel*>(w.programLabel());
    EXPECT_EQ(label->text(), name);
    EXPECT_EQ(label->toolTip(), name);
    EXPECT_TRUE(label->elided());
    // The character is the ellipsis. text() still returns the whole name, while shownText() is the
    // cut form that has to fit the label's width.
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), label->contentsRect().width());
}

// Does without the fixture, because the fixture builds its window before the test body runs and
// here the dark palette must be in place first.
TEST(DarkDesktop, EditorConsoleAndOutputKeepTheirContrast)
{
    // The palette belongs to the whole application, so it is put back at the end for later tests,
    // after the inner block has destroyed the window.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    {
        MainWindow w;
        w.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        w.show();
        // Also a palette changed while the window is open (a desktop switching to its dark theme).
        QApplication::setPalette(darkPalette());
        QApplication::processEvents();
        for (const QWidget* pane : std::initializer_list<const QWidget*>{w.editor(1), w.console(), w.output()}) {
            const QPalette& p = pane->palette();
            EXPECT_GE(contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5) << pane->accessibleName().toStdString();
            EXPECT_GE(contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 4.5);
            EXPECT_GE(contrast(p.color(QPalette::PlaceholderText), p.color(QPalette::Base)), 4.5);
        }
        // The keywords and comments keep their colours on the light page (the string and error
        // colours are the highlighter's own, lighter, and stay as they are).
        const QColor page = w.editor(1)->palette().color(QPalette::Base);
        for (const tools::Attr a : {tools::Attr::Keyword, tools::Attr::Comment}) {
            const QTextCharFormat f = environment::SyntaxHighlighter::format(a);
            EXPECT_GE(contrast(f.foreground().color(), page), 4.5) << "highlight colour " << int(a);
        }
        w.close();
    }
    QApplication::setPalette(before);
}

TEST_F(Polish, TheDetachedCanvasKeepsItsProportionsAndMousePositionsFollowThePicture)
{
    w.setIntegratedCanvas(false);
    environment::CanvasForm* form = w.canvasForm();
    form->setClientSize(800, 500);
    QApplication::processEvents();
    environment::CanvasView* view = w.canvasPanel()->view();
    // The view is wider than high, so the picture takes the full height and is centred between two
    // bars. In a view of 800 by 500 it would be 500 square and start at x = 150; the view's point
    // (160, 20) is then (10, 20) in the picture, and (0, 20) is held at its left edge.
    const QRect shown = view->imageRect();
    EXPECT_EQ(shown.width(), shown.height()) << "a square canvas stays square";
    EXPECT_EQ(shown.height(), view->height());
    EXPECT_EQ(shown.center().x(), view->rect().center().x());
    // The machine's own record of the picture size must follow the view.
    EXPECT_EQ(m().canvas.iw, shown.width());
    EXPECT_EQ(m().canvas.ih, shown.height());
    EXPECT_EQ(view->imagePoint(QPointF(shown.left() + 10, 20)), QPoint(10, 20));
    EXPECT_EQ(view->imagePoint(QPointF(0, 20)), QPoint(0, 20)) << "the bar at the left is the picture's edge";
    const QImage painted = view->grab().toImage();
    EXPECT_EQ(painted.pixelColor(2, view->height() / 2), QColor(128, 128, 128)) << "a bar beside the picture";
    w.setIntegratedCanvas(true);
    QApplication::processEvents();
    EXPECT_EQ(view->imageRect(), view->rect());
}

TEST_F(Polish, EveryWindowIsPlacedInsideTheScreensAvailableArea)
{
    const QRect area = w.screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so these have to fit on the screen too.
    auto inside = [&](const QWidget* x) { return area.contains(x->frameGeometry()); };
    EXPECT_TRUE(inside(&w)) << "main window";
    w.setNarrowEditor(false);
    QApplication::processEvents();
    EXPECT_TRUE(inside(w.tabsForm())) << "the Tabs Form";
    w.setNarrowEditor(true);
    w.largeCanvas();
    QApplication::processEvents();
    EXPECT_TRUE(inside(w.canvasForm())) << "the large canvas";
    w.setIntegratedCanvas(true);
}

TEST_F(Polish, OnAScreenSmallerThanTheNormalSizeEveryPartCanBeReached)
{
    const QRect area = w.screen()->availableGeometry();
    // One short side is enough to run the test: a screen of 1366 by 700 is small because of its
    // height.
    if (area.width() >= 1024 && area.height() >= 724)
        GTEST_SKIP() << "the screen is not small";
    EXPECT_TRUE(area.contains(w.frameGeometry()));
    // Each part is in the window's content, and what of the content the window cannot show
    // scrolls into view.
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    ASSERT_TRUE(scroll);
    QApplication::processEvents();
    const QWidget* content = w.content();
    // The scroll bar's maximum is the distance that can be scrolled. Content 1024 wide in a
    // viewport of 800 needs a maximum of at least 224 for its right edge to be reached.
    EXPECT_LE(content->width(), scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum());
    EXPECT_LE(content->height(), scroll->viewport()->height() + scroll->verticalScrollBar()->maximum());
    for (const QWidget* part : std::initializer_list<const QWidget*>{w.runButtonWidget(), w.editorTabs(), w.areaTabs(),
                                                                     w.errorBox(), w.console(), w.canvasPanel()}) {
        EXPECT_TRUE(part->isVisible());
        // Mapped to the content rather than the window, so the result does not depend on the
        // scroll position.
        EXPECT_TRUE(content->rect().contains(QRect(part->mapTo(content, QPoint(0, 0)), part->size())))
            << part->metaObject()->className();
    }
    // Back on a large enough window nothing scrolls.
    w.resize(1024, 724);
    QApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_F(Polish, RunPauseTheTurtleFieldsAndThePCodeModesHaveTooltips)
{
    for (const QWidget* x : std::initializer_list<const QWidget*>{w.runButtonWidget(), w.pauseButtonWidget(),
                                                                  w.continueButtonWidget()})
        EXPECT_FALSE(x->toolTip().isEmpty()) << x->accessibleName().toStdString();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(w.statusLabel(i)->toolTip().isEmpty()) << i;
        EXPECT_EQ(w.statusCaption(i)->toolTip(), w.statusLabel(i)->toolTip()) << i;
    }
    for (bool assembler : {false, true})
        for (bool hex : {false, true})
            EXPECT_FALSE(w.analysis()->pcodeButton(assembler, hex)->toolTip().isEmpty());
}

TEST_F(Polish, APCodeModeButtonPressedByAScreenReaderChangesTheGrid)
{
    type(1, QStringLiteral("program p;\nbegin\n  writeln('x')\nend."));
    ASSERT_TRUE(w.compile(true, false, true));
    QRadioButton* hexMachine = w.analysis()->pcodeButton(false, true);
    // Hexadecimal must be off beforehand, or the check after the press would prove nothing.
    ASSERT_FALSE(w.bench().settings.pcodeHex);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(hexMachine);
    ASSERT_TRUE(a && a->actionInterface());
    const QStringList actions = a->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    a->actionInterface()->doAction(actions.first());
    QTest::qWait(300); // a press may be an animated click
    EXPECT_TRUE(hexMachine->isChecked());
    EXPECT_TRUE(w.bench().settings.pcodeHex);
    EXPECT_FALSE(w.bench().settings.pcodeAssembler);
}

TEST_F(Polish, EachCloseQuestionIsAskedWithItsTabShownAndMarked)
{
    type(1, QStringLiteral("program one;\nbegin\nend."));
    w.action("new")->trigger();
    const int second = w.bench().currentSlot;
    ASSERT_NE(second, 1);
    type(second, QStringLiteral("program two;\nbegin\nend."));
    struct Asked {
        QString title;
        int shown, current;
        QColor colour, otherColour;
    };
    std::vector<Asked> asked;
    // Samples the tabs while the question is open, since the mark is gone afterwards, and accepts
    // so that closing goes on to the next program.
    answer = [&](QDialog& d) {
        const int shown = w.editorTabs()->currentIndex();
        const int other = shown == 1 ? second : 1;
        asked.push_back({d.windowTitle(), shown, w.bench().currentSlot, w.editorTabs()->tabBar()->tabTextColor(shown),
                         w.editorTabs()->tabBar()->tabTextColor(other)});
        return int(QDialog::Accepted);
    };
    w.close();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].shown, second);
    EXPECT_EQ(asked[1].shown, 1);
    for (const Asked& q : asked) {
        // Tab indexes and slot numbers are the same numbers, so they can be compared directly.
        EXPECT_EQ(q.shown, q.current);
        // A tab without a colour of its own reports an invalid one, so a valid colour that differs
        // from the other tab's is the mark.
        EXPECT_TRUE(q.colour.isValid() && q.colour != q.otherColour) << q.title.toStdString();
    }
    EXPECT_FALSE(w.editorTabs()->tabBar()->tabTextColor(1).isValid()) << "the mark goes after the question";
}

} // namespace

namespace {

TEST_F(Polish, UsageCategoriesAndLongPCodeConstantsAreShownWhole)
{
    w.bench().settings.powerMenu = true;
    w.applyPowerPolicy(false);
    type(1, QStringLiteral("program big;\nvar n: integer;\nbegin\n  n := -2000000000;\n  forward(10);\n  writeln(str(n))\nend."));
    ASSERT_TRUE(w.compile(true, false, true));
    environment::AnalysisTabs* a = w.analysis();
    w.showTab(environment::AreaTab::Usage);
    w.areaTabs()->setCurrentWidget(w.areaPage(environment::AreaTab::Usage));
    QApplication::processEvents();
    environment::Grid* usage = a->usageGrid();
    const environment::GridModel& model = *usage->gridModel();
    const int last = model.columnCount() - 1;
    int categories = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        // Only the emphasised rows are category headings; the others are skipped.
        if (!model.emphasised(r))
            continue;
        ++categories;
        const QString name = model.text(r, last).trimmed();
        const QRect cell = usage->visualRect(model.index(r, last));
        QFont f = usage->font();
        // The model may give a row its own font, and a bolder one needs more width, so the name is
        // measured in the font it is drawn with.
        const QVariant role = model.data(model.index(r, last), Qt::FontRole);
        if (role.isValid())
            f = role.value<QFont>();
        EXPECT_LE(cell.right(), usage->viewport()->width()) << "the column ends in view";
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(name) + 8, cell.width()) << name.toStdString();

    }
    // Without a single category the checks in the loop would pass without having tested anything.
    EXPECT_GT(categories, 0);

    w.showTab(environment::AreaTab::PCode);
    w.areaTabs()->setCurrentWidget(w.areaPage(environment::AreaTab::PCode));
    QApplication::processEvents();
    environment::Grid* pcode = a->pcodeGrid();
    const environment::GridModel& listing = *pcode->gridModel();
    bool found = false;
    for (int r = 0; r < listing.rowCount(); ++r)
        for (int c = 1; c < listing.columnCount(); ++c)
            if (listing.text(r, c) == QLatin1String("2000000000")) {
                found = true;
                EXPECT_GE(pcode->columnWidth(c), QFontMetrics(pcode->font()).horizontalAdvance(listing.text(r, c)));
            }
    EXPECT_TRUE(found) << "the constant is in the listing";
}

} // namespace

namespace {

TEST_F(Polish, AScreenReaderIsToldOnlyOfTheProgramTabsInUse)
{
    w.action("new")->trigger();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.editorTabs()->tabBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    // Collects the indexes of the tabs not reported as invisible. With a second program open these
    // are 1 and 2; tab 0 is hidden as well.
    std::vector<int> told;
    for (int i = 0; i < bar->childCount(); ++i)
        if (!bar->child(i)->state().invisible)
            told.push_back(i);
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_EQ(bar->child(2)->text(QAccessible::Name), w.editorTabs()->tabText(2));
    EXPECT_TRUE(bar->child(2)->state().selected);
    // Pressing a tab through the screen reader shows that program; a hidden one stays hidden.
    bar->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.editorTabs()->currentIndex(), 1);
    EXPECT_EQ(w.bench().currentSlot, 1);
    bar->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.editorTabs()->currentIndex(), 1);
    QAccessibleInterface* set = QAccessible::queryAccessibleInterface(w.areaTabs()->tabBar());
    ASSERT_TRUE(set);
    // In a tab's text a single ampersand marks a shortcut key and a literal one is written twice;
    // the name read aloud must have just one.
    EXPECT_EQ(set->child(0)->text(QAccessible::Name), "Canvas & Console");
}

} // namespace

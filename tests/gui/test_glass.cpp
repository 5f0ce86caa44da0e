// The glass box in the window: the analysis grids filled from a compiled Pascal program, the
// PCode display modes, the trace grid after a traced run, the memory grids, the layouts that
// follow the window's height, table printing to PDF and CSV, the Quick Help tabs and the Tabs
// menu.

#include "analysistabs.h"
#include "qtcolours.h"
#include "gridview.h"
#include "languages.h"
#include "mainwindow.h"
#include "tabset.h"
#include "runcontrol.h"
#include "optionsfilecommands.h"
#include "quickhelp.h"
#include "sourceeditor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace skelmar;
using environment::AnalysisTabs;
using environment::Grid;
using environment::MainWindow;
using environment::AreaTab;

// GoogleTest finds a printer by looking in the argument's own namespace. Qt can be built inside a
// namespace of its own, and these macros open it if there is one. With this function a failed
// comparison shows the string's text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// forward on lines 4 and 6, a procedure called twice, a comment and a global.
const char* const Program = "PROGRAM glass;\n"
                            "VAR n: integer;\n"
                            "PROCEDURE step; BEGIN right(10) END;\n"
                            "BEGIN { draw }\n"
                            " n := 65; forward(10);\n"
                            " step; forward(20); step\n"
                            "END.";

// Drives one real window. Dialogs are answered by a single replaceable function instead of a
// queue, and compiles are counted on the way to the real front end.
struct Glass : ::testing::Test {
    MainWindow w;
    std::vector<QString> shown; // class names of the dialogs shown
    // Accepts a dialog untouched. A test that needs a file name puts its own function here, and
    // that function then answers each later dialog until it is replaced.
    std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Accepted); };
    QTemporaryDir dir;
    int compiles = 0;

    Glass()
    {
        w.runModal = [this](QDialog& d) {
            QString kind = QString::fromLatin1(d.metaObject()->className());
            // A message box adds its text, as in "QMessageBox: ...", so an unexpected message can
            // be read straight from the failed comparison.
            if (auto* m = qobject_cast<QMessageBox*>(&d))
                kind += QStringLiteral(": ") + m->text();
            shown.push_back(kind);
            return answer(d);
        };
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.firstActivation();
        // The original front end is copied out first and captured by value. Calling through the
        // bench inside the wrapper would reach the wrapper itself and never end.
        auto real = w.bench().frontEnd;
        w.bench().frontEnd = [this, real](environment::Workbench& b, const std::string& t, int l, bool r) {
            ++compiles;
            return real(b, t, l, r);
        };
    }
    AnalysisTabs& a() { return *w.analysis(); }
    machine::Settings& settings() { return w.bench().settings; }
    void setText(const QString& text) { w.editor(1)->setPlainText(text); }
    bool compile(const QString& text)
    {
        setText(text);
        return w.compile(false, false, true);
    }
    // Expects the program to have finished when runProgram() returns. The ASSERT leaves this
    // helper only, so the calling test goes on to its own checks.
    void run(const QString& text)
    {
        setText(text);
        w.runControl()->runProgram();
        ASSERT_EQ(w.bench().machine.state, machine::Idle);
    }
    // Reads the model, not the widget, so a grid on a hidden tab answers as well as one on screen.
    static QString cell(const Grid* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
    static QString heading(const Grid* g, int c) { return g->model()->headerData(c, Qt::Horizontal).toString(); }
    static std::vector<QString> headings(const Grid* g)
    {
        std::vector<QString> out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out.push_back(heading(g, c));
        return out;
    }
    // The role holds horizontal and vertical flags together; the mask drops the vertical ones so
    // the result can be compared with a single flag.
    static int alignment(const Grid* g, int r, int c)
    {
        return g->model()->index(r, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
    }
    // The first row whose column c reads text, or -1.
    static int findRow(const Grid* g, int c, const QString& text)
    {
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (cell(g, r, c) == text)
                return r;
        return -1;
    }
    // Column and row of the first cell reading text, or (-1, -1).
    static QPoint findCell(const Grid* g, const QString& text)
    {
        for (int r = 0; r < g->model()->rowCount(); ++r)
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (cell(g, r, c) == text)
                    return {c, r};
        return {-1, -1};
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Setting the flags alone changes nothing on screen; applyTabs() carries them over to the tab
    // widget.
    void showAllTabs()
    {
        for (bool machine::Settings::*f :
             {&machine::Settings::usageTab, &machine::Settings::commentsTab, &machine::Settings::syntaxTab,
              &machine::Settings::varsSubsTab, &machine::Settings::pcodeTab, &machine::Settings::memoryTab})
            settings().*f = true;
        w.tabSet()->applyTabs();
    }
    void activate(AreaTab p)
    {
        w.areaTabs()->setCurrentWidget(w.areaPage(p));
        // Delivers the pending resize and layout events, so that geometry read afterwards belongs
        // to the page now shown.
        QCoreApplication::processEvents();
    }
    // A group item of the Tabs menu: 0 output, 1 quick help, 2 source code, 3 compiled code.
    QAction* group(int g) const { return w.action(QStringLiteral("tabsGroup%1").arg(g)); }
    // The part of the page's height beyond the layout's base height. The layout tests share it out
    // among the grids, on top of a fixed number of pixels for each.
    int pageH(AreaTab p) const { return w.areaPage(p)->height() - environment::LayoutBaseHeight; }
};

TEST_F(Glass, ACompileFillsEveryGridWithItsHeadingsAlignmentsAndCategoryRows)
{
    ASSERT_TRUE(compile(Program));

    const Grid* usage = a().usageGrid();
    // The last heading covers two things in one column: an item row shows its line numbers there,
    // a category row its name further to the right.
    EXPECT_EQ(headings(usage), (std::vector<QString>{"Expression", "Level", "Count",
                                                     "Program Lines              Category"}));
    EXPECT_EQ(usage->model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(usage->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // The match is exact, so the padding counts: the 42 spaces put the name under the word
    // "Category" in the heading.
    const int group = findRow(usage, 3, QString(42, ' ') + "Turtle: relative movement");
    ASSERT_GE(group, 0) << "a category row shows its name 42 spaces into the last column";
    const QModelIndex categoryCell = usage->model()->index(group, 0);
    EXPECT_TRUE(categoryCell.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(categoryCell.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(categoryCell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 192));
    const int forward = findRow(usage, 0, "forward");
    // An item is listed below the heading row of its category, so a smaller row number would mean
    // broken grouping.
    ASSERT_GT(forward, group);
    EXPECT_EQ(cell(usage, forward, 2), "2");
    // forward stands on the fifth and sixth lines of Program. The cell lists each line number
    // followed by a space, hence the one at the end.
    EXPECT_EQ(cell(usage, forward, 3), "5 6 ");
    EXPECT_FALSE(usage->model()->index(forward, 0).data(Qt::BackgroundRole).isValid()) << "an item row stays white";
    EXPECT_EQ(alignment(usage, forward, 0), Qt::AlignLeft);
    EXPECT_EQ(alignment(usage, forward, 1), Qt::AlignHCenter);
    const int step = findRow(usage, 0, "step");
    ASSERT_GE(step, 0);
    // step is called twice and declared once, and the count of 2 shows that the declaration is not
    // counted as a use.
    EXPECT_EQ(cell(usage, step, 1), "0");
    EXPECT_EQ(cell(usage, step, 2), "2");

    const Grid* comments = a().commentsGrid();
    EXPECT_EQ(headings(comments), (std::vector<QString>{"Line", "Lexeme", "Newlines", "Spaces", "CommentText"}));
    ASSERT_EQ(comments->model()->rowCount(), 1);
    EXPECT_EQ(cell(comments, 0, 0), "4");
    EXPECT_TRUE(cell(comments, 0, 4).contains("draw"));
    EXPECT_EQ(alignment(comments, 0, 4), Qt::AlignLeft);

    const Grid* lexemes = a().lexemesGrid();
    EXPECT_EQ(headings(lexemes), (std::vector<QString>{"Lex", "Line", "String", "Type", "Entry State", "Exit State",
                                                       "Indent", "Parse", "PCref"}));
    // The row count is taken from the table the compiler stored, so the check holds however many
    // lexemes the program gives.
    const compiler::Tdisplay* stored = w.bench().tables.display.find("Lexemes");
    ASSERT_EQ(lexemes->model()->rowCount(), static_cast<int>(stored->rows.size()));
    EXPECT_EQ(cell(lexemes, 0, 0), "1");
    EXPECT_EQ(cell(lexemes, 0, 2), "PROGRAM");
    EXPECT_EQ(alignment(lexemes, 0, 2), Qt::AlignLeft);
    EXPECT_EQ(alignment(lexemes, 0, 3), Qt::AlignHCenter);

    const Grid* variables = a().variablesGrid();
    EXPECT_EQ(heading(variables, 7), "PCode Scope");
    const int n = findRow(variables, 0, "n");
    ASSERT_GE(n, 0);
    EXPECT_EQ(cell(variables, n, 1), "(0) PROGRAM");
    const Grid* subroutines = a().subroutinesGrid();
    EXPECT_EQ(heading(subroutines, 6), "Pcode Scope");
    EXPECT_EQ(cell(subroutines, 1, 2), "step");
    EXPECT_EQ(alignment(subroutines, 1, 1), Qt::AlignLeft);

    const Grid* pcode = a().pcodeGrid();
    EXPECT_EQ(headings(pcode).front(), "PCode");
    // Eleven columns: the line number in column 0, then the fields up to ".10". The first is fixed
    // and stays in view when the grid is scrolled sideways.
    EXPECT_EQ(headings(pcode).back(), ".10");
    EXPECT_EQ(pcode->model()->rowCount(), static_cast<int>(w.bench().tables.display.find("PCodeAD")->rows.size()));
    EXPECT_EQ(cell(pcode, 0, 0), "1");
    EXPECT_EQ(pcode->fixedColumns(), 1);
}

TEST_F(Glass, AnyFrontEndsTablesShowInTheGridsUnderTheGridsOwnHeadings)
{
    // A front end of another dialect writes its own stored header; the grid keeps its headings.
    w.setLanguage(environment::Basic);
    // Takes the place of the counting wrapper as well. It writes straight into the table store,
    // with the fields of a row separated by bars.
    w.bench().frontEnd = [](environment::Workbench& b, const std::string&, int, bool) {
        compiler::TableStore& t = b.tables.display;
        t.selectTable("Lexemes", "Lexeme|Line|String|Type|Entry State|Exit State|Indent|Parse|PCref", true);
        // After "identifier" come five bars, so fields 4 to 7 are empty and "1.2" lands in field
        // 8, the PCref column.
        t.addRow("1|1|FORWARD|identifier|||||1.2");
        t.selectTable("Usage", "Expression|Level|Count|Program Lines|Category", true);
        // The four leading fields are empty and only the category is given, which is what makes
        // this a heading row. The next row starts with an expression and stays plain.
        t.addRow("||||Turtle: relative movement");
        t.addRow("forward|1|1|1 ");
        return true;
    };
    ASSERT_TRUE(compile("FORWARD(10)"));
    // The stored header says "Lexeme", so reading "Lex" here shows that the grid's own heading was
    // used.
    EXPECT_EQ(heading(a().lexemesGrid(), 0), "Lex");
    EXPECT_EQ(cell(a().lexemesGrid(), 0, 2), "FORWARD");
    EXPECT_EQ(cell(a().lexemesGrid(), 0, 8), "1.2");
    EXPECT_EQ(a().usageGrid()->model()->rowCount(), 2);
    EXPECT_TRUE(a().usageGrid()->gridModel()->emphasised(0));
    EXPECT_FALSE(a().usageGrid()->gridModel()->emphasised(1));
    w.setLanguage(environment::Pascal);
}

// A compile stores the listing in four forms, and the buttons choose which of them the grid shows.
// The compile counter proves that nothing is translated again.
TEST_F(Glass, SwitchingToHexadecimalShowsTheOtherListingWithoutRecompiling)
{
    ASSERT_TRUE(compile(Program));
    const int before = compiles;
    const auto& store = w.bench().tables.display;
    // Fetched once and used for the four modes: switching changes the model's content, not the
    // model.
    auto* model = a().pcodeGrid()->model();
    // One row of the check: the button's two properties, the stored table it should bring up and
    // the font family the grid should take.
    struct Mode {
        bool assembler, hex;
        const char* table;
        const char* family;
    };
    // Neighbouring entries differ in one property, so each click after the first changes either
    // the notation or the number base, but not both.
    for (const Mode m : {Mode{true, true, "PCodeAH", "Arial Narrow"}, Mode{false, true, "PCodeNH", "Arial Narrow"},
                         Mode{false, false, "PCodeND", "Courier New"}, Mode{true, false, "PCodeAD", "Courier New"}}) {
        a().pcodeButton(m.assembler, m.hex)->click();
        const compiler::Tdisplay* t = store.find(m.table);
        // The whole table must have arrived before its fourth row is compared field by field.
        ASSERT_EQ(model->rowCount(), static_cast<int>(t->rows.size())) << m.table;
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(model->index(3, c).data().toString().toStdString(), std::string(environment::rowField(t->rows[3], c)))
                << m.table << " column " << c;
        EXPECT_EQ(a().pcodeGrid()->font().family(), m.family);
        EXPECT_EQ(settings().pcodeAssembler, m.assembler);
        EXPECT_EQ(settings().pcodeHex, m.hex);
    }
    EXPECT_EQ(compiles, before);
    // Now the other way round: the settings are changed behind the buttons' back, and showPCode()
    // has to bring the matching button along.
    settings().pcodeHex = true;
    settings().pcodeAssembler = false;
    a().showPCode();
    EXPECT_TRUE(a().pcodeButton(false, true)->isChecked()) << "the selected button follows the settings";
}

TEST_F(Glass, TraceOnRunShowsTheTraceGridAndARunFillsIt)
{
    // Hides the PCode tab first, so that its return can be put down to the click that follows.
    settings().pcodeTab = false;
    w.tabSet()->applyTabs();
    ASSERT_FALSE(a().traceDisplay());
    a().traceOnRunBox()->click();
    EXPECT_TRUE(settings().traceOnRun);
    EXPECT_TRUE(a().traceDisplay()) << "trace on run switches the trace display on";
    EXPECT_TRUE(a().traceDisplayBox()->isChecked());
    EXPECT_TRUE(settings().pcodeTab) << "the hidden PCode tab is shown";
    EXPECT_TRUE(w.areaTabs()->isTabVisible(w.areaTabs()->indexOf(w.areaPage(AreaTab::PCode))));
    EXPECT_TRUE(w.action("tabPCode")->isChecked()) << "and ticked in the Tabs menu";
    // isHidden() reports the label's own state. isVisible() would depend on its parents too.
    EXPECT_FALSE(w.traceOnLabel()->isHidden());

    run(Program);
    const machine::Machine& m = w.bench().machine;
    const Grid* trace = a().traceGrid();
    // Makes sure that enough cycles were traced for the fifth row, read below, to exist.
    ASSERT_GT(m.tracedCycles, 10u);
    ASSERT_EQ(trace->model()->rowCount(), static_cast<int>(m.storedTrace().count()));
    // The cycle number is padded with spaces in the trace, hence the trimming.
    EXPECT_EQ(cell(trace, 0, 0).trimmed(), "1");
    for (int c = 0; c < environment::TraceColumns; ++c)
        EXPECT_EQ(cell(trace, 4, c).toStdString(), std::string(environment::rowField(m.storedTrace().line(5), c)));
    EXPECT_EQ(headings(trace), (std::vector<QString>{"Cycle", "PCode", "Instr", "Param", "Flags", "MStack", "Subr",
                                                     "EvStack1", "EvStack2", "EvStack3"}));
    // The columns from Cycle to Subr stay in view, and the three EvStack columns are the part that
    // scrolls.
    EXPECT_EQ(trace->fixedColumns(), 7);
    EXPECT_EQ(alignment(trace, 0, 3), Qt::AlignLeft);

    // A click on the red label switches trace on run off; the trace display stays.
    QTest::mouseClick(w.traceOnLabel(), Qt::LeftButton);
    EXPECT_FALSE(settings().traceOnRun);
    EXPECT_FALSE(a().traceOnRunBox()->isChecked());
    EXPECT_TRUE(w.traceOnLabel()->isHidden());
    EXPECT_TRUE(a().traceDisplay());
}

TEST_F(Glass, ThePCodeLayoutFollowsTheTraceDisplayAndTheWindowHeight)
{
    settings().powerMenu = true; // printing buttons are the power user's
    showAllTabs();
    settings().printingButtons = true;
    w.applyViewState();
    activate(AreaTab::PCode);
    // Run at a small and a larger height, because a position that ignored the window's height
    // could be right at one of them by chance.
    for (const int height : {724, 1000}) {
        w.resize(w.width(), height);
        QCoreApplication::processEvents();
        const int h = pageH(AreaTab::PCode);
        // Integer halves: an odd pixel goes to the upper grid. With h = 201, e is 100, the PCode
        // grid is 101 + 310 = 411 high, and the trace grid starts at 469 and is 336 high.
        const int e = h / 2;
        a().setTraceDisplay(false);
        EXPECT_TRUE(a().traceGrid()->isHidden());
        EXPECT_FALSE(a().traceGrid()->printButton()->isVisible()) << "the trace grid's button hides with it";
        EXPECT_EQ(a().pcodeGrid()->height(), h + 550) << "the PCode grid takes the whole height";
        a().setTraceDisplay(true);
        EXPECT_TRUE(a().traceGrid()->isVisible());
        EXPECT_TRUE(a().traceGrid()->printButton()->isVisible());
        EXPECT_EQ(a().pcodeGrid()->height(), h - e + 310);
        EXPECT_EQ(a().traceGrid()->y(), h - e + 368);
        EXPECT_EQ(a().traceGrid()->height(), e + 236);
        // The trace grid's lower edge comes to h + 604 whichever way the halves round, as e
        // cancels out in position plus height.
        EXPECT_LE(a().traceGrid()->geometry().bottom(), w.areaPage(AreaTab::PCode)->height());
        const QPushButton* button = a().pcodeGrid()->printButton();
        EXPECT_EQ(button->y(), a().pcodeGrid()->height() - 19) << "19 pixels above the grid's bottom edge";
    }
}

// Looks at whatever lies on the pages instead of at known numbers, so a widget added later is
// covered without touching the test.
TEST_F(Glass, NoGridLeavesItsPageOrOverlapsAnotherAtTheSmallestAndALargeHeight)
{
    showAllTabs();
    a().setTraceDisplay(true);
    for (const int height : {724, 1400}) {
        w.resize(w.width(), height);
        // Walks the tabs by number, which relies on the enumerators from QuickHelp2 to Memory
        // being consecutive.
        for (int p = static_cast<int>(AreaTab::QuickHelp2); p <= static_cast<int>(AreaTab::Memory); ++p) {
            activate(static_cast<AreaTab>(p));
            QWidget* page = w.areaPage(static_cast<AreaTab>(p));
            std::vector<QRect> taken;
            // Direct children only: a grid's inner views lie within the grid and would count as
            // overlaps.
            for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // A hidden widget keeps its last geometry and may share its place with a visible
                // one.
                if (child->isHidden())
                    continue;
                const QRect r = child->geometry();
                EXPECT_TRUE(page->rect().contains(r)) << p << " at height " << height;
                for (const QRect& other : taken)
                    EXPECT_FALSE(r.intersects(other)) << p << " at height " << height;
                taken.push_back(r);
            }
            // Without this a page with nothing on it would pass unnoticed.
            EXPECT_GE(taken.size(), 1u);
        }
    }
}

TEST_F(Glass, TheMemoryGridsAfterARunWithoutSubroutinesAndWithHiddenMemory)
{
    run("PROGRAM mem;\nVAR a: integer;\nBEGIN\n a := 65\nEND.");
    const Grid* stack = a().stackGrid();
    EXPECT_EQ(heading(stack, 0), "MStack");
    // Column 0 names the block and columns 1 to 10 stand for the offsets 0 to 9, so the column is
    // the offset plus one.
    EXPECT_EQ(heading(stack, 1), "0");
    EXPECT_EQ(heading(stack, 10), "9");
    EXPECT_EQ(heading(a().heapGrid(), 0), "MHeap");
    // Block 0: separator, labels, values, characters; block 10 holds the turtle.
    ASSERT_GE(stack->model()->rowCount(), 8);
    EXPECT_EQ(cell(stack, 1, 0), "00");
    EXPECT_EQ(cell(stack, 1, 1), "^turtle");
    EXPECT_EQ(cell(stack, 1, 2), "^keybuf");
    // File pointers 1 to 8 take the addresses 2 to 9, after those of the turtle and the key
    // buffer, and so the columns 3 to 10.
    for (int f = 1; f <= 8; ++f)
        EXPECT_EQ(cell(stack, 1, 2 + f), QStringLiteral("^file %1").arg(f));
    EXPECT_EQ(cell(stack, 2, 1), "10") << "address 0 holds the turtle block's address";
    EXPECT_EQ(cell(stack, 3, 1), "") << "a reserved cell's character row is blank";
    EXPECT_EQ(cell(stack, 5, 0), "10");
    const char* const turtle[] = {"TURTLE", "turtx", "turty", "turtd", "turtt", "turtc"};
    // The turtle block fills the addresses 10 to 15, shown in columns 1 to 6 of the row for block
    // 10.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cell(stack, 5, 1 + i), turtle[i]);
    const QPoint at = findCell(stack, "a");
    // Address 16 is block 10 plus offset 6, hence column 7 in label row 5. Its value is one row
    // further down and its character two.
    ASSERT_EQ(at, QPoint(7, 5)) << "a lives at 16, after the turtle block";
    EXPECT_EQ(cell(stack, at.y() + 1, at.x()), "65");
    EXPECT_EQ(cell(stack, at.y() + 2, at.x()), "A") << "65 shows its character";
    const QModelIndex tinted = stack->model()->index(at.y(), at.x());
    // The mask drops the alpha byte, because lightColour() is compared as plain red, green and
    // blue.
    EXPECT_EQ(tinted.data(Qt::BackgroundRole).value<QBrush>().color().rgb() & 0xFFFFFF,
              static_cast<QRgb>(machine::lightColour(0)));
    EXPECT_EQ(stack->rowHeight(0), 3) << "a thin separator row";
    // The fixed address column is a view of its own; its rows stay level with the grid's.
    const auto* fixed = stack->findChild<QTableView*>();
    ASSERT_TRUE(fixed);
    // The two views keep row heights of their own, and one thin separator left at full height in
    // either would shift the rows below it against the other view.
    for (int r = 0; r < stack->model()->rowCount(); ++r)
        ASSERT_EQ(fixed->rowHeight(r), stack->rowHeight(r)) << r;

    a().hiddenMemoryBox()->click();
    EXPECT_TRUE(a().hiddenMemory());
    EXPECT_EQ(cell(stack, 1, 0), "-100");
    EXPECT_EQ(cell(stack, 1, 1), "") << "hidden memory has no labels";
    // Hidden blocks push the known ones down by whole groups of four rows, so a label row still
    // leaves 1 after division by 4. A label not found gives -1 and fails as well.
    EXPECT_EQ(findRow(stack, 1, "^turtle") % 4, 1);
}

// The variable changes after the dump, so the two moments hold different values: 65 when dumped
// and 66 at the end.
TEST_F(Glass, DumpShowsTheMemoryOfItsMomentAndShowCurrentStateTheMemoryOfNow)
{
    run("PROGRAM d;\nVAR a: integer;\nBEGIN\n a := 65;\n dump;\n a := 66\nEND.");
    const Grid* stack = a().stackGrid();
    const QPoint at = findCell(stack, "a");
    ASSERT_GE(at.y(), 0);
    EXPECT_EQ(cell(stack, at.y() + 1, at.x()), "65") << "the end of a run that dumped leaves the dump shown";
    // The cell is found once and used again: switching the moment shown replaces the value but
    // leaves the variable at its address.
    a().currentStateButton()->click();
    EXPECT_EQ(cell(stack, at.y() + 1, at.x()), "66");
}

// The variables grid is a single widget that moves between two pages. Its parent therefore tells
// where it is, and it follows the tab shown and the tick box of the Memory tab.
TEST_F(Glass, TheMemoryTabPlacesStackHeapAndTheSharedVariablesGrid)
{
    showAllTabs();
    activate(AreaTab::VarsSubs);
    QWidget* memory = w.areaPage(AreaTab::Memory);
    QWidget* varsSubs = w.areaPage(AreaTab::VarsSubs);
    EXPECT_EQ(a().variablesGrid()->parentWidget(), varsSubs);
    const int h = pageH(AreaTab::VarsSubs), e = h / 2;
    // The width is taken from the grid itself, so this checks the left edge, the top and the
    // height only.
    EXPECT_EQ(a().variablesGrid()->geometry(), QRect(4, 32, a().variablesGrid()->width(), h - e + 317));
    EXPECT_EQ(a().subroutinesGrid()->y(), h - e + 384);

    activate(AreaTab::Memory);
    EXPECT_EQ(a().variablesGrid()->parentWidget(), memory) << "the Memory tab shows the variables table";
    // The rounding remainder goes to the stack grid. With h = 200, t is 66: the stack grid is 68 +
    // 188 = 256 high, the heap grid starts at 294 and the variables grid at 551.
    const int t = h / 3;
    EXPECT_EQ(a().stackGrid()->height(), h - 2 * t + 188);
    EXPECT_EQ(a().heapGrid()->y(), h - 2 * t + 226);
    EXPECT_EQ(a().variablesGrid()->y(), h - t + 417);

    // Both boxes start ticked, so the clicks clear them. The one grid left gets the full height.
    a().memStackBox()->click();
    a().memHeapBox()->click();
    EXPECT_FALSE(settings().showMemStack);
    EXPECT_FALSE(settings().showMemHeap);
    EXPECT_TRUE(a().stackGrid()->isHidden());
    EXPECT_TRUE(a().heapGrid()->isHidden());
    EXPECT_EQ(a().variablesGrid()->geometry().y(), 34) << "the variables grid alone";
    EXPECT_EQ(a().variablesGrid()->height(), h + 570);

    // Heap on, variables off: the heap grid now takes the very place that the variables grid had
    // alone.
    a().memHeapBox()->click();
    a().memVarsBox()->click();
    EXPECT_EQ(a().variablesGrid()->parentWidget(), varsSubs) << "unticked, the table goes back";
    EXPECT_EQ(a().heapGrid()->geometry(), QRect(4, 34, a().heapGrid()->width(), h + 570));
    activate(AreaTab::VarsSubs);
    EXPECT_EQ(a().variablesGrid()->parentWidget(), varsSubs);
    EXPECT_TRUE(a().variablesGrid()->isVisible());
}

TEST_F(Glass, PrintingAGridToCsvWritesItsHeadingsAndCellsAsShown)
{
    ASSERT_TRUE(compile(Program));
    // This setting decides which dialog a print request opens: a file dialog for the CSV file, or
    // the print dialog.
    settings().printToCSV = true;
    const QString file = path("comments.csv");
    // The dialog's properties are checked inside the answer, while it is still up. Capturing by
    // reference is enough, since the request is handled before emit returns.
    answer = [&](QDialog& d) {
        auto& f = static_cast<QFileDialog&>(d);
        EXPECT_EQ(f.windowTitle(), "Save Table Data in CSV Format");
        EXPECT_EQ(f.defaultSuffix(), "csv");
        f.selectFile(file);
        return int(QDialog::Accepted);
    };
    // Sends the signal directly, so the button need not be visible nor the tab be shown.
    emit a().commentsGrid()->printRequested();
    ASSERT_EQ(shown, (std::vector<QString>{"QFileDialog"}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    EXPECT_TRUE(csv.startsWith("Line,Lexeme,Newlines,Spaces,CommentText\r\n"));
    EXPECT_EQ(csv.count("\r\n"), 2);
    EXPECT_TRUE(csv.startsWith("Line,Lexeme,Newlines,Spaces,CommentText\r\n4,")) << csv.constData();
}

TEST_F(Glass, TheCsvFileHoldsTheCellsAsShownQuotedWhereTheyNeedIt)
{
    ASSERT_TRUE(compile(Program));
    // A front end's row with a hidden part and a comma in its text.
    compiler::TableStore& store = w.bench().tables.display;
    // Empties the table for the row that follows; no header is passed along.
    store.selectTable("Comments", std::nullopt, true);
    // The fifth field shows without its part in {[ ]}, and the sixth has no column, so neither
    // reaches the file. The comma left in the text is why that cell is quoted.
    store.addRow("7|3|0|1|{ a, b }{[note]}|extra");
    // The store was changed without a compile, so the grids have to be told to read it again.
    a().showTables();
    EXPECT_EQ(cell(a().commentsGrid(), 0, 4), "{ a, b }");
    settings().printToCSV = true;
    answer = [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path("quoted.csv"));
        return int(QDialog::Accepted);
    };
    emit a().commentsGrid()->printRequested();
    QFile f(path("quoted.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "Line,Lexeme,Newlines,Spaces,CommentText\r\n7,3,0,1,\"{ a, b }\"\r\n");

    answer = [](QDialog&) { return int(QDialog::Rejected); };
    shown.clear();
    emit a().usageGrid()->printRequested();
    EXPECT_EQ(shown, (std::vector<QString>{"QFileDialog"})) << "cancelled, nothing more is asked";
}

TEST_F(Glass, PrintingButtonsShowWithTheFileMenuItemOnVisibleGridsOnly)
{
    QAction* item = w.action("printingButtons");
    ASSERT_TRUE(item);
    // Checked before the switch to the power mode, which enables the item but leaves it unticked.
    EXPECT_FALSE(item->isEnabled()) << "the simple mode has no printing buttons";
    w.action("powerMenu")->trigger(); // shows every analysis tab
    activate(AreaTab::Usage);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(a().usageGrid()->printButton()->isVisible());
    item->trigger();
    EXPECT_TRUE(settings().printingButtons);
    EXPECT_TRUE(a().usageGrid()->printButton()->isVisible());
    // isVisible() also asks the parents, so a button that is switched on still counts as invisible
    // on a page that is not in front.
    EXPECT_FALSE(a().lexemesGrid()->printButton()->isVisible()) << "its tab is not the one shown";
    activate(AreaTab::QuickHelp2);
    EXPECT_TRUE(w.quickHelp()->commandGrid()->printButton()->isVisible());
    // Switched off while the Quick Help page is in front, so it is the setting and not a hidden
    // page that takes the button away.
    item->trigger();
    EXPECT_FALSE(w.quickHelp()->commandGrid()->printButton()->isVisible());
    w.action("printToCSV")->trigger();
    EXPECT_TRUE(settings().printToCSV);
}

TEST_F(Glass, PrintingALongGridGivesAPagedReport)
{
    QString text = "PROGRAM long;\nBEGIN\n";
    // Each statement has five lexemes (the name, two brackets, the number and the semicolon), so
    // 75 of them give about 375 rows, well past the 300 required below.
    for (int i = 0; i < 75; ++i)
        text += " forward(1);\n";
    text += "END.";
    ASSERT_TRUE(compile(text));
    ASSERT_GE(a().lexemesGrid()->model()->rowCount(), 300);
    const QString pdf = path("lexemes.pdf");
    answer = [&](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        // The format is set explicitly, so the report goes to the file and not to a real printer.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    emit a().lexemesGrid()->printRequested();
    ASSERT_EQ(shown, (std::vector<QString>{"QPrintDialog"}));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Counts the page entries whichever character follows them. The patterns leave out "/Type
    // /Pages", which belongs to the page tree.
    const qsizetype pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") +
                            bytes.count("/Type /Page/") + bytes.count("/Type /Page>");
    EXPECT_GE(pages, 3) << "300 rows of a report fill several A4 pages";

    // The command list's button asks for the printer first, then again for the report.
    shown.clear();
    // With CSV output on, a file dialog would come up and the answer's cast to a print dialog
    // would not fit it.
    settings().printToCSV = false;
    emit w.quickHelp()->commandGrid()->printRequested();
    EXPECT_EQ(shown, (std::vector<QString>{"QPrintDialog", "QPrintDialog"}));
}

TEST_F(Glass, TheCommandListFollowsItsCheckBoxesAndTheLanguage)
{
    environment::QuickHelp& q = *w.quickHelp();
    const auto* model = q.commandModel();
    // Simple mode's filter: Simple ticked, ordered by group with heading rows.
    EXPECT_TRUE(q.levelBox(0)->isChecked());
    EXPECT_TRUE(q.byGroupBox()->isChecked());
    ASSERT_TRUE(model->rows().front().heading);
    EXPECT_EQ(model->rows().front().effect, "Turtle: relative movement");
    EXPECT_TRUE(model->emphasised(0));

    // The group heading rows are switched off along with Simple, so the 30 rows counted are
    // commands alone.
    q.levelBox(0)->setChecked(false);
    q.levelBox(2)->setChecked(true);
    q.byGroupBox()->setChecked(false);
    EXPECT_EQ(model->rowCount(), 30) << "only Advanced, all groups";

    q.levelBox(2)->setChecked(false);
    q.allLevelsBox()->setChecked(true);
    q.allGroupsBox()->setChecked(false);
    // One box can stand for more than one group, so the list below has two heading rows, each
    // followed by its commands in alphabetical order.
    q.groupBox(0)->setChecked(true); // turtle moving: groups 1 and 2
    q.byGroupBox()->setChecked(true);
    std::vector<std::string> names;
    // A heading gets a "#" in front, so a single comparison covers the headings, the commands and
    // their order.
    for (const auto& r : model->rows())
        names.push_back(r.heading ? "#" + r.effect : r.identifier);
    EXPECT_EQ(names, (std::vector<std::string>{"#Turtle: relative movement", "back", "drawxy", "forward", "left",
                                               "movexy", "right", "#Turtle: absolute movement", "direction", "home",
                                               "setx", "setxy", "sety", "turnxy"}));
    // Run on the spot, so the row found can be a constant. It widens the filter to all groups
    // first, since "inc" is not among the turtle commands listed above.
    const int inc = [&] {
        q.groupBox(0)->setChecked(false);
        q.allGroupsBox()->setChecked(true);
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->text(r, 0) == "inc")
                return r;
        return -1;
    }();
    ASSERT_GE(inc, 0);
    EXPECT_EQ(model->text(inc, 2), "variable (I or C)");
    EXPECT_EQ(model->text(inc, 4), "INCR");

    w.setLanguage(environment::Basic);
    EXPECT_EQ(model->text(inc, 0), "INC") << "BASIC writes the commands in capitals";
    int rebuilds = 0;
    // A model reset marks one rebuild of the list, so counting resets shows how much work a change
    // of the boxes causes.
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++rebuilds; });
    // Several boxes change in this call. If each one rebuilt the list as a user's click does, the
    // count would be higher than one.
    w.quickHelp()->resetCommandFilter(true);
    EXPECT_EQ(rebuilds, 1) << "setting the boxes itself, the window rebuilds the list once";
    EXPECT_TRUE(q.allLevelsBox()->isChecked());
    EXPECT_FALSE(q.levelBox(0)->isChecked());
    w.setLanguage(environment::Pascal);
}

// The power switch reaches the glass box: the analysis pages shown, the command filter reset
// with one rebuild, the printing buttons forced off again in the simple mode.
TEST_F(Glass, ThePowerSwitchResetsTheCommandFilterAndShowsTheAnalysisPages)
{
    environment::QuickHelp& q = *w.quickHelp();
    QTabWidget* tabs = w.areaTabs();
    // Both boxes are ticked beforehand so that the reset has something to clear. The counter is
    // connected afterwards and leaves these changes out.
    q.levelBox(1)->setChecked(true);
    q.groupBox(3)->setChecked(true);
    int rebuilds = 0;
    QObject::connect(q.commandModel(), &QAbstractItemModel::modelReset, [&] { ++rebuilds; });

    w.action("powerMenu")->trigger();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(q.levelBox(0)->isChecked());
    EXPECT_FALSE(q.levelBox(1)->isChecked());
    EXPECT_TRUE(q.allLevelsBox()->isChecked());
    EXPECT_FALSE(q.groupBox(3)->isChecked());
    EXPECT_TRUE(q.allGroupsBox()->isChecked());
    // Without this the pages would still lack their grids, and the search for a Grid below would
    // find nothing.
    a().build(); // the hidden tabs' contents are built when first shown
    for (AreaTab t : environment::analysisTabs()) {
        EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(w.areaPage(t)))) << static_cast<int>(t);
        EXPECT_NE(w.areaPage(t)->findChild<Grid*>(), nullptr) << "the real page, not a placeholder";
    }
    w.action("printingButtons")->trigger();
    activate(AreaTab::Usage);
    EXPECT_TRUE(a().usageGrid()->printButton()->isVisible());
    // Switched on in the power mode, so that the way back has a trace to switch off.
    a().traceOnRunBox()->click();
    ASSERT_TRUE(a().traceDisplay());

    // The same action again returns to the simple mode, and the second reset of the filter costs
    // one more rebuild.
    w.action("powerMenu")->trigger();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(a().traceDisplay());
    EXPECT_FALSE(a().traceOnRunBox()->isChecked());
    EXPECT_TRUE(w.traceOnLabel()->isHidden());
    EXPECT_TRUE(q.levelBox(0)->isChecked());
    EXPECT_FALSE(q.allLevelsBox()->isChecked());
    EXPECT_FALSE(settings().printingButtons);
    EXPECT_FALSE(w.action("printingButtons")->isChecked());
    // isHidden() looks at the button's own state. Its page is hidden by now, so isVisible() would
    // give false even if the button were still switched on.
    EXPECT_TRUE(a().usageGrid()->printButton()->isHidden());
    EXPECT_TRUE(q.commandGrid()->printButton()->isHidden());
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(w.areaPage(AreaTab::Usage))));
}

TEST_F(Glass, Help1ShowsTheLanguagesPageSetWithColoursFontsAndCursors)
{
    environment::QuickHelp& q = *w.quickHelp();
    QTabWidget* pages = q.help1Pages();
    w.setLanguage(environment::Python);
    std::vector<QString> visible;
    // A page of another language stays in the tab widget with its tab hidden, so the visible ones
    // have to be picked out.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            visible.push_back(pages->tabText(i));
    EXPECT_EQ(visible, (std::vector<QString>{"Python Operators/Colours", "Python Fonts/Cursors"}));
    EXPECT_EQ(pages->tabText(pages->currentIndex()), "Python Operators/Colours");

    const auto* colours = q.referenceGrid(environment::Basic, 1)->model();
    EXPECT_EQ(colours->index(0, 1).data().toString(), "GREEN");
    // A colour's name is written in white on the colour itself, so background and text colour are
    // checked together.
    EXPECT_EQ(colours->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x22, 0x8B, 0x22));
    EXPECT_EQ(colours->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    EXPECT_EQ(q.referenceGrid(environment::Pascal, 1)->model()->index(0, 10).data().toString(), "yellow");
    EXPECT_EQ(q.referenceGrid(environment::Pascal, 1)->model()->index(5, 1).data().toString(), "lime")
        << "the second half of the rows runs 6-10, 16-20, ...";

    Grid* fonts = q.referenceGrid(environment::Pascal, 2);
    EXPECT_EQ(fonts->model()->headerData(4, Qt::Horizontal).toString(), "B&I");
    EXPECT_EQ(fonts->model()->index(5, 2).data().toString(), "21");
    EXPECT_TRUE(fonts->model()->index(5, 2).data(Qt::FontRole).value<QFont>().bold());
    // Stands for a click on the family name in row 5, which changes the font of the sample
    // characters in the same grid.
    emit fonts->clicked(fonts->model()->index(5, 0));
    // The expected family goes through toQFont() as well, so both sides name the font in the same
    // way.
    EXPECT_EQ(fonts->model()->index(2, 7).data(Qt::FontRole).value<QFont>().family(),
              machine::toQFont(machine::FontStyle{"Courier New"}).family())
        << "the character set in the family clicked";
    const auto* cursors = q.referenceGrid(environment::Pascal, 3)->model();
    EXPECT_EQ(cursors->index(0, 1).data().toString(), "Arrow");
    // The picture of a cursor is held under the decoration role, apart from the text of the name
    // column.
    EXPECT_FALSE(cursors->index(0, 2).data(Qt::DecorationRole).value<QPixmap>().isNull());
    w.setLanguage(environment::Pascal);
}

TEST_F(Glass, AppliedSettingsShowTheirTabsButtonsAndDisplayModes)
{
    // The values are written straight into the settings, as loading an options file would leave
    // them, and a single call must carry them to tabs, menu items, buttons and boxes.
    settings().powerMenu = true; // the simple mode would force the tabs, buttons and trace off
    settings().usageTab = true;
    settings().memoryTab = true;
    settings().printingButtons = true;
    settings().pcodeHex = true;
    settings().showMemHeap = false;
    settings().traceOnRun = true;
    w.optionsFile()->applySettings();
    QTabWidget* tabs = w.areaTabs();
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(w.areaPage(AreaTab::Usage))));
    // pcodeTab is not set above: the tab appears because a traced run needs it.
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(w.areaPage(AreaTab::PCode)))) << "trace on run shows PCode";
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(w.areaPage(AreaTab::Comments))));
    EXPECT_TRUE(w.action("tabUsage")->isChecked());
    EXPECT_TRUE(w.action("printingButtons")->isChecked());
    // The Usage tab is shown but need not be in front, so the button's own state is asked for
    // instead of its visibility on screen.
    EXPECT_FALSE(a().usageGrid()->printButton()->isHidden());
    EXPECT_TRUE(a().pcodeButton(true, true)->isChecked());
    EXPECT_FALSE(a().memHeapBox()->isChecked());
    EXPECT_TRUE(a().traceDisplay());
    EXPECT_TRUE(a().traceOnRunBox()->isChecked());

    // The same settings in the simple mode: the policy's values reach the grids and the labels.
    settings().powerMenu = false;
    w.optionsFile()->applySettings();
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(w.areaPage(AreaTab::Usage))));
    EXPECT_FALSE(w.action("printingButtons")->isChecked());
    EXPECT_TRUE(a().usageGrid()->printButton()->isHidden());
    EXPECT_FALSE(a().traceOnRunBox()->isChecked());
    EXPECT_TRUE(w.traceOnLabel()->isHidden());
    EXPECT_FALSE(a().traceDisplay());
}

TEST_F(Glass, TheTabsMenuShowsAndHidesTabsAndTheCaptionsFollowTheCrowding)
{
    QTabWidget* tabs = w.areaTabs();
    // Tabs are looked up through their page, because the position alone says nothing about which
    // page it holds.
    auto caption = [&](AreaTab p) { return tabs->tabText(tabs->indexOf(w.areaPage(p))); };
    auto shownTab = [&](AreaTab p) { return tabs->isTabVisible(tabs->indexOf(w.areaPage(p))); };
    // Simple mode's tabs: canvas, output and the two help tabs.
    EXPECT_EQ(caption(AreaTab::QuickHelp1), "QuickHelp 1");
    // A doubled ampersand shows as a single one; alone it would mark a shortcut letter, as in the
    // captions of the group items.
    EXPECT_EQ(caption(AreaTab::Canvas), "Canvas && Console");
    QAction* compiled = group(3);
    EXPECT_EQ(compiled->text(), "SHOW &COMPILED CODE TABS");
    EXPECT_EQ(group(1)->text(), "HIDE &QUICK HELP TABS");

    // The four compiled-code tabs appear together and the item's text turns to HIDE, so the same
    // action can undo the step.
    compiled->trigger();
    for (AreaTab p : {AreaTab::Syntax, AreaTab::VarsSubs, AreaTab::PCode, AreaTab::Memory})
        EXPECT_TRUE(shownTab(p));
    EXPECT_EQ(compiled->text(), "HIDE &COMPILED CODE TABS");
    // Memory at position 7, PCode at 6: not crowded enough for the short help captions.
    EXPECT_EQ(caption(AreaTab::QuickHelp1), "QuickHelp 1");
    // The canvas caption shortens earlier than the help captions, which wait until the two
    // source-code tabs are shown as well.
    EXPECT_EQ(caption(AreaTab::Canvas), "Canvas");

    group(2)->trigger(); // show usage and comments: everything is shown
    EXPECT_EQ(caption(AreaTab::QuickHelp1), "Help1");
    EXPECT_EQ(caption(AreaTab::QuickHelp2), "Help2");
    w.action("tabQuickHelp1")->trigger();
    EXPECT_FALSE(shownTab(AreaTab::QuickHelp1));
    EXPECT_FALSE(settings().quickHelp1Tab);
    // The second help tab is still there, yet the item offers SHOW: it reads HIDE only while both
    // tabs of the group are shown.
    EXPECT_EQ(group(1)->text(), "SHOW &QUICK HELP TABS");
    EXPECT_FALSE(w.action("tabQuickHelp1")->isChecked());

    // The active tab hidden: the canvas tab becomes active.
    tabs->setCurrentWidget(w.areaPage(AreaTab::Memory));
    compiled->trigger();
    EXPECT_EQ(compiled->text(), "SHOW &COMPILED CODE TABS");
    EXPECT_EQ(tabs->currentWidget(), w.areaPage(AreaTab::Canvas));
}

} // namespace

// The hidden tabs' grids are built when a tab first shows: until then nothing but their models
// exist, and once built they show what grids built at the start would show after the same work.
namespace {

// Every widget of a page that shows, as it shows, and the page's own hidden ones: where, ticked,
// its text, font and columns.
std::vector<std::string> pageAsShown(QWidget* page)
{
    // One line of text per widget, so that two pages can be compared as lists and a difference
    // reads plainly in the test's output.
    std::vector<std::string> out;
    for (QWidget* c : page->findChildren<QWidget*>()) {
        // Skips hidden widgets deeper inside, but keeps the page's own hidden children, because
        // which of them are hidden is part of the comparison.
        if (!c->isVisible() && c->parentWidget() != page)
            continue;
        const QRect r = c->geometry();
        std::string s = std::string(c->metaObject()->className()) + " '" + c->accessibleName().toStdString() + "' " +
                        (c->isHidden() ? "hidden " : "") + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                        std::to_string(r.width()) + "x" + std::to_string(r.height());
        // A button that cannot be ticked gets no mark, so "off" means unticked and not merely
        // inapplicable.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
            s += b->isChecked() ? " on" : " off";
        if (auto* l = qobject_cast<QLabel*>(c))
            s += " [" + l->text().toStdString() + "]";
        if (auto* g = qobject_cast<Grid*>(c)) {
            // Column widths and the font are included because they are set on the widget and not
            // in the model, and so could be missed by a grid built late.
            s += " " + g->font().toString().toStdString() + " rows " + std::to_string(g->model()->rowCount());
            for (int col = 0; col < g->model()->columnCount(); ++col)
                s += " " + std::to_string(g->columnWidth(col));
        }
        if (auto* t = qobject_cast<QTabWidget*>(c)) {
            s += " current " + std::to_string(t->currentIndex());
            for (int i = 0; i < t->count(); ++i)
                s += t->isTabVisible(i) ? " v" : " -";
        }
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST_F(Glass, HiddenTabsAreBuiltWhenFirstShownAndShowWhatTabsBuiltAtTheStartWould)
{
    EXPECT_FALSE(a().built());
    EXPECT_FALSE(w.quickHelp()->built());

    // The reference: a second window whose pages are built before any work is done. It shares the
    // dialog function, so its dialogs are recorded in the fixture too.
    MainWindow early;
    early.runModal = w.runModal;
    early.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&early));
    early.firstActivation();
    early.analysis()->build();
    early.quickHelp()->build();

    // Both windows go through the same steps in the same order, so the moment of building is the
    // one thing in which they differ.
    for (MainWindow* m : {&w, &early}) {
        machine::Settings& s = m->bench().settings;
        s.powerMenu = true;
        s.printingButtons = true;
        s.pcodeHex = true;
        s.showMemVars = true;
        for (bool machine::Settings::*f :
             {&machine::Settings::usageTab, &machine::Settings::commentsTab, &machine::Settings::syntaxTab,
              &machine::Settings::varsSubsTab, &machine::Settings::pcodeTab, &machine::Settings::memoryTab})
            s.*f = true;
        m->applyViewState();
        // With time travel on, a run's end marks the next instruction in the PCode grid, which
        // builds the grids; without it the run leaves them to the first look.
        if (QAction* travel = m->action(QStringLiteral("timeTravel")); travel && travel->isChecked())
            travel->trigger();
        // Tracing is switched on so that the run leaves rows for the trace grid too, and not just
        // for the listing.
        m->toggleTraceOnRun();
        m->editor(1)->setPlainText(Program);
        m->runControl()->runProgram();
        ASSERT_EQ(m->bench().machine.state, machine::Idle);
        // The language changes after the run, so a page built later has to catch up with this
        // change as well as with the results.
        m->setLanguage(environment::Basic);
    }
    EXPECT_FALSE(a().built()) << "a compile and a run fill the models only";
    EXPECT_FALSE(w.quickHelp()->built());

    // Relies on the enumerators from QuickHelp1 to Memory being consecutive. The tabs are shown
    // one after another, and the first one shown builds the Quick Help alone.
    for (int p = static_cast<int>(AreaTab::QuickHelp1); p <= static_cast<int>(AreaTab::Memory); ++p) {
        for (MainWindow* m : {&w, &early}) {
            // Brings the same tab to the front in both windows and lets the layout settle before
            // they are compared, since geometry is part of the description.
            m->areaTabs()->setCurrentWidget(m->areaPage(static_cast<AreaTab>(p)));
            QCoreApplication::processEvents();
        }
        if (p == static_cast<int>(AreaTab::QuickHelp1)) {
            EXPECT_TRUE(w.quickHelp()->built()) << "showing a tab builds it";
            EXPECT_FALSE(a().built());
        }
        EXPECT_EQ(pageAsShown(w.areaPage(static_cast<AreaTab>(p))), pageAsShown(early.areaPage(static_cast<AreaTab>(p))))
            << "tab " << p;
    }
    // The walk has passed the analysis tabs by now, so their grids were built by being shown and
    // not by an explicit call to build().
    EXPECT_TRUE(a().built());
}

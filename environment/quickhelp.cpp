/*
 * Fills two help pages and keeps the command list in step with a language and a filter. Both pages
 * start as bare widgets; build() fills them on the first Show event that eventFilter() sees, or
 * when a getter goes through ready(). The filter lives in filterState_ until then and in the check
 * boxes afterwards, and filter() hides the difference from rebuildCommandList(), which turns it
 * into rows for the model. settingBoxes_ is raised while code sets the boxes, so that their
 * signals do not rebuild the list for each one. The language picks the pair of reference pages
 * that shows and the spelling in the list.
 */
#include "quickhelp.h"

#include "gridview.h"
#include "languages.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cctype>

namespace skelmar::environment {

namespace {

// One line of the operator grid, in column order. A slash in pcode separates two codes for one
// operator, as PLUS / SCAT does for adding numbers and joining strings.
struct OperatorRow {
    const char* kind;
    const char* op;
    const char* meaning;
    const char* pcode;
};

// The operators of each dialect by class, loosest binding last within an expression's reading:
// factors bind tighter than multiplying, then adding, then relational operators.
constexpr OperatorRow PascalOperators[] = {
    {"assignment", ":=", "store a value in a variable", "STOR"},
    {"multiplying", "*", "multiply", "MULT"},
    {"multiplying", "/", "integer division", "DIV"},
    {"multiplying", "mod", "remainder", "MOD"},
    {"multiplying", "and", "logical / bitwise and", "AND"},
    {"adding", "+", "add; join strings", "PLUS / SCAT"},
    {"adding", "-", "subtract", "SUBT"},
    {"adding", "or", "logical / bitwise or", "OR"},
    {"adding", "xor", "exclusive or", "XOR"},
    {"relational", "=", "equal", "EQAL / SEQL"},
    {"relational", "<>", "not equal", "NOEQ / SNEQ"},
    {"relational", "<", "less than", "LESS / SLES"},
    {"relational", ">", "more than", "MORE / SMOR"},
    {"relational", "<=", "less than or equal", "LSEQ / SLEQ"},
    {"relational", ">=", "more than or equal", "MREQ / SMEQ"},
    {"factor", "not", "logical / bitwise not", "NOT"},
    {"factor", "-", "negate", "NEG"},
};

// Word operators are in capitals here, and exclusive or is EOR. The sign = stands in two rows, as
// assignment and as relational operator, so only the class column tells them apart.
constexpr OperatorRow BasicOperators[] = {
    {"assignment", "=", "store a value in a variable", "STOR"},
    {"multiplying", "*", "multiply", "MULT"},
    {"multiplying", "/", "integer division", "DIV"},
    {"multiplying", "MOD", "remainder", "MOD"},
    {"multiplying", "AND", "bitwise and", "AND"},
    {"adding", "+", "add; join strings", "PLUS / SCAT"},
    {"adding", "-", "subtract", "SUBT"},
    {"adding", "OR", "bitwise or", "OR"},
    {"adding", "EOR", "exclusive or", "XOR"},
    {"relational", "=", "equal", "EQAL / SEQL"},
    {"relational", "<>", "not equal", "NOEQ / SNEQ"},
    {"relational", "<", "less than", "LESS / SLES"},
    {"relational", ">", "more than", "MORE / SMOR"},
    {"relational", "<=", "less than or equal", "LSEQ / SLEQ"},
    {"relational", ">=", "more than or equal", "MREQ / SMEQ"},
    {"factor", "NOT", "bitwise not", "NOT"},
    {"factor", "-", "negate", "NEG"},
};

// Equality is == here, so = is left to assignment alone, and integer division is // instead of the
// single slash of the other two tables.
constexpr OperatorRow PythonOperators[] = {
    {"assignment", "=", "store a value in a variable", "STOR"},
    {"multiplying", "*", "multiply", "MULT"},
    {"multiplying", "//", "integer division", "DIV"},
    {"multiplying", "mod", "remainder", "MOD"},
    {"multiplying", "and", "logical / bitwise and", "AND"},
    {"adding", "+", "add; join strings", "PLUS / SCAT"},
    {"adding", "-", "subtract", "SUBT"},
    {"adding", "or", "logical / bitwise or", "OR"},
    {"adding", "xor", "exclusive or", "XOR"},
    {"relational", "==", "equal", "EQAL / SEQL"},
    {"relational", "<>", "not equal", "NOEQ / SNEQ"},
    {"relational", "<", "less than", "LESS / SLES"},
    {"relational", ">", "more than", "MORE / SMOR"},
    {"relational", "<=", "less than or equal", "LSEQ / SLEQ"},
    {"relational", ">=", "more than or equal", "MREQ / SMEQ"},
    {"factor", "not", "logical / bitwise not", "NOT"},
    {"factor", "-", "negate", "NEG"},
};

// A code that is neither BASIC nor Python reads as Pascal, the same fallback as in
// operatorReferenceGrid() and setLanguage().
const char* languageName(int language)
{
    return language == Basic ? "BASIC" : language == Python ? "Python" : "Pascal";
}

} // namespace

machine::ReferenceGrid operatorReferenceGrid(int language)
{
    machine::ReferenceGrid g;
    g.headers = {"Class", "Operator", "Meaning", "PCode"};
    // The table is taken by reference, so it keeps its array length and the range loop can walk
    // it.
    auto add = [&](const auto& rows) {
        for (const OperatorRow& r : rows) {
            // Four cells to match the four headers; a new column needs a header, a larger row and
            // a field in OperatorRow.
            std::vector<machine::ReferenceCell> row(4);
            row[0].text = r.kind;
            row[1].text = r.op;
            row[1].bold = true;
            row[2].text = r.meaning;
            row[3].text = r.pcode;
            g.rows.push_back(std::move(row));
        }
    };
    if (language == Basic)
        add(BasicOperators);
    else if (language == Python)
        add(PythonOperators);
    else
        add(PascalOperators);
    return g;
}

// The order matters: the model must exist before resetCommandFilter() and setLanguage(), since
// both end in a rebuild that writes rows into it. The list is therefore filled before any grid
// shows it.
QuickHelp::QuickHelp(PrintContext printing, QWidget* parent) : QObject(parent), printing_(std::move(printing)), parent_(parent)
{
    help1_ = new QWidget(parent_);
    help1_->setAccessibleName(QStringLiteral("Help 1"));
    help1_->installEventFilter(this);
    help2_ = new QWidget(parent_);
    help2_->setAccessibleName(QStringLiteral("Help 2"));
    help2_->installEventFilter(this);
    commandModel_ = new CommandListModel(this);
    resetCommandFilter(false);
    setLanguage(Pascal);
}

// Lets const getters trigger the late building. The cast is needed because build() changes
// members; once the pages are built the call returns at once.
const QuickHelp& QuickHelp::ready() const
{
    const_cast<QuickHelp*>(this)->build();
    return *this;
}

void QuickHelp::build()
{
    if (built_)
        return;
    // Set before the work starts, so that an event arriving meanwhile cannot begin a second build,
    // and because relayout() further down does nothing while it is false.
    built_ = true;
    buildHelp1();
    buildHelp2();
    // The boxes as the filter was set; the list already follows them.
    settingBoxes_ = true;
    // From here on the boxes hold the filter, so they must take over the values kept in
    // filterState_ before anything calls filter().
    for (size_t i = 0; i < levels_.size(); ++i)
        levels_[i]->setChecked(filterState_.levels[i]);
    allLevels_->setChecked(filterState_.allLevels);
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->setChecked(filterState_.groups[i]);
    allGroups_->setChecked(filterState_.allGroups);
    byGroup_->setChecked(filterState_.byGroup);
    settingBoxes_ = false;
    showLanguagePages();
    // Applies what setPrintingButtons() remembered while there was no grid to pass it to.
    commands_->setPrintingButton(printingButton_);
    relayout();
    // A child made under a page that already shows stays hidden until shown.
    for (QWidget* p : {help1_, help2_})
        if (p->isVisible())
            for (QWidget* child : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    child->show();
}

QuickHelp::Filter QuickHelp::filter() const
{
    if (!built_)
        return filterState_;
    Filter f;
    for (size_t i = 0; i < levels_.size(); ++i)
        f.levels[i] = levels_[i]->isChecked();
    f.allLevels = allLevels_->isChecked();
    for (size_t i = 0; i < groups_.size(); ++i)
        f.groups[i] = groups_[i]->isChecked();
    f.allGroups = allGroups_->isChecked();
    f.byGroup = byGroup_->isChecked();
    return f;
}

// Gives the reference grids one look. Selection is off, yet clicks are still signalled, which the
// fonts grid relies on.
Grid* QuickHelp::reference(ReferenceModel* model, const QString& name, QWidget* page)
{
    auto* g = new Grid(model, name, 0, page);
    g->setGridFont(QFont(QStringLiteral("Arial"), 9));
    g->setSelectionMode(QAbstractItemView::NoSelection);
    return g;
}

void QuickHelp::buildHelp1()
{
    pages_ = new QTabWidget(help1_);
    pages_->setAccessibleName(QStringLiteral("Help 1 reference pages"));
    auto* layout = new QVBoxLayout(help1_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages_);
    // The order of languages_ fixes the tab numbers: entry i adds tabs 2i and 2i + 1, operators
    // before fonts, and showLanguagePages() counts on that.
    for (LanguagePages& p : languages_)
        buildLanguage(p);
}

void QuickHelp::buildLanguage(LanguagePages& p)
{
    const QString language = QString::fromLatin1(languageName(p.language));
    p.operatorsColours = new QWidget(pages_);
    auto* top = new QVBoxLayout(p.operatorsColours);
    top->setContentsMargins(2, 2, 2, 2);
    auto* operators = new ReferenceModel(this);
    operators->setGrid(operatorReferenceGrid(p.language));
    p.grids[0] = reference(operators, language + QStringLiteral(" operators"), p.operatorsColours);
    p.grids[0]->setColumnWidths({80, 60, 190, 100});
    auto* colours = new ReferenceModel(this);
    // A copy for this page alone, so the capitals made for BASIC do not reach the other languages.
    // Only cells with a background of 0 or more are changed, and the cast to unsigned char is
    // there because toupper() is undefined for negative values.
    machine::ReferenceGrid colourGrid = machine::colourReferenceGrid();
    if (p.language == Basic) // BASIC writes its colour names in capitals
        for (auto& row : colourGrid.rows)
            for (auto& cell : row)
                if (cell.background >= 0)
                    for (char& ch : cell.text)
                        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    colours->setGrid(std::move(colourGrid));
    p.grids[1] = reference(colours, language + QStringLiteral(" colours"), p.operatorsColours);
    // Lowered so that the 6-pixel columns set next are allowed.
    p.grids[1]->horizontalHeader()->setMinimumSectionSize(4);
    // Columns repeat in threes of 34, 64 and 6 pixels: column 4 leaves remainder 1 and gets 64,
    // column 5 leaves 2 and gets 6.
    for (int c = 0; c < colours->columnCount(); ++c)
        p.grids[1]->setColumnWidth(c, c % 3 == 0 ? 34 : c % 3 == 1 ? 64 : 6);
    top->addWidget(new QLabel(QStringLiteral("Operators"), p.operatorsColours));
    top->addWidget(p.grids[0], 3);
    top->addWidget(new QLabel(QStringLiteral("Colours (code and name)"), p.operatorsColours));
    top->addWidget(p.grids[1], 2);

    p.fontsCursors = new QWidget(pages_);
    auto* bottom = new QVBoxLayout(p.fontsCursors);
    bottom->setContentsMargins(2, 2, 2, 2);
    p.fonts = new ReferenceModel(this);
    // Starts with family 0. Clicking the first column of row 2 reloads the model with family 2,
    // while clicks in other columns do nothing. Each language has its own model, so the choice
    // stays on its page.
    p.fonts->setGrid(machine::fontReferenceGrid(0));
    p.grids[2] = reference(p.fonts, language + QStringLiteral(" fonts"), p.fontsCursors);
    p.grids[2]->setColumnWidths({150, 34, 34, 34, 34, 34, 34, 200});
    connect(p.grids[2], &QAbstractItemView::clicked, this, [model = p.fonts](const QModelIndex& index) {
        if (index.column() == 0) // the character set is shown in the family clicked
            model->setGrid(machine::fontReferenceGrid(index.row()));
    });
    auto* cursors = new ReferenceModel(this);
    cursors->setGrid(machine::cursorReferenceGrid());
    p.grids[3] = reference(cursors, language + QStringLiteral(" cursors"), p.fontsCursors);
    p.grids[3]->setDefaultRowHeight(24);
    // The same grouping by three, here 34, 90 and 40 pixels wide.
    for (int c = 0; c < cursors->columnCount(); ++c)
        p.grids[3]->setColumnWidth(c, c % 3 == 0 ? 34 : c % 3 == 1 ? 90 : 40);
    bottom->addWidget(new QLabel(QStringLiteral("Fonts (codes for print)"), p.fontsCursors));
    bottom->addWidget(p.grids[2], 3);
    bottom->addWidget(new QLabel(QStringLiteral("Cursors (codes for cursor)"), p.fontsCursors));
    bottom->addWidget(p.grids[3], 2);
    for (const char* line : machine::CursorNoteLines) {
        auto* note = new QLabel(QString::fromLatin1(line), p.fontsCursors);
        QFont f = note->font();
        f.setPointSize(7);
        note->setFont(f);
        bottom->addWidget(note);
    }
    pages_->addTab(p.operatorsColours, language + QStringLiteral(" Operators/Colours"));
    pages_->addTab(p.fontsCursors, language + QStringLiteral(" Fonts/Cursors"));
}

// An unknown language gets the grid of the first entry. The value of which is not checked and must
// be 0 to 3: operators, colours, fonts, cursors.
Grid* QuickHelp::referenceGrid(int language, int which) const
{
    ready();
    for (const LanguagePages& p : languages_)
        if (p.language == language)
            return p.grids[static_cast<size_t>(which)];
    return languages_[0].grids[static_cast<size_t>(which)];
}

void QuickHelp::buildHelp2()
{
    filter_ = new QWidget(help2_);
    QFont small = filter_->font();
    small.setPointSize(8);
    filter_->setFont(small);
    auto* boxes = new QGridLayout(filter_);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setVerticalSpacing(0);
    // Makes a box inside filter_, which must exist by now. A user's click rebuilds the list, while
    // changes made under settingBoxes_ are left to the code that makes them.
    auto box = [this](const char* caption) {
        auto* b = new QCheckBox(QString::fromLatin1(caption), filter_);
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!settingBoxes_)
                rebuildCommandList();
        });
        return b;
    };
    for (size_t i = 0; i < levels_.size(); ++i) {
        levels_[i] = box(machine::NativeLevelCaptions[i]);
        boxes->addWidget(levels_[i], static_cast<int>(i), 0);
    }
    // The left column has the levels in rows 0 to 2, this box in row 3 and the grouping box in row
    // 5. The right column has the groups in rows 0 to 7 and their "all" box in row 8, so a further
    // level or group would collide with these fixed rows.
    allLevels_ = box(machine::NativeAllLevelsCaption);
    boxes->addWidget(allLevels_, 3, 0);
    byGroup_ = box(machine::NativeByGroupCaption);
    boxes->addWidget(byGroup_, 5, 0);
    for (size_t i = 0; i < groups_.size(); ++i) {
        groups_[i] = box(machine::NativeGroupBoxes[i].caption);
        boxes->addWidget(groups_[i], static_cast<int>(i), 1);
    }
    allGroups_ = box(machine::NativeAllGroupsCaption);
    boxes->addWidget(allGroups_, 8, 1);

    commands_ = new Grid(commandModel_, QStringLiteral("Commands"), 0, help2_);
    commands_->setColumnWidths({76, 52, 170, 230, 44});
    // printToCsv is tested first because calling an empty std::function throws; when it is unset
    // the argument is false.
    connect(commands_, &Grid::printRequested, this, [this] {
        printGrid(*commands_, QStringLiteral("Skelmar native commands"), printToCsv && printToCsv(), true, printing_);
    });
}

void QuickHelp::setLanguage(int language)
{
    // Unknown codes become Pascal before they are stored, so showLanguagePages() finds a matching
    // entry in languages_.
    if (language != Basic && language != Python)
        language = Pascal;
    language_ = language;
    if (built_)
        showLanguagePages();
    // Needed before the pages are built as well, because the model is in use from the constructor
    // on.
    rebuildCommandList();
}

void QuickHelp::showLanguagePages()
{
    // Ends as the first tab of the visible pair: Python is entry 2, so tabs 4 and 5 show and 4 is
    // selected.
    int first = -1;
    for (size_t i = 0; i < languages_.size(); ++i) {
        const bool shown = languages_[i].language == language_;
        pages_->setTabVisible(static_cast<int>(2 * i), shown);
        pages_->setTabVisible(static_cast<int>(2 * i + 1), shown);
        if (shown)
            first = static_cast<int>(2 * i);
    }
    pages_->setCurrentIndex(first);
}

// Normal mode ticks the first level only, power mode ticks "all levels" instead; in both, all
// groups are chosen and the list is grouped.
void QuickHelp::resetCommandFilter(bool powerMode)
{
    Filter& f = filterState_;
    f.levels = {!powerMode, false, false};
    f.allLevels = powerMode;
    f.byGroup = true;
    f.allGroups = true;
    f.groups.fill(false);
    // Once the boxes exist filter() reads them and no longer filterState_, so the same values must
    // go into them too. The flag holds back their signals, leaving the single rebuild at the end.
    if (built_) {
        settingBoxes_ = true;
        levels_[0]->setChecked(!powerMode);
        levels_[1]->setChecked(false);
        levels_[2]->setChecked(false);
        allLevels_->setChecked(powerMode);
        byGroup_->setChecked(true);
        allGroups_->setChecked(true);
        for (QCheckBox* g : groups_)
            g->setChecked(false);
        settingBoxes_ = false;
    }
    rebuildCommandList();
}

void QuickHelp::rebuildCommandList()
{
    // Copied field by field into the selection type of the machine code, which then picks the
    // rows; the second argument of setRows() is true for BASIC only.
    const Filter f = filter();
    machine::NativeListSelection s;
    for (size_t i = 0; i < levels_.size(); ++i)
        s.levels[i] = f.levels[i];
    s.allLevels = f.allLevels;
    for (size_t i = 0; i < groups_.size(); ++i)
        s.groupBoxes[i] = f.groups[i];
    s.allGroups = f.allGroups;
    s.byGroup = f.byGroup;
    commandModel_->setRows(machine::nativeCommandList(s), language_ == Basic);
}

void QuickHelp::setPrintingButtons(bool shown)
{
    // Remembered even without a grid, because build() passes it on later.
    printingButton_ = shown;
    if (built_)
        commands_->setPrintingButton(shown);
}

void QuickHelp::relayout()
{
    if (!built_)
        return;
    // The filter above, the list 441 + h high below it, ending where the analysis grids end.
    const int h = std::max(-150, help2_->height() - 608);
    filter_->setGeometry(4, 2, help2_->width() - 8, 158);
    // At a page height of 608, h is 0 and the list runs from 163 to 604, leaving 4 pixels. At 700,
    // h is 92 and the list is 533 high. At 400, h stops at -150, so the list keeps 291 pixels and
    // reaches below the page's edge.
    commands_->setGeometry(4, 163, std::max(40, help2_->width() - 8), 441 + h);
}

// Until the pages are built only a Show event counts, and either page can cause the building;
// earlier resizes need no care, as build() ends with a layout. Afterwards only resizes of the
// second page matter, the first having a layout of its own. The event is passed on, so the page
// still handles it.
bool QuickHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (!built_) {
        if (event->type() == QEvent::Show)
            build();
    } else if (watched == help2_ && event->type() == QEvent::Resize) {
        relayout();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace skelmar::environment

/*
 * Holds the models, pages, grids and controls of the analysis tabs, and works out where each grid
 * goes. The constructor makes the models and empty pages at once; build() makes the grids and
 * controls the first time a page shows or an accessor asks for one. Calls that come earlier update
 * the models and store the rest in fields such as chainText_ and memoryBoxes_, which build() then
 * replays into the widgets. Later calls go to both model and widget. The layout functions are pure
 * arithmetic on a page's height and width, and the layOut methods apply their results. One
 * variables grid serves two tabs, with variablesOnMemory_ telling which page holds it.
 */
#include "analysistabs.h"

#include "gridview.h"
#include "workbench.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QRadioButton>
#include <QVBoxLayout>

namespace skelmar::environment {

namespace {

// Draws an indented text with as much of its indent as the cell leaves room for.
class IndentGivesWay : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Drops leading spaces one at a time until the rest fits the cell. A text that is too wide
    // even without its indent loses all its leading spaces and nothing else. Only the text being
    // drawn changes; the model keeps its own.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the text and font from the index, so it has to run before either
        // is measured.
        QStyledItemDelegate::initStyleOption(option, index);
        const QFontMetrics metrics(option->font);
        // The 8 pixels are kept back from the cell's width: in a cell 120 wide, the text has to
        // fit in 112.
        const int room = option->rect.width() - 8;
        qsizetype spaces = 0;
        while (spaces < option->text.size() && option->text[spaces] == QLatin1Char(' ') &&
               metrics.horizontalAdvance(option->text.mid(spaces)) > room)
            ++spaces;
        option->text.remove(0, spaces);
    }
};

} // namespace

// ---- placement --------------------------------------------------------------------------

namespace {

constexpr int Margin = 4;

// Leaves Margin on both sides but never returns less than 40, so a page 30 wide gives 40, not 22,
// and a very narrow page still yields a valid rectangle.
int gridWidth(int width) { return std::max(40, width - 2 * Margin); }

} // namespace

// Both variants end at 604 + h. With the trace on and h = 101, e is 50: the code grid runs from 54
// to 415 and the trace from 419 to 705, a gap of 4 between them. Writing the upper share as h - e
// gives it the odd pixel, so rounding loses nothing.
PCodeLayout pcodeLayout(int h, int width, bool traceDisplay)
{
    const int e = h / 2;
    const int w = gridWidth(width);
    if (!traceDisplay)
        return {QRect(Margin, 54, w, h + 550), QRect()};
    return {QRect(Margin, 54, w, h - e + 310), QRect(Margin, h - e + 368, w, e + 236)};
}

// Divides the height among whichever grids are shown, 4 pixels apart, the last ending at 604 + h.
// Two grids share h in halves, three in thirds, with the topmost taking the remainder. For all
// three at h = 100, t is 33: the stack spans 34 to 256, the heap 260 to 480 and the variables 484
// to 704. Grids not shown keep a null rectangle, which layOutMemory takes as the sign to hide
// them.
MemoryLayout memoryLayout(int h, int width, bool stack, bool heap, bool variables)
{
    const int e = h / 2, t = h / 3;
    const int w = gridWidth(width);
    MemoryLayout l;
    const int shown = int(stack) + int(heap);
    if (variables) {
        if (shown == 2) {
            l.stack = QRect(Margin, 34, w, h - 2 * t + 188);
            l.heap = QRect(Margin, h - 2 * t + 226, w, t + 187);
            l.variables = QRect(Margin, h - t + 417, w, t + 187);
        } else if (shown == 1) {
            (stack ? l.stack : l.heap) = QRect(Margin, 34, w, h - e + 283);
            l.variables = QRect(Margin, h - e + 321, w, e + 283);
        } else {
            l.variables = QRect(Margin, 34, w, h + 570);
        }
    } else if (shown == 2) {
        l.stack = QRect(Margin, 34, w, h - e + 283);
        l.heap = QRect(Margin, h - e + 321, w, e + 283);
    } else if (shown == 1) {
        (stack ? l.stack : l.heap) = QRect(Margin, 34, w, h + 570);
    }
    return l;
}

// The variables grid starts at 32, leaving the strip above it for the call chain. At h = 0 it ends
// at 349, the label takes 360 to 380, and the subroutines run from 384 to 604.
VarsSubsLayout varsSubsLayout(int h, int width)
{
    const int e = h / 2;
    const int w = gridWidth(width);
    return {QRect(Margin, 32, w, h - e + 317), QRect(Margin, h - e + 360, w, 20), QRect(Margin, h - e + 384, w, e + 220)};
}

QRect singleGridLayout(int h, int width) { return QRect(Margin, Margin, gridWidth(width), 600 + h); }

// ---- building ---------------------------------------------------------------------------

AnalysisTabs::AnalysisTabs(Workbench& bench, PrintContext printing, QWidget* parent)
    : QObject(parent), bench_(bench), printing_(std::move(printing)), parent_(parent)
{
    // The table models are given this display store by reference and are filled by name later, in
    // showTables and showPCode.
    const compiler::TableStore& store = bench_.tables.display;
    usageModel_ = new StoreTableModel(store, environment::usageGrid(), this);
    commentsModel_ = new StoreTableModel(store, environment::commentsGrid(), this);
    lexemesModel_ = new StoreTableModel(store, environment::lexemesGrid(), this);
    variablesModel_ = new VariablesModel(store, environment::variablesGrid(), this);
    subroutinesModel_ = new StoreTableModel(store, environment::subroutinesGrid(), this);
    pcodeModel_ = new StoreTableModel(store, environment::pcodeGrid(), this);
    traceModel_ = new TraceModel(bench_.machine, this);
    stackModel_ = new MemoryModel(bench_.memoryStack, this);
    heapModel_ = new MemoryModel(bench_.memoryHeap, this);

    usagePage_ = page(QStringLiteral("Usage"));
    commentsPage_ = page(QStringLiteral("Comments"));
    syntaxPage_ = page(QStringLiteral("Syntax"));
    varsSubsPage_ = page(QStringLiteral("Vars/Subs"));
    pcodePage_ = page(QStringLiteral("PCode"));
    memoryPage_ = page(QStringLiteral("Memory"));
    traceModel_->clear(bench_.machine.traceHeading());
    // With built_ still false, this and showPCode only record state and fill the model; neither
    // touches a widget.
    applyMemorySettings();
    showPCode();
}

const AnalysisTabs& AnalysisTabs::ready() const
{
    // Lets the const accessors build on demand. The cast is why asking for a grid through a const
    // reference can still create widgets.
    const_cast<AnalysisTabs*>(this)->build();
    return *this;
}

void AnalysisTabs::build()
{
    if (built_)
        return;
    // Set before any work, because the steps below come back here: grids() and pcodeButton() go
    // through ready(), which calls build() again. Set at the end, it would let build() recurse.
    // The cost is that code called from here on takes the widgets as present, so each must be made
    // before it is used.
    built_ = true;
    usage_ = grid(usageModel_, QStringLiteral("Usage of commands"), 0, usagePage_);
    // The last column (program lines, and the category rows' names) ends at the grid's right
    // edge, so that a category's name is never cut off beyond it; where the name and its indent
    // do not fit, the indent gives way.
    usage_->setColumnWidths({110, 52, 44, 120});
    usage_->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a column delegate, so the grid is made its parent to
    // have it deleted with the grid.
    usage_->setItemDelegateForColumn(3, new IndentGivesWay(usage_));
    comments_ = grid(commentsModel_, QStringLiteral("Comments"), 0, commentsPage_);
    comments_->setColumnWidths({40, 50, 60, 50, 320});
    lexemes_ = grid(lexemesModel_, QStringLiteral("Lexemes"), 0, syntaxPage_);
    lexemes_->setColumnWidths({40, 40, 100, 80, 100, 100, 45, 150, 60});

    variables_ = grid(variablesModel_, QStringLiteral("Variables"), 0, varsSubsPage_);
    setVariablesColumnWidths();
    chain_ = new QLabel(varsSubsPage_);
    chain_->setTextFormat(Qt::PlainText);
    chain_->setAccessibleName(QStringLiteral("Call chain"));
    chain_->hide();
    subroutinesLabel_ = new QLabel(QStringLiteral("Subroutines"), varsSubsPage_);
    subroutines_ = grid(subroutinesModel_, QStringLiteral("Subroutines"), 0, varsSubsPage_);
    subroutines_->setColumnWidths({45, 80, 90, 80, 40, 80, 80, 45, 45});

    buildPCodePage();
    buildMemoryPage();

    // What the grids and controls were told before they were there.
    settingBoxes_ = true;
    // Runs under settingBoxes_, as do the setChecked calls below, so that restoring the kept state
    // does not come back through the toggled handlers as if the user had changed a setting.
    showPCodeMode();
    chain_->setText(chainText_);
    chain_->setToolTip(chainText_);
    chain_->setVisible(chainShown_);
    hiddenBox_->setChecked(hiddenBoxChecked_);
    memStack_->setChecked(memoryBoxes_[0]);
    memHeap_->setChecked(memoryBoxes_[1]);
    memVars_->setChecked(memoryBoxes_[2]);
    traceDisplayBox_->setChecked(traceDisplay_);
    traceOnRunBox_->setChecked(traceOnRunBoxChecked_);
    settingBoxes_ = false;
    for (Grid* g : grids())
        g->setPrintingButton(printingButtons_);
    // refreshMemory skips row heights while there are no grids, so the separator rows filled
    // before now get their thin height here.
    for (auto [model, g] : {std::pair{stackModel_, stack_}, std::pair{heapModel_, heap_}})
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->separator(r))
                g->setRowHeight(r, 3);
    // Comes before relayout, since it may move the variables grid to the Memory page and so change
    // how both pages are divided. It returns early when the grid is already in place, so relayout
    // is still needed.
    placeVariables();
    relayout();
    showBuiltChildren();
}

void AnalysisTabs::setVariablesColumnWidths()
{
    // A paused run's values column stands second among the table's own, which keep their widths.
    static_assert(VariablesModel::ValueColumn == 1);
    // The first list is the second with 90 inserted at index 1, the values column. A change to one
    // list has to be made in the other.
    if (variablesModel_->showsValues())
        variables_->setColumnWidths({90, 90, 110, 45, 45, 60, 70, 80, 80});
    else
        variables_->setColumnWidths({90, 110, 45, 45, 60, 70, 80, 80});
}

void AnalysisTabs::showBuiltChildren()
{
    // A child made under a page that already shows stays hidden until shown, unlike one made
    // before: those not hidden on purpose are shown as the page's showing would have.
    for (QWidget* p : {usagePage_, commentsPage_, syntaxPage_, varsSubsPage_, pcodePage_, memoryPage_}) {
        // Children of a page that is still hidden need no help: Qt shows them together with the
        // page.
        if (!p->isVisible())
            continue;
        // Only direct children need showing, as their own children follow them. The explicit
        // show/hide attribute is set by any call to show or hide, so the call chain label and a
        // trace grid hidden on purpose stay hidden.
        for (QWidget* child : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
    }
}

QWidget* AnalysisTabs::page(const QString& name)
{
    auto* p = new QWidget(parent_);
    p->setAccessibleName(name);
    // eventFilter depends on this for the first Show, which triggers the build, and for resizes,
    // which place the grids again.
    p->installEventFilter(this);
    return p;
}

Grid* AnalysisTabs::grid(GridModel* model, const QString& name, int fixedColumns, QWidget* page)
{
    auto* g = new Grid(model, name, fixedColumns, page);
    // The title is captured by value because the signal comes long after this call has returned.
    connect(g, &Grid::printRequested, this, [this, g, name] { print(g, name); });
    return g;
}

void AnalysisTabs::buildPCodePage()
{
    pcodeControls_ = new QWidget(pcodePage_);
    auto* row = new QHBoxLayout(pcodeControls_);
    row->setContentsMargins(0, 0, 0, 0);
    QFont small = pcodeControls_->font();
    small.setPointSize(8);
    pcodeControls_->setFont(small);
    // Radio buttons exclude each other by themselves only within one parent. These four sit in two
    // group boxes, so a shared button group is needed to keep just one of them checked.
    auto* modes = new QButtonGroup(this);
    const char* const groups[] = {"Decimal", "Hexadecimal"};
    for (int hex = 0; hex < 2; ++hex) {
        auto* box = new QGroupBox(QString::fromLatin1(groups[hex]), pcodeControls_);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(4, 0, 4, 0);
        column->setSpacing(0);
        for (int assembler = 0; assembler < 2; ++assembler) {
            auto* b = new QRadioButton(assembler ? QStringLiteral("\"Assembler\" code") : QStringLiteral("\"Machine Code\""),
                                       box);
            b->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromLatin1(groups[hex]), b->text()));
            modes->addButton(b);
            column->addWidget(b);
            // Same index as in pcodeButton: hexadecimal assembler is 1 * 2 + 1 = 3.
            modeButtons_[static_cast<size_t>(hex * 2 + assembler)] = b;
            // Toggled, not clicked: a screen reader's press toggles the button without a click.
            b->setToolTip(QStringLiteral("Show the PCode as %1 in %2")
                              .arg(assembler ? QStringLiteral("assembler mnemonics") : QStringLiteral("machine code numbers"),
                                   hex ? QStringLiteral("hexadecimal") : QStringLiteral("decimal")));
            connect(b, &QRadioButton::toggled, this, [this, assembler, hex](bool on) {
                // Switching modes also toggles the old button off, which the test of on ignores.
                // The comparison with the settings ends the loop: setPCodeMode stores the mode and
                // then checks the button through showPCodeMode, and by then nothing differs.
                const machine::Settings& s = bench_.settings;
                if (on && !settingBoxes_ && (s.pcodeAssembler != assembler || s.pcodeHex != hex))
                    setPCodeMode(assembler, hex);
            });
        }
        row->addWidget(box);
    }
    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    traceDisplayBox_ = new QCheckBox(QStringLiteral("Trace Display"), pcodeControls_);
    traceOnRunBox_ = new QCheckBox(QStringLiteral("Trace on Run"), pcodeControls_);
    checks->addWidget(traceDisplayBox_);
    checks->addWidget(traceOnRunBox_);
    row->addLayout(checks);
    row->addStretch();
    // Connected to clicked, which setChecked does not emit, so setTraceDisplay can set the box
    // without calling itself again.
    connect(traceDisplayBox_, &QCheckBox::clicked, this, [this](bool on) { setTraceDisplay(on); });
    // The click has already flipped the box. traceOnRunChanged then sets it from the setting, so
    // if the callback is unset or leaves the setting alone, the box goes back.
    connect(traceOnRunBox_, &QCheckBox::clicked, this, [this] {
        if (toggleTraceOnRun)
            toggleTraceOnRun();
        traceOnRunChanged();
    });

    pcode_ = grid(pcodeModel_, QStringLiteral("PCode"), 1, pcodePage_);
    pcode_->setColumnWidths({48});
    pcode_->setUniformColumnWidth(44);
    pcode_->setColumnWidth(0, 48);
    trace_ = grid(traceModel_, QStringLiteral("Trace"), TraceFixedColumns, pcodePage_);
    trace_->setGridFont(QFont(QStringLiteral("Arial Narrow"), 8));
    trace_->setColumnWidths({56, 48, 40, 64, 40, 48, 34, 64, 64, 64});
    // An explicit hide, so that showBuiltChildren passes the grid over; layOutPCode shows it when
    // the trace display is on.
    trace_->hide();
}

void AnalysisTabs::buildMemoryPage()
{
    memoryControls_ = new QWidget(memoryPage_);
    auto* row = new QHBoxLayout(memoryControls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QFont small = memoryControls_->font();
    small.setPointSize(8);
    memoryControls_->setFont(small);
    memStack_ = new QCheckBox(QStringLiteral("Memory Stack"), memoryControls_);
    memHeap_ = new QCheckBox(QStringLiteral("Memory Heap"), memoryControls_);
    memVars_ = new QCheckBox(QStringLiteral("Variables Table"), memoryControls_);
    hiddenBox_ = new QCheckBox(QStringLiteral("Hidden Memory"), memoryControls_);
    currentState_ = new QPushButton(QStringLiteral("Show Current State"), memoryControls_);
    for (QWidget* w : std::initializer_list<QWidget*>{memStack_, memHeap_, memVars_, hiddenBox_, currentState_})
        row->addWidget(w);
    row->addStretch();
    // Ties a box to one boolean setting through a member pointer, so the three boxes share one
    // handler.
    auto flag = [this](QCheckBox* box, bool machine::Settings::*setting) {
        connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
            if (settingBoxes_)
                return;
            bench_.settings.*setting = on;
            // Only this setting decides where the variables grid lives. The move has to come
            // before layOutMemory, which reads variablesOnMemory_ to share out the height.
            if (setting == &machine::Settings::showMemVars)
                placeVariables();
            layOutMemory();
        });
    };
    flag(memStack_, &machine::Settings::showMemStack);
    flag(memHeap_, &machine::Settings::showMemHeap);
    flag(memVars_, &machine::Settings::showMemVars);
    connect(hiddenBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!settingBoxes_)
            setHiddenMemory(on);
    });
    connect(currentState_, &QPushButton::clicked, this, [this] { refreshMemory(); });

    const QFont font(QStringLiteral("Arial"), 9);
    stack_ = grid(stackModel_, QStringLiteral("Memory Stack"), 1, memoryPage_);
    heap_ = grid(heapModel_, QStringLiteral("Memory Heap"), 1, memoryPage_);
    for (Grid* g : {stack_, heap_}) {
        g->setGridFont(font);
        g->setUniformColumnWidth(46);
        g->setColumnWidths({54});
        g->setDefaultRowHeight(16);
    }
}

std::vector<Grid*> AnalysisTabs::grids() const
{
    // Needed before the members are read: until the build they are all null.
    ready();
    return {usage_, comments_, lexemes_, variables_, subroutines_, pcode_, trace_, stack_, heap_};
}

QRadioButton* AnalysisTabs::pcodeButton(bool assembler, bool hex) const
{
    return ready().modeButtons_[static_cast<size_t>(int(hex) * 2 + int(assembler))];
}

// ---- filling ----------------------------------------------------------------------------

void AnalysisTabs::showTables()
{
    // Filling touches only the models, so this works whether or not the grids exist.
    usageModel_->fill("Usage");
    commentsModel_->fill("Comments");
    lexemesModel_->fill("Lexemes");
    variablesModel_->fill("Variables");
    subroutinesModel_->fill("Subroutines");
    showPCode();
    fillTrace();
}

void AnalysisTabs::showPCode()
{
    const machine::Settings& s = bench_.settings;
    // The listing's table name is made from the mode: assembler in hexadecimal is PCodeAH, machine
    // code in decimal is PCodeND.
    std::string name = "PCode";
    name += s.pcodeAssembler ? 'A' : 'N';
    name += s.pcodeHex ? 'H' : 'D';
    pcodeModel_->fill(name);
    // Kept so that build() can later give the grid the font and button that match the listing now
    // in the model.
    shownAssembler_ = s.pcodeAssembler;
    shownHex_ = s.pcodeHex;
    if (built_)
        showPCodeMode();
}

void AnalysisTabs::showPCodeMode()
{
    // The font is set before the metrics are taken, because the column widths below depend on it.
    pcode_->setGridFont(shownHex_ ? QFont(QStringLiteral("Arial Narrow"), 9) : QFont(QStringLiteral("Courier New"), 9));
    // The columns are as wide as the widest value: a long constant is shown whole, never cut.
    const QFontMetrics metrics(pcode_->font());
    // Measures each cell except those of the fixed first column, so the cost grows with the
    // listing. A widest text of 30 pixels keeps the minimum of 44, while one of 60 gives columns
    // of 68.
    int widest = 0;
    for (int r = 0; r < pcodeModel_->rowCount(); ++r)
        for (int c = 1; c < pcodeModel_->columnCount(); ++c)
            widest = std::max(widest, metrics.horizontalAdvance(pcodeModel_->text(r, c)));
    pcode_->setUniformColumnWidth(std::max(44, widest + 8));
    // Comes after the uniform width so that the fixed column ends at its own 48.
    pcode_->setColumnWidth(0, 48);
    pcodeButton(shownAssembler_, shownHex_)->setChecked(true);
}

void AnalysisTabs::setPCodeMode(bool assembler, bool hex)
{
    // Both parts of the mode have to be stored before showPCode, which takes no arguments and
    // reads them from the settings.
    bench_.settings.pcodeAssembler = assembler;
    bench_.setPCodeHex(hex); // the trace follows, from the next instruction of a run
    showPCode();
}

void AnalysisTabs::fillTrace() { traceModel_->fill(); }
void AnalysisTabs::growTrace() { traceModel_->grow(); }

void AnalysisTabs::traceHeading(const std::string& heading)
{
    traceModel_->clear(heading);
}

void AnalysisTabs::refreshMemory()
{
    // The workbench brings its memory display up to date first; the models then refresh from it.
    // Row heights follow last, as the separators are looked up in the refreshed rows. Before the
    // build the grid pointers here are null, hence the check.
    bench_.refreshMemoryDisplay();
    for (auto [model, g] : {std::pair{stackModel_, stack_}, std::pair{heapModel_, heap_}}) {
        model->refresh();
        if (built_)
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->separator(r))
                    g->setRowHeight(r, 3);
    }
}

void AnalysisTabs::showRunValues(std::vector<QString> values, const QString& chain)
{
    // Read before setValues, after which the model shows values in any case. The width is then set
    // only when the column is new, so a width changed by the user survives the next pause.
    const bool added = !variablesModel_->showsValues();
    variablesModel_->setValues(std::move(values));
    // Stored even when the label exists; if it does not, build() shows the chain from these
    // fields.
    chainText_ = chain;
    chainShown_ = true;
    if (!built_)
        return;
    if (added)
        variables_->setColumnWidth(VariablesModel::ValueColumn, 90);
    chain_->setText(chain);
    chain_->setToolTip(chain); // a deep chain is cut off at the tab's edge
    chain_->show();
}

void AnalysisTabs::clearRunValues()
{
    variablesModel_->clearValues();
    chainShown_ = false;
    chainText_.clear();
    if (!built_)
        return;
    chain_->hide();
    chain_->clear();
}

bool AnalysisTabs::hiddenMemory() const { return bench_.hiddenMemory; }

void AnalysisTabs::setHiddenMemory(bool on)
{
    bench_.hiddenMemory = on;
    hiddenBoxChecked_ = on;
    if (built_) {
        // Without the flag, setChecked would fire the toggled handler and enter this method a
        // second time.
        settingBoxes_ = true;
        hiddenBox_->setChecked(on);
        settingBoxes_ = false;
    }
    refreshMemory();
}

void AnalysisTabs::applyMemorySettings()
{
    const machine::Settings& s = bench_.settings;
    memoryBoxes_ = {s.showMemStack, s.showMemHeap, s.showMemVars};
    if (!built_)
        return;
    // Without the flag, each setChecked that changes a box would write its setting back and lay
    // out the page; now the layout runs once, at the end.
    settingBoxes_ = true;
    memStack_->setChecked(s.showMemStack);
    memHeap_->setChecked(s.showMemHeap);
    memVars_->setChecked(s.showMemVars);
    settingBoxes_ = false;
    layOutMemory();
}

// ---- trace display ----------------------------------------------------------------------

void AnalysisTabs::setTraceDisplay(bool on)
{
    traceDisplay_ = on;
    if (!built_)
        return;
    traceDisplayBox_->setChecked(on);
    layOutPCode();
}

void AnalysisTabs::traceOnRunChanged()
{
    const bool on = bench_.settings.traceOnRun;
    traceOnRunBoxChecked_ = on;
    if (built_)
        traceOnRunBox_->setChecked(on);
    // Switching the setting off leaves the trace display as it is, so lines already traced stay in
    // view.
    if (on) {
        setTraceDisplay(true);
        // Asks for the tab only when the setting says it is hidden, and only if the window has
        // installed the callback.
        if (!bench_.settings.pcodeTab && showPCodeTab)
            showPCodeTab();
    }
}

void AnalysisTabs::setPrintingButtons(bool shown)
{
    printingButtons_ = shown;
    if (!built_)
        return;
    for (Grid* g : grids())
        g->setPrintingButton(shown);
}

void AnalysisTabs::print(Grid* g, const QString& title)
{
    printGrid(*g, title, bench_.settings.printToCSV, false, printing_);
}

// ---- placing ----------------------------------------------------------------------------

int AnalysisTabs::pageH(const QWidget* page) const { return std::max(-150, page->height() - LayoutBaseHeight); }

// The page is remembered even before the build, when there is no grid to move; build() calls
// placeVariables itself and uses it then.
void AnalysisTabs::currentPageChanged(QWidget* page)
{
    currentPage_ = page;
    if (built_)
        placeVariables();
}

void AnalysisTabs::placeVariables()
{
    const bool onMemory = currentPage_ == memoryPage_ && bench_.settings.showMemVars;
    // Nothing moves on most page changes, so the reparenting and both layouts are skipped.
    if (onMemory == variablesOnMemory_)
        return;
    // Updated before the two layouts below, which both read it.
    variablesOnMemory_ = onMemory;
    variables_->setParent(onMemory ? memoryPage_ : varsSubsPage_);
    // setParent hides a widget, so it has to be shown again even if it was visible before the
    // move.
    variables_->show();
    // Both pages are laid out, as one has lost the grid and the other has gained it.
    layOutVarsSubs();
    layOutMemory();
}

void AnalysisTabs::relayout()
{
    if (!built_)
        return;
    for (auto [g, p] : {std::pair{usage_, usagePage_}, std::pair{comments_, commentsPage_},
                        std::pair{lexemes_, syntaxPage_}})
        g->setGeometry(singleGridLayout(pageH(p), p->width()));
    layOutVarsSubs();
    layOutPCode();
    layOutMemory();
}

void AnalysisTabs::layOutVarsSubs()
{
    // While the variables grid is on the Memory page, its place here stays empty and the
    // subroutines do not move up. Setting its geometry then would apply this page's coordinates
    // inside the other page.
    const VarsSubsLayout l = varsSubsLayout(pageH(varsSubsPage_), varsSubsPage_->width());
    // The call chain of a paused run sits in the strip above the variables grid.
    chain_->setGeometry(Margin, 6, l.variables.width(), 22);
    if (!variablesOnMemory_)
        variables_->setGeometry(l.variables);
    subroutinesLabel_->setGeometry(l.subroutinesLabel);
    subroutines_->setGeometry(l.subroutines);
}

void AnalysisTabs::layOutPCode()
{
    // The controls fill the top 54 pixels, exactly where pcodeLayout starts the code grid.
    pcodeControls_->setGeometry(Margin, 0, pcodePage_->width() - 2 * Margin, 54);
    const PCodeLayout l = pcodeLayout(pageH(pcodePage_), pcodePage_->width(), traceDisplay_);
    pcode_->setGeometry(l.pcode);
    trace_->setVisible(traceDisplay_);
    if (traceDisplay_)
        trace_->setGeometry(l.trace);
}

void AnalysisTabs::layOutMemory()
{
    const machine::Settings& s = bench_.settings;
    memoryControls_->setGeometry(Margin, 2, memoryPage_->width() - 2 * Margin, 30);
    // Passes variablesOnMemory_, not the showMemVars setting, so height is reserved only when the
    // grid really is a child of this page.
    const MemoryLayout l =
        memoryLayout(pageH(memoryPage_), memoryPage_->width(), s.showMemStack, s.showMemHeap, variablesOnMemory_);
    for (auto [g, r] : {std::pair{stack_, l.stack}, std::pair{heap_, l.heap}}) {
        // A grid left out of the layout has an empty rectangle. It is hidden and keeps its last
        // geometry.
        g->setVisible(!r.isEmpty());
        if (!r.isEmpty())
            g->setGeometry(r);
    }
    if (variablesOnMemory_)
        variables_->setGeometry(l.variables);
}

bool AnalysisTabs::eventFilter(QObject* watched, QEvent* event)
{
    // Before the build, resizes need no handling, since build() reads the pages' sizes as they are
    // at that moment. The first Show of any of the pages builds the contents of all six.
    if (!built_) {
        if (event->type() == QEvent::Show)
            build();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize) {
        if (watched == pcodePage_)
            layOutPCode();
        else if (watched == memoryPage_)
            layOutMemory();
        else if (watched == varsSubsPage_)
            layOutVarsSubs();
        else if (watched == usagePage_ || watched == commentsPage_ || watched == syntaxPage_)
            relayout();
    }
    // The event is passed on and not consumed, so the page still handles its own resize.
    return QObject::eventFilter(watched, event);
}

} // namespace skelmar::environment

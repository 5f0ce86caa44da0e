#include "runwatch.h"

#include "analysistabs.h"
#include "runcontrol.h"
#include "gridview.h"
#include "runview.h"
#include "sourceeditor.h"
#include "travelwatch.h"
#include "windowhost.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace skelmar::environment {

namespace {

struct SpeedItem {
    const char* name;
    const char* caption;
    const char* shortCaption;
    Stepper::Speed speed;
};
const SpeedItem speedItems[] = {
    {"speedFull", "&Full speed", "Full", Stepper::Speed::Full},
    {"speedFast", "F&ast", "Fast", Stepper::Speed::Fast},
    {"speedSlow", "&Slow", "Slow", Stepper::Speed::Slow},
    {"speedSecond", "&One line per second", "1/s", Stepper::Speed::OneLinePerSecond},
};

QString latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

RunWatch::RunWatch(Workbench& bench, WindowServices& window, RunControl& run, WindowHost& host, QMenu* runMenu,
                   QHBoxLayout* buttonRow)
    : QObject(window.windowWidget()), bench_(bench), window_(window), run_(run), host_(host), stepper_(bench.stepper)
{
    // The items follow "&Pause program".
    QAction* before = nullptr;
    const QList<QAction*> items = runMenu->actions();
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QStringLiteral("pause"))
            before = items[i + 1];
    auto add = [&](const char* name, const QString& caption, const QString& keys, std::function<void()> f) {
        auto* a = new QAction(caption, runMenu);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        runMenu->insertAction(before, a);
        return a;
    };
    add("stepLine", QStringLiteral("Step &line"), QStringLiteral("F8"), [this] { stepLine(); });
    add("stepOver", QStringLiteral("Step &over"), QStringLiteral("Shift+F8"), [this] { stepOver(); });
    add("runToCursor", QStringLiteral("Run to &cursor"), QStringLiteral("Ctrl+F8"), [this] { runToCursor(); });
    auto* speedMenu = new QMenu(QStringLiteral("Run &speed"), runMenu);
    speedMenu->menuAction()->setObjectName(QStringLiteral("runSpeed"));
    runMenu->insertMenu(before, speedMenu);
    speedGroup_ = new QActionGroup(speedMenu);
    for (const SpeedItem& item : speedItems) {
        QAction* a = speedMenu->addAction(QString::fromLatin1(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        a->setCheckable(true);
        a->setChecked(item.speed == Stepper::Speed::Full);
        speedGroup_->addAction(a);
        const Stepper::Speed s = item.speed;
        connect(a, &QAction::triggered, this, [this, s] { setSpeed(s); });
    }

    QWidget* parent = buttonRow->parentWidget();
    auto button = [&](const QString& caption, const QString& tip, void (RunWatch::*f)()) {
        auto* b = new QPushButton(caption, parent);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setFocusPolicy(Qt::NoFocus); // the key sink keeps the focus during a run
        // A glyph each, named by the tooltip and for a screen reader: the row beside the
        // program's name is all the room a small screen leaves them.
        b->setFixedWidth(std::max(26, b->fontMetrics().horizontalAdvance(caption) + 12));
        connect(b, &QPushButton::clicked, this, f);
        buttonRow->addWidget(b);
        return b;
    };
    stepButton_ = button(QStringLiteral("\u2193"), QStringLiteral("Step line (F8)"), &RunWatch::stepLine);
    overButton_ = button(QStringLiteral("\u21B7"), QStringLiteral("Step over (Shift+F8)"), &RunWatch::stepOver);
    cursorButton_ = button(QStringLiteral("\u21E5"), QStringLiteral("Run to cursor (Ctrl+F8)"), &RunWatch::runToCursor);
    speedBox_ = new QComboBox(parent);
    speedBox_->setAccessibleName(QStringLiteral("Run speed"));
    speedBox_->setToolTip(QStringLiteral("Run speed: full, fast, slow or one line per second"));
    speedBox_->setFocusPolicy(Qt::NoFocus);
    speedBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const SpeedItem& item : speedItems)
        speedBox_->addItem(QString::fromLatin1(item.shortCaption));
    connect(speedBox_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < static_cast<int>(std::size(speedItems)))
            setSpeed(speedItems[i].speed);
    });
    buttonRow->addWidget(speedBox_);

    for (int s = 0; s < SlotCount; ++s)
        connect(window_.editor(s), &SourceEditor::breakpointsChanged, this, [this] { syncBreakpoints(); });
    stepper_.onPause = [this](const Stepper::Stop& stop) { paused(stop); };
    stepper_.onLine = [this](const Stepper::Stop& stop) { lineShown(stop); };
}

SourceEditor* RunWatch::runningEditor() const
{
    const Workbench& b = bench_;
    const int slot = b.machine.state == machine::Idle ? b.currentSlot : b.canvasSlot;
    return slot >= 0 && slot < SlotCount ? window_.editor(slot) : nullptr;
}

void RunWatch::syncBreakpoints()
{
    const SourceEditor* e = runningEditor();
    stepper_.setBreakpoints(e ? e->breakpointLines() : std::vector<int>{});
}

void RunWatch::go()
{
    if (bench_.machine.state == machine::Idle)
        run_.runButton();
}

namespace {
// Runs `tell` (what the stepper is to do) after a paused run has been let go on, so that going
// on does not undo it; does nothing while compiling or halting.
bool mayCommand(const Workbench& bench, RunControl& run)
{
    const int state = bench.machine.state;
    if (state != machine::Idle && state != machine::Running)
        return false;
    if (state == machine::Running && bench.machine.paused)
        run.continueButton();
    return true;
}
} // namespace

void RunWatch::stepLine()
{
    if (TravelWatch* t = travel_; t && t->stepForward(TravelWatch::Forward::Line))
        return;
    const bool on = atStep_;
    if (!mayCommand(bench_, run_))
        return;
    stepAsked_ = true;
    steppingOn_ = on;
    stepper_.stepLine();
    go();
    if (bench_.machine.state == machine::Idle)
        stepAsked_ = false; // the run did not start (a compile error) or is over
}

void RunWatch::stepOver()
{
    if (TravelWatch* t = travel_; t && t->stepForward(TravelWatch::Forward::Over))
        return;
    const bool on = atStep_;
    if (!mayCommand(bench_, run_))
        return;
    stepAsked_ = true;
    steppingOn_ = on;
    stepper_.stepOver();
    go();
    if (bench_.machine.state == machine::Idle)
        stepAsked_ = false;
}

void RunWatch::runToCursor()
{
    if (TravelWatch* t = travel_; t && t->stepForward(TravelWatch::Forward::Cursor))
        return;
    const SourceEditor* e = runningEditor();
    if (!e || !mayCommand(bench_, run_))
        return;
    stepAsked_ = false; // pauses like a breakpoint: the tab set stays as the learner has it
    stepper_.runTo(e->textCursor().blockNumber() + 1);
    go();
}

void RunWatch::setSpeed(Stepper::Speed s)
{
    stepper_.setSpeed(s);
    for (size_t i = 0; i < std::size(speedItems); ++i)
        if (speedItems[i].speed == s) {
            speedBox_->setCurrentIndex(static_cast<int>(i));
            if (QAction* a = window_.action(QString::fromLatin1(speedItems[i].name)))
                a->setChecked(true);
        }
}

void RunWatch::runStarting()
{
    lastValues_.clear();
    if (TravelWatch* t = travel_)
        t->runStarting();
    syncBreakpoints();
    atStep_ = false;
    if (AnalysisTabs* a = window_.analysis())
        a->clearRunValues();
    if (highlighted_)
        highlighted_->setExecutionLine(0);
    highlighted_ = nullptr;
}

void RunWatch::runEnded()
{
    stepAsked_ = atStep_ = false;
    showFinalValues();
    if (highlighted_)
        highlighted_->setExecutionLine(0);
    highlighted_ = nullptr;
    if (TravelWatch* t = travel_)
        t->runEnded();
}

void RunWatch::resumed()
{
    if (TravelWatch* t = travel_)
        t->goingLive();
    stepper_.continueRun();
    atStep_ = false;
    // The values were those of the line the run stood at; a speed below full shows them again
    // at each line.
    if (AnalysisTabs* a = window_.analysis())
        a->clearRunValues();
    if (highlighted_)
        highlighted_->setExecutionLine(0);
}

void RunWatch::showStandingLine()
{
    const machine::Machine& m = bench_.machine;
    Stepper::Stop s;
    s.pcodeLine = m.line;
    s.sourceLine = stepper_.sourceLines().nearestSource(m.line);
    s.subroutine = std::max(stepper_.sourceLines().subroutineOf(m.line), 0);
    if (s.sourceLine > 0)
        lineShown(s);
}

void RunWatch::lineShown(const Stepper::Stop& stop)
{
    highlighted_ = runningEditor();
    if (highlighted_)
        highlighted_->setExecutionLine(stop.sourceLine);
    showValues(stop);
}

void RunWatch::paused(const Stepper::Stop& stop)
{
    run_.pauseButton();
    lineShown(stop);
    host_.memoryDisplayRefresh();
    // The values show in the strip under the canvas; the tab the learner looks at stays theirs.
    atStep_ = stepAsked_;
    stepAsked_ = false;
    if (TravelWatch* t = travel_)
        t->refresh();
}

void RunWatch::showStop(const Stepper::Stop& stop)
{
    lineShown(stop);
    host_.memoryDisplayRefresh();
    atStep_ = true;
}

void RunWatch::showValues(const Stepper::Stop& stop)
{
    const Workbench& b = bench_;
    const compiler::SymbolTables& symbols = b.tables.symbols;
    // A program without a name (BASIC or Python with no heading comment) is called as the
    // Variables grid's Context column calls it.
    const std::string& programName = b.tables.errors.programName;
    QStringList names;
    for (int s : compiler::callChain(b.machine, stepper_.sourceLines(), stop.pcodeLine))
        names << latin1(s != 0 ? symbols.subroutine(s).name : !programName.empty() ? programName : std::string("PROGRAM"));
    const QString chain = QStringLiteral("Line %1, calls: %2").arg(stop.sourceLine).arg(names.join(QStringLiteral(" > ")));

    // Every row of the Variables table, in its order; a local has a value only while its
    // subroutine has an open activation, and it is that of the innermost one.
    std::vector<QString> values;
    values.reserve(static_cast<size_t>(std::max(0, symbols.variableCount)));
    for (int v = 1; v <= symbols.variableCount; ++v)
        values.push_back(latin1(compiler::variableValue(b.machine, symbols, v)));
    lastValues_ = values;
    if (AnalysisTabs* a = window_.analysis())
        a->showRunValues(std::move(values), chain);
    window_.showWatchValues(chain, latin1(compiler::scopeValues(b.machine, symbols, stop.subroutine)));
}

} // namespace skelmar::environment

namespace skelmar::environment {

// The grid keeps what the run left, until the next compile: each variable's final value, and a
// local whose subroutine has returned its value at the last pause.
void RunWatch::showFinalValues()
{
    const Workbench& b = bench_;
    const compiler::SymbolTables& symbols = b.tables.symbols;
    AnalysisTabs* a = window_.analysis();
    if (!a || symbols.variableCount <= 0) {
        if (a)
            a->clearRunValues();
        lastValues_.clear();
        return;
    }
    std::vector<QString> values;
    values.reserve(static_cast<size_t>(symbols.variableCount));
    for (int v = 1; v <= symbols.variableCount; ++v) {
        QString value = latin1(compiler::variableValue(b.machine, symbols, v));
        if (value.isEmpty() && static_cast<size_t>(v - 1) < lastValues_.size())
            value = lastValues_[static_cast<size_t>(v - 1)];
        values.push_back(value);
    }
    a->showRunValues(std::move(values), QStringLiteral("After the run (kept until the next compile)"));
}

} // namespace skelmar::environment

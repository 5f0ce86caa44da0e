/*
 * Moves a recorded run backwards and forwards, from menu items and a timeline slider. The places
 * where a line step would pause are collected as marks by replaying the recording through a
 * Stepper: a short run in one walk, a long one in windows added from the latest to the earliest as
 * they are needed. back and stepForward search the marks, and land moves the machine to the chosen
 * cycle, shows the stop and has refresh redraw the timeline. Starting, ending and going on live
 * must be reported through runStarting, runEnded and goingLive, which reset the marks and flags
 * the rest depends on.
 */
#include "travelwatch.h"

#include "instructionstep.h"
#include "runwatch.h"
#include "sourceeditor.h"
#include "windowhost.h"
#include "windowservices.h"
#include "workbench.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleOptionSlider>

#include <algorithm>

namespace skelmar::environment {

// A slider over the run so far, with a mark at each breakpoint reached, the run-time error and
// every output line's end.
class TimelineSlider : public QSlider {
public:
    using QSlider::QSlider;
    struct Tick {
        double at; // 0..1 along the run
        QColor colour;
        int height;
        const char* kind;
    };
    std::vector<Tick> ticks;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QSlider::paintEvent(e);
        if (ticks.empty())
            return;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
        const int handle = style()->pixelMetric(QStyle::PM_SliderLength, &opt, this);
        // The handle's centre moves from half a handle inside the groove over the groove's width
        // less one handle, and the ticks use the same stretch to line up with it. A groove of 200
        // pixels from 0 and a handle of 20 give left 10 and span 180, so a tick at 0.5 is drawn at
        // 100.
        const int left = groove.left() + handle / 2, span = std::max(1, groove.width() - handle);
        QPainter p(this);
        for (const Tick& t : ticks) {
            const int x = left + static_cast<int>(t.at * span);
            p.fillRect(x, height() - t.height, 2, t.height, t.colour);
        }
    }
};

namespace {
// The slider counts thousandths of the run and not cycles, as its value is an int and cycles have
// 64 bits.
constexpr int TimelineSteps = 1000;
} // namespace

TravelWatch::TravelWatch(Workbench& bench, WindowServices& window, RunControl& run, WindowHost& host, RunWatch& watch,
                         QPlainTextEdit* watchStrip, QMenu* runMenu)
    : QObject(window.windowWidget()), bench_(bench), window_(window), host_(host), watch_(watch)
{
    // The items follow the forward steps.
    QAction* before = nullptr;
    const QList<QAction*> items = runMenu->actions();
    // The loop stops one short so that items[i + 1] exists. If no such item is found, before stays
    // null and insertAction appends to the end of the menu.
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QStringLiteral("runToCursor"))
            before = items[i + 1];
    auto add = [&](const char* name, const QString& caption, const QString& keys, void (TravelWatch::*f)()) {
        auto* a = new QAction(caption, runMenu);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, f);
        runMenu->insertAction(before, a);
        return a;
    };
    add("stepBack", QStringLiteral("Step &back"), QStringLiteral("F7"), &TravelWatch::stepBack);
    add("stepBackOver", QStringLiteral("Step back over"), QStringLiteral("Shift+F7"), &TravelWatch::stepBackOver);
    add("runBackToCursor", QStringLiteral("Run back to cursor"), QStringLiteral("Ctrl+F7"), &TravelWatch::runBackToCursor);
    add("runBackToBreakpoint", QStringLiteral("Run back to breakpoint"), QStringLiteral("Ctrl+Shift+F7"),
        &TravelWatch::runBackToBreakpoint);
    QWidget* panelParent = watchStrip ? watchStrip->parentWidget() : nullptr;
    instruction_ = new InstructionStep(bench_, run, [this] { return window_.analysis(); },
                                       *this, runMenu, before, panelParent);
    recordAction_ = new QAction(QStringLiteral("Time t&ravel"), runMenu);
    recordAction_->setObjectName(QStringLiteral("timeTravel"));
    recordAction_->setCheckable(true);
    recordAction_->setChecked(true);
    // Connected after setChecked, so the initial tick does not call setRecording; the constructor
    // does that itself at its end.
    connect(recordAction_, &QAction::toggled, this, [this](bool on) { setRecording(on); });
    runMenu->insertAction(before, recordAction_);

    // The timeline, under the watched values.
    if (auto* strip = watchStrip) {
        QWidget* page = strip->parentWidget();
        row_ = new QWidget(page);
        row_->setObjectName(QStringLiteral("timelineRow"));
        auto* h = new QHBoxLayout(row_);
        h->setContentsMargins(0, 0, 0, 0);
        slider_ = new TimelineSlider(Qt::Horizontal, row_);
        slider_->setObjectName(QStringLiteral("timeline"));
        slider_->setAccessibleName(QStringLiteral("Timeline"));
        slider_->setToolTip(QStringLiteral("The run so far: drag to move the whole run to an earlier point"));
        slider_->setRange(0, TimelineSteps);
        slider_->setFocusPolicy(Qt::ClickFocus);
        label_ = new QLabel(row_);
        label_->setObjectName(QStringLiteral("timelineLabel"));
        h->addWidget(slider_, 1);
        h->addWidget(label_);
        if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
            box->insertWidget(box->indexOf(strip) + 1, row_);
            if (instruction_->panel())
                box->insertWidget(box->indexOf(row_) + 1, instruction_->panel());
        }
        row_->hide();
        // Turns the slider's value into a cycle: with the present at 50000, a value of 250 moves
        // to cycle 12500. moving_ is set while the code itself places the handle, and such a
        // change must not start another move.
        auto follow = [this] {
            if (moving_)
                return;
            const uint64_t present = travel_.presentCycle();
            moveTo(present * static_cast<uint64_t>(slider_->value()) / TimelineSteps);
        };
        // A drag travels once, when the handle is released; other changes by the user act at once.
        connect(slider_, &QSlider::valueChanged, this, [this, follow] {
            if (!slider_->isSliderDown())
                follow();
        });
        connect(slider_, &QSlider::sliderReleased, this, follow);
    }
    setRecording(true);
}

TravelWatch::~TravelWatch() { travel_.detach(); }

QSlider* TravelWatch::timeline() const { return slider_; }

void TravelWatch::setRecording(bool on)
{
    Workbench& b = bench_;
    // Ticking the item during a run attaches nothing yet; runStarting does so at the next start,
    // when it finds the item checked.
    if (on && !travel_.attached()) {
        // Only from the next run: one already under way has no recording of its start.
        if (b.machine.state == machine::Idle)
            travel_.attach(b.machine);
    } else if (!on && travel_.attached()) {
        // The machine goes back to the present while the recording is still attached, as nothing
        // could bring it there afterwards.
        travel_.returnToPresent();
        travel_.detach();
        forget();
    }
}

// viewing_ covers a finished run that is being looked at before its end.
bool TravelWatch::inPast() const { return travel_.travelled() || viewing_; }

// Travel needs a checkpoint and one of two states: a run that is paused and still being recorded,
// or an idle machine whose recorded run has ended.
bool TravelWatch::mayTravel() const
{
    const machine::Machine& m = bench_.machine;
    if (!travel_.attached() || travel_.checkpointCount() == 0)
        return false;
    return (m.state == machine::Running && m.paused && !travel_.complete()) || (m.state == machine::Idle && ended_);
}

// Returns the marks in ascending order of cycle, walking again only when the present has moved
// since marksTo_. Setting marksTo_ to UINT64_MAX therefore makes the list stale. For a run above
// fullWalkLimit the list may hold only the latest part, and coveredFrom_ tells where that part
// begins.
const std::vector<TravelWatch::Mark>& TravelWatch::marks()
{
    const uint64_t present = travel_.presentCycle();
    if (marksTo_ == present)
        return marks_;
    marks_.clear();
    if (present > fullWalkLimit) {
        marksTo_ = present;
        // Nothing is covered yet, so the first window ends at the present.
        coveredFrom_ = present;
        coveredAll_ = false;
        extend();
        return marks_;
    }
    coveredAll_ = true;
    coveredFrom_ = 0;
    // Where a forward step pauses, all the way from the start: a step needs to know which line
    // every open activation is on, which a walk from the start tells.
    Workbench& b = bench_;
    machine::Machine& replay = travel_.replayMachine();
    // A stepper of its own on the replay machine, so bench_.stepper keeps its last stop.
    Stepper stepper(replay, b.tables);
    stepper.keepStepping = true;
    stepper.stepLine();
    stepper.onPause = [&](const Stepper::Stop& s) {
        marks_.push_back(Mark{replay.cycles, s.sourceLine, std::clamp(replay.returnHeight, 0, machine::ReturnStackSize),
                              s.pcodeLine, s.subroutine});
    };
    stepper.runStarts();
    travel_.scan(0, present, stepper);
    stepper.runEnded();
    // The walk may report a stop beyond the present. Such marks are dropped, so that the last one
    // can be compared with the present, as stepForward does.
    while (!marks_.empty() && marks_.back().cycle > present)
        marks_.pop_back();
    marksTo_ = present;
    return marks_;
}

// Adds one earlier window in front of marks_, or returns false once the start of the run is
// covered. Inserting there invalidates iterators and references into marks_, so a search has to
// begin again after each call.
bool TravelWatch::extend()
{
    if (coveredAll_)
        return false;
    // A window of about a million instructions before what is covered, from the latest
    // checkpoint at which the walk can go on as one from the start would (Stepper::resumeAt).
    Workbench& b = bench_;
    machine::Machine& replay = travel_.replayMachine();
    if (!walker_)
        walker_ = std::make_unique<Stepper>(replay, b.tables);
    Stepper& walker = *walker_;
    const uint64_t end = coveredFrom_;
    uint64_t from = end > walkWindow ? end - walkWindow : 0;
    std::vector<Mark> found;
    // The walk's line ends, to see whether a source line begins in an activation open at the
    // window's start whose line the walk could not know (Stepper::resumeAt) before any other
    // has: only there could it decide otherwise than a walk from the start.
    struct Unsure : machine::LineWatch {
        Stepper& walker;
        std::vector<bool> unknown; // by depth, for the activations open at the start
        int low = 0;               // the lowest depth since the start
        bool failed = false;
        explicit Unsure(Stepper& s) : walker(s) {}
        // Checks the next line, m.line + 1, before the walker handles the same line end. A depth
        // matters only while nothing shallower has been reached. If the window opens at depth 2
        // with unknown[1] set, a return to depth 1 before a line that has a source line sets
        // failed, and the walk from this checkpoint is discarded.
        void lineEnd(machine::Machine& m) override
        {
            const int d = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
            low = std::min(low, d);
            if (d == low && static_cast<size_t>(d) < unknown.size() && unknown[static_cast<size_t>(d)] &&
                m.state == machine::Running && !m.halt && m.line < m.pcode().last &&
                walker.sourceLines().sourceOf(m.line + 1) != 0) {
                failed = true;
                unknown[static_cast<size_t>(d)] = false;
            }
            walker.lineEnd(m);
        }
    } unsure(walker);
    walker.keepStepping = true;
    walker.onPause = [&](const Stepper::Stop& s) {
        found.push_back(Mark{replay.cycles, s.sourceLine, std::clamp(replay.returnHeight, 0, machine::ReturnStackSize),
                             s.pcodeLine, s.subroutine});
    };
    // Tries ever earlier checkpoints until a walk can be used. At cycle 0 no depth is recorded as
    // unknown, so failed cannot be set there.
    for (;;) {
        found.clear();
        walker.stepLine();
        walker.runStarts();
        uint64_t start = 0;
        unsure.failed = false;
        const uint64_t reached = travel_.scanFrom(
            from, end, unsure,
            [&](const machine::Machine& m) {
                // Called for a checkpoint before the walk starts from it: true accepts it and
                // false refuses it. The list is cleared first, since an earlier attempt may have
                // filled it.
                unsure.unknown.clear();
                unsure.low = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
                if (m.cycles == 0)
                    return true;
                if (walker.resumeAt(m) == -2)
                    return false;
                // The activation at depth d has its return line in returns[d + 1], so at a height
                // of 2 entries 1 and 2 are read. A source line of 0 means that the line this
                // activation is on cannot be told.
                for (int d = 0; d < unsure.low; ++d)
                    unsure.unknown.push_back(walker.sourceLines().sourceOf(m.returns[static_cast<size_t>(d) + 1]) == 0);
                return true;
            },
            start);
        walker.runEnded();
        if (reached != UINT64_MAX && !unsure.failed) {
            // Keeps the marks after start up to and including end. The mark at start belongs to
            // the next earlier window, which ends there, so that none is entered twice; a window
            // from cycle 0 keeps all up to its end.
            std::erase_if(found, [&](const Mark& k) { return k.cycle > end || (start > 0 && k.cycle <= start); });
            marks_.insert(marks_.begin(), found.begin(), found.end());
            coveredFrom_ = start;
            coveredAll_ = start == 0;
            windowsResumed += start > 0;
            break;
        }
        // One cycle less rules out the checkpoint just tried: after one at 3000000, the search
        // goes on from 2999999.
        from = start > 0 ? start - 1 : 0;
    }
    // The callback refers to found, a local variable, while walker_ lives on after this call.
    walker.onPause = nullptr;
    return true;
}

// Extends the list until it begins before the given cycle. Equality is not enough, because a
// window leaves out the mark at its own start.
void TravelWatch::cover(uint64_t cycle)
{
    marks();
    while (!coveredAll_ && coveredFrom_ >= cycle && extend()) {
    }
}

std::vector<uint64_t> TravelWatch::allPoints()
{
    // Forces a new list; cover(0) then goes on until the start of the run is covered.
    marksTo_ = UINT64_MAX;
    cover(0);
    std::vector<uint64_t> out;
    for (const Mark& k : marks_)
        out.push_back(k.cycle);
    return out;
}

int TravelWatch::cursorLine() const
{
    const Workbench& b = bench_;
    // An idle machine uses the editor slot that is current, otherwise the canvas slot's editor
    // gives the cursor.
    const int slot = b.machine.state == machine::Idle ? b.currentSlot : b.canvasSlot;
    const SourceEditor* e = slot > 0 && slot < SlotCount ? window_.editor(slot) : nullptr;
    return e ? e->textCursor().blockNumber() + 1 : 0;
}

void TravelWatch::landAt(const Mark& k)
{
    // A copy: landing may rebuild the marks the reference points into.
    const Mark m = k;
    Stepper::Stop s;
    s.sourceLine = m.sourceLine;
    s.pcodeLine = m.pcodeLine;
    s.subroutine = m.subroutine;
    // Looked up now and not kept in the mark, so a breakpoint set or removed since the walk is
    // taken into account.
    s.breakpoint = isBreakpoint(m.sourceLine);
    land(m.cycle, &s);
}

bool TravelWatch::isBreakpoint(int line) const
{
    const std::vector<int>& b = bench_.stepper.breakpoints();
    // The binary search relies on the breakpoint lines being in ascending order.
    return std::binary_search(b.begin(), b.end(), line);
}

// Lands on the latest mark before the current cycle that keep accepts, and asks for earlier
// windows while there is none. If the start is reached without a match, the machine stays where it
// is and the label says why.
template <class Keep>
void TravelWatch::back(Keep keep, const QString& none)
{
    if (!mayTravel())
        return;
    const machine::Machine& m = bench_.machine;
    const uint64_t now = m.cycles;
    const int depth = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
    marks();
    do {
        for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
            // Strictly earlier, so that a step back from a mark does not land on that same mark.
            if (it->cycle < now && keep(*it, depth)) {
                landAt(*it);
                return;
            }
        }
    } while (extend());
    // refresh writes the label anew, so the reason is added after it and repeated attempts do not
    // pile up.
    refresh();
    if (label_)
        label_->setText(label_->text() + QStringLiteral(" - ") + none);
}

void TravelWatch::stepBack()
{
    back([](const Mark&, int) { return true; }, QStringLiteral("this is the first line"));
}

void TravelWatch::stepBackOver()
{
    // Leaves out lines in deeper calls: from depth 1, marks at depth 2 are passed over and those
    // at 0 or 1 are accepted.
    back([](const Mark& k, int depth) { return k.depth <= depth; }, QStringLiteral("this is the first line"));
}

void TravelWatch::runBackToCursor()
{
    const int line = cursorLine();
    back([line](const Mark& k, int) { return k.sourceLine == line; },
         QStringLiteral("line %1 was not reached before here").arg(line));
}

void TravelWatch::runBackToBreakpoint()
{
    back([this](const Mark& k, int) { return isBreakpoint(k.sourceLine); },
         QStringLiteral("no breakpoint was reached before here"));
}

// Makes a forward step inside the recording. False means the step is not finished: the run is not
// in the past, or it has come back to the present without reaching the step's end.
bool TravelWatch::stepForward(Forward kind)
{
    if (!inPast() || !mayTravel())
        return false;
    const machine::Machine& m = bench_.machine;
    const uint64_t now = m.cycles;
    const int depth = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
    const int line = kind == Forward::Cursor ? cursorLine() : 0;
    const uint64_t present = travel_.presentCycle();
    // Makes sure the list reaches back to the current cycle, or the first mark after it could be
    // missing and the step would go too far.
    cover(now);
    for (const Mark& k : marks_) {
        if (k.cycle <= now)
            continue;
        // A breakpoint ends every kind of forward step, also one over a call or to the cursor.
        const bool stops = kind == Forward::Line || (kind == Forward::Over && k.depth <= depth) ||
                           (kind == Forward::Cursor && k.sourceLine == line) || isBreakpoint(k.sourceLine);
        if (!stops)
            continue;
        // A mark at the present is not landed on; the code below brings back the state the run was
        // left in.
        if (k.cycle >= present)
            break;
        // Returns straight away, as landing may rebuild the list this loop runs over.
        landAt(k);
        return true;
    }
    // Nothing before the present: back there, exactly as it was left.
    if (viewing_) {
        land(present, nullptr);
        // Cleared after land, which sets viewing_ itself from the cycle it reached.
        viewing_ = false;
        return true;
    }
    travel_.returnToPresent();
    watch_.showStop(bench_.stepper.lastStop());
    refresh();
    // The present itself is that step's end when it is where the run was paused by a step.
    const std::vector<Mark>& ms = marks();
    const bool atMark = !ms.empty() && ms.back().cycle == present;
    // Coming back to the present does not show that the cursor's line was reached, so that kind
    // still has to go on.
    return atMark && kind != Forward::Cursor;
}

void TravelWatch::moveTo(uint64_t cycle)
{
    if (!mayTravel())
        return;
    land(cycle, nullptr);
}

void TravelWatch::landAt(uint64_t cycle, bool exact)
{
    if (!mayTravel())
        return;
    land(cycle, nullptr, exact);
}

void TravelWatch::backToPresent()
{
    if (viewing_) {
        land(travel_.endCycle(), nullptr);
        viewing_ = false;
        return;
    }
    travel_.returnToPresent();
    // In the middle of a line the stepper's last stop does not describe where the machine stands,
    // so the stop is worked out from the machine.
    if (bench_.machine.midLine)
        showStanding();
    else
        watch_.showStop(bench_.stepper.lastStop());
    refresh();
}

void TravelWatch::showStanding()
{
    const Workbench& b = bench_;
    const machine::Machine& m = b.machine;
    const compiler::SourceLines& lines = const_cast<Workbench&>(b).stepper.sourceLines();
    Stepper::Stop s;
    // Between lines, m.line is the one just finished and the next is shown: 41 gives 42. In the
    // middle of a line it is the running one.
    s.pcodeLine = m.midLine ? m.runningLine : m.line + 1;
    s.sourceLine = lines.nearestSource(s.pcodeLine);
    s.subroutine = std::max(lines.subroutineOf(s.pcodeLine), 0);
    // Every instruction shows its values, also one of a line no source line owns.
    watch_.showStop(s);
    refresh();
}

void TravelWatch::land(uint64_t cycle, const Stepper::Stop* stop, bool exact)
{
    Workbench& b = bench_;
    machine::Machine& m = b.machine;
    // Keeps the handle's new position, set by refresh, from being taken for a move by the user.
    moving_ = true;
    travel_.goTo(cycle, true, exact);
    if (m.state == machine::Idle)
        viewing_ = m.cycles < travel_.endCycle();
    Stepper::Stop s;
    if (stop) {
        s = *stop;
    } else {
        // A point of the timeline: the line the run stands in.
        const compiler::SourceLines& lines = b.stepper.sourceLines();
        s.pcodeLine = m.midLine ? m.runningLine : m.line + 1;
        s.sourceLine = lines.nearestSource(s.pcodeLine);
        s.subroutine = std::max(lines.subroutineOf(s.pcodeLine), 0);
    }
    // Where no source line is known there is no stop to show, so only the memory display is
    // renewed, unless an exact cycle was asked for.
    if (s.sourceLine > 0 || exact)
        watch_.showStop(s);
    else
        host_.memoryDisplayRefresh();
    refresh();
    moving_ = false;
}

void TravelWatch::refresh()
{
    if (!row_)
        return;
    const machine::Machine& m = bench_.machine;
    const bool show = mayTravel();
    row_->setVisible(show);
    instruction_->show(show);
    if (!show)
        return;
    // At least 1, as the positions below are divided by it.
    const uint64_t present = std::max<uint64_t>(travel_.presentCycle(), 1);
    // The old value is put back and not simply false, because land calls this with moving_ already
    // set.
    const bool was = moving_;
    moving_ = true;
    // The reverse of the slider's own conversion: cycle 500 of 2000 gives 250.
    slider_->setValue(static_cast<int>(std::min<uint64_t>(m.cycles, present) * TimelineSteps / present));
    moving_ = was;
    std::vector<TimelineSlider::Tick> ticks;
    auto at = [present](uint64_t c) { return std::min(1.0, static_cast<double>(c) / static_cast<double>(present)); };
    for (uint64_t c : travel_.outputMarks())
        ticks.push_back({at(c), QColor(0, 90, 200), 4, "output"});
    // Breakpoint ticks are drawn only from marks that are already up to date; asking marks() for
    // them would start a walk at every refresh.
    if (marksTo_ == travel_.presentCycle())
        for (const Mark& k : marks_)
            if (isBreakpoint(k.sourceLine))
                ticks.push_back({at(k.cycle), QColor(200, 0, 0), 7, "breakpoint"});
    if (ended_ && m.state == machine::Idle && errorAt_ != UINT64_MAX)
        ticks.push_back({at(errorAt_), QColor(120, 0, 0), 10, "error"});
    slider_->ticks = std::move(ticks);
    slider_->update();
    const int line = bench_.stepper.lastStop().sourceLine;
    QString text = QStringLiteral("cycle %1 of %2").arg(m.cycles).arg(travel_.presentCycle());
    if (line > 0)
        text += QStringLiteral(", line %1").arg(line);
    // The note about the dropped recording belongs to the present and is left out while the run
    // stands in the past.
    if (!cutNote_.isEmpty() && !inPast())
        text += QStringLiteral(" - ") + cutNote_;
    label_->setText(text);
    label_->setAccessibleName(text);
}

std::vector<std::pair<double, QString>> TravelWatch::timelineMarks() const
{
    std::vector<std::pair<double, QString>> out;
    if (slider_)
        for (const TimelineSlider::Tick& t : slider_->ticks)
            out.emplace_back(t.at, QString::fromLatin1(t.kind));
    return out;
}

void TravelWatch::runStarting()
{
    instruction_->runStarting();
    // The walker was built for the previous run; extend makes a new one when it is needed.
    walker_.reset();
    ended_ = viewing_ = false;
    marks_.clear();
    marksTo_ = UINT64_MAX;
    errorAt_ = UINT64_MAX;
    cutNote_.clear();
    // Attaches a recorder that was ticked while another run was under way.
    if (!travel_.attached() && recordAction_ && recordAction_->isChecked())
        travel_.attach(bench_.machine);
    if (row_)
        row_->hide();
}

void TravelWatch::runEnded()
{
    const machine::Machine& m = bench_.machine;
    ended_ = travel_.attached() && travel_.complete();
    viewing_ = false;
    // UINT64_MAX means the run ended without an error, and refresh then draws no error tick.
    errorAt_ = m.stopReason == machine::Machine::Stop::RuntimeError || m.stopReason == machine::Machine::Stop::Overflow
                   ? m.cycles
                   : UINT64_MAX;
    refresh();
}

// Called when a run standing in the past is to go on from there. What was recorded after that
// cycle is cut off and the stepper finds its place again from the machine; without travel nothing
// is changed.
void TravelWatch::goingLive()
{
    if (!travel_.travelled())
        return;
    const uint64_t at = bench_.machine.cycles;
    travel_.cut();
    bench_.stepper.relocate();
    // The marks may reach beyond the cut, so the list has to be built again.
    marksTo_ = UINT64_MAX;
    cutNote_ = QStringLiteral("went on live from cycle %1: what was recorded after it was dropped").arg(at);
    refresh();
}

// Drops the marks and the flags taken from a recording that is gone, so that mayTravel and inPast
// no longer answer from it.
void TravelWatch::forget()
{
    instruction_->forget();
    walker_.reset();
    ended_ = viewing_ = false;
    marks_.clear();
    marksTo_ = UINT64_MAX;
    if (row_)
        row_->hide();
}

} // namespace skelmar::environment

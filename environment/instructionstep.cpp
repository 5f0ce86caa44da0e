/*
 * Moves a run by single PCode instructions and shows where it then stands. A forward step in the
 * present arms the machine's instruction watch for one instruction and lets the run go on, and
 * instructionEnd then pauses it; steps back, and steps within the past, land on a cycle of the
 * recording instead. After a stop, show fills the register panel and selects the grid cell of the
 * next instruction, which nextInstruction works out from the machine's state. The machine holds a
 * bare pointer to this object while armed, so the destructor has to withdraw it.
 */
#include "instructionstep.h"

#include "analysis.h"
#include "analysistabs.h"
#include "gridview.h"
#include "PCodeTypes.h"
#include "runcontrol.h"
#include "travelwatch.h"
#include "workbench.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace skelmar::environment {

// The time travel side is the QObject parent and so owns this object, while the two actions belong
// to the Run menu.
InstructionStep::InstructionStep(Workbench& bench, RunControl& run, std::function<AnalysisTabs*()> analysis,
                                 TravelWatch& travel, QMenu* runMenu, QAction* before, QWidget* panelParent)
    : QObject(&travel), bench_(bench), run_(run), analysis_(std::move(analysis)), travel_(travel)
{
    auto add = [&](const char* name, const QString& caption, const QString& keys, void (InstructionStep::*f)()) {
        auto* a = new QAction(caption, runMenu);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(keys));
        connect(a, &QAction::triggered, this, f);
        runMenu->insertAction(before, a);
        return a;
    };
    add("stepInstruction", QStringLiteral("Step &instruction"), QStringLiteral("Alt+F8"), &InstructionStep::stepInstruction);
    add("stepBackInstruction", QStringLiteral("Step back instr&uction"), QStringLiteral("Alt+F7"),
        &InstructionStep::stepBackInstruction);

    // Without a parent there is no panel, which is why every later use tests panel_ first.
    if (panelParent) {
        panel_ = new QPlainTextEdit(panelParent);
        panel_->setObjectName(QStringLiteral("machineRegisters"));
        panel_->setAccessibleName(QStringLiteral("Evaluation stack and registers"));
        panel_->setReadOnly(true);
        panel_->setLineWrapMode(QPlainTextEdit::NoWrap);
        panel_->setFocusPolicy(Qt::ClickFocus);
        panel_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Measured after setFont, so the height suits the fixed font. The six lines are those of
        // registersText: the next instruction, four stacks and the heap. With a line spacing of 15
        // and a scroll bar 12 high, that makes 90 + 10 + 12 = 112 pixels.
        const QFontMetrics fm(panel_->font());
        // Six lines, and room for the scroll bar a long stack brings.
        panel_->setFixedHeight(fm.lineSpacing() * 6 + 10 + panel_->horizontalScrollBar()->sizeHint().height());
        panel_->hide();
    }
}

InstructionStep::~InstructionStep()
{
    // The machine would otherwise keep a pointer to a dead object; a watch set by someone else is
    // left in place.
    machine::Machine& m = bench_.machine;
    if (m.instructionWatch == this) {
        m.instructionWatch = nullptr;
        m.instructionSteps = 0;
    }
}

void InstructionStep::arm()
{
    machine::Machine& m = bench_.machine;
    m.instructionWatch = this;
    m.instructionSteps = 1;
}

void InstructionStep::stepInstruction()
{
    machine::Machine& m = bench_.machine;
    machine::TimeTravel& t = travel_.travel();
    if (travel_.inPast() && travel_.mayTravel()) {
        // Through the recording up to the present, which is exactly where the run was left.
        const uint64_t next = m.cycles + 1;
        // With the present at cycle 100, a live run at 98 lands on 99, and at 99 it goes back to
        // the present itself, so that it can run on from there. An ended run has nothing to go on
        // with: at 99 it lands on 100, and at 100 the step does nothing.
        if (m.state == machine::Idle || next < t.presentCycle()) {
            if (m.cycles < t.presentCycle())
                travel_.landAt(next, true);
            return;
        }
        travel_.backToPresent();
        return;
    }
    if (m.state == machine::Idle) {
        // The run does not exist yet, so the flag asks runStarting to arm the watch while
        // runButton is at work. It is dropped straight afterwards, so that a start that came to
        // nothing cannot arm a later, ordinary run.
        armAtStart_ = true;
        run_.runButton();
        armAtStart_ = false;
        return;
    }
    if (m.state != machine::Running)
        return;
    // A run that is not paused is armed as well, and so stops after an instruction instead of
    // running on.
    if (m.paused)
        run_.continueButton();
    arm();
}

void InstructionStep::stepBackInstruction()
{
    const machine::Machine& m = bench_.machine;
    // At cycle 0 there is nothing earlier, and the subtraction below would go under zero. No test
    // for the past is needed: from a pause at cycle 40 in the present, the step lands on 39 just
    // the same.
    if (!travel_.mayTravel() || m.cycles == 0)
        return;
    travel_.landAt(m.cycles - 1, true);
}

void InstructionStep::instructionEnd(machine::Machine& m)
{
    // The pause is the Pause button's: inside a line it is shown here, at a line end the stepper
    // reports it (Stepper::showNextPause).
    run_.pauseButton();
    if (m.midLine)
        travel_.showStanding();
}

void InstructionStep::runStarting()
{
    // The row table is keyed by the last line number alone, so another program of equal length
    // would pass for the old one; each start therefore discards it.
    rowStartsFor_ = -1;
    if (armAtStart_)
        arm();
}

void InstructionStep::forget()
{
    rowStartsFor_ = -1;
    if (panel_)
        panel_->hide();
}

std::pair<int, int> InstructionStep::nextInstruction(const machine::Machine& m)
{
    // The cast is there because pcode() is not const; the store is only read.
    machine::PCodeStore& store = const_cast<machine::Machine&>(m).pcode();
    const int last = std::min(store.last, machine::MaxPCodeLines);
    if (m.midLine) {
        if (m.runningLine < 1 || m.runningLine > last)
            return {0, 0};
        return {m.runningLine, m.position + 1};
    }
    // An ended run seen at an earlier point stands there as a paused one does.
    if (m.halt || m.line >= last || m.line < 0)
        return {0, 0};
    return {m.line + 1, 1};
}

namespace {

QString cells(const int32_t* from, int height, const char* name)
{
    // The top of a stack last, as the machine pushes.
    constexpr int Shown = 10;
    QString s = QStringLiteral("%1 (%2):").arg(QString::fromLatin1(name)).arg(height);
    if (height > Shown)
        s += QStringLiteral(" ...");
    // Entries count from 1 at the bottom. A height of 14 prints "..." and then entries 5 to 14; a
    // height of 0 prints only the name and "(0):".
    for (int i = std::max(1, height - Shown + 1); i <= height; ++i)
        s += QLatin1Char(' ') + QString::number(from[i]);
    return s;
}

} // namespace

QString InstructionStep::registersText(const machine::Machine& m)
{
    QString text;
    const auto [line, position] = nextInstruction(m);
    if (line > 0) {
        const machine::PCodeLine& rec = const_cast<machine::Machine&>(m).pcode().lines[static_cast<size_t>(line)];
        // A position past the line's count reads as code 0, and a code outside 0 to 255 gets an
        // empty mnemonic; an empty one is shown as "?".
        const int32_t code = position <= rec.count ? rec.values[static_cast<size_t>(position)] : 0;
        const char* mnemonic = code >= 0 && code < 256 ? machine::pcodes[static_cast<size_t>(code)].mnemonic : "";
        text = QStringLiteral("Next: %1.%2 %3   cycle %4%5")
                   .arg(line)
                   .arg(position)
                   .arg(QString::fromLatin1(*mnemonic ? mnemonic : "?"))
                   .arg(m.cycles)
                   .arg(m.midLine ? QStringLiteral(", inside the line") : QString());
    } else {
        text = QStringLiteral("The run has ended   cycle %1").arg(m.cycles);
    }
    // Each height is held within its stack's size before it serves as an index, so a height out of
    // range cannot lead the reads below past the arrays.
    const int e = std::clamp(m.evalHeight, 0, machine::EvalStackSize);
    const int r = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
    const int g = std::clamp(m.registerHeight, 0, machine::RegisterStackSize);
    const int c = std::clamp(m.memoryControlHeight, 0, machine::MemoryControlSize);
    text += QLatin1Char('\n') + cells(m.eval.data(), e, "Evaluation stack");
    text += QLatin1Char('\n') + cells(m.returns.data(), r, "Return stack");
    text += QLatin1Char('\n') + cells(m.registers.data(), g, "Subroutine registers");
    // The memory top is the topmost entry of the memory pointers, or entry 0 when that stack is
    // empty.
    text += QLatin1Char('\n') + cells(m.memoryControl.data(), c, "Memory pointers") +
            QStringLiteral(" (memory top %1)").arg(m.memoryControl[static_cast<size_t>(c)]);
    text += QStringLiteral("\nHeap top %1, fix %2, high %3; memory high %4")
                .arg(m.heapTop)
                .arg(m.heapFix)
                .arg(m.heapHigh)
                .arg(m.memoryHigh);
    return text;
}

const std::vector<int>& InstructionStep::rowStarts()
{
    machine::PCodeStore& store = bench_.machine.pcode();
    const int last = std::min(store.last, machine::MaxPCodeLines);
    if (rowStartsFor_ == last)
        return rowStarts_;
    // The listing's rows: ten values to a row, a line's continuation rows after it, and a row
    // for missing operands; the same in every display mode.
    rowStarts_.assign(static_cast<size_t>(std::max(last, 0)) + 2, 0);
    std::vector<std::string> rows;
    int row = 0;
    for (int l = 1; l <= last; ++l) {
        rowStarts_[static_cast<size_t>(l)] = row;
        rows.clear();
        compiler::pcodeListingRows(store.lines[static_cast<size_t>(l)], l, true, false, rows);
        row += static_cast<int>(rows.size());
    }
    // One entry past the last line holds the total number of rows.
    rowStarts_[static_cast<size_t>(last) + 1] = row;
    rowStartsFor_ = last;
    return rowStarts_;
}

void InstructionStep::show(bool shown)
{
    // Hiding touches the panel only; the cell selected in the grid stays as it was.
    if (panel_)
        panel_->setVisible(shown);
    if (!shown)
        return;
    const machine::Machine& m = bench_.machine;
    if (panel_)
        panel_->setPlainText(registersText(m));
    AnalysisTabs* a = analysis_();
    Grid* grid = a ? a->pcodeGrid() : nullptr;
    if (!grid)
        return;
    const auto [line, position] = nextInstruction(m);
    if (line <= 0) {
        grid->clearSelection();
        return;
    }
    const std::vector<int>& starts = rowStarts();
    if (static_cast<size_t>(line) >= starts.size())
        return;
    // Values run ten to a row from column 1. Position 13 of a line that starts at row 7 gives p =
    // 12, hence row 8 and column 3.
    const int p = std::max(position, 1) - 1;
    const QModelIndex cell = grid->model()->index(starts[static_cast<size_t>(line)] + p / 10, 1 + p % 10);
    // A grid that does not have that row or column gives an invalid index, and its selection is
    // then left alone.
    if (!cell.isValid())
        return;
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell);
}

} // namespace skelmar::environment

#pragma once
// Watching the machine one PCode instruction at a time: the Run menu's "Step &instruction" and
// "Step back instr&uction", the PCode grid's cell of the instruction about to run, and a panel
// with the evaluation stack and the registers, under the timeline.
//
// A forward step lets the paused run go on for exactly one instruction (on the exact
// interpreter) and pauses it where it then stands, which may be inside a line; a step back, and a
// forward step while the run stands in the past, move the whole run there through the recording
// (travelwatch.h). The grid's cell and the panel follow every pause and every move while time
// travel is on, and keep what the ended run left until the next compile.

#include "machine.h"

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace skelmar::environment {

class AnalysisTabs;
class RunControl;
class TravelWatch;
class Workbench;

class InstructionStep : public QObject, public machine::InstructionWatch {
    Q_OBJECT
public:
    // A forward step from an idle machine starts the run through `run`, and one from a pause goes
    // on through it; `analysis` finds the analysis tabs (none until they are built). The menu
    // items go before `before`; the panel into `panelParent` (TravelWatch places it).
    InstructionStep(Workbench& bench, RunControl& run, std::function<AnalysisTabs*()> analysis, TravelWatch& travel,
                    QMenu* runMenu, QAction* before, QWidget* panelParent);
    ~InstructionStep() override;

    // ---- commands
    void stepInstruction();
    void stepBackInstruction();

    // ---- from the time travel side
    void runStarting();
    void forget();
    // The grid's cell and the panel for where the machine stands; hidden when `shown` is false.
    void show(bool shown);

    // The PCode line and position of the instruction about to run; {0, 0} when none will.
    static std::pair<int, int> nextInstruction(const machine::Machine& m);
    // The text of the panel for `m`.
    static QString registersText(const machine::Machine& m);
    QPlainTextEdit* panel() const { return panel_; }

    void instructionEnd(machine::Machine& m) override;

private:
    void arm();
    // The PCode grid's row of the first cell of each PCode line (index = line), for the
    // program in the store.
    const std::vector<int>& rowStarts();

    Workbench& bench_;
    RunControl& run_;
    std::function<AnalysisTabs*()> analysis_;
    TravelWatch& travel_;
    QPlainTextEdit* panel_ = nullptr;
    bool armAtStart_ = false;
    std::vector<int> rowStarts_;
    int rowStartsFor_ = -1; // the store's last line when rowStarts_ was made
};

} // namespace skelmar::environment

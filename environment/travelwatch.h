#pragma once
// The window's side of going back through a run: the Run menu's "Step &back", "Step back over",
// "Run back to cursor" and "Run back to breakpoint", and a timeline under the canvas that moves
// the whole run to any point reached so far. Every run is recorded while "Time t&ravel" is on
// (it is by default); the recording is the machine's TimeTravel, and the points a step lands
// on are exactly those a forward step pauses at, found by a replay of the recording.
//
// From a point in the past the forward steps move through the recording too, so that going
// back and forward again lands where the run was; Continue instead goes on live from there,
// and whatever the recording held after that point is dropped (the window says so).

#include "stepper.h"
#include "timetravel.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QWidget;

namespace skelmar::environment {

class InstructionStep;
class RunControl;
class RunWatch;
class TimelineSlider;
class WindowHost;
class WindowServices;
class Workbench;

class TravelWatch : public QObject {
    Q_OBJECT
public:
    // Adds the menu items to `runMenu` after the forward steps of `watch`, and the timeline and
    // the register panel under `watchStrip` (none without it).
    TravelWatch(Workbench& bench, WindowServices& window, RunControl& run, WindowHost& host, RunWatch& watch,
                QPlainTextEdit* watchStrip, QMenu* runMenu);
    ~TravelWatch() override;

    // ---- commands (from a pause, or after the run has ended until the next compile)
    void stepBack();
    void stepBackOver();
    void runBackToCursor();
    void runBackToBreakpoint();
    // The state at the first line end at or after `cycle` (the timeline).
    void moveTo(uint64_t cycle);
    // The state at `cycle`: with `exact` right after that instruction, maybe inside a line.
    void landAt(uint64_t cycle, bool exact);
    // Back to where the paused run was left, shown as it was.
    void backToPresent();
    // Shows the pause where the machine stands (after an instruction step inside a line).
    void showStanding();
    // A pause or an ended run the commands can travel through.
    bool mayTravel() const;
    // A forward step asked for while the machine stands in the past: true when it was done
    // through the recording; false when the step goes on live (the run is back at its present).
    enum class Forward { Line, Over, Cursor };
    bool stepForward(Forward kind);
    void setRecording(bool on);

    // ---- from the window
    void runStarting();
    void runEnded();
    // The paused run goes on live (Continue): the recording is cut where the machine stands.
    void goingLive();
    // A compile: the ended run can no longer be travelled through.
    void forget();
    // The timeline's range, position, marks and caption (at every pause).
    void refresh();

    machine::TimeTravel& travel() { return travel_; }
    // A run up to this long is walked from its start to find the points a step lands on; a
    // longer one from checkpoints near the present, window by window backwards, as far as a
    // command needs (so that the first step back on a long run answers at once).
    uint64_t fullWalkLimit = 20000000;
    uint64_t walkWindow = uint64_t(1) << 20; // instructions a window walks at least
    size_t windowsResumed = 0;               // windows walked from a checkpoint past the start
    // Every point up to the present, found anew (for tests).
    std::vector<uint64_t> allPoints();
    bool inPast() const;
    QSlider* timeline() const;
    QLabel* timelineLabel() const { return label_; }
    InstructionStep* instructionStep() const { return instruction_; }
    // The timeline's marks as they are drawn: where (0..1 along the run) and what ("output",
    // "breakpoint", "error").
    std::vector<std::pair<double, QString>> timelineMarks() const;

private:
    struct Mark {
        uint64_t cycle;
        int sourceLine, depth, pcodeLine, subroutine;
    };
    // The line-begin points of the run up to its present, from the start or from coveredFrom_.
    const std::vector<Mark>& marks();
    // Walks one more window back; false when the points reach back to the start already.
    bool extend();
    // The points cover everything after `cycle`.
    void cover(uint64_t cycle);
    void land(uint64_t cycle, const Stepper::Stop* stop, bool exact = false);
    int cursorLine() const;
    bool isBreakpoint(int line) const;
    void landAt(const Mark& k); // lands on a step point as a pause there would stop
    template <class Keep>
    void back(Keep keep, const QString& none);

    Workbench& bench_;
    WindowServices& window_;
    WindowHost& host_;
    RunWatch& watch_;
    machine::TimeTravel travel_;
    QAction* recordAction_ = nullptr;
    QWidget* row_ = nullptr;
    TimelineSlider* slider_ = nullptr;
    QLabel* label_ = nullptr;
    InstructionStep* instruction_ = nullptr;
    std::vector<Mark> marks_;
    uint64_t marksTo_ = UINT64_MAX;
    uint64_t coveredFrom_ = 0; // marks_ holds every point after this cycle ...
    bool coveredAll_ = true;   // ... or every one
    std::unique_ptr<Stepper> walker_;
    bool ended_ = false; // the recorded run has ended and no compile came since
    bool viewing_ = false; // the ended run's machine was moved to an earlier point
    bool moving_ = false;
    uint64_t errorAt_ = UINT64_MAX; // the run-time error's cycle, when the ended run had one
    QString cutNote_;
};

} // namespace skelmar::environment

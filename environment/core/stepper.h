#pragma once
// Watching a program run: step line, step over, run to a line, breakpoints and run speeds.
//
// The stepper sees every line end of a run through the machine's line watch, and only while it
// has something to do (a breakpoint, a step, a speed below full): otherwise it is not installed
// and the run is exactly as fast as without it. At a line end it looks at the PCode line about
// to begin, and from the source line the run-time locator gives it decides whether a new source
// line begins there: one that differs from the line the same activation was on, or the same
// line entered again by a jump back (a loop on one line). A return into the middle of the
// caller's line begins nothing. Where a line begins the stepper pauses or waits, as told.
//
// It decides; the window or the command-line tool shows the pause (onPause) and, for a pause that
// is to last, sets the machine's paused flag there. Widget-free, so the tests and `skelmarc`
// use exactly this code.

#include "compilertables.h"
#include "machine.h"
#include "runview.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace skelmar::environment {

class Stepper : public machine::LineWatch {
public:
    Stepper(machine::Machine& m, const compiler::CompilerTables& tables);
    ~Stepper() override;

    enum class Mode { Run, StepLine, StepOver, RunTo };
    enum class Speed { Full, Fast, Slow, OneLinePerSecond };
    // The pause between two source lines at each speed.
    static int64_t delayMs(Speed s);

    // Where a run stops: the source line that begins, the PCode line that is about to run and
    // the subroutine whose code it is (0 the main program).
    struct Stop {
        int sourceLine = 0;
        int pcodeLine = 0;
        int subroutine = 0;
        bool breakpoint = false;
    };
    // A pause is due. The window sets the machine's paused flag here; the command-line tool
    // writes the line and lets the run go on.
    std::function<void(const Stop&)> onPause;
    // Every source line that begins while the speed is below full, before the wait.
    std::function<void(const Stop&)> onLine;
    // After a pause the stepper goes on running (Mode::Run) unless this is set; then every pause
    // is followed by the same kind of step (`skelmarc run --step`).
    bool keepStepping = false;

    // ---- commands (any time: before a run, while it runs, while it is paused)
    void stepLine();
    // As stepLine, but a call made from here runs to its return.
    void stepOver();
    void runTo(int sourceLine);
    void continueRun();
    // The machine's paused flag has been set (the Pause button): the line end where the pause
    // takes effect is reported through onPause too, with the source line the run stands in.
    void showNextPause();
    // The run was moved to another point (time travel): the open activations' lines are found
    // again from the next line end, as when the watch is installed in the middle of a run.
    void relocate() { primed_ = false; }
    // A walk through a recorded run that starts at a line end in its middle (time travel): goes
    // on from the line end where `m` stands as a walk from the start would. Each open
    // activation's line follows from the return stack when its call's line belongs to a source
    // line; returns the deepest activation whose line does not (-1: none), so that the walk is
    // exact as long as the run does not return into it. -2, changing nothing, when the line about
    // to begin belongs to no source line.
    int resumeAt(const machine::Machine& m);
    void setSpeed(Speed s);
    Speed speed() const { return speed_; }
    Mode mode() const { return mode_; }
    // Breakpoints are source line numbers.
    void setBreakpoints(std::vector<int> lines);
    const std::vector<int>& breakpoints() const { return breakpoints_; }

    // Called before each run starts and after it ends.
    void runStarts();
    void runEnded();

    // The map of the program being run (built at the first line end that needs it).
    const compiler::SourceLines& sourceLines();
    // The last stop, for what the window shows while paused.
    const Stop& lastStop() const { return stop_; }

    void lineEnd(machine::Machine& m) override;

private:
    bool needed() const;
    // Installs the line watch when it is needed during a run (lineEnd removes it when not).
    void update();
    bool isBreakpoint(int line) const;

    machine::Machine& machine_;
    const compiler::CompilerTables& tables_;
    compiler::SourceLines lines_;
    bool mapped_ = false;
    bool running_ = false;
    bool primed_ = false; // positions known since the watch was installed
    bool showPause_ = false;
    Mode mode_ = Mode::Run;
    Speed speed_ = Speed::Full;
    int stepDepth_ = 0;
    int target_ = 0;
    std::vector<int> breakpoints_; // sorted
    // The source line each open activation is on, by return-stack height.
    std::vector<int32_t> lineAt_;
    int lastDepth_ = 0;
    int lastNext_ = 0;
    Stop stop_;
};

} // namespace skelmar::environment

#include "stepper.h"

#include <algorithm>

namespace skelmar::environment {

Stepper::Stepper(machine::Machine& m, const compiler::CompilerTables& tables)
    : machine_(m), tables_(tables), lineAt_(machine::ReturnStackSize + 1, 0)
{
}

Stepper::~Stepper()
{
    if (machine_.lineWatch() == this)
        machine_.setLineWatch(nullptr);
}

int64_t Stepper::delayMs(Speed s)
{
    switch (s) {
    case Speed::Fast: return 100;
    case Speed::Slow: return 400;
    case Speed::OneLinePerSecond: return 1000;
    case Speed::Full: break;
    }
    return 0;
}

void Stepper::stepLine()
{
    mode_ = Mode::StepLine;
    update();
}

void Stepper::stepOver()
{
    mode_ = Mode::StepOver;
    stepDepth_ = running_ ? machine_.returnHeight : 0;
    update();
}

void Stepper::runTo(int sourceLine)
{
    mode_ = Mode::RunTo;
    target_ = sourceLine;
    update();
}

void Stepper::continueRun()
{
    mode_ = Mode::Run;
    showPause_ = false;
    update();
}

void Stepper::setSpeed(Speed s)
{
    speed_ = s;
    update();
}

void Stepper::setBreakpoints(std::vector<int> lines)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    breakpoints_ = std::move(lines);
    update();
}

bool Stepper::isBreakpoint(int line) const { return std::binary_search(breakpoints_.begin(), breakpoints_.end(), line); }

bool Stepper::needed() const
{
    return mode_ != Mode::Run || speed_ != Speed::Full || !breakpoints_.empty() || showPause_;
}

void Stepper::showNextPause()
{
    showPause_ = true;
    update();
}

void Stepper::update()
{
    // Removed only at a line end (or when the run ends): a command that first lets a paused run
    // go on and then asks for a step must not make the watch lose the activations' lines.
    if (running_ && needed() && machine_.lineWatch() != this) {
        machine_.setLineWatch(this);
        primed_ = false;
    }
}

void Stepper::runStarts()
{
    running_ = true;
    mapped_ = false;
    // Stepping over from before the run: the first line to begin is a step's end at any depth,
    // since the main program may itself be a call (Python's main); the steps after it keep to
    // that depth.
    if (mode_ == Mode::StepOver)
        stepDepth_ = machine::ReturnStackSize;
    stop_ = Stop{};
    showPause_ = false;
    machine_.setLineWatch(nullptr);
    update();
    // A run starts at its first line with nothing open.
    primed_ = true;
    lastDepth_ = 0;
    lastNext_ = 0;
    lineAt_[0] = 0;
}

int Stepper::resumeAt(const machine::Machine& m)
{
    // A walk from the start holds, for an activation that has called, the source line of its
    // call's line (set at the line end before that line began) when it has one, and for the
    // current one the line about to begin.
    const compiler::SourceLines& lines = sourceLines();
    const int depth = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
    const int next = m.line + 1;
    if (lines.sourceOf(next) == 0)
        return -2;
    int unknown = -1;
    for (int d = 0; d < depth; ++d) {
        const int source = lines.sourceOf(m.returns[static_cast<size_t>(d) + 1]);
        lineAt_[static_cast<size_t>(d)] = source != 0 ? source : -1;
        if (source == 0)
            unknown = d;
    }
    lineAt_[static_cast<size_t>(depth)] = lines.sourceOf(next);
    lastDepth_ = depth;
    lastNext_ = next;
    primed_ = true;
    return unknown;
}

void Stepper::runEnded()
{
    running_ = false;
    mode_ = Mode::Run;
    if (machine_.lineWatch() == this)
        machine_.setLineWatch(nullptr);
}

const compiler::SourceLines& Stepper::sourceLines()
{
    if (!mapped_) {
        lines_.build(tables_.currentLexemes(), tables_.symbols, machine_.pcode().last, &machine_.pcode());
        mapped_ = true;
    }
    return lines_;
}

void Stepper::lineEnd(machine::Machine& m)
{
    if (!needed()) {
        machine_.setLineWatch(nullptr); // full speed again
        return;
    }
    if (m.state != machine::Running || m.halt || m.line >= m.pcode().last)
        return;
    const int next = m.line + 1;
    int current = lastNext_;
    const int depth = std::clamp(m.returnHeight, 0, machine::ReturnStackSize);
    lastNext_ = next;
    if (!primed_) {
        // Installed in the middle of a run (a pause while the program waited for input, say):
        // the outer activations' lines are not known yet, but this one stands in the line that
        // has just ended, so the next line to begin here is the next one the learner sees.
        std::fill(lineAt_.begin(), lineAt_.begin() + depth + 1, -1);
        lineAt_[static_cast<size_t>(depth)] = sourceLines().nearestSource(m.line);
        if (lineAt_[static_cast<size_t>(depth)] == 0)
            lineAt_[static_cast<size_t>(depth)] = -1;
        current = m.line;
        lastDepth_ = depth;
        primed_ = true;
    }
    for (int d = lastDepth_ + 1; d <= depth; ++d)
        lineAt_[static_cast<size_t>(d)] = 0; // a new activation: its first line begins
    lastDepth_ = depth;

    const compiler::SourceLines& lines = sourceLines();
    const int source = lines.sourceOf(next);
    bool begins = false;
    if (source != 0) {
        int32_t& here = lineAt_[static_cast<size_t>(depth)];
        begins = here != -1 && (source != here || (m.jumped && next <= current));
        here = source;
    }
    Stop s;
    s.pcodeLine = next;
    s.subroutine = std::max(lines.subroutineOf(next), 0);
    if (m.paused && showPause_) {
        // The pause the learner asked for takes effect here, maybe in the middle of a source
        // line: show the line the run stands in.
        showPause_ = false;
        s.sourceLine = source != 0 ? source : lines.nearestSource(next);
        stop_ = s;
        if (onPause)
            onPause(s);
        return;
    }
    if (!begins)
        return;

    s.sourceLine = source;
    s.breakpoint = isBreakpoint(source);
    bool pause = s.breakpoint;
    switch (mode_) {
    case Mode::StepLine: pause = true; break;
    case Mode::StepOver: pause = pause || depth <= stepDepth_; break;
    case Mode::RunTo: pause = pause || source == target_; break;
    case Mode::Run: break;
    }
    if (pause) {
        stop_ = s;
        stepDepth_ = depth;
        if (!keepStepping)
            mode_ = Mode::Run;
        if (onPause)
            onPause(s);
        return;
    }
    const int64_t delay = delayMs(speed_);
    if (delay <= 0)
        return;
    stop_ = s;
    if (onLine)
        onLine(s);
    // The learner may pause, step or halt during the wait; each ends it.
    const int64_t until = m.host.nowMs() + delay;
    while (m.state == machine::Running && !m.paused && speed_ != Speed::Full) {
        const int64_t left = until - m.host.nowMs();
        if (left <= 0)
            break;
        m.host.processEvents();
        m.host.idle(machine::Host::Wait::Time, left);
    }
}

} // namespace skelmar::environment

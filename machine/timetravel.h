#pragma once
// Going back and forth through a run that has been recorded.
//
// The machine is exact and deterministic: with the same random state and the same readings of
// the clock and the window, a run from a given state goes through the same states, cycle for
// cycle. So a recording holds only what comes from outside (every reading and every window event,
// with the cycle count and the number of readings at which it arrived) and, now and then at a
// line end, a checkpoint of the whole state. The state at any earlier point is the nearest
// checkpoint at or before it, run forward on a machine of the recording's own (the replay
// machine, whose host shows nothing) until that point, and copied into the real machine.
//
// A point is a line end: "cycle c" is the first line end at which the cycle count is c or more,
// exactly where a run with that cycle limit stops; or, asked for exactly, the point right after
// the c-th instruction, which may lie inside a line (where an instruction step pauses).
//
// Checkpoints are spaced by cycles; when they hold more memory than the bound allows every other
// one is dropped and the spacing doubles, so a long run keeps evenly spread checkpoints within
// its bound. The canvas is kept as tiles: a tile that has not changed since the checkpoint before
// shares that checkpoint's copy.

#include "machine.h"
#include "settings.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace skelmar::machine {

// What the window sent: kind is 0 key down, 1 key up, 2 character, 3 mouse move, 4 mouse down,
// 5 mouse up; a, b, c and flags are the call's arguments.
struct InputEvent {
    uint64_t cycle = 0;
    uint64_t readings = 0; // readings taken before it arrived
    int kind = 0;
    int a = 0, b = 0, c = 0, flags = 0;
};

// The output pane's and the console's text and colours, as the machine sent them.
struct PaneText {
    std::string output, console;
    uint32_t outputBackground = 0xFFFFFF, consoleBackground = 0xFFFFFF;
    void apply(int op, const std::string& text, uint32_t rgb);
    bool operator==(const PaneText&) const = default;
};

// The canvas bitmap as square tiles, row by row; a tile unchanged since the snapshot before
// shares its pixels. Empty when the run has not made a bitmap.
struct CanvasTiles {
    static constexpr int Side = 64;
    int width = 0, height = 0;
    bool made = false;
    std::vector<std::shared_ptr<const std::vector<uint32_t>>> tiles;
    size_t bytesOwned = 0; // pixels this snapshot holds that the one before did not
};
// The seam to the bitmap: everything time travel knows of the canvas's pixels is in these two.
void captureCanvas(CanvasState& canvas, const CanvasTiles* before, CanvasTiles& out);
void restoreCanvas(CanvasState& canvas, const CanvasTiles& tiles);

class TimeTravel : public InputTap {
public:
    TimeTravel();
    ~TimeTravel() override;

    // Memory the checkpoints may hold (bytes), and the spacing they start with (cycles).
    size_t memoryBound = size_t(256) << 20;
    uint64_t firstSpacing = uint64_t(1) << 12;
    // Whether costly checkpoints are taken less often (by their measured time); a test that
    // counts checkpoints turns it off, as the machine's load would move the count.
    bool spacingFollowsCost = true;

    // Records every run of `m` from its next start, until detach().
    void attach(Machine& m);
    void detach();
    bool attached() const { return machine_ != nullptr; }
    // A whole run has been recorded (it started and ended while attached).
    bool complete() const { return complete_; }
    // The run's readings and events outgrew the bound and the recording was given up.
    bool overflowed() const { return overflowed_; }
    // The cycle count the recording has reached (the run's end once complete).
    uint64_t endCycle() const;

    // One checkpoint: everything a run shows and everything its next instruction depends on.
    struct Snapshot;

    // Moves `m` (the recorded machine) to the first line end at or after cycle c of the recorded
    // run (the end of the recording when c lies beyond it). Returns the cycle count reached.
    // Without `pixels` the canvas's bitmap is left as it is (its registers move): for a walk
    // through many points that shows only the last one's picture. With `exact` the point is
    // exactly cycle c, after the c-th instruction, inside a line or at its end: the machine then
    // goes on from the middle of that line (Machine::midLine).
    uint64_t goTo(uint64_t c, bool pixels = true, bool exact = false);
    // The same, without touching the recorded machine: the state is left in the replay machine
    // (replayMachine()) and in `panes`.
    uint64_t replayTo(uint64_t c, bool exact = false);
    Machine& replayMachine();
    const PaneText& replayPanes() const;
    const PaneText& livePanes() const { return livePanes_; }

    // Runs the replay machine from the checkpoint at or before `from` to the line end at or after
    // `to`, calling `observer` at every line end on the way (where the replay machine stands
    // after the line), as a line watch would be. `from` is the cycle the replay starts at.
    uint64_t scan(uint64_t from, uint64_t to, LineWatch& observer);
    // The same from exactly the checkpoint at or before `from`, when `begin` (shown the replay
    // machine standing there) agrees; its cycle count in `start`. UINT64_MAX when it does not.
    template <class Begin>
    uint64_t scanFrom(uint64_t from, uint64_t to, LineWatch& observer, Begin&& begin, uint64_t& start)
    {
        if (checkpoints_.empty())
            return 0;
        Machine& r = replayFrom(from);
        start = r.cycles;
        if (!begin(r))
            return UINT64_MAX;
        return run(to, &observer);
    }
    // The trace a fresh run stopped at the first line end at or after c writes, line by line, to
    // `sink`; returns the cycle count reached. With `exact`, up to exactly cycle c (goTo).
    uint64_t traceTo(uint64_t c, TraceSink& sink, bool exact = false);
    // The cycle of the checkpoint at or before c.
    uint64_t checkpointBefore(uint64_t c) const;

    // ---- travelling through a run that is paused (not complete)
    // The machine stands at an earlier point than the run had reached (its present).
    bool travelled() const { return travelled_; }
    // The cycle count of the present: where the paused run stood before travelling, or the end.
    uint64_t presentCycle() const;
    // Back to the present, exactly as it was left.
    void returnToPresent();
    // The run goes on live from where the machine stands: whatever was recorded after that
    // point is dropped, and the recording goes on from there. Done by itself at the first
    // reading, event, checkpoint or end that comes while travelled.
    void cut();
    // The cycle counts at which output lines ended, in order (marks on a timeline).
    const std::vector<uint64_t>& outputMarks() const { return outputMarks_; }

    // Memory held by the checkpoints, their count and the current spacing.
    size_t checkpointBytes() const { return bytes_; }
    size_t checkpointCount() const;
    uint64_t spacing() const { return spacing_; }
    size_t eventCount() const { return events_.size(); }

    // Copies the recorded machine's state into `s`, and back; for tests and for the window's
    // "go back and forward lands where it was" checks.
    static void capture(Machine& m, const PaneText& panes, const Snapshot* before, Snapshot& s, bool pixels = true);
    static void restore(Machine& m, const Snapshot& s, bool pixels = true);
    // The panes shown by `m`'s host are replaced by `p`.
    static void showPanes(Machine& m, const PaneText& p);

    // InputTap (the recorded machine's)
    int64_t reading(int64_t live) override;
    void event(Machine& m, int kind, int a, int b, int c, int flags) override;
    void checkpoint(Machine& m) override;
    void pane(int op, const std::string& text, uint32_t rgb) override;
    void runStarts(Machine& m) override;
    void runEnds(Machine& m) override;

private:
    // The machine's registers a snapshot holds, either way (a friend's copy, from one list).
    template <class To, class From>
    static void copyRegisters(To& to, const From& from);
    class Replay;
    void take(Machine& m);
    void thin();
    const Snapshot* nearest(uint64_t c) const;
    Machine& replayFrom(uint64_t c); // the replay machine at the checkpoint at or before c
    uint64_t run(uint64_t c, LineWatch* observer);
    void fitTrace(uint64_t reached, size_t traced);
    void logFull();
    bool overflowed_ = false;

    Machine* machine_ = nullptr;
    bool recording_ = false;
    bool complete_ = false;
    std::vector<int64_t> readings_;
    std::vector<InputEvent> events_;
    std::vector<std::unique_ptr<Snapshot>> checkpoints_; // by cycle; the first at the run's start
    std::unique_ptr<Snapshot> final_;
    TraceStore fullTrace_; // the recorded run's trace lines
    bool fullTraceWhole_ = false;        // none left out
    PaneText livePanes_;
    uint64_t spacing_ = 0;
    size_t bytes_ = 0;
    int64_t lastCheckpointEnd_ = 0; // steady clock, ns
    std::unique_ptr<Replay> replay_;
    std::vector<uint64_t> outputMarks_;
    // While travelled: the present as it was left, and the logs' positions at the machine's point.
    bool travelled_ = false;
    std::unique_ptr<Snapshot> present_;
    TraceStore presentTrace_;
    uint64_t presentLeftOut_ = 0;
    size_t travelEvents_ = 0, travelReadings_ = 0;
};

} // namespace skelmar::machine

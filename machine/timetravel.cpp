#include "timetravel.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace skelmar::machine {

// ---- panes ---------------------------------------------------------------------------------

void PaneText::apply(int op, const std::string& text, uint32_t rgb)
{
    switch (op) {
    case OutputAppend: output += text; break;
    case OutputNewLine: output += '\n'; break;
    case OutputClear: output.clear(); break;
    case OutputBackground: outputBackground = rgb; break;
    case ConsoleAppend: console += text; break;
    case ConsoleNewLine: console += '\n'; break;
    case ConsoleBackspace:
        if (!console.empty() && console.back() != '\n')
            console.pop_back();
        break;
    case ConsoleClear: console.clear(); break;
    case ConsoleBackground: consoleBackground = rgb; break;
    default: break;
    }
}

// ---- snapshots -----------------------------------------------------------------------------

struct TimeTravel::Snapshot {
    uint64_t cycles = 0;
    size_t events = 0, readings = 0; // positions in the logs

    std::vector<int32_t> memory, eval, returns, registers, memoryControl;
    std::array<int32_t, KeyTableHigh - KeyTableLow + 1> keyTable{};
    int line = 0, position = 0;
    bool jumped = false, midLine = false;
    int runningLine = 0;
    uint64_t tracedCycles = 0;
    bool updating = true, penDown = true, keyEcho = true, tracing = false, halt = false;
    int heapBase = 0, heapTop = 0, heapFix = 0, heapHigh = 0, memoryHigh = 0, watch = 0;
    int64_t startTime = 0;
    int angles = 360;
    bool autoDelete = true, preventCollision = true, rangeCheck = true;
    int firstOutput = 0;
    bool dumped = false;
    bool keyQueryRead = false;
    int32_t keyQueryValue = 0;
    bool traceFirst = true;
    int traceLastWatch = 0;
    Machine::Stop stopReason = Machine::Stop::Normal;
    int errorLocation = 0;
    std::string errorText;
    std::mt19937 random;
    std::vector<std::pair<int32_t, int32_t>> buffers;

    int cx = 0, cy = 0, cw = 0, ch = 0, rw = 0, rh = 0, hx = 0, hy = 0, iw = 0, ih = 0;
    std::vector<Point> points;
    int newest = 0, fontCode = 0;
    CanvasTiles canvas;

    PaneText panes;

    size_t bytes() const
    {
        return sizeof(*this) + (memory.size() + eval.size() + returns.size() + registers.size() + memoryControl.size()) * 4 +
               points.size() * sizeof(Point) + canvas.bytesOwned + canvas.tiles.size() * 16 + panes.output.size() +
               panes.console.size() + errorText.size() + buffers.size() * 8;
    }
};

// One list for both ways, so that capture and restore cannot come to disagree about it.
template <class To, class From>
void TimeTravel::copyRegisters(To& to, const From& from)
{
    to.line = from.line;
    to.position = from.position;
    to.jumped = from.jumped;
    to.midLine = from.midLine;
    to.runningLine = from.runningLine;
    to.tracedCycles = from.tracedCycles;
    to.updating = from.updating;
    to.penDown = from.penDown;
    to.keyEcho = from.keyEcho;
    to.tracing = from.tracing;
    to.halt = from.halt;
    to.heapBase = from.heapBase;
    to.heapTop = from.heapTop;
    to.heapFix = from.heapFix;
    to.heapHigh = from.heapHigh;
    to.memoryHigh = from.memoryHigh;
    to.watch = from.watch;
    to.startTime = from.startTime;
    to.angles = from.angles;
    to.autoDelete = from.autoDelete;
    to.preventCollision = from.preventCollision;
    to.rangeCheck = from.rangeCheck;
    to.firstOutput = from.firstOutput;
    to.dumped = from.dumped;
    to.keyQueryRead = from.keyQueryRead;
    to.keyQueryValue = from.keyQueryValue;
    to.traceFirst = from.traceFirst;
    to.traceLastWatch = from.traceLastWatch;
    to.stopReason = from.stopReason;
    to.errorLocation = from.errorLocation;
    to.errorText = from.errorText;
    to.random = from.random;
}

namespace {

// The canvas's geometry, either way.
template <class To, class From>
void copyCanvasGeometry(To& to, const From& from)
{
    to.cx = from.cx, to.cy = from.cy, to.cw = from.cw, to.ch = from.ch, to.rw = from.rw, to.rh = from.rh;
    to.hx = from.hx, to.hy = from.hy, to.iw = from.iw, to.ih = from.ih;
}

} // namespace

void TimeTravel::capture(Machine& m, const PaneText& panes, const Snapshot* before, Snapshot& s, bool pixels)
{
    s.cycles = m.cycles;
    s.memory.assign(m.memory.begin(), m.memory.end());
    auto part = [](auto& array, int height, std::vector<int32_t>& out) {
        const int h = std::clamp(height, 0, static_cast<int>(array.size()) - 1);
        out.assign(array.begin(), array.begin() + h + 1);
    };
    part(m.eval, m.evalHeight, s.eval);
    part(m.returns, m.returnHeight, s.returns);
    part(m.registers, m.registerHeight, s.registers);
    part(m.memoryControl, m.memoryControlHeight, s.memoryControl);
    s.keyTable = m.keyTable;
    copyRegisters(s, m);
    s.buffers = m.buffers_;
    const CanvasState& c = m.canvas;
    copyCanvasGeometry(s, c);
    s.points.assign(c.points.begin(), c.points.end());
    s.newest = c.newest;
    s.fontCode = c.fontCode;
    if (pixels)
        captureCanvas(m.canvas, before ? &before->canvas : nullptr, s.canvas);
    s.panes = panes;
}

void TimeTravel::restore(Machine& m, const Snapshot& s, bool pixels)
{
    std::copy(s.memory.begin(), s.memory.end(), m.memory.begin());
    auto part = [](auto& array, int& height, const std::vector<int32_t>& in) {
        std::copy(in.begin(), in.end(), array.begin());
        height = static_cast<int>(in.size()) - 1;
    };
    part(m.eval, m.evalHeight, s.eval);
    part(m.returns, m.returnHeight, s.returns);
    part(m.registers, m.registerHeight, s.registers);
    part(m.memoryControl, m.memoryControlHeight, s.memoryControl);
    m.keyTable = s.keyTable;
    m.cycles = s.cycles;
    copyRegisters(m, s);
    m.buffers_ = s.buffers;
    CanvasState& c = m.canvas;
    copyCanvasGeometry(c, s);
    std::copy(s.points.begin(), s.points.end(), c.points.begin());
    c.newest = s.newest;
    c.fontCode = s.fontCode;
    if (pixels)
        restoreCanvas(m.canvas, s.canvas);
    m.memoryDisplayStale = true;
}

void TimeTravel::showPanes(Machine& m, const PaneText& p)
{
    Host& h = m.host;
    auto send = [](const std::string& text, auto append, auto newLine) {
        size_t from = 0;
        for (;;) {
            const size_t end = text.find('\n', from);
            const std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!piece.empty())
                append(piece);
            if (end == std::string::npos)
                break;
            newLine();
            from = end + 1;
        }
    };
    h.outputClear();
    h.outputBackground(p.outputBackground);
    send(p.output, [&](const std::string& s) { h.outputAppend(s); }, [&] { h.outputNewLine(); });
    h.consoleClear();
    h.consoleBackground(p.consoleBackground);
    send(p.console, [&](const std::string& s) { h.consoleAppend(s, true); }, [&] { h.consoleNewLine(); });
}

// ---- the replay machine --------------------------------------------------------------------

class TimeTravel::Replay : public InputTap, public Host, public LineWatch, public InstructionWatch {
public:
    explicit Replay(TimeTravel& t) : travel(t), machine(*this, settings)
    {
        eventsEachLine = false;
        showsStatus = false;
        machine.tap = this;
        machine.instructionWatch = this;
    }

    TimeTravel& travel;
    Settings settings;
    Machine machine;
    PaneText panes;
    // A replay keeps no trace (its lines are the recording's own) unless one is asked for.
    struct NoTrace : TraceSink {
        void traceLine(std::string_view) override {}
    } discard;
    size_t nextEvent = 0, nextReading = 0;
    uint64_t target = 0;
    // The replay stops exactly at `target`, inside a line or at its end, not at the line end
    // at or after it.
    bool exact = false;
    LineWatch* observer = nullptr;
    // Events are near when they may arrive before the next stop of a line end that nobody
    // watches: a line holds at most MaxLineValues instructions.
    static constexpr uint64_t Margin = MaxLineValues + 8;

    void from(const Snapshot& s)
    {
        restore(machine, s);
        panes = s.panes;
        nextEvent = s.events;
        nextReading = s.readings;
        machine.state = Running;
        machine.paused = false;
        machine.traceStore_.clear();
        machine.instructionSteps = 0;
        machine.traceSink = &discard;
    }

    bool ended() { return machine.state != Running || machine.halt || machine.line >= machine.pcode().last; }

    bool deliver()
    {
        const std::vector<InputEvent>& evs = travel.events_;
        bool any = false;
        while (nextEvent < evs.size()) {
            const InputEvent& e = evs[nextEvent];
            if (e.cycle > machine.cycles || (e.cycle == machine.cycles && e.readings > nextReading))
                return any;
            ++nextEvent;
            any = true;
            switch (e.kind) {
            case 0: machine.keyDown(e.a, e.flags & 1, e.flags & 2, e.flags & 4); break;
            case 1: machine.keyUp(e.a); break;
            case 2: machine.charTyped(e.a); break;
            case 3: machine.mouseMove(e.a, e.b); break;
            case 4: machine.mouseDown(e.a, e.b, e.c, e.flags & 1, e.flags & 2, e.flags & 4, e.flags & 8); break;
            case 5: machine.mouseUp(e.a); break;
            default: break;
            }
        }
        return any;
    }
    bool eventNear() const
    {
        return nextEvent < travel.events_.size() && travel.events_[nextEvent].cycle <= machine.cycles + Margin;
    }
    // Events and the exact target may lie inside a line (a window event taken while the run
    // stood there after an instruction step): near them the replay counts instructions.
    bool near() const { return eventNear() || (exact && target <= machine.cycles + Margin); }
    void arm()
    {
        uint64_t next = UINT64_MAX;
        const uint64_t now = machine.cycles;
        if (nextEvent < travel.events_.size()) {
            const uint64_t e = travel.events_[nextEvent].cycle;
            if (e > now && e <= now + Margin)
                next = e;
        }
        if (exact && target > now && target <= now + Margin)
            next = std::min(next, target);
        machine.instructionSteps = next == UINT64_MAX ? 0 : next - now;
    }
    uint64_t quietUntil() const
    {
        // An exact target is approached on the fast path only to a line end before it: a line
        // holds at most MaxLineValues instructions.
        const uint64_t t = exact && target > Margin ? target - Margin : target;
        if (nextEvent >= travel.events_.size())
            return t;
        const uint64_t e = travel.events_[nextEvent].cycle;
        return std::min(t, e > Margin ? e - Margin : 1);
    }

    // The run forward to `target`; returns the cycle count reached.
    uint64_t run()
    {
        while (machine.cycles < target && !ended()) {
            deliver();
            if (observer || near()) {
                machine.setLineWatch(this);
                machine.maxCycles = target;
                arm();
            } else {
                machine.setLineWatch(nullptr);
                machine.instructionSteps = 0;
                machine.maxCycles = quietUntil();
            }
            machine.stopReason = Machine::Stop::Normal;
            machine.execute();
            if (machine.stopReason != Machine::Stop::CycleLimit)
                break;
            machine.stopReason = Machine::Stop::Normal;
            if (machine.midLine)
                break; // the exact target, inside a line
        }
        machine.setLineWatch(nullptr);
        machine.maxCycles = 0;
        machine.instructionSteps = 0;
        return machine.cycles;
    }

    // LineWatch
    void lineEnd(Machine& m) override
    {
        deliver();
        if (observer) {
            observer->lineEnd(m);
            arm();
            return;
        }
        if (!near()) {
            m.maxCycles = std::max(quietUntil(), m.cycles);
            m.setLineWatch(nullptr);
        }
        arm();
    }

    // InstructionWatch: the exact target or an event inside a line.
    void instructionEnd(Machine& m) override
    {
        if (m.midLine) {
            deliver();
            if (exact && m.cycles >= target) {
                m.stopReason = Machine::Stop::CycleLimit;
                return;
            }
        }
        arm();
    }

    // InputTap
    int64_t reading(int64_t) override
    {
        const std::vector<int64_t>& r = travel.readings_;
        if (nextReading < r.size())
            return r[nextReading++];
        // Past the recording: the run ended here, so a wait must end too.
        machine.state = HaltRequested;
        return r.empty() ? 0 : r.back();
    }
    void event(Machine&, int, int, int, int, int) override {}
    void checkpoint(Machine&) override {}
    void pane(int op, const std::string& text, uint32_t rgb) override { panes.apply(op, text, rgb); }
    void runStarts(Machine&) override {}
    void runEnds(Machine&) override {}

    // Host: shows nothing; the events arrive where the recording says.
    void processEvents() override { deliver(); }
    void idle(Wait kind, int64_t remainingMs) override
    {
        if (deliver())
            return;
        // A wait that reads no clock sees everything that came during it at once: with nothing
        // more now, the recorded run ended in this wait. One that reads the clock ends with its
        // readings.
        if ((remainingMs < 0 && kind != Wait::Time) || nextReading >= travel.readings_.size())
            machine.state = HaltRequested;
    }
    int64_t nowMs() override { return 0; }
};

// ---- recording -----------------------------------------------------------------------------

TimeTravel::TimeTravel() = default;
TimeTravel::~TimeTravel() { detach(); }

void TimeTravel::attach(Machine& m)
{
    detach();
    machine_ = &m;
    m.tap = this;
}

void TimeTravel::detach()
{
    if (machine_) {
        machine_->tap = nullptr;
        machine_->checkpointAt = 0;
    }
    machine_ = nullptr;
    recording_ = false;
}

uint64_t TimeTravel::endCycle() const
{
    if (final_)
        return final_->cycles;
    return machine_ ? machine_->cycles : 0;
}

size_t TimeTravel::checkpointCount() const { return checkpoints_.size(); }

int64_t TimeTravel::reading(int64_t live)
{
    if (travelled_)
        cut();
    if (recording_) {
        readings_.push_back(live);
        logFull();
    }
    return live;
}

void TimeTravel::logFull()
{
    // A program that polls the clock or the mouse for ever makes a log that checkpoints cannot
    // thin: past the bound the recording is given up rather than the memory.
    if (readings_.size() * sizeof(int64_t) + events_.size() * sizeof(InputEvent) <= memoryBound / 2)
        return;
    recording_ = false;
    overflowed_ = true;
    readings_.clear();
    events_.clear();
    checkpoints_.clear();
    final_.reset();
    bytes_ = 0;
    if (machine_)
        machine_->checkpointAt = 0;
}

void TimeTravel::event(Machine& m, int kind, int a, int b, int c, int flags)
{
    if (travelled_)
        cut();
    if (!recording_)
        return;
    events_.push_back(InputEvent{m.cycles, readings_.size(), kind, a, b, c, flags});
    logFull();
}

void TimeTravel::pane(int op, const std::string& text, uint32_t rgb)
{
    if (travelled_)
        cut();
    livePanes_.apply(op, text, rgb);
    if (op == OutputNewLine && machine_ && recording_)
        outputMarks_.push_back(machine_->cycles);
}

void TimeTravel::runStarts(Machine& m)
{
    readings_.clear();
    events_.clear();
    checkpoints_.clear();
    final_.reset();
    fullTrace_.clear();
    outputMarks_.clear();
    overflowed_ = false;
    travelled_ = false;
    present_.reset();
    presentTrace_.clear();
    bytes_ = 0;
    complete_ = false;
    recording_ = true;
    spacing_ = std::max<uint64_t>(firstSpacing, 1);
    // The replay machine runs the same program with the same settings.
    if (!replay_)
        replay_ = std::make_unique<Replay>(*this);
    Replay& r = *replay_;
    r.settings = m.settings;
    PCodeStore& from = m.pcode();
    PCodeStore& to = r.machine.pcode();
    to.clear();
    const int last = std::min(from.last, MaxPCodeLines);
    for (int i = 0; i <= last; ++i)
        to.lines[i] = from.lines[i];
    to.last = from.last;
    to.entryLine = from.entryLine;
    to.mainMemory = from.mainMemory;
    r.machine.exactOnly = m.exactOnly;
    r.machine.fuseOperations = m.fuseOperations;
    r.machine.hexDisplay = m.hexDisplay;
    // Whatever the run-start steps sent to the panes is in livePanes_ already.
    take(m);
}

void TimeTravel::runEnds(Machine& m)
{
    if (travelled_)
        cut();
    if (!recording_)
        return;
    final_ = std::make_unique<Snapshot>();
    capture(m, livePanes_, checkpoints_.empty() ? nullptr : checkpoints_.back().get(), *final_);
    final_->events = events_.size();
    final_->readings = readings_.size();
    recording_ = false;
    complete_ = true;
    m.checkpointAt = 0;
    // A trace that left lines out is made again when it is needed (fitTrace).
    fullTraceWhole_ = m.traceLeftOut() == 0;
    if (fullTraceWhole_)
        fullTrace_ = m.traceStore_;
    else
        fullTrace_.clear();
}

void TimeTravel::checkpoint(Machine& m)
{
    if (travelled_)
        cut();
    if (!recording_) {
        m.checkpointAt = 0;
        return;
    }
    take(m);
}

void TimeTravel::take(Machine& m)
{
    auto s = std::make_unique<Snapshot>();
    const auto started = std::chrono::steady_clock::now();
    capture(m, livePanes_, checkpoints_.empty() ? nullptr : checkpoints_.back().get(), *s);
    s->events = events_.size();
    s->readings = readings_.size();
    bytes_ += s->bytes();
    checkpoints_.push_back(std::move(s));
    // A checkpoint that costs much (a large canvas) is not worth taking as often: keep its cost
    // below about a fiftieth of the run's time, so that recording a run nobody travels through
    // costs it little.
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    const int64_t start = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    if (spacingFollowsCost && checkpoints_.size() > 1 && (now - start) * 50 > start - lastCheckpointEnd_)
        spacing_ *= 2;
    lastCheckpointEnd_ = now;
    while (bytes_ > memoryBound && checkpoints_.size() > 2)
        thin();
    m.checkpointAt = m.cycles + spacing_;
}

void TimeTravel::thin()
{
    // Every other checkpoint goes; the first (the run's start) and the last stay.
    std::vector<std::unique_ptr<Snapshot>> kept;
    kept.reserve(checkpoints_.size() / 2 + 2);
    for (size_t i = 0; i < checkpoints_.size(); ++i)
        if (i % 2 == 0 || i + 1 == checkpoints_.size())
            kept.push_back(std::move(checkpoints_[i]));
    checkpoints_ = std::move(kept);
    // A canvas tile a dropped checkpoint owned is now owned by the one after it.
    bytes_ = 0;
    for (size_t i = 0; i < checkpoints_.size(); ++i) {
        CanvasTiles& t = checkpoints_[i]->canvas;
        const CanvasTiles* b = i > 0 ? &checkpoints_[i - 1]->canvas : nullptr;
        t.bytesOwned = 0;
        for (size_t k = 0; k < t.tiles.size(); ++k)
            if (t.tiles[k] && (!b || k >= b->tiles.size() || b->tiles[k] != t.tiles[k]))
                t.bytesOwned += t.tiles[k]->size() * 4;
        bytes_ += checkpoints_[i]->bytes();
    }
    spacing_ *= 2;
}

const TimeTravel::Snapshot* TimeTravel::nearest(uint64_t c) const
{
    // The last checkpoint whose cycle is at most c.
    auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), c,
                               [](uint64_t v, const std::unique_ptr<Snapshot>& s) { return v < s->cycles; });
    if (it == checkpoints_.begin())
        return checkpoints_.empty() ? nullptr : checkpoints_.front().get();
    return std::prev(it)->get();
}

uint64_t TimeTravel::checkpointBefore(uint64_t c) const
{
    const Snapshot* s = nearest(c);
    return s ? s->cycles : 0;
}

Machine& TimeTravel::replayMachine()
{
    if (!replay_)
        replay_ = std::make_unique<Replay>(*this);
    return replay_->machine;
}

const PaneText& TimeTravel::replayPanes() const
{
    static const PaneText none;
    return replay_ ? replay_->panes : none;
}

uint64_t TimeTravel::run(uint64_t c, LineWatch* observer)
{
    Replay& r = *replay_;
    r.target = c;
    r.observer = observer;
    const uint64_t reached = r.run();
    r.observer = nullptr;
    return reached;
}

uint64_t TimeTravel::replayTo(uint64_t c, bool exact)
{
    if (!replay_ || checkpoints_.empty())
        return 0;
    Replay& r = *replay_;
    if (final_ && c >= final_->cycles) {
        r.from(*final_);
        return final_->cycles;
    }
    const Snapshot* s = nearest(c);
    r.from(*s);
    // A checkpoint stands at a line end (the first one at the run's start, which is cycle 0).
    if (s->cycles >= c)
        return r.machine.cycles;
    r.exact = exact;
    const uint64_t reached = run(c, nullptr);
    r.exact = false;
    return reached;
}

uint64_t TimeTravel::goTo(uint64_t c, bool pixels, bool exact)
{
    if (!machine_ || !replay_ || checkpoints_.empty())
        return machine_ ? machine_->cycles : 0;
    const bool live = !complete_ && recording_;
    if (live && c >= presentCycle()) {
        returnToPresent();
        return machine_->cycles;
    }
    if (live && !travelled_) {
        // The present is kept whole, so that coming back to it lands exactly where it was.
        present_ = std::make_unique<Snapshot>();
        capture(*machine_, livePanes_, nullptr, *present_, true);
        present_->events = events_.size();
        present_->readings = readings_.size();
        presentTrace_ = machine_->traceStore_;
        presentLeftOut_ = machine_->traceLeftOut();
    }
    const uint64_t reached = replayTo(c, exact);
    Snapshot s;
    capture(replay_->machine, replay_->panes, nullptr, s, pixels);
    restore(*machine_, s, pixels);
    fitTrace(reached, static_cast<size_t>(s.tracedCycles));
    if (pixels)
        machine_->host.canvasChanged(true);
    showPanes(*machine_, s.panes);
    livePanes_ = s.panes;
    if (live) {
        travelled_ = true;
        travelEvents_ = replay_->nextEvent;
        travelReadings_ = replay_->nextReading;
    }
    return reached;
}

uint64_t TimeTravel::presentCycle() const
{
    if (present_ && travelled_)
        return present_->cycles;
    return endCycle();
}

void TimeTravel::returnToPresent()
{
    if (!travelled_ || !present_ || !machine_)
        return;
    restore(*machine_, *present_, true);
    machine_->traceStore_ = std::move(presentTrace_);
    presentTrace_.clear();
    livePanes_ = present_->panes;
    machine_->host.canvasChanged(true);
    showPanes(*machine_, livePanes_);
    travelled_ = false;
    present_.reset();
}

void TimeTravel::cut()
{
    if (!travelled_ || !machine_)
        return;
    travelled_ = false;
    const uint64_t at = machine_->cycles;
    while (checkpoints_.size() > 1 && checkpoints_.back()->cycles > at)
        checkpoints_.pop_back();
    events_.resize(std::min(events_.size(), travelEvents_));
    readings_.resize(std::min(readings_.size(), travelReadings_));
    while (!outputMarks_.empty() && outputMarks_.back() > at)
        outputMarks_.pop_back();
    bytes_ = 0;
    for (const auto& k : checkpoints_)
        bytes_ += k->bytes();
    present_.reset();
    presentTrace_.clear();
    machine_->checkpointAt = at + spacing_;
}

void TimeTravel::fitTrace(uint64_t reached, size_t traced)
{
    Machine& m = *machine_;
    TraceStore& lines = m.traceStore_;
    // The stored trace keeps every line until it is full: the trace at an earlier point is then
    // the first lines of the recorded one.
    if (complete_ && fullTraceWhole_ && fullTrace_.count() >= traced) {
        lines.assignPrefix(fullTrace_, traced);
    } else if (!complete_ && present_ && presentLeftOut_ == 0 && presentTrace_.count() >= traced) {
        lines.assignPrefix(presentTrace_, traced);
    } else if (!complete_ && !present_ && m.traceLeftOut() == 0 && lines.count() >= traced) {
        lines.truncate(traced);
    } else {
        // Lines were left out on the way: what a run stopped at that point keeps is made again
        // by a replay from the start that stores its trace as the run did.
        Replay& r = *replay_;
        r.from(*checkpoints_.front());
        r.machine.traceSink = nullptr;
        r.machine.traceMemoryLimit = m.traceMemoryLimit;
        run(reached, nullptr);
        lines = std::move(r.machine.traceStore_);
        r.machine.traceStore_.clear();
        r.machine.traceSink = &r.discard;
    }
}

uint64_t TimeTravel::traceTo(uint64_t c, TraceSink& sink, bool exact)
{
    if (!replay_ || checkpoints_.empty())
        return 0;
    Replay& r = *replay_;
    r.from(*checkpoints_.front());
    r.machine.traceSink = &sink;
    r.exact = exact;
    const uint64_t reached = run(c, nullptr);
    r.exact = false;
    r.machine.traceSink = &r.discard;
    return reached;
}

Machine& TimeTravel::replayFrom(uint64_t c)
{
    Machine& m = replayMachine();
    replay_->from(*nearest(c));
    return m;
}

uint64_t TimeTravel::scan(uint64_t from, uint64_t to, LineWatch& observer)
{
    if (!replay_ || checkpoints_.empty())
        return 0;
    replay_->from(*nearest(from));
    return run(to, &observer);
}

} // namespace skelmar::machine

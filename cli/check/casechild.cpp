/*
 * Runs one program file against one case's input and leaves the outcome as files in the current
 * folder. caseChildMain fills a CaseHost with text and timed events, lets a Workbench compile and
 * run the program, and turns the machine's stop reason into a status word. During the run the
 * machine reaches its clock and input through the host: nowMs gives the time, while processEvents
 * and idle hand over whatever is due. The host's machine pointer has to be set before the run
 * starts.
 */
#include "casechild.h"
#include "fileio.h"

#include "canvas.h"
#include "driver.h"
#include "files.h"
#include "host.h"
#include "keynames.h"
#include "languages.h"
#include "workbench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

namespace skelmar::check {

namespace {

using machine::Machine;

// In virtual time the clock follows the cycles run, so a program sees the same times on a slow and
// a fast computer. The division drops the rest: 250000 cycles count as 2 ms.
constexpr uint64_t CyclesPerVirtualMs = 100000;
// What the program writes beyond this is not kept: a runaway loop printing must not fill the disk.
constexpr size_t OutputLimit = 4 << 20;

// Case input as events at times: a key down (and its character) or a button down, and their
// release after the hold.
struct Event {
    // On the same scale as nowMs. deliverDue looks only at the front of the queue, so the events
    // must be in rising order of this time.
    int64_t atMs;
    // The order is part of the --event format: the first number there is cast straight to this
    // type, so 0 is KeyDown and 3 is ButtonUp.
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp } kind;
    // The code is a key for the key kinds and a button for the button kinds; x and y are read only
    // for ButtonDown.
    int code, x, y;
    bool shift, alt, ctrl;
};

// The machine's host with nobody at the keyboard: input comes from pending and events, output is
// gathered in strings, and a wait that no remaining input can end halts the machine instead of
// lasting forever.
class CaseHost : public machine::Host {
public:
    CaseHost()
    {
        showsStatus = false;
        eventsEachLine = false;
    }
    // Not owned. typePending and deliverDue do nothing while it is null, but stop uses it
    // unchecked.
    Machine* machine = nullptr;
    bool virtualTime = true;
    std::string pending; // still to be typed into the key buffer
    std::deque<Event> events;
    std::string output;
    bool outputCut = false;
    // Empty unless stop ended the run, which is how caseChildMain tells such a halt from the
    // program's own.
    std::string waitedFor;
    std::string messages;

    // Depends on what is left in both queues, so it is worked out again after every delivery.
    void update() { eventsEachLine = !pending.empty() || !events.empty(); }

    int64_t nowMs() override
    {
        // Two parts add up: waits grow waitedMs and running grows the cycles. With waitedMs at 40
        // and 300000 cycles run, the time is 43 ms.
        if (virtualTime)
            return waitedMs + static_cast<int64_t>((machine ? machine->cycles : 0) / CyclesPerVirtualMs);
        const auto now = std::chrono::steady_clock::now();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    }
    void processEvents() override
    {
        deliverDue();
        typePending();
        update();
    }
    void idle(Wait kind, int64_t remainingMs) override
    {
        // Input is handed over first, so that the decision below rests on what is still left.
        deliverDue();
        const size_t typed = typePending();
        update();
        // A wait with a deadline, or one for time, ends by itself; any other needs input to end
        // it.
        const bool bounded = remainingMs >= 0;
        if (!bounded && kind != Wait::Time) {
            const bool forText = kind == Wait::Line || kind == Wait::Characters;
            // Text typed just now, or waiting while the buffer still holds some, is yet to be read;
            // text that an empty buffer refused never will be.
            const bool textComing =
                forText && (typed > 0 || (!pending.empty() && machine->bufferCount() > 0));
            // Any event still queued, even a release, puts off the halt until it has been
            // delivered.
            if (!textComing && events.empty()) {
                stop(kind == Wait::Mouse  ? "the mouse, but no more clicks come"
                     : kind == Wait::Key  ? "a key press, but no more keys come"
                     : kind == Wait::Line ? "a line of input, but the input has ended"
                                          : "a typed character, but the input has ended");
                return;
            }
            // With the next event at 500 ms, 2000000 cycles run and waitedMs at 100, the clock
            // reads 120. waitedMs becomes 480, so nowMs then gives exactly 500. The maximum makes
            // the clock move on by at least 1 ms.
            if (!textComing && virtualTime) {
                // Nothing happens until the next event: the clock goes straight to it.
                waitedMs = std::max(waitedMs + 1, events.front().atMs - static_cast<int64_t>(machine->cycles / CyclesPerVirtualMs));
                return;
            }
        }
        if (virtualTime) {
            // The whole remaining wait passes in one step. A wait of 0 ms still counts as 1, so
            // that repeated calls cannot leave the clock standing.
            waitedMs += bounded ? std::max<int64_t>(remainingMs, 1) : 1;
            return;
        }
        // One call sleeps 5 ms at most, however long the wait, so that due events are soon looked
        // at again.
        std::this_thread::sleep_for(std::chrono::milliseconds(bounded ? std::clamp<int64_t>(remainingMs, 0, 5) : 1));
    }
    void messageBox(const std::string& text) override { messages += text + '\n'; }
    // Without the canvas fonts no case that prints on the canvas can be judged: the installation
    // is incomplete, as skelmarc run says with the same status.
    void incompleteInstallation(const std::string& message) override
    {
        std::fprintf(stderr, "skelmarc: %s (incomplete installation)\n", message.c_str());
        // Leaves the process before writeStatus is reached, so no status.txt appears.
        std::exit(70);
    }
    void outputAppend(const std::string& text) override
    {
        // A text that would pass the limit is dropped whole, not cut in its middle.
        if (output.size() + text.size() > OutputLimit) {
            outputCut = true;
            return;
        }
        output += text;
    }
    void outputNewLine() override { outputAppend("\n"); }
    void outputClear() override { output.clear(); }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int64_t waitedMs = 0;

    void stop(const char* what)
    {
        waitedFor = what;
        // Once the state is no longer Running, typePending and deliverDue hand over nothing more.
        machine->state = machine::HaltRequested;
    }
    size_t typePending()
    {
        if (!machine || machine->state != machine::Running || pending.empty())
            return 0;
        // The key buffer may take only part of the text; the rest stays in pending for a later
        // call. idle uses the returned count to see that text has just arrived.
        const size_t typed = machine->typeWhatFits(pending);
        pending.erase(0, typed);
        return typed;
    }
    void deliverDue()
    {
        if (!machine || machine->state != machine::Running)
            return;
        // Read once, so that all events of this call are judged against the same moment.
        const int64_t now = nowMs();
        while (!events.empty() && events.front().atMs <= now) {
            // Copied, because a reference to the front would dangle after the pop.
            const Event e = events.front();
            events.pop_front();
            switch (e.kind) {
            case Event::KeyDown:
                machine->keyDown(e.code, e.shift, e.alt, e.ctrl);
                if (const int ch = character(e))
                    machine->charTyped(ch);
                break;
            case Event::KeyUp:
                machine->keyUp(e.code);
                break;
            case Event::ButtonDown:
                // The pointer is moved first, so that it is already at the place when the button
                // goes down.
                machine->mouseMove(e.x, e.y);
                machine->mouseDown(e.code, e.x, e.y, e.shift, e.alt, e.ctrl, false);
                // Clicks are given in canvas coordinates, whatever the canvas's resolution.
                machine->key(machine::query::ClickX) = e.x;
                machine->key(machine::query::ClickY) = e.y;
                machine->key(machine::query::MouseX) = e.x;
                machine->key(machine::query::MouseY) = e.y;
                break;
            case Event::ButtonUp:
                machine->mouseUp(e.code);
                break;
            }
        }
    }
    // The character a key press types into the key buffer, as a window's keyboard gives it.
    static int character(const Event& e)
    {
        // Zero means that the key types nothing; deliverDue then sends only the key down.
        if (e.ctrl || e.alt)
            return 0;
        // Key codes of letters are the capitals: 65 gives 97, the small a, without Shift and stays
        // 65 with it.
        if (e.code >= 'A' && e.code <= 'Z')
            return e.shift ? e.code : e.code - 'A' + 'a';
        if ((e.code >= '0' && e.code <= '9') || e.code == 32 || e.code == 13 || e.code == 8)
            return e.code;
        return 0;
    }
};

// Keeps as text what would have been shown in a window; caseChildMain puts it in the status file
// when the program does not compile.
class QuietUi : public environment::WorkbenchUi {
public:
    std::string error;
    void showErrorDialog(const compiler::ErrorDialog& d) override
    {
        // Only the first dialog is kept, and none once a message is there, while messages are
        // added one after another.
        if (error.empty())
            error = d.errorBox + (d.excerpt.empty() ? "" : "\n" + d.excerpt);
    }
    void showMessage(const std::string& text) override { error += text + '\n'; }
};

bool writeFile(const std::string& name, const std::string& text)
{
    std::string error;
    return fileio::writeFile(name, text, error);
}

// Written last, so that a child that dies on the way leaves none: its status line, the cycles
// run, whether the output was cut, then the message.
void writeStatus(const std::string& status, uint64_t cycles, bool cut, const std::string& message)
{
    // The message comes last because it may run over several lines; the three fields before it
    // take one line each.
    writeFile("status.txt", status + "\n" + std::to_string(cycles) + "\n" + (cut ? "cut" : "whole") + "\n" + message + "\n");
}

// Line breaks inside the text stay. Carriage returns become line feeds and those at the end are
// removed: "a\rb\r\n" gives "a\nb".
std::string oneLine(std::string s)
{
    std::replace(s.begin(), s.end(), '\r', '\n');
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// A table that does not exist gives an empty text, so its file is still written, only empty.
std::string tableText(const compiler::CompilerTables& tables, const char* name)
{
    std::string out;
    if (const compiler::Tdisplay* t = tables.display.find(name))
        for (const std::string& row : t->rows)
            out += row + '\n';
    return out;
}

} // namespace

// Returns 64 for arguments it cannot use and otherwise 0, even when the program fails: the outcome
// is in status.txt.
int caseChildMain(int argc, char** argv)
{
    std::string file, typed;
    bool canvas = false, virtualTime = false, haveSeed = false;
    uint32_t seed = 0;
    uint64_t maxCycles = 0;
    CaseHost host;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches no branch and ends in the 64 below.
        const bool more = i + 1 < argc;
        if (a == "--typed" && more) {
            typed = argv[++i];
        } else if (a == "--seed" && more) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            haveSeed = true;
        } else if (a == "--max-cycles" && more) {
            maxCycles = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--virtual-time") {
            virtualTime = true;
        } else if (a == "--canvas") {
            canvas = true;
        } else if (a == "--event" && more) {
            // kind,at,code,x,y,modifiers
            Event e{};
            int kind = 0, mods = 0;
            // A long long of its own because %lld needs exactly that type, which int64_t need not
            // be.
            long long at = 0;
            // All six numbers are required: "0,250,65,0,0,1" is the A key going down at 250 ms
            // with Shift held.
            if (std::sscanf(argv[++i], "%d,%lld,%d,%d,%d,%d", &kind, &at, &e.code, &e.x, &e.y, &mods) != 6)
                return 64;
            e.atMs = at;
            e.kind = static_cast<Event::Kind>(kind);
            e.shift = mods & 1;
            e.alt = mods & 2;
            e.ctrl = mods & 4;
            host.events.push_back(e);
        } else if (a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return 64;
        }
    }
    // Stable, so that events at the same millisecond keep the order in which they were given, such
    // as a press before its release.
    std::stable_sort(host.events.begin(), host.events.end(),
                     [](const Event& a, const Event& b) { return a.atMs < b.atMs; });

    environment::Workbench bench(host);
    QuietUi ui;
    bench.ui = &ui;
    // The machine lives inside the workbench, so the host can learn of it only now.
    host.machine = &bench.machine;
    host.virtualTime = virtualTime;
    host.pending = typed;
    host.update();

    std::string status = "ok", message;
    const int language = environment::languageOfExtension(file);
    environment::LoadedProgram program;
    std::string readError;
    // The extension is tested first: a file with an unknown one is not read, readError stays empty
    // and the fixed text is used.
    if (language == 0 || !environment::readProgramFile(file, program, readError)) {
        writeStatus("unreadable", 0, false, readError.empty() ? std::string("not a program file") : readError);
        return 0;
    }
    // A language found in the file itself goes before the one its extension suggests.
    bench.settings.language = program.language != 0 ? program.language : language;
    bench.openedFile(1, file, false, program);
    const std::string text = environment::joinLines(program.lines);
    const bool compiled = bench.compile(text, true, false, true);
    // Written before the compile result is looked at, so that both tables are there for a program
    // with errors too.
    writeFile("usage.txt", tableText(bench.tables, "Usage"));
    writeFile("subroutines.txt", tableText(bench.tables, "Subroutines"));
    if (!compiled) {
        writeStatus("compile", 0, false, oneLine(ui.error));
        return 0;
    }
    // A flag of its own, since 0 is a seed like any other.
    if (haveSeed)
        bench.machine.seedRandom(seed);
    bench.machine.maxCycles = maxCycles;
    bench.run();

    switch (bench.machine.stopReason) {
    case Machine::Stop::RuntimeError: {
        status = "runtime";
        message = bench.machine.errorText;
        auto d = compiler::locateRuntimePosition(bench.tables.currentLexemes(), bench.tables.text, "",
                                                 bench.machine.errorLocation, bench.machine.errorText);
        // The first line stays the error text; the excerpt of the source follows it.
        if (!d.excerpt.empty())
            message += "\n" + oneLine(d.excerpt);
        break;
    }
    case Machine::Stop::Overflow:
        status = "overflow";
        message = oneLine(host.messages.empty() ? bench.machine.errorText : host.messages);
        break;
    case Machine::Stop::CycleLimit:
        status = "cycles";
        message = "stopped after " + std::to_string(bench.machine.cycles) + " instructions";
        break;
    case Machine::Stop::Halted:
        // A halt by the program itself leaves the status at "ok"; only one made by the host's stop
        // becomes "waiting".
        if (!host.waitedFor.empty()) {
            status = "waiting";
            message = "stopped while waiting for " + host.waitedFor;
        }
        break;
    case Machine::Stop::Normal:
        break;
    }
    writeFile("output.txt", host.output);
    if (canvas) {
        std::string error;
        // A picture that cannot be written leaves the status as it is and only adds its reason to
        // the message.
        if (!environment::writePicture(machine::canvasImage(bench.machine), "canvas.bmp", error))
            message += (message.empty() ? "" : "\n") + error;
    }
    writeStatus(status, bench.machine.cycles, host.outputCut, message);
    return 0;
}

} // namespace skelmar::check

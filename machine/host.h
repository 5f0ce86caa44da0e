#pragma once
// Everything the machine asks of the window goes through this one interface. The desktop
// environment implements it with widgets, the command-line tool headless, tests record calls.
// Text crosses it as 8-bit code-page bytes (one char per machine character code).

#include <cstdio>
#include <atomic>
#include <cstdint>
#include <string>

namespace skelmar::machine {

class Host {
public:
    virtual ~Host() = default;

    // Pending window messages: input, repaint, re-entrant commands.
    virtual void processEvents() {}
    // Whether processEvents is wanted at every line end while updating is on. A host with nothing
    // to do there clears it; it is then called every MaxNoupdate cycles and in every wait.
    bool eventsEachLine = true;
    // With events at line ends, the machine counts line ends down from this number and calls
    // processEvents when it reaches 0 (1: every line end). Counting is done on the exact path, so
    // the fast one hands every line end over to it; a host that wants speed uses eventTicks.
    int lineCountdown = 1;
    // A host that coalesces in time instead points this at ticks it raises, from any thread (a
    // timer's), whenever it wants processEvents again, and lowers in processEvents. With events at
    // line ends the machine then calls at the first line end after a raise instead of counting
    // lineCountdown: a compute-bound run pays nothing between raises, and a slow line is followed
    // by a call at its end.
    struct EventTicks {
        // Both seq_cst: the machine publishes stopAt and then looks at `due`, so a raise is
        // never lost between the two (see Machine::execute).
        void raise()
        {
            due.store(true);
            stopAt.store(0);
        }
        void lower() { due.store(false, std::memory_order_relaxed); }
        bool raised() const { return due.load(std::memory_order_relaxed); }

        std::atomic<bool> due{false};
        // The machine's: the cycle count at which its fast path next leaves a line end for the
        // exact one; a raise zeroes it.
        std::atomic<uint64_t> stopAt{0};
    };
    EventTicks* eventTicks = nullptr;
    // Called once per turn of a waiting instruction's loop (WAIT, TDET, RDLN). `kind` says what the
    // program waits for; `remainingMs` is what is left of a timed wait, or -1 when unbounded. A
    // real window sleeps a little here; a virtual clock advances instead. Key is a key press
    // (a key's entry, ?key or ?kshift), Characters a character in the key buffer (entry 0).
    enum class Wait { Time, Key, Mouse, Line, Characters };
    virtual void idle(Wait kind, int64_t remainingMs) {}
    // Milliseconds on a monotonic clock (virtual under --virtual-time).
    virtual int64_t nowMs() = 0;

    // A blocking message box; the run waits until it is closed.
    virtual void messageBox(const std::string& text) {}
    virtual void beep() {}

    // Console (under the canvas) and output pane.
    virtual void outputAppend(const std::string& text) {}
    virtual void outputNewLine() {}
    virtual void outputClear() {}
    virtual void outputBackground(uint32_t rgb) {}
    virtual void consoleAppend(const std::string& text, bool scroll) {}
    virtual void consoleNewLine() {}
    virtual void consoleBackspace() {}
    virtual void consoleClear() {}
    virtual void consoleBackground(uint32_t rgb) {}

    // Tabs of the tab area.
    virtual void showOutputTab(bool bringToFront) {}
    virtual void showCanvasTab() {}

    // Whether statusLabels is worth calling; a host without labels clears it, which saves the
    // interpreter the call at every line end.
    bool showsStatus = true;
    // Turtle x, y, direction, thickness and colour value (a turtle colour code or RGB, see
    // colours.h) after every line.
    virtual void statusLabels(int x, int y, int d, int w, int32_t colour) {}
    // The ten coordinate labels: left to right, then top to bottom.
    virtual void coordinateLabels(const int (&values)[10]) {}
    // The canvas bitmap changed (recreated: it has a new size or is a new image).
    virtual void canvasChanged(bool recreated) {}
    // On-screen size of the canvas image; 0 when there is none (headless).
    virtual void canvasImageSize(int& width, int& height) { width = 0; height = 0; }
    virtual void canvasCursor(int shape) {}
    // A file the installation should have (a font for text on the canvas) cannot be read; the
    // drawing that needed it is skipped. The command-line tool ends with status 70.
    virtual void incompleteInstallation(const std::string& message)
    {
        std::fprintf(stderr, "skelmar: %s (incomplete installation)\n", message.c_str());
    }
    virtual void busyCursor(bool on) {}

    // Machine state changes (0 idle, 1 compiling, 2 running, 3 halt requested).
    virtual void machineStateChanged(int state) {}
    // A run-time error: location code line*1000+position and the full text.
    virtual void runtimeError(int location, const std::string& text) {}
    // Heading of the trace table's last column: "EvStack3", "Height" or "Watch".
    virtual void traceHeading(const std::string& heading) {}
    // The run ended (or DUMP ran): trace lines and memory are ready to be shown.
    virtual void traceReady() {}
    virtual void memoryDisplayRefresh() {}
};

} // namespace skelmar::machine

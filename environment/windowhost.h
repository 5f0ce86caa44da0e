#pragma once
// The machine's Host in the main window.
//
// Processing window messages, repainting the scaled canvas and re-formatting the labels are what
// a running program would otherwise spend its time on, so this host gathers them: the machine's
// many requests only mark what changed, and the window is brought up to date at most every
// FlushInterval of wall time, and at once whenever the run waits, pauses, changes state, shows a
// message or ends. The learner sees the same pictures; a compute-bound program runs at nearly
// the speed of the command-line tool.
//
// During a run a ticker thread raises the event ticks every TickMs, which zeroes the cycle count
// the machine's fast path stops at, and the machine calls processEvents at the first line end
// after that: between ticks the run pays nothing, and after a slow line (a big fill, a long
// text) the window is asked at once, so it is never kept waiting much longer than a flush
// interval plus that line.

#include "host.h"

#include <QString>

#include <array>
#include <optional>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class QLabel;
class QPlainTextEdit;

namespace skelmar::environment {

class Accessibility;
class AnalysisTabs;
class CanvasPanel;
class Workbench;

// What the host brings up to date and reports to; the window, seen only through this.
class HostWindow {
public:
    virtual Workbench& bench() = 0;
    // The analysis tabs; none until the glass box has been made.
    virtual AnalysisTabs* analysis() const = 0;
    virtual CanvasPanel* canvasPanel() const = 0;
    virtual QPlainTextEdit* output() const = 0;
    virtual QPlainTextEdit* console() const = 0;
    virtual QLabel* statusLabel(int i) const = 0;
    virtual Accessibility& accessibility() const = 0;
    virtual void showMessageBox(const QString& text) = 0;
    virtual void showOutputTab(bool bringToFront) = 0;
    virtual void showCanvasTab() = 0;
    virtual void showMachineState(int state) = 0;
    virtual void showRuntimeError(int location, const std::string& text) = 0;

protected:
    ~HostWindow() = default;
};

class WindowHost : public machine::Host {
public:
    static constexpr int64_t FlushIntervalMs = 10;
    // Scaling the canvas into its image costs more than anything else the window does; while a
    // program is busy drawing, 50 pictures a second are smooth.
    static constexpr int64_t RepaintIntervalMs = 20;
    // How often the machine is asked to call processEvents while it runs; processEvents itself
    // still flushes only every FlushInterval.
    static constexpr int TickMs = 2;

    explicit WindowHost(HostWindow& window);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Brings every pane and label (and, unless told otherwise, the canvas) up to date and
    // processes pending messages.
    void flush(bool repaintCanvas = true);
    // The console and the output pane each keep this many lines, the oldest dropped.
    static constexpr int PaneLineLimit = 20000;
    // What the program waits for (a key, a line, the mouse) when it was last seen waiting only
    // a moment ago; nothing while it computes, sleeps or is idle.
    std::optional<Wait> waitingFor() const;
    // Writes the gathered text into the panes without processing messages.
    void applyText();

    void processEvents() override;
    void idle(Wait kind, int64_t remainingMs) override;
    int64_t nowMs() override;

    void messageBox(const std::string& text) override;
    void beep() override;

    void outputAppend(const std::string& text) override;
    void outputNewLine() override;
    void outputClear() override;
    void outputBackground(uint32_t rgb) override;
    void consoleAppend(const std::string& text, bool scroll) override;
    void consoleNewLine() override;
    void consoleBackspace() override;
    void consoleClear() override;
    void consoleBackground(uint32_t rgb) override;

    void showOutputTab(bool bringToFront) override;
    void showCanvasTab() override;

    void statusLabels(int x, int y, int d, int w, int32_t colour) override;
    void coordinateLabels(const int (&values)[10]) override;
    void canvasChanged(bool recreated) override;
    void canvasImageSize(int& width, int& height) override;
    void canvasCursor(int shape) override;
    void busyCursor(bool on) override;

    void machineStateChanged(int state) override;
    void runtimeError(int location, const std::string& text) override;
    void traceHeading(const std::string& heading) override;
    void traceReady() override;
    void memoryDisplayRefresh() override;

private:
    struct Pane {
        QPlainTextEdit* widget = nullptr;
        std::string pending; // appended since the last flush
        bool scroll = false; // the end must be brought into view
        int64_t dropped = 0; // lines let go to keep within the limit
        bool noted = false;  // the first line of the pane says how many
    };
    void keepPending(Pane& pane);
    void applyPane(Pane& pane);
    void readStatus();
    void applyStatus();
    static int64_t coarseMs();

    HostWindow& window_;
    Pane output_, console_;
    std::optional<Wait> waiting_;
    int64_t waitSeenMs_ = 0;
    std::array<int32_t, 5> status_{};
    std::array<int32_t, 5> shownStatus_{};
    bool statusDirty_ = false;
    bool statusShown_ = false;
    bool canvasDirty_ = false;
    int busy_ = 0;
    int64_t lastFlush_ = 0;
    int64_t lastRepaint_ = 0;

    void startTicks();
    void stopTicks();
    void tickLoop();
    // Raised by the ticker, lowered by processEvents; raised for good while no ticker runs, so
    // that without one the machine calls at every line end.
    EventTicks ticks_;
    bool ticking_ = false; // the window's own view: the ticker runs for this run
    // Shared with the ticker thread, under tickMutex_.
    std::mutex tickMutex_;
    std::condition_variable tickWake_;
    bool tickOn_ = false;
    bool tickQuit_ = false;
    std::thread ticker_;
};

} // namespace skelmar::environment

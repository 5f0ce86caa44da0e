#pragma once
// The machine's window in the browser. The machine runs in a Web Worker; what it shows goes to
// the page as messages (batched, so that a program writing a character at a time does not post
// one message per character), and what the learner does comes back through an event ring in
// shared memory that the worker reads between lines and blocks on while the program waits.

#include "host.h"
#include "machine.h"
#include "stepper.h"

#include <cstdint>
#include <string>

namespace skelmar::web {

class WebHost : public machine::Host {
public:
    WebHost();

    machine::Machine* machine = nullptr;
    environment::Stepper* stepper = nullptr;
    bool virtualTime = false;

    // Forgets what the last run left behind: the clock, pending messages.
    void runStarts();
    // Sends what is pending and the final frame.
    void runEnds();

    int64_t nowMs() override;
    void processEvents() override;
    void idle(Wait kind, int64_t remainingMs) override;
    void messageBox(const std::string& text) override;
    void beep() override;
    void outputAppend(const std::string& text) override { op('o', text); }
    void outputNewLine() override { op('n', {}); }
    void outputClear() override { op('x', {}); }
    void outputBackground(uint32_t rgb) override { op('b', std::to_string(rgb)); }
    void consoleAppend(const std::string& text, bool scroll) override { op('O', text); }
    void consoleNewLine() override { op('N', {}); }
    void consoleBackspace() override { op('B', {}); }
    void consoleClear() override { op('X', {}); }
    void consoleBackground(uint32_t rgb) override { op('G', std::to_string(rgb)); }
    void showOutputTab(bool bringToFront) override { op('T', bringToFront ? "1" : "0"); }
    void showCanvasTab() override { op('C', {}); }
    void statusLabels(int x, int y, int d, int w, int32_t colour) override;
    void coordinateLabels(const int (&values)[10]) override;
    void canvasChanged(bool recreated) override { canvasDirty_ = true; }
    void canvasImageSize(int& width, int& height) override;
    void canvasCursor(int shape) override { op('c', std::to_string(shape)); }
    void machineStateChanged(int state) override { op('s', std::to_string(state)); }

    // A pause the stepper asked for: the source line and the values in scope go to the page.
    void pauseAt(int sourceLine, const std::string& values);

    // The size the page shows the canvas at, for mouse positions.
    int shownWidth = 0, shownHeight = 0;

private:
    // One display operation: a letter and its text, framed by its length.
    void op(char kind, const std::string& text);
    void flush(bool frame);
    void drainEvents();
    void sendFrame();

    std::string batch_;
    bool canvasDirty_ = false;
    double lastFlush_ = 0;
    double lastFrame_ = 0;
    int64_t waitedMs_ = 0;
    double realStart_ = 0;
    Host::EventTicks ticks_;
};

// The canvas as RGBA bytes for the page's ImageData; null when there is no canvas yet.
const unsigned char* canvasRgba(machine::Machine& m, int& width, int& height);

} // namespace skelmar::web

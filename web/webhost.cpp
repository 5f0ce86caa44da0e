#include "webhost.h"

#include <emscripten.h>

#include <algorithm>

// The worker's side of the page link, in JavaScript. `skRing` is an Int32Array over the shared
// event ring the page writes (see ring.js); `skPost` posts a message to the page.
EM_JS(void, skj_post_ops, (const char* data, int length), {
    self.skPost({t: 'ops', data: HEAPU8.slice(data, data + length)});
});
EM_JS(void, skj_post_frame, (const unsigned char* data, int width, int height), {
    self.skPost({t: 'frame', w: width, h: height, pixels: HEAPU8.slice(data, data + width * height * 4)});
});
EM_JS(void, skj_post_message, (const char* data, int length), {
    self.skPost({t: 'message', data: HEAPU8.slice(data, data + length)});
});
// Copies up to `max` events (eight integers each) into `into`; returns how many.
EM_JS(int, skj_take, (int* into, int max), {
    return self.skTake(into >> 2, max);
});
// Blocks until the page writes an event or `ms` pass (polls in slices without shared memory).
EM_JS(void, skj_wait, (double ms), {
    self.skWait(ms);
});
// Blocks until the page has answered a message box.
EM_JS(void, skj_wait_answer, (), {
    self.skWaitAnswer();
});

namespace skelmar::web {

namespace {

// Events the page writes, in ring.js's numbering.
enum Event : int {
    KeyDown = 1, KeyUp, CharTyped, MouseMove, MouseDown, MouseUp, Halt, Pause, Continue, StepLine, StepOver,
    CanvasShown,
};
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4, ModDouble = 8;

// A virtual clock also advances with the work done, as the command-line tool's does, so that both
// give a polling program the same times.
constexpr uint64_t CyclesPerVirtualMs = 100000;

// Display updates go to the page at about the display's pace.
constexpr double FlushMs = 16;

} // namespace

WebHost::WebHost()
{
    // Events come at the display-update threshold and in every wait: a worker has no timer that
    // could interrupt a compute loop sooner, and needs none (halt then takes a few milliseconds).
    eventsEachLine = true;
    eventTicks = &ticks_;
    showsStatus = true;
}

void WebHost::runStarts()
{
    batch_.clear();
    waitedMs_ = 0;
    realStart_ = emscripten_get_now();
    lastFlush_ = lastFrame_ = 0;
    canvasDirty_ = true;
}

void WebHost::runEnds()
{
    flush(true);
}

int64_t WebHost::nowMs()
{
    if (virtualTime)
        return waitedMs_ + static_cast<int64_t>((machine ? machine->cycles : 0) / CyclesPerVirtualMs);
    return static_cast<int64_t>(emscripten_get_now() - realStart_);
}

void WebHost::op(char kind, const std::string& text)
{
    batch_ += kind;
    batch_ += std::to_string(text.size());
    batch_ += ':';
    batch_ += text;
}

void WebHost::statusLabels(int x, int y, int d, int w, int32_t colour)
{
    op('L', std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(d) + ',' + std::to_string(w) + ',' +
                std::to_string(colour));
}

void WebHost::coordinateLabels(const int (&values)[10])
{
    std::string s;
    for (int v : values)
        s += std::to_string(v) + ',';
    op('R', s);
}

void WebHost::canvasImageSize(int& width, int& height)
{
    width = shownWidth;
    height = shownHeight;
}

void WebHost::flush(bool frame)
{
    if (!batch_.empty()) {
        skj_post_ops(batch_.data(), static_cast<int>(batch_.size()));
        batch_.clear();
    }
    if (frame && canvasDirty_)
        sendFrame();
    lastFlush_ = emscripten_get_now();
}

void WebHost::sendFrame()
{
    if (!machine)
        return;
    canvasDirty_ = false;
    lastFrame_ = emscripten_get_now();
    int width = 0, height = 0;
    const unsigned char* rgba = canvasRgba(*machine, width, height);
    if (rgba && width > 0 && height > 0)
        skj_post_frame(rgba, width, height);
}

void WebHost::drainEvents()
{
    if (!machine)
        return;
    machine::Machine& m = *machine;
    int events[8 * 64];
    for (;;) {
        const int n = skj_take(events, 64);
        for (int i = 0; i < n; ++i) {
            const int* e = events + 8 * i;
            switch (e[0]) {
            case KeyDown:
                m.keyDown(e[1], e[2] & ModShift, e[2] & ModAlt, e[2] & ModCtrl);
                break;
            case KeyUp:
                m.keyUp(e[1]);
                break;
            case CharTyped:
                m.charTyped(e[1]);
                break;
            case MouseMove:
                m.mouseMove(e[1], e[2]);
                break;
            case MouseDown:
                m.mouseDown(e[1], e[2], e[3], e[4] & ModShift, e[4] & ModAlt, e[4] & ModCtrl, e[4] & ModDouble);
                break;
            case MouseUp:
                m.mouseUp(e[1]);
                break;
            case Halt:
                if (m.state == machine::Running)
                    m.setState(machine::HaltRequested);
                break;
            case Pause:
                if (m.state == machine::Running && !m.paused) {
                    m.paused = true;
                    if (stepper)
                        stepper->showNextPause();
                }
                break;
            case Continue:
                if (m.paused) {
                    m.paused = false;
                    if (stepper)
                        stepper->continueRun();
                }
                break;
            case StepLine:
            case StepOver:
                if (stepper) {
                    if (m.paused) {
                        m.paused = false;
                        stepper->continueRun();
                    }
                    if (e[0] == StepLine)
                        stepper->stepLine();
                    else
                        stepper->stepOver();
                }
                break;
            case CanvasShown:
                shownWidth = e[1];
                shownHeight = e[2];
                m.canvas.iw = e[1];
                m.canvas.ih = e[2];
                break;
            default:
                break;
            }
        }
        if (n < 64)
            break;
    }
}

void WebHost::processEvents()
{
    ticks_.lower();
    drainEvents();
    const double now = emscripten_get_now();
    if (now - lastFlush_ >= FlushMs)
        flush(now - lastFrame_ >= FlushMs);
}

void WebHost::idle(Wait kind, int64_t remainingMs)
{
    // Whatever the program waits for, the learner sees everything it did before; a program
    // pausing many times a second still gets frames at the display's pace only.
    const double now = emscripten_get_now();
    if (remainingMs < 0 || now - lastFlush_ >= FlushMs)
        flush(remainingMs < 0 || now - lastFrame_ >= FlushMs);
    if (virtualTime && (remainingMs >= 0 || kind == Wait::Time)) {
        waitedMs_ += remainingMs >= 0 ? std::max<int64_t>(remainingMs, 1) : 1;
        drainEvents();
        return;
    }
    skj_wait(remainingMs >= 0 ? static_cast<double>(std::min<int64_t>(remainingMs, 50)) : 50.0);
    drainEvents();
}

void WebHost::messageBox(const std::string& text)
{
    flush(true);
    skj_post_message(text.data(), static_cast<int>(text.size()));
    skj_wait_answer();
}

void WebHost::pauseAt(int sourceLine, const std::string& values)
{
    op('P', std::to_string(sourceLine) + '\n' + values);
    flush(true);
}

void WebHost::beep()
{
    op('!', {});
}

} // namespace skelmar::web

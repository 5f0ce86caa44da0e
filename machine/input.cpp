// Keyboard, mouse, time and the text panes: the instructions that read them and the window
// events that feed the key state table and the key buffer.
//
// The window writes the table and the buffer only from inside a message-processing call, so
// the instructions here see them change only where they process messages themselves.

#include "PCodeTypes.h"
#include "colours.h"
#include "keynames.h"
#include "machine.h"


namespace skelmar::machine {

namespace {

bool inKeyTable(int64_t k) { return k >= KeyTableLow && k <= KeyTableHigh; }

// Background colour of a pane as 0xRRGGBB.
uint32_t paneColour(int32_t colourValue) { return toQRgb(colourValue) & 0xFFFFFFu; }

// Key state table index of a mouse button; 0 for a button the machine does not know.
int buttonEntry(int button)
{
    switch (button) {
    case LeftButton: return query::LeftMouse;
    case RightButton: return query::RightMouse;
    case MiddleButton: return query::MiddleMouse;
    default: return 0;
    }
}

// One axis of the screen-to-virtual mapping, halves to even.
int32_t screenToVirtual(int s, int32_t origin, int32_t size, int screenSize)
{
    const int64_t v = realmath::divideRounded(static_cast<int64_t>(s) * size, screenSize);
    return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(origin));
}

} // namespace

// ---- the key buffer ring ------------------------------------------------------------------
//
// The ring lives in memory where the program can reach it, so every position is read afresh.
// A buffer the program has damaged (a position outside the ring, or the ring outside memory)
// faults as a run-time error: taking from a ring whose write position lies outside it would
// otherwise go round for ever.

namespace {

struct Ring {
    int64_t b = 0; // buffer address
    int64_t e = 0; // last ring cell
    int64_t r = 0; // read position
    int64_t w = 0; // write position
};

bool ringAt(Machine& m, Ring& ring)
{
    const int32_t b = m.cell(1);
    if (b == 0)
        return false;
    ring.b = b;
    ring.e = m.cell(ring.b);
    ring.r = m.cell(ring.b + 1);
    ring.w = m.cell(ring.b + 2);
    const int64_t first = ring.b + 3;
    if (ring.e < first || ring.e > MemoryHigh || ring.r < first || ring.r > ring.e || ring.w < first || ring.w > ring.e)
        throw RunFault{OtherRunError};
    return true;
}

int64_t ringCount(const Ring& ring)
{
    if (ring.r <= ring.w)
        return ring.w - ring.r;
    return (ring.e - ring.r + 1) + (ring.w - ring.b - 3);
}

} // namespace

bool Machine::bufferAdd(int ch)
{
    Ring ring;
    if (!ringAt(*this, ring))
        return false;
    const int64_t next = ring.w == ring.e ? ring.b + 3 : ring.w + 1;
    if (next == ring.r)
        return false;
    cell(ring.w) = ch;
    cell(ring.b + 2) = static_cast<int32_t>(next);
    ring.w = next;
    // Only what shows as a character is echoed: Escape, the arrows' control codes and the like
    // still reach the buffer, but would stand in the console as empty boxes.
    if (keyEcho && (ch == 13 || (ch >= 32 && ch != 127 && (ch < 128 || ch >= 160)))) {
        host.consoleAppend(std::string(1, static_cast<char>(ch)), false);
        tapPane(ConsoleAppend, std::string(1, static_cast<char>(ch)));
    }
    key(0) = static_cast<int32_t>(ringCount(ring));
    return true;
}

bool Machine::bufferBackspace()
{
    Ring ring;
    if (!ringAt(*this, ring) || ring.w == ring.r)
        return false;
    ring.w = ring.w == ring.b + 3 ? ring.e : ring.w - 1;
    cell(ring.b + 2) = static_cast<int32_t>(ring.w);
    if (keyEcho) {
        host.consoleBackspace();
        tapPane(ConsoleBackspace, std::string());
    }
    key(0) = static_cast<int32_t>(ringCount(ring));
    return true;
}

int Machine::bufferTake()
{
    Ring ring;
    if (!ringAt(*this, ring) || ring.r == ring.w)
        return -1;
    const int ch = cell(ring.r);
    ring.r = ring.r == ring.e ? ring.b + 3 : ring.r + 1;
    cell(ring.b + 1) = static_cast<int32_t>(ring.r);
    key(0) = static_cast<int32_t>(ringCount(ring));
    return ch;
}

int Machine::bufferCount()
{
    Ring ring;
    if (!ringAt(*this, ring))
        return 0;
    return static_cast<int>(ringCount(ring));
}

size_t Machine::typeWhatFits(const std::string& text)
{
    const int32_t b = peek(1);
    if (b == 0)
        return 0;
    const int capacity = peek(b) - b - 3;
    size_t typed = 0;
    while (typed < text.size() && bufferCount() < capacity)
        charTyped(static_cast<unsigned char>(text[typed++]));
    return typed;
}

void Machine::bufferEmpty()
{
    // Needs only the buffer's address, so it also mends damaged positions.
    const int64_t b = cell(1);
    if (b == 0)
        return;
    cell(b + 1) = static_cast<int32_t>(b + 3);
    cell(b + 2) = static_cast<int32_t>(b + 3);
}

// ---- window events ----------------------------------------------------------------------

void Machine::keyDown(int k, bool shift, bool alt, bool ctrl)
{
    if (tap) [[unlikely]]
        tap->event(*this, 0, k, 0, 0, (shift ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0));
    if (state != Running || k <= 0 || k > 255)
        return;
    const int v = shiftValue(shift, alt, ctrl);
    key(query::Key) = k;
    key(query::KeyShift) = v;
    key(k) = v;
}

void Machine::keyUp(int k)
{
    if (tap) [[unlikely]]
        tap->event(*this, 1, k, 0, 0, 0);
    if (state != Running || k <= 0 || k > 255)
        return;
    if (key(k) > 0)
        key(k) = -key(k);
    // ?key may already be negative from releasing another key after this one was pressed; the
    // shift value still belongs to this key, so it must go negative with it.
    int32_t& last = key(query::Key);
    const int32_t lastKey = last < 0 ? -last : last; // always -1 or a key code: no overflow
    int32_t& shiftEntry = key(query::KeyShift);
    if (k == lastKey && shiftEntry > 0)
        shiftEntry = -shiftEntry;
    last = -lastKey;
}

void Machine::charTyped(int ch)
{
    if (tap) [[unlikely]]
        tap->event(*this, 2, ch, 0, 0, 0);
    // The window delivers code-page characters 1..255.
    if (state != Running || ch <= 0 || ch > 255)
        return;
    try {
        if (cell(1) == 0)
            return;
        const bool done = ch == 8 ? bufferBackspace() : bufferAdd(ch);
        if (!done)
            host.beep();
    } catch (const RunFault&) {
        // A buffer pointer the program has damaged takes no characters; the program's own
        // reads report the fault.
    }
}

// Mouse positions arrive in pixels of the on-screen canvas image. Without an image (iw or ih
// 0: a headless host) a position is taken as a pixel of the bitmap itself.
void Machine::mouseMove(int sx, int sy)
{
    if (tap) [[unlikely]]
        tap->event(*this, 3, sx, sy, 0, 0);
    if (state != Running)
        return;
    const int w = canvas.iw > 0 ? canvas.iw : canvas.rw;
    const int h = canvas.ih > 0 ? canvas.ih : canvas.rh;
    if (w <= 0 || h <= 0)
        return;
    key(query::MouseX) = screenToVirtual(sx, canvas.cx, canvas.cw, w);
    key(query::MouseY) = screenToVirtual(sy, canvas.cy, canvas.ch, h);
}

void Machine::mouseDown(int button, int sx, int sy, bool shift, bool alt, bool ctrl, bool doubleClick)
{
    if (tap) [[unlikely]]
        tap->event(*this, 4, button, sx, sy, (shift ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0) | (doubleClick ? 8 : 0));
    const int entry = buttonEntry(button);
    if (state != Running || entry == 0)
        return;
    const int v = clickValue(button, shift, alt, ctrl, doubleClick);
    key(entry) = v;
    key(query::Click) = v;
    const int w = canvas.iw > 0 ? canvas.iw : canvas.rw;
    const int h = canvas.ih > 0 ? canvas.ih : canvas.rh;
    if (w <= 0 || h <= 0)
        return;
    key(query::ClickX) = screenToVirtual(sx, canvas.cx, canvas.cw, w);
    key(query::ClickY) = screenToVirtual(sy, canvas.cy, canvas.ch, h);
}

void Machine::mouseUp(int button)
{
    if (tap) [[unlikely]]
        tap->event(*this, 5, button, 0, 0, 0);
    const int entry = buttonEntry(button);
    if (state != Running || entry == 0)
        return;
    if (key(entry) > 0)
        key(entry) = -key(entry);
    int32_t& click = key(query::Click);
    if (click > 0 && (click & button) != 0)
        click = -click;
}

// ---- instructions -----------------------------------------------------------------------

// What a TDET on `entry` waits for. Entries -8..-1 are the mouse's buttons, click and position,
// but `detect(?key, 0)` before any key was pressed waits on entry -1 too (the value ?key holds):
// the program means a key press.
Host::Wait Machine::waitKind(int entry) const
{
    if (entry == 0)
        return Host::Wait::Characters;
    if (entry >= -8 && entry <= -1 && !(keyQueryRead && keyQueryValue == entry))
        return Host::Wait::Mouse;
    return Host::Wait::Key;
}

void Machine::execInput(int code)
{
    using namespace op;
    switch (code) {
    case KECH:
        keyEcho = pop() != 0;
        break;
    case OUTP: {
        const int32_t front = pop(), colour = pop(), clear = pop();
        if (clear != 0)
            host.outputClear(), tapPane(OutputClear, std::string());
        host.outputBackground(paneColour(colour));
        tapPane(OutputBackground, std::string(), paneColour(colour));
        if (front != 0)
            host.showOutputTab(true);
        else if (settings.integratedCanvas)
            host.showCanvasTab();
        host.processEvents();
        break;
    }
    case CONS: {
        const int32_t colour = pop(), clear = pop();
        if (clear != 0)
            host.consoleClear(), tapPane(ConsoleClear, std::string());
        host.consoleBackground(paneColour(colour));
        tapPane(ConsoleBackground, std::string(), paneColour(colour));
        host.processEvents();
        break;
    }
    case TIME:
        push(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(clock() - startTime))));
        host.processEvents();
        break;
    case TSET: {
        const int32_t t = pop();
        startTime = clock() - t;
        host.processEvents();
        break;
    }
    case WAIT: {
        const int32_t t = pop();
        const int64_t start = clock();
        while (state == Running) {
            host.processEvents();
            const int64_t remaining = t - (clock() - start);
            if (remaining <= 0 || state != Running)
                break;
            host.idle(Host::Wait::Time, remaining);
        }
        break;
    }
    case TDET: {
        const int32_t t = pop();
        int32_t& k = top();
        const int entry = inKeyTable(k) ? k : 27;
        const int64_t start = clock();
        int32_t result = -1;
        while (key(entry) <= 0 && state == Running) {
            int64_t remaining = -1;
            if (t != 0) {
                remaining = t - (clock() - start);
                if (remaining <= 0) {
                    result = 0;
                    break;
                }
            }
            host.processEvents();
            if (key(entry) > 0 || state != Running)
                break;
            host.idle(waitKind(entry), remaining);
        }
        k = result;
        break;
    }
    case INPT: {
        int32_t& k = top();
        const bool keyQuery = k == query::Key || k == query::KeyShift;
        k = inKeyTable(k) ? key(k) : 0;
        keyQueryRead = keyQuery;
        keyQueryValue = k;
        break;
    }
    case ICLR: {
        const int32_t k = pop();
        if (!inKeyTable(k))
            break;
        key(k) = -1;
        if (k == 0)
            bufferEmpty();
        break;
    }
    case BUFR: {
        int32_t& n = top();
        if (n > 0)
            n = newBuffer(n);
        break;
    }
    case READ: {
        int32_t& n = top();
        std::string s;
        for (int32_t i = 0; i < n; ++i) {
            const int ch = bufferTake();
            if (ch == -1)
                break;
            s.push_back(static_cast<char>(ch));
        }
        n = newString(s);
        break;
    }
    case RDLN: {
        std::string s;
        for (;;) {
            const int ch = bufferTake();
            if (ch != -1 && ch != 13)
                s.push_back(static_cast<char>(ch));
            host.processEvents();
            if (ch == 13 || state != Running)
                break;
            if (ch == -1)
                host.idle(Host::Wait::Line, -1);
        }
        push(0);
        top() = newString(s);
        break;
    }
    default:
        break;
    }
}

} // namespace skelmar::machine

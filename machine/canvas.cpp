// Turtle and canvas graphics: the virtual-to-pixel mapping, the turtle's movement, the drawing
// instructions and the canvas reset at run start.

#include "colours.h"
#include "fill.h"
#include "machine.h"
#include "PCodeTypes.h"
#include "text.h"

#include <algorithm>

namespace skelmar::machine {

namespace {

// Turtle block attributes.
enum Attribute : int { TurtleX = 1, TurtleY = 2, TurtleD = 3, TurtleW = 4, TurtleC = 5 };

// Wrapped 32-bit arithmetic without undefined behaviour.
inline int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Remainder with the sign of a (b != 0); the one quotient that overflows has remainder 0.
inline int32_t rem(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

using realmath::divideRounded;

// round(a * b / d) with a * b first wrapped to 32 bits, as every canvas rescaling is formed.
inline int32_t scaled(int32_t a, int32_t b, int32_t d) { return wrap(divideRounded(mul(a, b), d)); }

inline int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Whether all attributes of the turtle block lie in memory: the canvas reset must not fault on
// a turtle address that a previous run left behind.
bool turtleInMemory(Machine& m)
{
    const int64_t t = m.peek(0);
    return Machine::inMemory(t + TurtleX) && Machine::inMemory(t + TurtleC);
}

// ---- the bitmap

bool inside(const CanvasState& c, Point p)
{
    return p.x >= 0 && p.y >= 0 && p.x < c.rw && p.y < c.rh;
}

// A white bitmap of w x h pixels, the resolution registers set to it. One of that size is wiped
// in place; any other is dropped, and the first use makes the new one white.
void blankBitmap(Machine& m, int w, int h)
{
    CanvasState& c = m.canvas;
    if (!c.pixels.isNull() && c.pixels.width() == w && c.pixels.height() == h)
        c.pixels.fill(Bitmap::White);
    else if (!c.pixels.isNull())
        c.pixels = Bitmap();
    c.rw = w;
    c.rh = h;
    m.host.canvasChanged(true);
}

void sendCoordinateLabels(Machine& m)
{
    const CanvasState& c = m.canvas;
    const int values[10] = {
        c.cx, wrap(floorHalf(int64_t(c.cx) + c.hx)), c.hx, wrap(floorHalf(int64_t(c.hx) + c.cx + c.cw)),
        wrap(int64_t(c.cx) + c.cw - 1),
        c.cy, wrap(floorHalf(int64_t(c.cy) + c.hy)), c.hy, wrap(floorHalf(int64_t(c.hy) + c.cy + c.ch)),
        wrap(int64_t(c.cy) + c.ch - 1),
    };
    m.host.coordinateLabels(values);
}

void setCanvas(CanvasState& c, int32_t x, int32_t y, int32_t w, int32_t h)
{
    c.cx = x;
    c.cy = y;
    c.cw = w;
    c.ch = h;
    c.hx = add(x, w / 2);
    c.hy = add(y, h / 2);
}

// ---- turtle movement

void remember(Machine& m)
{
    CanvasState& c = m.canvas;
    c.newest = (c.newest + 1) % RememberedPointCount;
    c.points[static_cast<size_t>(c.newest)] = c.toPixel(m.turtle(TurtleX), m.turtle(TurtleY));
}

void moveTo(Machine& m, int32_t x, int32_t y)
{
    m.turtle(TurtleX) = x;
    m.turtle(TurtleY) = y;
    remember(m);
}

void drawTo(Machine& m, int32_t x, int32_t y)
{
    if (m.penDown) {
        CanvasState& c = m.canvas;
        const Point from = c.toPixel(m.turtle(TurtleX), m.turtle(TurtleY));
        const Point to = c.toPixel(x, y);
        // There and back paints what one line paints: a line's pixels do not depend on its
        // direction, and both ends are painted.
        drawLine(c.bitmap(), from, to, toQRgb(m.turtle(TurtleC)), m.turtle(TurtleW));
        m.host.canvasChanged(false);
    }
    moveTo(m, x, y);
}

// Displacement round(sin θ × n), round(cos θ × n) for the turtle's direction. The direction is
// first reduced to one turn, which changes θ by whole turns only.
void step(Machine& m, int32_t n, int32_t& dx, int32_t& dy)
{
    const int64_t turn = m.angles < 0 ? -int64_t(m.angles) : m.angles;
    int64_t d = m.turtle(TurtleD) % turn;
    if (d < 0)
        d += turn;
    realmath::Heading& e = m.canvas.directions[static_cast<size_t>(d) % m.canvas.directions.size()];
    if (e.angles != m.angles || e.d != d)
        e = realmath::heading(static_cast<int32_t>(d), m.angles);
    realmath::displacement(e, n, dx, dy);
}

// ---- shapes

// The last n remembered points, oldest first.
void lastPoints(CanvasState& c, int n)
{
    c.shape.clear();
    for (int k = n - 1; k >= 0; --k)
        c.shape.push_back(c.points[static_cast<size_t>((c.newest - k + RememberedPointCount) % RememberedPointCount)]);
}

void ellipse(Machine& m, int32_t rx, int32_t ry, bool filled)
{
    CanvasState& c = m.canvas;
    const int32_t x = m.turtle(TurtleX);
    const int32_t y = m.turtle(TurtleY);
    const Point a = c.toPixel(sub(x, rx), sub(y, ry));
    const Point b = c.toPixel(add(x, rx), add(y, ry));
    drawEllipse(c.bitmap(), a, b, filled, m.turtle(TurtleW), toQRgb(m.turtle(TurtleC)));
    m.host.canvasChanged(false);
}

void box(Machine& m, int32_t bw, int32_t bh, int32_t k, bool border)
{
    CanvasState& c = m.canvas;
    const int32_t x = m.turtle(TurtleX);
    const int32_t y = m.turtle(TurtleY);
    const uint32_t fill = toQRgb(k);
    c.shape.assign({c.toPixel(x, y), c.toPixel(add(x, bw), y), c.toPixel(add(x, bw), add(y, bh)),
                    c.toPixel(x, add(y, bh)), c.toPixel(x, y)});
    Bitmap& r = c.bitmap();
    if (border)
        drawPolygon(r, c.shape.data(), c.shape.size(), toQRgb(m.turtle(TurtleC)), m.turtle(TurtleW), fill);
    else
        drawPolygon(r, c.shape.data(), c.shape.size(), fill, 1, fill);
    m.host.canvasChanged(false);
}

void print(Machine& m, const std::string& text, int32_t code, int32_t size)
{
    CanvasState& c = m.canvas;
    if (code >= 0 && code <= 255)
        c.fontCode = code;
    // Points on a 96 dpi canvas, as the classic screen measures them.
    const int64_t points = std::clamp<int64_t>(size, 1, 100000);
    const int pixels = static_cast<int>(divideRounded(points * 96, 72));
    std::string error;
    if (!drawText(c.bitmap(), c.toPixel(m.turtle(TurtleX), m.turtle(TurtleY)), text, c.fontCode, pixels,
                  toQRgb(m.turtle(TurtleC)), error)) {
        m.host.incompleteInstallation(error);
        return;
    }
    m.host.canvasChanged(false);
}

void checkResolution(int32_t w, int32_t h)
{
    if (w < 1 || h < 1)
        throw RunFault{NumericalRange};
    if (w > MaxResolutionSide || h > MaxResolutionSide || int64_t(w) * h > MaxResolutionPixels)
        throw RunFault{OutOfMemory};
}

} // namespace

Point CanvasState::toPixel(int32_t x, int32_t y) const
{
    return {scaled(sub(x, cx), rw, cw), scaled(sub(y, cy), rh, ch)};
}

Bitmap& CanvasState::bitmap()
{
    if (pixels.width() != rw || pixels.height() != rh || pixels.isNull())
        pixels.resize(rw, rh); // on failure the shapes find an empty bitmap and draw nothing
    return pixels;
}

const Bitmap& canvasImage(Machine& machine)
{
    return machine.canvas.bitmap();
}

void Machine::resetCanvas(bool blank)
{
    CanvasState& c = canvas;
    angles = 360;

    const int size = settings.startCanv == 500 || settings.startCanv == 2000 ? settings.startCanv : 1000;
    const int origin = size == 2000 ? -1000 : 0;
    setCanvas(c, origin, origin, size, size);
    c.rw = c.rh = size;
    // A bitmap is white when it is made, so the blank fill is already done here. The bitmap is
    // made at its first use; one of the right size that nobody else shares is only wiped.
    (void)blank;
    blankBitmap(*this, size, size);
    c.fontCode = 0;

    sendCoordinateLabels(*this);
    host.processEvents();

    if (turtleInMemory(*this)) {
        turtle(TurtleX) = c.hx;
        turtle(TurtleY) = c.hy;
        turtle(TurtleD) = 0;
        turtle(TurtleW) = 2;
        turtle(TurtleC) = 0;
        host.statusLabels(c.hx, c.hy, 0, 2, 0);
    }
    host.canvasImageSize(c.iw, c.ih);
    if (tap) [[unlikely]] {
        c.iw = static_cast<int>(tap->reading(c.iw));
        c.ih = static_cast<int>(tap->reading(c.ih));
    }

    updating = true;
    penDown = true;
    keyEcho = true;
    halt = false;

    c.points.fill(c.toPixel(c.hx, c.hy));
    c.newest = 0;

    if (settings.showCanvas && settings.integratedCanvas)
        host.showCanvasTab();
}

void Machine::execCanvas(int code)
{
    using namespace op;
    CanvasState& c = canvas;
    switch (code) {
    case PRNT: {
        const int32_t z = pop();
        const int32_t f = pop();
        const std::string s = readString(pop(), true);
        print(*this, s, f, z);
        break;
    }
    case CANV: {
        const int32_t h = pop();
        const int32_t w = pop();
        const int32_t y = pop();
        const int32_t x = pop();
        if (w > 1 && h > 1) {
            const Point p = c.toPixel(turtle(TurtleX), turtle(TurtleY));
            setCanvas(c, x, y, w, h);
            sendCoordinateLabels(*this);
            turtle(TurtleX) = add(scaled(w, p.x, c.rw), x);
            turtle(TurtleY) = add(scaled(h, p.y, c.rh), y);
        }
        break;
    }
    case RESO: {
        const int32_t h = pop();
        const int32_t w = pop();
        checkResolution(w, h);
        // The size the bitmap has already (the start-up code asks for it) needs no new one;
        // any other is allocated here, so that a size that cannot be had fails at this RESO.
        const bool same = w == c.rw && h == c.rh;
        if (!same && !c.pixels.resize(w, h))
            throw RunFault{OutOfMemory};
        for (Point& p : c.points)
            p = Point{scaled(w, p.x, c.rw), scaled(h, p.y, c.rh)};
        if (same) {
            blankBitmap(*this, w, h);
            break;
        }
        c.rw = w;
        c.rh = h;
        // A window that keeps the picture's proportions shows a new shape in a new rectangle:
        // mouse positions arrive in its pixels.
        host.canvasImageSize(c.iw, c.ih);
        host.canvasChanged(true);
        break;
    }
    case PIXC: {
        const int32_t y = pop();
        const Point p = c.toPixel(top(), y);
        top() = inside(c, p) ? fromQRgb(c.bitmap().pixel(p.x, p.y)) : OutsideCanvasColour;
        break;
    }
    case PIXS: {
        const int32_t k = pop();
        const int32_t y = pop();
        const Point p = c.toPixel(pop(), y);
        if (inside(c, p) && !c.bitmap().isNull()) {
            c.bitmap().setPixel(p.x, p.y, toQRgb(k));
            host.canvasChanged(false);
        }
        break;
    }
    case ANGL: {
        const int32_t n = pop();
        if (n == 0)
            throw RunFault{DivisionByZero};
        turtle(TurtleD) = realmath::convertDirection(turtle(TurtleD), angles, n);
        angles = n;
        break;
    }
    case CURS:
        host.canvasCursor(pop());
        host.processEvents();
        break;
    case HOME:
        moveTo(*this, c.hx, c.hy);
        turtle(TurtleD) = 0;
        break;
    case SETX: {
        const int32_t x = pop();
        moveTo(*this, x, turtle(TurtleY));
        break;
    }
    case SETY: {
        const int32_t y = pop();
        moveTo(*this, turtle(TurtleX), y);
        break;
    }
    case SETD: turtle(TurtleD) = pop(); break;
    case THIK: turtle(TurtleW) = pop(); break;
    case COLR: turtle(TurtleC) = pop(); break;
    case RGB: top() = rgbOfColourCode(top()); break;
    case TOXY: {
        const int32_t y = pop();
        const int32_t x = pop();
        moveTo(*this, x, y);
        break;
    }
    case MVXY: case DRXY: {
        const int32_t dy = pop();
        const int32_t dx = pop();
        const int32_t x = add(turtle(TurtleX), dx);
        const int32_t y = add(turtle(TurtleY), dy);
        if (code == MVXY)
            moveTo(*this, x, y);
        else
            drawTo(*this, x, y);
        break;
    }
    case FWRD: case BACK: {
        int32_t dx, dy;
        step(*this, pop(), dx, dy);
        if (code == FWRD)
            drawTo(*this, add(turtle(TurtleX), dx), sub(turtle(TurtleY), dy));
        else
            drawTo(*this, sub(turtle(TurtleX), dx), add(turtle(TurtleY), dy));
        break;
    }
    case LEFT: case RGHT: {
        const int32_t n = rem(pop(), angles);
        int32_t& d = turtle(TurtleD);
        d = rem(code == LEFT ? sub(add(d, angles), n) : add(add(d, angles), n), angles);
        break;
    }
    case TURN: {
        const int32_t y = pop();
        const int32_t x = pop();
        turtle(TurtleD) = realResult(realmath::bearing(x, y, angles));
        break;
    }
    case RMBR: remember(*this); break;
    case FRGT: {
        const int64_t n = pop();
        c.newest = static_cast<int>(((c.newest - n) % RememberedPointCount + RememberedPointCount) % RememberedPointCount);
        break;
    }
    case POLY: case PFIL: {
        const int32_t n = pop();
        if (n < 2 || n > RememberedPointCount)
            break;
        lastPoints(c, n);
        const uint32_t colour = toQRgb(turtle(TurtleC));
        if (code == POLY) {
            // Back to the second newest point, so that the newest end is painted too.
            c.shape.push_back(c.points[static_cast<size_t>((c.newest + RememberedPointCount - 1) % RememberedPointCount)]);
            drawPolyline(c.bitmap(), c.shape.data(), c.shape.size(), colour, turtle(TurtleW));
        } else {
            drawPolygon(c.bitmap(), c.shape.data(), c.shape.size(), colour, 1, colour);
        }
        host.canvasChanged(false);
        break;
    }
    case CIRC: case BLOT: {
        const int32_t r = pop();
        ellipse(*this, r, r, code == BLOT);
        break;
    }
    case ELPS: case EBLT: {
        const int32_t ry = pop();
        const int32_t rx = pop();
        ellipse(*this, rx, ry, code == EBLT);
        break;
    }
    case BOX: {
        const int32_t b = pop();
        const int32_t k = pop();
        const int32_t bh = pop();
        const int32_t bw = pop();
        box(*this, bw, bh, k, b != 0);
        break;
    }
    case BLNK: {
        c.bitmap().fill(toQRgb(pop()));
        host.canvasChanged(false);
        break;
    }
    case RCOL: case FILL: {
        const int32_t e = code == FILL ? pop() : 0;
        const int32_t k = pop();
        const int32_t y = pop();
        const Point p = c.toPixel(pop(), y);
        if (!inside(c, p))
            break;
        if (floodFill(c.bitmap(), c.seeds, p.x, p.y, toQRgb(k), code == FILL ? FillMode::Border : FillMode::Surface,
                      toQRgb(e)))
            host.canvasChanged(false);
        break;
    }
    default:
        break;
    }
}

} // namespace skelmar::machine

// The scan converter. Programs read pixels back (fills by colour, games that test what is under
// the turtle), so a picture must be the same on every build: every decision below is made in
// integer arithmetic, exactly, with no floating point except as a first guess that an exact
// integer test then corrects. The rules:
//
// Geometry. Pixel (x, y) is the unit square [x, x+1) x [y, y+1); its centre (x + 1/2, y + 1/2)
// is the point a shape is sampled at. The drawing instructions name pixels, so their points are
// pixel centres. Inside, coordinates are doubled (the centre of pixel x is 2x + 1) so that
// halves stay integers.
//
// Lines, pen width 1 (and below 1, which draws 1). One pixel per step along the major axis
// (x when |dx| >= |dy|), from the end with the smaller major coordinate; the minor coordinate is
// the exact line's value rounded to the nearest integer, halves upward. Both end pixels are
// painted, and the pixels do not depend on the direction the line is drawn in, so a line drawn
// there and back (as the turtle does) paints the same pixels as once.
//
// Lines, pen width w >= 2. A round pen: the pixels whose centres lie within w/2 of the segment
// (ends included, so round caps). The pen is centred on the pixel's centre for odd w and on its
// top-left corner for even w, so that a pen covers exactly w pixels across: width 2 paints the
// pixel and its upper/left neighbour. Polylines are their segments, so joins are round.
//
// Ellipses. The box of corner pixels a and b gives the centre (the box's centre) and the
// semi-axes (half the distance between the corner pixels' centres). Filled: the pixels whose
// centres lie inside or on the ellipse. Outlined with width 1: the filled ellipse's pixels that
// have a 4-neighbour outside it (a closed 8-connected curve one pixel thick). Outlined with
// width w >= 2: the pixels inside or on the ellipse whose semi-axes are w/2 longer and not
// strictly inside the one whose semi-axes are w/2 shorter. A box of zero width or height is the
// line between its corners.
//
// Polygons. A pixel is filled when a ray from its centre crosses the edges an odd number of times
// (even-odd); an edge counts on the rows whose centres lie in [top, bottom) of it, and a crossing
// at exactly a pixel's centre counts as left of it. The outline is then drawn with the pen.
// Glyph outlines use the same converter with the non-zero winding rule, on 1/64 pixel vertices.
//
// Huge shapes. Every shape is clipped before it is scanned: rows outside the bitmap are never
// visited and each row's span is computed, not searched, so a circle of radius 2^31 costs what
// the bitmap's height costs. Coordinates are whole 32-bit pixel positions (the canvas mapping
// wraps them), so the exact tests need up to 136 bits: wide products are compared in 256 bits.

#include "raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace skelmar::machine {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

template <class I>
I floorDiv(I n, I d) // d > 0
{
    I q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

template <class I>
I ceilDiv(I n, I d) // d > 0
{
    I q = n / d;
    if (n % d != 0 && n > 0)
        ++q;
    return q;
}

template <class I>
I absolute(I v) { return v < 0 ? -v : v; }

// The sign of a*b - c*d, each product formed exactly in 256 bits.
int compareProducts(u128 a, u128 b, u128 c, u128 d)
{
    auto multiply = [](u128 x, u128 y, u128& hi, u128& lo) {
        const uint64_t x0 = static_cast<uint64_t>(x), x1 = static_cast<uint64_t>(x >> 64);
        const uint64_t y0 = static_cast<uint64_t>(y), y1 = static_cast<uint64_t>(y >> 64);
        const u128 p00 = static_cast<u128>(x0) * y0, p01 = static_cast<u128>(x0) * y1;
        const u128 p10 = static_cast<u128>(x1) * y0, p11 = static_cast<u128>(x1) * y1;
        const u128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
        lo = (mid << 64) | static_cast<uint64_t>(p00);
        hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    };
    u128 h1, l1, h2, l2;
    multiply(a, b, h1, l1);
    multiply(c, d, h2, l2);
    if (h1 != h2)
        return h1 < h2 ? -1 : 1;
    if (l1 != l2)
        return l1 < l2 ? -1 : 1;
    return 0;
}

// The largest s with s*s <= a*b. The double square root only guesses; a binary search with exact
// products around the guess decides.
u128 floorSqrtOfProduct(u128 a, u128 b)
{
    const double guess = std::sqrt(static_cast<double>(a)) * std::sqrt(static_cast<double>(b));
    const u128 g = guess < 1 ? 0 : static_cast<u128>(guess);
    const u128 slack = (g >> 40) + 4;
    u128 lo = g > slack ? g - slack : 0; // s >= lo
    u128 hi = g + slack;                  // s < hi
    while (compareProducts(lo, lo, a, b) > 0)
        lo /= 2;
    while (compareProducts(hi, hi, a, b) <= 0)
        hi *= 2;
    while (hi - lo > 1) {
        const u128 mid = lo + (hi - lo) / 2;
        if (compareProducts(mid, mid, a, b) <= 0)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// The largest s with s*s <= v, v < 2^126.
u128 floorSqrt(u128 v) { return floorSqrtOfProduct(v, 1); }

uint64_t floorSqrt64(uint64_t v) // v < 2^62
{
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// floor((n0 + k*step) / d) for k = 0, 1, 2, ... without a division per step.
template <class I>
struct FloorSteps {
    I q, r, d, dq, dr;
    FloorSteps(I n0, I divisor, I step) : d(divisor)
    {
        q = floorDiv(n0, d);
        r = n0 - q * d;
        dq = floorDiv(step, d);
        dr = step - dq * d;
    }
    void next()
    {
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// The x with lo <= a*(2x+1) + b <= hi on consecutive rows, where b grows by `step` per row.
template <class I>
struct LinearRange {
    bool flat;       // a == 0: every x or none
    I lo, hi, b;     // for flat
    I stepB;
    FloorSteps<I> low{0, 1, 0}, high{0, 1, 0}; // -floor(-nL/D) and floor(nH/D)

    LinearRange(I a, I b0, I step, I loBound, I hiBound) : flat(a == 0), lo(loBound), hi(hiBound), b(b0), stepB(step)
    {
        if (flat)
            return;
        // 2a*x in [lo - a - b, hi - a - b]
        const I A = 2 * a;
        I nL, nH, delta;
        if (A > 0) {
            nL = lo - a - b0;
            nH = hi - a - b0;
            delta = -step;
        } else {
            nL = a + b0 - hi;
            nH = a + b0 - lo;
            delta = step;
        }
        const I D = absolute(A);
        low = FloorSteps<I>(-nL, D, -delta);
        high = FloorSteps<I>(nH, D, delta);
    }
    // The current row's range; false when empty.
    bool range(I& x0, I& x1) const
    {
        if (flat) {
            x0 = std::numeric_limits<int32_t>::min();
            x1 = std::numeric_limits<int32_t>::max();
            return lo <= b && b <= hi;
        }
        x0 = -low.q;
        x1 = high.q;
        return x0 <= x1;
    }
    void next()
    {
        if (flat) {
            b += stepB;
            return;
        }
        low.next();
        high.next();
    }
};

template <class I>
void clippedSpan(Bitmap& bitmap, int64_t y, I x0, I x1, uint32_t colour)
{
    if (x1 < 0 || x0 >= bitmap.width() || x0 > x1)
        return;
    bitmap.span(y, static_cast<int64_t>(std::max<I>(x0, 0)), static_cast<int64_t>(std::min<I>(x1, bitmap.width() - 1)),
                colour);
}

// ---- lines

void thinLine(Bitmap& bitmap, Point a, Point b, uint32_t colour)
{
    const bool xMajor = std::abs(int64_t(b.x) - a.x) >= std::abs(int64_t(b.y) - a.y);
    int64_t u0 = xMajor ? a.x : a.y, v0 = xMajor ? a.y : a.x;
    int64_t u1 = xMajor ? b.x : b.y, v1 = xMajor ? b.y : b.x;
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const int64_t du = u1 - u0, dv = v1 - v0;
    const int64_t uSize = xMajor ? bitmap.width() : bitmap.height();
    const int64_t vSize = xMajor ? bitmap.height() : bitmap.width();
    if (du == 0) {
        if (bitmap.contains(a.x, a.y))
            bitmap.setPixel(a.x, a.y, colour);
        return;
    }
    // v(u) = v0 + floor(N(u) / 2du), N(u) = (u - u0)*2dv + du. The visible u: inside the bitmap
    // on the major axis, and 0 <= v(u) < vSize, i.e. -v0*2du <= N(u) <= (vSize - v0)*2du - 1.
    i128 first = std::max<int64_t>(u0, 0), last = std::min<int64_t>(u1, uSize - 1);
    const i128 lo = -i128(v0) * 2 * du - du, hi = (i128(vSize) - v0) * 2 * du - 1 - du; // for (u - u0)*2dv
    if (dv == 0) {
        if (v0 < 0 || v0 >= vSize)
            return;
    } else {
        const i128 A = 2 * i128(dv);
        i128 t0, t1;
        if (A > 0) {
            t0 = ceilDiv(lo, A);
            t1 = floorDiv(hi, A);
        } else {
            t0 = ceilDiv(-hi, -A);
            t1 = floorDiv(-lo, -A);
        }
        first = std::max(first, u0 + t0);
        last = std::min(last, u0 + t1);
    }
    if (first > last)
        return;
    const int64_t twoDu = 2 * du;
    const i128 n = (first - u0) * 2 * dv + du;
    int64_t v = static_cast<int64_t>(v0 + floorDiv<i128>(n, twoDu));
    int64_t err = static_cast<int64_t>(n - floorDiv<i128>(n, twoDu) * twoDu);
    const int64_t step = 2 * dv;
    uint32_t* const bits = bitmap.bits();
    const int64_t w = bitmap.width();
    const uint32_t c = colour | 0xFF000000u;
    for (int64_t u = static_cast<int64_t>(first); u <= static_cast<int64_t>(last); ++u) {
        if (xMajor)
            bits[v * w + u] = c;
        else
            bits[u * w + v] = c;
        err += step;
        if (err >= twoDu) {
            err -= twoDu;
            ++v;
        } else if (err < 0) {
            err += twoDu;
            --v;
        }
    }
}

// The pixels within w (doubled units) of the segment from (ax, ay) to (bx, by), doubled
// coordinates.
template <class I>
void capsule(Bitmap& bitmap, I ax, I ay, I bx, I by, I w, uint32_t colour)
{
    const I dx = bx - ax, dy = by - ay;
    const I dd = dx * dx + dy * dy;
    const I s = dd == 0 ? 0 : static_cast<I>(floorSqrtOfProduct(static_cast<u128>(w) * static_cast<u128>(w), static_cast<u128>(dd)));
    const I top = std::max<I>(ceilDiv<I>(std::min(ay, by) - w - 1, 2), 0);
    const I bottom = std::min<I>(floorDiv<I>(std::max(ay, by) + w - 1, 2), bitmap.height() - 1);
    if (top > bottom)
        return;
    const I y0 = 2 * top + 1;
    // |k| <= s with k = (X - ax)dy - (Y - ay)dx, and 0 <= t <= dd with t = (X - ax)dx + (Y - ay)dy,
    // X = 2x + 1; Y grows by 2 per row.
    LinearRange<I> across(dy, -ax * dy - (y0 - ay) * dx, -2 * dx, -s, s);
    LinearRange<I> along(dx, -ax * dx + (y0 - ay) * dy, 2 * dy, 0, dd);
    const uint64_t w2 = static_cast<uint64_t>(w) * static_cast<uint64_t>(w);
    for (I y = top; y <= bottom; ++y) {
        const I Y = 2 * y + 1;
        I lo = 1, hi = 0;
        auto merge = [&](I l, I r) {
            if (l > r)
                return;
            if (lo > hi) {
                lo = l;
                hi = r;
            } else {
                lo = std::min(lo, l);
                hi = std::max(hi, r);
            }
        };
        for (int end = 0; end < 2; ++end) {
            const I cx = end ? bx : ax, cy = end ? by : ay;
            const I dY = absolute(Y - cy);
            if (dY > w)
                continue;
            const I h = static_cast<I>(floorSqrt64(w2 - static_cast<uint64_t>(dY) * static_cast<uint64_t>(dY)));
            merge(ceilDiv<I>(cx - h - 1, 2), floorDiv<I>(cx + h - 1, 2));
        }
        if (dd != 0) {
            I k0, k1, t0, t1;
            if (across.range(k0, k1) && along.range(t0, t1))
                merge(std::max(k0, t0), std::min(k1, t1));
            across.next();
            along.next();
        }
        clippedSpan<I>(bitmap, static_cast<int64_t>(y), lo, hi, colour);
    }
}

void wideLine(Bitmap& bitmap, Point a, Point b, uint32_t colour, int32_t width)
{
    const int64_t shift = width % 2 ? 1 : 0; // odd: pixel centre; even: top-left corner
    const int64_t ax = 2 * int64_t(a.x) + shift, ay = 2 * int64_t(a.y) + shift;
    const int64_t bx = 2 * int64_t(b.x) + shift, by = 2 * int64_t(b.y) + shift;
    constexpr int64_t Small = int64_t(1) << 26;
    auto small = [](int64_t v) { return v > -Small && v < Small; };
    if (small(ax) && small(ay) && small(bx) && small(by) && width < Small)
        capsule<int64_t>(bitmap, ax, ay, bx, by, width, colour);
    else
        capsule<i128>(bitmap, ax, ay, bx, by, width, colour);
}

// ---- ellipses

// The largest m >= 0 with m^2 * b2 <= a2 * q (strict: <), or -1 when there is none. q >= 0.
int64_t halfSpan(u128 a2, u128 b2, u128 q, bool strict, double guess)
{
    auto fits = [&](u128 m) {
        const int c = compareProducts(m * m, b2, a2, q);
        return strict ? c < 0 : c <= 0;
    };
    if (!fits(0))
        return -1;
    int64_t m = guess < 0 ? 0 : guess > 9.0e18 ? int64_t(9e18) : static_cast<int64_t>(guess);
    while (m > 0 && !fits(static_cast<u128>(m)))
        --m;
    while (fits(static_cast<u128>(m) + 1))
        ++m;
    return m;
}

// Row spans of an ellipse with centre (cx, cy) and semi-axes A, B (doubled units, A, B > 0):
// for Y = 2y + 1, the x with |2x + 1 - cx| <= m, m the largest with m^2 B^2 <= A^2 (B^2 - dY^2).
struct EllipseRows {
    int64_t cx, cy, A, B;
    bool strict;
    // Span of row y; false when the row misses the ellipse.
    bool span(int64_t y, int64_t& x0, int64_t& x1) const
    {
        const int64_t dY = std::abs(2 * y + 1 - cy);
        if (dY > B || (strict && dY == B))
            return false;
        const u128 q = static_cast<u128>(B - dY) * static_cast<u128>(B + dY);
        const double guess = static_cast<double>(A) * std::sqrt(static_cast<double>(B - dY) * static_cast<double>(B + dY)) /
                             static_cast<double>(B);
        const int64_t m = halfSpan(static_cast<u128>(A) * A, static_cast<u128>(B) * B, q, strict, guess);
        if (m < 0)
            return false;
        x0 = ceilDiv<int64_t>(cx - m - 1, 2);
        x1 = floorDiv<int64_t>(cx + m - 1, 2);
        return x0 <= x1;
    }
    int64_t top() const { return ceilDiv<int64_t>(cy - B - 1, 2); }
    int64_t bottom() const { return floorDiv<int64_t>(cy + B - 1, 2); }
};

void ellipseOutlineThin(Bitmap& bitmap, const EllipseRows& e, uint32_t colour)
{
    const int64_t top = std::max<int64_t>(e.top(), -1), bottom = std::min<int64_t>(e.bottom(), bitmap.height());
    struct Row {
        bool in = false;
        int64_t x0 = 0, x1 = -1;
    };
    auto rowAt = [&](int64_t y) {
        Row r;
        r.in = e.span(y, r.x0, r.x1);
        return r;
    };
    Row above = rowAt(top - 1), here = rowAt(top);
    for (int64_t y = top; y <= bottom; ++y) {
        const Row below = rowAt(y + 1);
        if (here.in && y >= 0 && y < bitmap.height()) {
            // Pixels with both vertical neighbours inside and not at the row's ends are inner.
            int64_t i0 = std::max(above.in ? above.x0 : 1, below.in ? below.x0 : 1);
            int64_t i1 = std::min(above.in ? above.x1 : 0, below.in ? below.x1 : 0);
            i0 = std::max(i0, here.x0 + 1);
            i1 = std::min(i1, here.x1 - 1);
            if (i0 > i1) {
                clippedSpan<int64_t>(bitmap, y, here.x0, here.x1, colour);
            } else {
                clippedSpan<int64_t>(bitmap, y, here.x0, i0 - 1, colour);
                clippedSpan<int64_t>(bitmap, y, i1 + 1, here.x1, colour);
            }
        }
        above = here;
        here = below;
    }
}

// ---- polygons

template <class I>
void scan(Bitmap& bitmap, const Outline& outline, bool nonZero, uint32_t colour)
{
    struct Edge {
        I x0, y0, x1, y1;
        int dir;
    };
    const I S = I(1) << outline.shift, half = S / 2;
    std::vector<Edge> edges;
    I minY = 0, maxY = 0;
    size_t start = 0;
    for (size_t end : outline.contourEnds) {
        for (size_t i = start; i < end; ++i) {
            const auto& p = outline.vertices[i];
            const auto& q = outline.vertices[i + 1 < end ? i + 1 : start];
            if (p.second == q.second)
                continue;
            Edge e = p.second < q.second ? Edge{p.first, p.second, q.first, q.second, 1}
                                         : Edge{q.first, q.second, p.first, p.second, -1};
            if (edges.empty()) {
                minY = e.y0;
                maxY = e.y1;
            }
            minY = std::min(minY, e.y0);
            maxY = std::max(maxY, e.y1);
            edges.push_back(e);
        }
        start = end;
    }
    if (edges.empty())
        return;
    // Rows whose centre y*S + half lies in [minY, maxY).
    const I top = std::max<I>(ceilDiv<I>(minY - half, S), 0);
    const I bottom = std::min<I>(ceilDiv<I>(maxY - half, S) - 1, bitmap.height() - 1);
    std::vector<std::pair<I, int>> crossings;
    for (I y = top; y <= bottom; ++y) {
        const I Y = y * S + half;
        crossings.clear();
        for (const Edge& e : edges) {
            if (Y < e.y0 || Y >= e.y1)
                continue;
            // The first pixel whose centre is at or right of the crossing.
            const I h = e.y1 - e.y0;
            crossings.emplace_back(ceilDiv<I>((e.x0 - half) * h + (Y - e.y0) * (e.x1 - e.x0), S * h), e.dir);
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += nonZero ? crossings[i].second : 1;
            const bool inside = nonZero ? winding != 0 : (winding & 1) != 0;
            if (inside)
                clippedSpan<I>(bitmap, static_cast<int64_t>(y), crossings[i].first, crossings[i + 1].first - 1, colour);
        }
    }
}

} // namespace

bool Bitmap::resize(int w, int h)
{
    if (w < 1 || h < 1)
        return false;
    try {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), White);
        pixels_.swap(pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    w_ = w;
    h_ = h;
    return true;
}

void Bitmap::fill(uint32_t colour)
{
    std::fill(pixels_.begin(), pixels_.end(), colour | 0xFF000000u);
}

void Bitmap::span(int64_t y, int64_t x0, int64_t x1, uint32_t colour)
{
    if (y < 0 || y >= h_)
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, w_ - 1);
    if (x0 > x1)
        return;
    uint32_t* r = row(static_cast<int>(y));
    std::fill(r + x0, r + x1 + 1, colour | 0xFF000000u);
}

void drawLine(Bitmap& bitmap, Point a, Point b, uint32_t colour, int32_t width)
{
    if (bitmap.isNull())
        return;
    if (width <= 1)
        thinLine(bitmap, a, b, colour);
    else
        wideLine(bitmap, a, b, colour, width);
}

void drawPolyline(Bitmap& bitmap, const Point* points, size_t n, uint32_t colour, int32_t width)
{
    for (size_t i = 0; i + 1 < n; ++i)
        drawLine(bitmap, points[i], points[i + 1], colour, width);
    if (n == 1)
        drawLine(bitmap, points[0], points[0], colour, width);
}

void fillOutline(Bitmap& bitmap, const Outline& outline, bool nonZero, uint32_t colour)
{
    if (bitmap.isNull())
        return;
    constexpr int64_t Small = int64_t(1) << 28;
    bool small = true;
    for (const auto& [x, y] : outline.vertices)
        small = small && x > -Small && x < Small && y > -Small && y < Small;
    if (small)
        scan<int64_t>(bitmap, outline, nonZero, colour);
    else
        scan<i128>(bitmap, outline, nonZero, colour);
}

void drawPolygon(Bitmap& bitmap, const Point* points, size_t n, uint32_t pen, int32_t penWidth, uint32_t fill)
{
    if (n == 0)
        return;
    Outline outline;
    outline.shift = 1;
    for (size_t i = 0; i < n; ++i)
        outline.vertices.emplace_back(2 * int64_t(points[i].x) + 1, 2 * int64_t(points[i].y) + 1);
    outline.close();
    fillOutline(bitmap, outline, false, fill);
    for (size_t i = 0; i < n; ++i)
        drawLine(bitmap, points[i], points[(i + 1) % n], pen, penWidth);
}

void drawEllipse(Bitmap& bitmap, Point a, Point b, bool filled, int32_t width, uint32_t colour)
{
    if (bitmap.isNull())
        return;
    const int64_t cx = int64_t(a.x) + b.x + 1, cy = int64_t(a.y) + b.y + 1; // doubled centre
    const int64_t A = std::abs(int64_t(b.x) - a.x), B = std::abs(int64_t(b.y) - a.y);
    const int64_t w = filled || width < 1 ? 1 : width;
    if (w == 1) {
        if (A == 0 || B == 0) {
            thinLine(bitmap, a, b, colour);
            return;
        }
        const EllipseRows e{cx, cy, A, B, false};
        if (filled) {
            const int64_t top = std::max<int64_t>(e.top(), 0), bottom = std::min<int64_t>(e.bottom(), bitmap.height() - 1);
            for (int64_t y = top; y <= bottom; ++y) {
                int64_t x0, x1;
                if (e.span(y, x0, x1))
                    clippedSpan<int64_t>(bitmap, y, x0, x1, colour);
            }
        } else {
            ellipseOutlineThin(bitmap, e, colour);
        }
        return;
    }
    const EllipseRows outer{cx, cy, A + w, B + w, false};
    const bool hollow = A - w > 0 && B - w > 0;
    const EllipseRows inner{cx, cy, hollow ? A - w : 1, hollow ? B - w : 1, true};
    const int64_t top = std::max<int64_t>(outer.top(), 0), bottom = std::min<int64_t>(outer.bottom(), bitmap.height() - 1);
    for (int64_t y = top; y <= bottom; ++y) {
        int64_t x0, x1, i0, i1;
        if (!outer.span(y, x0, x1))
            continue;
        if (hollow && inner.span(y, i0, i1)) {
            clippedSpan<int64_t>(bitmap, y, x0, i0 - 1, colour);
            clippedSpan<int64_t>(bitmap, y, i1 + 1, x1, colour);
        } else {
            clippedSpan<int64_t>(bitmap, y, x0, x1, colour);
        }
    }
}

} // namespace skelmar::machine

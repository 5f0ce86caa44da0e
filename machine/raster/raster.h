#pragma once
// The canvas bitmap and the shapes drawn on it: a plain buffer of 32-bit pixels and one scan
// converter, decided in integer arithmetic so that every build paints the same pixels (the rules
// are written down in raster.cpp).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skelmar::machine {

// A pixel position; (0, 0) is the top-left pixel, y grows downward.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(Point, Point) = default;
};

// Pixels are 0xFFRRGGBB (the toolkit's opaque RGB32 layout, so the window shows the same bits
// without converting them), rows top to bottom, no padding.
class Bitmap {
public:
    static constexpr uint32_t White = 0xFFFFFFFFu;

    Bitmap() = default;
    Bitmap(int w, int h) { resize(w, h); }

    // A white bitmap of w x h pixels; false (and the old bitmap kept) when it cannot be had.
    bool resize(int w, int h);
    void fill(uint32_t colour);

    int width() const { return w_; }
    int height() const { return h_; }
    bool isNull() const { return pixels_.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * w_ + x]; }
    void setPixel(int x, int y, uint32_t colour) { pixels_[static_cast<size_t>(y) * w_ + x] = colour | 0xFF000000u; }
    const uint32_t* bits() const { return pixels_.data(); }
    uint32_t* bits() { return pixels_.data(); }
    uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * w_; }

    // Pixels x0..x1 of row y (inclusive), clipped to the bitmap.
    void span(int64_t y, int64_t x0, int64_t x1, uint32_t colour);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> pixels_;
};

// A line from a to b with a pen `width` pixels wide (below 1 draws 1); both end pixels painted.
void drawLine(Bitmap& bitmap, Point a, Point b, uint32_t colour, int32_t width);
// Lines through the points, joined round.
void drawPolyline(Bitmap& bitmap, const Point* points, size_t n, uint32_t colour, int32_t width);
// The polygon on the points filled by the even-odd rule with `fill`, then outlined (closed) with
// the pen.
void drawPolygon(Bitmap& bitmap, const Point* points, size_t n, uint32_t pen, int32_t penWidth, uint32_t fill);
// The ellipse inside the box whose corner pixels are a and b: filled (pen width 1), or outlined
// with a pen `width` wide.
void drawEllipse(Bitmap& bitmap, Point a, Point b, bool filled, int32_t width, uint32_t colour);

// An outline for the scan converter: closed contours of vertices in units of 1/2^shift pixel,
// pixel (x, y) covering [x, x+1) x [y, y+1) in pixel units.
struct Outline {
    int shift = 0;
    std::vector<std::pair<int64_t, int64_t>> vertices;
    std::vector<size_t> contourEnds; // one past each contour's last vertex
    void clear() { vertices.clear(); contourEnds.clear(); }
    void close() { if (contourEnds.empty() ? !vertices.empty() : contourEnds.back() != vertices.size()) contourEnds.push_back(vertices.size()); }
};

// Paints every pixel whose centre the outline encloses: by the even-odd rule, or non-zero
// winding.
void fillOutline(Bitmap& bitmap, const Outline& outline, bool nonZero, uint32_t colour);

} // namespace skelmar::machine

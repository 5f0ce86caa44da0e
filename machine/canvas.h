#pragma once
// Canvas registers and the bitmap the turtle draws on.
//
// The bitmap (raster/raster.h) is made, white, at the first instruction that needs it, so a run
// that never draws never pays for it. Everything outside the machine reads the picture through
// canvasImage().

#include "raster.h"
#include "realmath/realmath.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace skelmar::machine {

class Machine;

constexpr int RememberedPointCount = 1000;

// The largest bitmap RESO will allocate: each side at most 10000 pixels and at most 25 million
// pixels in all (100 MB of RGB32). Larger requests end the run with "Run7: Out of memory"; a
// side below 1 with "Run6: Numerical range error".
constexpr int MaxResolutionSide = 10000;
constexpr int64_t MaxResolutionPixels = 25'000'000;

// What PIXC reads for a point outside the bitmap: white, the colour of an unpainted canvas.
constexpr int32_t OutsideCanvasColour = 0xFFFFFF;

struct CanvasState {
    int cx = 0, cy = 0, cw = 1000, ch = 1000; // virtual origin and size
    int rw = 1000, rh = 1000;           // resolution (pixels)
    int hx = 500, hy = 500;             // home point
    int iw = 0, ih = 0;                 // on-screen image size
    std::array<Point, RememberedPointCount> points{}; // remembered pixel positions
    int newest = 0;

    // Virtual point to pixel: round((x - cx) * rw / cw), the product wrapped to 32 bits, the
    // quotient rounded half to even.
    Point toPixel(int32_t x, int32_t y) const;

    // PRNT's font: the last valid font code.
    int fontCode = 0;

    // sin and cos of recent directions: double-double sines cost far more than the rest of a
    // FWRD, and turtle programs turn through few distinct directions.
    std::array<realmath::Heading, 1024> directions{};

    std::vector<Point> shape; // polygon corners, reused
    std::vector<std::pair<int, int>> seeds; // flood fill's pending spans, reused

    // The bitmap at rw x rh, made white if it does not have that size yet.
    Bitmap& bitmap();
    Bitmap pixels; // empty until first used
};

// The canvas picture at the canvas's resolution.
const Bitmap& canvasImage(Machine& machine);

} // namespace skelmar::machine

#pragma once
// Canvas registers and the bitmap the turtle draws on.
//
// The bitmap itself is a CanvasRaster (raster.h), made at the first instruction that needs it.
// Everything outside the machine reads the picture through canvasImage(), which ends the
// raster's painter first; the next drawing instruction begins it again. Hosts call it when they
// repaint, not from canvasChanged(), so that a drawing loop keeps its painter.

#include "raster.h"
#include "realmath/realmath.h"

#include <QPoint>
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
    std::array<QPoint, RememberedPointCount> points{}; // remembered pixel positions
    int newest = 0;

    // Virtual point to pixel: round((x - cx) * rw / cw), the product wrapped to 32 bits, the
    // quotient rounded half to even.
    QPoint toPixel(int32_t x, int32_t y) const;

    // PRNT's font: the last valid font code.
    int fontCode = 0;

    // sin and cos of recent directions: double-double sines cost far more than the rest of a
    // FWRD, and turtle programs turn through few distinct directions.
    std::array<realmath::Heading, 1024> directions{};

    std::vector<QPoint> shape; // polygon corners, reused

    // The bitmap at rw x rh, made (with the canvas library loaded) at its first use.
    CanvasRaster& bitmap();
    std::unique_ptr<CanvasRaster> raster;

    // Ends the painter (if any) so that the image is complete and may be copied.
    void finishPainting();
};

// The canvas picture, complete and safe to copy or show.
const QImage& canvasImage(Machine& machine);

} // namespace skelmar::machine

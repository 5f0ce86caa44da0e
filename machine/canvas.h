#pragma once
// Canvas registers and the bitmap the turtle draws on.

#include <QImage>
#include <QPoint>
#include <array>

namespace skelmar::machine {

struct CanvasState {
    QImage image;                       // RGB32, rw x rh
    int cx = 0, cy = 0, cw = 1000, ch = 1000; // virtual origin and size
    int rw = 1000, rh = 1000;           // resolution (pixels)
    int hx = 500, hy = 500;             // home point
    int iw = 0, ih = 0;                 // on-screen image size
    std::array<QPoint, 1000> points{};  // remembered pixel positions
    int newest = 0;
};

} // namespace skelmar::machine

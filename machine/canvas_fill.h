#pragma once
// Flood fill on the canvas bitmap's pixels (Qt has none).

#include <QImage>
#include <utility>
#include <vector>

namespace skelmar::machine {

enum class FillMode {
    Surface, // the connected area having the start pixel's colour
    Border,  // everything connected to the start pixel up to pixels of the border colour
};

// Fills the 4-connected area around (x, y) of an RGB32 image with `fill`. `seeds` is scratch
// space kept by the caller so that repeated fills do not allocate. Returns false when nothing
// was filled (start outside the image, on the border colour, or a surface already of `fill`).
bool floodFill(QImage& image, std::vector<std::pair<int, int>>& seeds, int x, int y, QRgb fill,
               FillMode mode, QRgb border = 0);

} // namespace skelmar::machine

#pragma once
// Flood fill on the canvas bitmap's pixels (Qt has none).

#include "raster.h"

#include <QImage>
#include <utility>
#include <vector>

namespace skelmar::machine {

// Fills the 4-connected area around (x, y) of an RGB32 image with `fill`. `seeds` is scratch
// space kept by the caller so that repeated fills do not allocate. Returns false when nothing
// was filled (start outside the image, on the border colour, or a surface already of `fill`).
bool floodFill(QImage& image, std::vector<std::pair<int, int>>& seeds, int x, int y, QRgb fill,
               FillMode mode, QRgb border = 0);

} // namespace skelmar::machine

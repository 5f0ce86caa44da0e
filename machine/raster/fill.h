#pragma once
// Flood fill on the canvas bitmap.

#include "raster.h"

#include <utility>
#include <vector>

namespace skelmar::machine {

enum class FillMode {
    Surface, // the connected area having the start pixel's colour
    Border,  // everything connected to the start pixel up to pixels of the border colour
};

// Fills the 4-connected area around (x, y) with `fill` (0xFFRRGGBB). `seeds` is scratch space kept
// by the caller so that repeated fills do not allocate. Returns false when nothing was filled
// (start outside the bitmap, on the border colour, or a surface already of `fill`).
bool floodFill(Bitmap& bitmap, std::vector<std::pair<int, int>>& seeds, int x, int y, uint32_t fill, FillMode mode,
               uint32_t border = 0);

} // namespace skelmar::machine

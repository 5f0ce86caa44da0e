// Span flood fill: each step fills one horizontal run and queues the runs touching it above and
// below, on a heap-allocated list, so any area the bitmap can hold is filled without recursion.
//
// Filled pixels are written with alpha 0 while the fill runs. Pixels are otherwise always opaque, so a cleared alpha marks "already filled": border mode could not tell a filled pixel
// from one that had the fill colour before, and would revisit it forever. The alpha is restored
// over the rows and columns the fill touched.

#include "fill.h"

#include <algorithm>
#include <cstdint>

namespace skelmar::machine {

namespace {

constexpr uint32_t Opaque = 0xFF000000u;
constexpr uint32_t RgbMask = 0x00FFFFFFu;

template <class Inside>
void fillSpans(Bitmap& image, std::vector<std::pair<int, int>>& seeds, int x0, int y0, uint32_t mark,
               Inside inside)
{
    const int w = image.width();
    const int h = image.height();
    uint32_t* const bits = image.bits();
    const ptrdiff_t stride = w;
    int minX = x0, maxX = x0, minY = y0, maxY = y0;

    seeds.clear();
    seeds.emplace_back(x0, y0);
    while (!seeds.empty()) {
        const auto [x, y] = seeds.back();
        seeds.pop_back();
        uint32_t* row = bits + static_cast<ptrdiff_t>(y) * stride;
        if (!inside(row[x]))
            continue; // filled meanwhile through another run
        int l = x;
        while (l > 0 && inside(row[l - 1]))
            --l;
        int r = x;
        while (r < w - 1 && inside(row[r + 1]))
            ++r;
        std::fill(row + l, row + r + 1, mark);
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const uint32_t* next = bits + static_cast<ptrdiff_t>(ny) * stride;
            for (int i = l; i <= r; ++i) {
                if (!inside(next[i]))
                    continue;
                seeds.emplace_back(i, ny);
                while (i + 1 <= r && inside(next[i + 1]))
                    ++i;
            }
        }
    }
    for (int y = minY; y <= maxY; ++y) {
        uint32_t* row = bits + static_cast<ptrdiff_t>(y) * stride;
        for (int x = minX; x <= maxX; ++x)
            row[x] |= Opaque;
    }
}

} // namespace

bool floodFill(Bitmap& image, std::vector<std::pair<int, int>>& seeds, int x, int y, uint32_t fill, FillMode mode,
               uint32_t border)
{
    if (image.isNull() || !image.contains(x, y))
        return false;
    const uint32_t mark = fill & RgbMask;
    const uint32_t start = image.pixel(x, y) | Opaque;
    if (mode == FillMode::Surface) {
        if ((start & RgbMask) == mark)
            return false;
        fillSpans(image, seeds, x, y, mark, [start](uint32_t p) { return p == start; });
    } else {
        const uint32_t edge = border & RgbMask;
        if ((start & RgbMask) == edge)
            return false;
        fillSpans(image, seeds, x, y, mark,
                  [edge](uint32_t p) { return (p & Opaque) != 0 && (p & RgbMask) != edge; });
    }
    return true;
}

} // namespace skelmar::machine

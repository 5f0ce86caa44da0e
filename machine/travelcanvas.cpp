// The canvas as time travel sees it: tiles of the bitmap's pixels, copied a row at a time, so
// that a checkpoint keeps only the parts of the picture that changed since the one before.

#include "timetravel.h"

#include <algorithm>
#include <cstring>

namespace skelmar::machine {

void captureCanvas(CanvasState& canvas, const CanvasTiles* before, CanvasTiles& out)
{
    out = CanvasTiles{};
    const Bitmap& b = canvas.pixels;
    if (b.isNull())
        return; // no bitmap made yet: an unpainted canvas
    out.made = true;
    out.width = b.width();
    out.height = b.height();
    const int side = CanvasTiles::Side;
    const int across = (out.width + side - 1) / side, down = (out.height + side - 1) / side;
    const bool comparable = before && before->made && before->width == out.width && before->height == out.height;
    out.tiles.resize(static_cast<size_t>(across) * static_cast<size_t>(down));
    std::vector<uint32_t> tile;
    const uint32_t* bits = b.bits();
    const size_t stride = static_cast<size_t>(out.width);
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const int x0 = tx * side, y0 = ty * side;
            const int w = std::min(side, out.width - x0), h = std::min(side, out.height - y0);
            tile.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            for (int y = 0; y < h; ++y)
                std::memcpy(tile.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                            bits + static_cast<size_t>(y0 + y) * stride + static_cast<size_t>(x0),
                            static_cast<size_t>(w) * sizeof(uint32_t));
            const bool blank = std::all_of(tile.begin(), tile.end(), [](uint32_t p) { return p == Bitmap::White; });
            const size_t k = static_cast<size_t>(ty * across + tx);
            if (blank)
                continue; // a white tile is kept as none
            if (comparable && before->tiles[k] && *before->tiles[k] == tile) {
                out.tiles[k] = before->tiles[k];
                continue;
            }
            out.tiles[k] = std::make_shared<const std::vector<uint32_t>>(tile);
            out.bytesOwned += tile.size() * 4;
        }
    }
}

void restoreCanvas(CanvasState& canvas, const CanvasTiles& tiles)
{
    Bitmap& b = canvas.pixels;
    if (!tiles.made) {
        // Unpainted: no bitmap, as a run that has drawn nothing yet has none.
        b = Bitmap();
        return;
    }
    if (b.width() != tiles.width || b.height() != tiles.height || b.isNull())
        b.resize(tiles.width, tiles.height);
    else
        b.fill(Bitmap::White);
    if (b.width() != tiles.width || b.height() != tiles.height)
        return; // the memory for it could not be had; the shapes draw nothing on it either
    const int side = CanvasTiles::Side;
    const int across = (tiles.width + side - 1) / side;
    uint32_t* bits = b.bits();
    const size_t stride = static_cast<size_t>(tiles.width);
    for (size_t k = 0; k < tiles.tiles.size(); ++k) {
        if (!tiles.tiles[k])
            continue;
        const std::vector<uint32_t>& t = *tiles.tiles[k];
        const int x0 = static_cast<int>(k % static_cast<size_t>(across)) * side;
        const int y0 = static_cast<int>(k / static_cast<size_t>(across)) * side;
        const int w = std::min(side, tiles.width - x0);
        const int h = static_cast<int>(t.size()) / w;
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + static_cast<size_t>(y0 + y) * stride + static_cast<size_t>(x0),
                        t.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                        static_cast<size_t>(w) * sizeof(uint32_t));
    }
}

} // namespace skelmar::machine

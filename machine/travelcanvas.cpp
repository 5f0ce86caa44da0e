// The canvas as time travel sees it: tiles of the bitmap's pixels read and written a row at a
// time through the raster, so that nothing else here knows how the bitmap is kept.

#include "timetravel.h"

#include <algorithm>

namespace skelmar::machine {

namespace {
constexpr uint32_t White = 0xFFFFFFFFu;
}

void captureCanvas(CanvasState& canvas, const CanvasTiles* before, CanvasTiles& out)
{
    out = CanvasTiles{};
    if (!canvas.raster)
        return; // no bitmap made yet: an unpainted canvas
    CanvasRaster& r = *canvas.raster;
    r.finishPainting();
    out.made = true;
    out.width = canvas.rw;
    out.height = canvas.rh;
    const int side = CanvasTiles::Side;
    const int across = (out.width + side - 1) / side, down = (out.height + side - 1) / side;
    const bool comparable = before && before->made && before->width == out.width && before->height == out.height;
    out.tiles.resize(static_cast<size_t>(across) * static_cast<size_t>(down));
    std::vector<uint32_t> tile;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            const int x0 = tx * side, y0 = ty * side;
            const int w = std::min(side, out.width - x0), h = std::min(side, out.height - y0);
            tile.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            for (int y = 0; y < h; ++y)
                r.readPixels(x0, y0 + y, w, tile.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
            const bool blank = std::all_of(tile.begin(), tile.end(), [](uint32_t p) { return p == White; });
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
    if (!tiles.made) {
        if (canvas.raster)
            canvas.raster->reset(canvas.rw, canvas.rh);
        return;
    }
    CanvasRaster& r = canvas.bitmap();
    r.reset(tiles.width, tiles.height);
    const int side = CanvasTiles::Side;
    const int across = (tiles.width + side - 1) / side;
    for (size_t k = 0; k < tiles.tiles.size(); ++k) {
        if (!tiles.tiles[k])
            continue;
        const std::vector<uint32_t>& t = *tiles.tiles[k];
        const int x0 = static_cast<int>(k % static_cast<size_t>(across)) * side;
        const int y0 = static_cast<int>(k / static_cast<size_t>(across)) * side;
        const int w = std::min(side, tiles.width - x0);
        const int h = static_cast<int>(t.size()) / w;
        for (int y = 0; y < h; ++y)
            r.writePixels(x0, y0 + y, w, t.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
    }
}

} // namespace skelmar::machine

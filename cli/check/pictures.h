#pragma once
// Canvas pictures for checking: read (.png, .bmp), compared pixel by pixel, counted by colour and
// written as PNG for the report. Plain RGB pixels, no toolkit: the checker runs without Qt Gui.

#include <cstdint>
#include <string>
#include <vector>

namespace skelmar::check {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row by row
};

bool readPicture(const std::string& path, Picture& out, std::string& error);
bool writePng(const std::string& path, const Picture& picture);

// The pixels in which the two differ (every pixel of the larger when the sizes differ).
int64_t differingPixels(const Picture& a, const Picture& b);
// `actual` faded, with every pixel that differs from `expected` in magenta.
Picture differenceMap(const Picture& actual, const Picture& expected);
int64_t pixelsOfColour(const Picture& p, uint32_t rgb);

} // namespace skelmar::check

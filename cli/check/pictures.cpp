/*
 * Loads, saves and compares pictures held as one 0xRRGGBB number per pixel, leaving the file
 * formats to the stb libraries. readPicture packs the decoded bytes into that form and writePng
 * unpacks them again. The comparing functions work on the packed numbers alone and rely on pixels
 * holding width times height entries.
 */
#include "pictures.h"

#include <algorithm>

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace skelmar::check {

namespace {
// A class's canvases are at most a few thousand pixels a side; a bigger picture is refused
// before it is decoded.
constexpr int LargestSide = 20000;
} // namespace

bool readPicture(const std::string& path, Picture& out, std::string& error)
{
    int w = 0, h = 0, n = 0;
    // Reads only the header, so the size is known before memory is taken for the pixels.
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
        error = path + ": not a PNG or BMP picture that can be read";
        return false;
    }
    if (w <= 0 || h <= 0 || w > LargestSide || h > LargestSide) {
        error = path + ": the picture is too large";
        return false;
    }
    // The 3 asks for three bytes a pixel whatever the file holds, so grey pictures and those with
    // transparency arrive as RGB too. Until this has succeeded, out is left untouched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded");
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The bytes 12, 34 and 56 (hex) become 0x123456.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (uint32_t(data[3 * i]) << 16) | (uint32_t(data[3 * i + 1]) << 8) | data[3 * i + 2];
    stbi_image_free(data);
    return true;
}

bool writePng(const std::string& path, const Picture& p)
{
    if (p.width <= 0 || p.height <= 0)
        return false;
    std::vector<unsigned char> rgb(p.pixels.size() * 3);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        // The cast keeps the lowest eight bits, which leaves one channel after each shift.
        rgb[3 * i] = static_cast<unsigned char>(p.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p.pixels[i]);
    }
    return stbi_write_png(path.c_str(), p.width, p.height, 3, rgb.data(), p.width * 3) != 0;
}

int64_t differingPixels(const Picture& a, const Picture& b)
{
    // Pictures of different sizes are not matched up: 10 by 10 against 5 by 30 gives 150, the
    // larger pixel count.
    if (a.width != b.width || a.height != b.height)
        return static_cast<int64_t>(std::max(a.pixels.size(), b.pixels.size()));
    int64_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

Picture differenceMap(const Picture& actual, const Picture& expected)
{
    Picture d;
    // Each side is the larger of the two on its own, so 10 by 30 against 20 by 10 gives a map of
    // 20 by 30.
    d.width = std::max(actual.width, expected.width);
    d.height = std::max(actual.height, expected.height);
    // Everything starts magenta and only equal pixels are painted over, so an area that just one
    // picture covers counts as different.
    d.pixels.assign(static_cast<size_t>(d.width) * static_cast<size_t>(d.height), 0xFF00FF);
    auto at = [](const Picture& p, int x, int y, uint32_t& v) {
        if (x >= p.width || y >= p.height)
            return false;
        v = p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)];
        return true;
    };
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            uint32_t a = 0, e = 0;
            if (!at(actual, x, y, a) || !at(expected, x, y, e) || a != e)
                continue; // stays magenta
            // The same in both: faded toward white so that the differences stand out.
            const uint32_t r = 0xFF - ((0xFF - (a >> 16 & 0xFF)) / 4), g = 0xFF - ((0xFF - (a >> 8 & 0xFF)) / 4),
                           b = 0xFF - ((0xFF - (a & 0xFF)) / 4);
            // Each channel keeps a quarter of its distance from white: black becomes 0xC0C0C0 (255
            // - 63 = 192), and white stays white.
            d.pixels[static_cast<size_t>(y) * static_cast<size_t>(d.width) + static_cast<size_t>(x)] = r << 16 | g << 8 | b;
        }
    return d;
}

int64_t pixelsOfColour(const Picture& p, uint32_t rgb)
{
    // The mask drops anything above the three channels, as the stored pixels have none there.
    return std::count(p.pixels.begin(), p.pixels.end(), rgb & 0xFFFFFF);
}

} // namespace skelmar::check

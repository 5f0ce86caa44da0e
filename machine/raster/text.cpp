// Text on the canvas. The TrueType reader only reads: glyph outlines in font units, advances and
// the font's vertical metrics. Everything that decides a pixel is done here in integers:
//
// - The em is `pixels` pixels (a font size in points at 96 dpi, as the classic canvas measures
//   it); a font unit u becomes round(u * pixels * 64 / unitsPerEm) 1/64 pixels, halves upward.
// - The text's top-left corner is the top-left corner of the turtle's pixel; the baseline lies
//   the font's Windows ascent (OS/2 usWinAscent, rounded to whole pixels) below it, and each
//   glyph starts on a whole pixel: the pen advances by each glyph's advance rounded to whole
//   pixels (no kerning), so a glyph has the same pixels wherever it is drawn.
// - Curves are flattened into straight pieces at integer parameters (a quadratic into the fewest
//   pieces, at most 64, that stay within 1/8 pixel of it) and the outline is filled by the
//   canvas's scan converter with the non-zero winding rule: a pixel is painted when its centre is
//   inside. No anti-aliasing.
// - Underline and strikeout are bars of the font's own position and thickness (post and OS/2
//   tables; at least one pixel), under or through the whole text.

#include "text.h"

#include "fileio.h"

// The reader is compiled into this file only, its functions static. Composite glyphs (accented
// letters) are placed by its float arithmetic, which with the fonts' whole-unit offsets is exact;
// the build compiles this file without contracting float operations, so that stays so.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/stat.h>

#ifndef SKELMAR_BUILD_FONT_DIR
#define SKELMAR_BUILD_FONT_DIR ""
#endif

namespace skelmar::machine {

namespace {

enum Face { Sans, Serif, Mono };

// The bundled face for each family of the font table, in its order: the Liberation faces are
// metric-compatible with Arial, Times New Roman and Courier New; the other families take the face
// nearest in kind.
constexpr std::array<Face, 16> FamilyFaces = {
    Sans,  // Arial
    Sans,  // Arial Black (always bold)
    Sans,  // Arial Narrow
    Serif, // Bookman Old Style
    Sans,  // Comic Sans MS
    Mono,  // Courier New
    Serif, // Georgia
    Serif, // Lucida Bright
    Serif, // Lucida Calligraphy
    Serif, // Lucida Handwriting
    Sans,  // Lucida Sans
    Mono,  // Lucida Sans Typewriter
    Serif, // Old English Text MT
    Sans,  // Symbol
    Serif, // Times New Roman
    Sans,  // Verdana
};

int64_t floorDiv(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return q;
}

struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
    int64_t unitsPerEm = 2048;
    int64_t winAscent = 0;
    int64_t underlinePosition = 0, underlineThickness = 0;
    int64_t strikeoutPosition = 0, strikeoutSize = 0;
    // Flattened glyph outlines by em size and glyph, at origin (0, 0) on the baseline.
    std::map<std::pair<int64_t, int>, Outline> glyphs;

    uint32_t u16(size_t at) const
    {
        return at + 2 <= bytes.size() ? (uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1])) : 0;
    }
    int64_t s16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at) const { return u16(at) << 16 | u16(at + 2); }
    // Offset of a table, 0 when the font has none.
    size_t table(const char* tag) const
    {
        const uint32_t n = u16(4);
        for (uint32_t i = 0; i < n; ++i) {
            const size_t record = 12 + 16 * size_t(i);
            if (record + 16 > bytes.size())
                break;
            if (bytes.compare(record, 4, tag) == 0) {
                const size_t offset = u32(record + 8);
                return offset < bytes.size() ? offset : 0;
            }
        }
        return 0;
    }

    // A font unit length in 1/64 pixels at an em of `em` pixels.
    int64_t scaled(int64_t units, int64_t em) const
    {
        return floorDiv(2 * units * em * 64 + unitsPerEm, 2 * unitsPerEm);
    }
    int64_t scaledPixels(int64_t units, int64_t em) const
    {
        return floorDiv(2 * units * em + unitsPerEm, 2 * unitsPerEm);
    }
};

bool isFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The fonts loaded so far, one per file, kept for the process's life (a few hundred KB each).
std::map<std::string, std::unique_ptr<Font>>& loadedFonts()
{
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}

const Font* loadFont(const std::string& name, std::string& error)
{
    auto& fonts = loadedFonts();
    const auto found = fonts.find(name);
    if (found != fonts.end())
        return found->second.get();
    const std::string path = fontFolder() + "/" + name;
    auto font = std::make_unique<Font>();
    std::string reason;
    if (!fileio::readFile(path, font->bytes, reason, 16u * 1024u * 1024u)) {
        error = "cannot read the font file " + path + ": " + reason;
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    if (font->bytes.size() < 12 || stbtt_InitFont(&font->info, data, 0) == 0) {
        error = "the font file " + path + " is not a TrueType font";
        return nullptr;
    }
    if (const size_t head = font->table("head"); head && font->u16(head + 18) >= 16)
        font->unitsPerEm = font->u16(head + 18);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
    font->winAscent = ascent;
    if (const size_t os2 = font->table("OS/2")) {
        font->winAscent = font->u16(os2 + 74);
        font->strikeoutSize = font->s16(os2 + 26);
        font->strikeoutPosition = font->s16(os2 + 28);
    }
    if (const size_t post = font->table("post")) {
        font->underlinePosition = font->s16(post + 8);
        font->underlineThickness = font->s16(post + 10);
    }
    if (font->strikeoutSize <= 0) {
        font->strikeoutSize = std::max<int64_t>(font->underlineThickness, 1);
        font->strikeoutPosition = font->unitsPerEm / 4;
    }
    const Font* result = font.get();
    fonts.emplace(name, std::move(font));
    return result;
}

// Quadratic and cubic pieces at integer parameters i/n; the Bernstein sums are exact integers,
// divided once with rounding half upward.
void addQuadratic(Outline& o, int64_t x0, int64_t y0, int64_t cx, int64_t cy, int64_t x1, int64_t y1)
{
    const int64_t bend = std::max(std::abs(x0 - 2 * cx + x1), std::abs(y0 - 2 * cy + y1));
    int64_t n = 1;
    while (n < 64 && 32 * n * n < bend) // the chord error is bend / (4 n^2); 1/8 px is 8 units
        ++n;
    const int64_t nn = n * n;
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t a = (n - i) * (n - i), b = 2 * i * (n - i), c = i * i;
        o.vertices.emplace_back(floorDiv(2 * (a * x0 + b * cx + c * x1) + nn, 2 * nn),
                                floorDiv(2 * (a * y0 + b * cy + c * y1) + nn, 2 * nn));
    }
}

void addCubic(Outline& o, int64_t x0, int64_t y0, int64_t c0x, int64_t c0y, int64_t c1x, int64_t c1y, int64_t x1,
              int64_t y1)
{
    const int64_t bend = std::max({std::abs(x0 - 2 * c0x + c1x), std::abs(y0 - 2 * c0y + c1y),
                                   std::abs(c0x - 2 * c1x + x1), std::abs(c0y - 2 * c1y + y1)});
    int64_t n = 1;
    while (n < 64 && 8 * n * n < 3 * bend)
        ++n;
    const int64_t n3 = n * n * n;
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t j = n - i;
        const int64_t a = j * j * j, b = 3 * j * j * i, c = 3 * j * i * i, d = i * i * i;
        o.vertices.emplace_back(floorDiv(2 * (a * x0 + b * c0x + c * c1x + d * x1) + n3, 2 * n3),
                                floorDiv(2 * (a * y0 + b * c0y + c * c1y + d * y1) + n3, 2 * n3));
    }
}

const Outline& glyphOutline(Font& font, int glyph, int64_t em)
{
    if (font.glyphs.size() > 4096)
        font.glyphs.clear();
    const auto key = std::pair{em, glyph};
    const auto found = font.glyphs.find(key);
    if (found != font.glyphs.end())
        return found->second;
    Outline& o = font.glyphs[key];
    o.shift = 6;
    stbtt_vertex* v = nullptr;
    const int n = stbtt_GetGlyphShape(&font.info, glyph, &v);
    int64_t px = 0, py = 0;
    auto sx = [&](int64_t u) { return font.scaled(u, em); };
    auto sy = [&](int64_t u) { return -font.scaled(u, em); }; // y grows downward on the canvas
    for (int i = 0; i < n; ++i) {
        const stbtt_vertex& p = v[i];
        const int64_t x = sx(p.x), y = sy(p.y);
        switch (p.type) {
        case STBTT_vmove:
            o.close();
            o.vertices.emplace_back(x, y);
            break;
        case STBTT_vline: o.vertices.emplace_back(x, y); break;
        case STBTT_vcurve: addQuadratic(o, px, py, sx(p.cx), sy(p.cy), x, y); break;
        case STBTT_vcubic: addCubic(o, px, py, sx(p.cx), sy(p.cy), sx(p.cx1), sy(p.cy1), x, y); break;
        default: break;
        }
        px = x;
        py = y;
    }
    o.close();
    stbtt_FreeShape(&font.info, v);
    return o;
}

} // namespace

std::string fontFolder()
{
    if (const char* dir = std::getenv("SKELMAR_FONT_DIR"); dir && *dir)
        return dir;
    const std::string exe = executableFolder();
    if (!exe.empty() && isFolder(exe + "/../share/skelmar/fonts"))
        return exe + "/../share/skelmar/fonts";
    return SKELMAR_BUILD_FONT_DIR;
}

std::string fontFileName(int code)
{
    const int family = ((code % 16) + 16) % 16;
    const bool bold = (code & 16) != 0 || family == 1;
    const bool italic = (code & 32) != 0;
    static constexpr const char* Faces[] = {"LiberationSans", "LiberationSerif", "LiberationMono"};
    const char* style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    return std::string(Faces[FamilyFaces[static_cast<size_t>(family)]]) + "-" + style + ".ttf";
}

bool drawText(Bitmap& bitmap, Point at, std::string_view latin1, int code, int32_t pixels, uint32_t colour,
              std::string& error)
{
    const Font* loaded = loadFont(fontFileName(code), error);
    if (!loaded)
        return false;
    Font& font = const_cast<Font&>(*loaded);
    if (bitmap.isNull() || latin1.empty())
        return true;
    const int64_t em = std::max<int32_t>(pixels, 1);
    const int64_t baseline = int64_t(at.y) + font.scaledPixels(font.winAscent, em);
    const int64_t left = at.x;
    int64_t x = left;
    Outline placed;
    placed.shift = 6;
    for (const char ch : latin1) {
        const int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<unsigned char>(ch));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font.info, glyph, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Only glyphs that reach into the bitmap are scanned.
        if (x < bitmap.width() && stbtt_GetGlyphBox(&font.info, glyph, &x0, &y0, &x1, &y1) &&
            x + font.scaledPixels(x1, em) + 1 >= 0 && x + font.scaledPixels(x0, em) - 1 < bitmap.width() &&
            baseline - font.scaledPixels(y1, em) - 1 < bitmap.height() && baseline - font.scaledPixels(y0, em) + 1 >= 0) {
            const Outline& shape = glyphOutline(font, glyph, em);
            placed.vertices.clear();
            placed.contourEnds = shape.contourEnds;
            for (const auto& [vx, vy] : shape.vertices)
                placed.vertices.emplace_back(vx + x * 64, vy + baseline * 64);
            fillOutline(bitmap, placed, true, colour);
        }
        x += font.scaledPixels(advance, em);
        if (x > int64_t(1) << 40)
            break; // far past any bitmap
    }
    auto bar = [&](int64_t position, int64_t thickness) {
        const int64_t top = baseline - font.scaledPixels(position, em);
        const int64_t rows = std::max<int64_t>(font.scaledPixels(thickness, em), 1);
        for (int64_t y = std::max<int64_t>(top, 0); y < top + rows && y < bitmap.height(); ++y)
            bitmap.span(y, left, x - 1, colour);
    };
    if (code & 64)
        bar(font.underlinePosition, font.underlineThickness);
    if (code & 128)
        bar(font.strikeoutPosition, font.strikeoutSize);
    return true;
}

} // namespace skelmar::machine

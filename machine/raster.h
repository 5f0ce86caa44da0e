#pragma once
// The canvas bitmap, behind an interface.
//
// The bitmap is a toolkit image drawn with the toolkit's painter, and the toolkit's graphics
// library pulls in some forty more (fonts, X11, OpenGL, D-Bus) whose loading alone costs more
// than a small program's whole run. So the code that touches the bitmap lives in a library of its
// own, libskelmar_canvas.so, which the window and the tests link and the command-line tool loads
// only when a program first draws, reads a pixel, prints on the canvas or saves the picture. The
// machine reaches it through CanvasRaster; nothing outside this pair of files knows the
// difference.

#include <QPoint>
#include <cstdint>
#include <string>

class QIODevice;
class QImage;

namespace skelmar::machine {

struct FontStyle;

enum class FillMode {
    Surface, // the connected area having the start pixel's colour
    Border,  // everything connected to the start pixel up to pixels of the border colour
};

// Colours below are the toolkit's opaque 0xAARRGGBB values (toQRgb). Every call that needs the
// bitmap makes it first, white, at the size the last reset() or resize() gave.
class CanvasRaster {
public:
    virtual ~CanvasRaster() = default;

    // Ends the painter so that the image is complete and may be copied or shown. The next
    // drawing call begins it again: beginning a painter costs more than most lines do, so it
    // stays active from one drawing instruction to the next.
    virtual void finishPainting() = 0;
    // The picture, complete (see finishPainting) and made if there is none yet.
    virtual const QImage& image() = 0;
    // A white bitmap of w x h: wiped in place when the image has that size and nobody shares
    // it, otherwise left to be made at its first use.
    virtual void reset(int w, int h) = 0;
    // A new white bitmap of w x h, made now so that a size that cannot be had fails here; false
    // (and the old bitmap kept) when it cannot be allocated.
    virtual bool resize(int w, int h) = 0;

    // Pixels; (x, y) lies inside the bitmap.
    virtual uint32_t pixel(int x, int y) = 0;
    virtual void setPixel(int x, int y, uint32_t colour) = 0;
    virtual void fill(uint32_t colour) = 0;
    // n pixels of row y from x on, at once (the run's checkpoints copy whole tiles).
    virtual void readPixels(int x, int y, int n, uint32_t* out) = 0;
    virtual void writePixels(int x, int y, int n, const uint32_t* in) = 0;
    // Flood fill from (x, y); false when nothing changed.
    virtual bool floodFill(int x, int y, uint32_t colour, FillMode mode, uint32_t border) = 0;

    // Shapes, with a solid pen of round ends (width below 1 draws 1).
    virtual void line(QPoint from, QPoint to, uint32_t colour, int width) = 0;
    // The ellipse inside the box of corners a and b, outlined or filled in `colour`.
    virtual void ellipse(QPoint a, QPoint b, bool filled, int width, uint32_t colour) = 0;
    // A polygon filled with `fill` and outlined with the given pen.
    virtual void polygon(const QPoint* points, int n, uint32_t pen, int penWidth, uint32_t fill) = 0;
    virtual void polyline(const QPoint* points, int n, uint32_t colour, int width) = 0;

    // Text needs the toolkit's font database, which exists only beside a GUI application.
    virtual bool haveFonts() = 0;
    // Latin-1 text whose top-left corner is `at`, in the font `style` at `pixels` pixels;
    // `fontKey` identifies the font so that an unchanged one is not made again.
    virtual void text(QPoint at, const std::string& latin1, const FontStyle& style, int fontKey, int pixels,
                      uint32_t colour) = 0;
    // The next text makes its font again (a new run).
    virtual void forgetFont() = 0;
};

// What the canvas library offers; loaded at the first call, and the program ends with a message
// on stderr when it cannot be loaded (an incomplete installation).
struct RasterLibrary {
    CanvasRaster* (*makeRaster)();
    // Encodes a picture as PNG or BMP onto an open device; false when the image is empty or the
    // encoder fails.
    bool (*encodePicture)(const QImage& image, QIODevice* device, bool png);
    // A GUI application on the offscreen platform, for a program that has none and prints text
    // on the canvas.
    void (*startFonts)();
};

const RasterLibrary& rasterLibrary();

// The name of the library's one exported entry point.
#define SKELMAR_RASTER_ENTRY "skelmar_raster_library"

} // namespace skelmar::machine

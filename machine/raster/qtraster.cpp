// The canvas bitmap as a QImage drawn with one QPainter, and the rest of what the machine asks
// of the toolkit's graphics library. Built as libskelmar_canvas.so (see raster.h): it exports one
// function and uses nothing of the machine but its headers' inline parts and plain structs.

#include "fill.h"
#include "qtcolours.h"
#include "raster.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skelmar::machine {

namespace {

constexpr QRgb White = 0xFFFFFFFFu;

// A fresh bitmap of w x h pixels, white; null when it cannot be allocated.
QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(White);
    return image;
}

class QtRaster final : public CanvasRaster {
public:
    ~QtRaster() override { finishPainting(); }

    void finishPainting() override
    {
        if (painter_.isActive())
            painter_.end();
    }

    const QImage& image() override
    {
        finishPainting();
        return pixels();
    }

    void reset(int w, int h) override
    {
        finishPainting();
        if (!image_.isNull() && image_.width() == w && image_.height() == h && image_.isDetached())
            image_.fill(White);
        else
            image_ = QImage();
        w_ = w;
        h_ = h;
    }

    bool resize(int w, int h) override
    {
        QImage image = whiteImage(w, h);
        if (image.isNull())
            return false;
        finishPainting();
        image_ = std::move(image);
        w_ = w;
        h_ = h;
        return true;
    }

    uint32_t pixel(int x, int y) override
    {
        return reinterpret_cast<const QRgb*>(pixels().constScanLine(y))[x];
    }

    void setPixel(int x, int y, uint32_t colour) override
    {
        uint32_t* bits = pixelsForWriting();
        bits[y * (image_.bytesPerLine() / 4) + x] = colour | 0xFF000000u;
    }

    void readPixels(int x, int y, int n, uint32_t* out) override
    {
        const QRgb* row = reinterpret_cast<const QRgb*>(pixels().constScanLine(y)) + x;
        std::copy(row, row + n, out);
    }

    void writePixels(int x, int y, int n, const uint32_t* in) override
    {
        uint32_t* row = pixelsForWriting() + y * (image_.bytesPerLine() / 4) + x;
        for (int i = 0; i < n; ++i)
            row[i] = in[i] | 0xFF000000u;
    }

    void fill(uint32_t colour) override
    {
        if (!pixels().isDetached())
            finishPainting();
        image_.fill(colour | 0xFF000000u);
    }

    bool floodFill(int x, int y, uint32_t colour, FillMode mode, uint32_t border) override
    {
        pixelsForWriting();
        return machine::floodFill(image_, seeds_, x, y, colour, mode, border);
    }

    void line(QPoint from, QPoint to, uint32_t colour, int width) override
    {
        QPainter& p = painter();
        usePen(colour, width);
        // There and back, so that both end pixels are painted whichever way the line runs.
        p.drawLine(from, to);
        p.drawLine(to, from);
    }

    void ellipse(QPoint a, QPoint b, bool filled, int width, uint32_t colour) override
    {
        QPainter& p = painter();
        usePen(colour, filled ? 1 : width);
        const QRectF box = QRectF(QPointF(a), QPointF(b)).normalized();
        const double limit = 4.0 * std::max(w_, h_) + 4096;
        if (box.width() > limit || box.height() > limit) {
            hugeEllipse(box, filled, width, colour);
            return;
        }
        useBrush(filled, colour);
        p.drawEllipse(box);
    }

    void polygon(const QPoint* points, int n, uint32_t pen, int penWidth, uint32_t fill) override
    {
        QPainter& p = painter();
        usePen(pen, penWidth);
        useBrush(true, fill);
        p.drawPolygon(points, n);
    }

    void polyline(const QPoint* points, int n, uint32_t colour, int width) override
    {
        QPainter& p = painter();
        usePen(colour, width);
        useBrush(false);
        p.drawPolyline(points, n);
    }

    bool haveFonts() override
    {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    }

    void text(QPoint at, const std::string& latin1, const FontStyle& style, int fontKey, int pixels,
              uint32_t colour) override
    {
        QPainter& p = painter();
        if (!fontSet_ || font_.pixelSize() != pixels || fontKey_ != fontKey) {
            font_ = toQFont(style);
            font_.setPixelSize(pixels);
            font_.setStyleStrategy(QFont::NoAntialias);
            p.setFont(font_);
            fontAscent_ = p.fontMetrics().ascent();
            fontSet_ = true;
            fontKey_ = fontKey;
        }
        usePen(colour, 1);
        p.drawText(QPoint(at.x(), at.y() + fontAscent_),
                   QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
    }

    void forgetFont() override { fontSet_ = false; }

private:
    // The bitmap, made white at its resolution on first use: a run that never draws never pays
    // for filling it.
    QImage& pixels()
    {
        if (image_.isNull())
            image_ = whiteImage(w_, h_);
        return image_;
    }

    QPainter& painter()
    {
        // Someone copied the image past image(): let that copy keep its picture.
        if (painter_.isActive() && !image_.isDetached())
            finishPainting();
        if (!painter_.isActive()) {
            painter_.begin(&pixels());
            painter_.setRenderHint(QPainter::Antialiasing, false);
            painter_.setRenderHint(QPainter::TextAntialiasing, false);
            penSet_ = brushSet_ = fontSet_ = false;
        }
        return painter_;
    }

    // The pixels for direct writing. A copy handed out earlier shares them: that copy must keep
    // its picture, so the image detaches, and a painter still bound to the old buffer is ended
    // first.
    uint32_t* pixelsForWriting()
    {
        if (!pixels().isDetached())
            finishPainting();
        return reinterpret_cast<uint32_t*>(image_.bits());
    }

    // Solid, with round ends like the classic canvas pens, so that a wide line ends in a half
    // disc and a one-pixel line paints both end pixels.
    void usePen(QRgb colour, int width)
    {
        const int w = width < 1 ? 1 : width;
        if (penSet_ && penColour_ == colour && penWidth_ == w)
            return;
        painter_.setPen(QPen(QBrush(QColor::fromRgb(colour)), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        penSet_ = true;
        penColour_ = colour;
        penWidth_ = w;
    }

    void useBrush(bool solid, QRgb colour = 0)
    {
        if (brushSet_ && brushSolid_ == solid && (!solid || brushColour_ == colour))
            return;
        if (solid)
            painter_.setBrush(QColor::fromRgb(colour));
        else
            painter_.setBrush(Qt::NoBrush);
        brushSet_ = true;
        brushSolid_ = solid;
        brushColour_ = colour;
    }

    // An ellipse far larger than the bitmap, drawn row by row over the bitmap only: the
    // toolkit's cost grows with the ellipse's size, this one with the bitmap's height.
    void hugeEllipse(const QRectF& box, bool filled, int32_t width, QRgb colour)
    {
        const long double cx = (static_cast<long double>(box.left()) + box.right()) / 2;
        const long double cy = (static_cast<long double>(box.top()) + box.bottom()) / 2;
        const long double half = filled ? 0 : std::max<int32_t>(width, 1) / 2.0L;
        const long double ao = box.width() / 2.0L + half, bo = box.height() / 2.0L + half;
        const long double ai = box.width() / 2.0L - half, bi = box.height() / 2.0L - half;
        auto halfWidth = [](long double a, long double b, long double dy) -> long double {
            if (a <= 0 || b <= 0 || std::fabs(dy) >= b)
                return -1;
            const long double q = dy / b;
            return a * std::sqrt(1 - q * q);
        };
        QPainter& p = painter();
        const QColor fill(colour);
        auto span = [&](long double from, long double to, int y) {
            // The pixels whose coordinates lie within [from, to].
            const long double l = std::max<long double>(std::ceil(from), 0);
            const long double r = std::min<long double>(std::floor(to), w_ - 1);
            if (l <= r)
                p.fillRect(QRect(static_cast<int>(l), y, static_cast<int>(r - l) + 1, 1), fill);
        };
        for (int y = 0; y < h_; ++y) {
            const long double dy = y - cy;
            const long double xo = halfWidth(ao, bo, dy);
            if (xo < 0)
                continue;
            const long double xi = filled ? -1 : halfWidth(ai, bi, dy);
            if (xi < 0) {
                span(cx - xo, cx + xo, y);
            } else {
                span(cx - xo, cx - xi, y);
                span(cx + xi, cx + xo, y);
            }
        }
    }

    QImage image_;     // RGB32, w_ x h_; null until first used, then made white
    int w_ = 1000, h_ = 1000;
    QPainter painter_; // declared after image_: it must end before the image goes
    bool penSet_ = false;
    QRgb penColour_ = 0;
    int penWidth_ = 1;
    bool brushSet_ = false;
    bool brushSolid_ = false;
    QRgb brushColour_ = 0;
    bool fontSet_ = false;
    int fontKey_ = -1;
    QFont font_;
    int fontAscent_ = 0;
    std::vector<std::pair<int, int>> seeds_; // flood fill's pending spans, reused
};

CanvasRaster* makeRaster()
{
    return new QtRaster;
}

bool encodePicture(const QImage& image, QIODevice* device, bool png)
{
    return !image.isNull() && image.save(device, png ? "PNG" : "BMP");
}

void startFonts()
{
    // No window is ever shown: the offscreen platform is enough for the font database.
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "skelmarc";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

const RasterLibrary library{makeRaster, encodePicture, startFonts};

} // namespace

} // namespace skelmar::machine

extern "C" __attribute__((visibility("default"))) const skelmar::machine::RasterLibrary* skelmar_raster_library()
{
    return &skelmar::machine::library;
}

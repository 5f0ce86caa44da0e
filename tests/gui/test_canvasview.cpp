// The window's canvas shows the machine's own bitmap, read in place through a QImage: the right
// colours (no channel swapped), the right rows (the stride is the bitmap's width, odd or even),
// scaled into the view at every resolution, and again after the view is resized.

#include "canvas.h"
#include "canvasview.h"
#include "machine.h"
#include "workbench.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace skelmar::environment {
namespace {

struct QuietHost : machine::Host {
    int64_t nowMs() override { return 0; }
};

// A three by three grid of boxes of nine colours over the whole canvas, in the resolution given.
struct Grid {
    QuietHost host;
    Workbench bench{host};

    Grid(int width, int height)
    {
        bench.settings.language = 1;
        const std::string text = "PROGRAM grid;\nVAR i, j: integer;\nBEGIN\n resolution(" + std::to_string(width) + "," +
                                 std::to_string(height) +
                                 ");\n for i:=0 to 2 do\n  for j:=0 to 2 do\n   begin\n    setxy(i*334,j*334);\n"
                                 "    box(334,334,i*3+j+2,false)\n   end\nEND.\n";
        EXPECT_TRUE(bench.compile(text, true, false, false));
        bench.run();
    }
    const machine::Bitmap& bitmap() { return machine::canvasImage(bench.machine); }
    // The bitmap's colour at the centre of box (i, j).
    QRgb boxColour(int i, int j)
    {
        const machine::Bitmap& b = bitmap();
        return b.pixel((i * 334 + 167) * b.width() / 1000, (j * 334 + 167) * b.height() / 1000) | 0xFF000000u;
    }
};

QImage shown(CanvasView& view) { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(CanvasView, ShowsTheBitmapAtEveryResolution)
{
    for (const auto& [w, h] : {std::pair{500, 500}, {1000, 1000}, {2000, 2000}, {250, 250}, {333, 333}, {999, 999}}) {
        Grid g(w, h);
        ASSERT_EQ(g.bitmap().width(), w);
        ASSERT_EQ(g.bitmap().height(), h);
        CanvasView view(g.bench.machine);
        view.resize(500, 500);
        const QImage image = shown(view);
        ASSERT_EQ(image.size(), QSize(500, 500));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(image.pixel((i * 334 + 167) / 2, (j * 334 + 167) / 2), g.boxColour(i, j))
                    << w << "x" << h << " box " << i << "," << j;
        if (w == 500) {
            // One bitmap pixel per screen pixel: the whole picture as the machine holds it.
            int differing = 0;
            for (int y = 0; y < 500; ++y)
                for (int x = 0; x < 500; ++x)
                    differing += image.pixel(x, y) != (g.bitmap().pixel(x, y) | 0xFF000000u);
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(CanvasView, AnOddResolutionKeepsItsRowsAndColours)
{
    // 333 x 777: rows of an odd number of pixels, and a picture taller than wide. Its middle
    // stays at the view's middle whether the picture is stretched or fitted.
    Grid g(333, 777);
    CanvasView view(g.bench.machine);
    view.resize(500, 500);
    const QImage image = shown(view);
    EXPECT_EQ(image.pixel(250, 250), g.boxColour(1, 1));
    EXPECT_NE(g.boxColour(1, 1), g.boxColour(0, 1));
    EXPECT_NE(g.boxColour(1, 1), g.boxColour(1, 0));
}

TEST(CanvasView, AfterAResizeTheMouseAndThePictureFollowTheNewSize)
{
    Grid g(1000, 1000);
    CanvasView view(g.bench.machine);
    view.resize(500, 500);
    (void)shown(view);
    view.resize(700, 700);
    const QImage image = shown(view);
    EXPECT_EQ(g.bench.machine.canvas.iw, 700);
    EXPECT_EQ(g.bench.machine.canvas.ih, 700);
    ASSERT_EQ(image.size(), QSize(700, 700));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(image.pixel((i * 334 + 167) * 700 / 1000, (j * 334 + 167) * 700 / 1000), g.boxColour(i, j))
                << "box " << i << "," << j;
    // A wider than tall view: the centre box is still under the middle.
    view.resize(640, 400);
    EXPECT_EQ(shown(view).pixel(320, 200), g.boxColour(1, 1));
}

// Answers as the window does: the picture's rectangle inside the view.
struct ViewHost : machine::Host {
    CanvasView* view = nullptr;
    int64_t nowMs() override { return 0; }
    void canvasImageSize(int& width, int& height) override
    {
        width = view ? view->imageRect().width() : 0;
        height = view ? view->imageRect().height() : 0;
    }
};

TEST(CanvasView, ANewResolutionOfAnotherShapeMovesTheMouseIntoItsNewRectangle)
{
    ViewHost host;
    Workbench bench{host};
    CanvasView view(bench.machine);
    host.view = &view;
    view.resize(500, 500);
    bench.settings.language = 1;
    // Twice as wide as tall: shown 500 x 250 under bars. The bottom right pixel of the picture
    // is the bottom right of the canvas.
    ASSERT_TRUE(bench.compile("PROGRAM wide;\nBEGIN\n resolution(1000,500)\nEND.\n", true, false, false));
    bench.run();
    EXPECT_EQ(bench.machine.canvas.iw, 500);
    EXPECT_EQ(bench.machine.canvas.ih, 250);
    EXPECT_EQ(view.imageRect(), QRect(0, 125, 500, 250));
}

} // namespace
} // namespace skelmar::environment

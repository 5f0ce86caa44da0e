// The rasterizer's rules, pinned pixel for pixel: what a program reads back must not depend on
// the build.

#include "raster.h"
#include "text.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace skelmar::machine {
namespace {

// The helpers below compare pixels only with Bitmap::White, so the ink must differ from white for
// a painted pixel to be seen.
constexpr uint32_t Ink = 0xFF000000u;

using Pixels = std::set<std::pair<int, int>>;

// Keeps the coordinates of the non-white pixels and drops their colours, so a fill and an outline
// in different colours count alike. Being a set, the result compares without regard to painting
// order and has no entry outside the bitmap. It relies on a new Bitmap starting out white.
Pixels painted(const Bitmap& b)
{
    Pixels s;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != Bitmap::White)
                s.emplace(x, y);
    return s;
}

// Draws the bitmap as text, top row first, with a newline after every row including the last. An
// expected literal therefore needs one row per pixel row and the closing newline. Colours are lost
// here as well.
std::string picture(const Bitmap& b)
{
    std::string s;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x)
            s += b.pixel(x, y) == Bitmap::White ? '.' : '#';
        s += '\n';
    }
    return s;
}

// Each call paints on a fresh bitmap, so the results of two calls can be compared directly. Note
// that drawLine takes the colour before the width, while this helper takes the width alone.
Pixels line(Point a, Point b, int width, int size = 30)
{
    Bitmap bm(size, size);
    drawLine(bm, a, b, Ink, width);
    return painted(bm);
}

// ---- lines

TEST(Raster, ThinLinesRoundTheMinorAxisHalvesUpward)
{
    struct Case {
        Point a, b;
        Pixels pixels;
    };
    // The line from 0,0 to 5,2 has the exact heights 0, 0.4, 0.8, 1.2, 1.6 and 2 at x = 0 to 5,
    // which round to rows 0, 0, 1, 1, 2 and 2. The two cases through y = 0.5 slope opposite ways
    // and must both give row 1.
    const Case cases[] = {
        {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}}, // y = 0.5 at x = 1: upward
        {{2, 0}, {0, 1}, {{2, 0}, {1, 1}, {0, 1}}}, // y = 0.5 at x = 1 again
        {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}}, // y-major: x = 1/3, 2/3
        {{6, 6}, {6, 6}, {{6, 6}}},
        {{-3, 2}, {2, 2}, {{0, 2}, {1, 2}, {2, 2}}}, // clipped at the left edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line(c.a, c.b, 1, 8), c.pixels) << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
        // Stepping from the first end and rounding relative to it would send a tie one way
        // forwards and the other way backwards. Swapping the ends catches that.
        EXPECT_EQ(line(c.b, c.a, 1, 8), c.pixels) << "drawn the other way";
    }
    EXPECT_EQ(line({0, 0}, {5, 2}, 0), line({0, 0}, {5, 2}, 1)) << "widths below 1 draw 1";
    EXPECT_EQ(line({0, 0}, {5, 2}, -7), line({0, 0}, {5, 2}, 1));
}

TEST(Raster, LinesPaintBothEndsWhicheverWayTheyAreDrawn)
{
    // The seed makes a run repeatable with one standard library. Another library may map the same
    // generator output to other coordinates, so the checks below are properties that hold for any
    // line, not fixed pictures.
    std::mt19937 random(27);
    // The bitmap of line() spans 0 to 29, so ends may lie up to five pixels outside it on any side
    // and clipping is exercised too.
    std::uniform_int_distribution<int> at(-5, 34), width(1, 9);
    for (int i = 0; i < 400; ++i) {
        const Point a{at(random), at(random)}, b{at(random), at(random)};
        const int w = width(random);
        const Pixels there = line(a, b, w), back = line(b, a, w);
        ASSERT_EQ(there, back) << a.x << "," << a.y << " - " << b.x << "," << b.y << " width " << w;
        // Only an end within the bitmap can be asked for, since painted() never reports a pixel
        // outside it.
        for (const Point p : {a, b})
            if (p.x >= 0 && p.y >= 0 && p.x < 30 && p.y < 30)
                ASSERT_TRUE(there.count({p.x, p.y})) << p.x << "," << p.y << " width " << w;
    }
}

TEST(Raster, WidePensAreRoundAndExactlyTheirWidthAcross)
{
    Bitmap odd(20, 9);
    // Width 5 reaches two pixels to each side of the centre line: rows 2 to 6 around row 4, and
    // columns 3 to 14 for ends at 5 and 12. The top and bottom rows are one pixel shorter at each
    // end because the caps are round.
    drawLine(odd, {5, 4}, {12, 4}, Ink, 5);
    EXPECT_EQ(picture(odd), "....................\n"
                            "....................\n"
                            "....##########......\n"
                            "...############.....\n"
                            "...############.....\n"
                            "...############.....\n"
                            "....##########......\n"
                            "....................\n"
                            "....................\n");
    // An even pen is centred on the pixel's top-left corner: width 2 paints it and the pixels
    // above and left of it.
    Bitmap even(12, 6);
    // With the even pen the line along row 2 from column 3 to 8 covers rows 1 and 2 and columns 2
    // to 8, one more to the left than its ends say.
    drawLine(even, {3, 2}, {8, 2}, Ink, 2);
    EXPECT_EQ(picture(even), "............\n"
                             "..#######...\n"
                             "..#######...\n"
                             "............\n"
                             "............\n"
                             "............\n");
    // A single point is the pen's disc.
    Bitmap dot(9, 9);
    // Width 6 around 4,4 spans 1 to 6 both ways: three pixels to the left and above, two to the
    // right and below.
    drawLine(dot, {4, 4}, {4, 4}, Ink, 6);
    EXPECT_EQ(picture(dot), ".........\n"
                            "..####...\n"
                            ".######..\n"
                            ".######..\n"
                            ".######..\n"
                            ".######..\n"
                            "..####...\n"
                            ".........\n"
                            ".........\n");
}

TEST(Raster, PolylinesJoinRound)
{
    Bitmap b(16, 12);
    const Point corner[] = {{2, 9}, {8, 3}, {13, 9}};
    // The expected picture is built from one drawLine for each segment, so a polyline may add
    // nothing at the joint, such as a mitre, and leave nothing out.
    drawPolyline(b, corner, 3, Ink, 3);
    Bitmap parts(16, 12);
    drawLine(parts, corner[0], corner[1], Ink, 3);
    drawLine(parts, corner[1], corner[2], Ink, 3);
    EXPECT_EQ(b, parts);
    // The join is the pen's disc around the corner: the pixel above it is covered.
    EXPECT_NE(b.pixel(8, 2), Bitmap::White) << picture(b);
    // A pen of width 3 reaches one pixel from its centre, so above the corner at 8,3 row 2 is
    // painted and row 1 is not.
    EXPECT_EQ(b.pixel(8, 1), Bitmap::White) << picture(b);
}

// Coordinates near the 32-bit limits are clipped exactly: the visible part of a line with huge
// ends is the visible part of the same line with short ends.
TEST(Raster, HugeLinesMatchTheirVisiblePart)
{
    // Three times 2^29 still fits in 32 bits, but the distance between the ends, six times 2^29,
    // does not. Arithmetic on differences in 32 bits would overflow here.
    constexpr int32_t M = 1 << 29;
    for (int w : {1, 2, 7}) {
        // Both lines pass through 0,0 with slope 1/3, so within the 40 by 40 bitmap they must
        // agree pixel for pixel, for odd and even pens alike.
        EXPECT_EQ(line({-3 * M, -M}, {3 * M, M}, w, 40), line({-300, -100}, {300, 100}, w, 40)) << w;
        EXPECT_EQ(line({INT32_MIN, INT32_MIN}, {INT32_MAX - 1, INT32_MAX - 1}, w, 40),
                  line({-1000, -1000}, {1000, 1000}, w, 40)) << w;
    }
    // All 40 x 40 = 1600 pixels are covered by the pen. The next check is the opposite case: a
    // vertical line so far to the left that nothing may be painted.
    EXPECT_TRUE(line({INT32_MIN, 5}, {INT32_MAX, 5}, INT32_MAX, 40).size() == 1600u) << "a pen wider than all";
    EXPECT_TRUE(line({INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MAX}, 1, 40).empty());
}

// ---- ellipses

TEST(Raster, EllipsesFillTheBoxOfTheirCorners)
{
    // The same box is given by its top-left and bottom-right corners, by these swapped, and by its
    // other two corners. All three must paint the same pixels, so the order of the corners carries
    // no meaning.
    for (const auto& [a, b] : {std::pair(Point{2, 3}, Point{12, 9}), std::pair(Point{12, 9}, Point{2, 3}),
                               std::pair(Point{2, 9}, Point{12, 3})}) {
        Bitmap filled(16, 13), outline(16, 13);
        drawEllipse(filled, a, b, true, 1, Ink);
        drawEllipse(outline, a, b, false, 1, Ink);
        // Both corners belong to the box: columns 2 to 12 and rows 3 to 9 make the ellipse 11
        // pixels wide and 7 high, with its centre on pixel 7,6.
        EXPECT_EQ(picture(filled), "................\n"
                                   "................\n"
                                   "................\n"
                                   ".......#........\n"
                                   "....#######.....\n"
                                   "...#########....\n"
                                   "..###########...\n"
                                   "...#########....\n"
                                   "....#######.....\n"
                                   ".......#........\n"
                                   "................\n"
                                   "................\n"
                                   "................\n");
        EXPECT_EQ(picture(outline), "................\n"
                                    "................\n"
                                    "................\n"
                                    ".......#........\n"
                                    "....###.###.....\n"
                                    "...#.......#....\n"
                                    "..#.........#...\n"
                                    "...#.......#....\n"
                                    "....###.###.....\n"
                                    ".......#........\n"
                                    "................\n"
                                    "................\n"
                                    "................\n");
    }
    // A box of zero height is the line between its corners.
    Bitmap flat(10, 5), flatLine(10, 5);
    drawEllipse(flat, {1, 2}, {8, 2}, false, 1, Ink);
    drawLine(flatLine, {1, 2}, {8, 2}, Ink, 1);
    EXPECT_EQ(flat, flatLine);
}

TEST(Raster, WideEllipseOutlinesAreRingsOfTheirWidth)
{
    Bitmap ring(21, 21);
    drawEllipse(ring, {3, 3}, {17, 17}, false, 4, Ink); // radius 7, from 5 to 9 off the centre
    // Only the row through the centre is checked. There the ring must cover columns 1 to 5 and 15
    // to 19, leaving the hole from 6 to 14 and the outermost columns white.
    for (int x = 0; x < 21; ++x) {
        const int d = std::abs(x - 10);
        EXPECT_EQ(ring.pixel(x, 10) != Bitmap::White, d >= 5 && d <= 9) << x << "\n" << picture(ring);
    }
    Bitmap solid(21, 21), disc(21, 21);
    // The radius is 2 and half the pen is 3, so the outer edge lies 5 from the centre and the
    // inner one would lie at -1. The result must be the filled disc of radius 5 around 10,10.
    drawEllipse(solid, {8, 8}, {12, 12}, false, 6, Ink); // the inner ellipse vanishes
    drawEllipse(disc, {5, 5}, {15, 15}, true, 1, Ink);
    EXPECT_EQ(solid, disc);
}

TEST(Raster, HugeEllipsesCostTheBitmapNotTheirSize)
{
    // Centred 2^30 pixels left of the bitmap: the circle crosses it as a nearly vertical arc.
    constexpr int64_t R = 1 << 30;
    Bitmap b(50, 50);
    // The corners are worked out in 64 bits because 2 * R is 2^31, one more than an int32_t can
    // hold. The finished values, such as 20 - 2^31, fit again, so the casts lose nothing.
    drawEllipse(b, {int32_t(20 - 2 * R), int32_t(25 - R)}, {20, int32_t(25 + R)}, false, 1, Ink);
    const Pixels p = painted(b);
    ASSERT_FALSE(p.empty());
    // Over the 50 rows the arc strays from x = 20 by far less than a millionth of a pixel. Either
    // neighbouring column is accepted, except on row 25, where the right edge itself must be
    // painted.
    for (const auto& [x, y] : p)
        EXPECT_TRUE(x == 19 || x == 20) << x << "," << y; // right edge at x = 20 on row 25
    EXPECT_TRUE(p.count({20, 25}));
    Bitmap all(50, 50);
    drawEllipse(all, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, 1, Ink);
    EXPECT_EQ(painted(all).size(), 2500u);
    Bitmap hole(50, 50);
    // The ellipse's radius is about 2^31 and half the pen about 2^30, so the hole still reaches
    // about 2^30 from the centre, far past the bitmap.
    drawEllipse(hole, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, false, INT32_MAX, Ink);
    EXPECT_EQ(painted(hole).size(), 0u) << "the bitmap lies inside the ring's hole";
    Bitmap covered(50, 50);
    // Here the radius is only 1000, so the same pen swallows the inner edge and the whole bitmap
    // is painted.
    drawEllipse(covered, {-1000, -1000}, {1000, 1000}, false, INT32_MAX, Ink);
    EXPECT_EQ(painted(covered).size(), 2500u) << "a pen wider than the ellipse leaves no hole";
}

// ---- polygons

TEST(Raster, PolygonsFillByTheEvenOddRule)
{
    // A five-pointed star drawn in one stroke: its centre is crossed twice, so stays empty.
    const Point star[] = {{10, 1}, {16, 18}, {1, 7}, {19, 7}, {4, 18}};
    Bitmap b(21, 21);
    // The outline colour and width come before the fill colour. The list does not repeat its first
    // point, so the edge from the last point back to the first is implied.
    drawPolygon(b, star, 5, 0xFFFF0000u, 1, 0xFF0000FFu);
    // On row 10, two edges lie to the left of x = 10, crossing at about x = 5.1 and x = 6.8. An
    // even count means outside.
    EXPECT_EQ(b.pixel(10, 10), Bitmap::White) << picture(b);
    // On row 4 the pixel lies between the first edge and the implied closing edge, so it is filled
    // only if the polygon is closed.
    EXPECT_EQ(b.pixel(10, 4), 0xFF0000FFu) << "a point is filled";
    EXPECT_EQ(b.pixel(10, 1), 0xFFFF0000u) << "the outline is drawn over the fill";
    EXPECT_EQ(b.pixel(3, 16), Bitmap::White);

    // A rectangle's fill and outline cover exactly its corner pixels' box.
    const Point box[] = {{2, 3}, {9, 3}, {9, 7}, {2, 7}, {2, 3}};
    Bitmap r(12, 10);
    // Fill and outline share a colour here, so this checks their union. The second drawing uses
    // two colours to show which of them owns the border pixels.
    drawPolygon(r, box, 5, Ink, 1, Ink);
    Pixels expected;
    for (int y = 3; y <= 7; ++y)
        for (int x = 2; x <= 9; ++x)
            expected.emplace(x, y);
    EXPECT_EQ(painted(r), expected);
    Bitmap inside(12, 10);
    drawPolygon(inside, box, 5, 0xFFFF0000u, 1, Ink);
    EXPECT_EQ(inside.pixel(9, 5), 0xFFFF0000u) << "the right edge is outline, not fill";
    EXPECT_EQ(inside.pixel(8, 6), Ink);
}

TEST(Raster, HugePolygonsAreClippedExactly)
{
    // Edges run over nearly the whole 32-bit range in both directions. Near row 0 the triangle
    // reaches about 2^30 to either side, so it must cover all 30 x 30 = 900 pixels.
    const Point huge[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN + 7}, {5, INT32_MAX}};
    Bitmap b(30, 30);
    drawPolygon(b, huge, 3, Ink, 1, Ink);
    EXPECT_EQ(painted(b).size(), 900u);
}

// ---- text

uint64_t fingerprint(const Bitmap& b)
{
    uint64_t h = 1469598103934665603u;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            h ^= b.pixel(x, y) == Bitmap::White ? 0u : 1u;
            h *= 1099511628211u;
        }
    return h;
}

// "Wig 0" at 24 pixels in each bundled face: the exact pixels, as their count and a fingerprint.
TEST(Raster, TextPixelsInEveryBundledFont)
{
    struct Case {
        int code;
        const char* file;
        size_t count;
        uint64_t print;
    };
    // Within each family the code rises by 16 for bold, by 32 for italic and by 48 for both, as in
    // 14, 30, 46 and 62.
    const Case cases[] = {
        {0, "LiberationSans-Regular.ttf", 345, 0xb03365b9f5871836u},
        {16, "LiberationSans-Bold.ttf", 486, 0xd501e340cc37b479u},
        {32, "LiberationSans-Italic.ttf", 334, 0xecf0174b23484013u},
        {48, "LiberationSans-BoldItalic.ttf", 474, 0xb7a55856db65acc5u},
        {14, "LiberationSerif-Regular.ttf", 269, 0x0055dfe1ab39acc8u},
        {30, "LiberationSerif-Bold.ttf", 387, 0xf3b241f52cb1aa9au},
        {46, "LiberationSerif-Italic.ttf", 258, 0x5fa4e7090d757d07u},
        {62, "LiberationSerif-BoldItalic.ttf", 351, 0x1346723a7dd588d4u},
        {5, "LiberationMono-Regular.ttf", 330, 0xb1d63fa0e4ee0c1du},
        {21, "LiberationMono-Bold.ttf", 441, 0x16e6d35937df63a8u},
        {37, "LiberationMono-Italic.ttf", 340, 0xe61f41d9b04117b9u},
        {53, "LiberationMono-BoldItalic.ttf", 455, 0x7dd98be33d6085ceu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(fontFileName(c.code), c.file);
        Bitmap b(80, 32);
        std::string error;
        // A failure ends the test with the reported error, since pixel counts of a text that was
        // not drawn would say nothing.
        ASSERT_TRUE(drawText(b, {2, 1}, "Wig 0", c.code, 24, Ink, error)) << error;
        const Pixels p = painted(b);
        // The count tells roughly how far off a result is and comes with a picture. The
        // fingerprint then catches changes that leave the count alone.
        EXPECT_EQ(p.size(), c.count) << picture(b);
        EXPECT_EQ(fingerprint(b), c.print);
    }
}

} // namespace
} // namespace skelmar::machine

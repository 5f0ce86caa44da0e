/*
 * Runs short pcode programs on a real machine and checks the turtle cells, the remembered points,
 * the bitmap and the calls made to the host. A test builds a Canvas, may change its settings, and
 * calls run, which assembles the source and executes it; afterwards the machine still holds the
 * state to inspect. Each run begins with a reset of the canvas, so programs start with a prefix
 * that places the turtle block and often shrinks the canvas to 20 x 20. The host's records, in
 * contrast, pile up over the runs of one fixture. Most groups are tables of a program and its
 * expected result, followed by single tests for behaviour that needs several runs or direct calls
 * into the machine.
 */
#include "canvas.h"
#include "pcode_asm.h"

#include <gtest/gtest.h>

#include <set>

using skelmar::machine::Bitmap;
using skelmar::machine::canvasImage;
using skelmar::machine::Machine;
using skelmar::machine::Point;
namespace op = skelmar::machine::op;

namespace skelmar::machine {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Point.
// Without it a failed comparison could not show the coordinates in readable form.
void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
} // namespace skelmar::machine

namespace {

// Returning a pair lets one expectation compare width and height together and print both on
// failure.
std::pair<int, int> sizeOf(const Bitmap& b) { return {b.width(), b.height()}; }

// Records the canvas callbacks on top of what RecordingHost keeps. Nothing here is cleared between
// runs, so a test that counts calls of one run must zero the counter or note its value first.
struct CanvasHost : skelmar::test::RecordingHost {
    std::vector<std::array<int, 10>> labels;
    int recreated = 0;
    int changed = 0;
    int canvasTab = 0;
    std::vector<int> cursors;
    // An array reference cannot be stored in a vector, so the ten labels are copied into a
    // std::array.
    void coordinateLabels(const int (&v)[10]) override { labels.push_back(std::to_array(v)); }
    // The conditional yields the member itself and not a copy, so the increment lands in recreated
    // when the flag is true and in changed when it is false.
    void canvasChanged(bool r) override { ++(r ? recreated : changed); }
    void showCanvasTab() override { ++canvasTab; }
    void canvasCursor(int shape) override { cursors.push_back(shape); }
    // A fixed size, which the start size test expects to find again in the machine's iw and ih.
    void canvasImageSize(int& w, int& h) override { w = 640; h = 480; }
};

// The turtle block at 10 as the start-up code lays it out; then a 20 x 20 canvas of 20 x 20
// pixels with the turtle at home (10, 10), pen width 1 and colour 0 (black).
constexpr const char* Small =
    "LDIN 10 STVG 0 LDIN 5 STVG 10\n"
    "LDIN 20 LDIN 20 RESO LDIN 0 LDIN 0 LDIN 20 LDIN 20 CANV HOME LDIN 1 THIK\n";
// The first line of Small on its own, for tests that keep the start canvas or set up another one.
// Cell 0 receives the block's address 10, and cell 10 the number 5.
constexpr const char* Block = "LDIN 10 STVG 0 LDIN 5 STVG 10\n";
// These are offsets 1 to 5 from the address 10 that Block and Small store in cell 0. A program
// that stores another address moves the cells: the reset test uses 300 and reads 301 to 305.
constexpr int X = 11, Y = 12, D = 13, W = 14, C = 15; // turtle cells

// The host and the settings must be declared before the machine, since members are initialised in
// that order and the machine is built from both. Settings changed after construction but before
// run still take effect, which the start size tests rely on.
struct Canvas {
    CanvasHost host;
    skelmar::machine::Settings settings;
    Machine m{host, settings};

    // Assembles into the machine's own pcode, replacing the previous program, and returns when the
    // run has ended. The evaluation stack, memory and canvas can then be read directly.
    void run(const std::string& source)
    {
        skelmar::test::assemble(m.pcode(), source);
        m.run(false);
    }
    // The latest run-time error (runs in one fixture accumulate them).
    std::string error() const { return host.errors.empty() ? "" : host.errors.back().second; }
    // The top byte is masked off, as it holds opacity: an opaque white pixel compares equal to
    // 0xFFFFFF. The result is signed to match the colours on the evaluation stack.
    int32_t rgb(int x, int y) { return static_cast<int32_t>(canvasImage(m).pixel(x, y) & 0xFFFFFF); }
    // The points form a ring, so the latest one is found through its index and not at the end of
    // the container.
    Point newest() const { return m.canvas.points[static_cast<size_t>(m.canvas.newest)]; }
    // '#' for every pixel that is not white.
    std::string picture()
    {
        const Bitmap& image = canvasImage(m);
        std::string s;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                s += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
            s += '\n';
        }
        return s;
    }
    // Collects the coordinates of the pixels that are not white, so a whole drawing can be
    // compared with an expected set. Anything drawn in white counts as unpainted.
    std::set<std::pair<int, int>> painted()
    {
        const Bitmap& image = canvasImage(m);
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    s.emplace(x, y);
        return s;
    }
};

// Fills the rectangle between two corners, both included and given in either order. With one
// coordinate equal it is a straight line one pixel wide: segment(10, 10, 10, 13) has four pixels.
// It does not model slanted lines.
std::set<std::pair<int, int>> segment(int x0, int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> s;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            s.emplace(x, y);
    return s;
}

// ---- mapping

struct MapCase {
    // The start size goes into the settings, the setup runs after Block, and the last two numbers
    // are the pixel expected for the point x, y.
    int startCanv;
    const char* setup;
    int32_t x, y;
    int px, py;
};

class Mapping : public ::testing::TestWithParam<MapCase> {};

// A coordinate is moved by the canvas origin, multiplied by the bitmap size in 32 bits, then
// divided by the canvas size. TOXY remembers the resulting pixel, which makes the mapping visible
// without drawing.
TEST_P(Mapping, RoundsHalfToEvenAfterWrappedProduct)
{
    const MapCase& c = GetParam();
    Canvas t;
    t.settings.startCanv = c.startCanv;
    t.run(std::string(Block) + c.setup + " LDIN " + std::to_string(c.x) + " LDIN " + std::to_string(c.y) + " TOXY");
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.newest(), (Point{c.px, c.py}));
}

// In the last case the canvas starts at (-50, 100), is 300 x 200 units and maps to 1000 x 1000
// pixels: (100 + 50) * 1000 / 300 is 500 and (150 - 100) * 1000 / 200 is 250.
INSTANTIATE_TEST_SUITE_P(Canvas, Mapping, ::testing::Values(
    MapCase{1000, "", 250, 999, 250, 999},
    MapCase{2000, "", 0, 0, 1000, 1000},
    MapCase{2000, "", -1000, 999, 0, 1999},
    MapCase{500, "LDIN 0 LDIN 0 LDIN 1000 LDIN 1000 CANV", 999, 999, 500, 500},    // 499.5 -> 500
    MapCase{500, "LDIN 0 LDIN 0 LDIN 1000 LDIN 1000 CANV", 5, 3, 2, 2},            // 2.5 -> 2, 1.5 -> 2
    MapCase{500, "LDIN 0 LDIN 0 LDIN 1000 LDIN 1000 CANV", -5, -3, -2, -2},
    MapCase{1000, "LDIN 4 LDIN 4 RESO", 1073741824, 1000, 0, 4},                  // 2^30 * 4 wraps to 0
    MapCase{1000, "LDIN -50 LDIN 100 LDIN 300 LDIN 200 CANV", 100, 150, 500, 250}));

TEST(Canvas, StartSizesSetCanvasResolutionHomeAndLabels)
{
    struct Start {
        int size, origin, home;
    };
    // Size 2000 is the one whose origin is negative, which puts home at (0, 0) instead of at half
    // the size.
    for (const Start s : {Start{500, 0, 250}, Start{1000, 0, 500}, Start{2000, -1000, 0}}) {
        Canvas t;
        t.settings.startCanv = s.size;
        t.run(Block);
        const auto& c = t.m.canvas;
        EXPECT_EQ(c.cx, s.origin);
        EXPECT_EQ(c.cw, s.size);
        EXPECT_EQ(sizeOf(canvasImage(t.m)), (std::pair(s.size, s.size)));
        EXPECT_EQ((Point{c.hx, c.hy}), (Point{s.home, s.home}));
        EXPECT_EQ(std::pair(c.iw, c.ih), (std::pair(640, 480)));
        ASSERT_FALSE(t.host.labels.empty());
        const int lo = s.origin, hi = s.origin + s.size - 1;
        // Division in C++ truncates toward zero, so a negative sum takes the second branch, which
        // rounds down. For size 2000 the sum is -1000 and the label -500; for size 500 the five
        // labels are 0, 125, 250, 375 and 499.
        const int mid1 = (lo + s.home) >= 0 ? (lo + s.home) / 2 : -((-(lo + s.home) + 1) / 2);
        const std::array<int, 10> expected = {lo, mid1, s.home, (s.home + s.origin + s.size) / 2, hi,
                                              lo, mid1, s.home, (s.home + s.origin + s.size) / 2, hi};
        EXPECT_EQ(t.host.labels.back(), expected) << s.size;
    }
}

// RESO of the size the bitmap has wipes it in place; a copy handed out before keeps its picture,
// and a pixel read after the wipe sees white.
TEST(Canvas, ResolutionOfTheCurrentSizeWipesTheBitmap)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 5 FWRD");
    // Held by value on purpose: a reference would follow the machine's bitmap and show the wiped
    // picture.
    const Bitmap before = canvasImage(t.m);
    t.run(std::string(Small) + "LDIN 5 FWRD LDIN 20 LDIN 20 RESO LDIN 10 LDIN 8 PIXC");
    ASSERT_EQ(t.error(), "");
    // The stack's first value is in slot 1. Here it is the colour PIXC read at (10, 8), a pixel
    // the line from (10, 10) to (10, 5) had painted before the wipe.
    EXPECT_EQ(t.m.eval[1], 0xFFFFFF);
    EXPECT_EQ(t.painted().size(), 0u);
    EXPECT_EQ(sizeOf(canvasImage(t.m)), (std::pair(20, 20)));
    EXPECT_NE((before.pixel(10, 8) & 0xFFFFFF), 0xFFFFFFu);
    // The second round leaves out PIXC, so nothing in the program reads the bitmap between the
    // wipe and the check.
    t.run(std::string(Small) + "LDIN 5 FWRD");
    const Bitmap shared = canvasImage(t.m);
    t.run(std::string(Small) + "LDIN 5 FWRD LDIN 20 LDIN 20 RESO");
    EXPECT_EQ(t.painted().size(), 0u);
    EXPECT_NE((shared.pixel(10, 8) & 0xFFFFFF), 0xFFFFFFu);
}

TEST(Canvas, ResetPutsTurtleHomeOnAFreshWhiteBitmap)
{
    // The first run moves as much state as it can away from its start values; the second does
    // nothing itself, so whatever is found afterwards comes from the reset.
    Canvas t;
    // A block above 250, which the run start does not clear.
    t.run("LDIN 300 STVG 0 LDIN 5 STVG 300\n"
          "LDIN 20 LDIN 20 RESO LDIN 7 COLR LDIN 5 THIK LDIN 90 SETD LDIN 400 ANGL LDIN 3 FWRD LDIN 2 BLNK RMBR PNUP");
    ASSERT_EQ(t.error(), "");
    // The first run has already called the host, so the count is zeroed to leave the second run's
    // call alone.
    t.host.canvasTab = 0;
    t.run("NULL");
    const auto& c = t.m.canvas;
    EXPECT_EQ(t.m.angles, 360);
    // The reset writes through the block address left by the first run: home (500, 500), direction
    // 0, width 2 and colour 0.
    EXPECT_EQ((std::vector<int32_t>{t.m.peek(301), t.m.peek(302), t.m.peek(303), t.m.peek(304), t.m.peek(305)}),
              (std::vector<int32_t>{500, 500, 0, 2, 0}));
    EXPECT_EQ(sizeOf(canvasImage(t.m)), (std::pair(1000, 1000)));
    EXPECT_EQ(t.painted().size(), 0u);
    EXPECT_EQ(c.newest, 0);
    // The whole ring is checked, because POLY and PFIL can reach back to points the new program
    // never remembered.
    for (const Point& p : c.points)
        ASSERT_EQ(p, (Point{500, 500}));
    EXPECT_EQ(t.host.canvasTab, 1);
    EXPECT_TRUE(t.m.penDown && t.m.updating && t.m.keyEcho);
}

// ---- movement and lines

struct MoveCase {
    const char* program;
    int32_t x, y;
};

class Movement : public ::testing::TestWithParam<MoveCase> {};

// On the 20 x 20 canvas one unit is one pixel, so the same numbers serve for the turtle cells and
// for the newest remembered point. The empty picture shows that none of these moves draws, be it a
// jump or a step with the pen up.
TEST_P(Movement, MovesWithoutDrawingAndRemembers)
{
    Canvas t;
    t.run(std::string(Small) + GetParam().program);
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.m.peek(X), GetParam().x);
    EXPECT_EQ(t.m.peek(Y), GetParam().y);
    EXPECT_EQ(t.newest(), (Point{GetParam().x, GetParam().y}));
    EXPECT_EQ(t.painted().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Canvas, Movement, ::testing::Values(
    MoveCase{"LDIN 3 SETX", 3, 10},
    MoveCase{"LDIN 4 SETY", 10, 4},
    MoveCase{"LDIN 2 LDIN 17 TOXY", 2, 17},
    MoveCase{"LDIN -3 LDIN 5 MVXY", 7, 15},
    MoveCase{"LDIN 2 LDIN 2 TOXY LDIN 45 SETD HOME", 10, 10},
    MoveCase{"PNUP LDIN 4 FWRD LDIN 90 RGHT LDIN 3 FWRD", 13, 6},
    MoveCase{"PNUP LDIN 90 SETD LDIN 5 FWRD LDIN 2 BACK", 13, 10}));

struct LineCase {
    const char* program;
    std::set<std::pair<int, int>> pixels;
};

class Lines : public ::testing::TestWithParam<LineCase> {};

// Compares the complete picture, so a missing end pixel and a stray one both fail. Moving 5
// forward from (10, 10) paints six pixels, rows 5 to 10.
TEST_P(Lines, PaintBothEnds)
{
    Canvas t;
    t.run(std::string(Small) + GetParam().program);
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.painted(), GetParam().pixels) << t.picture();
}

INSTANTIATE_TEST_SUITE_P(Canvas, Lines, ::testing::Values(
    LineCase{"LDIN 5 FWRD", segment(10, 5, 10, 10)},
    LineCase{"LDIN 3 BACK", segment(10, 10, 10, 13)},
    LineCase{"LDIN 90 SETD LDIN 4 FWRD", segment(10, 10, 14, 10)},
    LineCase{"LDIN 270 SETD LDIN 4 FWRD", segment(6, 10, 10, 10)},
    LineCase{"LDIN 4 LDIN 0 DRXY LDIN 0 LDIN -4 DRXY", [] {
                 // The two legs share the corner (14, 10). Merging sets keeps it once, just as the
                 // picture does.
                 auto s = segment(10, 10, 14, 10);
                 s.merge(segment(14, 6, 14, 10));
                 return s;
             }()},
    LineCase{"PNUP LDIN 5 FWRD PNDN LDIN 0 LDIN 0 DRXY", {{10, 5}}},
    LineCase{"PNUP LDIN 5 FWRD", {}}));

// The origin is -1000 here, so home (0, 0) is pixel (1000, 1000) and y = -100 is row 900. The
// start pen is 2 wide, and row 898 leaves a pixel of room for it beyond the line's end.
TEST(Canvas, StartSize2000DrawsFromTheCentre)
{
    Canvas t;
    t.settings.startCanv = 2000;
    t.run(std::string(Block) + "HOME LDIN 100 FWRD");
    EXPECT_EQ(t.m.peek(Y), -100);
    EXPECT_NE(t.rgb(1000, 1000), 0xFFFFFF);
    EXPECT_NE(t.rgb(1000, 900), 0xFFFFFF);
    EXPECT_EQ(t.rgb(1000, 898), 0xFFFFFF);
}

// ---- directions

struct DirectionCase {
    const char* program;
    int32_t d;
};

class Direction : public ::testing::TestWithParam<DirectionCase> {};

// Bearings run clockwise from straight up while y grows downward, so TURN by (1, 1) gives 135. A
// bearing just short of a full circle rounds to 360 and is not reduced to 0. SETD stores its
// operand as it is, but LEFT and RGHT reduce the result: 10 + 730 becomes 20. ANGL rescales the
// direction held: 90 of 360 becomes 100 of 400.
TEST_P(Direction, FollowsTheBearingRule)
{
    Canvas t;
    t.run(std::string(Small) + GetParam().program);
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.m.peek(D), GetParam().d) << GetParam().program;
}

INSTANTIATE_TEST_SUITE_P(Canvas, Direction, ::testing::Values(
    DirectionCase{"LDIN 1 LDIN 1 TURN", 135},
    DirectionCase{"LDIN 1 LDIN -1 TURN", 45},
    DirectionCase{"LDIN 1 LDIN 0 TURN", 90},
    DirectionCase{"LDIN 0 LDIN 1 TURN", 180},
    DirectionCase{"LDIN -1 LDIN 0 TURN", 270},
    DirectionCase{"LDIN 0 LDIN -5 TURN", 0},
    DirectionCase{"LDIN -1 LDIN -1000 TURN", 360},
    DirectionCase{"LDIN -2147483648 LDIN -2147483648 TURN", 315},
    DirectionCase{"LDIN 400 ANGL LDIN 1 LDIN 0 TURN", 100},
    DirectionCase{"LDIN 90 LEFT", 270},
    DirectionCase{"LDIN 450 RGHT", 90},
    DirectionCase{"LDIN 10 SETD LDIN -730 LEFT", 20},
    DirectionCase{"LDIN 10 SETD LDIN -730 RGHT", 0},
    DirectionCase{"LDIN 1000 SETD", 1000},
    DirectionCase{"LDIN 90 SETD LDIN 400 ANGL", 100},
    DirectionCase{"LDIN 270 SETD LDIN 4 ANGL", 3}));

TEST(Canvas, DegenerateTurnAndZeroAnglesAreRunTimeErrors)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 0 LDIN 0 TURN");
    EXPECT_EQ(t.error(), "Run4: Invalid operation at 3.5");
    t.run(std::string(Small) + "LDIN 0 ANGL");
    EXPECT_EQ(t.error(), "Run3: Division by zero at 3.3");
}

// With four units to the circle, direction 1 is a quarter turn, so 7 forward from x = 10 ends at
// 17 with y unchanged.
TEST(Canvas, ForwardUsesTheAngleUnit)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 4 ANGL LDIN 1 SETD PNUP LDIN 7 FWRD");
    EXPECT_EQ(t.m.peek(X), 17);
    EXPECT_EQ(t.m.peek(Y), 10);
}

// ---- pixels and colours

struct PixelCase {
    const char* program;
    std::vector<int32_t> stack;
};

class Pixels : public ::testing::TestWithParam<PixelCase> {};

// Compares everything left on the stack, bottom first. Slot 0 is skipped because the values start
// at slot 1.
TEST_P(Pixels, ReadBackAsRgb)
{
    Canvas t;
    t.run(std::string(Small) + GetParam().program);
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(std::vector<int32_t>(t.m.eval.begin() + 1, t.m.eval.begin() + 1 + t.m.evalHeight), GetParam().stack);
}

// Small numbers are colour codes and larger ones are taken as RGB: 2 reads back as 0xFF0000, but
// 51 as 0x000033. Writing outside the bitmap has no effect and reading there gives white. RGB
// leaves 0 and -1 as they are.
INSTANTIATE_TEST_SUITE_P(Canvas, Pixels, ::testing::Values(
    PixelCase{"LDIN 3 LDIN 4 PIXC", {0xFFFFFF}},
    PixelCase{"LDIN 3 LDIN 4 LDIN 2 PIXS LDIN 3 LDIN 4 PIXC", {0xFF0000}},
    PixelCase{"LDIN 3 LDIN 4 LDIN 16711680 PIXS LDIN 3 LDIN 4 PIXC", {0xFF0000}},
    PixelCase{"LDIN 3 LDIN 4 LDIN 51 PIXS LDIN 3 LDIN 4 PIXC", {0x000033}},
    PixelCase{"LDIN 3 LDIN 4 LDIN 1 PIXS LDIN 3 LDIN 4 PIXC", {0x228B22}},
    PixelCase{"LDIN 20 LDIN 4 LDIN 2 PIXS LDIN 20 LDIN 4 PIXC LDIN -1 LDIN 0 PIXC", {0xFFFFFF, 0xFFFFFF}},
    PixelCase{"LDIN 2 COLR LDIN 3 FWRD LDIN 10 LDIN 8 PIXC", {0xFF0000}},
    PixelCase{"LDIN 43 BLNK LDIN 0 LDIN 0 PIXC LDIN 19 LDIN 19 PIXC", {0x8080A0, 0x8080A0}},
    PixelCase{"LDIN 2 RGB LDIN 0 RGB LDIN 51 RGB LDIN -1 RGB", {0xFF0000, 0, 51, -1}}));

// The operands arrive unchanged: a direction of -20 is not turned into 340, nor a colour code into
// RGB.
TEST(Canvas, SettersWriteTheTurtleBlock)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 7 THIK LDIN 33 COLR LDIN -20 SETD");
    EXPECT_EQ(t.m.peek(W), 7);
    EXPECT_EQ(t.m.peek(C), 33);
    EXPECT_EQ(t.m.peek(D), -20);
}

// ---- shapes

struct ShapeCase {
    const char* program;
    std::vector<std::tuple<int, int, int32_t>> pixels; // x, y, RGB expected there
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// Samples chosen pixels on, just inside and just outside each edge instead of fixing the whole
// outline, so the exact steps of a curve stay open.
TEST_P(Shapes, DrawAroundTheTurtle)
{
    Canvas t;
    t.run(std::string(Small) + GetParam().program);
    ASSERT_EQ(t.error(), "");
    for (const auto& [x, y, rgb] : GetParam().pixels)
        EXPECT_EQ(t.rgb(x, y), rgb) << x << "," << y << "\n" << t.picture();
}

constexpr int32_t White = 0xFFFFFF, Red = 0xFF0000, Blue = 0x0000FF, Black = 0;

// BOX has the turtle at its top left corner and includes the far edge: 4 by 3 from (10, 10) covers
// (10, 10) to (14, 13). Its third operand is the fill colour, and a last operand of -1 adds a
// border in the turtle's colour. A width of 3 is centred, so a vertical line at x = 10 covers
// columns 9 to 11.
INSTANTIATE_TEST_SUITE_P(Canvas, Shapes, ::testing::Values(
    ShapeCase{"LDIN 2 COLR LDIN 5 CIRC", {{10, 10, White}, {15, 10, Red}, {5, 10, Red}, {10, 5, Red}, {10, 15, Red},
                                          {16, 10, White}, {12, 10, White}}},
    ShapeCase{"LDIN 2 COLR LDIN 5 BLOT", {{10, 10, Red}, {15, 10, Red}, {12, 12, Red}, {16, 10, White}}},
    ShapeCase{"LDIN 2 COLR LDIN 6 LDIN 3 ELPS", {{10, 10, White}, {16, 10, Red}, {4, 10, Red}, {10, 7, Red},
                                                 {10, 13, Red}, {10, 6, White}, {17, 10, White}}},
    ShapeCase{"LDIN 2 COLR LDIN 6 LDIN 3 EBLT", {{10, 10, Red}, {15, 10, Red}, {10, 12, Red}, {10, 14, White}}},
    ShapeCase{"LDIN 3 COLR LDIN 1 THIK LDIN 4 LDIN 3 LDIN 2 LDIN 0 BOX",
              {{10, 10, Red}, {14, 13, Red}, {12, 11, Red}, {15, 10, White}, {10, 14, White}, {9, 10, White}}},
    ShapeCase{"LDIN 3 COLR LDIN 1 THIK LDIN 4 LDIN 3 LDIN 2 LDIN -1 BOX",
              {{10, 10, Blue}, {14, 13, Blue}, {12, 10, Blue}, {12, 11, Red}, {13, 12, Red}, {15, 10, White}}},
    // A radius on a non-square mapping is an ellipse: 5 units are 5 pixels across, 10 down.
    ShapeCase{"LDIN 20 LDIN 40 RESO LDIN 5 CIRC",
              {{15, 20, Black}, {10, 10, Black}, {10, 30, Black}, {10, 20, White}}},
    // Shapes follow the same mapping on a shifted origin: around home is the bitmap's centre.
    ShapeCase{"LDIN -100 LDIN 50 LDIN 40 LDIN 40 CANV HOME LDIN 10 BLOT",
              {{10, 10, Black}, {14, 10, Black}, {5, 10, Black}, {16, 10, White}}},
    ShapeCase{"LDIN 3 THIK LDIN 0 LDIN 6 DRXY", {{9, 13, Black}, {10, 13, Black}, {11, 13, Black}, {8, 13, White},
                                                 {12, 13, White}, {10, 18, White}}},
    ShapeCase{"LDIN 2 COLR LDIN 3 FWRD LDIN 3 BLNK", {{0, 0, Blue}, {10, 9, Blue}, {19, 19, Blue}}},
    // Circles far larger than the bitmap: a filled one covers it, an outline crosses it as a
    // nearly straight band; its centre is 100000 to the left, on row 10, so it reaches x = 10 on
    // that row only (x = 9.9995 on row 0).
    ShapeCase{"LDIN 2 COLR LDIN 2000000 BLOT", {{0, 0, Red}, {19, 19, Red}, {10, 10, Red}}},
    ShapeCase{"LDIN -100000 LDIN 10 TOXY LDIN 2 COLR LDIN 100010 CIRC",
              {{10, 10, Red}, {9, 10, White}, {11, 10, White}, {9, 0, Red}, {10, 0, White}, {9, 19, Red},
               {8, 19, White}}}));

// POLY and PFIL take the last remembered points: a triangle (2,2) (17,2) (17,17) here.
constexpr const char* Triangle = "LDIN 2 LDIN 2 TOXY LDIN 17 LDIN 2 TOXY LDIN 17 LDIN 17 TOXY ";

TEST(Canvas, PolyLineThroughTheLastPoints)
{
    Canvas t;
    t.run(std::string(Small) + Triangle + "LDIN 3 POLY");
    // Three points give two sides. The line is not closed, so no pixel of the diagonal back to (2,
    // 2) is expected.
    auto expected = segment(2, 2, 17, 2);
    expected.merge(segment(17, 2, 17, 17));
    EXPECT_EQ(t.painted(), expected) << t.picture();

    t.run(std::string(Small) + Triangle + "LDIN 2 POLY");
    EXPECT_EQ(t.painted(), segment(17, 2, 17, 17)) << t.picture();

    // Counts below 2 or above the ring's 1000 points draw nothing, yet their operand still leaves
    // the stack.
    for (const char* n : {"1", "1001", "0", "-3"}) {
        t.run(std::string(Small) + Triangle + "LDIN " + n + " POLY LDIN " + n + " PFIL");
        EXPECT_TRUE(t.painted().empty()) << n;
        EXPECT_EQ(t.m.evalHeight, 0);
    }
}

TEST(Canvas, FilledPolygonAndForgetting)
{
    Canvas t;
    t.run(std::string(Small) + Triangle + "LDIN 3 PFIL");
    // The filled side of the diagonal is where x exceeds y, so (14, 5) lies inside and (5, 14)
    // outside.
    EXPECT_NE(t.rgb(14, 5), White);
    EXPECT_EQ(t.rgb(5, 14), White);

    // The two points after the triangle are forgotten, so PFIL 3 still fills it.
    t.run(std::string(Small) + Triangle + "LDIN 2 LDIN 17 TOXY LDIN 2 LDIN 10 TOXY LDIN 2 FRGT LDIN 3 PFIL");
    EXPECT_NE(t.rgb(14, 5), White);
    EXPECT_EQ(t.rgb(5, 14), White);
    // If the two points had stayed, the last three would be (17, 17), (2, 17) and (2, 10), and
    // this pixel would lie inside their triangle.
    EXPECT_EQ(t.rgb(3, 12), White);
}

TEST(Canvas, ForgettingKeepsTheIndexInTheRing)
{
    // The index is 1 after RMBR, and forgetting n gives 1 - n brought into 0 to 999: 3 gives -2,
    // so 998. The smallest integer gives 2147483649, so 649; a subtraction that wrapped at 32 bits
    // would end elsewhere. It is written as a difference because 2147483648 does not fit an int.
    for (const auto& [n, expected] : {std::pair{3, 998}, {1000, 1}, {2005, 996}, {-5, 6}, {-2147483647 - 1, 649}}) {
        Canvas t;
        t.run(std::string(Block) + "RMBR LDIN " + std::to_string(n) + " FRGT");
        EXPECT_EQ(t.m.canvas.newest, expected) << n;
    }
}

TEST(Canvas, RememberedRingHoldsAThousandPoints)
{
    Canvas t;
    // 1001 remembers: the ring wraps and the newest overwrites the first.
    std::string program = std::string(Small) + "LDIN 3 LDIN 4 TOXY\n";
    for (int i = 0; i < 1000; ++i)
        program += i % 250 == 249 ? "RMBR\n" : "RMBR ";
    t.run(program);
    EXPECT_EQ(t.m.canvas.newest, 2); // HOME and TOXY remembered before
    // The thousand RMBRs fill slots 3 to 999 and then 0 to 2, so the start point and the one from
    // HOME are overwritten too.
    for (const Point& p : t.m.canvas.points)
        ASSERT_EQ(p, (Point{3, 4}));
}

// ---- canvas and resolution

TEST(Canvas, CanvasChangeKeepsTheTurtlesPixel)
{
    Canvas t;
    // The bitmap stays 20 x 20 while the canvas becomes 40 x 40, so a pixel is now two units.
    // Pixel (5, 7) therefore lies at 100 + 10 and -100 + 14, which are the new turtle coordinates.
    t.run(std::string(Small) + "LDIN 5 LDIN 7 TOXY LDIN 100 LDIN -100 LDIN 40 LDIN 40 CANV");
    EXPECT_EQ(t.m.peek(X), 110);
    EXPECT_EQ(t.m.peek(Y), -86);
    EXPECT_EQ(t.m.canvas.toPixel(110, -86), (Point{5, 7}));
    EXPECT_EQ((Point{t.m.canvas.hx, t.m.canvas.hy}), (Point{120, -80}));
    EXPECT_EQ(t.host.labels.back(), (std::array<int, 10>{100, 110, 120, 130, 139, -100, -90, -80, -70, -61}));

    // Width or height 1: nothing changes, the operands are still taken.
    const size_t labels = t.host.labels.size();
    t.run(std::string(Small) + "LDIN 5 LDIN 7 TOXY LDIN 100 LDIN 100 LDIN 1 LDIN 40 CANV LDIN 0 LDIN 0 LDIN 40 LDIN 0 CANV");
    EXPECT_EQ(t.m.peek(X), 5);
    EXPECT_EQ(t.m.canvas.cw, 20);
    EXPECT_EQ(t.m.evalHeight, 0);
    EXPECT_EQ(t.host.labels.size(), labels + 2); // reset and the first CANV of Small only
}

TEST(Canvas, ResolutionRescalesRememberedPointsAndRecreatesTheBitmap)
{
    Canvas t;
    t.settings.startCanv = 500;
    // Going from 500 to 250 pixels halves each remembered pixel. Slot 0 holds the start point, so
    // the program's own points begin at 1; the third, at y = 31, becomes 15.5 and rounds to 16.
    t.run(std::string(Block) + "LDIN 100 LDIN 200 TOXY LDIN 301 LDIN 51 TOXY LDIN 20 FWRD LDIN 250 LDIN 250 RESO");
    ASSERT_EQ(t.error(), "");
    const auto& c = t.m.canvas;
    EXPECT_EQ(c.points[1], (Point{50, 100}));
    EXPECT_EQ(c.points[2], (Point{150, 26})); // 150.5 and 25.5 to even
    EXPECT_EQ(c.points[3], (Point{150, 16}));
    EXPECT_EQ(c.points[0], (Point{125, 125}));
    EXPECT_EQ(sizeOf(canvasImage(t.m)), (std::pair(250, 250)));
    EXPECT_TRUE(t.painted().empty());
    EXPECT_EQ(t.host.recreated, 2); // the reset and RESO
    // The new mapping sends the same canvas point to the pixel its rescaled entry holds, so old
    // and new points can be joined.
    EXPECT_EQ(t.m.canvas.toPixel(301, 51), (Point{150, 26}));
}

struct ResolutionCase {
    int32_t w, h;
    const char* error;
};

class ResolutionLimits : public ::testing::TestWithParam<ResolutionCase> {};

// A size below 1 is a range error and one that is too large is out of memory. 10001 x 10 has far
// fewer pixels than the 2000 x 2000 start canvas, so its side alone stops it. The run must fail
// before anything changes, which is why both the bitmap and the stored resolution are still 20 x
// 20.
TEST_P(ResolutionLimits, StopTheRunAndKeepTheBitmap)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN " + std::to_string(GetParam().w) + " LDIN " + std::to_string(GetParam().h) +
          " RESO");
    EXPECT_EQ(t.error(), GetParam().error);
    EXPECT_EQ(sizeOf(canvasImage(t.m)), (std::pair(20, 20)));
    EXPECT_EQ(std::pair(t.m.canvas.rw, t.m.canvas.rh), (std::pair(20, 20)));
}

INSTANTIATE_TEST_SUITE_P(Canvas, ResolutionLimits, ::testing::Values(
    ResolutionCase{0, 10, "Run6: Numerical range error at 3.5"},
    ResolutionCase{10, -1, "Run6: Numerical range error at 3.5"},
    ResolutionCase{-2147483647 - 1, -2147483647 - 1, "Run6: Numerical range error at 3.5"},
    ResolutionCase{10001, 10, "Run7: Out of memory at 3.5"},
    ResolutionCase{10000, 10000, "Run7: Out of memory at 3.5"},
    ResolutionCase{2147483647, 2147483647, "Run7: Out of memory at 3.5"}));

// ---- flood fill

// A red square outline from (5,5) to (14,14) on white.
constexpr const char* Square =
    "LDIN 2 COLR LDIN 5 LDIN 5 TOXY LDIN 9 LDIN 0 DRXY LDIN 0 LDIN 9 DRXY LDIN -9 LDIN 0 DRXY LDIN 0 LDIN -9 DRXY\n";

TEST(Canvas, FillStopsAtTheBorderColourAndPassesThroughItsOwn)
{
    // The fill starts at (6, 6), between the square and the ring. The ring already has the fill
    // colour, so treating it as a border would leave the pixels within it white.
    Canvas t;
    // A blue ring inside the square: FILL crosses it and fills what it encloses as well.
    t.run(std::string(Small) + Square +
          "LDIN 3 COLR LDIN 8 LDIN 8 TOXY LDIN 3 LDIN 0 DRXY LDIN 0 LDIN 3 DRXY LDIN -3 LDIN 0 DRXY LDIN 0 LDIN -3 DRXY\n"
          "LDIN 6 LDIN 6 LDIN 3 LDIN 2 FILL");
    ASSERT_EQ(t.error(), "");
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool border = (x == 5 || x == 14 || y == 5 || y == 14) && x >= 5 && x <= 14 && y >= 5 && y <= 14;
            const bool in = x > 5 && x < 14 && y > 5 && y < 14;
            ASSERT_EQ(t.rgb(x, y), border ? Red : in ? Blue : White) << x << "," << y;
        }
    // The colour checks mask the top byte off, so opacity is checked separately.
    const Bitmap& image = canvasImage(t.m);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixel(x, y) >> 24, 255u) << x << "," << y;
}

TEST(Canvas, RecolourTakesTheStartPixelsArea)
{
    // RCOL has no border colour: it spreads over connected pixels that match the one it starts on.
    // From (0, 0) that is the white outside the square, and the red outline keeps it from the
    // inside.
    Canvas t;
    t.run(std::string(Small) + Square + "LDIN 0 LDIN 0 LDIN 6 RCOL");
    EXPECT_EQ(t.rgb(0, 0), 0x00FF00);
    EXPECT_EQ(t.rgb(19, 19), 0x00FF00);
    EXPECT_EQ(t.rgb(5, 5), Red);
    EXPECT_EQ(t.rgb(9, 9), White);

    // Recolouring the border leaves the inside alone.
    t.run(std::string(Small) + Square + "LDIN 5 LDIN 9 LDIN 3 RCOL");
    EXPECT_EQ(t.rgb(14, 14), Blue);
    EXPECT_EQ(t.rgb(9, 9), White);
    EXPECT_EQ(t.rgb(0, 0), White);
}

TEST(Canvas, FillsThatChangeNothing)
{
    // Each case must end without an error, take its operands and leave the three sampled areas as
    // Square drew them. In the last one the new colour equals the old, so a changed pixel cannot
    // serve as a mark of where the fill has been.
    for (const char* fill : {"LDIN 5 LDIN 5 LDIN 3 LDIN 2 FILL", // start on the border colour
                             "LDIN 25 LDIN 5 LDIN 3 LDIN 49 FILL", "LDIN -1 LDIN 5 LDIN 3 RCOL", // outside
                             "LDIN 5 LDIN 5 LDIN 16711680 RCOL"}) { // already that colour
        Canvas t;
        t.run(std::string(Small) + Square + fill);
        EXPECT_EQ(t.error(), "");
        EXPECT_EQ(t.rgb(0, 0), White) << fill;
        EXPECT_EQ(t.rgb(9, 9), White) << fill;
        EXPECT_EQ(t.rgb(5, 5), Red) << fill;
        EXPECT_EQ(t.m.evalHeight, 0);
    }
}

TEST(Canvas, LargeFillsNeedNoCallStack)
{
    Canvas t;
    t.settings.startCanv = 2000;
    // A comb of vertical lines open at the bottom makes a long serpentine area.
    std::string program = std::string(Block) + "LDIN 1 THIK LDIN 2 COLR\n";
    // A hundred lines, 20 units apart, run from row 0 to row 1990. The few rows below them join
    // the strips, so the fill has to go down and up each strip in turn.
    for (int x = -990; x < 1000; x += 20)
        program += "LDIN " + std::to_string(x) + " LDIN -1000 TOXY LDIN 0 LDIN 1990 DRXY\n";
    // FILL starts at the bottom right and RCOL at the top left, so the long area is crossed from
    // both ends. RCOL then replaces the blue that FILL left.
    program += "LDIN 999 LDIN 999 LDIN 3 LDIN 2 FILL\n";
    program += "LDIN -1000 LDIN -1000 LDIN 6 RCOL";
    t.run(program);
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.rgb(0, 0), 0x00FF00);
    EXPECT_EQ(t.rgb(1999, 1999), 0x00FF00);
    EXPECT_EQ(t.rgb(15, 5), 0x00FF00);
    EXPECT_EQ(t.rgb(10, 500), Red);
}

// ---- text

TEST(Canvas, PrintDrawsInTheTurtleColourBelowAndRightOfIt)
{
    Canvas t;
    t.run(std::string(Block) + "LDIN 200 LDIN 100 RESO LDIN 0 LDIN 0 LDIN 200 LDIN 100 CANV LDIN 10 LDIN 20 TOXY\n"
                               "LDIN 2 COLR LSTR \"Hello\" LDIN 17 LDIN 20 PRNT");
    ASSERT_EQ(t.error(), "");
    const auto pixels = t.painted();
    ASSERT_FALSE(pixels.empty());
    // Both start at the bitmap's size, above any valid coordinate, so the first painted pixel
    // lowers them.
    int minX = 200, minY = 100;
    for (const auto& [x, y] : pixels) {
        // Each painted pixel must be pure red, so text with blended edges would fail here.
        ASSERT_EQ(t.rgb(x, y), Red) << x << "," << y;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    // The text may start a little way in from the turtle's (10, 20), as glyphs have margins of
    // their own, but not above or to the left of it.
    EXPECT_GE(minX, 10);
    EXPECT_GE(minY, 20);
    EXPECT_LT(minX, 16);
    EXPECT_LT(minY, 30);
    EXPECT_EQ(t.m.heapTop, t.m.heapFix); // the text was read as temporary
}

TEST(Canvas, PrintOutsideTheFontCodesKeepsThePreviousFont)
{
    // Prints once with font 85, blanks the bitmap and prints the same word with the code under
    // test, so the picture holds the second print alone. The bitmap is returned by value because
    // the fixture ends with the lambda.
    auto picture = [](const char* second) {
        Canvas t;
        t.run(std::string(Block) + "LDIN 200 LDIN 100 RESO LDIN 0 LDIN 0 LDIN 200 LDIN 100 CANV LDIN 5 LDIN 5 TOXY\n"
                                   "LSTR \"Wig\" LDIN 85 LDIN 30 PRNT LDIN 49 BLNK LSTR \"Wig\" " +
              std::string(second) + " LDIN 30 PRNT");
        EXPECT_EQ(t.error(), "");
        return canvasImage(t.m);
    };
    const Bitmap kept = picture("LDIN 300");
    EXPECT_EQ(kept, picture("LDIN 85"));
    EXPECT_EQ(picture("LDIN -1"), kept);
    // This is the control: code 0 must look different, or the equalities above would hold even if
    // the font operand were ignored.
    EXPECT_NE(picture("LDIN 0"), kept);
}

// ---- host

TEST(Canvas, HandedOutPicturesDoNotChangeUnderLaterDrawing)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 3 FWRD");
    const Bitmap before = canvasImage(t.m);
    const Bitmap copy = before;
    // The instructions are executed directly, with operands pushed by hand, because another run
    // would reset the canvas first.
    t.m.push(90);
    t.m.execCanvas(op::RGHT);
    t.m.push(4);
    t.m.execCanvas(op::FWRD);
    EXPECT_EQ(before, copy);
    t.m.push(1);
    t.m.push(1);
    t.m.push(2);
    t.m.execCanvas(op::PIXS);
    EXPECT_EQ(before, copy);
    const Bitmap& after = canvasImage(t.m);
    // The line drew from (10, 7) to (14, 7) after the right turn, so its far end must show in the
    // current picture.
    EXPECT_EQ(after.pixel(14, 7) & 0xFFFFFF, 0u);
    EXPECT_EQ(after.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
}

TEST(Canvas, TellsTheHost)
{
    Canvas t;
    t.run(std::string(Small) + "LDIN 3 FWRD LDIN 3 CURS PNUP LDIN 2 FWRD");
    // One recreation comes from the reset and one from RESO. Moving with the pen up adds no second
    // plain change.
    EXPECT_EQ(t.host.recreated, 2);
    EXPECT_EQ(t.host.changed, 1);
    // Looks at the first cursor call, so further calls later in the run are allowed.
    EXPECT_EQ(t.host.cursors.front(), 3);
}

TEST(Canvas, ExtremeOperandsDrawWithoutFault)
{
    // Mixes the largest and smallest integers into widths, radii, distances and sizes. The test
    // asks that the run reaches its end with no run-time error; the picture is not compared.
    Canvas t;
    t.run(std::string(Small) +
          "LDIN 2147483647 THIK LDIN 2147483647 FWRD LDIN -2147483648 CIRC LDIN 2147483647 LDIN 5 EBLT\n"
          "LDIN -5 THIK LDIN 2147483647 LDIN -2147483648 DRXY LDIN 3 POLY LDIN 3 PFIL\n"
          "LDIN 2147483647 LDIN 2147483647 LDIN 2 LDIN 1 BOX LSTR \"x\" LDIN 0 LDIN 2147483647 PRNT\n"
          "LSTR \"x\" LDIN 0 LDIN -2147483648 PRNT");
    EXPECT_EQ(t.error(), "");
}

} // namespace

// A move and the sine of its direction round the same exact half the same way (to even).
TEST(Canvas, ForwardAtThirtyDegreesMovesAsSinGives)
{
    Canvas t;
    // From (500, 500), 25 units at 30 degrees are 12.5 across and about 21.65 up. SIN works out
    // the same 12.5 as 25 times the sine of 30 / 1, and its result goes to cell 300, clear of the
    // turtle block. If one side rounded halves up, 12 and 13 would disagree.
    t.run(std::string(Block) + "HOME LDIN 30 RGHT LDIN 25 FWRD LDIN 30 LDIN 1 LDIN 25 SIN STVG 300");
    ASSERT_EQ(t.error(), "");
    EXPECT_EQ(t.m.peek(X) - 500, 12);
    EXPECT_EQ(t.m.peek(300), 12);
    EXPECT_EQ(t.m.peek(Y), 500 - 22);
}

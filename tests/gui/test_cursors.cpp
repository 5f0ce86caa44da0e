#include "qtcolours.h"

#include <gtest/gtest.h>

namespace skelmar::machine {
namespace {

// The window shows the machine's cursor codes as the toolkit's shapes.
TEST(Cursors, CodesAsTheToolkitsShapes)
{
    EXPECT_EQ(cursorShape(0), Qt::BlankCursor);
    EXPECT_EQ(cursorShape(1), Qt::ArrowCursor);
    EXPECT_EQ(cursorShape(2), Qt::PointingHandCursor);
    EXPECT_EQ(cursorShape(6), Qt::SizeBDiagCursor);
    EXPECT_EQ(cursorShape(8), Qt::SizeFDiagCursor);
    EXPECT_EQ(cursorShape(11), Qt::WaitCursor);
    EXPECT_EQ(cursorShape(15), Qt::WhatsThisCursor);
    for (int code : {16, -1, 1000})
        EXPECT_EQ(cursorShape(code), Qt::ArrowCursor) << code;
}

} // namespace
} // namespace skelmar::machine

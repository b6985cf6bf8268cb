#include "field/Geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, CellUnderAPoint) {
    struct Case {
        double x, y, cellWidth, cellHeight;
        CellAddress cell;
    };
    const Case cases[] = {
        {59, 0, 30, 300, {2, 1}},     // 450 wide, 15 across
        {60, 299, 30, 300, {3, 1}},   // the first pixel of the third column
        {302, 199, 20, 20, {16, 10}}, // beyond the count: one past the last column
        {0, 0, 23.75, 24.2, {1, 1}},  {23.74, 24.2, 23.75, 24.2, {1, 2}},
        {100, 100, 0, -3, {1, 1}}, // no usable cell size: one cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(cellAt(c.x, c.y, c.cellWidth, c.cellHeight), c.cell);
    }
    EXPECT_EQ(cellIndex(1e12, 1e-6), 2147483647);
}

/*
 * Maps a picture pixel to its 1-based cell, each axis separately: pixel 45 with cells of 20 gives
 * trunc(2.25) + 1 = 3.
 */
#include "field/Geometry.h"

#include <cmath>
#include <limits>

int cellIndex(double pixel, double cellSize) {
    // The negated test also catches a NaN size.
    if (!(cellSize > 0.0) || !std::isfinite(cellSize))
        return 1;
    const double cell = std::trunc(pixel / cellSize) + 1.0;
    constexpr double top = std::numeric_limits<int>::max();
    constexpr double bottom = std::numeric_limits<int>::min();
    if (!std::isfinite(cell))
        return 1;
    // Clamped first, because converting an out-of-range double to int is undefined.
    return int(cell > top ? top : (cell < bottom ? bottom : cell));
}

CellAddress cellAt(double x, double y, double cellWidth, double cellHeight) {
    return {cellIndex(x, cellWidth), cellIndex(y, cellHeight)};
}

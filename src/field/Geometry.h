#pragma once

// Cells are addressed by a 1-based column and row; the picture's edges are the grid's edges
// and all cells are equal.
struct CellAddress {
    int column = 0;
    int row = 0;
    friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// The cell under picture pixel (x, y): trunc(x / cellWidth) + 1, trunc(y / cellHeight) + 1.
// A cell size that is not positive counts as the whole picture being one cell.
CellAddress cellAt(double x, double y, double cellWidth, double cellHeight);

// One coordinate of that rule.
int cellIndex(double pixel, double cellSize);

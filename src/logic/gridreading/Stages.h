// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the stages of the grid reading hand on to each other: the picture's darkness, the lines
// found in it, the grid they make, and what was measured of its cells. Every stage is a function
// of these, declared in its own header, so that a test can run any one of them alone.
namespace gridreading {

constexpr int MaxCount = 100;     // the spin edits' range
constexpr double MinCellSize = 5; // pixels; below that lines and cells cannot be told apart
constexpr double Pi = 3.14159265358979323846;

// Darkness 0 (paper) to 255 (ink), row by row.
struct Darkness {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    const std::uint8_t* row(int y) const {
        return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    // The pixel holding x (y), kept inside the picture.
    int clampX(double x) const { return std::clamp(static_cast<int>(x), 0, width - 1); }
    int clampY(double y) const { return std::clamp(static_cast<int>(y), 0, height - 1); }
    // Bilinear between pixel centres; paper outside.
    double sample(double x, double y) const {
        x -= 0.5;
        y -= 0.5;
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        const auto get = [this](int px, int py) -> double {
            if (px < 0 || py < 0 || px >= width || py >= height)
                return 0;
            return at(px, py);
        };
        return (get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx) * (1 - fy) +
               (get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// Evenly spaced lines in one direction: the middle of the first, the spacing, and the cells
// between the first and the last.
struct Lines {
    double start = 0;
    double cell = 0;
    int count = 0;
    double end() const { return start + count * cell; }
};

// The grid as located in the working picture: the picture reduced by `factor` and turned back
// by `angle` degrees, and the grid's lines in it.
struct LocatedGrid {
    Darkness picture;
    int factor = 1;
    double angle = 0;
    Lines columns;
    Lines rows;
    bool pastEdge = false; // its lines run on to the picture's edge: only a part of it is seen
};

// The darkness of the paper across the grid, a smooth surface through the blank cells' middles
// (see fitPaperLevel).
struct PaperLevel {
    double across = 1;
    double down = 1;
    double low = 0;
    double high = 255;
    std::array<double, 6> terms{}; // 1, u, v, u², uv, v² about the grid's middle
    int used = 1;                  // how many of the terms the cells could carry
    // The paper of cells under a hard-edged shadow, which no smooth surface follows; below 0
    // where the surface holds (see judgeHardShadow).
    CellGrid<double> shaded;

    // At a point given in cells from the grid's top left corner.
    double at(double column, double row) const {
        if (!shaded.values().isEmpty()) {
            const double own =
                shaded.at(std::clamp(static_cast<int>(column), 0, shaded.across() - 1),
                          std::clamp(static_cast<int>(row), 0, shaded.down() - 1));
            if (own >= 0)
                return own;
        }
        return surfaceAt(column, row);
    }
    // The smooth surface alone, the shadow left out.
    double surfaceAt(double column, double row) const {
        const double u = column / across - 0.5;
        const double v = row / down - 0.5;
        const double of[] = {1, u, v, u * u, u * v, v * v};
        double level = 0;
        for (int t = 0; t < used; ++t)
            level += terms[static_cast<std::size_t>(t)] * of[t];
        return std::clamp(level, low, high);
    }
};

// The middle of every cell, clear of the lines: the darkness of its lighter pixels (a quarter of
// them are lighter still) and of its darker ones (a tenth of the pattern share darker still).
struct CellMiddles {
    CellGrid<double> lighter;
    CellGrid<double> darker;
    double ink = 255; // from the lightest middles (the paper) to full darkness
};

enum class Fill { Light, Filled, Unclear };

// The darkness of every cell side above the paper: `vertical.at(k, r)` the side left of column k
// in row r, `horizontal.at(c, k)` the side above row k in column c. `line` is the usual line of
// the grid, the middle of the sides between blank cells that hold one.
struct CellSides {
    CellGrid<double> vertical;
    CellGrid<double> horizontal;
    double line = 0;
};

// One flag for each of the grid's outer sides.
enum Edge { LeftEdge, RightEdge, TopEdge, BottomEdge };
using EdgeFlags = std::array<bool, 4>;

// What was measured of the cells, for telling their kinds.
struct CellMeasures {
    CellMiddles middles;
    PaperLevel paper;
    CellGrid<Fill> fills;
    CellSides sides;
};

// The kinds of a located grid's cells, and whether they make the whole grid: a cell drawn
// beyond it, or a row or column of blank paper in it, means that the lines found were not all
// the grid's, or not only.
struct CellReading {
    bool whole = false;
    GridCells cells; // empty when a cell was drawn beyond the grid
};

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

// Measuring the sides of the cells: how dark each holds a line.
namespace gridreading {

// A side holds a line above LineShare of the grid's usual line, none below NoLineShare.
constexpr double LineShare = 0.5;
constexpr double NoLineShare = 0.2;
// The share at which a side is told where only an unbroken line may count (see SideMeter): text
// beside the grid leaves gaps between its letters and lines.
constexpr double Unbroken = 0.1;

// The darkness along a side, above the paper there: its darkest pixel across the line at every
// point of the middle part of its length, and of those the one `share` of the way up from the
// lightest; the middle one (0.5) for a side of the grid, a low one where only an unbroken line
// may count. Sides are numbered as in CellSides.
class SideMeter {
public:
    SideMeter(const LocatedGrid& g, const PaperLevel& paper);

    int vertical(int k, int row, double share = 0.5) const;      // left of column k
    int horizontal(int column, int k, double share = 0.5) const; // above row k
    // Whether the line is so near the picture's edge that the edge may have cut a part of it off.
    bool verticalCut(int k) const;
    bool horizontalCut(int k) const;
    // The picture's edges that may have cut off the grid's outer lines.
    EdgeFlags edgeCuts() const;

private:
    int inLight(int darkness, double column, double row) const;

    const Darkness& d_;
    const Lines& columns_;
    const Lines& rows_;
    const PaperLevel& paper_;
    double tw_; // how far across a vertical line its pixels are looked for
    double th_; // and across a horizontal one
    mutable std::vector<std::uint8_t> pixels_;
};

// Every side's darkness, and the usual line: the middle of the sides between blank cells that
// hold one (a freeform grid has as many sides without a line). Inner sides between blank cells
// only: beside a block the block itself is dark, and the outer border may be far heavier than
// the lines.
CellSides measureSides(const SideMeter& meter, const CellGrid<Fill>& fills);

} // namespace gridreading

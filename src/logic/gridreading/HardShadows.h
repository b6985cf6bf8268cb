// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// A hard-edged shadow (of a phone or a hand held over the page) makes the paper under it as dark
// as a grey block. Its edge does not follow the grid's lines: it steps across the paper inside
// cells, where a block's fill is even up to its lines.
struct HardShadow {
    CellGrid<bool> split;     // the cells whose paper (lines and numbers taken away) steps
    CellGrid<double> lighter; // the lighter side of that step
    CellGrid<double> darker;  // and the darker one
    // Where the edge crosses a split cell and which way the shadow lies: the middles of its
    // lighter and of its darker pixels, in cells from the grid's top left corner.
    CellGrid<std::array<double, 4>> towards;
    // How deep, of the way from the paper to full ink, the deepest hard step in the paper just
    // beyond the grid's border is: a shadow runs on over the margin, a block ends at its lines.
    // 0 when the paper there is even.
    double beyond = 0;
    bool any() const;
};

// The cells a shadow's edge crosses: their paper steps, at a slant, by more than the paper's own
// unevenness and not as far as ink.
HardShadow findHardShadow(const LocatedGrid& g, const PaperLevel& paper);

// The fills judged again against the paper near each cell where a hard shadow falls on the grid:
// paper on the shadow's side of its edge is paper (and its level the paper's there from then on),
// and a cell that may be shaded paper or a block in the light is not told.
void judgeHardShadow(const HardShadow& shadow, CellMeasures& m);

} // namespace gridreading

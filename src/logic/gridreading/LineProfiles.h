// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

// Profiles of the working picture along one direction, from which lines and counts are told.
namespace gridreading {

// Mean darkness (0..1) of every column over the rows [from, to), or of every row over the
// columns [from, to).
std::vector<double> profile(const Darkness& d, bool columns, int from, int to);

// How much of every column (row) over the rows (columns) [from, to) is a thin line: a pixel
// counts by how much darker it is than both pixels LineReach away, paper beyond the picture's
// edges (where a grid that fills the picture keeps what is left of its outer lines). Beside a block
// a line does not count, but the same line counts in the rows where it runs between blank cells;
// the edges of blocks, which would make the spacing of the blocks count, never do.
constexpr int LineReach = 4;
std::vector<double> lineResponse(const Darkness& d, bool columns, int from, int to);

} // namespace gridreading

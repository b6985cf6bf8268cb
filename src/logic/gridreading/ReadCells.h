// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// The cells of the located grid, stage by stage: their middles, the paper level, their fills,
// their sides, the band beyond the grid, their kinds, and the rules that the cells of a drawn
// grid keep.
CellReading readCells(const LocatedGrid& g);

} // namespace gridreading

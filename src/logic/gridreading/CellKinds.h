// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// Every cell's kind from what was measured of it. A filled cell is a block. A light cell with a
// line on every side is a letter cell (unless a pattern fills it: then it is not told), and one
// with a side that holds no line is blank paper outside the drawn cells. An outer side on the
// picture's edge (`edgeCut`) may have lost its line, or a part of it, to the edge: there a faint
// line counts, and a missing one only where other cells along that edge kept theirs.
CellGrid<CellKind> classifyCells(const LocatedGrid& g, const CellMeasures& m, EdgeFlags edgeCut);

} // namespace gridreading

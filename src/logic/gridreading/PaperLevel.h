// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// The darkness of the paper across the grid: uneven lighting of a scan or a photograph darkens
// one side of the page more than the other. A smooth surface (quadratic in the place of the cell)
// through the middles of the blank cells; blocks, printed shading and anything else not clearly
// blank against the surface are left out of it, a few times over.
PaperLevel fitPaperLevel(const CellGrid<double>& middles);

} // namespace gridreading

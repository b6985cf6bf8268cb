// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

class SideMeter;

// Whether a cell is drawn just outside the grid found, in the row or column beyond any of its
// sides (a freeform grid's lone cell in its first row, say): then the grid goes on, and words
// read without it would be placed wrong. Such a cell has unbroken lines on its sides between the
// band's cells and on its side away from the grid, unless the picture's edge cut that off; text
// beside the grid leaves gaps between its letters and lines. `line` is the grid's usual line and
// `ink` the way from its paper to full darkness.
bool drawnBeyond(const LocatedGrid& g, const SideMeter& meter, double line, double ink);

} // namespace gridreading

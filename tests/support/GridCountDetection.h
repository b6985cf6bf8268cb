// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/GridReading.h"

#include <optional>

class QImage;

// The cell counts of a grid that fills its picture, found from the regular spacing of its lines:
// the darkness of every pixel column (row) is summed into a profile, the thin peaks of that
// profile are kept, and every count is scored by how well its evenly spaced line positions hit
// peaks while the middles of its cells stay quiet. The picture's edges are taken as the grid's
// outer edges (a few pixels of white margin are allowed) and all cells as equal. Empty when
// either direction shows no regular grid. A direction needs at least one inner line to be seen,
// so the counts found are 2 or more. The program finds the grid anywhere in the picture
// (findGrid); this measures the count detection that it checks such a grid with on its own.
std::optional<GridCounts> detectGridCounts(const QImage& image);

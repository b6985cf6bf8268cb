// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

#include <optional>

class QImage;

// Locating the grid: the picture's darkness, straightened, and the grid's lines in it confirmed
// as a grid of equal cells that does not go on beyond them.
namespace gridreading {

// The count of equal cells between the grid's outer lines must be the one that explains the
// profile `p` best, as when the picture's edges are the grid's. `minLines` is the least contrast
// of the weakest inner lines that counts at all.
bool explainsBest(const std::vector<double>& p, const Lines& lines, double minLines);

// The grids the picture may show, the largest first: each a regular grid of lines, seen over
// the whole picture or over one region of ruled cells (see gridRegions). A grid whose lines run
// on to the picture's edge is among them, marked `pastEdge`.
std::vector<LocatedGrid> locateGrids(const QImage& image);

// The largest of them, or nothing when no regular grid is seen or the largest runs past the
// picture's edge.
std::optional<LocatedGrid> locateGrid(const QImage& image);

// Whether the grid's outer lines lie on the working picture's edges, as GridGeometry::fillsPicture
// asks of the picture as given.
bool fillsWorkingPicture(const Darkness& d, const Lines& columns, const Lines& rows);

} // namespace gridreading

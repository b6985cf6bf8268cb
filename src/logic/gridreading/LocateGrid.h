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

// The grid of the picture, or nothing when no regular grid is seen.
std::optional<LocatedGrid> locateGrid(const QImage& image);

// Whether the grid's outer lines lie on the working picture's edges, as GridGeometry::fillsPicture
// asks of the picture as given.
bool fillsWorkingPicture(const Darkness& d, const Lines& columns, const Lines& rows);

} // namespace gridreading

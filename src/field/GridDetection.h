#pragma once

#include <optional>

class QImage;

// Cell counts of a grid picture, each between 1 and 100 like the count spin edits.
struct GridCounts {
    int across = 0;
    int down = 0;
    friend bool operator==(const GridCounts&, const GridCounts&) = default;
};

// The cell counts of the grid drawn in a picture, found from the regular spacing of its lines:
// the darkness of every pixel column (row) is summed into a profile, the thin peaks of that
// profile are kept, and every count is scored by how well its evenly spaced line positions hit
// peaks while the middles of its cells stay quiet. As in the rest of the program the picture's
// edges are taken as the grid's outer edges (a few pixels of white margin are allowed) and all
// cells as equal. Empty when either direction shows no regular grid. A direction needs at least
// one inner line to be seen, so the counts found are 2 or more.
std::optional<GridCounts> detectGridCounts(const QImage& image);

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

// Where ruled cells stand on a page: the regions of long horizontal and vertical strokes that
// meet each other. On a page with clue columns, a title or a second small grid, the grid is one
// of them, and lines of text are none (their strokes are short).
namespace gridreading {

struct Region {
    int left = 0;
    int top = 0;
    int right = 0; // past the last pixel
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The regions of the working picture that could hold a grid of at least 2 × 2 cells, the
// largest first.
std::vector<Region> gridRegions(const Darkness& d);

// The part of the picture within `r`: paper beyond the picture's edges is not added.
Darkness cropped(const Darkness& d, const Region& r);

} // namespace gridreading

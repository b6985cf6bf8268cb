// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

// Where the grid's lines in one direction begin and end: the runs of lines found may stop short
// of the grid (a freeform grid's short outer lines, an outer line the picture's edge cut off) or
// run on into a line of text beside it. `lines` are the lines of the direction in question,
// `across` those of the other.
namespace gridreading {

// The ink above `paper` that a line at `at` keeps unbroken along [from, to): at every point the
// most ink in two neighbouring pixels within `reach` across the line, the lightest tenth of those.
// A thin line's ink is the same wherever it falls between pixels, while its darkest pixel is half
// as dark when it straddles two.
double unbrokenInk(const Darkness& d, bool vertical, double at, double from, double to,
                   double reach, double paper);

// How much ink the lines of the grid usually keep along one cell: of the lines across (the sides of
// cells in a band beyond the grid) and of its own lines (their outer edges).
struct UsualLines {
    double across = 0; // as unbrokenInk
    double own = 0;
    double paper = 0; // the darkness of the blank cells' middles
};
UsualLines usualLines(const Darkness& d, bool columns, const Lines& lines, const Lines& across);

// Whether the band of one cell beyond `lines`, between `from` and `to` and with its outer edge
// at `edge`, holds a drawn cell: the two lines across at its sides and its outer edge (unless the
// picture's edge cut that off) keep unbroken there as the grid's lines usually do. One cell is
// enough: a freeform grid's first row may hold a single cell.
bool holdsCell(const Darkness& d, bool columns, const Lines& lines, const Lines& across,
               const UsualLines& usual, double from, double to, double edge);

// An outer line found must run along the whole grid like the others; a line of text just below
// the grid does not. Such ends are dropped; a real row of cells whose outer line is short (a
// freeform grid's) comes back through extendLines, cell by cell.
void dropWeakEnds(const Darkness& d, bool columns, Lines& lines, const Lines& across);

// Rows (columns) of cells the runs of lines missed: while the lines across continue over one
// more cell beyond the first (last) line found, that band is a row (column) of the grid, not a
// margin. This also finds the outer row of a grid whose outer line the picture's edge cut off.
void extendLines(const Darkness& d, bool columns, Lines& lines, const Lines& across);

// Whether the lines across continue over a cell beyond either end of the lines found: then the
// grid goes on and what was found is only a part of it.
bool continuesBeyond(const Darkness& d, bool columns, const Lines& lines, const Lines& across);

// Whether the lines across run on from an outer line of `lines` to the picture's edge, less than
// a cell beyond it, or the outer line found on the edge is not drawn there: the picture cut the
// grid off there, through its next row (column) of cells or just before that row's outer line.
bool runsPastEdge(const Darkness& d, bool columns, const Lines& lines, const Lines& across);

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

// The first stage of reading the cells: the middle of every cell, clear of the lines.
namespace gridreading {

// The share of a cell's middle that a pattern filling a block inks at least (hatching of thin
// lines, dots).
constexpr double PatternShare = 0.1;
// How dark a pixel of such a pattern is at least, of the way from the paper to full ink: thin
// lines and dots scaled down or blurred turn grey.
constexpr double PatternInk = 0.3;

// Every cell's middle told by its lighter pixels: a block is filled all over, while a printed
// number leaves most of a letter cell blank, however large it is. Its darker pixels are kept too:
// a block filled with a pattern (hatched, dotted) leaves as much blank paper between its strokes.
CellMiddles sampleCellMiddles(const LocatedGrid& g);

// Whether the cell's ink (darker than `level`, the paper there, by PatternInk of the way to full
// ink) is spread evenly over its middle, its upper and lower halves, its left and right halves
// alike: a pattern, not a printed number (which keeps to a corner and inks the halves nearest to
// it the most, however large it is), and filling the cell out towards its sides.
bool patternFilled(const LocatedGrid& g, int column, int row, double level);

} // namespace gridreading

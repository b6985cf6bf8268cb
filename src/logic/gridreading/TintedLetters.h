// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// Grey levels by which the paper around freeform cells must be darker than their insides for
// the two to be told apart.
constexpr double TintLevels = 6;

// Freeform cells drawn white on tinted paper: a blank cell closed in by letter cells on all
// four sides has every line of a letter cell, but the paper's tint inside. Where the tint can be
// told from the letter cells' white, a letter cell tinted like the paper is not trusted. (On
// paper as white as the cells nothing tells such a cell from a letter cell.) The tint is told
// against a surface through the letter cells' insides alone (`middles`, their lighter parts):
// uneven lighting darkens a whole side of the page, letter cells and paper alike.
GridCells withTintedLettersUncertain(GridCells cells, const CellGrid<double>& middles);

} // namespace gridreading

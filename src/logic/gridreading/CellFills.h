// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// A cell is filled when its middle is darker than the paper by BlockShare of the way to full
// ink, and blank below LightShare; between the two it is not told.
constexpr double BlockShare = 0.14;
constexpr double LightShare = 0.07;

// Every cell's fill, from the lighter part of its middle against the paper there.
CellGrid<Fill> classifyFills(const CellGrid<double>& middles, const PaperLevel& paper);

} // namespace gridreading

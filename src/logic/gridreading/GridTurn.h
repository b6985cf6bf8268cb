// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

namespace gridreading {

// The turn is looked for up to MaxAngle degrees either way, on a picture of about SkewSize.
constexpr double MaxAngle = 3.0;
constexpr int SkewSize = 400;

// The turn of the grid's lines in degrees (clockwise on the screen): the angle at which the dark
// pixels, projected along the lines, pile up most sharply in both directions at once.
double estimateAngle(const Darkness& full);

} // namespace gridreading

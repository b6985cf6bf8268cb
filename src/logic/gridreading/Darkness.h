// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

class QImage;

// The first stage: the picture as darkness, reduced to the working size and turned straight.
namespace gridreading {

// Pictures are read at most this large: cells stay far above the smallest readable size on any
// grid of up to 100 cells, and a scan of 4,000 pixels costs no more than a small one.
constexpr int WorkingSize = 1600;

// The picture reduced by `factor` (the mean of every factor x factor block).
Darkness reducedDarkness(const QImage& image, int factor);
Darkness reduced(const Darkness& d, int factor);

// The picture turned back by `degrees` about its centre.
Darkness straightened(const Darkness& d, double degrees);

} // namespace gridreading

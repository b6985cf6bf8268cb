// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CellFills.h"

namespace gridreading {

// Sorts each cell into filled, light or unclear by how far its middle lies from the paper at the
// cell's centre towards full ink.
CellGrid<Fill> classifyFills(const CellGrid<double>& middles, const PaperLevel& paper) {
    CellGrid<Fill> fills(middles.across(), middles.down());
    for (int r = 0; r < middles.down(); ++r) {
        for (int c = 0; c < middles.across(); ++c) {
            const double level = paper.at(c + 0.5, r + 0.5);
            // Paper 55 and middle 75 give 20 / 200 = 0.1, between the two shares: unclear.
            const double share = (middles.at(c, r) - level) / (255 - level);
            fills.at(c, r) = share >= BlockShare  ? Fill::Filled
                             : share < LightShare ? Fill::Light
                                                  : Fill::Unclear;
        }
    }
    return fills;
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CellMiddles.h"

#include "logic/gridreading/Statistics.h"

namespace gridreading {

// Boils the pixels of each cell's middle down to two darkness values, a lighter and a darker one,
// and tells from the picture whether a cell's ink is a pattern. The sampling takes the central
// half of the cell each way, so the lines around it stay out. The pattern check goes back to the
// pixels of a single cell, since two values cannot say where the ink lies; its caller hands it the
// paper's level there.
CellMiddles sampleCellMiddles(const LocatedGrid& g) {
    const Darkness& d = g.picture;
    const Lines& columns = g.columns;
    const Lines& rows = g.rows;
    CellMiddles m{CellGrid<double>(columns.count, rows.count),
                  CellGrid<double>(columns.count, rows.count)};
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < columns.count; ++c) {
            pixels.clear();
            for (int y = d.clampY(rows.start + (r + 0.25) * rows.cell);
                 y <= d.clampY(rows.start + (r + 0.75) * rows.cell); ++y)
                for (int x = d.clampX(columns.start + (c + 0.25) * columns.cell);
                     x <= d.clampX(columns.start + (c + 0.75) * columns.cell); ++x)
                    pixels.push_back(d.at(x, y));
            // The value a quarter of the way up from the lightest: of 100 pixels, the one at index
            // 25. It must be read before the second selection below, which may move it.
            const auto at = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 4);
            std::nth_element(pixels.begin(), at, pixels.end());
            m.lighter.at(c, r) = *at;
            const auto darker =
                pixels.begin() + static_cast<std::ptrdiff_t>(
                                     (1 - PatternShare) * static_cast<double>(pixels.size() - 1));
            // Everything before `at` is no darker than it, so the search can start there. Of 100
            // pixels this takes index 89, so at least 11 are as dark.
            std::nth_element(at, darker, pixels.end());
            m.darker.at(c, r) = *darker;
        }
    }
    const std::vector<double> all(m.lighter.values().begin(), m.lighter.values().end());
    // A low percentile, so that the level comes from blank cells even where blocks are many.
    m.ink = 255 - percentile(all, 0.1);
    return m;
}

bool patternFilled(const LocatedGrid& g, int column, int row, double level) {
    const Darkness& d = g.picture;
    const Lines& columns = g.columns;
    const Lines& rows = g.rows;
    const double inked = level + PatternInk * (255 - level);
    // The share of inked pixels in a part of the cell, given in cells from its top left corner.
    const auto share = [&](double left, double top, double width, double height) {
        int all = 0;
        int dark = 0;
        for (int y = d.clampY(rows.start + (row + top) * rows.cell);
             y <= d.clampY(rows.start + (row + top + height) * rows.cell); ++y) {
            for (int x = d.clampX(columns.start + (column + left) * columns.cell);
                 x <= d.clampX(columns.start + (column + left + width) * columns.cell); ++x) {
                ++all;
                dark += d.at(x, y) >= inked ? 1 : 0;
            }
        }
        return all > 0 ? static_cast<double>(dark) / all : 0.0;
    };
    // Kept clear of the lines, which a heavy border pushes deep into a small cell.
    const double halves[] = {share(0.3, 0.3, 0.4, 0.2), share(0.3, 0.5, 0.4, 0.2),
                             share(0.3, 0.3, 0.2, 0.4), share(0.5, 0.3, 0.2, 0.4)};
    const auto [least, most] = std::minmax_element(std::begin(halves), std::end(halves));
    // Two tests: enough ink in the emptiest half, and halves alike. Shares of 0.2 and 0.12 pass
    // the first (0.06) but fail the second, as 0.65 * 0.2 = 0.13.
    if (*least < 0.6 * PatternShare || *least < 0.65 * *most)
        return false;
    // A pattern also fills the cell out towards its sides, where a letter printed in the middle
    // leaves paper.
    const double bands[] = {share(0.35, 0.14, 0.3, 0.1), share(0.35, 0.76, 0.3, 0.1),
                            share(0.14, 0.35, 0.1, 0.3), share(0.76, 0.35, 0.1, 0.3)};
    return std::all_of(std::begin(bands), std::end(bands),
                       [](double inked) { return inked >= 0.6 * PatternShare; });
}

} // namespace gridreading

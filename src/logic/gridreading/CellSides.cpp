// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CellSides.h"

#include "logic/gridreading/Statistics.h"

namespace gridreading {
namespace {

std::uint8_t quantile(std::vector<std::uint8_t>& values, double share) {
    const auto at = values.begin() +
                    static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The usual line among the sides between blank cells.
double usualLine(const std::vector<double>& blankSides) {
    if (blankSides.empty())
        return 0;
    const double strongest = percentile(blankSides, 0.95);
    std::vector<double> lined;
    for (const double v : blankSides)
        if (v >= 0.35 * strongest)
            lined.push_back(v);
    // None when the strongest is no darker than the paper: no line is seen.
    return lined.empty() ? 0 : percentile(lined, 0.5);
}

} // namespace

SideMeter::SideMeter(const LocatedGrid& g, const PaperLevel& paper)
    : d_(g.picture), columns_(g.columns), rows_(g.rows), paper_(paper),
      tw_(std::clamp(0.12 * g.columns.cell, 1.5, 6.0)),
      th_(std::clamp(0.12 * g.rows.cell, 1.5, 6.0)) {}

// A shadow takes as much of a line's darkness above the paper as of the paper's light: a side
// under it is measured as it would be in the light.
int SideMeter::inLight(int darkness, double column, double row) const {
    const double level = paper_.at(column, row);
    const double surface = paper_.surfaceAt(column, row);
    if (level <= surface)
        return darkness;
    return static_cast<int>(std::lround(darkness * (255 - surface) / (255 - level)));
}

// Darkness across a line is taken over two pixels side by side, so that a thin line that falls
// between two pixels counts as much as one that falls on one; the paper once.
int SideMeter::vertical(int k, int row, double share) const {
    const double x = columns_.start + k * columns_.cell;
    const int level = static_cast<int>(std::lround(paper_.at(k, row + 0.5)));
    pixels_.clear();
    for (int y = d_.clampY(rows_.start + (row + 0.25) * rows_.cell);
         y <= d_.clampY(rows_.start + (row + 0.75) * rows_.cell); ++y) {
        int m = 0;
        for (int px = d_.clampX(x - tw_); px < d_.clampX(x + tw_); ++px)
            m = std::max(m, d_.at(px, y) + d_.at(px + 1, y));
        pixels_.push_back(static_cast<std::uint8_t>(std::clamp(m - level, 0, 255)));
    }
    return inLight(quantile(pixels_, share) - level, k, row + 0.5);
}

int SideMeter::horizontal(int column, int k, double share) const {
    const double y = rows_.start + k * rows_.cell;
    const int level = static_cast<int>(std::lround(paper_.at(column + 0.5, k)));
    pixels_.clear();
    for (int x = d_.clampX(columns_.start + (column + 0.25) * columns_.cell);
         x <= d_.clampX(columns_.start + (column + 0.75) * columns_.cell); ++x) {
        int m = 0;
        for (int py = d_.clampY(y - th_); py < d_.clampY(y + th_); ++py)
            m = std::max(m, d_.at(x, py) + d_.at(x, py + 1));
        pixels_.push_back(static_cast<std::uint8_t>(std::clamp(m - level, 0, 255)));
    }
    return inLight(quantile(pixels_, share) - level, column + 0.5, k);
}

bool SideMeter::verticalCut(int k) const {
    const double x = columns_.start + k * columns_.cell;
    return x - tw_ < 0.5 || x + tw_ > d_.width - 0.5;
}

bool SideMeter::horizontalCut(int k) const {
    const double y = rows_.start + k * rows_.cell;
    return y - th_ < 0.5 || y + th_ > d_.height - 0.5;
}

EdgeFlags SideMeter::edgeCuts() const {
    return {(columns_.start - tw_ < 0.5), (columns_.end() + tw_ > d_.width - 0.5),
            (rows_.start - th_ < 0.5), (rows_.end() + th_ > d_.height - 0.5)};
}

CellSides measureSides(const SideMeter& meter, const CellGrid<Fill>& fills) {
    const int across = fills.across();
    const int down = fills.down();
    CellSides sides{CellGrid<double>(across + 1, down), CellGrid<double>(across, down + 1)};
    const auto blank = [&](int c, int r) {
        return !fills.contains(c, r) || fills.at(c, r) == Fill::Light;
    };
    std::vector<double> blankSides;
    for (int r = 0; r < down; ++r) {
        for (int k = 0; k <= across; ++k) {
            const double v = meter.vertical(k, r);
            sides.vertical.at(k, r) = v;
            if (k > 0 && k < across && blank(k - 1, r) && blank(k, r))
                blankSides.push_back(v);
        }
    }
    for (int k = 0; k <= down; ++k) {
        for (int c = 0; c < across; ++c) {
            const double v = meter.horizontal(c, k);
            sides.horizontal.at(c, k) = v;
            if (k > 0 && k < down && blank(c, k - 1) && blank(c, k))
                blankSides.push_back(v);
        }
    }
    sides.line = usualLine(blankSides);
    return sides;
}

} // namespace gridreading

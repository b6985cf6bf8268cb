// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/PaperLevel.h"

#include "logic/gridreading/CellFills.h"
#include "logic/gridreading/Statistics.h"

#include <utility>

namespace gridreading {
namespace {

struct Middle {
    int column = 0;
    int row = 0;
    double darkness = 0;
};

// The terms of the surface at the middle of a cell.
std::array<double, 6> termsAt(const PaperLevel& level, const Middle& m) {
    const double u = (m.column + 0.5) / level.across - 0.5;
    const double v = (m.row + 0.5) / level.down - 0.5;
    return {1, u, v, u * u, u * v, v * v};
}

// Least squares through the blank middles, with as many terms as they can carry: Gaussian
// elimination of the normal equations. False when a term cannot be told from the others (the
// cells all in one row).
bool solve(PaperLevel& level, const std::vector<Middle>& blank, int n) {
    double a[6][7] = {};
    for (const Middle& m : blank) {
        const std::array<double, 6> terms = termsAt(level, m);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                a[r][c] += terms[r] * terms[c];
            a[r][n] += terms[r] * m.darkness;
        }
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        if (std::abs(a[pivot][col]) < 1e-9)
            return false;
        std::swap(a[pivot], a[col]);
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col] / a[col][col];
            for (int c = col; c <= n; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    std::array<double, 6> k{};
    for (int r = 0; r < n; ++r)
        k[static_cast<std::size_t>(r)] = a[r][n] / a[r][r];
    level.terms = k;
    level.used = n;
    return true;
}

// The surface through the blank middles; where a term cannot be told, their mean (a single
// term that cannot be told keeps the level as it was).
void fit(PaperLevel& level, const std::vector<Middle>& blank) {
    const int n = blank.size() >= 24 ? 6 : blank.size() >= 8 ? 3 : 1;
    if (solve(level, blank, n) || n == 1)
        return;
    double sum = 0;
    for (const Middle& m : blank)
        sum += m.darkness;
    level.terms = {};
    level.terms[0] = sum / static_cast<double>(blank.size());
    level.used = 1;
}

} // namespace

PaperLevel fitPaperLevel(const CellGrid<double>& middles) {
    PaperLevel level;
    level.across = middles.across();
    level.down = middles.down();
    const double lightest =
        percentile(std::vector<double>(middles.values().begin(), middles.values().end()), 0.1);
    level.high = lightest + 0.35 * (255 - lightest);
    level.low = *std::min_element(middles.values().begin(), middles.values().end());
    level.terms[0] = lightest;
    std::vector<Middle> blank;
    for (int r = 0; r < middles.down(); ++r)
        for (int c = 0; c < middles.across(); ++c)
            if (middles.at(c, r) < level.high)
                blank.push_back({c, r, middles.at(c, r)});
    for (int pass = 0; pass < 3 && !blank.empty(); ++pass) {
        fit(level, blank);
        std::vector<Middle> kept;
        for (const Middle& m : blank) {
            const double paper = level.at(m.column + 0.5, m.row + 0.5);
            if (m.darkness - paper < LightShare * (255 - paper))
                kept.push_back(m);
        }
        if (kept.size() == blank.size())
            break;
        blank = std::move(kept);
    }
    return level;
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CountDetection.h"

namespace gridreading {
namespace {

double lowerQuartile(std::vector<double> values) {
    const auto at = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 4);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

double upperQuartile(std::vector<double> values) {
    const auto at =
        values.begin() + static_cast<std::ptrdiff_t>(values.size() - 1 - (values.size() - 1) / 4);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// How much darker `level` is than `base`. Where hardly any light is left (along a row of black
// cells only) a line cannot be seen, and nothing is told.
constexpr double MinLight = 0.1;

std::optional<double> contrast(double level, double base) {
    if (1 - base < MinLight)
        return std::nullopt;
    return level - base;
}

// The outer edges of the drawn grid: the first and last pixel as dark as half the darkest
// line, so that a few pixels of white margin do not shift the inner lines.
std::pair<double, double> darkExtent(const std::vector<double>& values) {
    const double threshold = 0.5 * *std::max_element(values.begin(), values.end());
    const auto dark = [threshold](double value) {
        return value >= threshold;
    };
    const auto first = std::find_if(values.begin(), values.end(), dark);
    const auto last = std::find_if(values.rbegin(), values.rend(), dark);
    return {static_cast<double>(first - values.begin()), static_cast<double>(values.rend() - last)};
}

} // namespace

double Profile::max(double from, double to) const {
    const auto [first, last] = indices(from, to);
    return *std::max_element(values_.begin() + first, values_.begin() + last + 1);
}

double Profile::min(double from, double to) const {
    const auto [first, last] = indices(from, to);
    return *std::min_element(values_.begin() + first, values_.begin() + last + 1);
}

// The pixels whose centres lie in the range; the nearest one when none does.
std::pair<int, int> Profile::indices(double from, double to) const {
    const int top = length() - 1;
    int first = std::clamp(static_cast<int>(std::ceil(from - 0.5)), 0, top);
    int last = std::clamp(static_cast<int>(std::floor(to - 0.5)), 0, top);
    if (first > last) {
        first = std::clamp(static_cast<int>(std::lround((from + to) / 2 - 0.5)), 0, top);
        last = first;
    }
    return {first, last};
}

// Each inner line position must be darker than the cell just beside it on both sides (thin, so a
// broad shadow does not pass, and darker than a run of black cells, which darkens the whole
// cell); the middle half of every cell must hold no such peak, which rules out the divisors of
// the true count.
Fit fit(const Profile& profile, double start, double end, int count) {
    const double cell = (end - start) / count;
    const double tolerance = std::clamp(0.15 * cell, 1.5, 4.0);
    std::vector<double> lines;
    lines.reserve(static_cast<std::size_t>(count - 1));
    for (int k = 1; k < count; ++k) {
        const double at = start + k * cell;
        const double peak = profile.max(at - tolerance, at + tolerance);
        const double before = profile.min(at - 0.35 * cell, at - 0.2 * cell);
        const double after = profile.min(at + 0.2 * cell, at + 0.35 * cell);
        if (const std::optional<double> line = contrast(peak, std::max(before, after)))
            lines.push_back(*line);
    }
    std::vector<double> clutter;
    clutter.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // The outer border may be much thicker than the inner lines and reach into the middle
        // of the first and the last cell.
        const double from = start + (k + (k == 0 ? 0.4 : 0.25)) * cell;
        const double to = start + (k + (k == count - 1 ? 0.6 : 0.75)) * cell;
        if (const std::optional<double> inside =
                contrast(profile.max(from, to), profile.min(from, to)))
            clutter.push_back(*inside);
    }
    // A black row may hide a line or two; most lines and cells must be seen.
    if (2 * static_cast<int>(lines.size()) < count - 1 ||
        2 * static_cast<int>(clutter.size()) < count)
        return {};
    return {lowerQuartile(std::move(lines)), upperQuartile(std::move(clutter))};
}

// Multiples of the true count miss every other line and divisors hold lines in their cells, so
// neither passes and no preference among counts is needed.
std::optional<int> detectCount(const std::vector<double>& values) {
    const Profile profile(values);
    const double length = profile.length();
    const auto [darkStart, darkEnd] = darkExtent(values);
    const int maxCount = std::min(MaxCount, static_cast<int>(length / MinCellSize));

    std::optional<int> bestCount;
    double bestScore = 0;
    for (int count = 2; count <= maxCount; ++count) {
        Fit best = fit(profile, 0, length, count);
        // A margin is a few pixels, never a good part of a cell: a grid without a frame would
        // otherwise be measured from its first inner line, as one of two cells fewer.
        const double margin = 0.45 * length / count;
        if (darkEnd > darkStart && darkStart <= margin && length - darkEnd <= margin) {
            const Fit inner = fit(profile, darkStart, darkEnd, count);
            if (inner.acceptable() && (!best.acceptable() || inner.score() > best.score()))
                best = inner;
        }
        if (best.acceptable() && (!bestCount || best.score() > bestScore)) {
            bestCount = count;
            bestScore = best.score();
        }
    }
    return bestCount;
}

} // namespace gridreading

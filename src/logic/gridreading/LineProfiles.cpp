// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/LineProfiles.h"

#include <algorithm>

namespace gridreading {
namespace {

// Every pixel against the pixels LineReach to its left and right, row by row over the rows
// [from, to).
std::vector<double> columnResponse(const Darkness& d, int from, int to) {
    const int length = d.width;
    // Whole-number sums stay exact: a row adds at most 255 to a column, so an unsigned overflows
    // only after some 16 million rows.
    std::vector<unsigned> sums(static_cast<std::size_t>(length), 0u);
    for (int a = from; a < to; ++a) {
        const std::uint8_t* row = d.row(a);
        const auto at = [row, length](int i) -> int {
            return i < 0 || i >= length ? 0 : row[i];
        };
        unsigned* sum = sums.data();
        // Without a branch, so that the middle of the row runs many pixels at a time.
        const auto add = [row, sum](int i, int side) {
            // The darker neighbour decides: a pixel of 200 between 40 and 180 adds 20, not 160. An
            // even bar up to LineReach wide counts in full, while in one of 2 * LineReach or more
            // every pixel has an equally dark neighbour inside the bar and adds nothing.
            sum[i] += static_cast<unsigned>(std::max(0, row[i] - side));
        };
        // In a row shorter than 2 * LineReach the first loop already reaches past length -
        // LineReach. With length 6 it covers 0 to 3, so the last loop must start at 4 and not at
        // 2, or pixels 2 and 3 would count twice.
        const int inner = std::max(LineReach, length - LineReach);
        for (int i = 0; i < std::min(LineReach, length); ++i)
            add(i, std::max(at(i - LineReach), at(i + LineReach)));
        for (int i = LineReach; i < length - LineReach; ++i)
            add(i, std::max(row[i - LineReach], row[i + LineReach]));
        for (int i = inner; i < length; ++i)
            add(i, std::max(at(i - LineReach), at(i + LineReach)));
    }
    return std::vector<double>(sums.begin(), sums.end());
}

// Every row against the rows LineReach above and below it, over the columns [from, to).
std::vector<double> rowResponse(const Darkness& d, int from, int to) {
    const int length = d.height;
    std::vector<double> values(static_cast<std::size_t>(length), 0.0);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t* row = d.row(i);
        // Stepping by d.width relies on the rows lying one after another without padding. Null
        // stands for a row outside the picture.
        const std::uint8_t* above =
            i >= LineReach ? row - static_cast<std::ptrdiff_t>(LineReach) * d.width : nullptr;
        const std::uint8_t* below = i + LineReach < length
                                        ? row + static_cast<std::ptrdiff_t>(LineReach) * d.width
                                        : nullptr;
        unsigned sum = 0;
        // Rows with both neighbours skip the null tests for each pixel; the first and last
        // LineReach rows take the other branch, where a missing neighbour counts as 0.
        if (above && below) {
            for (int a = from; a < to; ++a)
                sum += static_cast<unsigned>(std::max(0, row[a] - std::max(above[a], below[a])));
        } else {
            for (int a = from; a < to; ++a) {
                const int v = row[a];
                const int side = std::max(above ? above[a] : 0, below ? below[a] : 0);
                if (v > side)
                    sum += static_cast<unsigned>(v - side);
            }
        }
        values[static_cast<std::size_t>(i)] = sum;
    }
    return values;
}

} // namespace

std::vector<double> profile(const Darkness& d, bool columns, int from, int to) {
    const int length = columns ? d.width : d.height;
    const int across = columns ? d.height : d.width;
    // Callers may pass ranges reaching outside the picture. At least one row or column remains, so
    // the division below is never by zero: of 100 rows, [150, 160) becomes [99, 100). The picture
    // itself must not be empty, since clamp needs ordered bounds.
    from = std::clamp(from, 0, across - 1);
    to = std::clamp(to, from + 1, across);
    std::vector<double> values(static_cast<std::size_t>(length), 0.0);
    if (columns) {
        for (int a = from; a < to; ++a)
            for (int i = 0; i < length; ++i)
                values[static_cast<std::size_t>(i)] += d.at(i, a);
    } else {
        for (int i = 0; i < length; ++i) {
            unsigned sum = 0;
            for (int a = from; a < to; ++a)
                sum += d.at(a, i);
            values[static_cast<std::size_t>(i)] = sum;
        }
    }
    for (double& v : values)
        v /= 255.0 * (to - from);
    return values;
}

std::vector<double> lineResponse(const Darkness& d, bool columns, int from, int to) {
    const int across = columns ? d.height : d.width;
    // Must come before the helpers, which index the picture with this range unchecked.
    from = std::clamp(from, 0, across - 1);
    to = std::clamp(to, from + 1, across);
    std::vector<double> values = columns ? columnResponse(d, from, to) : rowResponse(d, from, to);
    for (double& v : values)
        v /= 255.0 * (to - from);
    return values;
}

} // namespace gridreading

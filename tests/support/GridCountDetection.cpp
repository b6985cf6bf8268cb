// SPDX-License-Identifier: GPL-2.0-or-later
#include "GridCountDetection.h"

#include "logic/gridreading/CountDetection.h"
#include "logic/gridreading/PixelDarkness.h"

#include <QImage>

#include <cstddef>

#include <vector>

using namespace gridreading;

namespace {

// Measures how dark a picture is along its columns and rows and derives a grid's cell counts from
// the two profiles. darknessProfiles() gathers both in one pass over the pixels, and
// detectGridCounts() runs detectCount() on the columns, then on the rows. Both directions must
// succeed, since a failure in either gives an empty result.
struct DarknessProfiles {
    std::vector<double> columns; // mean darkness (0..1) of every pixel column
    std::vector<double> rows;    // and of every pixel row
};

DarknessProfiles darknessProfiles(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    std::vector<quint64> columnSums(static_cast<std::size_t>(width), 0);
    std::vector<double> rows(static_cast<std::size_t>(height), 0.0);

    forEachBand(
        image, 64, [&](Pixels pixels, const QImage& source, int sourceTop, int top, int bandRows) {
            for (int i = 0; i < bandRows; ++i) {
                quint64 rowSum = 0;
                // The pixels are read at sourceTop + i in the band's own source image, but the
                // row's mean is stored at top + i, its place in the whole picture.
                withLineDarkness(pixels, source.constScanLine(sourceTop + i), [&](auto darkness) {
                    for (int x = 0; x < width; ++x) {
                        const unsigned value = darkness(x);
                        columnSums[static_cast<std::size_t>(x)] += value;
                        rowSum += value;
                    }
                });
                // Four pixels of darkness 255, 0, 0 and 255 sum to 510, and 510 / (255 * 4) gives
                // 0.5.
                rows[static_cast<std::size_t>(top + i)] =
                    static_cast<double>(rowSum) / (255.0 * width);
            }
        });

    DarknessProfiles profiles;
    profiles.columns.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        profiles.columns[static_cast<std::size_t>(x)] =
            static_cast<double>(columnSums[static_cast<std::size_t>(x)]) / (255.0 * height);
    profiles.rows = std::move(rows);
    return profiles;
}

} // namespace

std::optional<GridCounts> detectGridCounts(const QImage& image) {
    // Two cells of MinCellSize must fit each way, as the smallest count found is 2.
    if (image.isNull() || image.width() < 2 * MinCellSize || image.height() < 2 * MinCellSize)
        return std::nullopt;
    const DarknessProfiles profiles = darknessProfiles(image);
    const std::optional<int> across = detectCount(profiles.columns);
    if (!across)
        return std::nullopt;
    const std::optional<int> down = detectCount(profiles.rows);
    if (!down)
        return std::nullopt;
    return GridCounts{*across, *down};
}

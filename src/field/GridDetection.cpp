#include "field/GridDetection.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr int MaxCount = 100;     // the spin edits' range
constexpr double MinCellSize = 5; // pixels; below that lines and cells cannot be told apart

// The weakest inner lines (a lower quartile) must be darker than the cells beside them by
// MinContrast of full darkness, averaged along the line. What stands out inside the busiest cells
// may reach MaxClutterShare of that; more, and the cells hold lines of their own: the count is a
// divisor of the true one.
constexpr double MinContrast = 0.1;
constexpr double MaxClutterShare = 0.5;

struct Profiles {
    std::vector<double> columns; // mean darkness (0..1) of every pixel column
    std::vector<double> rows;    // and of every pixel row
};

// Darkness is 255 minus the grey level, with any transparency laid over white as the picture
// would look on paper. Rows are read in bands so that a picture in an unusual format is never
// converted as a whole.
Profiles darknessProfiles(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    std::vector<quint64> columnSums(static_cast<std::size_t>(width), 0);
    std::vector<double> rows(static_cast<std::size_t>(height), 0.0);

    const QImage::Format format = image.format();
    const bool grey = format == QImage::Format_Grayscale8;
    const bool readable =
        grey || format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    constexpr int BandRows = 64;

    for (int top = 0; top < height; top += BandRows) {
        const int bandRows = std::min(BandRows, height - top);
        QImage band;
        const QImage* source = &image;
        int sourceTop = top;
        if (!readable) {
            band = image.copy(0, top, width, bandRows)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            source = &band;
            sourceTop = 0;
        }
        for (int i = 0; i < bandRows; ++i) {
            quint64 rowSum = 0;
            if (grey) {
                const uchar* line = source->constScanLine(sourceTop + i);
                for (int x = 0; x < width; ++x) {
                    const unsigned darkness = 255u - line[x];
                    columnSums[static_cast<std::size_t>(x)] += darkness;
                    rowSum += darkness;
                }
            } else {
                const auto* line =
                    reinterpret_cast<const QRgb*>(source->constScanLine(sourceTop + i));
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = line[x];
                    const unsigned clear = 255u - static_cast<unsigned>(qAlpha(pixel));
                    const unsigned r = static_cast<unsigned>(qRed(pixel)) + clear;
                    const unsigned g = static_cast<unsigned>(qGreen(pixel)) + clear;
                    const unsigned b = static_cast<unsigned>(qBlue(pixel)) + clear;
                    const unsigned level = std::min(255u, (r * 11 + g * 16 + b * 5) / 32);
                    const unsigned darkness = 255u - level;
                    columnSums[static_cast<std::size_t>(x)] += darkness;
                    rowSum += darkness;
                }
            }
            rows[static_cast<std::size_t>(top + i)] = static_cast<double>(rowSum) / (255.0 * width);
        }
    }

    Profiles profiles;
    profiles.columns.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        profiles.columns[static_cast<std::size_t>(x)] =
            static_cast<double>(columnSums[static_cast<std::size_t>(x)]) / (255.0 * height);
    profiles.rows = std::move(rows);
    return profiles;
}

// One direction's profile, read over ranges given in picture coordinates (pixel i covers
// [i, i + 1)).
class Profile {
public:
    explicit Profile(const std::vector<double>& values) : values_(values) {}

    int length() const { return static_cast<int>(values_.size()); }

    double max(double from, double to) const {
        const auto [first, last] = indices(from, to);
        return *std::max_element(values_.begin() + first, values_.begin() + last + 1);
    }
    double min(double from, double to) const {
        const auto [first, last] = indices(from, to);
        return *std::min_element(values_.begin() + first, values_.begin() + last + 1);
    }

private:
    // The pixels whose centres lie in the range; the nearest one when none does.
    std::pair<int, int> indices(double from, double to) const {
        const int top = length() - 1;
        int first = std::clamp(static_cast<int>(std::ceil(from - 0.5)), 0, top);
        int last = std::clamp(static_cast<int>(std::floor(to - 0.5)), 0, top);
        if (first > last) {
            first = std::clamp(static_cast<int>(std::lround((from + to) / 2 - 0.5)), 0, top);
            last = first;
        }
        return {first, last};
    }

    const std::vector<double>& values_;
};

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

struct Fit {
    double lines = 0;   // how clearly the weakest inner lines stand out
    double clutter = 0; // how much stands out inside the busiest cells
    double score() const { return lines - clutter; }
    bool acceptable() const { return lines >= MinContrast && clutter <= MaxClutterShare * lines; }
};

// How well `count` equal cells between `start` and `end` explain the profile. Each inner line
// position must be darker than the cell just beside it on both sides (thin, so a broad shadow
// does not pass, and darker than a run of black cells, which darkens the whole cell); the middle
// half of every cell must hold no such peak, which rules out the divisors of the true count.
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

// The count whose lines are seen best, either between the picture's edges or between the
// outer edges of the drawing. Multiples of the true count miss every other line and divisors
// hold lines in their cells, so neither passes and no preference among counts is needed.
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

} // namespace

std::optional<GridCounts> detectGridCounts(const QImage& image) {
    if (image.isNull() || image.width() < 2 * MinCellSize || image.height() < 2 * MinCellSize)
        return std::nullopt;
    const Profiles profiles = darknessProfiles(image);
    const std::optional<int> across = detectCount(profiles.columns);
    if (!across)
        return std::nullopt;
    const std::optional<int> down = detectCount(profiles.rows);
    if (!down)
        return std::nullopt;
    return GridCounts{*across, *down};
}

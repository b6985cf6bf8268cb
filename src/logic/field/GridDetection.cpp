#include "logic/field/GridDetection.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <tuple>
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
// would look on paper.
unsigned greyDarkness(uchar level) {
    return 255u - level;
}
unsigned opaqueDarkness(QRgb pixel) {
    return 255u -
           (((pixel >> 16) & 0xffu) * 11 + ((pixel >> 8) & 0xffu) * 16 + (pixel & 0xffu) * 5) / 32;
}
unsigned premultipliedDarkness(QRgb pixel) {
    const unsigned clear = 255u - static_cast<unsigned>(qAlpha(pixel));
    const unsigned r = static_cast<unsigned>(qRed(pixel)) + clear;
    const unsigned g = static_cast<unsigned>(qGreen(pixel)) + clear;
    const unsigned b = static_cast<unsigned>(qBlue(pixel)) + clear;
    return 255u - std::min(255u, (r * 11 + g * 16 + b * 5) / 32);
}

enum class Pixels { Grey, Opaque, Premultiplied };

// Visits the picture in bands of `bandRows` rows: `visit(pixels, source, sourceTop, top, rows)`
// reads the rows [top, top + rows) of the picture as the rows from `sourceTop` of `source`. A
// picture in a format other than grey or 32-bit is converted band by band, never as a whole.
template <typename Visit> void forEachBand(const QImage& image, int bandRows, Visit visit) {
    const QImage::Format format = image.format();
    const bool readable = format == QImage::Format_Grayscale8 || format == QImage::Format_RGB32 ||
                          format == QImage::Format_ARGB32_Premultiplied;
    const Pixels pixels = format == QImage::Format_Grayscale8 ? Pixels::Grey
                          : format == QImage::Format_RGB32    ? Pixels::Opaque
                                                              : Pixels::Premultiplied;
    for (int top = 0; top < image.height(); top += bandRows) {
        const int rows = std::min(bandRows, image.height() - top);
        if (readable) {
            visit(pixels, image, top, top, rows);
        } else {
            const QImage band = image.copy(0, top, image.width(), rows)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            visit(pixels, band, 0, top, rows);
        }
    }
}

// Hands `use` a function of x giving the darkness of that pixel of the line, made for its format.
template <typename Use> void withLineDarkness(Pixels pixels, const uchar* line, Use use) {
    const auto* rgb = reinterpret_cast<const QRgb*>(line);
    switch (pixels) {
    case Pixels::Grey:
        use([line](int x) { return greyDarkness(line[x]); });
        break;
    case Pixels::Opaque:
        use([rgb](int x) { return opaqueDarkness(rgb[x]); });
        break;
    case Pixels::Premultiplied:
        use([rgb](int x) { return premultipliedDarkness(rgb[x]); });
        break;
    }
}

Profiles darknessProfiles(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    std::vector<quint64> columnSums(static_cast<std::size_t>(width), 0);
    std::vector<double> rows(static_cast<std::size_t>(height), 0.0);

    forEachBand(
        image, 64, [&](Pixels pixels, const QImage& source, int sourceTop, int top, int bandRows) {
            for (int i = 0; i < bandRows; ++i) {
                quint64 rowSum = 0;
                withLineDarkness(pixels, source.constScanLine(sourceTop + i), [&](auto darkness) {
                    for (int x = 0; x < width; ++x) {
                        const unsigned value = darkness(x);
                        columnSums[static_cast<std::size_t>(x)] += value;
                        rowSum += value;
                    }
                });
                rows[static_cast<std::size_t>(top + i)] =
                    static_cast<double>(rowSum) / (255.0 * width);
            }
        });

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
    explicit Profile(std::vector<double>&&) = delete; // it keeps a reference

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

// --- The grid as drawn ---------------------------------------------------------------------------

namespace {

constexpr double Pi = 3.14159265358979323846;

// Pictures are read at most this large: cells stay far above the smallest readable size on any
// grid of up to 100 cells, and a scan of 4,000 pixels costs no more than a small one.
constexpr int WorkingSize = 1600;
// The turn is looked for up to MaxAngle degrees either way, on a picture of about SkewSize.
constexpr double MaxAngle = 3.0;
constexpr int SkewSize = 400;

// Darkness 0 (paper) to 255 (ink), row by row.
struct Darkness {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // Bilinear between pixel centres; paper outside.
    double sample(double x, double y) const {
        x -= 0.5;
        y -= 0.5;
        const int x0 = static_cast<int>(std::floor(x));
        const int y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        const auto get = [this](int px, int py) -> double {
            if (px < 0 || py < 0 || px >= width || py >= height)
                return 0;
            return at(px, py);
        };
        return (get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx) * (1 - fy) +
               (get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// The picture reduced by `factor` (the mean of every factor x factor block).
Darkness reducedDarkness(const QImage& image, int factor) {
    const int width = image.width();
    Darkness d;
    d.width = (width + factor - 1) / factor;
    d.height = (image.height() + factor - 1) / factor;
    d.values.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));

    // Every pixel column is summed over the band's rows first, then the columns of each block:
    // plain loops over buffers of their own, which the compiler can vectorise.
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(width));
    std::vector<std::uint16_t> lineDarkness(static_cast<std::size_t>(width));
    forEachBand(
        image, factor, [&](Pixels pixels, const QImage& source, int sourceTop, int top, int rows) {
            std::fill(columnSums.begin(), columnSums.end(), 0u);
            std::uint32_t* sums = columnSums.data();
            std::uint16_t* line = lineDarkness.data();
            for (int i = 0; i < rows; ++i) {
                withLineDarkness(pixels, source.constScanLine(sourceTop + i), [&](auto darkness) {
                    for (int x = 0; x < width; ++x)
                        line[x] = static_cast<std::uint16_t>(darkness(x));
                });
                for (int x = 0; x < width; ++x)
                    sums[x] += line[x];
            }
            const int ry = top / factor;
            for (int rx = 0; rx < d.width; ++rx) {
                const int from = rx * factor;
                const int stop = std::min(width, from + factor);
                std::uint32_t sum = 0;
                for (int x = from; x < stop; ++x)
                    sum += sums[x];
                d.values[static_cast<std::size_t>(ry) * static_cast<std::size_t>(d.width) +
                         static_cast<std::size_t>(rx)] =
                    static_cast<std::uint8_t>(
                        sum / (static_cast<unsigned>(stop - from) * static_cast<unsigned>(rows)));
            }
        });
    return d;
}

Darkness reduced(const Darkness& d, int factor) {
    if (factor <= 1)
        return d;
    Darkness r;
    r.width = (d.width + factor - 1) / factor;
    r.height = (d.height + factor - 1) / factor;
    r.values.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    for (int ry = 0; ry < r.height; ++ry) {
        for (int rx = 0; rx < r.width; ++rx) {
            unsigned sum = 0;
            unsigned n = 0;
            for (int y = ry * factor; y < std::min(d.height, (ry + 1) * factor); ++y) {
                for (int x = rx * factor; x < std::min(d.width, (rx + 1) * factor); ++x) {
                    sum += d.at(x, y);
                    ++n;
                }
            }
            r.values[static_cast<std::size_t>(ry) * static_cast<std::size_t>(r.width) +
                     static_cast<std::size_t>(rx)] = static_cast<std::uint8_t>(sum / n);
        }
    }
    return r;
}

// The turn of the grid's lines: the angle at which the dark pixels, projected along the lines,
// pile up most sharply in both directions at once.
double estimateAngle(const Darkness& full) {
    const int factor = std::max(1, (std::max(full.width, full.height) + SkewSize - 1) / SkewSize);
    const Darkness d = reduced(full, factor);
    struct Point {
        float x, y, weight;
    };
    std::vector<Point> points;
    // Whole coordinates: a straight picture puts every point on one bin, and the slightest turn
    // spreads them.
    const int cx = d.width / 2;
    const int cy = d.height / 2;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const int v = d.at(x, y);
            if (v > 40)
                points.push_back({static_cast<float>(x - cx), static_cast<float>(y - cy),
                                  static_cast<float>(v)});
        }
    }
    if (points.size() < 20)
        return 0;
    const int reach = static_cast<int>(std::ceil(std::hypot(d.width, d.height) / 2)) + 2;
    const int bins = 2 * reach + 1;
    std::vector<double> rows(static_cast<std::size_t>(bins));
    std::vector<double> columns(static_cast<std::size_t>(bins));
    const auto score = [&](double degrees) {
        const double t = std::tan(degrees * Pi / 180);
        std::fill(rows.begin(), rows.end(), 0.0);
        std::fill(columns.begin(), columns.end(), 0.0);
        // Each point is shared between its two nearest bins, so that the score changes smoothly
        // with the angle.
        const auto add = [bins, reach](std::vector<double>& h, double at, double weight) {
            const double pos = at + reach;
            const int i = static_cast<int>(std::floor(pos));
            const double f = pos - i;
            if (i >= 0 && i + 1 < bins) {
                h[static_cast<std::size_t>(i)] += weight * (1 - f);
                h[static_cast<std::size_t>(i + 1)] += weight * f;
            }
        };
        for (const Point& p : points) {
            add(rows, p.y - p.x * t, p.weight);
            add(columns, p.x + p.y * t, p.weight);
        }
        double sum = 0;
        for (int i = 0; i < bins; ++i)
            sum += rows[static_cast<std::size_t>(i)] * rows[static_cast<std::size_t>(i)] +
                   columns[static_cast<std::size_t>(i)] * columns[static_cast<std::size_t>(i)];
        return sum;
    };
    const auto best = [&](double from, double to, double step) {
        double bestAngle = 0;
        double bestScore = -1;
        for (double a = from; a <= to + step / 2; a += step) {
            const double s = score(a);
            if (s > bestScore) {
                bestScore = s;
                bestAngle = a;
            }
        }
        return bestAngle;
    };
    const double coarse = best(-MaxAngle, MaxAngle, 0.25);
    const double fine = best(coarse - 0.2, coarse + 0.2, 0.05);
    return best(fine - 0.04, fine + 0.04, 0.01);
}

// The picture turned back by `degrees` about its centre.
Darkness straightened(const Darkness& d, double degrees) {
    Darkness s;
    s.width = d.width;
    s.height = d.height;
    s.values.resize(d.values.size());
    const double c = std::cos(degrees * Pi / 180);
    const double n = std::sin(degrees * Pi / 180);
    const double cx = d.width / 2.0;
    const double cy = d.height / 2.0;
    for (int y = 0; y < s.height; ++y) {
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx;
            const double v = d.sample(cx + c * dx - n * dy, cy + n * dx + c * dy);
            s.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                     static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::lround(v));
        }
    }
    return s;
}

// Mean darkness (0..1) of every column over the rows [from, to), or of every row over the
// columns [from, to).
std::vector<double> profile(const Darkness& d, bool columns, int from, int to) {
    const int length = columns ? d.width : d.height;
    const int across = columns ? d.height : d.width;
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

// How much of every column (row) over the rows (columns) [from, to) is a thin line: a pixel
// counts by how much darker it is than both pixels LineReach away, paper beyond the picture's
// edges (where a grid that fills the picture keeps what is left of its outer lines). Beside a block
// a line does not count, but the same line counts in the rows where it runs between blank cells;
// the edges of blocks, which would make the spacing of the blocks count, never do.
constexpr int LineReach = 4;

std::vector<double> lineResponse(const Darkness& d, bool columns, int from, int to) {
    const int length = columns ? d.width : d.height;
    const int across = columns ? d.height : d.width;
    from = std::clamp(from, 0, across - 1);
    to = std::clamp(to, from + 1, across);
    std::vector<double> values(static_cast<std::size_t>(length), 0.0);
    // Row by row through the pixels either way.
    if (columns) {
        std::vector<unsigned> sums(static_cast<std::size_t>(length), 0u);
        for (int a = from; a < to; ++a) {
            const std::uint8_t* row = &d.values[static_cast<std::size_t>(a) * d.width];
            const auto at = [row, length](int i) -> int {
                return i < 0 || i >= length ? 0 : row[i];
            };
            const auto add = [&](int i, int side) {
                const int v = row[i];
                if (v > side)
                    sums[static_cast<std::size_t>(i)] += static_cast<unsigned>(v - side);
            };
            const int inner = std::max(LineReach, length - LineReach);
            for (int i = 0; i < std::min(LineReach, length); ++i)
                add(i, std::max(at(i - LineReach), at(i + LineReach)));
            for (int i = LineReach; i < length - LineReach; ++i)
                add(i, std::max(row[i - LineReach], row[i + LineReach]));
            for (int i = inner; i < length; ++i)
                add(i, std::max(at(i - LineReach), at(i + LineReach)));
        }
        for (int i = 0; i < length; ++i)
            values[static_cast<std::size_t>(i)] = sums[static_cast<std::size_t>(i)];
    } else {
        for (int i = 0; i < length; ++i) {
            const std::uint8_t* row = &d.values[static_cast<std::size_t>(i) * d.width];
            const std::uint8_t* above =
                i >= LineReach ? row - static_cast<std::ptrdiff_t>(LineReach) * d.width : nullptr;
            const std::uint8_t* below = i + LineReach < length
                                            ? row + static_cast<std::ptrdiff_t>(LineReach) * d.width
                                            : nullptr;
            unsigned sum = 0;
            if (above && below) {
                for (int a = from; a < to; ++a) {
                    const int v = row[a];
                    const int side = std::max(above[a], below[a]);
                    if (v > side)
                        sum += static_cast<unsigned>(v - side);
                }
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
    }
    for (double& v : values)
        v /= 255.0 * (to - from);
    return values;
}

// The spacing of the lines: the first strong repeat of the thin peaks.
std::optional<double> lineSpacing(const std::vector<double>& q) {
    const int n = static_cast<int>(q.size());
    // Cells of fewer than 8 pixels are not read; text beside the grid repeats at such spacings.
    const int minLag = 8;
    const int maxLag = n / 2;
    if (maxLag <= minLag + 1)
        return std::nullopt;
    double mean = 0;
    for (double v : q)
        mean += v;
    mean /= n;
    std::vector<double> centred(q.size());
    for (int i = 0; i < n; ++i)
        centred[static_cast<std::size_t>(i)] = q[static_cast<std::size_t>(i)] - mean;
    std::vector<double> ac(static_cast<std::size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (int i = 0; i + lag < n; ++i)
            sum +=
                centred[static_cast<std::size_t>(i)] * centred[static_cast<std::size_t>(i + lag)];
        // Not divided by the number of pairs: the far lags, where only the outer border meets
        // itself, must not outweigh the spacing of the inner lines.
        ac[static_cast<std::size_t>(lag)] = sum;
    }
    double top = 0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        top = std::max(top, ac[static_cast<std::size_t>(lag)]);
    if (top <= 0)
        return std::nullopt;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        const double v = ac[static_cast<std::size_t>(lag)];
        if (v >= 0.5 * top && v >= ac[static_cast<std::size_t>(lag - 1)] &&
            v >= ac[static_cast<std::size_t>(lag + 1)]) {
            const double a = ac[static_cast<std::size_t>(lag - 1)];
            const double b = ac[static_cast<std::size_t>(lag + 1)];
            const double curve = a - 2 * v + b;
            const double shift = curve < 0 ? std::clamp(0.5 * (a - b) / curve, -0.5, 0.5) : 0.0;
            return lag + shift;
        }
    }
    return std::nullopt;
}

struct Peak {
    double at = 0;
    double height = 0;
};

std::vector<Peak> peaks(const std::vector<double>& q) {
    std::vector<Peak> found;
    const int n = static_cast<int>(q.size());
    // Nothing beyond the ends: a line cut by the picture's edge peaks on its last pixel.
    const auto at = [&q, n](int i) {
        return i < 0 || i >= n ? 0.0 : q[static_cast<std::size_t>(i)];
    };
    for (int i = 0; i < n; ++i) {
        const double v = q[static_cast<std::size_t>(i)];
        if (v <= 0 || v < at(i - 1) || v <= at(i + 1))
            continue;
        // The centre of the line, for lines falling between two pixels.
        double weight = 0;
        double sum = 0;
        for (int j = std::max(0, i - 2); j <= std::min(n - 1, i + 2); ++j) {
            const double w = std::max(0.0, q[static_cast<std::size_t>(j)] - 0.3 * v);
            weight += w;
            sum += w * (j + 0.5);
        }
        found.push_back({weight > 0 ? sum / weight : i + 0.5, v});
    }
    return found;
}

// Evenly spaced lines in one direction: the middle of the first and the spacing.
struct Lines {
    double start = 0;
    double cell = 0;
    int count = 0;
    double end() const { return start + count * cell; }
};

// The longest run of evenly spaced thin lines in a line response profile.
std::optional<Lines> findLines(const std::vector<double>& p) {
    const std::optional<double> spacing = lineSpacing(p);
    if (!spacing)
        return std::nullopt;
    const double cell = *spacing;
    std::vector<Peak> all = peaks(p);
    if (all.size() < 3)
        return std::nullopt;
    std::vector<double> heights;
    for (const Peak& k : all)
        heights.push_back(k.height);
    std::sort(heights.begin(), heights.end(), std::greater<>());
    // As many lines as cells and one more could fit; the weakest quarter of them sets the level
    // (beside blocks a line hardly shows, and half the lines of a grid may run beside them).
    const std::size_t expected = static_cast<std::size_t>(p.size() / cell) + 1;
    const double reference = heights[std::min(heights.size() - 1, 3 * expected / 4)];
    std::vector<Peak> strong;
    for (const Peak& k : all)
        if (k.height >= 0.3 * reference)
            strong.push_back(k);

    const double tolerance = std::max(1.5, 0.12 * cell);
    std::sort(strong.begin(), strong.end(),
              [](const Peak& a, const Peak& b) { return a.at < b.at; });
    const auto nearest = [&](double at) -> const Peak* {
        const Peak* best = nullptr;
        auto k = std::lower_bound(strong.begin(), strong.end(), at - tolerance,
                                  [](const Peak& peak, double from) { return peak.at < from; });
        for (; k != strong.end() && k->at <= at + tolerance; ++k)
            if (!best || std::abs(k->at - at) < std::abs(best->at - at))
                best = &*k;
        return best;
    };
    std::vector<std::pair<int, double>> bestChain;
    double bestScore = 0;
    // Every line may start a chain, not only the first of a run: a line cut by the picture's
    // edge peaks off its middle and would throw the spacing of its chain off.
    for (const Peak& seed : strong) {
        std::vector<std::pair<int, double>> chain{{0, seed.at}};
        double score = seed.height;
        double at = seed.at;
        int step = 0;
        int misses = 0;
        while (misses <= 1) {
            ++step;
            // The next line is looked for from the run so far, so that a spacing a little off
            // does not add up.
            const double expectedAt =
                chain.size() >= 2
                    ? chain.front().second +
                          step * (chain.back().second - chain.front().second) / chain.back().first
                    : at + cell;
            if (const Peak* k = nearest(expectedAt)) {
                chain.push_back({step, k->at});
                score += k->height;
                at = k->at;
                misses = 0;
            } else {
                at = expectedAt;
                ++misses;
            }
        }
        if (chain.size() >= 3 && score > bestScore) {
            bestScore = score;
            bestChain = std::move(chain);
        }
    }
    if (bestChain.empty())
        return std::nullopt;
    // Least squares through the lines found, then once more through every line that the fitted
    // spacing meets, so that the run's ends are where the lines stop and not where the first
    // estimate of the spacing drifted off.
    const auto leastSquares = [](const std::vector<std::pair<int, double>>& chain) {
        double sk = 0, sx = 0, skk = 0, skx = 0;
        for (const auto& [k, x] : chain) {
            sk += k;
            sx += x;
            skk += double(k) * k;
            skx += k * x;
        }
        const double m = static_cast<double>(chain.size());
        const double slope = (m * skx - sk * sx) / (m * skk - sk * sk);
        return std::pair<double, double>((sx - slope * sk) / m, slope);
    };
    double start = 0;
    double step = 0;
    std::tie(start, step) = leastSquares(bestChain);
    int first = 0;
    int last = bestChain.back().first;
    for (int pass = 0; pass < 2; ++pass) {
        const double t = std::max(1.5, 0.1 * step);
        std::vector<std::pair<int, double>> run;
        std::vector<std::pair<int, double>> longest;
        int missing = 0;
        const int lowest = static_cast<int>(std::floor(-start / step)) - 1;
        const int highest = static_cast<int>(std::ceil((p.size() - start) / step)) + 1;
        for (int k = lowest; k <= highest; ++k) {
            const double at = start + k * step;
            const Peak* best = nullptr;
            for (const Peak& pk : strong)
                if (std::abs(pk.at - at) <= t &&
                    (!best || std::abs(pk.at - at) < std::abs(best->at - at)))
                    best = &pk;
            if (best) {
                run.push_back({k, best->at});
                missing = 0;
            } else if (++missing > 1) {
                if (run.size() > longest.size())
                    longest = run;
                run.clear();
            }
        }
        if (run.size() > longest.size())
            longest = run;
        if (longest.size() < 3)
            return std::nullopt;
        first = longest.front().first;
        last = longest.back().first;
        std::tie(start, step) = leastSquares(longest);
    }
    return Lines{start + first * step, step, last - first};
}

double percentile(std::vector<double> values, double share);

// Whether the band of one cell beyond the lines `lines` (the direction found), between `from`
// and `to` and with its outer edge at `edge`, holds a drawn cell: the two lines across at its
// sides show there as strongly as they usually do inside the grid, and so does its outer edge
// (unless the picture's edge cut that off). One cell is enough: a freeform grid's first row may
// hold a single cell. Text beside the grid does not draw the four sides of a cell.
// The darkness that a line at `at` (a column when `vertical`) keeps unbroken along [from, to):
// at every point the darkest pixel within `reach` across the line, the lighter tenth of those.
// A line or the edge of a block keeps it; text, with its gaps between letters, does not.
double unbrokenDarkness(const Darkness& d, bool vertical, double at, double from, double to,
                        double reach) {
    const int length = vertical ? d.height : d.width;
    const int across = vertical ? d.width : d.height;
    const int first = std::clamp(static_cast<int>(std::ceil(from)), 0, length - 1);
    const int last = std::clamp(static_cast<int>(std::floor(to)), first, length - 1);
    const int low = std::clamp(static_cast<int>(std::floor(at - reach)), 0, across - 1);
    const int high = std::clamp(static_cast<int>(std::ceil(at + reach)), low, across - 1);
    std::vector<std::uint8_t> darkest;
    darkest.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        std::uint8_t m = 0;
        for (int j = low; j <= high; ++j)
            m = std::max(m, vertical ? d.at(j, i) : d.at(i, j));
        darkest.push_back(m);
    }
    const auto tenth = darkest.begin() + static_cast<std::ptrdiff_t>((darkest.size() - 1) / 10);
    std::nth_element(darkest.begin(), tenth, darkest.end());
    return *tenth;
}

// How dark the lines of the grid usually keep along one cell: of the lines across (the sides of
// cells in a band beyond the grid) and of its own lines (their outer edges).
struct UsualLines {
    double across = 0;
    double own = 0;
    double paper = 0; // the darkness of the blank cells' middles
};

UsualLines usualLines(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    // Only sides between two blank cells: the side of a block is darker than any line.
    const auto blank = [&](bool vertical, const Lines& along, const Lines& over, int k, int j) {
        for (const int side : {k - 1, k}) {
            const double a = along.start + (side + 0.5) * along.cell;
            const double o = over.start + (j + 0.5) * over.cell;
            const int x = std::clamp(static_cast<int>(vertical ? a : o), 0, d.width - 1);
            const int y = std::clamp(static_cast<int>(vertical ? o : a), 0, d.height - 1);
            if (d.at(x, y) > 96)
                return false;
        }
        return true;
    };
    // Grey paper is no line: darkness counts above the paper's.
    std::vector<double> middles;
    for (int r = 0; r < (columns ? across : lines).count; ++r) {
        for (int c = 0; c < (columns ? lines : across).count; ++c) {
            const Lines& cl = columns ? lines : across;
            const Lines& rl = columns ? across : lines;
            const int x =
                std::clamp(static_cast<int>(cl.start + (c + 0.5) * cl.cell), 0, d.width - 1);
            const int y =
                std::clamp(static_cast<int>(rl.start + (r + 0.5) * rl.cell), 0, d.height - 1);
            if (d.at(x, y) <= 96)
                middles.push_back(d.at(x, y));
        }
    }
    const double paper = middles.empty() ? 0.0 : percentile(middles, 0.5);
    const auto usual = [&](bool vertical, const Lines& along, const Lines& over) {
        std::vector<double> values;
        const double reach = std::clamp(0.12 * over.cell, 1.5, 6.0);
        for (int k = 1; k < along.count; ++k)
            for (int j = 0; j < over.count; ++j)
                if (blank(vertical, along, over, k, j))
                    values.push_back(unbrokenDarkness(d, vertical, along.start + k * along.cell,
                                                      over.start + (j + 0.2) * over.cell,
                                                      over.start + (j + 0.8) * over.cell, reach) -
                                     paper);
        return values.empty() ? 0.0 : percentile(values, 0.75);
    };
    // The lines across run along this direction: vertical when these lines are rows.
    return {usual(!columns, across, lines), usual(columns, lines, across), paper};
}

// Whether the band of one cell beyond the lines `lines` (the direction found), between `from`
// and `to` and with its outer edge at `edge`, holds a drawn cell: the two lines across at its
// sides and its outer edge (unless the picture's edge cut that off) keep unbroken there as the
// grid's lines usually do. One cell is enough: a freeform grid's first row may hold a single
// cell.
bool holdsCell(const Darkness& d, bool columns, const Lines& lines, const Lines& across,
               const UsualLines& usual, double from, double to, double edge) {
    const int length = columns ? d.width : d.height;
    if (usual.across <= 0 || usual.own <= 0)
        return false;
    const double reachAcross = std::clamp(0.12 * across.cell, 1.5, 6.0);
    const double reachOwn = std::clamp(0.12 * lines.cell, 1.5, 6.0);
    const bool edgeCut = edge < 0.35 * lines.cell || edge > length - 0.35 * lines.cell;
    // A line across on the picture's edge may have lost a part of itself to the edge.
    const int acrossLength = columns ? d.height : d.width;
    // The paper of the band counts as no line, as inside the grid: the lighter of the band's
    // own paper (lit otherwise than the grid's, perhaps) and the grid's.
    std::vector<double> bandMiddles;
    for (int k = 0; k < across.count; ++k) {
        const int a = std::clamp(static_cast<int>(across.start + (k + 0.5) * across.cell), 0,
                                 acrossLength - 1);
        const int b = std::clamp(static_cast<int>((from + to) / 2), 0, length - 1);
        bandMiddles.push_back(columns ? d.at(b, a) : d.at(a, b));
    }
    const double paper = std::min(usual.paper, percentile(bandMiddles, 0.25));
    std::vector<bool> sides;
    for (int k = 0; k <= across.count; ++k) {
        const double at = across.start + k * across.cell;
        const bool cut = at - reachAcross < 0.5 || at + reachAcross > acrossLength - 0.5;
        sides.push_back(unbrokenDarkness(d, !columns, at, from, to, reachAcross) - paper >=
                        (cut ? 0.2 : 0.5) * usual.across);
    }
    for (int k = 0; k < across.count; ++k) {
        if (!sides[static_cast<std::size_t>(k)] || !sides[static_cast<std::size_t>(k + 1)])
            continue;
        const double a = across.start + k * across.cell;
        if (edgeCut || unbrokenDarkness(d, columns, edge, a + 0.2 * across.cell,
                                        a + 0.8 * across.cell, reachOwn) -
                               paper >=
                           0.5 * usual.own)
            return true;
    }
    return false;
}

// An outer line found must run along the whole grid like the others; a line of text just below
// the grid does not. Such ends are dropped; a real row of cells whose outer line is short (a
// freeform grid's) comes back through extendLines, cell by cell.
void dropWeakEnds(const Darkness& d, bool columns, Lines& lines, const Lines& across) {
    const std::vector<double> own = lineResponse(d, columns, static_cast<int>(across.start),
                                                 static_cast<int>(std::ceil(across.end())));
    const Profile profile(own);
    const auto strength = [&](int k) {
        const double at = lines.start + k * lines.cell;
        return profile.max(at - 2, at + 2);
    };
    std::vector<double> all;
    for (int k = 0; k <= lines.count; ++k)
        all.push_back(strength(k));
    const double usual = percentile(all, 0.5);
    while (lines.count > 2 && strength(0) < 0.5 * usual) {
        lines.start += lines.cell;
        --lines.count;
    }
    while (lines.count > 2 && strength(lines.count) < 0.5 * usual)
        --lines.count;
}

// Rows (columns) of cells the runs of lines missed: while the lines across continue over one
// more cell beyond the first (last) line found, that band is a row (column) of the grid, not a
// margin. This also finds the outer row of a grid whose outer line the picture's edge cut off.
void extendLines(const Darkness& d, bool columns, Lines& lines, const Lines& across) {
    const int length = columns ? d.width : d.height;
    const UsualLines usual = usualLines(d, columns, lines, across);
    while (lines.count < MaxCount) {
        const double before = lines.start - lines.cell;
        if (before < -0.35 * lines.cell ||
            !holdsCell(d, columns, lines, across, usual, std::max(0.0, before + 0.2 * lines.cell),
                       lines.start - 0.2 * lines.cell, before))
            break;
        lines.start = before;
        ++lines.count;
    }
    while (lines.count < MaxCount) {
        const double after = lines.end() + lines.cell;
        if (after > length + 0.35 * lines.cell ||
            !holdsCell(d, columns, lines, across, usual, lines.end() + 0.2 * lines.cell,
                       std::min<double>(length, after - 0.2 * lines.cell), after))
            break;
        ++lines.count;
    }
}

// The count of equal cells between the grid's outer lines must be the one that explains the
// profile best, as when the picture's edges are the grid's. `minLines` is the least contrast of
// the weakest inner lines that counts at all.
bool explainsBest(const std::vector<double>& p, const Lines& lines, double minLines) {
    if (lines.count < 2 || lines.count > MaxCount || lines.cell < MinCellSize)
        return false;
    const Profile profile(p);
    const Fit own = fit(profile, lines.start, lines.end(), lines.count);
    if (own.lines < minLines || own.clutter > MaxClutterShare * own.lines)
        return false;
    const int maxCount =
        std::min(MaxCount, static_cast<int>((lines.end() - lines.start) / MinCellSize));
    for (int count = 2; count <= maxCount; ++count) {
        if (count == lines.count)
            continue;
        const Fit other = fit(profile, lines.start, lines.end(), count);
        // Its cells must also be clear of what stands out like this count's weakest lines: a
        // divisor has one strong line (a freeform grid's longest word) and this count's lines
        // in its cells.
        if (other.lines >= minLines &&
            other.clutter <= MaxClutterShare * std::min(other.lines, own.lines) &&
            other.score() > own.score())
            return false;
    }
    return true;
}

// The count is confirmed by the darkness of the pixel columns (rows), or by their thin lines
// alone. Thin faint lines between many blocks stand out little in the darkness, and a row of
// blocks there looks like one broad line in the middle; the thin lines do not see blocks at all.
// Either way a divisor of the true count holds lines in its cells and a multiple misses every
// other line, so neither passes.
bool confirmed(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const int from = static_cast<int>(std::floor(across.start + 0.2 * across.cell));
    const int to = static_cast<int>(std::ceil(across.end() - 0.2 * across.cell));
    // The lines were seen one by one already; this only compares the counts.
    return explainsBest(profile(d, columns, from, to), lines, 0.04) ||
           explainsBest(lineResponse(d, columns, from, to), lines, 0.02);
}

// Whether the lines across continue over a cell beyond either end of the lines found: then the
// grid goes on and what was found is only a part of it.
bool continuesBeyond(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const int length = columns ? d.width : d.height;
    const UsualLines usual = usualLines(d, columns, lines, across);
    if (lines.start - 0.2 * lines.cell > 0.3 * lines.cell &&
        holdsCell(d, columns, lines, across, usual, std::max(0.0, lines.start - 0.8 * lines.cell),
                  lines.start - 0.2 * lines.cell, lines.start - lines.cell))
        return true;
    return length - lines.end() - 0.2 * lines.cell > 0.3 * lines.cell &&
           holdsCell(d, columns, lines, across, usual, lines.end() + 0.2 * lines.cell,
                     std::min<double>(length, lines.end() + 0.8 * lines.cell),
                     lines.end() + lines.cell);
}

// As GridGeometry::fillsPicture, on the working picture.
bool fillsWorkingPicture(const Darkness& d, const Lines& columns, const Lines& rows) {
    const auto fills = [](const Lines& l, int length) {
        const double allowed = std::max(2.0, 0.3 * l.cell);
        return std::abs(l.start) <= allowed && std::abs(length - l.end()) <= allowed;
    };
    return fills(columns, d.width) && fills(rows, d.height);
}

struct FoundGrid {
    Darkness picture; // straightened, reduced
    int factor = 1;
    double angle = 0;
    Lines columns;
    Lines rows;
};

std::optional<FoundGrid> locateGrid(const QImage& image) {
    if (image.isNull() || image.width() < 2 * MinCellSize || image.height() < 2 * MinCellSize)
        return std::nullopt;
    FoundGrid g;
    g.factor =
        std::max(1, (std::max(image.width(), image.height()) + WorkingSize - 1) / WorkingSize);
    g.picture = reducedDarkness(image, g.factor);
    g.angle = estimateAngle(g.picture);
    if (std::abs(g.angle) >= 0.02)
        g.picture = straightened(g.picture, g.angle);
    else
        g.angle = 0;
    const Darkness& d = g.picture;

    std::optional<Lines> columns = findLines(lineResponse(d, true, 0, d.height));
    std::optional<Lines> rows = findLines(lineResponse(d, false, 0, d.width));
    // Once more, each direction over the other's extent only, so that text beside the grid
    // does not count.
    for (int pass = 0; pass < 2 && columns && rows; ++pass) {
        const Lines c = *columns;
        const Lines r = *rows;
        const double padC = 0.25 * c.cell;
        const double padR = 0.25 * r.cell;
        columns = findLines(lineResponse(d, true, static_cast<int>(r.start - padR),
                                         static_cast<int>(std::ceil(r.end() + padR))));
        rows = findLines(lineResponse(d, false, static_cast<int>(c.start - padC),
                                      static_cast<int>(std::ceil(c.end() + padC))));
    }
    if (!columns || !rows)
        return std::nullopt;
    dropWeakEnds(d, true, *columns, *rows);
    dropWeakEnds(d, false, *rows, *columns);
    extendLines(d, true, *columns, *rows);
    extendLines(d, false, *rows, *columns);
    if (!confirmed(d, true, *columns, *rows) || !confirmed(d, false, *rows, *columns))
        return std::nullopt;
    if (continuesBeyond(d, true, *columns, *rows) || continuesBeyond(d, false, *rows, *columns))
        return std::nullopt;
    g.columns = *columns;
    g.rows = *rows;
    return g;
}

GridGeometry geometryOf(const QImage& image, const FoundGrid& g) {
    GridGeometry geometry;
    geometry.pictureSize = image.size();
    geometry.angle = g.angle;
    geometry.counts = {g.columns.count, g.rows.count};
    geometry.rect =
        QRectF(g.columns.start * g.factor, g.rows.start * g.factor,
               g.columns.count * g.columns.cell * g.factor, g.rows.count * g.rows.cell * g.factor);
    return geometry;
}

// --- Cells ---

// Whether row (or column) `index` of the cells, 1-based, holds a cell of one of the kinds.
bool lineHolds(const GridCells& cells, bool row, int index, std::initializer_list<CellKind> kinds) {
    const int n = row ? cells.across() : cells.down();
    for (int i = 1; i <= n; ++i) {
        const CellKind kind = cells.kind(row ? Cell{i, index} : Cell{index, i});
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return true;
    }
    return false;
}

// Blank paper all along: no drawn cell, nothing untold.
bool blankLine(const GridCells& cells, bool row, int index) {
    return !lineHolds(cells, row, index, {CellKind::Letter, CellKind::Block, CellKind::Uncertain});
}

double percentile(std::vector<double> values, double share) {
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * (values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// A cell is filled when its middle is darker than the paper by BlockShare of the way to full
// ink, and blank below LightShare; between the two it is not told.
constexpr double BlockShare = 0.14;
constexpr double LightShare = 0.07;
// The share of a cell's middle that a pattern filling a block inks at least (hatching of thin
// lines, dots).
constexpr double PatternShare = 0.1;
// How dark a pixel of such a pattern is at least, of the way from the paper to full ink: thin
// lines and dots scaled down or blurred turn grey.
constexpr double PatternInk = 0.3;
// A side holds a line above LineShare of the grid's usual line, none below NoLineShare.
constexpr double LineShare = 0.5;
constexpr double NoLineShare = 0.2;
// Grey levels by which the paper around freeform cells must be darker than their insides for
// the two to be told apart.
constexpr double TintLevels = 6;

// The darkness of the paper across the grid: uneven lighting of a scan or a photograph darkens
// one side of the page more than the other. A smooth surface (quadratic in the place of the cell)
// through the middles of the blank cells; blocks, printed shading and anything else not clearly
// blank against the surface are left out of it, a few times over.
class PaperLevel {
public:
    PaperLevel(const std::vector<double>& middles, int across, int down)
        : across_(across), down_(down) {
        std::vector<double> sorted(middles);
        const double lightest = percentile(sorted, 0.1);
        high_ = lightest + 0.35 * (255 - lightest);
        low_ = *std::min_element(middles.begin(), middles.end());
        k_[0] = lightest;
        std::vector<std::size_t> blank;
        for (std::size_t i = 0; i < middles.size(); ++i)
            if (middles[i] < high_)
                blank.push_back(i);
        for (int pass = 0; pass < 3 && !blank.empty(); ++pass) {
            fit(middles, blank);
            std::vector<std::size_t> kept;
            for (const std::size_t i : blank) {
                const double level = cellLevel(i);
                if (middles[i] - level < LightShare * (255 - level))
                    kept.push_back(i);
            }
            if (kept.size() == blank.size())
                break;
            blank = std::move(kept);
        }
    }

    // At a point given in cells from the grid's top left corner.
    double at(double column, double row) const {
        const double u = column / across_ - 0.5;
        const double v = row / down_ - 0.5;
        const double terms[] = {1, u, v, u * u, u * v, v * v};
        double level = 0;
        for (int t = 0; t < terms_; ++t)
            level += k_[static_cast<std::size_t>(t)] * terms[t];
        return std::clamp(level, low_, high_);
    }

private:
    double cellLevel(std::size_t i) const {
        const int column = static_cast<int>(i % static_cast<std::size_t>(across_));
        const int row = static_cast<int>(i / static_cast<std::size_t>(across_));
        return at(column + 0.5, row + 0.5);
    }

    // Least squares through the cells `blank`, with as many terms as they can carry.
    void fit(const std::vector<double>& middles, const std::vector<std::size_t>& blank) {
        const int n = blank.size() >= 24 ? 6 : blank.size() >= 8 ? 3 : 1;
        double a[6][7] = {};
        for (const std::size_t i : blank) {
            const double u =
                (static_cast<int>(i % static_cast<std::size_t>(across_)) + 0.5) / across_ - 0.5;
            const double v =
                (static_cast<int>(i / static_cast<std::size_t>(across_)) + 0.5) / down_ - 0.5;
            const double terms[] = {1, u, v, u * u, u * v, v * v};
            for (int r = 0; r < n; ++r) {
                for (int c = 0; c < n; ++c)
                    a[r][c] += terms[r] * terms[c];
                a[r][n] += terms[r] * middles[i];
            }
        }
        // Gaussian elimination; a term the cells cannot tell apart (all in one row) is dropped.
        std::array<double, 6> k{};
        bool solved = true;
        for (int col = 0; col < n && solved; ++col) {
            int pivot = col;
            for (int r = col + 1; r < n; ++r)
                if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                    pivot = r;
            if (std::abs(a[pivot][col]) < 1e-9) {
                solved = false;
                break;
            }
            std::swap(a[pivot], a[col]);
            for (int r = 0; r < n; ++r) {
                if (r == col)
                    continue;
                const double f = a[r][col] / a[col][col];
                for (int c = col; c <= n; ++c)
                    a[r][c] -= f * a[col][c];
            }
        }
        if (!solved) {
            if (n > 1) {
                double sum = 0;
                for (const std::size_t i : blank)
                    sum += middles[i];
                k_ = {};
                k_[0] = sum / static_cast<double>(blank.size());
                terms_ = 1;
            }
            return;
        }
        for (int r = 0; r < n; ++r)
            k[static_cast<std::size_t>(r)] = a[r][n] / a[r][r];
        k_ = k;
        terms_ = n;
    }

    double across_;
    double down_;
    double low_ = 0;
    double high_ = 255;
    std::array<double, 6> k_{};
    int terms_ = 1;
};

GridReading readCells(const FoundGrid& g, const GridGeometry& geometry) {
    const Darkness& d = g.picture;
    const int across = g.columns.count;
    const int down = g.rows.count;
    const double cw = g.columns.cell;
    const double ch = g.rows.cell;
    const double x0 = g.columns.start;
    const double y0 = g.rows.start;
    const auto clampX = [&](double x) {
        return std::clamp(static_cast<int>(x), 0, d.width - 1);
    };
    const auto clampY = [&](double y) {
        return std::clamp(static_cast<int>(y), 0, d.height - 1);
    };

    // The middle of every cell, clear of the lines, told by its lighter pixels: a block is
    // filled all over, while a printed number leaves most of a letter cell blank, however
    // large it is. Its darker pixels are kept too: a block filled with a pattern (hatched,
    // dotted) leaves as much blank paper between its strokes.
    std::vector<double> middles(static_cast<std::size_t>(across * down));
    std::vector<double> darkerParts(middles.size());
    std::vector<std::uint8_t> pixels;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            pixels.clear();
            for (int y = clampY(y0 + (r + 0.25) * ch); y <= clampY(y0 + (r + 0.75) * ch); ++y)
                for (int x = clampX(x0 + (c + 0.25) * cw); x <= clampX(x0 + (c + 0.75) * cw); ++x)
                    pixels.push_back(d.at(x, y));
            const auto at = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 4);
            std::nth_element(pixels.begin(), at, pixels.end());
            middles[static_cast<std::size_t>(r * across + c)] = *at;
            const auto darker =
                pixels.begin() + static_cast<std::ptrdiff_t>(
                                     (1 - PatternShare) * static_cast<double>(pixels.size() - 1));
            std::nth_element(at, darker, pixels.end());
            darkerParts[static_cast<std::size_t>(r * across + c)] = *darker;
        }
    }
    // Ink spread evenly over a cell's middle, its upper and lower halves, its left and right
    // halves alike: a pattern, not a printed number (which keeps to a corner and inks the halves
    // nearest to it the most, however large it is), and filling the cell out towards its sides.
    const auto patterned = [&](int c, int r, double level) {
        const double inked = level + PatternInk * (255 - level);
        const auto share = [&](double left, double top, double width, double height) {
            int all = 0;
            int dark = 0;
            for (int y = clampY(y0 + (r + top) * ch); y <= clampY(y0 + (r + top + height) * ch);
                 ++y) {
                for (int x = clampX(x0 + (c + left) * cw);
                     x <= clampX(x0 + (c + left + width) * cw); ++x) {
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
        if (*least < 0.6 * PatternShare || *least < 0.65 * *most)
            return false;
        // A pattern also fills the cell out towards its sides, where a letter printed in the
        // middle leaves paper.
        const double bands[] = {share(0.35, 0.14, 0.3, 0.1), share(0.35, 0.76, 0.3, 0.1),
                                share(0.14, 0.35, 0.1, 0.3), share(0.76, 0.35, 0.1, 0.3)};
        return std::all_of(std::begin(bands), std::end(bands),
                           [](double inked) { return inked >= 0.6 * PatternShare; });
    };
    std::vector<double> sorted(middles);
    const double paper = percentile(sorted, 0.1);
    const double ink = 255 - paper;
    const PaperLevel paperLevel(middles, across, down);

    enum class Fill { Light, Filled, Unclear };
    std::vector<Fill> fills(middles.size());
    for (std::size_t i = 0; i < middles.size(); ++i) {
        const double level =
            paperLevel.at(static_cast<double>(i % static_cast<std::size_t>(across)) + 0.5,
                          static_cast<double>(i / static_cast<std::size_t>(across)) + 0.5);
        const double share = (middles[i] - level) / (255 - level);
        fills[i] = share >= BlockShare  ? Fill::Filled
                   : share < LightShare ? Fill::Light
                                        : Fill::Unclear;
    }
    const auto fillAt = [&](int c, int r) {
        return fills[static_cast<std::size_t>(r * across + c)];
    };

    // The darkness along a side: its darkest pixel across the line at every point of the
    // middle part of its length, the median of those.
    const double tw = std::clamp(0.12 * cw, 1.5, 6.0);
    const double th = std::clamp(0.12 * ch, 1.5, 6.0);
    // `share`: the point along the side whose darkness is told, from the lightest (0) up; the
    // middle one (0.5) for a side of the grid, a low one where only an unbroken line may count.
    const auto quantile = [](std::vector<std::uint8_t>& values, double share) {
        const auto at = values.begin() +
                        static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), at, values.end());
        return *at;
    };
    // Darkness across a line is taken over two pixels side by side, so that a thin line that
    // falls between two pixels counts as much as one that falls on one; the paper once.
    const auto verticalSide = [&](int k, int r, double share = 0.5) { // left of column k
        const double x = x0 + k * cw;
        const int level = static_cast<int>(std::lround(paperLevel.at(k, r + 0.5)));
        pixels.clear();
        for (int y = clampY(y0 + (r + 0.25) * ch); y <= clampY(y0 + (r + 0.75) * ch); ++y) {
            int m = 0;
            for (int px = clampX(x - tw); px < clampX(x + tw); ++px)
                m = std::max(m, d.at(px, y) + d.at(px + 1, y));
            pixels.push_back(static_cast<std::uint8_t>(std::clamp(m - level, 0, 255)));
        }
        return quantile(pixels, share) - level;
    };
    const auto horizontalSide = [&](int c, int k, double share = 0.5) { // above row k
        const double y = y0 + k * ch;
        const int level = static_cast<int>(std::lround(paperLevel.at(c + 0.5, k)));
        pixels.clear();
        for (int x = clampX(x0 + (c + 0.25) * cw); x <= clampX(x0 + (c + 0.75) * cw); ++x) {
            int m = 0;
            for (int py = clampY(y - th); py < clampY(y + th); ++py)
                m = std::max(m, d.at(x, py) + d.at(x, py + 1));
            pixels.push_back(static_cast<std::uint8_t>(std::clamp(m - level, 0, 255)));
        }
        return quantile(pixels, share) - level;
    };
    // Inner sides between blank cells only: beside a block the block itself is dark, and the
    // outer border may be far heavier than the lines.
    std::vector<double> vertical(static_cast<std::size_t>((across + 1) * down));
    std::vector<double> horizontal(static_cast<std::size_t>(across * (down + 1)));
    std::vector<double> blankSides;
    const auto filledOrUnclear = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < across && r < down && fillAt(c, r) != Fill::Light;
    };
    for (int r = 0; r < down; ++r) {
        for (int k = 0; k <= across; ++k) {
            const double v = verticalSide(k, r);
            vertical[static_cast<std::size_t>(r * (across + 1) + k)] = v;
            if (k > 0 && k < across && !filledOrUnclear(k - 1, r) && !filledOrUnclear(k, r))
                blankSides.push_back(v);
        }
    }
    for (int k = 0; k <= down; ++k) {
        for (int c = 0; c < across; ++c) {
            const double v = horizontalSide(c, k);
            horizontal[static_cast<std::size_t>(k * across + c)] = v;
            if (k > 0 && k < down && !filledOrUnclear(c, k - 1) && !filledOrUnclear(c, k))
                blankSides.push_back(v);
        }
    }
    // The usual line: the middle of the sides that hold one (a freeform grid has as many sides
    // without a line).
    double line = 0;
    if (!blankSides.empty()) {
        const double strongest = percentile(blankSides, 0.95);
        std::vector<double> lined;
        for (const double v : blankSides)
            if (v >= 0.35 * strongest)
                lined.push_back(v);
        line = percentile(lined, 0.5);
    }

    GridReading reading;
    reading.geometry = geometry;
    // A cell drawn just outside the grid found (a freeform grid's lone cell in its first row,
    // say) means the grid goes on: words read without it would be placed wrong.
    // A side on the picture's edge may have lost a part of its line to the edge: a faint line
    // counts there.
    const auto verticalCut = [&](int k) {
        const double x = x0 + k * cw;
        return x - tw < 0.5 || x + tw > d.width - 0.5;
    };
    const auto horizontalCut = [&](int k) {
        const double y = y0 + k * ch;
        return y - th < 0.5 || y + th > d.height - 0.5;
    };
    const auto drawn = [&](double v, bool cut) {
        return line >= 0.08 * ink && v >= (cut ? NoLineShare : LineShare) * line;
    };
    const auto inPicture = [&](double from, double to, int length) {
        return from >= -0.1 * (to - from) && to <= length + 0.1 * (to - from);
    };
    // Its outer side counts too, unless the picture's edge cut it off, and every side must be
    // unbroken: text beside the grid leaves gaps between its letters and lines. `band` is the row
    // (or column) beyond the grid: -1 or the count.
    constexpr double Unbroken = 0.1;
    const auto bandHoldsCell = [&](bool rows, int band) {
        const double start = rows ? y0 : x0;
        const double size = rows ? ch : cw;
        const int length = rows ? d.height : d.width;
        if (!inPicture(start + band * size, start + (band + 1) * size, length))
            return false;
        const int outer = band < 0 ? band : band + 1;
        const bool cut =
            !inPicture(start + (outer - 0.35) * size, start + (outer + 0.35) * size, length);
        // The sides between the band's cells, and a cell's side away from the grid.
        const auto between = [&](int k) {
            return rows ? drawn(verticalSide(k, band, Unbroken), verticalCut(k))
                        : drawn(horizontalSide(band, k, Unbroken), horizontalCut(k));
        };
        const auto away = [&](int i) {
            return rows ? drawn(horizontalSide(i, outer, Unbroken), horizontalCut(outer))
                        : drawn(verticalSide(outer, i, Unbroken), verticalCut(outer));
        };
        for (int i = 0; i < (rows ? across : down); ++i)
            if (between(i) && between(i + 1) && (cut || away(i)))
                return true;
        return false;
    };
    const bool continues = bandHoldsCell(true, -1) || bandHoldsCell(true, down) ||
                           bandHoldsCell(false, -1) || bandHoldsCell(false, across);
    if (continues) {
        reading.error = GridReadError::NoGrid;
        reading.geometry.reset();
        return reading;
    }
    reading.cells.kinds = CellGrid<CellKind>(across, down);
    // The picture's edges that may cut off the grid's outer lines (left, right, top, bottom), and
    // whether some cell along such an edge kept its line there all the same.
    const bool edgeCut[] = {x0 - tw<0.5, x0 + across * cw + tw> d.width - 0.5,
                            y0 - th<0.5, y0 + down * ch + th> d.height - 0.5};
    // Only the sides of blank cells tell: a block's side is dark with the block.
    bool edgeSeen[] = {false, false, false, false};
    // Along the edge of a turned grid the edge cuts the line off under some cells and leaves it
    // under others: a line kept under one cell tells nothing of the next.
    const bool turned =
        std::tan(std::abs(g.angle) * Pi / 180) * std::max(across * cw, down * ch) > 1;
    const auto seen = [&](double v, int c, int r) {
        return fillAt(c, r) == Fill::Light && v >= LineShare * line;
    };
    for (int r = 0; r < down; ++r) {
        edgeSeen[0] =
            edgeSeen[0] || seen(vertical[static_cast<std::size_t>(r * (across + 1))], 0, r);
        edgeSeen[1] =
            edgeSeen[1] ||
            seen(vertical[static_cast<std::size_t>(r * (across + 1) + across)], across - 1, r);
    }
    for (int c = 0; c < across; ++c) {
        edgeSeen[2] = edgeSeen[2] || seen(horizontal[static_cast<std::size_t>(c)], c, 0);
        edgeSeen[3] = edgeSeen[3] ||
                      seen(horizontal[static_cast<std::size_t>(down * across + c)], c, down - 1);
    }
    // A cell's sides: left, right, top, bottom.
    const auto sidesOf = [&](int c, int r) {
        return std::array<double, 4>{vertical[static_cast<std::size_t>(r * (across + 1) + c)],
                                     vertical[static_cast<std::size_t>(r * (across + 1) + c + 1)],
                                     horizontal[static_cast<std::size_t>(r * across + c)],
                                     horizontal[static_cast<std::size_t>((r + 1) * across + c)]};
    };
    // A side holds no line up to this darkness. A spreadsheet's faint gridlines run behind the
    // whole page, the grid's blank paper included: when the blank cells away from the letter
    // cells (none of their sides holds a line) show such faint lines on their sides, all alike,
    // and the faintest of the grid's lines is far darker, a side as faint as those holds none.
    double noLine = NoLineShare * line;
    {
        std::vector<double> faint;
        for (int r = 0; r < down; ++r) {
            for (int c = 0; c < across; ++c) {
                if (fillAt(c, r) != Fill::Light)
                    continue;
                const std::array<double, 4> sides = sidesOf(c, r);
                if (std::all_of(sides.begin(), sides.end(),
                                [&](double v) { return v < LineShare * line; }))
                    faint.insert(faint.end(), sides.begin(), sides.end());
            }
        }
        // Two such cells at least, their faint lines all alike.
        if (faint.size() >= 8) {
            const double fainter = percentile(faint, 0.2);
            const double darker = percentile(faint, 0.95);
            if (fainter > noLine && fainter >= 0.6 * darker &&
                1.25 * darker < 0.8 * LineShare * line)
                noLine = 1.25 * darker;
        }
    }
    // The cells drawn with every side but one the picture's edge cut off entirely.
    std::vector<CellKind> kinds(static_cast<std::size_t>(across * down), CellKind::Uncertain);
    std::vector<bool> lostToEdge(kinds.size(), false);
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            CellKind kind = CellKind::Uncertain;
            switch (fillAt(c, r)) {
            case Fill::Filled:
                kind = CellKind::Block;
                break;
            case Fill::Unclear:
                break;
            case Fill::Light: {
                const std::array<double, 4> sides = sidesOf(c, r);
                // An outer side on the picture's edge may have lost its line, or a part of it,
                // to the edge: there a faint line counts, and a missing one only where other
                // cells along that edge kept theirs.
                const int edges[] = {c == 0 ? 0 : -1, c + 1 == across ? 1 : -1, r == 0 ? 2 : -1,
                                     r + 1 == down ? 3 : -1};
                bool allLines = true;
                bool anyMissing = false;
                bool lost = false;
                for (int i = 0; i < 4; ++i) {
                    const bool cut = edges[i] >= 0 && edgeCut[edges[i]];
                    const double weakest = cut ? noLine : LineShare * line;
                    if (sides[i] < weakest || (cut && sides[i] <= weakest)) {
                        allLines = false;
                        lost = lost || cut;
                    }
                    if (sides[i] <= noLine && (!cut || (edgeSeen[edges[i]] && !turned)))
                        anyMissing = true;
                }
                // Paper with no line to be seen anywhere has no letter cell to tell.
                if (line < 0.08 * ink) {
                    kind = CellKind::Uncertain;
                } else if (allLines) {
                    const double level = paperLevel.at(c + 0.5, r + 0.5);
                    const bool inked =
                        darkerParts[static_cast<std::size_t>(r * across + c)] - level >=
                        PatternInk * (255 - level);
                    kind = inked && patterned(c, r, level) ? CellKind::Uncertain : CellKind::Letter;
                } else if (anyMissing) {
                    kind = CellKind::Absent;
                } else if (lost) {
                    // Every side that is not on the edge must hold its line.
                    bool others = true;
                    for (int i = 0; i < 4; ++i)
                        if (!(edges[i] >= 0 && edgeCut[edges[i]]) && sides[i] < LineShare * line)
                            others = false;
                    lostToEdge[static_cast<std::size_t>(r * across + c)] = others;
                }
                break;
            }
            }
            kinds[static_cast<std::size_t>(r * across + c)] = kind;
        }
    }
    // A classic grid (no cell absent) has lines along all its sides: there a cell whose outer
    // side the picture's edge took away is a letter cell. Freeform grids leave it uncertain.
    if (std::find(kinds.begin(), kinds.end(), CellKind::Absent) == kinds.end())
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (lostToEdge[i])
                kinds[i] = CellKind::Letter;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            CellKind kind = kinds[static_cast<std::size_t>(r * across + c)];
            // A letter cell of the outer rows and columns is drawn with four unbroken sides; text
            // just beside the grid can look like one on average, never like that.
            const bool outer = r == 0 || c == 0 || r + 1 == down || c + 1 == across;
            constexpr double Unbroken = 0.1;
            if (kind == CellKind::Letter && outer) {
                const bool cut[] = {c == 0 && x0 - tw < 0.5,
                                    c + 1 == across && x0 + across * cw + tw > d.width - 0.5,
                                    r == 0 && y0 - th < 0.5,
                                    r + 1 == down && y0 + down * ch + th > d.height - 0.5};
                const int sides[] = {verticalSide(c, r, Unbroken), verticalSide(c + 1, r, Unbroken),
                                     horizontalSide(c, r, Unbroken),
                                     horizontalSide(c, r + 1, Unbroken)};
                for (int i = 0; i < 4; ++i)
                    if (!cut[i] && sides[i] < LineShare * line)
                        kind = CellKind::Uncertain;
            }
            reading.cells.kinds.at(c, r) = kind;
            if (kind == CellKind::Uncertain)
                reading.uncertain.append(Cell{c + 1, r + 1});
        }
    }
    // The drawn cells of a grid hang together and reach its every side; a row or column without
    // any was taken from something else beside the grid (a title in bold type), and the rows or
    // columns counted from it would all be off.
    bool blank = false;
    for (int r = 1; r <= down; ++r)
        blank = blank || blankLine(reading.cells, true, r);
    for (int c = 1; c <= across; ++c)
        blank = blank || blankLine(reading.cells, false, c);
    if (blank) {
        reading.error = GridReadError::NoGrid;
        reading.geometry.reset();
        return reading;
    }
    // A grid with blocks draws all its cells: a cell of it that reads as blank paper lost its
    // lines to something (the picture's edge cut them off, a cut out picture filled the part
    // beyond it with white), and a word read short of it would be placed wrong.
    if (reading.cells.holds(CellKind::Block)) {
        for (int r = 0; r < down; ++r) {
            for (int c = 0; c < across; ++c) {
                CellKind& kind = reading.cells.kinds.at(c, r);
                if (kind == CellKind::Absent) {
                    kind = CellKind::Uncertain;
                    reading.uncertain.append(Cell{c + 1, r + 1});
                }
            }
        }
    }
    // Freeform cells drawn white on tinted paper: a blank cell closed in by letter cells on all
    // four sides has every line of a letter cell, but the paper's tint inside. Where the tint
    // can be told from the letter cells' white, a letter cell tinted like the paper is not
    // trusted. (On paper as white as the cells nothing tells such a cell from a letter cell.) The
    // tint is told against a surface through the letter cells' insides alone: uneven
    // lighting darkens a whole side of the page, letter cells and paper alike.
    if (reading.cells.holds(CellKind::Absent)) {
        std::vector<double> letterMiddles(middles.size(), 255);
        for (std::size_t i = 0; i < middles.size(); ++i)
            if (reading.cells.kinds.values()[static_cast<qsizetype>(i)] == CellKind::Letter)
                letterMiddles[i] = middles[i];
        const PaperLevel white(letterMiddles, across, down);
        std::vector<double> letters;
        std::vector<double> paperAround;
        std::vector<double> residuals(middles.size());
        for (int r = 0; r < down; ++r) {
            for (int c = 0; c < across; ++c) {
                const std::size_t i = static_cast<std::size_t>(r * across + c);
                residuals[i] = middles[i] - white.at(c + 0.5, r + 0.5);
                const CellKind kind = reading.cells.kinds.at(c, r);
                if (kind == CellKind::Letter)
                    letters.push_back(std::abs(residuals[i]));
                else if (kind == CellKind::Absent)
                    paperAround.push_back(residuals[i]);
            }
        }
        if (letters.size() >= 4 && !paperAround.empty()) {
            const double tint = percentile(paperAround, 0.5);
            const double noise = percentile(letters, 0.9);
            if (tint >= TintLevels && tint >= 3 * noise) {
                for (int r = 0; r < down; ++r) {
                    for (int c = 0; c < across; ++c) {
                        CellKind& kind = reading.cells.kinds.at(c, r);
                        if (kind == CellKind::Letter &&
                            residuals[static_cast<std::size_t>(r * across + c)] > 0.5 * tint) {
                            kind = CellKind::Uncertain;
                            reading.uncertain.append(Cell{c + 1, r + 1});
                        }
                    }
                }
            }
        }
    }
    // Row by row, as the message names the first.
    std::sort(reading.uncertain.begin(), reading.uncertain.end(), [](const Cell& a, const Cell& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    reading.error =
        reading.uncertain.isEmpty() ? GridReadError::None : GridReadError::UncertainCells;
    return reading;
}

// Outer rows and columns of the grid found that hold no drawn cell at all: a title in bold
// type or a line of clue text just beside the grid can pass for a row of its lines. They are cut
// off the grid; false when there are none, or nothing would be left.
bool trimBlankEdges(const GridCells& cells, FoundGrid& g) {
    if (cells.across() < 1 || cells.down() < 1)
        return false;
    int top = 0, bottom = 0, left = 0, right = 0;
    while (top < cells.down() && blankLine(cells, true, top + 1))
        ++top;
    while (bottom < cells.down() - top && blankLine(cells, true, cells.down() - bottom))
        ++bottom;
    while (left < cells.across() && blankLine(cells, false, left + 1))
        ++left;
    while (right < cells.across() - left && blankLine(cells, false, cells.across() - right))
        ++right;
    if (top + bottom + left + right == 0 || cells.down() - top - bottom < 2 ||
        cells.across() - left - right < 2)
        return false;
    g.rows.start += top * g.rows.cell;
    g.rows.count -= top + bottom;
    g.columns.start += left * g.columns.cell;
    g.columns.count -= left + right;
    return true;
}

// The grid found and its cells, without the blank rows and columns beside it.
std::pair<FoundGrid, GridReading> settled(const QImage& image, FoundGrid g) {
    GridReading reading = readCells(g, geometryOf(image, g));
    if (reading.error == GridReadError::NoGrid && trimBlankEdges(reading.cells, g))
        reading = readCells(g, geometryOf(image, g));
    return {std::move(g), std::move(reading)};
}

} // namespace

bool GridGeometry::fillsPicture() const {
    if (counts.across < 1 || counts.down < 1)
        return false;
    const double cw = cellWidth();
    const double ch = cellHeight();
    // The field window measures cells from the picture's edges: a margin moves every cell, a
    // turn moves the far cells.
    const double allowedX = std::max(2.0, 0.3 * cw);
    const double allowedY = std::max(2.0, 0.3 * ch);
    const double drift =
        std::tan(std::abs(angle) * Pi / 180) * std::max(pictureSize.width(), pictureSize.height());
    return std::abs(rect.left()) <= allowedX && std::abs(rect.top()) <= allowedY &&
           std::abs(pictureSize.width() - rect.right()) <= allowedX &&
           std::abs(pictureSize.height() - rect.bottom()) <= allowedY &&
           drift <= 0.25 * std::min(cw, ch);
}

std::optional<GridGeometry> findGrid(const QImage& image) {
    const std::optional<FoundGrid> found = locateGrid(image);
    if (!found)
        return std::nullopt;
    const auto [g, reading] = settled(image, *found);
    // Cells drawn beyond the grid found: the grid goes on, and its counts are more.
    if (reading.error == GridReadError::NoGrid)
        return std::nullopt;
    // Every outer row and column of a grid holds a letter cell or a block. One that holds
    // neither, only cells that cannot be told, may be faint lines beside the grid (a
    // spreadsheet's dark gridlines around it): the counts would be off by it.
    const GridCells& cells = reading.cells;
    const auto drawnCell = [&](bool row, int index) {
        return lineHolds(cells, row, index, {CellKind::Letter, CellKind::Block});
    };
    if (cells.across() > 0 && cells.down() > 0 &&
        !(drawnCell(true, 1) && drawnCell(true, cells.down()) && drawnCell(false, 1) &&
          drawnCell(false, cells.across())))
        return std::nullopt;
    return geometryOf(image, g);
}

QImage straightenedGrid(const QImage& image, const GridGeometry& geometry) {
    if (image.isNull())
        return {};
    // A tenth of a cell of paper around the grid keeps its outer lines whole.
    const QRectF area =
        geometry.rect.adjusted(-0.1 * geometry.cellWidth(), -0.1 * geometry.cellHeight(),
                               0.1 * geometry.cellWidth(), 0.1 * geometry.cellHeight());
    const QRect target = area.toAlignedRect();
    QImage grid(target.size(), QImage::Format_RGB32);
    grid.fill(Qt::white);
    QPainter painter(&grid);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    QTransform transform;
    transform.translate(-target.left(), -target.top());
    transform.translate(centre.x(), centre.y());
    transform.rotate(-geometry.angle);
    transform.translate(-centre.x(), -centre.y());
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), image);
    return grid;
}

GridReading readGrid(const QImage& image) {
    const std::optional<FoundGrid> found = locateGrid(image);
    if (!found)
        return {};
    auto [g, reading] = settled(image, *found);
    // A classic grid that fills the picture must also give the counts found from the picture's
    // edges: two ways of measuring that disagree mean that neither can be trusted. (Freeform
    // grids are not what that way of measuring expects.)
    if (reading.ok() && !reading.cells.holds(CellKind::Absent) &&
        std::abs(g.angle) < 0.02 && fillsWorkingPicture(g.picture, g.columns, g.rows)) {
        const std::optional<int> across =
            detectCount(profile(g.picture, true, 0, g.picture.height));
        const std::optional<int> down = detectCount(profile(g.picture, false, 0, g.picture.width));
        if ((across && across != g.columns.count) || (down && down != g.rows.count))
            return {};
    }
    if (reading.ok()) {
        bool word = false;
        const GridCells& cells = reading.cells;
        for (int r = 1; r <= cells.down() && !word; ++r)
            for (int c = 1; c <= cells.across() && !word; ++c)
                word = cells.isLetter({c, r}) &&
                       (cells.isLetter({c + 1, r}) || cells.isLetter({c, r + 1}));
        if (!word)
            reading.error = GridReadError::NoWords;
    }
    return reading;
}

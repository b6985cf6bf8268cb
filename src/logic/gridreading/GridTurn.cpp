// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/GridTurn.h"

#include "logic/gridreading/Darkness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gridreading {
namespace {

// How far the straight angle's score must stand above those a quarter of a degree away for the
// picture to be taken as straight. Turned pictures whose straight angle is a peak of its own
// stand at most a thousandth above; straight ones mostly several hundredths.
constexpr double SharpStraight = 1.03;
// A turn found below this is checked against the straight angle.
constexpr double StraightWithin = 0.1;

struct Point {
    float x, y, weight;
};

// The dark pixels about the picture's centre, in whole coordinates.
std::vector<Point> darkPoints(const Darkness& d) {
    std::vector<Point> points;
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
    return points;
}

// Every third point along each row and column of pixels: enough to tell the lines' direction
// to a quarter of a degree.
std::vector<Point> thinned(const Darkness& d, const std::vector<Point>& points) {
    std::vector<Point> fewer;
    fewer.reserve(points.size() / 3 + 1);
    const int cx = d.width / 2;
    const int cy = d.height / 2;
    for (const Point& p : points) {
        const int x = static_cast<int>(std::lround(p.x)) + cx;
        const int y = static_cast<int>(std::lround(p.y)) + cy;
        if ((x + y) % 3 == 0)
            fewer.push_back(p);
    }
    return fewer;
}

// The points projected along rows and columns turned by an angle, into bins of a pixel.
class Projections {
public:
    // Each point shared between the two bins it falls between, or spread over a pixel's width.
    enum class Spread { Bins, Pixel };

    Projections(const Darkness& d, const std::vector<Point>& points, Spread spread)
        : points_(points), spread_(spread),
          reach_(static_cast<int>(std::ceil(std::hypot(d.width, d.height) / 2)) + 2),
          bins_(2 * reach_ + 1), rows_(static_cast<std::size_t>(bins_)),
          columns_(static_cast<std::size_t>(bins_)) {}

    // How sharply the projections pile up: the sum of the squares of the bins.
    double score(double degrees) {
        const auto t = static_cast<float>(std::tan(degrees * Pi / 180));
        std::fill(rows_.begin(), rows_.end(), 0.0F);
        std::fill(columns_.begin(), columns_.end(), 0.0F);
        const auto reach = static_cast<float>(reach_);
        if (spread_ == Spread::Bins) {
            for (const Point& p : points_) {
                share(rows_, p.y - p.x * t + reach, p.weight);
                share(columns_, p.x + p.y * t + reach, p.weight);
            }
        } else {
            for (const Point& p : points_) {
                spread(rows_, p.y - p.x * t + reach, p.weight);
                spread(columns_, p.x + p.y * t + reach, p.weight);
            }
        }
        double sum = 0;
        for (int i = 0; i < bins_; ++i) {
            const double r = rows_[static_cast<std::size_t>(i)];
            const double c = columns_[static_cast<std::size_t>(i)];
            sum += r * r + c * c;
        }
        return sum;
    }

    struct Best {
        double angle;
        double score;
        double before; // the scores a step either side, where searched
        double after;
    };

    // The best scoring angle from `from` to `to` in steps of `step`.
    Best best(double from, double to, double step) {
        const int steps = static_cast<int>(std::lround((to - from) / step));
        std::vector<double> scores(static_cast<std::size_t>(steps) + 1);
        std::size_t at = 0;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            scores[i] = score(from + static_cast<double>(i) * step);
            if (scores[i] > scores[at])
                at = i;
        }
        return {from + static_cast<double>(at) * step, scores[at], at > 0 ? scores[at - 1] : -1,
                at + 1 < scores.size() ? scores[at + 1] : -1};
    }

private:
    // Every point lies inside the reach, a bin from either end.
    static void share(std::vector<float>& h, float pos, float weight) {
        const int i = static_cast<int>(pos);
        const float f = pos - static_cast<float>(i);
        h[static_cast<std::size_t>(i)] += weight * (1 - f);
        h[static_cast<std::size_t>(i + 1)] += weight * f;
    }

    // A pixel's width shared between bins as it falls: over the three nearest.
    static void spread(std::vector<float>& h, float pos, float weight) {
        const int i = static_cast<int>(pos + 0.5F);
        const float d = pos - static_cast<float>(i);
        const float before = 0.5F - d;
        const float after = 0.5F + d;
        h[static_cast<std::size_t>(i - 1)] += weight * 0.5F * before * before;
        h[static_cast<std::size_t>(i)] += weight * (0.75F - d * d);
        h[static_cast<std::size_t>(i + 1)] += weight * 0.5F * after * after;
    }

    const std::vector<Point>& points_;
    Spread spread_;
    int reach_;
    int bins_;
    std::vector<float> rows_;
    std::vector<float> columns_;
};

// The top of the parabola through a step's best score and those either side of it.
double peakBetween(const Projections::Best& b, double step) {
    if (b.before < 0 || b.after < 0)
        return b.angle;
    const double bend = b.before - 2 * b.score + b.after;
    if (bend >= 0)
        return b.angle;
    return b.angle + std::clamp(0.5 * (b.before - b.after) / bend, -0.5, 0.5) * step;
}

} // namespace

double estimateAngle(const Darkness& full) {
    const int factor = std::max(1, (std::max(full.width, full.height) + SkewSize - 1) / SkewSize);
    const Darkness smaller = factor > 1 ? reduced(full, factor) : Darkness{};
    const Darkness& d = factor > 1 ? smaller : full;
    const std::vector<Point> points = darkPoints(d);
    if (points.size() < 20)
        return 0;
    using Spread = Projections::Spread;
    // Shared between two bins, the points of a straight picture pile up sharply at the
    // straight angle; so do those of a slightly turned small picture, drawn in steps of whole
    // pixels. Spread over their pixels' width, the points of a turn pile up at the turn.
    Projections sharp(d, points, Spread::Bins);
    Projections smooth(d, points, Spread::Pixel);
    // Most pictures are straight: a profile at the straight angle that stands clearly above
    // those of the turns next to it is taken without the search over every angle.
    const double level = smooth.score(0);
    if (level > SharpStraight * std::max(smooth.score(-0.25), smooth.score(0.25)) &&
        level > std::max(smooth.score(-0.02), smooth.score(0.02)))
        return 0;
    // The wide search on a third of the points, the narrow one on them all.
    const std::vector<Point> fewer = thinned(d, points);
    Projections coarse(d, fewer.size() >= 20 ? fewer : points, Spread::Pixel);
    const double around = coarse.best(-MaxAngle, MaxAngle, 0.25).angle;
    const double step = 0.05;
    const double r = peakBetween(smooth.best(around - 0.25, around + 0.25, step), step);
    // Within a tenth of a degree, the straight angle still piling the points up more sharply
    // than the turn found is a straight picture.
    if (std::abs(r) < StraightWithin && sharp.score(0) > sharp.score(r))
        return 0;
    return r;
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/GridTurn.h"

#include "logic/gridreading/Darkness.h"

namespace gridreading {
namespace {

// How far the straight angle's score must stand above those a quarter of a degree away for the
// picture to be taken as straight. Turned pictures whose straight angle is a peak of its own
// stand at most a thousandth above; straight ones mostly several hundredths.
constexpr double SharpStraight = 1.03;

struct Point {
    float x, y, weight;
};

// The dark pixels about the picture's centre, in whole coordinates: a straight picture puts
// every point on one bin, and the slightest turn spreads them.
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

// The points projected along rows and columns turned by an angle, into bins of a pixel.
class Projections {
public:
    Projections(const Darkness& d, const std::vector<Point>& points)
        : points_(points),
          reach_(static_cast<int>(std::ceil(std::hypot(d.width, d.height) / 2)) + 2),
          bins_(2 * reach_ + 1), rows_(static_cast<std::size_t>(bins_)),
          columns_(static_cast<std::size_t>(bins_)) {}

    // How sharply the projections pile up: the sum of the squares of the bins.
    double score(double degrees) {
        const double t = std::tan(degrees * Pi / 180);
        std::fill(rows_.begin(), rows_.end(), 0.0);
        std::fill(columns_.begin(), columns_.end(), 0.0);
        for (const Point& p : points_) {
            add(rows_, p.y - p.x * t, p.weight);
            add(columns_, p.x + p.y * t, p.weight);
        }
        double sum = 0;
        for (int i = 0; i < bins_; ++i)
            sum += rows_[static_cast<std::size_t>(i)] * rows_[static_cast<std::size_t>(i)] +
                   columns_[static_cast<std::size_t>(i)] * columns_[static_cast<std::size_t>(i)];
        return sum;
    }

    // The best scoring angle from `from` to `to` in steps of `step`.
    double best(double from, double to, double step) {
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
    }

private:
    // Each point is shared between its two nearest bins, so that the score changes smoothly
    // with the angle.
    void add(std::vector<double>& h, double at, double weight) const {
        const double pos = at + reach_;
        const int i = static_cast<int>(std::floor(pos));
        const double f = pos - i;
        if (i >= 0 && i + 1 < bins_) {
            h[static_cast<std::size_t>(i)] += weight * (1 - f);
            h[static_cast<std::size_t>(i + 1)] += weight * f;
        }
    }

    const std::vector<Point>& points_;
    int reach_;
    int bins_;
    std::vector<double> rows_;
    std::vector<double> columns_;
};

} // namespace

double estimateAngle(const Darkness& full) {
    const int factor = std::max(1, (std::max(full.width, full.height) + SkewSize - 1) / SkewSize);
    const Darkness d = reduced(full, factor);
    const std::vector<Point> points = darkPoints(d);
    if (points.size() < 20)
        return 0;
    Projections projections(d, points);
    // Most pictures are straight: a profile at the straight angle that stands clearly above
    // those of the turns next to it is taken without the search over every angle.
    const double straight = projections.score(0);
    if (straight > SharpStraight * std::max(projections.score(-0.25), projections.score(0.25)) &&
        straight > std::max(projections.score(-0.02), projections.score(0.02)))
        return 0;
    const double coarse = projections.best(-MaxAngle, MaxAngle, 0.25);
    const double fine = projections.best(coarse - 0.2, coarse + 0.2, 0.05);
    return projections.best(fine - 0.04, fine + 0.04, 0.01);
}

} // namespace gridreading

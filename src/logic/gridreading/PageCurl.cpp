// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/PageCurl.h"

#include "logic/gridreading/OpenCvViews.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gridreading {
namespace {

// The grid is cut into this many strips across each way; the bow is measured on each strip
// against the middle one, in this many bands along it.
constexpr int Strips = 24;
constexpr int Bands = 6;
// A strip's lines follow the middle strip's at least this closely (normalised correlation).
constexpr double Likeness = 0.4;
// Nothing that bows less than this many pixels anywhere in the grid needs straightening.
constexpr double LeastBow = 0.75;

// The ink of the picture, 0 for white paper.
cv::Mat inkOf(const QImage& image) {
    const cv::Mat pixels = matOf(image);
    cv::Mat grey;
    if (pixels.channels() == 1)
        grey = pixels;
    else
        cv::cvtColor(pixels, grey, cv::COLOR_BGRA2GRAY);
    cv::Mat ink;
    grey.convertTo(ink, CV_32F, -1.0, 255.0);
    return ink;
}

struct Sample {
    double along; // the place along the lines
    double at;    // and across them
    double shift; // how far the lines lie from the middle strip's, across them
    double weight;
};

// The profile across the lines of one strip, its slow changes taken away: the lines stand out
// as narrow peaks, and the lines that run across the strip (the other way) add only a level.
std::vector<double> lineProfile(const cv::Mat& ink, int from, int to, int window) {
    cv::Mat sum;
    cv::reduce(ink.colRange(from, to), sum, 1, cv::REDUCE_SUM, CV_64F);
    cv::Mat smooth;
    cv::blur(sum, smooth, cv::Size(1, window), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    std::vector<double> profile(static_cast<std::size_t>(sum.rows));
    for (int i = 0; i < sum.rows; ++i)
        profile[static_cast<std::size_t>(i)] = sum.at<double>(i) - smooth.at<double>(i);
    return profile;
}

// How well `profile` shifted by `lag` matches `reference` over [from, to).
double likeness(const std::vector<double>& profile, const std::vector<double>& reference, int from,
                int to, int lag) {
    double both = 0, own = 0, theirs = 0;
    const int n = static_cast<int>(profile.size());
    for (int i = from; i < to; ++i) {
        const int j = std::clamp(i + lag, 0, n - 1);
        const double a = profile[static_cast<std::size_t>(j)];
        const double b = reference[static_cast<std::size_t>(i)];
        both += a * b;
        own += a * a;
        theirs += b * b;
    }
    return own > 0 && theirs > 0 ? both / std::sqrt(own * theirs) : 0;
}

// The shifts of the lines that run along x (across = false: along y) in `ink`, strip by strip
// of the grid `grid` (given in the same orientation: x along the lines).
std::vector<Sample> lineShifts(const cv::Mat& ink, const cv::Rect2d& grid) {
    const double extent = std::max(grid.width, grid.height);
    const int window = std::max(5, static_cast<int>(grid.height / 40)) | 1;
    const double strip = grid.width / Strips;
    const double pad = 0.03 * grid.height;
    const double band = (grid.height + 2 * pad) / Bands;
    const int step = std::max(3, static_cast<int>(0.015 * extent));
    const double farthest = 0.08 * extent;
    std::vector<std::vector<double>> profiles;
    for (int k = 0; k < Strips; ++k) {
        const int from = std::clamp(static_cast<int>(grid.x + k * strip), 0, ink.cols - 1);
        const int to = std::clamp(static_cast<int>(grid.x + (k + 1) * strip), from + 1, ink.cols);
        profiles.push_back(lineProfile(ink, from, to, window));
    }
    const int middle = Strips / 2;
    const std::vector<double>& reference = profiles[static_cast<std::size_t>(middle)];
    std::vector<Sample> samples;
    for (int q = 0; q < Bands; ++q) {
        const double top = grid.y - pad + q * band;
        const int from = std::clamp(static_cast<int>(top), 0, ink.rows - 1);
        const int to = std::clamp(static_cast<int>(top + band), from + 1, ink.rows);
        samples.push_back({grid.x + (middle + 0.5) * strip, top + band / 2, 0, 1});
        for (const int direction : {-1, 1}) {
            double last = 0;
            for (int k = middle + direction; k >= 0 && k < Strips; k += direction) {
                const std::vector<double>& profile = profiles[static_cast<std::size_t>(k)];
                const int centre = static_cast<int>(std::lround(last));
                int best = centre;
                double bestScore = -1;
                for (int lag = centre - step; lag <= centre + step; ++lag) {
                    const double s = likeness(profile, reference, from, to, lag);
                    if (s > bestScore) {
                        bestScore = s;
                        best = lag;
                    }
                }
                if (bestScore < Likeness || std::abs(best - centre) == step)
                    continue;
                const double before = likeness(profile, reference, from, to, best - 1);
                const double after = likeness(profile, reference, from, to, best + 1);
                const double curve = before - 2 * bestScore + after;
                const double shift =
                    best + (curve < 0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0);
                if (std::abs(shift) > farthest)
                    break;
                last = shift;
                samples.push_back({grid.x + (k + 0.5) * strip, top + band / 2, shift, bestScore});
            }
        }
    }
    return samples;
}

double power(double v, int n) {
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= v;
    return p;
}

// The terms of the surface at a place of the grid, both in -1..1 over it.
PageBend::Surface terms(double along, double at) {
    PageBend::Surface t{};
    for (int j = 0; j <= PageBend::Down; ++j)
        for (int i = 0; i <= PageBend::Across; ++i)
            t[static_cast<std::size_t>(j * (PageBend::Across + 1) + i)] =
                power(along, i) * power(at, j);
    return t;
}

double valueAt(const PageBend::Surface& s, double along, double at) {
    const PageBend::Surface t = terms(along, at);
    double v = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        v += s[i] * t[i];
    return v;
}

// Beyond the grid the surface is held at its value a little outside it, where a polynomial
// would run away.
double normalised(double v, double low, double length) {
    return std::clamp(2 * (v - low) / length - 1, -1.1, 1.1);
}

// The smooth surface through the samples (least squares, once more without those far off it),
// its mean over the grid taken away. Nothing with too few samples to trust.
std::optional<PageBend::Surface> fitted(const std::vector<Sample>& samples,
                                        const cv::Rect2d& grid) {
    const std::size_t expected = static_cast<std::size_t>(Strips * Bands);
    std::vector<Sample> kept = samples;
    PageBend::Surface s{};
    for (int round = 0; round < 2; ++round) {
        if (kept.size() < expected / 2)
            return std::nullopt;
        cv::Mat a(static_cast<int>(kept.size()), static_cast<int>(s.size()), CV_64F);
        cv::Mat b(static_cast<int>(kept.size()), 1, CV_64F);
        for (std::size_t n = 0; n < kept.size(); ++n) {
            const Sample& k = kept[n];
            const PageBend::Surface t = terms(normalised(k.along, grid.x, grid.width),
                                              normalised(k.at, grid.y, grid.height));
            for (std::size_t i = 0; i < t.size(); ++i)
                a.at<double>(static_cast<int>(n), static_cast<int>(i)) = t[i] * k.weight;
            b.at<double>(static_cast<int>(n)) = k.shift * k.weight;
        }
        cv::Mat x;
        if (!cv::solve(a, b, x, cv::DECOMP_SVD))
            return std::nullopt;
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = x.at<double>(static_cast<int>(i));
        std::vector<double> off;
        for (const Sample& k : kept)
            off.push_back(std::abs(valueAt(s, normalised(k.along, grid.x, grid.width),
                                           normalised(k.at, grid.y, grid.height)) -
                                   k.shift));
        std::vector<double> sorted = off;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                         sorted.end());
        const double limit = 1.5 + 3 * sorted[sorted.size() / 2];
        std::vector<Sample> near;
        for (std::size_t n = 0; n < kept.size(); ++n)
            if (off[n] <= limit)
                near.push_back(kept[n]);
        kept = std::move(near);
    }
    double mean = 0;
    constexpr int Points = 9;
    for (int i = 0; i < Points; ++i)
        for (int j = 0; j < Points; ++j)
            mean += valueAt(s, 2.0 * i / (Points - 1) - 1, 2.0 * j / (Points - 1) - 1);
    s[0] -= mean / (Points * Points);
    return s;
}

// The largest shift the surface gives inside the grid.
double largest(const PageBend::Surface& s) {
    double most = 0;
    constexpr int Points = 17;
    for (int i = 0; i < Points; ++i)
        for (int j = 0; j < Points; ++j)
            most = std::max(
                most, std::abs(valueAt(s, 2.0 * i / (Points - 1) - 1, 2.0 * j / (Points - 1) - 1)));
    return most;
}

// The middles of the lines along x over the grid (given in the same orientation), spaced
// evenly: where each is, and where it goes. Nothing when they are not one run of lines whose
// spacing changes only little from one to the next, from the grid's first line to its last.
PageBend::Knots evenSpacing(const cv::Mat& ink, const cv::Rect2d& grid) {
    const int from = std::clamp(static_cast<int>(grid.x), 0, ink.cols - 1);
    const int to = std::clamp(static_cast<int>(grid.x + grid.width), from + 1, ink.cols);
    const int window = std::max(5, static_cast<int>(grid.height / 40)) | 1;
    const std::vector<double> profile = lineProfile(ink, from, to, window);
    const int n = static_cast<int>(profile.size());
    const int reach = std::max(2, static_cast<int>(grid.height / 80));
    std::vector<int> peaks;
    for (int i = 1; i + 1 < n; ++i) {
        bool highest = profile[static_cast<std::size_t>(i)] > 0;
        for (int j = std::max(0, i - reach); highest && j <= std::min(n - 1, i + reach); ++j)
            highest =
                j == i ||
                profile[static_cast<std::size_t>(j)] < profile[static_cast<std::size_t>(i)] ||
                (profile[static_cast<std::size_t>(j)] == profile[static_cast<std::size_t>(i)] &&
                 j > i);
        if (highest)
            peaks.push_back(i);
    }
    if (peaks.size() < 6)
        return {};
    struct Peak {
        double at;
        double height;
    };
    std::vector<Peak> found;
    for (int p : peaks) {
        // The line's middle, between its neighbours.
        const double a = profile[static_cast<std::size_t>(p - 1)];
        const double b = profile[static_cast<std::size_t>(p)];
        const double c = profile[static_cast<std::size_t>(p + 1)];
        const double curve = a - 2 * b + c;
        found.push_back(
            {p + 0.5 + (curve < 0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0), b});
    }
    // The run of lines from the frame's first line to its last, each gap a cell changing only a
    // little from the one before: of every such run (a printed number's row of digits, text
    // shown through the paper make peaks too), the one of the strongest lines.
    const double first = grid.y;
    const double last = grid.y + grid.height;
    const double near = std::max(3.0, 0.03 * grid.height);
    std::vector<double> lines;
    double bestHeight = 0;
    for (const Peak& start : found) {
        if (std::abs(start.at - first) > near)
            continue;
        for (const Peak& second : found) {
            const double firstGap = second.at - start.at;
            if (firstGap < 0.015 * grid.height || firstGap > 0.35 * grid.height)
                continue;
            std::vector<double> run{start.at, second.at};
            double height = start.height + second.height;
            double gap = firstGap;
            while (run.back() < last - 0.5 * gap) {
                const double expected = run.back() + gap;
                const Peak* next = nullptr;
                for (const Peak& p : found)
                    if (std::abs(p.at - expected) <= 0.15 * gap &&
                        (!next || p.height > next->height))
                        next = &p;
                if (!next)
                    break;
                gap = next->at - run.back();
                run.push_back(next->at);
                height += next->height;
            }
            if (run.size() >= 6 && std::abs(run.back() - last) <= near && height > bestHeight) {
                bestHeight = height;
                lines = std::move(run);
            }
        }
    }
    if (lines.size() < 6)
        return {};
    std::vector<double> gaps;
    for (std::size_t i = 1; i < lines.size(); ++i)
        gaps.push_back(lines[i] - lines[i - 1]);
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    // Every gap a cell: a page turns away from the camera by little over one grid.
    if (*most > 1.6 * *least)
        return {};
    PageBend::Knots knots;
    const double even = (lines.back() - lines.front()) / gaps.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        knots.emplace_back(lines.front() + i * even, lines[i]);
    return knots;
}

// Where `v` of the picture spaced evenly lay before: between the knots, along their line;
// outside them, moved as the nearest knot.
double through(const PageBend::Knots& knots, double v) {
    if (knots.empty())
        return v;
    if (v <= knots.front().first)
        return v + knots.front().second - knots.front().first;
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (v <= knots[i].first) {
            const auto& [a, pa] = knots[i - 1];
            const auto& [b, pb] = knots[i];
            return pa + (v - a) * (pb - pa) / (b - a);
        }
    return v + knots.back().second - knots.back().first;
}

double farthestKnot(const PageBend::Knots& knots) {
    double most = 0;
    for (const auto& [to, from] : knots)
        most = std::max(most, std::abs(to - from));
    return most;
}

} // namespace

std::shared_ptr<const PageBend> PageBend::measured(const QImage& rectified, QRectF grid) {
    if (rectified.isNull() || grid.width() < 4 * Strips || grid.height() < 4 * Strips ||
        (rectified.format() != QImage::Format_Grayscale8 &&
         rectified.format() != QImage::Format_RGB32))
        return nullptr;
    const cv::Mat ink = inkOf(rectified);
    const cv::Rect2d box(grid.x(), grid.y(), grid.width(), grid.height());
    // The lines along the grid bow down or up: measured on the picture as it is. The lines down
    // it bow to the sides: measured on the picture turned over its diagonal.
    const std::optional<Surface> down = fitted(lineShifts(ink, box), box);
    const cv::Mat turned = ink.t();
    const cv::Rect2d turnedBox(box.y, box.x, box.height, box.width);
    // Its surface runs along y first, across x second.
    const std::optional<Surface> across = fitted(lineShifts(turned, turnedBox), turnedBox);
    if (!down || !across)
        return nullptr;
    auto bend = std::make_shared<PageBend>();
    bend->size_ = rectified.size();
    bend->grid_ = grid;
    bend->down_ = *down;
    bend->across_ = *across;
    // The spacing measured on the lines made straight.
    const cv::Mat straight = inkOf(bend->unbent(rectified));
    bend->rows_ = evenSpacing(straight, box);
    bend->columns_ = evenSpacing(straight.t(), turnedBox);
    if (std::max({largest(*down), largest(*across), farthestKnot(bend->rows_),
                  farthestKnot(bend->columns_)}) < LeastBow)
        return nullptr;
    return bend;
}

QImage PageBend::unbent(const QImage& rectified) const {
    if (rectified.size() != size_)
        return {};
    cv::Mat mapX(size_.height(), size_.width(), CV_32F);
    cv::Mat mapY(size_.height(), size_.width(), CV_32F);
    std::vector<double> along(static_cast<std::size_t>(size_.width()));
    std::vector<double> fromX(static_cast<std::size_t>(size_.width()));
    for (int x = 0; x < size_.width(); ++x)
        fromX[static_cast<std::size_t>(x)] = through(columns_, x + 0.5) - 0.5;
    for (int x = 0; x < size_.width(); ++x)
        along[static_cast<std::size_t>(x)] =
            normalised(through(columns_, x + 0.5), grid_.x(), grid_.width());
    constexpr int Row = Across + 1;
    for (int y = 0; y < size_.height(); ++y) {
        const double fromY = through(rows_, y + 0.5) - 0.5;
        const double at = normalised(fromY + 0.5, grid_.y(), grid_.height());
        // Each surface as a polynomial in x alone on this row.
        std::array<double, Row> down{};
        std::array<double, Down + 1> across{};
        for (int j = 0; j <= Down; ++j)
            for (int i = 0; i <= Across; ++i) {
                const double s = power(at, j);
                down[static_cast<std::size_t>(i)] +=
                    down_[static_cast<std::size_t>(j * Row + i)] * s;
                across[static_cast<std::size_t>(j)] +=
                    across_[static_cast<std::size_t>(j * Row + i)] * power(at, i);
            }
        float* xs = mapX.ptr<float>(y);
        float* ys = mapY.ptr<float>(y);
        for (int x = 0; x < size_.width(); ++x) {
            const double a = along[static_cast<std::size_t>(x)];
            double dy = 0;
            for (int i = Across; i >= 0; --i)
                dy = dy * a + down[static_cast<std::size_t>(i)];
            const double dx = across[0] + a * (across[1] + a * across[2]);
            xs[x] = static_cast<float>(fromX[static_cast<std::size_t>(x)] + dx);
            ys[x] = static_cast<float>(fromY + dy);
        }
    }
    QImage out(size_, rectified.format());
    cv::Mat to = matOf(out);
    cv::remap(matOf(rectified), to, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
              cv::Scalar(255, 255, 255, 255));
    return out;
}

} // namespace gridreading

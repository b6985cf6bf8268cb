// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/LineRuns.h"

#include <functional>
#include <tuple>
#include <utility>

namespace gridreading {
namespace {

// Lines found in a run: the step of each from the first, and where it lies.
using Chain = std::vector<std::pair<int, double>>;

// The peaks that stand out enough to be lines, in order along the profile.
std::vector<Peak> strongPeaks(const std::vector<double>& p, double cell) {
    std::vector<Peak> all = peaks(p);
    if (all.size() < 3)
        return {};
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
    std::sort(strong.begin(), strong.end(),
              [](const Peak& a, const Peak& b) { return a.at < b.at; });
    return strong;
}

// The strongest chain of lines a spacing of `cell` apart, allowing one missing line at a time.
Chain strongestChain(const std::vector<Peak>& strong, double cell) {
    const double tolerance = std::max(1.5, 0.12 * cell);
    const auto nearest = [&](double at) -> const Peak* {
        const Peak* best = nullptr;
        auto k = std::lower_bound(strong.begin(), strong.end(), at - tolerance,
                                  [](const Peak& peak, double from) { return peak.at < from; });
        for (; k != strong.end() && k->at <= at + tolerance; ++k)
            if (!best || std::abs(k->at - at) < std::abs(best->at - at))
                best = &*k;
        return best;
    };
    Chain bestChain;
    double bestScore = 0;
    // Every line may start a chain, not only the first of a run: a line cut by the picture's
    // edge peaks off its middle and would throw the spacing of its chain off.
    for (const Peak& seed : strong) {
        Chain chain{{0, seed.at}};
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
    return bestChain;
}

// The first line and the spacing of a straight line through the chain.
std::pair<double, double> leastSquares(const Chain& chain) {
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
}

// The longest run of the lines that the spacing `step` from `start` meets, at most one missing
// at a time.
Chain longestRun(const std::vector<Peak>& strong, double start, double step, std::size_t length) {
    const double t = std::max(1.5, 0.1 * step);
    Chain run;
    Chain longest;
    int missing = 0;
    const int lowest = static_cast<int>(std::floor(-start / step)) - 1;
    const int highest = static_cast<int>(std::ceil((length - start) / step)) + 1;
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
    return longest;
}

} // namespace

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

std::optional<Lines> findLines(const std::vector<double>& p) {
    const std::optional<double> spacing = lineSpacing(p);
    if (!spacing)
        return std::nullopt;
    const std::vector<Peak> strong = strongPeaks(p, *spacing);
    if (strong.empty())
        return std::nullopt;
    const Chain chain = strongestChain(strong, *spacing);
    if (chain.empty())
        return std::nullopt;
    // Least squares through the lines found, then once more through every line that the fitted
    // spacing meets, so that the run's ends are where the lines stop and not where the first
    // estimate of the spacing drifted off.
    double start = 0;
    double step = 0;
    std::tie(start, step) = leastSquares(chain);
    int first = 0;
    int last = chain.back().first;
    for (int pass = 0; pass < 2; ++pass) {
        const Chain longest = longestRun(strong, start, step, p.size());
        if (longest.size() < 3)
            return std::nullopt;
        first = longest.front().first;
        last = longest.back().first;
        std::tie(start, step) = leastSquares(longest);
    }
    return Lines{start + first * step, step, last - first};
}

} // namespace gridreading

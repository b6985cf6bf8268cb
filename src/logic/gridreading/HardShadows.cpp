// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/HardShadows.h"

#include "logic/gridreading/CellFills.h"
#include "logic/gridreading/Statistics.h"

#include <opencv2/imgproc.hpp>
#include <utility>

namespace gridreading {
namespace {

// Paper in the deepest shadow that is read, of the way from the lit paper to full ink.
constexpr double DeepestShadow = 0.75;

// The share of the way from `paper` to full ink that `darkness` lies.
double shareAbove(double darkness, double paper) {
    return (darkness - paper) / (255 - paper);
}

// The deepest hard step along a band of `paper` (rows `y0`..`y1` across columns `x0`..`x1`, or
// its transpose), as a share of the way from its lighter side to full ink: the mean of `reach`
// pixels on either side of each place along it compared.
double deepestStep(const cv::Mat& paper, cv::Rect band, bool across, int reach) {
    std::vector<double> profile;
    std::vector<double> values;
    const int length = across ? band.width : band.height;
    const int depth = across ? band.height : band.width;
    for (int i = 0; i < length; ++i) {
        values.clear();
        for (int j = 0; j < depth; ++j)
            values.push_back(across ? paper.at<std::uint8_t>(band.y + j, band.x + i)
                                    : paper.at<std::uint8_t>(band.y + i, band.x + j));
        profile.push_back(percentile(values, 0.5));
    }
    double deepest = 0;
    double before = 0;
    double after = 0;
    for (int i = 0; i < std::min(length, 2 * reach); ++i)
        (i < reach ? before : after) += profile[i];
    for (int i = reach; i + reach <= length; ++i) {
        const double a = before / reach;
        const double b = after / reach;
        const double lighter = std::min(a, b);
        const double darker = std::max(a, b);
        if (darker <= lighter + DeepestShadow * (255 - lighter))
            deepest = std::max(deepest, shareAbove(darker, lighter));
        if (i + reach < length) {
            before += profile[i] - profile[i - reach];
            after += profile[i + reach] - profile[i];
        }
    }
    return deepest;
}

} // namespace

bool HardShadow::any() const {
    if (beyond > 0)
        return true;
    return std::any_of(split.values().begin(), split.values().end(), [](bool s) { return s; });
}

HardShadow findHardShadow(const LocatedGrid& g, const PaperLevel& paperLevel) {
    const Darkness& d = g.picture;
    const Lines& columns = g.columns;
    const Lines& rows = g.rows;
    HardShadow shadow{CellGrid<bool>(columns.count, rows.count, false),
                      CellGrid<double>(columns.count, rows.count, 0.0),
                      CellGrid<double>(columns.count, rows.count, 0.0),
                      CellGrid<std::array<double, 4>>(columns.count, rows.count)};
    // The paper alone: an opening of 0.6 of a cell takes the lines (a heavy border too), the
    // numbers and letters away and leaves the blocks and the shadows, which are larger. It is
    // taken over the grid and as much around it, so that the border is seen whole, with paper
    // beyond the picture's edge.
    const int size = std::max(3, static_cast<int>(0.6 * std::min(columns.cell, rows.cell)) | 1);
    const int left = d.clampX(columns.start - 2 * size);
    const int top = d.clampY(rows.start - 2 * size);
    const int right = d.clampX(columns.end() + 2 * size);
    const int bottom = d.clampY(rows.end() + 2 * size);
    if (right <= left || bottom <= top)
        return shadow;
    const cv::Mat darkness(d.height, d.width, CV_8U, const_cast<std::uint8_t*>(d.values.data()));
    cv::Mat paper;
    cv::morphologyEx(darkness(cv::Rect(left, top, right - left + 1, bottom - top + 1)), paper,
                     cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {size, size}),
                     {-1, -1}, 1, cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::Scalar(0));
    // The paper beyond each side of the border, from a fifth of a cell past its line to a half,
    // where the picture holds a tenth of a cell of it or more.
    {
        const auto at = [&](double x0, double y0, double x1, double y1) {
            const cv::Rect band(cv::Point(static_cast<int>(x0) - left, static_cast<int>(y0) - top),
                                cv::Point(static_cast<int>(x1) - left, static_cast<int>(y1) - top));
            return band & cv::Rect(0, 0, paper.cols, paper.rows);
        };
        const double nearU = 0.2 * columns.cell;
        const double farU = 0.5 * columns.cell;
        const double nearV = 0.2 * rows.cell;
        const double farV = 0.5 * rows.cell;
        const cv::Rect sides[] = {
            at(columns.start, rows.start - farV, columns.end(), rows.start - nearV),
            at(columns.start, rows.end() + nearV, columns.end(), rows.end() + farV),
            at(columns.start - farU, rows.start, columns.start - nearU, rows.end()),
            at(columns.end() + nearU, rows.start, columns.end() + farU, rows.end())};
        const int reachU = std::max(2, static_cast<int>(0.3 * columns.cell));
        const int reachV = std::max(2, static_cast<int>(0.3 * rows.cell));
        for (int i = 0; i < 4; ++i) {
            const bool across = i < 2;
            const cv::Rect& band = sides[i];
            const int wanted = static_cast<int>((across ? rows.cell : columns.cell) * 0.1);
            if ((across ? band.height : band.width) < std::max(2, wanted))
                continue;
            const double share = deepestStep(paper, band, across, across ? reachU : reachV);
            if (share >= LightShare)
                shadow.beyond = std::max(shadow.beyond, share);
        }
    }
    // Each cell's paper is looked at clear of the lines' places, and of a line beside a block,
    // which the opening leaves as a part of the block.
    const double clearU = std::min(0.25, 0.12 + 2.5 / columns.cell);
    const double clearV = std::min(0.25, 0.12 + 2.5 / rows.cell);
    std::vector<double> values;
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < columns.count; ++c) {
            values.clear();
            const int y0 = d.clampY(rows.start + (r + clearV) * rows.cell);
            const int y1 = d.clampY(rows.start + (r + 1 - clearV) * rows.cell);
            const int x0 = d.clampX(columns.start + (c + clearU) * columns.cell);
            const int x1 = d.clampX(columns.start + (c + 1 - clearU) * columns.cell);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    values.push_back(paper.at<std::uint8_t>(y - top, x - left));
            const double lighter = percentile(values, 0.1);
            const double darker = percentile(values, 0.9);
            shadow.lighter.at(c, r) = lighter;
            shadow.darker.at(c, r) = darker;
            // A step that is more than the paper's own unevenness.
            // Paper under a shadow is not as dark as ink: a step to ink is a number or a letter
            // that runs into a heavy line.
            const double level = paperLevel.at(c + 0.5, r + 0.5);
            if (darker > level + DeepestShadow * (255 - level))
                continue;
            if (darker - lighter < LightShare * (255 - level)) {
                continue;
            }
            shadow.split.at(c, r) = true;
            const double middle = (lighter + darker) / 2;
            std::array<double, 4> sums{};
            int light = 0;
            int dark = 0;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double u = (x + 0.5 - columns.start) / columns.cell;
                    const double v = (y + 0.5 - rows.start) / rows.cell;
                    if (paper.at<std::uint8_t>(y - top, x - left) < middle) {
                        sums[0] += u;
                        sums[1] += v;
                        ++light;
                    } else {
                        sums[2] += u;
                        sums[3] += v;
                        ++dark;
                    }
                }
            }
            if (light == 0 || dark == 0) {
                shadow.split.at(c, r) = false;
                continue;
            }
            const std::array<double, 4> towards = {sums[0] / light, sums[1] / light, sums[2] / dark,
                                                   sums[3] / dark};
            // A block's edge a little off the line found steps along the line; a shadow's edge
            // runs across the cell at a slant. (One that runs along the lines cannot be told
            // from a row of grey blocks.)
            const double du = std::abs(towards[2] - towards[0]);
            const double dv = std::abs(towards[3] - towards[1]);
            if (std::min(du, dv) < 0.3 * std::max(du, dv)) {
                shadow.split.at(c, r) = false;
                continue;
            }
            shadow.towards.at(c, r) = towards;
        }
    }
    return shadow;
}

void judgeHardShadow(const HardShadow& shadow, CellMeasures& m) {
    if (!shadow.any())
        return;
    const CellGrid<double>& middles = m.middles.lighter;
    CellGrid<Fill>& fills = m.fills;
    PaperLevel& paper = m.paper;
    const int across = fills.across();
    const int down = fills.down();
    const auto light = [&](int c, int r) {
        return shareAbove(middles.at(c, r), paper.at(c + 0.5, r + 0.5)) < LightShare;
    };
    // How dark the paper under the shadow is: most cells the edge crosses are letter cells, a
    // grey block crossed is darker on its shaded side by a block's share, and an edge that only
    // touches a cell's middle steps by less than the shadow's depth. The deepest step bounds
    // what shaded paper may pass for.
    std::vector<double> shadedSides;
    std::vector<double> fainter;
    double deepestShare = 0;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            if (!shadow.split.at(c, r))
                continue;
            const double level = paper.at(c + 0.5, r + 0.5);
            const double step = shadow.darker.at(c, r) - shadow.lighter.at(c, r);
            (step >= BlockShare * (255 - level) ? shadedSides : fainter)
                .push_back(shadow.darker.at(c, r));
            deepestShare = std::max(deepestShare, shareAbove(shadow.darker.at(c, r), level));
        }
    }
    // A shadow seen on the margin too may leave the smooth paper level found through the cells
    // far from the paper's under it or beside it: then only a block as dark as ink is told.
    if (shadow.beyond > 0)
        deepestShare = std::max(deepestShare, DeepestShadow);
    // A block no darker than shaded paper by a block's share: shaded paper that the cells around
    // do not join to the edge, or a grey block.
    const auto mayBeShaded = [&](int c, int r) {
        return fills.at(c, r) == Fill::Filled &&
               shareAbove(middles.at(c, r), paper.at(c + 0.5, r + 0.5)) <
                   deepestShare + BlockShare * (1 - deepestShare);
    };
    if (shadedSides.empty() && fainter.empty()) {
        // Seen beyond the border only: its edge runs along the lines, or by the cells' paper.
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c)
                if (mayBeShaded(c, r))
                    fills.at(c, r) = Fill::Unclear;
        return;
    }
    const double usual = percentile(shadedSides.empty() ? fainter : shadedSides, 0.5);
    const double shaded = usual + LightShare * (255 - usual);
    // The shaded paper: from the cells the edge crosses through the cells no lighter than the
    // lit paper and no darker than the paper under the shadow.
    CellGrid<bool> under(across, down, false);
    std::vector<Cell> todo;
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            if (shadow.split.at(c, r)) {
                under.at(c, r) = true;
                todo.push_back({c, r});
            }
    while (!todo.empty()) {
        const Cell at = todo.back();
        todo.pop_back();
        const Cell next[] = {{at.column - 1, at.row},
                             {at.column + 1, at.row},
                             {at.column, at.row - 1},
                             {at.column, at.row + 1}};
        for (const Cell& n : next) {
            if (n.column < 0 || n.row < 0 || n.column >= across || n.row >= down ||
                under.at(n.column, n.row))
                continue;
            if (light(n.column, n.row) || middles.at(n.column, n.row) > shaded)
                continue;
            under.at(n.column, n.row) = true;
            todo.push_back(n);
        }
    }
    // Which side of the edges crossing the cells near it a cell lies on: 1 the shadow's, -1 the
    // light's, 0 when no edge is near or they disagree.
    const auto side = [&](int c, int r) {
        for (int reach = 1; reach <= 2; ++reach) {
            int shaded = 0;
            int lit = 0;
            for (int y = std::max(0, r - reach); y <= std::min(down - 1, r + reach); ++y) {
                for (int x = std::max(0, c - reach); x <= std::min(across - 1, c + reach); ++x) {
                    if (!shadow.split.at(x, y))
                        continue;
                    const std::array<double, 4>& t = shadow.towards.at(x, y);
                    const double along = (t[2] - t[0]) * (c + 0.5 - (t[0] + t[2]) / 2) +
                                         (t[3] - t[1]) * (r + 0.5 - (t[1] + t[3]) / 2);
                    ++(along > 0 ? shaded : lit);
                }
            }
            if (shaded + lit > 0)
                return shaded > 0 && lit > 0 ? 0 : shaded > 0 ? 1 : -1;
        }
        return 0;
    };
    const auto nearLitPaper = [&](int c, int r, int reach) {
        for (int y = std::max(0, r - reach); y <= std::min(down - 1, r + reach); ++y)
            for (int x = std::max(0, c - reach); x <= std::min(across - 1, c + reach); ++x)
                if (!under.at(x, y) && light(x, y))
                    return true;
        return false;
    };
    CellGrid<double> shadedPaper(across, down, -1.0);
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            Fill& fill = fills.at(c, r);
            const double level = paper.at(c + 0.5, r + 0.5);
            if (shadow.split.at(c, r)) {
                // Crossed by the edge: the paper on its lit side, or a block the edge crosses.
                const bool lit = shareAbove(shadow.lighter.at(c, r), level) < LightShare;
                fill = lit || shadow.darker.at(c, r) <= shaded ? Fill::Light : Fill::Unclear;
                if (!lit && fill == Fill::Light)
                    shadedPaper.at(c, r) = middles.at(c, r);
            } else if (under.at(c, r)) {
                // Shaded paper, or a grey block beside the shadow as dark as it.
                fill = !nearLitPaper(c, r, 1) || side(c, r) > 0 ? Fill::Light : Fill::Unclear;
                if (fill == Fill::Light)
                    shadedPaper.at(c, r) = middles.at(c, r);
            } else if (mayBeShaded(c, r)) {
                fill = Fill::Unclear;
            }
        }
    }
    paper.shaded = std::move(shadedPaper);
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

// A book's page curls towards the spine: in a photo rectified by its grid's corners the grid's
// lines still bow, a little or up to about half a cell. The ruled lines are what a crossword
// has plenty of: how far each part of them lies from where the middle of the grid has them is
// measured, a smooth surface fitted to it, and the picture mapped so that they are straight and
// evenly spaced.
namespace gridreading {

class PageBend {
public:
    // The bend of the lines of the grid that lies about `grid` in `rectified` (a picture
    // rectified by its corners), or nothing when its lines do not bow, or no lines are seen.
    static std::shared_ptr<const PageBend> measured(const QImage& rectified, QRectF grid);

    // `rectified` (of the size measured on) with its lines made straight.
    QImage unbent(const QImage& rectified) const;
    QSize size() const { return size_; }
    // The grid's cells across and down as its lines spaced evenly count them; 0 where they were
    // not spaced so.
    int columnsSpaced() const { return std::max(0, static_cast<int>(columns_.size()) - 1); }
    int rowsSpaced() const { return std::max(0, static_cast<int>(rows_.size()) - 1); }

    // Terms of the smooth surface: powers of the place across up to Across, down up to Down.
    static constexpr int Across = 4;
    static constexpr int Down = 2;
    using Surface = std::array<double, (Across + 1) * (Down + 1)>;

    // Where a line of the unbent picture lies (first) and where it lay before its lines were
    // spaced evenly (second), in order.
    using Knots = std::vector<std::pair<double, double>>;

private:
    QSize size_;
    QRectF grid_;
    Surface down_{};   // how far down the lines along the grid lie at a place
    Surface across_{}; // how far right the lines down the grid lie
    // Near the spine the page turns away and its cells look narrower: the lines along the grid
    // (rows) and down it (columns) spaced evenly again.
    Knots rows_;
    Knots columns_;
};

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <optional>

// Photos of a page: the camera looks at the grid at a slant, so that its frame is a
// quadrilateral, not a rectangle turned a little. Its four corners are found, and the picture
// rectified by the perspective transform that makes them a rectangle again, before the lines
// and cells are looked for as in a scan.
namespace gridreading {

// The corners of the grid's outer frame in the picture as given: top left, top right, bottom
// right, bottom left.
using Corners = std::array<QPointF, 4>;

// The largest ruled region of the picture whose outline is a quadrilateral: a grid is one piece
// of ink (its lines all meet) holding many cells of paper. Nothing when no such region is seen,
// or when it is a rectangle straight enough for the plain reading.
std::optional<Corners> gridCorners(const QImage& image);

// The outline (a convex polygon) of that region, whatever its shape; empty when none is seen.
QPolygonF gridOutline(const QImage& image);

// The picture rectified: the corners made a rectangle of about their size, with some paper
// around it so that the frame stays whole.
struct Rectified {
    QImage picture;
    QTransform transform; // from the picture as given to `picture`
    QRectF grid;          // where the corners went in `picture`
};

Rectified rectified(const QImage& image, const Corners& corners);

// The part of `image` that `transform` maps onto a picture of `size`, warped so, and its light
// made even (see evenlyLit).
QImage warped(const QImage& image, const QTransform& transform, QSize size);

// A photo's light falls off across the page: every pixel divided by the paper's brightness
// about it (the brightest over a quarter of the picture, smoothed), so that the paper is white
// all over and the blocks and lines keep their ink. Nothing printed in a grid is that large.
QImage evenlyLit(QImage image);

} // namespace gridreading

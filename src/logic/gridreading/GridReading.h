// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <memory>
#include <optional>

class QImage;

namespace gridreading {
class PageBend;
}

// Reading a crossword grid from its picture: where the grid lies in the picture, and what every
// cell holds. The reading runs in stages (the picture's darkness, the grid's lines, the located
// grid, the cells' measures, their kinds), each in a file of this folder.

// Cell counts of a grid picture, each between 1 and 100 like the count spin edits.
struct GridCounts {
    int across = 0;
    int down = 0;
    friend bool operator==(const GridCounts&, const GridCounts&) = default;
};

// Where the grid lies. A scan may be turned a little and hold paper, a title or clue text around
// the grid: `rect` is the grid between the middles of its outer lines, measured in the picture
// turned back by `angle` about its centre (in pixels of the picture as given).
struct GridGeometry {
    QSize pictureSize;
    double angle = 0;  // degrees the grid is turned by (clockwise on the screen); up to about 2
    QRectF rect;       // the grid in the straightened picture
    GridCounts counts; // its cells
    // A photo taken at a slant is read rectified: this maps the picture as given onto the plane
    // where `rect` lies (and `angle` is 0 then). Such a grid never fills its picture.
    std::optional<QTransform> perspective;
    // A curled page's lines still bow in the rectified picture: it is then unbent as well, and
    // `rect` and `angle` are measured in the picture unbent (turned back about its centre).
    std::shared_ptr<const gridreading::PageBend> bend;

    double cellWidth() const { return rect.width() / counts.across; }
    double cellHeight() const { return rect.height() / counts.down; }
    // Whether the field window's geometry (the picture's width and height divided by the
    // counts) finds the grid's cells: no margin of a good part of a cell, no turn that moves a
    // far cell by a good part of itself.
    bool fillsPicture() const;
};

// The grid of the picture, or nothing when no regular grid is seen (then the reading says so).
std::optional<GridGeometry> findGrid(const QImage& image);

// The grid alone, straightened (rectified, for a photo) and cut out of the picture with a tenth of
// a cell of paper around it (so that its outer lines stay whole): the picture that the field window
// can measure with its cell geometry. A null picture for a null one.
QImage straightenedGrid(const QImage& image, const GridGeometry& geometry);

enum class GridReadError {
    None,
    NoGrid,          // no regular grid of lines was seen
    UncertainCells,  // some cells are neither clearly letter cells nor clearly not
    NoWords,         // the grid holds no run of two letter cells
    PastTheEdge,     // the picture's edge cuts the grid: the cells at `uncertain` are not seen
    RunsPastPicture, // the grid's lines run on to the picture's edge: only a part of it is seen
};

// The grid found, or why none was: no regular grid, or one that runs past the picture's edge.
struct GridSearch {
    std::optional<GridGeometry> geometry;
    GridReadError error = GridReadError::NoGrid; // None when a grid was found
};
GridSearch searchGrid(const QImage& image);

struct GridReading {
    GridReadError error = GridReadError::NoGrid;
    std::optional<GridGeometry> geometry;
    GridCells cells;       // when a grid was found, uncertain cells included
    QList<Cell> uncertain; // 1-based, row by row
    bool ok() const { return error == GridReadError::None; }
    // Read, perhaps with a few unclear cells: the checks of a whole grid apply to it alike, and
    // the words the other cells decide may still be placed.
    bool cellsRead() const { return ok() || error == GridReadError::UncertainCells; }
};

// The grid and its cells. Only a reading without error may be used to place words.
GridReading readGrid(const QImage& image);

// `narrower` read from a picture holding less of the paper around the grid than `wider` (the
// grid cut out, or rectified, or unbent), where a shadow is told from a block by running on over
// the margin: a cell `wider` read with the same counts as other than a block is not told a block
// in `narrower`.
void keepBlocksTold(const GridReading& wider, GridReading& narrower);

// What searchGrid and readGrid both read first: the grid chosen in the picture as it is, before
// a photo is rectified. Read once, it serves both, so «Разметить» after «Определить» on the same
// picture does not look for the grid again; the results are those of reading afresh.
struct PlainReading {
    std::optional<GridGeometry> grid; // the grid chosen, or none
    GridReading reading;              // its cells, or why none were read
};
PlainReading plainReading(const QImage& image);
// `plain` must be plainReading(image).
GridSearch searchGridFrom(const QImage& image, const PlainReading& plain);
GridReading readGridFrom(const QImage& image, const PlainReading& plain);

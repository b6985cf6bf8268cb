// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/GridReading.h"

#include "logic/gridreading/CellRules.h"
#include "logic/gridreading/CountDetection.h"
#include "logic/gridreading/GridExtent.h"
#include "logic/gridreading/LineProfiles.h"
#include "logic/gridreading/LocateGrid.h"
#include "logic/gridreading/PageCurl.h"
#include "logic/gridreading/Perspective.h"
#include "logic/gridreading/ReadCells.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <utility>

using namespace gridreading;

namespace {

GridGeometry geometryOf(const QImage& image, const LocatedGrid& g) {
    GridGeometry geometry;
    geometry.pictureSize = image.size();
    geometry.angle = g.angle;
    geometry.counts = {g.columns.count, g.rows.count};
    geometry.rect =
        QRectF(g.columns.start * g.factor, g.rows.start * g.factor,
               g.columns.count * g.columns.cell * g.factor, g.rows.count * g.rows.cell * g.factor);
    return geometry;
}

GridReading readingOf(const QImage& image, const LocatedGrid& g) {
    CellReading cells = readCells(g);
    GridReading reading;
    reading.uncertain = uncertainCells(cells.cells);
    reading.cells = std::move(cells.cells);
    if (!cells.whole)
        return reading;
    reading.geometry = geometryOf(image, g);
    reading.error =
        reading.uncertain.isEmpty() ? GridReadError::None : GridReadError::UncertainCells;
    return reading;
}

// Outer rows and columns of the grid found that hold no drawn cell at all: a title in bold
// type or a line of clue text just beside the grid can pass for a row of its lines. They are cut
// off the grid; false when there are none, or nothing would be left.
bool trimBlankEdges(const GridCells& cells, LocatedGrid& g) {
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

// Whether line k of the grid's columns (rows) keeps unbroken from one end of the grid to the
// other, as a classic grid's outer lines do. The top of a line of text taken for a line of the
// grid has gaps between its letters.
bool unbrokenLine(const LocatedGrid& g, bool columns, int k) {
    const Lines& lines = columns ? g.columns : g.rows;
    const Lines& across = columns ? g.rows : g.columns;
    const UsualLines usual = usualLines(g.picture, columns, lines, across);
    const double reach = std::clamp(0.12 * lines.cell, 1.5, 6.0);
    return usual.own <= 0 ||
           unbrokenInk(g.picture, columns, lines.start + k * lines.cell,
                       across.start + 0.1 * across.cell, across.end() - 0.1 * across.cell, reach,
                       usual.paper) >= 0.4 * usual.own;
}

// Outer rows and columns of a classic grid found whose outer line is broken while the next line
// in is whole: a heading or a column of clues set close to the grid, not cells of it. An outer
// line on the picture's edge may have lost a part to it and is kept.
bool trimOpenSides(LocatedGrid& g) {
    bool trimmed = false;
    for (const bool columns : {true, false}) {
        Lines& lines = columns ? g.columns : g.rows;
        const int length = columns ? g.picture.width : g.picture.height;
        const double clear = std::clamp(0.12 * lines.cell, 1.5, 6.0) + 1;
        while (lines.count > 2 && lines.start >= clear && !unbrokenLine(g, columns, 0) &&
               unbrokenLine(g, columns, 1)) {
            lines.start += lines.cell;
            --lines.count;
            trimmed = true;
        }
        while (lines.count > 2 && lines.end() <= length - clear &&
               !unbrokenLine(g, columns, lines.count) &&
               unbrokenLine(g, columns, lines.count - 1)) {
            --lines.count;
            trimmed = true;
        }
    }
    return trimmed;
}

// The grid found and its cells, without the blank rows and columns beside it, nor the text
// set close to a classic grid.
std::pair<LocatedGrid, GridReading> settled(const QImage& image, LocatedGrid g) {
    GridReading reading = readingOf(image, g);
    if (reading.error == GridReadError::NoGrid && trimBlankEdges(reading.cells, g))
        reading = readingOf(image, g);
    if (reading.cellsRead() && !reading.cells.holds(CellKind::Absent) && trimOpenSides(g))
        reading = readingOf(image, g);
    return {std::move(g), std::move(reading)};
}

// A classic grid that fills the picture must also give the counts found from the picture's
// edges: two ways of measuring that disagree mean that neither can be trusted. (Freeform grids
// are not what that way of measuring expects.)
bool edgeCountsDisagree(const LocatedGrid& g) {
    const Darkness& d = g.picture;
    if (std::abs(g.angle) >= 0.02 || !fillsWorkingPicture(d, g.columns, g.rows))
        return false;
    const std::optional<int> across = detectCount(profile(d, true, 0, d.height));
    const std::optional<int> down = detectCount(profile(d, false, 0, d.width));
    return (across && across != g.columns.count) || (down && down != g.rows.count);
}

// Whether some letter cell starts a word of two cells or more.
bool holdsWord(const GridCells& cells) {
    for (int r = 1; r <= cells.down(); ++r)
        for (int c = 1; c <= cells.across(); ++c)
            if (cells.isLetter({c, r}) &&
                (cells.isLetter({c + 1, r}) || cells.isLetter({c, r + 1})))
                return true;
    return false;
}

// Turning about the picture's centre, as the plain reading straightens it.
QTransform turnAbout(QSizeF picture, double degrees) {
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotate(degrees);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

// The geometry found in the rectified picture, for the picture as given.
GridGeometry throughPerspective(GridGeometry geometry, QSize picture, const QTransform& transform) {
    geometry.perspective = transform * turnAbout(geometry.pictureSize, -geometry.angle);
    geometry.angle = 0;
    geometry.pictureSize = picture;
    return geometry;
}

// The picture rectified by the corners of a photo's grid, when it has them.
std::optional<Rectified> rectifiedPhoto(const QImage& image) {
    const std::optional<Corners> corners = gridCorners(image);
    if (!corners)
        return std::nullopt;
    Rectified r = rectified(image, *corners);
    if (r.picture.isNull())
        return std::nullopt;
    return r;
}

// Every outer row and column of a grid holds a letter cell or a block. One that holds neither,
// only cells that cannot be told, may be faint lines beside the grid (a spreadsheet's dark
// gridlines around it): the counts would be off by it.
bool outerLinesDrawn(const GridCells& cells) {
    const auto drawnCell = [&](bool row, int index) {
        return lineHolds(cells, row, index, {CellKind::Letter, CellKind::Block});
    };
    return cells.across() < 1 || cells.down() < 1 ||
           (drawnCell(true, 1) && drawnCell(true, cells.down()) && drawnCell(false, 1) &&
            drawnCell(false, cells.across()));
}

struct Chosen {
    std::optional<LocatedGrid> grid;
    GridReading reading;
};

// The grid both buttons use: the largest candidate that reads as one grid. Cells drawn beyond
// it, outer lines that are not the grid's, or counts that the picture's edges contradict, and
// the next candidate is tried; one whose lines run past the picture's edge ends the search, as
// any smaller one is only a part of it or beside it.
// In a photo rectified by its grid's corners the grid lies wholly inside, with a little of
// the page (or of what lies beyond it) around: lines running on to the edge there are not the
// grid's.
enum class Edges { MayCutTheGrid, AroundTheGrid };

Chosen chosenGrid(const QImage& image, Edges edges = Edges::MayCutTheGrid) {
    for (LocatedGrid& candidate : locateGrids(image)) {
        if (candidate.pastEdge && edges == Edges::MayCutTheGrid) {
            Chosen past;
            past.reading.error = GridReadError::RunsPastPicture;
            return past;
        }
        auto [g, reading] = settled(image, std::move(candidate));
        if (reading.error == GridReadError::NoGrid || !outerLinesDrawn(reading.cells))
            continue;
        if (reading.cellsRead() && !reading.cells.holds(CellKind::Absent) && edgeCountsDisagree(g))
            continue;
        return {std::move(g), std::move(reading)};
    }
    return {};
}

} // namespace

bool GridGeometry::fillsPicture() const {
    if (counts.across < 1 || counts.down < 1 || perspective)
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

namespace {

GridReading readUpright(GridReading reading) {
    if (reading.cellsRead() && !holdsWord(reading.cells))
        reading.error = GridReadError::NoWords;
    return reading;
}

GridReading readUpright(const QImage& image, Edges edges) {
    return readUpright(chosenGrid(image, edges).reading);
}

} // namespace

QImage straightenedGrid(const QImage& image, const GridGeometry& geometry) {
    if (image.isNull())
        return {};
    // A tenth of a cell of paper around the grid keeps its outer lines whole.
    const QRectF area =
        geometry.rect.adjusted(-0.1 * geometry.cellWidth(), -0.1 * geometry.cellHeight(),
                               0.1 * geometry.cellWidth(), 0.1 * geometry.cellHeight());
    const QRect target = area.toAlignedRect();
    if (geometry.perspective && geometry.bend) {
        // Rectified and unbent as when it was read, then cut as a plain picture is.
        GridGeometry unbent = geometry;
        unbent.perspective.reset();
        unbent.bend.reset();
        return straightenedGrid(
            geometry.bend->unbent(warped(image, *geometry.perspective, geometry.bend->size())),
            unbent);
    }
    if (geometry.perspective)
        return warped(
            image, *geometry.perspective * QTransform::fromTranslate(-target.left(), -target.top()),
            target.size());
    // An upright grid inside the picture is drawn pixel for pixel: a copy of its pixels, without
    // laying paper first and drawing over it.
    if (geometry.angle == 0 && image.format() == QImage::Format_RGB32 &&
        image.rect().contains(target))
        return image.copy(target);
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

namespace {

// Whether the grid's corners lie a cell or more inside the picture: where the picture's edge
// cuts the grid, its corners and the lines between them are the edge's, not the grid's.
bool wellInside(QSize picture, const Rectified& photo, GridCounts counts) {
    const QTransform back = photo.transform.inverted();
    const QPolygonF corners = back.map(QPolygonF(photo.grid));
    const double cell = std::min(QLineF(corners[0], corners[1]).length() / counts.across,
                                 QLineF(corners[1], corners[2]).length() / counts.down);
    const QRectF inside = QRectF(QPointF(0, 0), QSizeF(picture)).adjusted(cell, cell, -cell, -cell);
    for (int i = 0; i < 4; ++i)
        if (!inside.contains(corners[i]))
            return false;
    return true;
}

// Whether the grid read in a picture rectified by its corners is the whole grid they frame:
// its outer lines within half a cell of them. A page turning away to the spine narrows its cells
// there, and a part of the grid can still read as regular.
bool framesTheGrid(const GridReading& reading, QSize picture, const QRectF& frame) {
    const GridGeometry& g = *reading.geometry;
    const QPolygonF read = turnAbout(QSizeF(picture), g.angle).map(QPolygonF(g.rect));
    const QPolygonF corners(frame);
    for (int i = 0; i < 4; ++i) {
        const QPointF off = read[i] - corners[i];
        if (std::abs(off.x()) > 0.5 * g.cellWidth() || std::abs(off.y()) > 0.5 * g.cellHeight())
            return false;
    }
    return true;
}

// A photo's grid read rectified by its corners, and unbent when its page curls: only a reading
// with every cell read counts, as a page curled a little can still show its lines as a grid of
// other counts, or one whose counts its evenly spaced lines confirm. The rectified picture is
// unbent only when it does not read as it is.
// `linesRunOn`: the plain reading saw lines run on to the picture's edge. On a photo they may be
// the page's edge or the table's; the grid is then read only whole and well inside the picture.
std::optional<GridReading> photoReading(const QImage& image, bool linesRunOn = false) {
    const std::optional<Rectified> photo = rectifiedPhoto(image);
    if (!photo)
        return std::nullopt;
    const auto inside = [&](const GridReading& r) {
        return framesTheGrid(r, photo->picture.size(), photo->grid) &&
               (!linesRunOn || wellInside(image.size(), *photo, r.geometry->counts));
    };
    GridReading reading = readUpright(photo->picture, Edges::AroundTheGrid);
    if (reading.ok() && inside(reading)) {
        reading.geometry = throughPerspective(*reading.geometry, image.size(), photo->transform);
        return reading;
    }
    std::shared_ptr<const PageBend> bend = PageBend::measured(photo->picture, photo->grid);
    if (!bend)
        return std::nullopt;
    const GridReading straight = std::move(reading);
    reading = readUpright(bend->unbent(photo->picture), Edges::AroundTheGrid);
    keepBlocksTold(straight, reading);
    // A few cells left unclear (a pencilled letter, a shadow) leave the counts in doubt but when
    // the lines spaced evenly, from frame to frame, count them alike.
    const bool counted =
        !linesRunOn && reading.cellsRead() && reading.geometry &&
        framesTheGrid(reading, photo->picture.size(), photo->grid) &&
        reading.geometry->counts == GridCounts{bend->columnsSpaced(), bend->rowsSpaced()} &&
        wellInside(image.size(), *photo, reading.geometry->counts);
    if (!(reading.ok() && inside(reading)) && !counted)
        return std::nullopt;
    // The turn found in the unbent picture stays in `angle`: no one transform holds the bend.
    reading.geometry->pictureSize = image.size();
    reading.geometry->perspective = photo->transform;
    reading.geometry->bend = std::move(bend);
    return reading;
}

// Whether the largest region of ruled cells in the picture reaches half a cell or more beyond the
// grid read as the picture stands: the plain reading saw only a part of it (a photo's page
// curled or seen at a slant can leave a few cells regular enough to read alone).
bool partOfOutline(const QImage& image, const GridGeometry& g) {
    const QPolygonF outline = gridOutline(image);
    if (outline.isEmpty())
        return false;
    const QRectF around = turnAbout(QSizeF(image.size()), -g.angle).map(outline).boundingRect();
    const double x = 0.5 * g.cellWidth();
    const double y = 0.5 * g.cellHeight();
    return around.left() < g.rect.left() - x || around.right() > g.rect.right() + x ||
           around.top() < g.rect.top() - y || around.bottom() > g.rect.bottom() + y;
}

// A small grid read as it stands that is only a part of a larger region of ruled cells.
bool partOfLargerGrid(const QImage& image, const GridGeometry& g) {
    const QSizeF picture(image.size());
    return g.rect.width() * g.rect.height() <= 0.25 * picture.width() * picture.height() &&
           partOfOutline(image, g);
}

} // namespace

PlainReading plainReading(const QImage& image) {
    Chosen chosen = chosenGrid(image);
    PlainReading plain;
    if (chosen.grid)
        plain.grid = geometryOf(image, *chosen.grid);
    plain.reading = std::move(chosen.reading);
    return plain;
}

GridSearch searchGrid(const QImage& image) {
    return searchGridFrom(image, plainReading(image));
}

// A grid that the plain reading does not find, or reads with uncertain cells, may be a photo's,
// which reads right rectified. Where the photo's reading fails, a plain reading with unclear cells
// stands only when it is not a part of a larger region of ruled cells.
GridSearch searchGridFrom(const QImage& image, const PlainReading& first) {
    const std::optional<GridGeometry>& plain = first.grid;
    const GridReading& reading = first.reading;
    const bool part = plain && partOfLargerGrid(image, *plain);
    if (plain && reading.ok() && holdsWord(reading.cells) && !part)
        return {plain, GridReadError::None};
    std::optional<GridReading> photo =
        photoReading(image, !plain && reading.error == GridReadError::RunsPastPicture);
    if (photo)
        return {std::move(photo->geometry), GridReadError::None};
    if (!plain)
        return {std::nullopt, reading.error};
    if (part || partOfOutline(image, *plain))
        return {std::nullopt, GridReadError::NoGrid};
    return {plain, GridReadError::None};
}

std::optional<GridGeometry> findGrid(const QImage& image) {
    return searchGrid(image).geometry;
}

void keepBlocksTold(const GridReading& wider, GridReading& narrower) {
    if (!wider.cellsRead() || !narrower.cellsRead() || !wider.geometry || !narrower.geometry ||
        wider.geometry->counts != narrower.geometry->counts)
        return;
    bool left = false;
    for (int r = 0; r < narrower.cells.down(); ++r) {
        for (int c = 0; c < narrower.cells.across(); ++c) {
            CellKind& kind = narrower.cells.kinds.at(c, r);
            if (kind == CellKind::Block && wider.cells.kinds.at(c, r) != CellKind::Block) {
                kind = CellKind::Uncertain;
                left = true;
            }
        }
    }
    if (left) {
        narrower.uncertain = uncertainCells(narrower.cells);
        narrower.error = GridReadError::UncertainCells;
    }
}

GridReading readGrid(const QImage& image) {
    return readGridFrom(image, plainReading(image));
}

GridReading readGridFrom(const QImage& image, const PlainReading& first) {
    GridReading plain = readUpright(first.reading);
    const bool part = plain.geometry && partOfLargerGrid(image, *plain.geometry);
    if (plain.ok() && !part)
        return plain;
    std::optional<GridReading> photo =
        photoReading(image, plain.error == GridReadError::RunsPastPicture);
    if (photo) {
        // The photo rectified holds only a little of the paper around the grid.
        keepBlocksTold(plain, *photo);
        return std::move(*photo);
    }
    if (part || (plain.geometry && partOfOutline(image, *plain.geometry)))
        return GridReading{};
    return plain;
}

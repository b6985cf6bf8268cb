#include "logic/gridreading/Marking.h"

#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/PicturePlan.h"

#include <QLineF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace {

// Where the pixels of the grid cut out by straightenedGrid came from in the picture given.
QTransform cutToPicture(const GridGeometry& uncut) {
    // As straightenedGrid cuts: a tenth of a cell of paper around the grid, aligned to pixels.
    const QRect target = uncut.rect
                             .adjusted(-0.1 * uncut.cellWidth(), -0.1 * uncut.cellHeight(),
                                       0.1 * uncut.cellWidth(), 0.1 * uncut.cellHeight())
                             .toAlignedRect();
    const QPointF centre(uncut.pictureSize.width() / 2.0, uncut.pictureSize.height() / 2.0);
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotate(uncut.angle);
    transform.translate(-centre.x(), -centre.y());
    transform.translate(target.left(), target.top());
    return transform;
}

// Cells read as blank paper beside a letter cell whose outer side lies on the edge of the
// picture given or past it: the edge may have taken that side's line (the paper beyond it is
// the cut's own white), so a letter cell there looks like blank paper. They are not seen.
QList<Cell> cellsPastTheEdge(const GridReading& cut, const GridGeometry& uncut) {
    QList<Cell> cells;
    if (!cut.geometry)
        return cells;
    const GridGeometry& g = *cut.geometry;
    const QTransform toPicture = cutToPicture(uncut);
    const QRectF picture(QPointF(0, 0), QSizeF(uncut.pictureSize));
    // A line of a pixel or two needs that much inside the picture to be seen.
    const QRectF seen = picture.adjusted(1.5, 1.5, -1.5, -1.5);
    const auto sideSeen = [&](QPointF a, QPointF b) {
        return seen.contains(toPicture.map(a)) && seen.contains(toPicture.map(b));
    };
    const double cw = g.cellWidth();
    const double ch = g.cellHeight();
    for (int r = 1; r <= cut.cells.down(); ++r) {
        for (int c = 1; c <= cut.cells.across(); ++c) {
            // Only a cell beside a letter cell would lengthen or join a word as a letter cell.
            if (cut.cells.kind({c, r}) != CellKind::Absent ||
                !(cut.cells.isLetter({c - 1, r}) || cut.cells.isLetter({c + 1, r}) ||
                  cut.cells.isLetter({c, r - 1}) || cut.cells.isLetter({c, r + 1})))
                continue;
            const QRectF cell(g.rect.left() + (c - 1) * cw, g.rect.top() + (r - 1) * ch, cw, ch);
            const bool seenWhole =
                (r > 1 || sideSeen(cell.topLeft(), cell.topRight())) &&
                (r < cut.cells.down() || sideSeen(cell.bottomLeft(), cell.bottomRight())) &&
                (c > 1 || sideSeen(cell.topLeft(), cell.bottomLeft())) &&
                (c < cut.cells.across() || sideSeen(cell.topRight(), cell.bottomRight()));
            if (!seenWhole)
                cells.append({c, r});
        }
    }
    return cells;
}

} // namespace

Marking markPicture(const QImage& picture, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut) {
    std::optional<GridGeometry> uncut;
    CutReading<GridReading> read =
        readOfferingCut(picture, &readGrid, [&](const GridReading& reading) {
            uncut = reading.geometry;
            return acceptCut(reading);
        });
    Marking marking;
    marking.picture = std::move(read.picture);
    marking.cut = read.cut;
    marking.reading = std::move(read.reading);
    if (read.declined) {
        marking.refusal = MarkingRefusal::CutDeclined;
        return marking;
    }
    if (read.cut && uncut && marking.reading.ok()) {
        const QList<Cell> unseen = cellsPastTheEdge(marking.reading, *uncut);
        if (!unseen.isEmpty()) {
            marking.reading.error = GridReadError::PastTheEdge;
            marking.reading.uncertain = unseen;
        }
    }
    if (!marking.reading.ok()) {
        marking.refusal = MarkingRefusal::Reading;
        return marking;
    }
    // The cut grid is measured from its own edges; one that still does not fill its picture
    // would place every word in the wrong cells.
    if (!marking.reading.geometry || !marking.reading.geometry->fillsPicture()) {
        marking.refusal = MarkingRefusal::CutFailed;
        return marking;
    }
    marking.counts = marking.reading.geometry->counts;
    // The numbers printed in the cells must confirm every start the plan makes.
    marking.plan = planFromPicture(marking.picture, marking.reading, across, down);
    marking.refusal = MarkingRefusal::None;
    return marking;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/Marking.h"

#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/PicturePlan.h"
#include "logic/gridreading/PrintedNumbers.h"

#include <QLineF>
#include <QRectF>
#include <QTransform>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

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

// Cells read as blank paper whose outer side lies on the edge of the picture given or past it,
// beside a letter cell or another such cell: the edge may have taken that side's line (the paper
// beyond it is the cut's own white), so a letter cell there looks like blank paper. They are not
// seen. (A cell beside neither would join no word as a letter cell.) Row by row.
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
    const GridCells& kinds = cut.cells;
    QList<Cell> unseen;
    for (int r = 1; r <= kinds.down(); ++r) {
        for (int c = 1; c <= kinds.across(); ++c) {
            if (kinds.kind({c, r}) != CellKind::Absent)
                continue;
            const QRectF cell(g.rect.left() + (c - 1) * cw, g.rect.top() + (r - 1) * ch, cw, ch);
            const bool seenWhole =
                (r > 1 || sideSeen(cell.topLeft(), cell.topRight())) &&
                (r < kinds.down() || sideSeen(cell.bottomLeft(), cell.bottomRight())) &&
                (c > 1 || sideSeen(cell.topLeft(), cell.bottomLeft())) &&
                (c < kinds.across() || sideSeen(cell.topRight(), cell.bottomRight()));
            if (!seenWhole)
                unseen.append({c, r});
        }
    }
    const auto beside = [](const Cell& a, const Cell& b) {
        return std::abs(a.column - b.column) + std::abs(a.row - b.row) == 1;
    };
    for (bool grew = true; grew;) {
        grew = false;
        for (const Cell& c : unseen) {
            if (cells.contains(c))
                continue;
            const bool joins =
                kinds.isLetter({c.column - 1, c.row}) || kinds.isLetter({c.column + 1, c.row}) ||
                kinds.isLetter({c.column, c.row - 1}) || kinds.isLetter({c.column, c.row + 1}) ||
                std::any_of(cells.begin(), cells.end(),
                            [&](const Cell& o) { return beside(c, o); });
            if (joins) {
                cells.append(c);
                grew = true;
            }
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    return cells;
}

// The most unclear cells that are weighed every way: each way is a reading planned on its own,
// so the work doubles with every cell. Beyond it the reading is refused.
constexpr qsizetype MostUncertain = 6;

// How far a plan is from the clues and the printed numbers.
qsizetype misfits(const WordPlan& plan) {
    qsizetype n = plan.disagreements.size();
    for (const DirectionReport* r : {&plan.across, &plan.down})
        n += r->cluesWithoutWord.size() + r->wordsWithoutClue.size() + r->lengths.size();
    return n;
}

Cell step(Cell c, Direction direction, int by) {
    return direction == Direction::Across ? Cell{c.column + by, c.row} : Cell{c.column, c.row + by};
}

// The unclear cell nearest to a word's cells and the cells at its ends: the one that stopped it.
Cell nearestTo(const PlannedWord& w, const QList<Cell>& uncertain) {
    Cell nearest = uncertain.first();
    int best = std::numeric_limits<int>::max();
    for (const Cell& u : uncertain) {
        for (int k = -1; k <= w.length; ++k) {
            const Cell c = step(w.start, w.direction, k);
            const int d = std::abs(c.column - u.column) + std::abs(c.row - u.row);
            if (d < best) {
                best = d;
                nearest = u;
            }
        }
    }
    return nearest;
}

// The plan of a reading with a few unclear cells: every way of taking them (a letter cell, or
// blank: a block in a grid with blocks, paper in a freeform one) is planned with the printed
// numbers, and the ways that fit the clues and the numbers best are kept. The words they all
// place alike are placed; the others are left, each with the unclear cell that stopped it.
WordPlan planAroundUncertain(const QImage& picture, const GridReading& reading,
                             const QList<ClueEntry>& across, const QList<ClueEntry>& down) {
    const CellGrid<NumberMark> marks = readPrintedNumbers(picture, reading).forPlan();
    const CellKind blank =
        reading.cells.holds(CellKind::Block) ? CellKind::Block : CellKind::Absent;
    const QList<Cell>& uncertain = reading.uncertain;
    const std::size_t count = std::size_t{1} << uncertain.size();
    std::vector<GridCells> grids(count, reading.cells);
    std::vector<qsizetype> floors(count);
    for (std::size_t way = 0; way < count; ++way) {
        for (qsizetype i = 0; i < uncertain.size(); ++i)
            grids[way].kinds.at(uncertain[i].column - 1, uncertain[i].row - 1) =
                (way >> i) & 1 ? CellKind::Letter : blank;
        floors[way] = fewestDisagreements(grids[way], marks);
    }
    // Only the ways that fit best are kept, and a way fits no better than its disagreements
    // with the numbers: the ways are planned from the fewest disagreements up, side by side, and
    // those that cannot fit as well as one planned already are left out.
    std::vector<std::optional<WordPlan>> ways(count);
    std::vector<qsizetype> levels(floors);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const qsizetype level : levels) {
        if (level > fewest)
            break;
        std::vector<std::size_t> planned;
        for (std::size_t way = 0; way < count; ++way)
            if (floors[way] == level)
                planned.push_back(way);
        cv::parallel_for_(cv::Range(0, static_cast<int>(planned.size())),
                          [&](const cv::Range& range) {
                              for (int k = range.start; k < range.end; ++k) {
                                  const std::size_t way = planned[static_cast<std::size_t>(k)];
                                  ways[way] = planWords(grids[way], across, down, marks);
                              }
                          });
        for (const std::size_t way : planned)
            fewest = std::min(fewest, misfits(*ways[way]));
    }
    // Weighed in their order, as if every way were planned.
    QList<WordPlan> kept;
    for (std::optional<WordPlan>& plan : ways) {
        if (plan && misfits(*plan) == fewest)
            kept.append(std::move(*plan));
    }
    WordPlan plan = kept.first();
    plan.uncertain = uncertain;
    const auto inAll = [&](const PlannedWord& w) {
        return std::all_of(kept.begin(), kept.end(),
                           [&](const WordPlan& p) { return p.placements.contains(w); });
    };
    for (const WordPlan& p : kept) {
        for (const PlannedWord& w : p.placements) {
            DirectionReport& report = w.direction == Direction::Across ? plan.across : plan.down;
            if (inAll(w) || std::any_of(report.stopped.begin(), report.stopped.end(),
                                        [&](const StoppedWord& s) { return s.number == w.number; }))
                continue;
            report.cluesWithoutWord.removeAll(w.number);
            report.disagreeing.removeAll(w.number);
            report.undecided.removeAll(w.number);
            report.lengths.removeIf(
                [&](const LengthDisagreement& d) { return d.number == w.number; });
            report.stopped.append({w.number, nearestTo(w, uncertain)});
        }
    }
    plan.placements.removeIf([&](const PlannedWord& w) { return !inAll(w); });
    for (DirectionReport* report : {&plan.across, &plan.down})
        std::sort(report->stopped.begin(), report->stopped.end(),
                  [](const StoppedWord& a, const StoppedWord& b) { return a.number < b.number; });
    return plan;
}

// `cells` left unclear in `reading` too.
void leaveUnclear(GridReading& reading, const QList<Cell>& cells) {
    bool added = false;
    for (const Cell& c : cells) {
        CellKind& kind = reading.cells.kinds.at(c.column - 1, c.row - 1);
        if (kind == CellKind::Uncertain)
            continue;
        kind = CellKind::Uncertain;
        reading.uncertain.append(c);
        added = true;
    }
    if (!added)
        return;
    std::sort(reading.uncertain.begin(), reading.uncertain.end(), [](const Cell& a, const Cell& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    reading.error = GridReadError::UncertainCells;
}

// Whether the reading may still be planned: a few unclear cells, the rest read.
bool partlyClear(const GridReading& reading) {
    return reading.error == GridReadError::UncertainCells && reading.geometry &&
           !reading.uncertain.isEmpty() && reading.uncertain.size() <= MostUncertain;
}

} // namespace

WordPlan planMarked(const QImage& picture, const GridReading& reading,
                    const QList<ClueEntry>& across, const QList<ClueEntry>& down) {
    return reading.ok() ? planFromPicture(picture, reading, across, down)
                        : planAroundUncertain(picture, reading, across, down);
}

Marking markPicture(const QImage& picture, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut) {
    return markReading(picture, readGrid(picture), across, down, acceptCut);
}

Marking markReading(const QImage& picture, GridReading reading, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut) {
    std::optional<GridGeometry> uncut;
    CutReading<GridReading> read =
        offeringCut(picture, std::move(reading), &readGrid, [&](const GridReading& first) {
            uncut = first.geometry;
            return acceptCut(first);
        });
    Marking marking;
    marking.picture = std::move(read.picture);
    marking.cut = read.cut;
    marking.reading = std::move(read.reading);
    if (read.declined) {
        marking.refusal = MarkingRefusal::CutDeclined;
        return marking;
    }
    if (read.cut && uncut && (marking.reading.ok() || partlyClear(marking.reading))) {
        // Cells the edge may have taken the line of are unclear like any other: the words
        // they do not decide are still placed. Too many, and the grid runs past the picture.
        const QList<Cell> unseen = cellsPastTheEdge(marking.reading, *uncut);
        if (!unseen.isEmpty()) {
            GridReading& r = marking.reading;
            leaveUnclear(r, unseen);
            if (!partlyClear(r)) {
                r.error = GridReadError::PastTheEdge;
                r.uncertain = unseen;
            }
        }
    }
    if (!marking.reading.ok() && !partlyClear(marking.reading)) {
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
    marking.plan = planMarked(marking.picture, marking.reading, across, down);
    marking.refusal = MarkingRefusal::None;
    return marking;
}

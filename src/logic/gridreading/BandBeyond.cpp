// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/BandBeyond.h"

#include "logic/gridreading/CellSides.h"

#include <initializer_list>

namespace gridreading {
namespace {

// Whether [from, to) lies within the picture's length, a tenth of itself allowed either way.
bool inPicture(double from, double to, int length) {
    return from >= -0.1 * (to - from) && to <= length + 0.1 * (to - from);
}

// One band beyond the grid: the row (`rows`) or column `band`, -1 or the count.
struct Band {
    bool rows = false;
    int band = 0;
};

bool bandHoldsCell(const LocatedGrid& g, const SideMeter& meter, double line, double ink, Band b) {
    const Lines& lines = b.rows ? g.rows : g.columns;
    const int length = b.rows ? g.picture.height : g.picture.width;
    if (!inPicture(lines.start + b.band * lines.cell, lines.start + (b.band + 1) * lines.cell,
                   length))
        return false;
    const int outer = b.band < 0 ? b.band : b.band + 1;
    const bool cut = !inPicture(lines.start + (outer - 0.35) * lines.cell,
                                lines.start + (outer + 0.35) * lines.cell, length);
    // A side on the picture's edge may have lost a part of its line to the edge: a faint line
    // counts there.
    const auto drawn = [&](double v, bool edge) {
        return line >= 0.08 * ink && v >= (edge ? NoLineShare : LineShare) * line;
    };
    // The sides between the band's cells, and a cell's side away from the grid.
    const auto between = [&](int k) {
        return b.rows ? drawn(meter.vertical(k, b.band, Unbroken), meter.verticalCut(k))
                      : drawn(meter.horizontal(b.band, k, Unbroken), meter.horizontalCut(k));
    };
    const auto away = [&](int i) {
        return b.rows ? drawn(meter.horizontal(i, outer, Unbroken), meter.horizontalCut(outer))
                      : drawn(meter.vertical(outer, i, Unbroken), meter.verticalCut(outer));
    };
    // The grid's own outer line on this side.
    const int own = b.band < 0 ? 0 : b.band;
    const auto closing = [&](int i) {
        return b.rows ? drawn(meter.horizontal(i, own, Unbroken), meter.horizontalCut(own))
                      : drawn(meter.vertical(own, i, Unbroken), meter.verticalCut(own));
    };
    const int cells = b.rows ? g.columns.count : g.rows.count;
    bool closed = true;
    int held = 0;
    for (int i = 0; i < cells; ++i) {
        closed = closed && closing(i);
        if (between(i) && between(i + 1) && (cut || away(i)))
            ++held;
    }
    // A side closed by an unbroken line all along is the grid's outline: the grid goes on beyond
    // it only if most of the band does, and letters of a heading or of clues set close to the
    // grid, whose strokes can pass for the sides of a cell here and there, do not. A side that is
    // not closed (a freeform grid's) goes on with a single cell.
    return closed ? 2 * held >= cells : held > 0;
}

} // namespace

bool drawnBeyond(const LocatedGrid& g, const SideMeter& meter, double line, double ink) {
    for (const Band band :
         {Band{true, -1}, Band{true, g.rows.count}, Band{false, -1}, Band{false, g.columns.count}})
        if (bandHoldsCell(g, meter, line, ink, band))
            return true;
    return false;
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CellRules.h"

#include "logic/gridreading/CellSides.h"

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace gridreading {

// Checks the kinds told cell by cell against what holds for a grid as a whole. The line queries
// build on one another, from a search along one row or column up to a look over the whole grid.
// The two corrections work on their own copy of the cells and only ever turn a kind into
// Uncertain, one from the sides of outer letter cells, the other from connected pieces of blank
// cells. Queries count cells from 1, as Cell does, while the corrections index the kinds and sides
// from 0.
bool lineHolds(const GridCells& cells, bool row, int index, std::initializer_list<CellKind> kinds) {
    const int n = row ? cells.across() : cells.down();
    for (int i = 1; i <= n; ++i) {
        const CellKind kind = cells.kind(row ? Cell{i, index} : Cell{index, i});
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return true;
    }
    return false;
}

// Uncertain counts as drawn here, so a line with a single untold cell is not blank. An index
// outside the grid reads as absent all along, hence blank.
bool blankLine(const GridCells& cells, bool row, int index) {
    return !lineHolds(cells, row, index, {CellKind::Letter, CellKind::Block, CellKind::Uncertain});
}

bool hasBlankLine(const GridCells& cells) {
    for (int r = 1; r <= cells.down(); ++r)
        if (blankLine(cells, true, r))
            return true;
    for (int c = 1; c <= cells.across(); ++c)
        if (blankLine(cells, false, c))
            return true;
    return false;
}

GridCells withOuterCellsChecked(GridCells cells, const SideMeter& meter, double line,
                                EdgeFlags edgeCut) {
    const int across = cells.across();
    const int down = cells.down();
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            CellKind& kind = cells.kinds.at(c, r);
            const bool outer = r == 0 || c == 0 || r + 1 == down || c + 1 == across;
            if (kind != CellKind::Letter || !outer)
                continue;
            // In the same order as `sides` below: left, right, top, bottom. A corner cell can have
            // two of them cut.
            const bool cut[] = {c == 0 && edgeCut[LeftEdge], c + 1 == across && edgeCut[RightEdge],
                                r == 0 && edgeCut[TopEdge], r + 1 == down && edgeCut[BottomEdge]};
            const int sides[] = {meter.vertical(c, r, Unbroken), meter.vertical(c + 1, r, Unbroken),
                                 meter.horizontal(c, r, Unbroken),
                                 meter.horizontal(c, r + 1, Unbroken)};
            // The sides towards the grid's inside are tested too, and one weak side is enough to
            // make the cell uncertain.
            for (int i = 0; i < 4; ++i)
                if (!cut[i] && sides[i] < LineShare * line)
                    kind = CellKind::Uncertain;
        }
    }
    return cells;
}

namespace {

// The blank cells outside a shaped grid's outline: each piece of absent cells that reaches the
// grid's edge, of two cells or more, none of whose sides but those towards drawn cells holds a
// line.
CellGrid<bool> outsideOutline(const GridCells& cells, const CellSides& sides) {
    const int across = cells.across();
    const int down = cells.down();
    const double noLine = NoLineShare * sides.line;
    const auto absent = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < across && r < down &&
               cells.kinds.at(c, r) == CellKind::Absent;
    };
    CellGrid<bool> outside(across, down, false);
    CellGrid<bool> seen(across, down, false);
    for (int r0 = 0; r0 < down; ++r0) {
        for (int c0 = 0; c0 < across; ++c0) {
            if (!absent(c0, r0) || seen.at(c0, r0))
                continue;
            std::vector<std::pair<int, int>> piece{{c0, r0}};
            seen.at(c0, r0) = true;
            bool edge = false;
            bool clear = true;
            // The piece grows while it is walked, so the loop goes by index and copies each cell
            // out: appending may move the storage.
            for (std::size_t i = 0; i < piece.size(); ++i) {
                const auto [c, r] = piece[i];
                // Left, right, top, bottom: the neighbour and the side between.
                const std::array<std::tuple<int, int, double>, 4> around = {
                    std::tuple{c - 1, r, sides.vertical.at(c, r)},
                    std::tuple{c + 1, r, sides.vertical.at(c + 1, r)},
                    std::tuple{c, r - 1, sides.horizontal.at(c, r)},
                    std::tuple{c, r + 1, sides.horizontal.at(c, r + 1)}};
                for (const auto& [nc, nr, side] : around) {
                    const bool beyond = nc < 0 || nr < 0 || nc >= across || nr >= down;
                    edge = edge || beyond;
                    // A side towards a drawn cell holds that cell's own line and says nothing
                    // against the piece.
                    if (!beyond && !absent(nc, nr))
                        continue;
                    // A line found here does not end the walk: the cells left over would later
                    // start a piece of their own, which might pass without that line.
                    clear = clear && side <= noLine;
                    if (!beyond && !seen.at(nc, nr)) {
                        seen.at(nc, nr) = true;
                        piece.emplace_back(nc, nr);
                    }
                }
            }
            // A lone blank cell at the edge is not enough, and neither is a piece shut in by drawn
            // cells, however large.
            if (edge && clear && piece.size() >= 2)
                for (const auto& [c, r] : piece)
                    outside.at(c, r) = true;
        }
    }
    return outside;
}

} // namespace

GridCells withLostCellsUncertain(GridCells cells, const CellSides& sides) {
    // Without blocks the absent cells are left as they are: a freeform grid has blank paper
    // between its words.
    if (!cells.holds(CellKind::Block))
        return cells;
    // Worked out in full before any kind changes, since a cell turned uncertain would split the
    // piece it belongs to.
    const CellGrid<bool> outside = outsideOutline(cells, sides);
    for (int r = 0; r < cells.down(); ++r)
        for (int c = 0; c < cells.across(); ++c)
            if (cells.kinds.at(c, r) == CellKind::Absent && !outside.at(c, r))
                cells.kinds.at(c, r) = CellKind::Uncertain;
    return cells;
}

QList<Cell> uncertainCells(const GridCells& cells) {
    QList<Cell> uncertain;
    for (int r = 1; r <= cells.down(); ++r)
        for (int c = 1; c <= cells.across(); ++c)
            if (cells.kind({c, r}) == CellKind::Uncertain)
                uncertain.append({c, r});
    return uncertain;
}

} // namespace gridreading

#include "logic/gridreading/CellRules.h"

#include "logic/gridreading/CellSides.h"

namespace gridreading {

bool lineHolds(const GridCells& cells, bool row, int index, std::initializer_list<CellKind> kinds) {
    const int n = row ? cells.across() : cells.down();
    for (int i = 1; i <= n; ++i) {
        const CellKind kind = cells.kind(row ? Cell{i, index} : Cell{index, i});
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            return true;
    }
    return false;
}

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
            const bool cut[] = {c == 0 && edgeCut[LeftEdge], c + 1 == across && edgeCut[RightEdge],
                                r == 0 && edgeCut[TopEdge], r + 1 == down && edgeCut[BottomEdge]};
            const int sides[] = {meter.vertical(c, r, Unbroken), meter.vertical(c + 1, r, Unbroken),
                                 meter.horizontal(c, r, Unbroken),
                                 meter.horizontal(c, r + 1, Unbroken)};
            for (int i = 0; i < 4; ++i)
                if (!cut[i] && sides[i] < LineShare * line)
                    kind = CellKind::Uncertain;
        }
    }
    return cells;
}

GridCells withLostCellsUncertain(GridCells cells) {
    if (!cells.holds(CellKind::Block))
        return cells;
    for (int r = 0; r < cells.down(); ++r)
        for (int c = 0; c < cells.across(); ++c)
            if (cells.kinds.at(c, r) == CellKind::Absent)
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

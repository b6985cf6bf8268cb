#pragma once

#include "logic/grid/Cells.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// A grid of cells written as rows of characters: '#' a letter cell, '.' a block, ' ' an absent
// cell, '?' an uncertain one; short rows are filled with absent cells.
inline GridCells gridCellsFromRows(const QStringList& rows) {
    GridCells cells;
    cells.down = static_cast<int>(rows.size());
    for (const QString& row : rows)
        cells.across = std::max(cells.across, static_cast<int>(row.size()));
    for (const QString& row : rows) {
        for (int c = 0; c < cells.across; ++c) {
            const QChar ch = c < row.size() ? row[c] : QLatin1Char(' ');
            cells.kinds.append(ch == QLatin1Char('#')   ? CellKind::Letter
                               : ch == QLatin1Char('.') ? CellKind::Block
                               : ch == QLatin1Char('?') ? CellKind::Uncertain
                                                        : CellKind::Absent);
        }
    }
    return cells;
}

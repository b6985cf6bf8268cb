// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// A grid of cells written as rows of characters: '#' a letter cell, '.' a block, ' ' an absent
// cell, '?' an uncertain one; short rows are filled with absent cells.
inline GridCells gridCellsFromRows(const QStringList& rows) {
    int across = 0;
    for (const QString& row : rows)
        across = std::max(across, static_cast<int>(row.size()));
    GridCells cells{CellGrid<CellKind>(across, static_cast<int>(rows.size()))};
    for (int r = 0; r < cells.down(); ++r) {
        for (int c = 0; c < across; ++c) {
            const QChar ch = c < rows[r].size() ? rows[r][c] : QLatin1Char(' ');
            cells.kinds.at(c, r) = ch == QLatin1Char('#')   ? CellKind::Letter
                                   : ch == QLatin1Char('.') ? CellKind::Block
                                   : ch == QLatin1Char('?') ? CellKind::Uncertain
                                                            : CellKind::Absent;
        }
    }
    return cells;
}

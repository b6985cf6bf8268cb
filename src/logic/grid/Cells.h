// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>

#include <cstddef>

// The words every part of the program uses about a crossword grid: its two directions, a cell,
// what a cell holds, and a grid of values with one per cell. Picture reading, word finding and
// word marking all speak it, so none needs another's rules to name a cell.

enum class Direction { Across, Down };

// A cell of the grid, 1-based, as the placement lists hold it.
struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// What a cell of the grid holds. A block is filled (black or grey); an absent cell is blank
// paper outside the drawn cells, as freeform crosswords leave them.
enum class CellKind { Letter, Block, Absent, Uncertain };

// Whether a letter cell carries the number that a printed crossword puts in the first cell of
// every word, and in no other: read from the picture, or not told.
enum class NumberMark { NoNumber, Number, Unsure };

// One value per cell, row by row. at() is 0-based (column, row); the caller keeps inside.
template <typename T> class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int across, int down, const T& value = T{})
        : across_(across), down_(down),
          values_(static_cast<qsizetype>(across) * static_cast<qsizetype>(down), value) {}

    int across() const { return across_; }
    int down() const { return down_; }
    bool contains(int column, int row) const {
        return column >= 0 && row >= 0 && column < across_ && row < down_;
    }
    T& at(int column, int row) { return values_[index(column, row)]; }
    const T& at(int column, int row) const { return values_[index(column, row)]; }
    // Row by row.
    const QList<T>& values() const { return values_; }

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

private:
    qsizetype index(int column, int row) const {
        return static_cast<qsizetype>(row) * across_ + column;
    }
    int across_ = 0;
    int down_ = 0;
    QList<T> values_;
};

// The kinds of a grid's cells.
struct GridCells {
    CellGrid<CellKind> kinds;

    int across() const { return kinds.across(); }
    int down() const { return kinds.down(); }
    // `cell` is 1-based; a cell outside the grid is absent.
    CellKind kind(Cell cell) const {
        if (!kinds.contains(cell.column - 1, cell.row - 1))
            return CellKind::Absent;
        return kinds.at(cell.column - 1, cell.row - 1);
    }
    bool isLetter(Cell cell) const { return kind(cell) == CellKind::Letter; }
    bool holds(CellKind kind) const { return kinds.values().contains(kind); }
    friend bool operator==(const GridCells&, const GridCells&) = default;
};

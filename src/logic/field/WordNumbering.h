// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <QList>

// The words of a read grid and their numbers, in the two ways crosswords number them.

// A run of two or more letter cells across or down.
struct GridWord {
    Direction direction = Direction::Across;
    Cell start; // 1-based, as the placement lists hold it
    int length = 0;
    friend bool operator==(const GridWord&, const GridWord&) = default;
};

// Across words row by row, each row from the left; then down words in the same order of their
// first cells.
QList<GridWord> gridWords(const GridCells& cells);

// Shared: the cells that start a word, taken row by row from the top left, are numbered 1, 2, 3
// …, an across and a down word starting in one cell sharing its number. Separate: the across
// words are numbered 1, 2, 3 … row by row from the top left, and the down words likewise, by
// their first cells row by row from the top, left to right in a row.
enum class Numbering { Shared, Separate };

struct NumberedWord {
    int number = 0;
    GridWord word;
    friend bool operator==(const NumberedWord&, const NumberedWord&) = default;
};

QList<NumberedWord> numberWords(const QList<GridWord>& words, Numbering numbering);

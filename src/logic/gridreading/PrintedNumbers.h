// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"
#include "logic/gridreading/GridReading.h"

class QImage;

// The numbers a printed crossword puts in the first cell of every word, as the picture shows
// them: not the digits, only whether a cell carries a number. A number is a few small dark
// marks in a top corner of the cell, apart from the cell's lines; anything else inked in the
// cell (a letter written in, a drawing, a stain, a faint trace in the corner) leaves it untold.

// The top corner of its cells that a picture prints the numbers in.
enum class NumberCorner { Left, Right };

struct PrintedNumbers {
    // The picture numbers the first cells of its words; when not, the marks say nothing about
    // the words (some generators draw no numbers).
    bool printed = false;
    NumberCorner corner = NumberCorner::Left;
    // Every cell of the grid read: letter and uncertain cells as read from the picture, other
    // cells NoNumber. Empty when the grid's cells are too small to tell.
    CellGrid<NumberMark> marks;
    // What the plan is given: the marks where the picture prints numbers, else none.
    CellGrid<NumberMark> forPlan() const { return printed ? marks : CellGrid<NumberMark>{}; }
};

// The marks of the cells of `reading` (its geometry places the cells in `image`). Whether the
// picture prints numbers at all, and in which corner, is decided from the cells that start a
// word in the reading: most of them carry a mark in one corner where the picture prints numbers.
PrintedNumbers readPrintedNumbers(const QImage& image, const GridReading& reading);

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/WordPlan.h"

#include <utility>

// The steps of the plan shared by its two files: the plan of a grid as read (WordPlan.cpp) and
// the plan that must agree with the numbers printed in the picture (WordPlanNumbers.cpp).
namespace wordplan {

struct Candidate {
    WordPlan plan;
    int numberDifferences = 0;
    int lengthDifferences = 0;
};

Candidate planWith(const QList<NumberedWord>& words, Numbering numbering,
                   const QList<ClueEntry>& across, const QList<ClueEntry>& down);

struct Scored {
    WordPlan plan;
    std::pair<int, int> differences; // numbers, then answers' lengths
};

// The numbering that fits the clues best, shared on a tie.
Scored bestNumbering(const GridCells& cells, const QList<ClueEntry>& across,
                     const QList<ClueEntry>& down);

bool drawnOnBlankPaper(const GridCells& cells);
QList<Cell> closedInCells(const GridCells& cells);
CellKind& kindAt(GridCells& cells, Cell c);

// The plan when the picture prints its numbers: every word it places agrees with them.
WordPlan planByNumbers(const GridCells& cells, const QList<ClueEntry>& across,
                       const QList<ClueEntry>& down, const CellGrid<NumberMark>& marks);

} // namespace wordplan

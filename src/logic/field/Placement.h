// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of word marking, free of any window: which cell a click hits, the start and length
// of a marked word, whether it fits the field and whether it overlaps a placed word. Across and
// down are one implementation; a cell is projected onto the word's direction ("along") and the
// line the word lies in.

// A cell seen from a direction: its place along the word and the line (row across, column
// down) that holds the word.
struct LineCell {
    int along = 0;
    int line = 0;
};

LineCell project(Direction direction, Cell cell);

// The cell under a picture point: column = trunc(x / cellWidth) + 1, row likewise. The cell
// sizes are expected to be positive; other values still give a defined cell.
Cell cellAt(double x, double y, double cellWidth, double cellHeight);

// A row of a placement list as the rules see it.
struct PlacedWord {
    int number = 0;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> lword;
};

enum class PlacementVerdict {
    Placed,
    EmptyList,      // no word is selected: the list has no rows
    HeightError,    // across: the end cell is not in the start row
    WidthError,     // down: the end cell is not in the start column
    NegativeLength, // the end cell lies before the start cell (or a length below 1)
    OutOfBounds,    // the word would run past the last cell of the field
    Overlap,        // the word shares a cell with a placed word; see overlapNumber
};

struct PlacementResult {
    PlacementVerdict verdict = PlacementVerdict::Placed;
    Cell start;
    int length = 0;
    int overlapNumber = 0; // the word it overlaps, for PlacementVerdict::Overlap

    bool placed() const { return verdict == PlacementVerdict::Placed; }
};

// Marking mode: the word runs from the start cell to the clicked end cell. It must stay in one
// line and hold at least one cell.
PlacementResult markedWord(Direction direction, Cell start, Cell end);

// The bound: the word must end at or before the last cell along its direction. The cell across
// the direction is not compared with the counts.
bool fitsField(Direction direction, Cell start, int length, int countG, int countV);

// The first word of the list (in list order) of the same direction and line that shares at
// least one cell with the new word. The caller leaves out the word being placed (its position
// is cleared while it is placed again); rows without a start take no part.
std::optional<int> firstOverlap(Direction direction, Cell start, int length,
                                const QList<PlacedWord>& words);

// The bound, then the overlap, for a word whose start and length are known.
PlacementResult checkPlacement(Direction direction, Cell start, int length, int countG, int countV,
                               const QList<PlacedWord>& words);

// The error text shown for a refusal (empty for a placement).
QString placementMessage(const PlacementResult& result, Direction direction);

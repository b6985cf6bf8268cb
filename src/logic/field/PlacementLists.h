// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/Placement.h"
#include "logic/field/WordPlan.h"

#include <QList>

class MemTable;

// The operations on a placement list (Number, X, Y, LWord) over the in-memory table. Each move
// of the list runs its after-scroll reaction unless said otherwise.

// Rebuilds the list with one row per clue, in the clue table's order: the clue's number, and in
// answer mode (hasAnswers) the length of its answer. Neither the views nor the after-scroll
// reaction follow the rebuilding; the list ends on its first row.
void fillPlacements(MemTable& list, MemTable& clues, bool hasAnswers);

// What a rebuilding kept of the marks made before it.
struct KeptMarks {
    int kept = 0;
    QList<int> dropped; // the numbers of the words that lost their marks, in the old list's order
    friend bool operator==(const KeptMarks&, const KeptMarks&) = default;
};

// Rebuilds the list as fillPlacements does, but a row whose clue keeps its number and, in answer
// mode, its word's length keeps its mark: the start and, in marking mode, the length (the end).
// Rows of equal numbers pair up in their order. The list ends on its first row without a start,
// or at its end when every row has one; neither the views nor the after-scroll reaction follow
// the rebuilding.
KeptMarks refillPlacements(MemTable& list, MemTable& clues, bool hasAnswers);

// Removes the starts, and in marking mode the lengths, of every row; the list ends on its first
// row.
void clearPlacements(MemTable& list, bool hasAnswers);

// Whether a row of the list has a start; the list ends on the row that was current before.
bool hasStart(MemTable& list);

// Removes the placement of the list's current row: its start, and in marking mode (no answers)
// its length too, which only the marking gave it.
void removePlacement(MemTable& list, bool hasAnswers);

// The rows of a placement list as the rules see them, read without moving the list, so neither
// the grid nor the list's after-scroll reaction notices the reading.
QList<PlacedWord> placedWords(const MemTable& list);

// The list's clues for the planning of the words read from the picture: every row's number,
// and in answer mode its answer's length. Read without moving the list.
QList<ClueEntry> placementClues(const MemTable& list, bool hasAnswers);

// Gives the rows of the list the planned words of its direction, each word to the first row of
// its number still without one: the start, and in marking mode the length (in answer mode the
// length stays the answer's). The list then stands on its first row without a start, or at its
// end when every row has one. Neither the views nor the after-scroll reaction follow the
// single steps.
void applyPlannedWords(MemTable& list, Direction direction, const QList<PlannedWord>& words,
                       bool hasAnswers);

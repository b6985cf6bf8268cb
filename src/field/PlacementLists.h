#pragma once

#include "field/Placement.h"

#include <QList>

class MemTable;

// Removes the placement of the list's current row: its start, and in marking mode (no answers)
// its length too, which only the marking gave it.
void removePlacement(MemTable& list, bool hasAnswers);

// The rows of a placement list as the rules see them, read without moving the list, so neither
// the grid nor the list's after-scroll reaction notices the reading.
QList<PlacedWord> placedWords(const MemTable& list);

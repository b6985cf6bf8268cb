#pragma once

class MemTable;

// Removes the placement of the list's current row: its start, and in marking mode (no answers)
// its length too, which only the marking gave it.
void removePlacement(MemTable& list, bool hasAnswers);

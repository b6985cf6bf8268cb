// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/WordNumbering.h"
#include "logic/grid/Cells.h"

#include <QList>

#include <optional>

// The plan that places the clues of both tables on the words of a read grid: a pure function, so
// that the field window only applies the plan and shows its report.

// A clue as the tables hold it: its number, and in answer mode its answer's length.
struct ClueEntry {
    int number = 0;
    std::optional<int> answerLength;
};

struct PlannedWord {
    Direction direction = Direction::Across;
    int number = 0;
    Cell start;
    int length = 0; // the word's length in the picture
    friend bool operator==(const PlannedWord&, const PlannedWord&) = default;
};

struct LengthDisagreement {
    int number = 0;
    int answerLength = 0;
    int wordLength = 0;
    friend bool operator==(const LengthDisagreement&, const LengthDisagreement&) = default;
};

// A word not placed because a cell the picture leaves unclear decides its start or length (or
// its number): the clue's number and that cell.
struct StoppedWord {
    int number = 0;
    Cell cell;
    friend bool operator==(const StoppedWord&, const StoppedWord&) = default;
};

// What could not be placed in one direction.
struct DirectionReport {
    QList<int> cluesWithoutWord; // clue numbers with no word of that number in the picture
    QList<NumberedWord> wordsWithoutClue;
    QList<LengthDisagreement> lengths; // answer mode: not placed
    // Not placed: the picture may be read more than one way that fits the clues, and these
    // clues' words differ between them.
    QList<int> undecided;
    // Not placed: the word's start or length depends on cells where the numbers printed in the
    // picture and the grid read disagree.
    QList<int> disagreeing;
    // Not placed: the word differs with what the unclear cells of the picture are.
    QList<StoppedWord> stopped;
    bool empty() const {
        return cluesWithoutWord.isEmpty() && wordsWithoutClue.isEmpty() && lengths.isEmpty() &&
               undecided.isEmpty() && disagreeing.isEmpty() && stopped.isEmpty();
    }
    friend bool operator==(const DirectionReport&, const DirectionReport&) = default;
};

// A cell where the numbers printed in the picture and the grid read disagree: a number printed
// in a cell where no word starts in the grid read, or a word starting where none is printed.
struct NumberDisagreement {
    Cell cell;
    bool numberPrinted = false;
    friend bool operator==(const NumberDisagreement&, const NumberDisagreement&) = default;
};

struct WordPlan {
    Numbering numbering = Numbering::Shared;
    // Both ways of numbering match the clues alike but place them differently: the plan follows
    // the shared numbering and the report says so.
    bool ambiguous = false;
    QList<PlannedWord> placements; // across in clue order, then down
    DirectionReport across;
    DirectionReport down;
    QList<NumberDisagreement> disagreements; // row by row
    // Cells the picture leaves unclear (a pencilled letter, a stain): the words placed are the
    // same whatever they are. Row by row.
    QList<Cell> uncertain;
    // Every clue placed, nothing to tell the user.
    bool complete() const {
        return !ambiguous && across.empty() && down.empty() && disagreements.isEmpty() &&
               uncertain.isEmpty();
    }
};

// The numbering whose numbers match the clue numbers of both tables exactly (in answer mode,
// also the answers' lengths) is used; else the one with fewer differences, shared on a tie.
// Every clue with a word of its number and direction is planned, except in answer mode where
// the lengths disagree. In a freeform grid a letter cell closed in by letter cells on all four
// sides may be blank paper drawn the same way: when the clues fit the grid better with such
// cells blank, they are planned that way; when they fit it with either of several such cells
// blank, only the clues placed alike every way are planned.
//
// `printedNumbers`, when given (one mark per cell of `cells`), are the numbers the picture
// prints in the first cells of its words. The grid's words must then start exactly where
// numbers are printed: closed in cells are taken for letter cells or blank paper as the numbers
// say; a word starting where no number is printed is not a word, a number where no word starts
// in the grid read is one the reading missed. Where the two still disagree, the numbers that
// follow are tried both ways against the clues, and no word whose start or length depends on
// those cells is planned. The same holds for grids with blocks.
WordPlan planWords(const GridCells& cells, const QList<ClueEntry>& across,
                   const QList<ClueEntry>& down, const CellGrid<NumberMark>& printedNumbers = {});

// At most as many as planWords(cells, …, printedNumbers).disagreements, whatever the clues: a
// caller weighing many readings of one picture can leave out those that cannot fit better than
// one already planned. Exact for a grid with blocks; nothing is known beforehand of a freeform one.
qsizetype fewestDisagreements(const GridCells& cells, const CellGrid<NumberMark>& printedNumbers);

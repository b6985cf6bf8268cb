// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/WordNumbering.h"
#include "logic/field/WordPlan.h"
#include "logic/grid/Cells.h"

#include <QList>

#include <map>
#include <optional>
#include <utility>

// The clues of a grid as a crossword's tables would hold them (numbers only, or with the
// answers' lengths), and where each clue's word truly stands, to tell a right placement from a
// wrong one.
struct Clues {
    QList<ClueEntry> across;
    QList<ClueEntry> down;
    std::map<std::pair<Direction, int>, PlannedWord> truth;
};

inline Clues cluesOf(const GridCells& cells, Numbering numbering, bool answers) {
    Clues clues;
    for (const NumberedWord& n : numberWords(gridWords(cells), numbering)) {
        const ClueEntry entry{n.number, answers ? std::optional<int>(n.word.length) : std::nullopt};
        (n.word.direction == Direction::Across ? clues.across : clues.down).append(entry);
        clues.truth[{n.word.direction, n.number}] = {n.word.direction, n.number, n.word.start,
                                                     n.word.length};
    }
    return clues;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/WordNumbering.h"

#include <algorithm>
#include <map>

QList<GridWord> gridWords(const GridCells& cells) {
    QList<GridWord> words;
    for (const Direction direction : {Direction::Across, Direction::Down}) {
        for (int row = 1; row <= cells.down(); ++row) {
            for (int column = 1; column <= cells.across(); ++column) {
                const Cell start{column, row};
                const Cell before =
                    direction == Direction::Across ? Cell{column - 1, row} : Cell{column, row - 1};
                if (!cells.isLetter(start) || cells.isLetter(before))
                    continue;
                int length = 0;
                for (Cell c = start; cells.isLetter(c); ++length)
                    c = direction == Direction::Across ? Cell{c.column + 1, c.row}
                                                       : Cell{c.column, c.row + 1};
                if (length >= 2)
                    words.append({direction, start, length});
            }
        }
    }
    return words;
}

QList<NumberedWord> numberWords(const QList<GridWord>& words, Numbering numbering) {
    // Reading order of the first cells: row by row, left to right.
    const auto order = [](const GridWord& a, const GridWord& b) {
        return std::pair(a.start.row, a.start.column) < std::pair(b.start.row, b.start.column);
    };
    QList<GridWord> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), order);
    QList<NumberedWord> numbered;
    if (numbering == Numbering::Shared) {
        std::map<std::pair<int, int>, int> numbers;
        for (const GridWord& w : sorted) {
            const auto key = std::pair(w.start.row, w.start.column);
            auto it = numbers.find(key);
            if (it == numbers.end())
                it = numbers.emplace(key, static_cast<int>(numbers.size()) + 1).first;
            numbered.append({it->second, w});
        }
    } else {
        int across = 0;
        int down = 0;
        for (const GridWord& w : sorted)
            numbered.append({w.direction == Direction::Across ? ++across : ++down, w});
    }
    // Across words first, then down, each by number.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const NumberedWord& a, const NumberedWord& b) {
                         return std::pair(a.word.direction == Direction::Down, a.number) <
                                std::pair(b.word.direction == Direction::Down, b.number);
                     });
    return numbered;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/WordNumbering.h"

#include <algorithm>
#include <map>
#include <vector>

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
    // The words mostly come as a few runs already in that order (gridWords gives the across
    // words, then the down words): merging the runs in turn sorts them stably in linear time.
    QList<GridWord> sorted = words;
    constexpr int MostRuns = 8;
    std::vector<qsizetype> ends;
    for (auto at = sorted.cbegin(); at != sorted.cend() && ends.size() <= MostRuns;) {
        at = std::is_sorted_until(at, sorted.cend(), order);
        ends.push_back(at - sorted.cbegin());
    }
    if (ends.size() > MostRuns) {
        std::stable_sort(sorted.begin(), sorted.end(), order);
    } else {
        for (std::size_t k = 1; k < ends.size(); ++k)
            std::inplace_merge(sorted.begin(), sorted.begin() + ends[k - 1],
                               sorted.begin() + ends[k], order);
    }
    // Across words first, then down, each by number: numbered in reading order, each
    // direction's words come in the order of their numbers.
    QList<NumberedWord> numbered;
    QList<NumberedWord> down;
    numbered.reserve(sorted.size());
    down.reserve(sorted.size());
    int number = 0;
    int across = 0;
    int downs = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const GridWord& w = sorted[i];
        const bool isAcross = w.direction == Direction::Across;
        // In reading order the words of one first cell come together.
        if (numbering == Numbering::Shared && (i == 0 || w.start != sorted[i - 1].start))
            ++number;
        const int n = numbering == Numbering::Shared ? number : isAcross ? ++across : ++downs;
        (isAcross ? numbered : down).append({n, w});
    }
    numbered.append(down);
    return numbered;
}

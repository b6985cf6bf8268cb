// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/WordPlan.h"

#include "logic/field/WordPlanSteps.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace wordplan {

Candidate planWith(const QList<NumberedWord>& words, Numbering numbering,
                   const QList<ClueEntry>& across, const QList<ClueEntry>& down) {
    Candidate candidate;
    candidate.plan.numbering = numbering;
    candidate.plan.placements.reserve(across.size() + down.size());
    for (const Direction direction : {Direction::Across, Direction::Down}) {
        const QList<ClueEntry>& clues = direction == Direction::Across ? across : down;
        DirectionReport& report =
            direction == Direction::Across ? candidate.plan.across : candidate.plan.down;
        // The direction's words by number, the first of a number only, each with whether a
        // clue took it.
        struct Numbered {
            int number;
            const NumberedWord* word;
            bool taken;
        };
        std::vector<Numbered> byNumber;
        for (const NumberedWord& w : words)
            if (w.word.direction == direction)
                byNumber.push_back({w.number, &w, false});
        const auto byNumberOnly = [](const Numbered& a, const Numbered& b) {
            return a.number < b.number;
        };
        // Numbered words come by number already.
        if (!std::is_sorted(byNumber.begin(), byNumber.end(), byNumberOnly))
            std::stable_sort(byNumber.begin(), byNumber.end(), byNumberOnly);
        byNumber.erase(
            std::unique(byNumber.begin(), byNumber.end(),
                        [](const Numbered& a, const Numbered& b) { return a.number == b.number; }),
            byNumber.end());
        for (const ClueEntry& clue : clues) {
            const auto it = std::lower_bound(byNumber.begin(), byNumber.end(),
                                             Numbered{clue.number, nullptr, false}, byNumberOnly);
            if (it == byNumber.end() || it->number != clue.number) {
                report.cluesWithoutWord.append(clue.number);
                continue;
            }
            it->taken = true;
            const GridWord& w = it->word->word;
            // A number printed where the grid read starts no word: its word is not known.
            if (w.length == 0) {
                report.disagreeing.append(clue.number);
                continue;
            }
            if (clue.answerLength && *clue.answerLength != w.length) {
                report.lengths.append({clue.number, *clue.answerLength, w.length});
                continue;
            }
            candidate.plan.placements.append({direction, clue.number, w.start, w.length});
        }
        for (const Numbered& n : byNumber)
            if (!n.taken && n.word->word.length > 0)
                report.wordsWithoutClue.append(*n.word);
        candidate.numberDifferences +=
            static_cast<int>(report.cluesWithoutWord.size() + report.wordsWithoutClue.size());
        candidate.lengthDifferences += static_cast<int>(report.lengths.size());
    }
    return candidate;
}

} // namespace wordplan

namespace wordplan {

Scored bestNumbering(const GridCells& cells, const QList<ClueEntry>& across,
                     const QList<ClueEntry>& down) {
    const QList<GridWord> words = gridWords(cells);
    const Candidate shared =
        planWith(numberWords(words, Numbering::Shared), Numbering::Shared, across, down);
    const Candidate separate =
        planWith(numberWords(words, Numbering::Separate), Numbering::Separate, across, down);
    const auto differences = [](const Candidate& c) {
        return std::pair(c.numberDifferences, c.lengthDifferences);
    };
    if (differences(separate) < differences(shared))
        return {separate.plan, differences(separate)};
    WordPlan plan = shared.plan;
    plan.ambiguous =
        differences(separate) == differences(shared) && separate.plan.placements != plan.placements;
    return {plan, differences(shared)};
}

// A freeform grid: letter cells on blank paper and no blocks. Only there may a blank cell look
// like a letter cell; a grid with blocks (a shaped one too, with blank paper outside its
// outline) draws its blank cells inside as blocks.
bool drawnOnBlankPaper(const GridCells& cells) {
    return cells.holds(CellKind::Absent) && !cells.holds(CellKind::Block);
}

// Letter cells with a letter cell on each of their four sides: in a grid drawn as lines alone a
// blank cell closed in like that shows every line of a letter cell.
QList<Cell> closedInCells(const GridCells& cells) {
    QList<Cell> closed;
    for (int row = 1; row <= cells.down(); ++row)
        for (int column = 1; column <= cells.across(); ++column)
            if (cells.isLetter({column, row}) && cells.isLetter({column - 1, row}) &&
                cells.isLetter({column + 1, row}) && cells.isLetter({column, row - 1}) &&
                cells.isLetter({column, row + 1}))
                closed.append({column, row});
    return closed;
}

CellKind& kindAt(GridCells& cells, Cell c) {
    return cells.kinds.at(c.column - 1, c.row - 1);
}

// The grid with the given cells blank, planned.
Scored withBlank(GridCells& trial, const QList<Cell>& blank, const QList<ClueEntry>& across,
                 const QList<ClueEntry>& down) {
    for (const Cell& cell : blank)
        kindAt(trial, cell) = CellKind::Absent;
    Scored scored = bestNumbering(trial, across, down);
    for (const Cell& cell : blank)
        kindAt(trial, cell) = CellKind::Letter;
    return scored;
}

// The fewest closed in cells (up to three) whose blanking makes every clue fit. Where several
// choices do and place some clues differently, what every choice places alike is placed and the
// rest is told as undecided. Nothing when no choice of up to three fits.
std::optional<WordPlan> fewestFittingBlanks(const GridCells& cells, const QList<ClueEntry>& across,
                                            const QList<ClueEntry>& down) {
    GridCells trial = cells;
    const QList<Cell> closed = closedInCells(cells);
    // The most closed in cells searched for a fitting choice of one, two and three.
    constexpr qsizetype MostSearched[] = {400, 60, 24};
    for (int size = 1; size <= 3; ++size) {
        if (closed.size() > MostSearched[size - 1])
            break;
        QList<WordPlan> fits; // each placing the clues differently
        QList<qsizetype> chosen(size);
        const std::function<void(int, qsizetype)> choose = [&](int depth, qsizetype from) {
            if (depth == size) {
                QList<Cell> blank;
                for (const qsizetype i : chosen)
                    blank.append(closed[i]);
                Scored scored = withBlank(trial, blank, across, down);
                if (scored.plan.complete() &&
                    std::none_of(fits.begin(), fits.end(), [&](const WordPlan& p) {
                        return p.placements == scored.plan.placements;
                    }))
                    fits.append(std::move(scored.plan));
                return;
            }
            for (qsizetype i = from; i < closed.size(); ++i) {
                chosen[depth] = i;
                choose(depth + 1, i + 1);
            }
        };
        choose(0, 0);
        if (fits.size() == 1)
            return fits.first();
        if (fits.size() > 1) {
            WordPlan plan = fits.first();
            plan.placements.clear();
            for (const PlannedWord& w : fits.first().placements) {
                const bool alike = std::all_of(fits.begin(), fits.end(), [&](const WordPlan& p) {
                    return p.placements.contains(w);
                });
                if (alike)
                    plan.placements.append(w);
                else
                    (w.direction == Direction::Across ? plan.across : plan.down)
                        .undecided.append(w.number);
            }
            return plan;
        }
    }
    return std::nullopt;
}

// Closed in cells blanked one or two at a time (two blank cells may each move the numbers on,
// so that neither alone brings the clues closer), the ones that bring the clues closest first,
// for as long as that brings them closer.
Scored closerByBlanks(const GridCells& cells, Scored best, const QList<ClueEntry>& across,
                      const QList<ClueEntry>& down) {
    GridCells trial = cells;
    // Bounds the work on a large grid: a picture closes in a few blank cells, not dozens.
    constexpr qsizetype MostTried = 400;
    constexpr qsizetype MostPaired = 40;
    constexpr int MostTaken = 16;
    for (int taken = 0; taken < MostTaken && !best.plan.complete(); ++taken) {
        const QList<Cell> closed = closedInCells(trial);
        if (closed.size() > MostTried)
            break;
        QList<Cell> chosen;
        Scored chosenPlan;
        const auto tryBlank = [&](const QList<Cell>& blank) {
            Scored scored = withBlank(trial, blank, across, down);
            if (scored.differences <
                (chosen.isEmpty() ? best.differences : chosenPlan.differences)) {
                chosen = blank;
                chosenPlan = std::move(scored);
            }
        };
        for (const Cell& cell : closed)
            tryBlank({cell});
        if (closed.size() <= MostPaired)
            for (qsizetype i = 0; i < closed.size(); ++i)
                for (qsizetype j = i + 1; j < closed.size(); ++j)
                    tryBlank({closed[i], closed[j]});
        if (chosen.isEmpty())
            break;
        for (const Cell& cell : chosen)
            kindAt(trial, cell) = CellKind::Absent;
        best = std::move(chosenPlan);
    }
    return best;
}

} // namespace wordplan

WordPlan planWords(const GridCells& cells, const QList<ClueEntry>& across,
                   const QList<ClueEntry>& down, const CellGrid<NumberMark>& printedNumbers) {
    if (cells.across() > 0 && printedNumbers.across() == cells.across() &&
        printedNumbers.down() == cells.down())
        return wordplan::planByNumbers(cells, across, down, printedNumbers);
    using namespace wordplan;
    const Scored asRead = bestNumbering(cells, across, down);
    // A freeform grid (its cells drawn on blank paper) may close in a blank cell by letter cells
    // on all four sides, and its picture then looks the same as one where two words cross there.
    // When the clues do not fit the grid as read, such cells are taken for blank paper: the
    // fewest that make every clue fit, else those that bring the clues closer. (A grid with
    // blocks draws its blank cells as blocks: nothing to take there.)
    if (asRead.plan.complete() || !drawnOnBlankPaper(cells))
        return asRead.plan;
    if (std::optional<WordPlan> fit = fewestFittingBlanks(cells, across, down))
        return *fit;
    return closerByBlanks(cells, asRead, across, down).plan;
}

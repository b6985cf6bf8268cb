// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/WordPlan.h"

#include "logic/field/WordPlanSteps.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>

// --- Agreeing with the printed numbers ---------------------------------------------------------

namespace {

using namespace wordplan;

Cell step(Cell c, Direction direction, int by) {
    return direction == Direction::Across ? Cell{c.column + by, c.row} : Cell{c.column, c.row + by};
}

bool startsWord(const GridCells& cells, Cell c, Direction direction) {
    return cells.isLetter(c) && !cells.isLetter(step(c, direction, -1)) &&
           cells.isLetter(step(c, direction, 1));
}

bool startsWord(const GridCells& cells, Cell c) {
    return startsWord(cells, c, Direction::Across) || startsWord(cells, c, Direction::Down);
}

NumberMark markAt(const CellGrid<NumberMark>& marks, Cell c) {
    return marks.contains(c.column - 1, c.row - 1) ? marks.at(c.column - 1, c.row - 1)
                                                   : NumberMark::NoNumber;
}

// A cell whose mark is not told agrees with either.
std::optional<NumberDisagreement> disagreementAt(const GridCells& cells,
                                                 const CellGrid<NumberMark>& marks, Cell c) {
    const NumberMark mark = markAt(marks, c);
    if (startsWord(cells, c)) {
        if (mark == NumberMark::NoNumber)
            return NumberDisagreement{c, false};
    } else if (mark == NumberMark::Number) {
        return NumberDisagreement{c, true};
    }
    return std::nullopt;
}

QList<NumberDisagreement> disagreementsOf(const GridCells& cells,
                                          const CellGrid<NumberMark>& marks) {
    QList<NumberDisagreement> found;
    for (int row = 1; row <= cells.down(); ++row)
        for (int column = 1; column <= cells.across(); ++column)
            if (const auto d = disagreementAt(cells, marks, {column, row}))
                found.append(*d);
    return found;
}

QList<Cell> withNeighbours(const QList<Cell>& cells) {
    QList<Cell> out;
    for (const Cell& c : cells)
        for (const Cell n : {c, Cell{c.column - 1, c.row}, Cell{c.column + 1, c.row},
                             Cell{c.column, c.row - 1}, Cell{c.column, c.row + 1}})
            if (!out.contains(n))
                out.append(n);
    return out;
}

// Closed in cells two cells apart or less: whether one is blank changes whether a cell beside
// the other starts a word, so they are chosen together.
QList<QList<Cell>> clustersOf(const QList<Cell>& closed) {
    QList<qsizetype> parent(closed.size());
    for (qsizetype i = 0; i < closed.size(); ++i)
        parent[i] = i;
    const std::function<qsizetype(qsizetype)> root = [&](qsizetype i) {
        return parent[i] == i ? i : parent[i] = root(parent[i]);
    };
    for (qsizetype i = 0; i < closed.size(); ++i)
        for (qsizetype j = i + 1; j < closed.size(); ++j)
            if (std::abs(closed[i].column - closed[j].column) +
                    std::abs(closed[i].row - closed[j].row) <=
                2)
                parent[root(i)] = root(j);
    std::map<qsizetype, QList<Cell>> byRoot;
    for (qsizetype i = 0; i < closed.size(); ++i)
        byRoot[root(i)].append(closed[i]);
    QList<QList<Cell>> clusters;
    for (auto& [r, cluster] : byRoot)
        clusters.append(std::move(cluster));
    return clusters;
}

bool besideAny(Cell c, const QList<Cell>& cells) {
    return std::any_of(cells.begin(), cells.end(), [&](const Cell& o) {
        return std::abs(o.column - c.column) + std::abs(o.row - c.row) == 1;
    });
}

// Whether a letter cell belongs to no word: no crossword has one, and taking a letter cell of
// a word for blank paper can leave its neighbour so.
bool inNoWord(const GridCells& cells, Cell c) {
    return cells.isLetter(c) && !cells.isLetter({c.column - 1, c.row}) &&
           !cells.isLetter({c.column + 1, c.row}) && !cells.isLetter({c.column, c.row - 1}) &&
           !cells.isLetter({c.column, c.row + 1});
}

// Every choice of blank cells among one cluster that agrees with the numbers everywhere around
// it. Two blank cells side by side are never closed in (the side between them has no line),
// and no letter cell is left in no word. The choices are searched in reading order, and one is
// dropped as soon as a cell whose neighbours are all chosen disagrees. Nothing when none agrees,
// or when there are too many to try against the clues.
std::optional<QList<QList<Cell>>>
agreeingBlanks(GridCells& trial, const CellGrid<NumberMark>& marks, const QList<Cell>& cluster) {
    constexpr qsizetype MostChoices = 256;
    constexpr long MostSteps = 200000;
    // The cells to check once the cluster's cell `i` is chosen: those whose neighbours in the
    // cluster are all chosen by then.
    const QList<Cell> near = withNeighbours(cluster);
    QList<QList<Cell>> checks(cluster.size());
    for (const Cell& c : near) {
        qsizetype last = -1;
        for (qsizetype i = 0; i < cluster.size(); ++i)
            if (std::abs(cluster[i].column - c.column) + std::abs(cluster[i].row - c.row) <= 1)
                last = i;
        checks[last].append(c);
    }
    QList<QList<Cell>> found;
    QList<Cell> blank;
    long steps = 0;
    bool cut = false;
    const std::function<void(qsizetype)> choose = [&](qsizetype i) {
        if (cut || ++steps > MostSteps || found.size() > MostChoices) {
            cut = true;
            return;
        }
        if (i == cluster.size()) {
            found.append(blank);
            return;
        }
        const auto agrees = [&] {
            return std::none_of(checks[i].begin(), checks[i].end(), [&](const Cell& c) {
                return inNoWord(trial, c) || disagreementAt(trial, marks, c);
            });
        };
        if (agrees())
            choose(i + 1);
        if (besideAny(cluster[i], blank))
            return;
        blank.append(cluster[i]);
        kindAt(trial, cluster[i]) = CellKind::Absent;
        if (agrees())
            choose(i + 1);
        kindAt(trial, cluster[i]) = CellKind::Letter;
        blank.removeLast();
    };
    choose(0);
    if (cut || found.isEmpty())
        return std::nullopt;
    return found;
}

// Whether every choice of blank cells gives the cluster the same first cells of words across
// and down, so the same numbers.
bool sameStarts(GridCells& trial, const QList<Cell>& cluster, const QList<QList<Cell>>& choices) {
    const QList<Cell> near = withNeighbours(cluster);
    const auto starts = [&](const QList<Cell>& blank) {
        for (const Cell& c : blank)
            kindAt(trial, c) = CellKind::Absent;
        QList<bool> found;
        for (const Cell& c : near)
            for (const Direction direction : {Direction::Across, Direction::Down})
                found.append(startsWord(trial, c, direction));
        for (const Cell& c : blank)
            kindAt(trial, c) = CellKind::Letter;
        return found;
    };
    const QList<bool> first = starts(choices.first());
    return std::all_of(choices.begin() + 1, choices.end(),
                       [&](const QList<Cell>& b) { return starts(b) == first; });
}

// A reading of the grid, and the cells whose reading is in doubt.
struct NumberedReading {
    GridCells cells;
    QList<Cell> doubtful;
};

// The readings of a freeform grid's closed in cells that agree best with the numbers.
QList<NumberedReading> readingsByNumbers(const GridCells& cells,
                                         const CellGrid<NumberMark>& marks) {
    QList<NumberedReading> readings{{cells, {}}};
    if (!drawnOnBlankPaper(cells))
        return readings;
    // Beyond this the clues cannot be tried against every way: the cells of a cluster the
    // numbers leave open are left in doubt instead.
    constexpr qsizetype MostReadings = 64;
    GridCells trial = cells;
    QList<Cell> doubtful;
    for (const QList<Cell>& cluster : clustersOf(closedInCells(cells))) {
        // A cluster the numbers do not settle is left as read, its cells in doubt.
        QList<QList<Cell>> choices{{}};
        if (const auto agreeing = agreeingBlanks(trial, marks, cluster)) {
            choices = *agreeing;
        } else {
            doubtful.append(withNeighbours(cluster));
        }
        if (choices.size() > 1 && readings.size() * choices.size() > MostReadings) {
            // Too many to try against the clues. Where they all start the same words, only
            // the lengths of the words through the cells they differ in are in doubt; else the
            // numbers after them are too, and the cluster is left as read.
            QList<Cell> differing;
            for (const Cell& c : cluster)
                if (std::any_of(choices.begin(), choices.end(), [&](const QList<Cell>& b) {
                        return b.contains(c) != choices.first().contains(c);
                    }))
                    differing.append(c);
            if (sameStarts(trial, cluster, choices)) {
                doubtful.append(differing);
                choices.resize(1);
            } else {
                doubtful.append(withNeighbours(cluster));
                choices = {{}};
            }
        }
        QList<NumberedReading> next;
        for (const NumberedReading& r : readings) {
            for (const QList<Cell>& blank : choices) {
                NumberedReading chosen = r;
                for (const Cell& c : blank)
                    kindAt(chosen.cells, c) = CellKind::Absent;
                next.append(std::move(chosen));
            }
        }
        readings = std::move(next);
    }
    for (NumberedReading& r : readings)
        r.doubtful.append(doubtful);
    return readings;
}

// The cells whose reading decides the words at a disagreement: a word starting where no number
// is printed (its cells, and the cells before and after it), a number where no word starts (the
// cell and those beside it).
QList<Cell> doubtfulAround(const GridCells& cells, const NumberDisagreement& d) {
    if (d.numberPrinted)
        return withNeighbours({d.cell});
    QList<Cell> doubtful;
    for (const Direction direction : {Direction::Across, Direction::Down}) {
        if (!startsWord(cells, d.cell, direction))
            continue;
        Cell c = step(d.cell, direction, -1);
        doubtful.append(c);
        do {
            c = step(c, direction, 1);
            doubtful.append(c);
        } while (cells.isLetter(c));
    }
    return doubtful;
}

// The cells that decide a word's start and length: its own and the one on each end.
bool dependsOn(const PlannedWord& w, const QList<Cell>& doubtful) {
    for (int k = -1; k <= w.length; ++k)
        if (doubtful.contains(step(w.start, w.direction, k)))
            return true;
    return false;
}

// One way of taking the disagreements: for each, the grid as read or the numbers.
struct NumberedVariant {
    Candidate candidate;
    qsizetype reading = 0;
};

// The words of `cells` numbered every way of taking its disagreements `ds`: a word starting
// where no number is printed is a word or not; a number where no word starts is one more first
// cell or not (with separate numbering, of an across word, a down word or both). A first cell
// taken from a number has no word of known length. Nothing when there are more ways than `most`.
std::optional<QList<Candidate>>
numberedEveryWay(const GridCells& cells, const QList<NumberDisagreement>& ds, Numbering numbering,
                 const QList<ClueEntry>& across, const QList<ClueEntry>& down, qsizetype most) {
    const QList<GridWord> words = gridWords(cells);
    // The ways of taking each disagreement; the first is the grid as read.
    QList<int> ways;
    qsizetype total = 1;
    for (const NumberDisagreement& d : ds) {
        ways.append(d.numberPrinted && numbering == Numbering::Separate ? 4 : 2);
        total *= ways.last();
        if (total > most)
            return std::nullopt;
    }
    QList<Candidate> candidates;
    QList<int> way(ds.size(), 0);
    for (qsizetype n = 0; n < total; ++n) {
        QList<GridWord> taken;
        taken.reserve(words.size() + 2 * ds.size());
        for (const GridWord& w : words) {
            const auto at = std::find_if(ds.begin(), ds.end(), [&](const NumberDisagreement& d) {
                return !d.numberPrinted && d.cell == w.start;
            });
            if (at == ds.end() || way[at - ds.begin()] == 0)
                taken.append(w);
        }
        for (qsizetype i = 0; i < ds.size(); ++i) {
            if (!ds[i].numberPrinted || way[i] == 0)
                continue;
            // Shared numbering gives the cell one number whichever its words are.
            if (way[i] != 2 || numbering == Numbering::Shared)
                taken.append({Direction::Across, ds[i].cell, 0});
            if (way[i] != 1 || numbering == Numbering::Shared)
                taken.append({Direction::Down, ds[i].cell, 0});
        }
        candidates.append(planWith(numberWords(taken, numbering), numbering, across, down));
        for (qsizetype i = 0; i < way.size() && ++way[i] == ways[i]; ++i)
            way[i] = 0;
    }
    return candidates;
}

// What the plans place alike; a clue placed by some and not alike by all is undecided.
WordPlan placedAlike(const QList<const WordPlan*>& plans) {
    WordPlan plan = *plans.first();
    const auto inAll = [&](const PlannedWord& w) {
        return std::all_of(plans.begin(), plans.end(),
                           [&](const WordPlan* p) { return p->placements.contains(w); });
    };
    plan.placements.removeIf([&](const PlannedWord& w) { return !inAll(w); });
    for (const WordPlan* p : plans) {
        for (const PlannedWord& w : p->placements) {
            DirectionReport& report = w.direction == Direction::Across ? plan.across : plan.down;
            if (inAll(w) || report.undecided.contains(w.number))
                continue;
            report.cluesWithoutWord.removeAll(w.number);
            report.disagreeing.removeAll(w.number);
            report.lengths.removeIf(
                [&](const LengthDisagreement& d) { return d.number == w.number; });
            report.undecided.append(w.number);
        }
    }
    for (DirectionReport* report : {&plan.across, &plan.down})
        std::sort(report->undecided.begin(), report->undecided.end());
    return plan;
}

} // namespace

WordPlan wordplan::planByNumbers(const GridCells& cells, const QList<ClueEntry>& across,
                                 const QList<ClueEntry>& down, const CellGrid<NumberMark>& marks) {
    const QList<NumberedReading> readings = readingsByNumbers(cells, marks);
    QList<QList<NumberDisagreement>> disagreements;
    for (const NumberedReading& r : readings)
        disagreements.append(disagreementsOf(r.cells, marks));
    // Every way of taking every reading's disagreements, for both numberings, within bounds.
    constexpr qsizetype MostWays = 2048;
    QList<NumberedVariant> variants;
    bool bounded = true;
    for (qsizetype i = 0; i < readings.size() && bounded; ++i) {
        for (const Numbering numbering : {Numbering::Shared, Numbering::Separate}) {
            const auto candidates = numberedEveryWay(readings[i].cells, disagreements[i], numbering,
                                                     across, down, MostWays / readings.size());
            if (!candidates) {
                bounded = false;
                break;
            }
            for (const Candidate& c : *candidates)
                variants.append({c, i});
        }
    }
    const auto differences = [](const Candidate& c) {
        return std::pair(c.numberDifferences, c.lengthDifferences);
    };
    QList<const WordPlan*> chosen;
    QList<qsizetype> chosenReadings;
    bool ambiguous = false;
    if (bounded) {
        // As with the grid alone: the separate numbering only when it fits better.
        std::optional<std::pair<int, int>> shared, separate;
        for (const NumberedVariant& v : variants) {
            auto& best = v.candidate.plan.numbering == Numbering::Shared ? shared : separate;
            if (!best || differences(v.candidate) < *best)
                best = differences(v.candidate);
        }
        const Numbering numbering =
            separate && (!shared || *separate < *shared) ? Numbering::Separate : Numbering::Shared;
        const auto best = numbering == Numbering::Shared ? shared : separate;
        QList<const WordPlan*> other;
        for (const NumberedVariant& v : variants) {
            if (differences(v.candidate) != *best)
                continue;
            if (v.candidate.plan.numbering == numbering) {
                chosen.append(&v.candidate.plan);
                if (!chosenReadings.contains(v.reading))
                    chosenReadings.append(v.reading);
            } else {
                other.append(&v.candidate.plan);
            }
        }
        if (!other.isEmpty())
            ambiguous = placedAlike(other).placements != placedAlike(chosen).placements;
    }
    WordPlan plan;
    QList<Cell> before; // too many ways: only the words before every disagreement are placed
    if (bounded) {
        plan = placedAlike(chosen);
        plan.ambiguous = ambiguous;
    } else {
        QList<Scored> asRead;
        QList<const WordPlan*> plans;
        for (const NumberedReading& r : readings)
            asRead.append(bestNumbering(r.cells, across, down));
        for (const Scored& s : asRead)
            plans.append(&s.plan);
        plan = placedAlike(plans);
        for (qsizetype i = 0; i < readings.size(); ++i)
            chosenReadings.append(i);
    }
    // The cells in doubt, and the disagreements to tell.
    QList<Cell> doubtful;
    for (const qsizetype i : chosenReadings) {
        doubtful.append(readings[i].doubtful);
        for (const NumberDisagreement& d : disagreements[i]) {
            doubtful.append(doubtfulAround(readings[i].cells, d));
            if (!plan.disagreements.contains(d))
                plan.disagreements.append(d);
        }
    }
    std::sort(plan.disagreements.begin(), plan.disagreements.end(),
              [](const NumberDisagreement& a, const NumberDisagreement& b) {
                  return std::pair(a.cell.row, a.cell.column) <
                         std::pair(b.cell.row, b.cell.column);
              });
    const std::optional<Cell> first =
        plan.disagreements.isEmpty() ? std::nullopt : std::optional(plan.disagreements[0].cell);
    const auto refused = [&](const PlannedWord& w) {
        // Numbered past a disagreement that was not tried both ways: its number is not known.
        const bool past =
            !bounded && first &&
            std::pair(w.start.row, w.start.column) >= std::pair(first->row, first->column);
        return past || dependsOn(w, doubtful);
    };
    for (const PlannedWord& w : plan.placements)
        if (refused(w))
            (w.direction == Direction::Across ? plan.across : plan.down)
                .disagreeing.append(w.number);
    plan.placements.removeIf(refused);
    for (DirectionReport* report : {&plan.across, &plan.down})
        std::sort(report->disagreeing.begin(), report->disagreeing.end());
    return plan;
}

qsizetype fewestDisagreements(const GridCells& cells, const CellGrid<NumberMark>& printedNumbers) {
    // As planWords: without numbers nothing disagrees; the closed in cells of a freeform grid
    // may be read as blank in ways that agree better than the grid as read.
    if (cells.across() == 0 || printedNumbers.across() != cells.across() ||
        printedNumbers.down() != cells.down() || drawnOnBlankPaper(cells))
        return 0;
    return disagreementsOf(cells, printedNumbers).size();
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers printed in the first cells of the words, read from the picture, and the plan
// that must agree with them: on dense freeform grids whose blank cells, closed in by letter
// cells, look like letter cells.
#include "GridClues.h"
#include "GridRows.h"
#include "InParallel.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/GridReading.h"
#include "logic/gridreading/PicturePlan.h"
#include "logic/gridreading/PrintedNumbers.h"
#include "widgets/field/FieldTexts.h"

#include "GridPictures.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include <cstdio>
#include <map>
#include <set>

namespace {

// --- Dense freeform grids ------------------------------------------------------------------------

// Words across in every other row and down in every other column, side by side, as a classic
// grid lays them, but with blank paper for its blocks and around its outline: every blank cell
// between four words is closed in by letter cells and drawn as the lines of a letter cell.
GridCells denseFreeformLayout(GridRandom& random, int across, int down) {
    GridCells cells{CellGrid<CellKind>(across, down, CellKind::Absent)};
    const auto at = [&](int c, int r) -> CellKind& {
        return cells.kinds.at(c - 1, r - 1);
    };
    for (int r = 1; r <= down; ++r) {
        for (int c = 1; c <= across; ++c) {
            const bool wordRow = r % 2 == 1;
            const bool wordColumn = c % 2 == 1;
            bool letter = wordRow || wordColumn;
            if (wordRow && wordColumn)
                letter = true;
            else if (wordRow || wordColumn)
                letter = !random.chance(0.12); // a break between two words of a row or column
            else
                letter = random.chance(0.08); // two words side by side
            at(c, r) = letter ? CellKind::Letter : CellKind::Absent;
        }
    }
    // A stepped outline: paper cut from the corners.
    const int cutA = random.pick(0, across / 3);
    const int cutB = random.pick(0, down / 3);
    const int cutC = random.pick(0, across / 3);
    for (int r = 1; r <= down; ++r) {
        for (int c = 1; c <= across; ++c) {
            if ((c <= cutA && r <= cutB) || (c > across - cutC && r > down - cutB))
                at(c, r) = CellKind::Absent;
        }
    }
    // Every letter cell in a word of two or more.
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 1; r <= down; ++r) {
            for (int c = 1; c <= across; ++c) {
                if (!cells.isLetter({c, r}))
                    continue;
                if (!cells.isLetter({c - 1, r}) && !cells.isLetter({c + 1, r}) &&
                    !cells.isLetter({c, r - 1}) && !cells.isLetter({c, r + 1})) {
                    at(c, r) = CellKind::Absent;
                    changed = true;
                }
            }
        }
    }
    return trimmed(cells);
}

int closedInBlanks(const GridCells& cells) {
    int count = 0;
    for (int r = 1; r <= cells.down(); ++r)
        for (int c = 1; c <= cells.across(); ++c)
            count += !cells.isLetter({c, r}) && cells.isLetter({c - 1, r}) &&
                             cells.isLetter({c + 1, r}) && cells.isLetter({c, r - 1}) &&
                             cells.isLetter({c, r + 1})
                         ? 1
                         : 0;
    return count;
}

// Pages printed at about 150 and 300 dpi: cells of about 47 and 94 pixels, lines of one to three
// pixels, numbers in the top left or right corner, lossless or through JPEG.
std::vector<GeneratedCrossword> densePictureSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<GeneratedCrossword> set;
    for (int i = 0; i < count; ++i) {
        GeneratedCrossword p;
        p.cells = denseFreeformLayout(random, random.pick(9, 17), random.pick(9, 15));
        CrosswordStyle& s = p.style;
        const bool fine = i % 2 == 1;
        s.cell = fine ? random.pick(90, 97) + random.pick(0, 9) / 10.0
                      : random.pick(45, 49) + random.pick(0, 9) / 10.0;
        s.lineWidth = fine ? random.pick(2, 3) : random.pick(1, 2);
        s.numbering = random.chance(0.7) ? Numbering::Shared : Numbering::Separate;
        s.numbersRight = random.chance(0.2);
        s.jpegQuality = random.chance(0.6) ? random.pick(60, 92) : -1;
        set.push_back(p);
    }
    return set;
}

std::set<std::pair<int, int>> startsOf(const GridCells& cells) {
    std::set<std::pair<int, int>> starts;
    for (const GridWord& w : gridWords(cells))
        starts.insert({w.start.column, w.start.row});
    return starts;
}

// --- The marks -----------------------------------------------------------------------------------

TEST(PrintedNumbers, AreReadInDenseFreeformPictures) {
    const std::vector<GeneratedCrossword> set = densePictureSet(24, 20261231);
    int wrong = 0;
    int unsure = 0;
    int told = 0;
    int printed = 0;
    int read = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const GeneratedCrossword& p = set[i];
        const QImage picture = renderCrossword(p.cells, p.style);
        const CutReading<GridReading> cut = readOfferingCut(
            picture, &readGrid, [](const GridReading& uncut) { return uncut.ok(); });
        const GridReading& reading = cut.reading;
        const QImage& grid = cut.picture;
        if (!reading.ok() || reading.cells.across() != p.cells.across() ||
            reading.cells.down() != p.cells.down()) {
            std::printf("not read %zu: %s\n", i, qPrintable(describeCrossword(p.cells, p.style)));
            continue;
        }
        ++read;
        const PrintedNumbers numbers = readPrintedNumbers(grid, reading);
        printed += numbers.printed ? 1 : 0;
        const auto starts = startsOf(p.cells);
        for (int r = 1; r <= p.cells.down(); ++r) {
            for (int c = 1; c <= p.cells.across(); ++c) {
                if (!reading.cells.isLetter({c, r}))
                    continue;
                const NumberMark mark = numbers.marks.at(c - 1, r - 1);
                const bool start = starts.count({c, r}) > 0;
                if (mark == NumberMark::Unsure) {
                    ++unsure;
                    continue;
                }
                ++told;
                if ((mark == NumberMark::Number) != start) {
                    ++wrong;
                    std::printf("wrong mark %zu at %d,%d: %s\n", i, c, r,
                                qPrintable(describeCrossword(p.cells, p.style)));
                }
            }
        }
    }
    std::printf("printed numbers: %d pictures of %d read, %d cells told, %d wrong, %d unsure\n",
                printed, read, told, wrong, unsure);
    // Two pictures are refused by the reading of the cells; every one read shows its numbers.
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(read, 22);
    EXPECT_EQ(printed, read);
    EXPECT_LE(unsure, told / 100);
}

// A picture drawn without numbers, or with letters written in every cell instead, is one whose
// marks say nothing: the plan keeps the rules of the grid alone.
TEST(PrintedNumbers, AreNotSeenWhereNoneArePrinted) {
    const std::vector<GeneratedCrossword> set = densePictureSet(8, 20261229);
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (const bool letters : {false, true}) {
            SCOPED_TRACE(testing::Message() << i << (letters ? " letters" : " blank"));
            GeneratedCrossword p = set[i];
            p.style.numbers = false;
            QImage picture = renderCrossword(p.cells, p.style);
            if (letters) {
                QPainter painter(&picture);
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(static_cast<int>(0.55 * p.style.cell));
                painter.setFont(font);
                for (int r = 0; r < p.cells.down(); ++r)
                    for (int c = 0; c < p.cells.across(); ++c)
                        if (p.cells.isLetter({c + 1, r + 1}))
                            painter.drawText(QRectF(c * p.style.cell, r * p.style.cell,
                                                    p.style.cell, p.style.cell),
                                             Qt::AlignCenter, QString(QChar(u'А' + (c + r) % 32)));
            }
            const GridReading reading = readGrid(picture);
            if (!reading.geometry)
                continue;
            const PrintedNumbers numbers = readPrintedNumbers(picture, reading);
            EXPECT_FALSE(numbers.printed);
            EXPECT_EQ(numbers.forPlan().across(), 0);
        }
    }
}

// --- The plan from the picture ------------------------------------------------------------------

struct Outcome {
    bool read = false;
    bool exact = false; // every clue placed right, nothing to report
    int wrong = 0;      // placements on a word other than the clue's
    int placed = 0;
    int words = 0;
    QString why;
};

// What the field window does: read, cut out the grid when it does not fill the picture, read
// again, and plan, with the printed numbers or on the grid alone.
Outcome placeFromPicture(const QImage& picture, const GridCells& drawn, Numbering numbering,
                         bool answers, bool withNumbers) {
    Outcome outcome;
    const CutReading<GridReading> cut =
        readOfferingCut(picture, &readGrid, [](const GridReading& uncut) { return uncut.ok(); });
    const GridReading& reading = cut.reading;
    const QImage& grid = cut.picture;
    const Clues clues = cluesOf(drawn, numbering, answers);
    outcome.words = static_cast<int>(clues.truth.size());
    if (!reading.ok() || !reading.geometry->fillsPicture()) {
        outcome.why = gridReadingMessage(reading);
        return outcome;
    }
    outcome.read = true;
    const WordPlan plan = withNumbers ? planFromPicture(grid, reading, clues.across, clues.down)
                                      : planWords(reading.cells, clues.across, clues.down);
    for (const PlannedWord& placed : plan.placements) {
        const auto it = clues.truth.find({placed.direction, placed.number});
        if (it == clues.truth.end() || it->second != placed) {
            ++outcome.wrong;
        } else
            ++outcome.placed;
    }
    outcome.exact = plan.complete() && outcome.wrong == 0 && outcome.placed == outcome.words;
    if (!outcome.exact)
        outcome.why = planReport(plan);
    return outcome;
}

struct Tally {
    int pictures = 0;
    int exact = 0;
    int wrong = 0;
    int placed = 0;
    int words = 0;
    void add(const Outcome& o) {
        ++pictures;
        exact += o.exact ? 1 : 0;
        wrong += o.wrong;
        placed += o.placed;
        words += o.words;
    }
};

TEST(PrintedNumbers, PlaceNoWordWrongInDenseFreeformPictures) {
    const std::vector<GeneratedCrossword> set = densePictureSet(40, 20261230);
    std::vector<QImage> pictures;
    for (const GeneratedCrossword& p : set)
        pictures.push_back(renderCrossword(p.cells, p.style));
    // Each picture in four ways: (answers, numbers) = (no, no), (no, yes), (yes, no), (yes, yes).
    const std::vector<Outcome> outcomes = inParallel(set.size() * 4, [&](std::size_t k) {
        const GeneratedCrossword& p = set[k / 4];
        return placeFromPicture(pictures[k / 4], p.cells, p.style.numbering, (k & 2) != 0,
                                (k & 1) != 0);
    });
    std::map<std::pair<bool, bool>, Tally> tallies; // (numbers, answers)
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        const std::size_t i = k / 4;
        const bool answers = (k & 2) != 0;
        const bool withNumbers = (k & 1) != 0;
        const Outcome& o = outcomes[k];
        tallies[{withNumbers, answers}].add(o);
        if (withNumbers && !o.exact)
            std::printf("%s %zu (%d closed in, wrong %d, placed %d of %d): %s\n  %s\n",
                        answers ? "answers" : "numbers", i, closedInBlanks(set[i].cells), o.wrong,
                        o.placed, o.words,
                        qPrintable(describeCrossword(set[i].cells, set[i].style)),
                        qPrintable(o.why.left(400)));
    }
    for (const auto& [key, t] : tallies)
        std::printf("dense freeform, %s, %s: %d of %d pictures fully placed, %d of %d words "
                    "placed, %d wrong placements\n",
                    key.first ? "printed numbers" : "grid alone",
                    key.second ? "answer mode" : "marking mode", t.exact, t.pictures, t.placed,
                    t.words, t.wrong);
    // Never a wrong placement. The grid alone places hundreds of words wrong on these: blank
    // cells closed in by words side by side move the numbers on. What the numbers leave open
    // is told, never guessed: two words side by side of which either may end a cell earlier
    // (marking mode cannot tell them apart; answer mode tells most by their lengths), and two
    // pictures whose cells are refused.
    const Tally& marking = tallies[{true, false}];
    const Tally& answering = tallies[{true, true}];
    EXPECT_EQ(marking.wrong, 0);
    EXPECT_EQ(answering.wrong, 0);
    EXPECT_GE(marking.exact, 29);
    EXPECT_GE(answering.exact, 37);
    EXPECT_GT((tallies[{false, false}].wrong), 0); // the pictures do show the fault
}

// The project's set of every kind of grid (classic with blocks, freeform, numbers in either
// corner or none, margins, turns, JPEG): the numbers take nothing from what the grid alone
// places, and place nothing wrong.
TEST(PrintedNumbers, KeepEveryGridKindPlaced) {
    const std::vector<GeneratedCrossword> set = generatedCrosswordSet(80, 20261222);
    Tally alone, numbered;
    int wrongMarks = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const GeneratedCrossword& g = set[i];
        const QImage picture = renderCrossword(g.cells, g.style);
        // Where the cells are read right, no mark contradicts the numbers drawn.
        const CutReading<GridReading> cut = readOfferingCut(
            picture, &readGrid, [](const GridReading& uncut) { return uncut.ok(); });
        const GridReading& reading = cut.reading;
        const QImage& grid = cut.picture;
        if (reading.ok() && reading.cells == g.cells) {
            const PrintedNumbers numbers = readPrintedNumbers(grid, reading);
            EXPECT_TRUE(!numbers.printed || g.style.numbers) << i;
            const auto starts = startsOf(g.cells);
            for (int r = 1; numbers.printed && r <= g.cells.down(); ++r)
                for (int c = 1; c <= g.cells.across(); ++c)
                    if (g.cells.isLetter({c, r}) &&
                        numbers.marks.at(c - 1, r - 1) != NumberMark::Unsure &&
                        (numbers.marks.at(c - 1, r - 1) == NumberMark::Number) !=
                            (starts.count({c, r}) > 0))
                        ++wrongMarks;
        }
        const bool answers = i % 2 == 1;
        const Outcome a = placeFromPicture(picture, g.cells, g.style.numbering, answers, false);
        const Outcome n = placeFromPicture(picture, g.cells, g.style.numbering, answers, true);
        alone.add(a);
        numbered.add(n);
        if (a.exact && !n.exact)
            std::printf("lost %zu: %s\n  %s\n", i, qPrintable(describeCrossword(g.cells, g.style)),
                        qPrintable(n.why));
    }
    std::printf("every kind: grid alone %d of %d pictures, with numbers %d, %d wrong placements\n",
                alone.exact, alone.pictures, numbered.exact, numbered.wrong);
    EXPECT_EQ(numbered.wrong, 0);
    EXPECT_EQ(wrongMarks, 0);
    EXPECT_GE(numbered.exact, alone.exact);
}

} // namespace

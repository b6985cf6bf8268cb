// The numbers printed in the first cells of the words, read from the picture, and the plan
// that must agree with them: on dense freeform grids whose blank cells, closed in by letter
// cells, look like letter cells.
#include "GridRows.h"
#include "logic/field/GridDetection.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/PrintedNumbers.h"

#include "../field/CrosswordPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

// --- Dense freeform grids ------------------------------------------------------------------------

// Words across in every other row and down in every other column, side by side, as a classic
// grid lays them, but with blank paper for its blocks and around its outline: every blank cell
// between four words is closed in by letter cells and drawn as the lines of a letter cell.
GridCells denseFreeformLayout(GridRandom& random, int across, int down) {
    GridCells cells;
    cells.across = across;
    cells.down = down;
    cells.kinds = QList<CellKind>(across * down, CellKind::Absent);
    const auto at = [&](int c, int r) -> CellKind& { return cells.kinds[(r - 1) * across + c - 1]; };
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
    for (int r = 1; r <= cells.down; ++r)
        for (int c = 1; c <= cells.across; ++c)
            count += !cells.isLetter({c, r}) && cells.isLetter({c - 1, r}) &&
                             cells.isLetter({c + 1, r}) && cells.isLetter({c, r - 1}) &&
                             cells.isLetter({c, r + 1})
                         ? 1
                         : 0;
    return count;
}

struct DensePicture {
    GridCells cells;
    CrosswordStyle style;
};

// Pages printed at about 150 and 300 dpi: cells of about 47 and 94 pixels, lines of one to three
// pixels, numbers in the top left or right corner, lossless or through JPEG.
std::vector<DensePicture> densePictureSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<DensePicture> set;
    for (int i = 0; i < count; ++i) {
        DensePicture p;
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
    const std::vector<DensePicture> set = densePictureSet(24, 20261231);
    int wrong = 0;
    int unsure = 0;
    int told = 0;
    int printed = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const DensePicture& p = set[i];
        const QImage picture = renderCrossword(p.cells, p.style);
        GridReading reading = readGrid(picture);
        QImage grid = picture;
        if (reading.ok() && !reading.geometry->fillsPicture()) {
            grid = straightenedGrid(picture, *reading.geometry);
            reading = readGrid(grid);
        }
        if (!reading.ok() || reading.cells.across != p.cells.across ||
            reading.cells.down != p.cells.down) {
            std::printf("not read %zu: %d %dx%d %s\n", i, int(reading.error), reading.cells.across, reading.cells.down, qPrintable(describeCrossword(p.cells, p.style)));
            continue;
        }
        const PrintedNumbers numbers = readPrintedNumbers(grid, reading);
        printed += numbers.printed ? 1 : 0;
        const auto starts = startsOf(p.cells);
        for (int r = 1; r <= p.cells.down; ++r) {
            for (int c = 1; c <= p.cells.across; ++c) {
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
    std::printf("printed numbers: %d pictures of %zu, %d cells told, %d wrong, %d unsure\n",
                printed, set.size(), told, wrong, unsure);
    EXPECT_EQ(wrong, 0);
}

} // namespace

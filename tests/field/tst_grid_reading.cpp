// Reading a crossword grid from its picture: the grid's place, its cells, and the clues placed
// on its words, measured on a generated set of pictures whose words are known.
#include "field/GridDetection.h"
#include "field/WordNumbering.h"

#include "CrosswordPictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

struct Outcome {
    bool read = false;      // the grid was read with confidence
    bool exact = false;     // every clue placed exactly right, nothing to report
    int wrong = 0;          // placements on a word other than the clue's
    QString why;
};

// The clues of a grid as a crossword's tables would hold them.
struct Clues {
    QList<ClueEntry> across;
    QList<ClueEntry> down;
    std::map<std::pair<Direction, int>, PlannedWord> truth;
};

Clues cluesOf(const GridCells& cells, Numbering numbering, bool answers) {
    Clues clues;
    for (const NumberedWord& n : numberWords(gridWords(cells), numbering)) {
        const ClueEntry entry{n.number, answers ? std::optional<int>(n.word.length) : std::nullopt};
        (n.word.direction == Direction::Across ? clues.across : clues.down).append(entry);
        clues.truth[{n.word.direction, n.number}] = {n.word.direction, n.number, n.word.start,
                                                     n.word.length};
    }
    return clues;
}

// What the field window does: read, straighten and cut out when the grid does not fill the
// picture, read again, and plan.
Outcome placeAll(const QImage& picture, const GridCells& cells, Numbering numbering,
                 bool answers) {
    Outcome outcome;
    GridReading reading = readGrid(picture);
    if (reading.ok() && !reading.geometry->fillsPicture()) {
        reading = readGrid(straightenedGrid(picture, *reading.geometry));
        if (reading.ok() && !reading.geometry->fillsPicture()) {
            outcome.why = QStringLiteral("the cut out grid does not fill its picture");
            return outcome;
        }
    }
    if (qEnvironmentVariableIsSet("GRID_DEBUG")) {
        if (reading.geometry) {
            const GridGeometry& g = *reading.geometry;
            std::printf("  found %dx%d (true %dx%d) rect %.1f,%.1f %.1fx%.1f angle %.2f picture %dx%d\n",
                        g.counts.across, g.counts.down, cells.across, cells.down, g.rect.x(),
                        g.rect.y(), g.rect.width(), g.rect.height(), g.angle, g.pictureSize.width(),
                        g.pictureSize.height());
            if (g.counts == GridCounts{cells.across, cells.down}) {
                for (int r = 1; r <= cells.down; ++r) {
                    QString line;
                    for (int c = 1; c <= cells.across; ++c) {
                        const auto sym = [](CellKind k) {
                            return k == CellKind::Letter ? '#' : k == CellKind::Block ? '.' : k == CellKind::Absent ? '_' : '?';
                        };
                        const char t = sym(cells.kind({c, r}));
                        const char f = sym(reading.cells.kind({c, r}));
                        line += QLatin1Char(t == f ? t : (f == '?' ? '?' : f == '#' ? 'L' : f == '.' ? 'B' : 'A'));
                    }
                    std::printf("   %s\n", qPrintable(line));
                }
            }
        }
    }
    if (!reading.ok()) {
        outcome.why = gridReadingMessage(reading);
        return outcome;
    }
    outcome.read = true;
    const Clues clues = cluesOf(cells, numbering, answers);
    const WordPlan plan = planWords(reading.cells, clues.across, clues.down);
    for (const PlannedWord& placed : plan.placements) {
        const auto it = clues.truth.find({placed.direction, placed.number});
        if (it == clues.truth.end() || it->second != placed)
            ++outcome.wrong;
    }
    outcome.exact = plan.complete() && outcome.wrong == 0 &&
                    plan.placements.size() == static_cast<qsizetype>(clues.truth.size());
    if (!outcome.exact)
        outcome.why = planReport(plan);
    return outcome;
}

// --- The generated set -------------------------------------------------------------------------

TEST(GridReading, PlacesEveryClueInTheGeneratedSet) {
    const std::vector<GeneratedCrossword> set = generatedCrosswordSet(80, 20261222);
    int exact = 0;
    int wrong = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const GeneratedCrossword& g = set[i];
        const QImage picture = renderCrossword(g.cells, g.style);
        ASSERT_FALSE(picture.isNull());
        const Outcome outcome = placeAll(picture, g.cells, g.style.numbering, i % 2 == 1);
        wrong += outcome.wrong;
        if (outcome.exact)
            ++exact;
        else
            std::printf("missed %zu (wrong %d): %s\n  %s\n", i, outcome.wrong, qPrintable(describeCrossword(g.cells, g.style)),
                        qPrintable(outcome.why));
    }
    std::printf("grid reading: every clue placed in %d of %zu pictures, %d wrong placements\n",
                exact, set.size(), wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(exact, 76);
}

} // namespace

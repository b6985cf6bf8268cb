// Reading a crossword grid from its picture: the grid's place, its cells, and the clues placed
// on its words, measured on a generated set of pictures whose words are known.
#include "field/GridDetection.h"
#include "field/WordNumbering.h"

#include "CrosswordPictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

struct Outcome {
    bool read = false;  // the grid was read with confidence
    bool exact = false; // every clue placed exactly right, nothing to report
    int wrong = 0;      // placements on a word other than the clue's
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
Outcome placeAll(const QImage& picture, const GridCells& cells, Numbering numbering, bool answers) {
    Outcome outcome;
    GridReading reading = readGrid(picture);
    if (reading.ok() && !reading.geometry->fillsPicture()) {
        reading = readGrid(straightenedGrid(picture, *reading.geometry));
        if (reading.ok() && !reading.geometry->fillsPicture()) {
            outcome.why = QStringLiteral("the cut out grid does not fill its picture");
            return outcome;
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
            std::printf("missed %zu (wrong %d): %s\n  %s\n", i, outcome.wrong,
                        qPrintable(describeCrossword(g.cells, g.style)), qPrintable(outcome.why));
    }
    std::printf("grid reading: every clue placed in %d of %zu pictures, %d wrong placements\n",
                exact, set.size(), wrong);
    // Never a wrong placement. The two misses are refused, never read wrong: text close to the
    // grid passes in part for cells of it (a bold title just above one grid, lines of clue text
    // below another spaced like its rows).
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(exact, 78);
}

// --- Particular pictures -----------------------------------------------------------------------

const QStringList classicRows = {
    "#####.###", //
    "#.#.#.#.#", //
    "#########", //
    "#.#.#.#.#", //
    "###.#####", //
    "#.#.#.#.#", //
    "#####.###", //
};

const QStringList freeformRows = {
    "    #   ",  //
    "########",  //
    "#   #  #",  //
    "# ##### #", //
    "#   #   ",  //
};

struct CellsCase {
    const char* name;
    QStringList rows;
    CrosswordStyle style;
};

CrosswordStyle style(const std::function<void(CrosswordStyle&)>& change) {
    CrosswordStyle s;
    change(s);
    return s;
}

const CellsCase cellsCases[] = {
    {"Plain", classicRows, {}},
    {"OnePixelLinesSmallCells", classicRows, style([](CrosswordStyle& s) { s.cell = 14; })},
    {"FourPixelLinesThickBorder", classicRows, style([](CrosswordStyle& s) {
         s.lineWidth = 4;
         s.borderWidth = 10;
         s.cell = 36;
     })},
    {"BlueLinesGreyBlocks", classicRows, style([](CrosswordStyle& s) {
         s.lineColor = QColor(30, 60, 160);
         s.blockColor = QColor(150, 150, 150);
     })},
    {"LightGreyBlocks", classicRows,
     style([](CrosswordStyle& s) { s.blockColor = QColor(185, 185, 185); })},
    {"DarkGreyBlocksRedLines", classicRows, style([](CrosswordStyle& s) {
         s.blockColor = QColor(90, 90, 90);
         s.lineColor = QColor(120, 20, 20);
         s.lineWidth = 2;
     })},
    {"NumbersInTheRightCorner", classicRows, style([](CrosswordStyle& s) {
         s.numbersRight = true;
         s.numbering = Numbering::Separate;
     })},
    {"Jpeg40", classicRows, style([](CrosswordStyle& s) { s.jpegQuality = 40; })},
    {"ScaledDown075", classicRows, style([](CrosswordStyle& s) { s.scale = 0.75; })},
    {"ScaledUp125Blurred", classicRows, style([](CrosswordStyle& s) {
         s.scale = 1.25;
         s.blur = 1;
     })},
    {"Freeform", freeformRows, style([](CrosswordStyle& s) { s.lineWidth = 2; })},
    {"FreeformJpeg", freeformRows, style([](CrosswordStyle& s) {
         s.jpegQuality = 60;
         s.cell = 30;
     })},
};

void PrintTo(const CellsCase& c, std::ostream* os) {
    *os << c.name;
}

class CellKinds : public ::testing::TestWithParam<CellsCase> {};

TEST_P(CellKinds, AreReadFromThePicture) {
    const GridCells cells = GridCells::fromRows(GetParam().rows);
    const QImage picture = renderCrossword(cells, GetParam().style);
    const GridReading reading = readGrid(picture);
    ASSERT_TRUE(reading.ok()) << gridReadingMessage(reading).toStdString();
    EXPECT_TRUE(reading.geometry->fillsPicture());
    EXPECT_EQ(reading.cells, cells);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CellKinds, ::testing::ValuesIn(cellsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A blank band of whole cells above the grid is a margin, not a row: the grid is found as it is
// and does not fill the picture; cut out, it does.
class TitleBand : public ::testing::TestWithParam<int> {};

TEST_P(TitleBand, IsAMarginAroundTheGrid) {
    GridPicture layout;
    layout.cellWidth = 30;
    layout.cellHeight = 30;
    layout.lineWidth = 2;
    layout.borderWidth = 3;
    layout.blackShare = 0.15;
    layout.digitShare = 0.3;
    layout.margins = QMargins(0, GetParam(), 0, 0);
    const QImage picture = renderGridPicture(layout);

    const std::optional<GridGeometry> geometry = findGrid(picture);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->counts, (GridCounts{15, 15}));
    EXPECT_FALSE(geometry->fillsPicture());
    EXPECT_NEAR(geometry->rect.top(), GetParam(), 2.0);

    const QImage grid = straightenedGrid(picture, *geometry);
    const std::optional<GridGeometry> cut = findGrid(grid);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->counts, (GridCounts{15, 15}));
    EXPECT_TRUE(cut->fillsPicture());
}

INSTANTIATE_TEST_SUITE_P(Heights, TitleBand, ::testing::Values(30, 60, 90));

// A page scanned a little crooked: the turn is found, the grid does not fit the window's cell
// geometry as it is, and straightened it reads like the straight one.
class Turned : public ::testing::TestWithParam<double> {};

TEST_P(Turned, IsStraightened) {
    const GridCells cells = GridCells::fromRows(classicRows);
    CrosswordStyle s;
    s.cell = 30;
    s.angle = GetParam();
    s.margin = 10;
    const QImage picture = renderCrossword(cells, s);
    const GridReading reading = readGrid(picture);
    ASSERT_TRUE(reading.ok()) << gridReadingMessage(reading).toStdString();
    EXPECT_NEAR(reading.geometry->angle, GetParam(), 0.15);
    EXPECT_FALSE(reading.geometry->fillsPicture());
    EXPECT_EQ(reading.cells, cells);

    const GridReading straight = readGrid(straightenedGrid(picture, *reading.geometry));
    ASSERT_TRUE(straight.ok()) << gridReadingMessage(straight).toStdString();
    EXPECT_TRUE(straight.geometry->fillsPicture());
    EXPECT_EQ(straight.cells, cells);
}

INSTANTIATE_TEST_SUITE_P(Angles, Turned, ::testing::Values(-2.0, -1.0, 0.5, 1.0, 2.0));

// --- Pictures that cannot be read ----------------------------------------------------------------

TEST(GridReading, FindsNoGridInBlankNoiseOrText) {
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage noise(400, 300, QImage::Format_RGB32);
    GridRandom random(3);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            const int level = random.pick(0, 255);
            noise.setPixel(x, y, qRgb(level, level, level));
        }
    QImage text = blank.copy();
    {
        QPainter p(&text);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        p.setFont(font);
        p.drawText(QRectF(10, 10, 380, 280), Qt::TextWordWrap,
                   QStringLiteral("По горизонтали: 1. Река в Африке. 4. Столица Италии. 7. Хищная "
                                  "птица. 9. Часть суток. По вертикали: 2. Дерево. 3. Город на "
                                  "Волге. 5. Музыкальный инструмент. 6. Созвездие."));
    }
    for (const QImage& picture : {QImage(), blank, noise, text}) {
        const GridReading reading = readGrid(picture);
        EXPECT_EQ(reading.error, GridReadError::NoGrid);
        EXPECT_FALSE(reading.geometry.has_value());
        EXPECT_EQ(gridReadingMessage(reading),
                  QStringLiteral("На изображении не удалось найти правильную сетку клеток. "
                                 "Отметьте слова вручную."));
    }
    EXPECT_TRUE(straightenedGrid(QImage(), GridGeometry{}).isNull());
}

// A cell shaded so lightly that it is neither clearly a block nor clearly blank is not guessed.
TEST(GridReading, TellsOfCellsNeitherLetterNorBlock) {
    const GridCells cells = GridCells::fromRows(classicRows);
    QImage picture = renderCrossword(cells, {});
    {
        QPainter p(&picture);
        p.fillRect(QRectF(2 * 26 + 3, 4 * 26 + 3, 20, 20), QColor(228, 228, 228));
    }
    const GridReading reading = readGrid(picture);
    EXPECT_EQ(reading.error, GridReadError::UncertainCells);
    EXPECT_EQ(reading.uncertain, QList<Cell>{(Cell{3, 5})});
    EXPECT_EQ(gridReadingMessage(reading),
              QStringLiteral("Не удалось уверенно определить, какие клетки сетки предназначены "
                             "для букв (неясных клеток: 1, первая — столбец 3, строка 5). "
                             "Отметьте слова вручную."));
}

// Lone cells make no word: such a picture is never a reading to place words from.
TEST(GridReading, PlacesNothingFromLoneCells) {
    const GridCells cells = GridCells::fromRows({"#     ", "  #   ", "    # ", " #    ", "   # #"});
    const GridReading reading = readGrid(renderCrossword(cells, {}));
    EXPECT_FALSE(reading.ok());
    EXPECT_FALSE(gridReadingMessage(reading).isEmpty());
}

} // namespace

// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a crossword grid from its picture: the grid's place, its cells, and the clues placed
// on its words, measured on a generated set of pictures whose words are known.
#include "GridClues.h"
#include "GridRows.h"
#include "InParallel.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/GridReading.h"
#include "logic/gridreading/Marking.h"
#include "widgets/field/FieldTexts.h"

#include "GridPictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>

namespace {

struct Outcome {
    bool read = false;  // the grid was read with confidence
    bool exact = false; // every clue placed exactly right, nothing to report
    int wrong = 0;      // placements on a word other than the clue's
    int uncertain = 0;  // cells the reading left unclear, the words planned around them
    QString why;
};

// What "Разметить" does, as a user who accepts the cut whenever it is offered: read, cut out
// and straighten the grid when it does not fill the picture, read again, and plan with the
// numbers printed in the cells.
Outcome placeAll(const QImage& picture, const GridCells& cells, Numbering numbering, bool answers) {
    Outcome outcome;
    const Clues clues = cluesOf(cells, numbering, answers);
    const Marking marking =
        markPicture(picture, clues.across, clues.down, [](const GridReading&) { return true; });
    switch (marking.refusal) {
    case MarkingRefusal::None:
        break;
    case MarkingRefusal::CutDeclined:
        outcome.why = MarkingNeedsCropMessage;
        return outcome;
    case MarkingRefusal::Reading:
        outcome.why = gridReadingMessage(marking.reading);
        return outcome;
    case MarkingRefusal::CutFailed:
        outcome.why = CutFailedMessage;
        return outcome;
    }
    outcome.read = true;
    const WordPlan& plan = marking.plan;
    for (const PlannedWord& placed : plan.placements) {
        const auto it = clues.truth.find({placed.direction, placed.number});
        if (it == clues.truth.end() || it->second != placed)
            ++outcome.wrong;
    }
    // Every clue placed right: cells left unclear that decide no word are only told of.
    WordPlan told = plan;
    outcome.uncertain = static_cast<int>(told.uncertain.size());
    told.uncertain.clear();
    outcome.exact = told.complete() && outcome.wrong == 0 &&
                    plan.placements.size() == static_cast<qsizetype>(clues.truth.size());
    if (!plan.complete())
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
    // Never a wrong placement. Text close to the grid (a bold title just above it, lines of clue
    // text below it spaced like its rows) passes in part for its lines; the grid found over its
    // region of ruled cells alone is read.
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(exact, 80);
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
    const GridCells cells = gridCellsFromRows(GetParam().rows);
    const QImage picture = renderCrossword(cells, GetParam().style);
    const GridReading reading = readGrid(picture);
    ASSERT_TRUE(reading.ok()) << gridReadingMessage(reading).toStdString();
    EXPECT_TRUE(reading.geometry->fillsPicture());
    EXPECT_EQ(reading.cells, cells);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CellKinds, ::testing::ValuesIn(cellsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks filled with a pattern (hatched, cross-hatched, dotted) leave blank paper between their
// strokes, as much of it as a letter cell keeps beside a printed number. Such a grid is read
// right or refused, never read with its blocks as letter cells.
struct PatternCase {
    const char* name;
    Qt::BrushStyle pattern;
    double cell;
    double scale;
    int jpegQuality;
};

const PatternCase patternCases[] = {
    {"CrossHatched", Qt::DiagCrossPattern, 26, 1, -1},
    {"Hatched", Qt::BDiagPattern, 26, 1, -1},
    {"HatchedSquares", Qt::CrossPattern, 30, 1, -1},
    {"Dotted", Qt::Dense5Pattern, 26, 1, -1},
    {"HalfDotted", Qt::Dense4Pattern, 26, 1, -1},
    {"CrossHatchedSmallJpeg", Qt::DiagCrossPattern, 18, 1, 50},
    {"CrossHatchedScaledDown", Qt::DiagCrossPattern, 30, 0.75, 60},
    {"DottedLarge", Qt::Dense5Pattern, 40, 1.25, -1},
};

class PatternBlocks : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternBlocks, AreNeverReadAsLetterCells) {
    const GridCells cells = gridCellsFromRows(classicRows);
    const PatternCase& c = GetParam();
    const QImage picture = renderCrossword(cells, style([&](CrosswordStyle& s) {
                                               s.blockPattern = c.pattern;
                                               s.cell = c.cell;
                                               s.scale = c.scale;
                                               s.jpegQuality = c.jpegQuality;
                                           }));
    const GridReading reading = readGrid(picture);
    if (reading.ok()) {
        EXPECT_EQ(reading.cells, cells);
    }
}

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PatternBlocks, ::testing::ValuesIn(patternCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Letters printed in the middle of letter cells (hints some crosswords give) ink the middle
// all over as a pattern does, but leave paper towards the sides: still letter cells.
TEST(GridReading, ReadsCellsWithPrintedLettersAsLetterCells) {
    const GridCells cells = gridCellsFromRows(classicRows);
    QImage picture = renderCrossword(cells, style([](CrosswordStyle& s) { s.cell = 30; }));
    {
        QPainter p(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        p.setFont(font);
        const std::pair<Cell, QString> hints[] = {{{3, 3}, QStringLiteral("О")},
                                                  {{5, 1}, QStringLiteral("А")},
                                                  {{9, 3}, QStringLiteral("Ж")},
                                                  {{1, 7}, QStringLiteral("И")}};
        for (const auto& [cell, letter] : hints)
            p.drawText(QRectF((cell.column - 1) * 30, (cell.row - 1) * 30, 30, 30), Qt::AlignCenter,
                       letter);
    }
    const GridReading reading = readGrid(picture);
    ASSERT_TRUE(reading.ok()) << gridReadingMessage(reading).toStdString();
    EXPECT_EQ(reading.cells, cells);
}

// A freeform grid drawn in a spreadsheet shows the sheet's faint gridlines behind it, around
// its blank cells too: those are no lines of the grid, from the palest grey to a dark one.
class SheetLines : public ::testing::TestWithParam<const char*> {};

TEST_P(SheetLines, AreNotTheGridsLines) {
    const GridCells cells = gridCellsFromRows(freeformRows);
    const QImage picture = renderCrossword(cells, style([](CrosswordStyle& s) {
                                               s.lineWidth = 2;
                                               s.cell = 30;
                                               s.margin = 30;
                                               s.sheetLines = QColor(QLatin1String(GetParam()));
                                           }));
    const CutReading<GridReading> read =
        readOfferingCut(picture, &readGrid, [](const GridReading& uncut) {
            EXPECT_TRUE(uncut.ok()) << gridReadingMessage(uncut).toStdString();
            return true;
        });
    ASSERT_TRUE(read.cut);
    ASSERT_TRUE(read.reading.ok()) << gridReadingMessage(read.reading).toStdString();
    EXPECT_EQ(read.reading.cells, cells);
}

INSTANTIATE_TEST_SUITE_P(Greys, SheetLines,
                         ::testing::Values("#e0e0e0", "#d9d9d9", "#d4d4d4", "#c0c0c0", "#b4b4b4"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Two blank cells of a freeform grid closed in by letter cells on all four sides: the picture
// draws every side of them, as it would draw letter cells, and is read so. The clues are still
// placed on their words exactly, in marking and in answer mode.
TEST(GridReading, PlacesTheCluesOfAFreeformGridAroundBlankCells) {
    const GridCells cells = gridCellsFromRows({
        "#####  ", //
        "# # ###", //
        "#####  ", //
        "  #    ", //
    });
    const QImage picture = renderCrossword(cells, style([](CrosswordStyle& s) { s.cell = 30; }));
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        const Outcome outcome = placeAll(picture, cells, Numbering::Shared, answers);
        EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
        EXPECT_EQ(outcome.wrong, 0);
    }
}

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

// Upright and inside the picture, the cut holds the picture's own pixels with a tenth of a cell
// of paper around the grid, and a change to it leaves the picture as it was.
TEST(GridReading, UprightCutIsThePicturesPixels) {
    GridPicture layout;
    layout.cellWidth = 30;
    layout.cellHeight = 30;
    layout.margins = QMargins(20, 40, 30, 25);
    const QImage picture = renderGridPicture(layout).convertToFormat(QImage::Format_RGB32);
    const std::optional<GridGeometry> geometry = findGrid(picture);
    ASSERT_TRUE(geometry.has_value());
    ASSERT_EQ(geometry->angle, 0);
    const double cw = geometry->cellWidth();
    const double ch = geometry->cellHeight();
    const QRect target =
        geometry->rect.adjusted(-0.1 * cw, -0.1 * ch, 0.1 * cw, 0.1 * ch).toAlignedRect();
    ASSERT_TRUE(picture.rect().contains(target));

    QImage grid = straightenedGrid(picture, *geometry);
    const QImage before = picture.copy();
    EXPECT_EQ(grid, picture.copy(target));
    grid.fill(Qt::red);
    EXPECT_EQ(grid.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture, before);
}

// The counts found ("Определить") are the grid's or none: not those of a grid cut short by
// its last row, nor of one grown by the dark gridlines of a spreadsheet around it.
struct CountsCase {
    const char* name;
    QStringList rows;
    CrosswordStyle style;
};

const QStringList lastRowOneCell = {
    "  ####   ", //
    "#  #     ", //
    "# ####   ", //
    "#  #  #  ", //
    "######## ", //
    "      #  ", //
    "######## ", //
    "      #  ", //
    " ########", //
    "      #  ", //
};

const CountsCase countsCases[] = {
    {"FreeformFlushWithALoneLastCell", lastRowOneCell,
     style([](CrosswordStyle& s) { s.cell = 30; })},
    {"FreeformOnDarkSheetLines", freeformRows, style([](CrosswordStyle& s) {
         s.cell = 30;
         s.lineWidth = 2;
         s.margin = 60;
         s.sheetLines = QColor(0x90, 0x90, 0x90);
     })},
    {"ClassicOnDarkSheetLines", classicRows, style([](CrosswordStyle& s) {
         s.cell = 30;
         s.lineWidth = 2;
         s.margin = 60;
         s.sheetLines = QColor(0x90, 0x90, 0x90);
     })},
};

void PrintTo(const CountsCase& c, std::ostream* os) {
    *os << c.name;
}

class FoundCounts : public ::testing::TestWithParam<CountsCase> {};

TEST_P(FoundCounts, AreTheGridsOrNone) {
    const GridCells cells = gridCellsFromRows(GetParam().rows);
    const QImage picture = renderCrossword(cells, GetParam().style);
    const std::optional<GridGeometry> geometry =
        readOfferingCut(picture, &findGrid, [](const auto&) { return true; }).reading;
    if (geometry) {
        EXPECT_EQ(geometry->counts, (GridCounts{cells.across(), cells.down()}));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FoundCounts, ::testing::ValuesIn(countsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same freeform grid drawn by another renderer with lines of 0.7 px, flush with the picture
// at the bottom: the lone cell of its last row once went unseen, and nine rows were offered.
TEST(FoundCounts, AreTheGridsOrNoneInAFreeformPictureFlushWithItsLastCell) {
    const QImage picture(QStringLiteral(VETROSLOV_FIXTURES "/pictures/freeform-flush.png"));
    ASSERT_FALSE(picture.isNull());
    const std::optional<GridGeometry> geometry = findGrid(picture);
    if (geometry) {
        EXPECT_EQ(geometry->counts, (GridCounts{9, 10}));
    }
    const GridReading reading = readGrid(picture);
    if (reading.ok()) {
        EXPECT_EQ(reading.cells, gridCellsFromRows(lastRowOneCell));
    }
}

// A page scanned a little crooked: the turn is found, the grid does not fit the window's cell
// geometry as it is, and straightened it reads like the straight one.
class Turned : public ::testing::TestWithParam<double> {};

TEST_P(Turned, IsStraightened) {
    const GridCells cells = gridCellsFromRows(classicRows);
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

// --- Pictures drawn by other hands --------------------------------------------------------------

// Grids drawn with other conventions than the generated set's: stroked lines and rectangles at
// fractional positions, grey paper lit unevenly with grain, heavy outer frames, bold or coloured
// lines, bold numbers, blocks in black and in greys, freeform cells stroked one by one (so that
// shared sides are drawn twice), a paper margin, a turn.
struct ScanStyle {
    double cell = 28.4;
    double line = 1.5; // pen width of the inner lines
    double frame = 6;  // pen width of the outer frame (classic grids)
    QColor ink = QColor(20, 20, 20);
    QColor paper = QColor(236, 232, 222);
    QList<QColor> blocks = {QColor(20, 20, 20)}; // used in turn
    double shading = 0.25;                       // how much darker the far corner is lit
    int grain = 12;                              // noise of the paper, grey levels either way
    bool boldNumbers = false;
    double margin = 14.5;
    double angle = 0;
    int jpegQuality = -1;
    QColor cellFill; // the inside of freeform letter cells; none when invalid
};

QImage renderScan(const GridCells& cells, const ScanStyle& s) {
    bool freeform = false;
    for (const CellKind k : cells.kinds.values())
        freeform = freeform || k == CellKind::Absent;
    const QSizeF grid(cells.across() * s.cell, cells.down() * s.cell);
    const QSize size(static_cast<int>(std::ceil(grid.width() + 2 * s.margin)),
                     static_cast<int>(std::ceil(grid.height() + 2 * s.margin)));
    QImage page(size, QImage::Format_RGB32);
    page.fill(s.paper);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.rotate(s.angle);
        p.translate(-grid.width() / 2.0, -grid.height() / 2.0);
        const auto cellRect = [&](int c, int r) {
            return QRectF(c * s.cell, r * s.cell, s.cell, s.cell);
        };
        int block = 0;
        for (int r = 0; r < cells.down(); ++r)
            for (int c = 0; c < cells.across(); ++c)
                if (cells.kind({c + 1, r + 1}) == CellKind::Block)
                    p.fillRect(cellRect(c, r), s.blocks[block++ % s.blocks.size()]);
        p.setBrush(Qt::NoBrush);
        if (freeform) {
            p.setPen(QPen(s.ink, s.line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            if (s.cellFill.isValid())
                for (int r = 0; r < cells.down(); ++r)
                    for (int c = 0; c < cells.across(); ++c)
                        if (cells.isLetter({c + 1, r + 1}))
                            p.fillRect(cellRect(c, r), s.cellFill);
            for (int r = 0; r < cells.down(); ++r)
                for (int c = 0; c < cells.across(); ++c)
                    if (cells.isLetter({c + 1, r + 1}))
                        p.drawRect(cellRect(c, r));
        } else {
            p.setPen(QPen(s.ink, s.line, Qt::SolidLine, Qt::FlatCap));
            for (int k = 1; k < cells.across(); ++k)
                p.drawLine(QPointF(k * s.cell, 0), QPointF(k * s.cell, grid.height()));
            for (int k = 1; k < cells.down(); ++k)
                p.drawLine(QPointF(0, k * s.cell), QPointF(grid.width(), k * s.cell));
            p.setPen(QPen(s.ink, s.frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(QRectF(QPointF(0, 0), grid));
        }
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(std::max(7, static_cast<int>(0.27 * s.cell)));
        font.setBold(s.boldNumbers);
        p.setFont(font);
        p.setPen(s.ink);
        for (const NumberedWord& n : numberWords(gridWords(cells), Numbering::Shared))
            p.drawText(cellRect(n.word.start.column - 1, n.word.start.row - 1)
                           .adjusted(s.line + 1.5, s.line + 0.5, 0, 0),
                       Qt::AlignLeft | Qt::AlignTop, QString::number(n.number));
    }
    // Uneven lighting and the grain of the paper, darkening every pixel alike. (A plain
    // xorshift for the grain: this runs for every pixel.)
    std::uint32_t state = static_cast<std::uint32_t>(size.width() * 7919 + size.height()) | 1u;
    const int span = 2 * s.grain + 1;
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        const double rowLight = 1 - s.shading * 0.4 * y / page.height();
        for (int x = 0; x < page.width(); ++x) {
            const int light =
                static_cast<int>(256 * (rowLight - s.shading * 0.6 * x / page.width()));
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = static_cast<int>(state % static_cast<std::uint32_t>(span)) - s.grain;
            const QRgb pixel = line[x];
            line[x] = qRgb(std::clamp(qRed(pixel) * light / 256 + grain, 0, 255),
                           std::clamp(qGreen(pixel) * light / 256 + grain, 0, 255),
                           std::clamp(qBlue(pixel) * light / 256 + grain, 0, 255));
        }
    }
    if (s.jpegQuality >= 0)
        page = throughJpeg(page, s.jpegQuality);
    return page;
}

ScanStyle scanStyle(const std::function<void(ScanStyle&)>& change) {
    ScanStyle s;
    change(s);
    return s;
}

const QStringList scanClassicRows = {
    "####.#####.", //
    "#.#..#.#.#.", //
    "######.####", //
    "#.#.#.#.#.#", //
    "####.######", //
    ".#.#.#.#.#.", //
    "######.####", //
    "#.#.#...#.#", //
    ".#####.####", //
};

const QStringList scanFreeformRows = {
    "  #     #  ", //
    "  #  ######", //
    "#######  # ", //
    "  #  #   # ", //
    "  #  #  ###", //
    "######   # ", //
};

struct ScanCase {
    const char* name;
    QStringList rows;
    ScanStyle style;
};

const ScanCase scanCases[] = {
    {"GreyPaperUnevenLight", scanClassicRows, {}},
    {"HeavyFrameBoldNumbers", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.frame = 11;
         s.boldNumbers = true;
         s.cell = 31.7;
     })},
    {"BoldBlueLinesGreyBlocks", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.ink = QColor(25, 45, 150);
         s.line = 3.4;
         s.frame = 5;
         s.blocks = {QColor(70, 70, 70), QColor(140, 140, 140), QColor(105, 100, 95)};
     })},
    {"HairlinesDarkPaperJpeg", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.line = 0.8;
         s.frame = 2.5;
         s.paper = QColor(205, 200, 190);
         s.shading = 0.3;
         s.cell = 21.3;
         s.jpegQuality = 45;
     })},
    {"TurnedScan", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.angle = -1.3;
         s.margin = 25;
         s.jpegQuality = 70;
     })},
    {"FillsThePictureLightGreyBlocks", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.margin = 0;
         s.frame = 4;
         s.blocks = {QColor(185, 185, 185), QColor(20, 20, 20)};
     })},
    {"DeepShadowSmallCells", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.shading = 0.45;
         s.cell = 16.6;
         s.line = 1;
         s.frame = 3;
         s.jpegQuality = 50;
     })},
    {"BrownInkHeavyFrameTurned", scanClassicRows, scanStyle([](ScanStyle& s) {
         s.ink = QColor(90, 40, 20);
         s.frame = 9;
         s.line = 2;
         s.angle = 1.8;
         s.margin = 30;
         s.boldNumbers = true;
     })},
    {"FreeformStroked", scanFreeformRows, scanStyle([](ScanStyle& s) { s.line = 2.2; })},
    {"FreeformFillsThePicture", scanFreeformRows, scanStyle([](ScanStyle& s) {
         s.margin = 1;
         s.line = 1.6;
         s.shading = 0.35;
     })},
    {"FreeformGreenHairlinesTurned", scanFreeformRows, scanStyle([](ScanStyle& s) {
         s.ink = QColor(20, 110, 40);
         s.line = 1.1;
         s.angle = 0.8;
         s.margin = 20;
         s.jpegQuality = 60;
     })},
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class OtherHands : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OtherHands, ArePlacedExactly) {
    const GridCells cells = gridCellsFromRows(GetParam().rows);
    const QImage picture = renderScan(cells, GetParam().style);
    const Outcome outcome = placeAll(picture, cells, Numbering::Shared, false);
    EXPECT_EQ(outcome.wrong, 0);
    EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, OtherHands, ::testing::ValuesIn(scanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A set in those conventions at random, from a fixed seed: other layouts, paper, lighting, inks
// and blocks than the generated set's.
std::vector<std::pair<GridCells, ScanStyle>> otherHandsSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    const QColor inks[] = {QColor(20, 20, 20), QColor(25, 45, 150), QColor(90, 40, 20),
                           QColor(20, 110, 40), QColor(80, 80, 80)};
    const QColor greys[] = {QColor(20, 20, 20), QColor(70, 70, 70), QColor(120, 120, 120),
                            QColor(170, 170, 170)};
    std::vector<std::pair<GridCells, ScanStyle>> set;
    for (int i = 0; i < count; ++i) {
        const int across = random.pick(5, 15);
        const int down = random.pick(5, 15);
        const GridCells cells =
            random.chance(0.3) ? trimmed(freeformLayout(random, across, down))
                               : classicLayout(random, across, down, random.pick(8, 25) / 100.0);
        ScanStyle s;
        s.cell = random.pick(16, 36) + random.pick(0, 9) / 10.0;
        s.line = random.pick(8, 35) / 10.0;
        s.frame = s.line + random.pick(0, 80) / 10.0;
        const int paper = random.pick(195, 255);
        s.paper = QColor(paper, paper - random.pick(0, 8), paper - random.pick(0, 14));
        s.shading = random.pick(0, 40) / 100.0;
        s.grain = random.pick(0, 14);
        s.boldNumbers = random.chance(0.5);
        s.margin = random.chance(0.5) ? random.pick(0, 40) + 0.5 : 0;
        s.angle = random.chance(0.3) ? random.pick(-200, 200) / 100.0 : 0;
        if (s.angle != 0)
            s.margin = std::max(s.margin, 12.5); // the turned grid stays on the page
        s.jpegQuality = random.chance(0.5) ? random.pick(40, 90) : -1;
        s.ink = inks[random.pick(0, 4)];
        s.blocks = {greys[random.pick(0, 3)]};
        if (random.chance(0.3))
            s.blocks.append(greys[random.pick(0, 3)]);
        set.emplace_back(cells, s);
    }
    return set;
}

TEST(GridReading, PlacesEveryClueInPicturesDrawnByOtherHands) {
    const auto set = otherHandsSet(24, 20261223);
    int exact = 0;
    int wrong = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto& [cells, style] = set[i];
        const Outcome outcome = placeAll(renderScan(cells, style), cells, Numbering::Shared, false);
        wrong += outcome.wrong;
        if (outcome.exact)
            ++exact;
        else
            std::printf("missed %zu (wrong %d): %dx%d\n  %s\n", i, outcome.wrong, cells.across(),
                        cells.down(), qPrintable(outcome.why));
    }
    std::printf("other hands: every clue placed in %d of %zu pictures, %d wrong placements\n",
                exact, set.size(), wrong);
    // Never a wrong placement; the one miss is refused (some of its cells are left uncertain).
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(exact, 23);
}

// Shaped grids with blocks, as Russian classic crosswords print them: blocks inside a stepped
// outline, blank paper with no lines outside it. The cells outside are absent, the blocks
// blocks, and every clue is placed; a grid is never read with a cell of another kind.
TEST(GridReading, ReadsShapedGridsWithBlocks) {
    GridRandom random(20261225);
    const int count = 30;
    int exact = 0;
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        const int across = random.pick(9, 17);
        const int down = random.pick(9, 17);
        const GridCells cells = shapedLayout(random, across, down, random.pick(8, 20) / 100.0);
        CrosswordStyle s;
        s.cell = random.pick(18, 34) + random.pick(0, 9) / 10.0;
        s.lineWidth = random.pick(1, 3);
        s.numbering = random.chance(0.5) ? Numbering::Shared : Numbering::Separate;
        s.margin = random.chance(0.5) ? random.pick(10, 30) : 0;
        s.scale = random.chance(0.3) ? random.pick(80, 120) / 100.0 : 1;
        s.jpegQuality = random.chance(0.5) ? random.pick(60, 90) : -1;
        const QImage picture = renderCrossword(cells, s);
        const CutReading<GridReading> read = readOfferingCut(
            picture, &readGrid, [](const GridReading& uncut) { return uncut.ok(); });
        if (read.reading.ok() && read.reading.cells != cells)
            ++wrong;
        const Outcome outcome = placeAll(picture, cells, s.numbering, i % 2 == 1);
        wrong += outcome.wrong;
        if (outcome.exact)
            ++exact;
        else
            std::printf("missed shaped %d: %s\n  %s\n", i, qPrintable(describeCrossword(cells, s)),
                        qPrintable(outcome.why));
    }
    std::printf("shaped grids: every clue placed in %d of %d pictures, %d wrong\n", exact, count,
                wrong);
    // The two misses are refused: grids flush with the picture, where the picture's edge takes
    // the outline of a few outer cells away and they cannot be told from the paper outside.
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(exact, 28);
}

// Phone photos of a printed page: the grid is found by its corners and rectified, the cut
// offered straightens it, and every clue is placed on the grid cut out.
struct PhotoCase {
    const char* name;
    PhotoStyle photo;
};

PhotoStyle photo(const std::function<void(PhotoStyle&)>& change) {
    PhotoStyle s;
    change(s);
    return s;
}

const PhotoCase photoCases[] = {
    {"Tilted10", photo([](PhotoStyle& s) { s.tilt = 10; })},
    {"Tilted20Turned8", photo([](PhotoStyle& s) { s.turn = 8; })},
    {"Tilted30", photo([](PhotoStyle& s) { s.tilt = 30; })},
    {"TiltedAsideTurnedBack", photo([](PhotoStyle& s) {
         s.tilt = 12;
         s.sideTilt = 15;
         s.turn = -12;
     })},
    {"Curled", photo([](PhotoStyle& s) { s.curl = 5; })},
    // Cells of about 44 pixels: bowed by up to half a cell.
    {"CurledHalfACell", photo([](PhotoStyle& s) { s.curl = 22; })},
    {"CurledUpwards", photo([](PhotoStyle& s) { s.curl = -22; })},
    {"CurledSideways", photo([](PhotoStyle& s) { s.sideCurl = 22; })},
    {"CurledBothWaysTurned", photo([](PhotoStyle& s) {
         s.curl = 18;
         s.sideCurl = -18;
         s.turn = 6;
     })},
    {"CurledTiltedAside", photo([](PhotoStyle& s) {
         s.tilt = 25;
         s.sideTilt = -10;
         s.curl = -20;
         s.sideCurl = 12;
     })},
    {"TurningAwayToTheSpine", photo([](PhotoStyle& s) {
         s.spine = 0.35;
         s.curl = 12;
     })},
    {"DarkCornerNoShadow", photo([](PhotoStyle& s) {
         s.falloff = 0.5;
         s.shadow = false;
     })},
    {"Jpeg50Small", photo([](PhotoStyle& s) {
         s.size = QSize(1000, 750);
         s.jpegQuality = 50;
     })},
    // A hard-edged shadow leaves the paper under it as dark as a grey block.
    {"SharpShadow", photo([](PhotoStyle& s) {
         s.tilt = 30;
         s.shadowEdge = 0.002;
         s.shadowDepth = 0.3;
     })},
    {"DeepSharpShadow", photo([](PhotoStyle& s) {
         s.tilt = 10;
         s.shadowEdge = 0.005;
         s.shadowDepth = 0.55;
     })},
};

void PrintTo(const PhotoCase& c, std::ostream* os) {
    *os << c.name;
}

class Photos : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(Photos, AreReadRectified) {
    const GridCells cells = gridCellsFromRows(classicRows);
    const QImage page = renderCrossword(cells, style([](CrosswordStyle& s) {
                                            s.cell = 40;
                                            s.lineWidth = 2;
                                            s.margin = 40;
                                            s.titleBand = 50;
                                            s.clueBand = 80;
                                        }));
    const QImage picture = photographed(page, GetParam().photo);
    const CutReading<GridReading> read =
        readOfferingCut(picture, &readGrid, [](const GridReading& uncut) {
            EXPECT_TRUE(uncut.geometry && uncut.geometry->perspective);
            return uncut.ok();
        });
    ASSERT_TRUE(read.cut) << gridReadingMessage(read.reading).toStdString();
    ASSERT_TRUE(read.reading.ok()) << gridReadingMessage(read.reading).toStdString();
    EXPECT_TRUE(read.fits());
    EXPECT_EQ(read.reading.cells, cells);
    const Outcome outcome = placeAll(picture, cells, Numbering::Shared, false);
    EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pictures, Photos, ::testing::ValuesIn(photoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A curled page with a cell shaded too lightly to tell: the counts stand, as the lines spaced
// evenly count them alike, and only that cell is left unclear.
TEST(GridReading, TellsOfAnUnclearCellInACurledPhoto) {
    const GridCells cells = gridCellsFromRows(classicRows);
    const CrosswordStyle printed = style([](CrosswordStyle& s) {
        s.cell = 40;
        s.lineWidth = 2;
        s.margin = 40;
        s.titleBand = 50;
        s.clueBand = 80;
    });
    QImage page = renderCrossword(cells, printed);
    {
        QPainter p(&page);
        const int left = printed.margin;
        const int top = printed.margin + printed.titleBand;
        p.fillRect(QRectF(left + 2 * printed.cell + 6, top + 4 * printed.cell + 6, 28, 28),
                   QColor(228, 228, 228));
    }
    const GridReading reading =
        readGrid(photographed(page, photo([](PhotoStyle& s) { s.curl = 22; })));
    EXPECT_EQ(reading.error, GridReadError::UncertainCells);
    ASSERT_TRUE(reading.geometry && reading.geometry->bend);
    EXPECT_EQ(reading.geometry->counts, (GridCounts{cells.across(), cells.down()}));
    EXPECT_EQ(reading.uncertain, QList<Cell>{(Cell{3, 5})});
}

// Whether a cell read is of another kind than drawn (a cell left unclear is not told), or the
// counts are off.
bool toldWrong(const GridCells& read, const GridCells& drawn) {
    if (read.across() != drawn.across() || read.down() != drawn.down())
        return true;
    for (int r = 0; r < drawn.down(); ++r)
        for (int c = 0; c < drawn.across(); ++c)
            if (read.kinds.at(c, r) != CellKind::Uncertain &&
                read.kinds.at(c, r) != drawn.kinds.at(c, r))
                return true;
    return false;
}

struct PhotoSetFigures {
    int exact = 0;
    int hardShadowsPlaced = 0;
    int wrong = 0;
};

// A set of photos at random: classic grids on a printed page with its title and clues, the
// camera at a slant of up to 30 degrees, the page turned, curled, in uneven light and JPEG.
// A book's pages curl more: bowed either way along both axes by up to half a cell, the cells
// narrower towards the spine. From `hardShadowsFrom` on, the photos are under a hard shadow.
PhotoSetFigures readPhotoSet(std::uint32_t seed, int count, bool book,
                             int hardShadowsFrom = std::numeric_limits<int>::max(),
                             bool alongLines = false) {
    GridRandom random(seed);
    PhotoSetFigures figures;
    // Drawn in turn from the one seed, photographed and read side by side.
    struct Shot {
        GridCells cells;
        CrosswordStyle page;
        PhotoStyle photo;
        QImage printed;
    };
    std::vector<Shot> shots;
    for (int i = 0; i < count; ++i) {
        const int across = random.pick(7, 15);
        const int down = random.chance(0.5) ? across : random.pick(7, 15);
        const GridCells cells = classicLayout(random, across, down, random.pick(8, 20) / 100.0);
        CrosswordStyle page;
        page.cell = random.pick(30, 44);
        page.lineWidth = random.pick(1, 3);
        page.borderWidth = page.lineWidth + random.pick(0, 3);
        page.numbering = random.chance(0.5) ? Numbering::Shared : Numbering::Separate;
        page.margin = random.pick(30, 60);
        page.titleBand = random.pick(0, 60);
        page.clueBand = random.pick(40, 120);
        PhotoStyle photo;
        photo.tilt = random.pick(0, 30);
        photo.sideTilt = random.pick(-10, 10);
        photo.turn = random.pick(-15, 15);
        photo.curl = random.pick(0, 6);
        photo.falloff = random.pick(0, 40) / 100.0;
        photo.shadow = random.chance(0.5);
        photo.jpegQuality = random.pick(60, 90);
        if (hardShadowsFrom <= i) {
            photo.shadow = true;
            photo.shadowEdge = random.pick(1, 6) / 1000.0;
            photo.shadowDepth = random.pick(30, 60) / 100.0;
            if (alongLines) {
                // The edge along a row's or a column's line, or up to a tenth of a cell off it,
                // the shadow on either side.
                const bool row = random.chance(0.5);
                const double line = (row ? page.margin + page.titleBand : page.margin) +
                                    page.cell * (random.pick(1, (row ? down : across) - 1) +
                                                 random.pick(-10, 10) / 100.0);
                QLineF edge = row ? QLineF(0, line, 1, line) : QLineF(line, 1, line, 0);
                photo.shadowOnPage = random.chance(0.5) ? edge : QLineF(edge.p2(), edge.p1());
            }
        }
        const QImage printed = renderCrossword(cells, page);
        if (book) {
            // The cell as the photo shows it, about.
            const double cell = page.cell * photo.fill *
                                std::min(photo.size.width(), photo.size.height()) /
                                std::max(printed.width(), printed.height());
            photo.curl = cell * random.pick(-50, 50) / 100.0;
            photo.sideCurl = cell * random.pick(-50, 50) / 100.0;
            photo.spine = random.pick(0, 35) / 100.0;
        }
        shots.push_back({cells, page, photo, printed});
    }
    struct Read {
        int wrong = 0;
        Outcome outcome;
    };
    const std::vector<Read> reads = inParallel(shots.size(), [&](std::size_t i) {
        const Shot& shot = shots[i];
        const QImage picture = photographed(shot.printed, shot.photo);
        Read r;
        const CutReading<GridReading> read = readOfferingCut(
            picture, &readGrid, [](const GridReading& uncut) { return uncut.ok(); });
        if (read.reading.cellsRead() && toldWrong(read.reading.cells, shot.cells))
            ++r.wrong;
        // "Определить" finds the same grid, or none.
        const GridSearch search = searchGrid(picture);
        if (search.geometry &&
            search.geometry->counts != GridCounts{shot.cells.across(), shot.cells.down()})
            ++r.wrong;
        r.outcome = placeAll(picture, shot.cells, shot.page.numbering, i % 2 == 1);
        return r;
    });
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const Outcome& outcome = reads[i].outcome;
        figures.wrong += reads[i].wrong + outcome.wrong;
        if (reads[i].wrong + outcome.wrong > 0)
            std::printf("wrong photo %zu: %s\n  %s\n", i,
                        qPrintable(describeCrossword(shots[i].cells, shots[i].page)),
                        qPrintable(describePhoto(shots[i].photo)));
        if (outcome.exact) {
            ++figures.exact;
            figures.hardShadowsPlaced += hardShadowsFrom <= static_cast<int>(i) ? 1 : 0;
        } else
            std::printf("missed photo %zu: %s\n  %s\n  %s\n", i,
                        qPrintable(describeCrossword(shots[i].cells, shots[i].page)),
                        qPrintable(describePhoto(shots[i].photo)), qPrintable(outcome.why));
    }
    return figures;
}

// The last ones under a hard-edged deep shadow, which may leave cells that cannot be told (then
// the grid is refused or read in part), never read wrong.
TEST(GridReading, PlacesEveryClueInGeneratedPhotos) {
    const int softShadows = 16;
    const int count = 32;
    const PhotoSetFigures figures = readPhotoSet(20261224, count, false, softShadows);
    std::printf(
        "photos: every clue placed in %d of %d pictures (%d under a hard shadow), %d wrong\n",
        figures.exact, count, figures.hardShadowsPlaced, figures.wrong);
    EXPECT_EQ(figures.wrong, 0);
    EXPECT_GE(figures.exact - figures.hardShadowsPlaced, softShadows);
    EXPECT_GE(figures.hardShadowsPlaced, 7);
}

// Photos all under a hard shadow, its edge across the page or along a row's or a column's line:
// a shadow running on over the margin is not read as grey blocks, and the cut, which leaves the
// margin out, tells no block the photo as it is did not. Sets that read cells wrong once; a
// shadow along the lines leaves its cells unclear, and most of these photos are refused.
struct HardShadowSet {
    std::uint32_t seed;
    bool alongLines;
    int placed; // of 40
};

void PrintTo(const HardShadowSet& s, std::ostream* os) {
    *os << s.seed << (s.alongLines ? " along the lines" : " across");
}

class HardShadowPhotos : public ::testing::TestWithParam<HardShadowSet> {};

TEST_P(HardShadowPhotos, AreNeverReadWrong) {
    const HardShadowSet& set = GetParam();
    const int count = 40;
    const PhotoSetFigures figures = readPhotoSet(set.seed, count, false, 0, set.alongLines);
    std::printf("photos under a hard shadow (seed %u%s): every clue placed in %d of %d, %d wrong\n",
                set.seed, set.alongLines ? ", along the lines" : "", figures.exact, count,
                figures.wrong);
    EXPECT_EQ(figures.wrong, 0);
    EXPECT_GE(figures.exact, set.placed);
}

const HardShadowSet hardShadowSets[] = {
    {2, false, 26}, {3, false, 27}, {5, false, 26}, {1, true, 1}, {3, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Seeds, HardShadowPhotos, ::testing::ValuesIn(hardShadowSets),
                         [](const auto& info) {
                             return "Seed" + std::to_string(info.param.seed) +
                                    (info.param.alongLines ? "AlongTheLines" : "Across");
                         });

TEST(GridReading, PlacesEveryClueInGeneratedPhotosOfCurledPages) {
    const int count = 32;
    const PhotoSetFigures figures = readPhotoSet(4242, count, true);
    std::printf("photos of curled pages: every clue placed in %d of %d pictures, %d wrong\n",
                figures.exact, count, figures.wrong);
    EXPECT_EQ(figures.wrong, 0);
    EXPECT_GE(figures.exact, count);
}

// A grid flush with the picture's bottom edge, a little turned: the edge cuts off the bottom
// line under some cells of the last row and leaves it under others. Their words are placed
// exactly or the reading is refused, never read short. (A freeform grid turned too little to be
// measured is beyond the reading: a cell that lost its line to the edge looks like blank paper.)
class FlushWithTheEdge : public ::testing::TestWithParam<std::tuple<bool, double>> {};

TEST_P(FlushWithTheEdge, IsNeverReadShort) {
    const auto [freeform, angle] = GetParam();
    const GridCells cells = gridCellsFromRows(freeform ? scanFreeformRows : scanClassicRows);
    const ScanStyle style = scanStyle([](ScanStyle& s) {
        s.margin = 16;
        s.angle = std::get<1>(GetParam());
        s.line = 1;
        s.frame = 1;
        s.grain = 4;
    });
    const QImage page = renderScan(cells, style);
    // Down to the middle of the bottom line at the grid's centre.
    const int bottom =
        static_cast<int>(std::lround(page.height() / 2.0 + cells.down() * style.cell / 2.0));
    const QImage picture = page.copy(0, 0, page.width(), bottom);
    const Outcome outcome = placeAll(picture, cells, Numbering::Shared, false);
    EXPECT_EQ(outcome.wrong, 0) << outcome.why.toStdString();
    // Cells of the last row that lost their line to the edge may be left unclear: the words
    // they decide are left, each named with its cell; every other word is placed.
    if (outcome.read && outcome.uncertain == 0) {
        EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
    }
    // A refusal says that the edge cuts the grid.
    if (!outcome.read) {
        EXPECT_TRUE(outcome.why.startsWith(QStringLiteral("Сетка выходит за край изображения")))
            << outcome.why.toStdString();
    }
    if (outcome.read && !outcome.exact) {
        EXPECT_GT(outcome.uncertain, 0) << outcome.why.toStdString();
        EXPECT_TRUE(outcome.why.contains(QStringLiteral("слово зависит от неясной клетки")))
            << outcome.why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, FlushWithTheEdge,
                         ::testing::Values(std::tuple(false, 0.0), std::tuple(false, 0.3),
                                           std::tuple(false, -0.6), std::tuple(false, 1.4),
                                           std::tuple(true, -0.6), std::tuple(true, 1.4)));

// Freeform cells drawn white on tinted paper, with a blank cell closed in by letter cells on all
// four sides: it has every line of a letter cell but the paper's tint inside, and is never read
// as a letter cell.
struct TintedPaper {
    const char* name;
    QColor paper;
    double shading;
    int jpegQuality;
};

void PrintTo(const TintedPaper& p, std::ostream* os) {
    *os << p.name;
}

class EnclosedHole : public ::testing::TestWithParam<TintedPaper> {};

TEST_P(EnclosedHole, IsNeverReadAsALetterCell) {
    const GridCells cells = gridCellsFromRows({
        "  #    ", //
        "###### ", //
        "  # #  ", //
        " ######", //
        "  #    ", //
    });
    const ScanStyle style = scanStyle([](ScanStyle& s) {
        s.paper = GetParam().paper;
        s.cellFill = Qt::white;
        s.shading = GetParam().shading;
        s.grain = 2;
        s.line = 2;
        s.margin = 30.5;
        s.jpegQuality = GetParam().jpegQuality;
    });
    const QImage picture = renderScan(cells, style);
    EXPECT_NE(readGrid(picture).cells.kind({4, 3}), CellKind::Letter);
    const Outcome outcome = placeAll(picture, cells, Numbering::Shared, false);
    EXPECT_EQ(outcome.wrong, 0) << outcome.why.toStdString();
    if (outcome.read) {
        EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, EnclosedHole,
                         ::testing::Values(TintedPaper{"CreamUnevenLight", QColor(244, 241, 232),
                                                       0.2, -1},
                                           TintedPaper{"GreyJpeg", QColor(236, 236, 236), 0, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The reading «Определить» leaves for «Разметить» ------------------------------------------

void expectSameGeometry(const std::optional<GridGeometry>& a,
                        const std::optional<GridGeometry>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    EXPECT_EQ(a->pictureSize, b->pictureSize);
    EXPECT_EQ(a->angle, b->angle);
    EXPECT_EQ(a->rect, b->rect);
    EXPECT_EQ(a->counts, b->counts);
    EXPECT_EQ(a->perspective, b->perspective);
}

// Grids alone and on pages, turned, photographed, and pictures without a grid: the search and
// the reading started from one plain reading are those read afresh.
TEST(GridReading, StartedFromOnePlainReadingAgreesWithReadingAfresh) {
    std::vector<QImage> pictures;
    for (const GeneratedCrossword& g : generatedCrosswordSet(16, 20261225))
        pictures.push_back(renderCrossword(g.cells, g.style));
    GridRandom random(7);
    const GridCells cells = classicLayout(random, 9, 9, 0.18);
    CrosswordStyle page;
    page.cell = 40;
    page.margin = 40;
    page.titleBand = 40;
    page.clueBand = 60;
    PhotoStyle photo;
    photo.size = QSize(1000, 750);
    photo.turn = 5;
    pictures.push_back(photographed(renderCrossword(cells, page), photo));
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    pictures.push_back(blank);
    // Cut by the picture's edge.
    pictures.push_back(renderCrossword(cells, {}).copy(0, 0, 150, 150));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& picture = pictures[i];
        const PlainReading plain = plainReading(picture);
        const GridSearch search = searchGridFrom(picture, plain);
        const GridSearch freshSearch = searchGrid(picture);
        EXPECT_EQ(search.error, freshSearch.error);
        expectSameGeometry(search.geometry, freshSearch.geometry);
        const GridReading reading = readGridFrom(picture, plain);
        const GridReading fresh = readGrid(picture);
        EXPECT_EQ(reading.error, fresh.error);
        expectSameGeometry(reading.geometry, fresh.geometry);
        EXPECT_EQ(reading.cells, fresh.cells);
        EXPECT_EQ(reading.uncertain, fresh.uncertain);
    }
}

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
    const GridCells cells = gridCellsFromRows(classicRows);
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
                             "для букв (неясных клеток: 1, среди них — столбец 3, строка 5). "
                             "Отметьте слова вручную."));
}

// A few unclear cells do not lose the read: the words are placed that are the same whatever
// those cells are. In these grids the clues decide: taken for blank, a letter cell stained so
// lightly that it is neither a letter cell nor a block would start one more word than there are
// clues.
struct UnclearCase {
    const char* name;
    QStringList rows;
    QList<Cell> stained;
};

const UnclearCase unclearCases[] = {
    {"ClassicStain", classicRows, {{3, 5}}},
    {"ClassicTwoStains", classicRows, {{3, 5}, {7, 1}}},
    {"FreeformStain", freeformRows, {{5, 2}}},
    {"FreeformTwoStains", freeformRows, {{5, 2}, {2, 2}}},
};

class UnclearCells : public ::testing::TestWithParam<UnclearCase> {};

TEST_P(UnclearCells, LeaveEveryWordTheyDoNotDecidePlaced) {
    const GridCells cells = gridCellsFromRows(GetParam().rows);
    QImage picture = renderCrossword(cells, style([](CrosswordStyle& s) { s.cell = 26; }));
    {
        QPainter p(&picture);
        for (const Cell& c : GetParam().stained)
            p.fillRect(QRectF((c.column - 1) * 26 + 3, (c.row - 1) * 26 + 3, 20, 20),
                       QColor(228, 228, 228));
    }
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers);
        const Outcome outcome = placeAll(picture, cells, Numbering::Shared, answers);
        EXPECT_EQ(outcome.wrong, 0) << outcome.why.toStdString();
        EXPECT_TRUE(outcome.read) << outcome.why.toStdString();
        EXPECT_TRUE(outcome.exact) << outcome.why.toStdString();
        EXPECT_GE(outcome.uncertain, 1);
        for (const Cell& c : GetParam().stained)
            EXPECT_TRUE(
                outcome.why.contains(QStringLiteral("X = %1, Y = %2").arg(c.column).arg(c.row)))
                << outcome.why.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnclearCells, ::testing::ValuesIn(unclearCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal for unclear cells points at one inside the grid drawn, beside a letter cell, not at
// the paper around a shaped outline that comes first row by row.
TEST(GridReading, PointsAtAnUnclearCellInsideTheGrid) {
    GridReading reading;
    reading.error = GridReadError::UncertainCells;
    reading.cells = gridCellsFromRows({"?    ", "  ###", "  #?#", "  ###"});
    reading.uncertain = {Cell{1, 1}, Cell{4, 3}};
    EXPECT_TRUE(gridReadingMessage(reading).contains(
        QStringLiteral("неясных клеток: 2, среди них — столбец 4, строка 3")))
        << gridReadingMessage(reading).toStdString();
}

// Lone cells make no word: such a picture is never a reading to place words from.
TEST(GridReading, PlacesNothingFromLoneCells) {
    const GridCells cells = gridCellsFromRows({"#     ", "  #   ", "    # ", " #    ", "   # #"});
    const GridReading reading = readGrid(renderCrossword(cells, {}));
    EXPECT_FALSE(reading.ok());
    EXPECT_FALSE(gridReadingMessage(reading).isEmpty());
}

} // namespace

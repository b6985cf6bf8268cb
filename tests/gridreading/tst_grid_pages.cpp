// SPDX-License-Identifier: GPL-2.0-or-later
// Finding the grid where it stands on a page: among clue columns, under a title, beside a small
// second grid, the page rescaled and saved as JPEG; and refusing a grid that the picture's edge
// cuts off. Both buttons read the same grid: the counts found ("Определить") and the cells read
// ("Разметить"), each after the grid is cut out of the page and read again.
#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/GridReading.h"
#include "widgets/field/FieldTexts.h"

#include "GridPictures.h"
#include "InParallel.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

struct BothButtons {
    std::optional<GridGeometry> found;
    GridReading read;

    bool countsRight(const GridCells& cells) const {
        return found && found->counts == GridCounts{cells.across(), cells.down()};
    }
    bool cellsRight(const GridCells& cells) const { return read.ok() && read.cells == cells; }
    // A reading given as success that is not the grid's.
    bool wrong(const GridCells& cells) const {
        return (found && !countsRight(cells)) || (read.ok() && !cellsRight(cells));
    }
};

BothButtons readBoth(const QImage& picture) {
    const auto accept = [](const auto&) {
        return true;
    };
    return {readOfferingCut(picture, &findGrid, accept).reading,
            readOfferingCut(picture, &readGrid, accept).reading};
}

// A page of a magazine: a title above the grid, two columns of clues beside it, and under them,
// now and then, last week's answers in a small grid of their own.
CrosswordStyle pageStyle(GridRandom& random) {
    CrosswordStyle s;
    s.cell = random.pick(18, 34);
    s.lineWidth = random.pick(1, 2);
    s.borderWidth = s.lineWidth + random.pick(0, 2);
    s.numbering = random.chance(0.5) ? Numbering::Shared : Numbering::Separate;
    s.margin = random.pick(8, 30);
    s.titleBand = random.chance(0.7) ? random.pick(24, 50) : 0;
    s.clueBand = random.chance(0.3) ? random.pick(30, 60) : 0;
    s.clueColumns = random.pick(260, 420);
    s.solutionGrid = random.chance(0.5);
    return s;
}

std::vector<GeneratedCrossword> pageSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<GeneratedCrossword> set;
    for (int i = 0; i < count; ++i) {
        GeneratedCrossword g;
        g.cells = classicLayout(random, random.pick(9, 17), random.pick(9, 17),
                                random.pick(10, 22) / 100.0);
        g.style = pageStyle(random);
        g.style.scale = random.chance(0.6) ? random.pick(50, 200) / 100.0 : 1.0;
        g.style.jpegQuality = random.chance(0.6) ? random.pick(40, 100) : -1;
        set.push_back(g);
    }
    return set;
}

TEST(GridPages, FindTheGridAmongTheTextOfThePage) {
    const std::vector<GeneratedCrossword> set = pageSet(40, 20261225);
    int read = 0;
    int wrong = 0;
    int disagree = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const GeneratedCrossword& g = set[i];
        const BothButtons both = readBoth(renderCrossword(g.cells, g.style));
        wrong += both.wrong(g.cells) ? 1 : 0;
        disagree += both.found.has_value() != both.read.ok() ? 1 : 0;
        if (both.countsRight(g.cells) && both.cellsRight(g.cells))
            ++read;
        else
            std::printf("missed %zu: %s\n  %s\n", i,
                        qPrintable(describeCrossword(g.cells, g.style)),
                        qPrintable(gridReadingMessage(both.read)));
    }
    std::printf("pages: grid read by both buttons in %d of %zu, %d wrong, %d disagreeing\n", read,
                set.size(), wrong, disagree);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(disagree, 0);
    EXPECT_GE(read, 40);
}

// One page read at every scale from 50% to 200% and JPEG quality from 40 to 100: the same counts
// and cells each time.
class ScaleAndQuality : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(ScaleAndQuality, GiveTheSameGrid) {
    GridRandom random(7);
    const GridCells cells = classicLayout(random, 15, 15, 0.16);
    CrosswordStyle s;
    s.cell = 30; // 15 pixels at half the size
    s.margin = 20;
    s.titleBand = 40;
    s.clueColumns = 360;
    s.solutionGrid = true;
    std::tie(s.scale, s.jpegQuality) = GetParam();
    const BothButtons both = readBoth(renderCrossword(cells, s));
    EXPECT_TRUE(both.countsRight(cells));
    EXPECT_TRUE(both.cellsRight(cells)) << gridReadingMessage(both.read).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, ScaleAndQuality,
                         ::testing::Combine(::testing::Values(0.5, 0.6, 0.75, 0.9, 1.0, 1.25, 1.5,
                                                              2.0),
                                            ::testing::Values(-1, 40, 60, 85, 95, 100)));

// A one-line title just above a grid of 15 × 15 cells, whatever their size.
class UnderATitle : public ::testing::TestWithParam<int> {};

TEST_P(UnderATitle, TheGridIsFound) {
    GridPicture layout;
    layout.cellWidth = GetParam();
    layout.cellHeight = GetParam();
    layout.lineWidth = 2;
    layout.borderWidth = 3;
    layout.blackShare = 0.15;
    layout.digitShare = 0.3;
    const QImage grid = renderGridPicture(layout);
    QImage page(grid.width() + 40, grid.height() + 70, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.drawImage(20, 50, grid);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 8, page.width(), 36), Qt::AlignCenter,
                   QStringLiteral("КРОССВОРД № 17"));
    }
    const auto accept = [](const auto&) {
        return true;
    };
    const std::optional<GridGeometry> found = readOfferingCut(page, &findGrid, accept).reading;
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->counts, (GridCounts{15, 15}));
}

INSTANTIATE_TEST_SUITE_P(CellSizes, UnderATitle, ::testing::Values(24, 26, 28, 30, 32, 34));

// A grid of 15 × 15 cells of 30 pixels of which only a part is in the picture: refused by both
// buttons as running past the picture, never read as a smaller grid. (A picture that ends on one
// of the grid's lines shows a whole grid, as far as anyone can tell.)
struct Cut {
    const char* name;
    int width;
    int height;
    double scale;
    int jpegQuality;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << c.name;
}

class CutByTheEdge : public ::testing::TestWithParam<Cut> {};

TEST_P(CutByTheEdge, IsRefused) {
    GridRandom random(11);
    const GridCells cells = classicLayout(random, 15, 15, 0.15);
    CrosswordStyle s;
    s.cell = 30;
    s.scale = GetParam().scale;
    s.jpegQuality = GetParam().jpegQuality;
    const QImage picture =
        renderCrossword(cells, s).copy(0, 0, GetParam().width, GetParam().height);
    const BothButtons both = readBoth(picture);
    EXPECT_FALSE(both.found.has_value());
    EXPECT_EQ(both.read.error, GridReadError::RunsPastPicture);
    EXPECT_EQ(gridReadingMessage(both.read),
              QStringLiteral("Сетка на изображении продолжается за его край: видна только её "
                             "часть. Откройте изображение всей сетки или отметьте слова вручную."));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CutByTheEdge,
    ::testing::Values(Cut{"TopLeft400", 400, 400, 1, -1}, Cut{"TopLeft410", 410, 410, 1, -1},
                      Cut{"TopLeft440", 440, 440, 1, -1}, Cut{"RightOnly", 400, 451, 1, -1},
                      Cut{"BottomOnly", 451, 340, 1, -1}, Cut{"ThroughTheMiddle", 220, 451, 1, -1},
                      Cut{"Jpeg", 400, 400, 1, 60}, Cut{"ScaledDown", 300, 300, 0.75, -1},
                      Cut{"ScaledUp", 800, 800, 1.5, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// Cuts at every place across the grid, in steps of a few pixels: right and bottom, or right
// only, the grid on the picture's edge or in a margin, lossless or JPEG. A cut that leaves a
// pixel of the cut cell's paper clear of its lines is never read; one closer to a line may be,
// as a whole grid flush with the picture's edge is.
TEST(CutByTheEdge, IsNeverReadWherever) {
    int total = 0;
    int refused = 0;
    int readShort = 0;
    struct Cutting {
        std::size_t page;
        int width;
        int height;
        double clear; // the cut cell's paper left in the picture, clear of its lines
        int cell;
        int quality;
        std::uint32_t seed;
    };
    std::vector<QImage> pages;
    std::vector<Cutting> cuttings;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        GridRandom random(seed);
        const GridCells cells = classicLayout(random, 15, 15, 0.15);
        for (const int cell : {22, 30}) {
            for (const int quality : {-1, 70}) {
                CrosswordStyle s;
                s.cell = cell;
                s.jpegQuality = quality;
                s.margin = seed == 3 ? 10 : 0;
                pages.push_back(renderCrossword(cells, s));
                for (int width = 5 * cell; width < 15 * cell; width += 7) {
                    const int height = seed == 2 ? pages.back().height() : width;
                    const double past = std::fmod(width - s.margin, cell);
                    const double clear = std::min(past, cell - past) - 0.5 * s.lineWidth;
                    cuttings.push_back(
                        {pages.size() - 1, width, height, clear, cell, quality, seed});
                }
            }
        }
    }
    const std::vector<BothButtons> readings = inParallel(cuttings.size(), [&](std::size_t i) {
        const Cutting& c = cuttings[i];
        return readBoth(pages[c.page].copy(0, 0, c.width, c.height));
    });
    for (std::size_t i = 0; i < cuttings.size(); ++i) {
        const Cutting& c = cuttings[i];
        const BothButtons& both = readings[i];
        ++total;
        if (!both.found && !both.read.ok())
            ++refused;
        else if (c.clear >= 1) {
            ++readShort;
            std::printf("read short: cell %d jpeg %d seed %u width %d\n", c.cell, c.quality, c.seed,
                        c.width);
        }
    }
    std::printf("cuts: %d refused of %d, %d read short\n", refused, total, readShort);
    EXPECT_EQ(readShort, 0);
}

} // namespace

namespace {

enum Side { Left, Right, Top, Bottom };

struct EdgeStyle {
    double cell; // not always a whole number of pixels
    int lineWidth;
    int borderWidth;
};

// The page with its edge on one side moved to `at` (pixels from the left or top), whole on the
// others.
QImage endingAt(const QImage& page, Side side, int at) {
    switch (side) {
    case Left:
        return page.copy(at, 0, page.width() - at, page.height());
    case Right:
        return page.copy(0, 0, at, page.height());
    case Top:
        return page.copy(0, at, page.width(), page.height() - at);
    case Bottom:
        return page.copy(0, 0, page.width(), at);
    }
    return page;
}

} // namespace

// A grid cut by the picture's edge at any fraction of a cell past one of its lines, on any side,
// is refused as running past the picture; the same grid wholly in the picture, its outer line on
// the edge or a few pixels of paper beyond it, reads right. An edge within a pixel of a line
// leaves nothing of the cut cells to see: the picture is that of a grid ending on that line.
TEST(CutByTheEdge, EveryFractionOfACellOnEverySide) {
    const EdgeStyle styles[] = {{18, 1, 2},    {19.5, 1, 1}, {23.4, 1, 1},  {25, 1, 1},
                                {25.5, 1, 1},  {30, 2, 3},   {31.25, 2, 2}, {33.7, 2, 2},
                                {37, 1, 3},    {44, 2, 2},   {44.3, 2, 2},  {19.5, 2, 2},
                                {31.25, 1, 1}, {25.5, 2, 3}};
    int cuts = 0;
    int cutsRefused = 0;
    int onALine = 0;
    int onALineRefused = 0;
    int whole = 0;
    int wholeRead = 0;
    int wrong = 0;
    GridRandom random(19);
    const GridCells cells = classicLayout(random, 11, 11, 0.16);
    // Every picture to read, in order; they are read side by side and counted in this order.
    struct Edge {
        std::size_t page;
        Side side;
        int at;
        bool cut;        // or the whole grid with `paper` pixels beyond its outer line
        double fraction; // of a cell past the line, for a cut
        double clear;
        int paper;
    };
    struct Page {
        EdgeStyle style;
        int quality;
        QImage picture;
    };
    std::vector<Page> pages;
    std::vector<Edge> edges;
    for (const EdgeStyle& style : styles) {
        for (const int quality : {-1, 75}) {
            CrosswordStyle s;
            s.cell = style.cell;
            s.lineWidth = style.lineWidth;
            s.borderWidth = style.borderWidth;
            s.margin = 12;
            s.jpegQuality = quality;
            const QImage page = renderCrossword(cells, s);
            pages.push_back({style, quality, page});
            for (const Side side : {Left, Right, Top, Bottom}) {
                const bool far = side == Right || side == Bottom;
                const int length = far ? (side == Right ? page.width() : page.height()) : 0;
                for (int step = 1; step <= 49; ++step) {
                    const double fraction = step / 50.0;
                    const int line = 2 + step % 8; // an inner line, counted from the cut side
                    // Where that line lies in the page: the grid's own size is not a whole
                    // number of pixels, the page's is.
                    const int count = side == Right ? cells.across() : cells.down();
                    const double middle = s.margin + (far ? count - line : line) * s.cell;
                    const int at = static_cast<int>(
                        std::lround(far ? middle + fraction * s.cell : middle - fraction * s.cell));
                    // The paper of the cut cell left in the picture, clear of its lines.
                    const double beyond = std::abs(at - middle);
                    const double clear = std::min(beyond, s.cell - beyond) - 0.5 * style.lineWidth;
                    edges.push_back({pages.size() - 1, side, at, true, fraction, clear, 0});
                }
                for (const int paper : {0, 1, 2, 3, 5, 8}) {
                    const int at = far ? length - s.margin + paper : s.margin - paper;
                    edges.push_back({pages.size() - 1, side, at, false, 0, 0, paper});
                }
            }
        }
    }
    const std::vector<BothButtons> readings = inParallel(edges.size(), [&](std::size_t i) {
        return readBoth(endingAt(pages[edges[i].page].picture, edges[i].side, edges[i].at));
    });
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        const EdgeStyle& style = pages[e.page].style;
        const int quality = pages[e.page].quality;
        const BothButtons& both = readings[i];
        if (e.cut) {
            const bool refused = !both.found && both.read.error == GridReadError::RunsPastPicture;
            if (e.clear < 1) {
                ++onALine;
                onALineRefused += refused ? 1 : 0;
                continue;
            }
            ++cuts;
            cutsRefused += refused ? 1 : 0;
            wrong += both.found || both.read.ok() ? 1 : 0;
            if (!refused)
                std::printf("cut read: cell %.1f lines %d/%d jpeg %d side %d past %.2f clear "
                            "%.2f: %s\n",
                            style.cell, style.lineWidth, style.borderWidth, quality, int(e.side),
                            e.fraction, e.clear, qPrintable(gridReadingMessage(both.read)));
        } else {
            ++whole;
            const bool read = both.countsRight(cells) && both.cellsRight(cells);
            wholeRead += read ? 1 : 0;
            wrong += both.wrong(cells) ? 1 : 0;
            if (!read)
                std::printf("whole refused: cell %.1f lines %d/%d jpeg %d side %d paper %d: %s\n",
                            style.cell, style.lineWidth, style.borderWidth, quality, int(e.side),
                            e.paper, qPrintable(gridReadingMessage(both.read)));
        }
    }
    std::printf("cut at every fraction: %d of %d refused as cut (and %d of %d within a pixel of a "
                "line); whole grids %d of %d read; %d wrong\n",
                cutsRefused, cuts, onALineRefused, onALine, wholeRead, whole, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cutsRefused, cuts);
    EXPECT_EQ(wholeRead, whole);
}

namespace {

struct TouchingText {
    bool heading; // a bold heading just above the grid
    bool clues;   // a column of clues just right of it
    int gap;      // pixels between the text and the grid's outer line
};

// A grid with a heading and a column of clues set `gap` pixels off its outer lines, as a page
// laid out tightly has them.
QImage withTouchingText(const QImage& grid, int margin, const TouchingText& t) {
    const int top = 40;
    QImage page(grid.width() + 260, grid.height() + top, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawImage(0, top, grid);
    const int gridTop = top + margin;
    const int gridRight = grid.width() - margin;
    p.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    if (t.heading) {
        font.setPixelSize(22);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QPointF(margin + 10, gridTop - t.gap - 1), QStringLiteral("КРОССВОРД № 17"));
    }
    if (t.clues) {
        font.setPixelSize(12);
        font.setBold(false);
        p.setFont(font);
        const int left = gridRight + t.gap + 1;
        for (int line = 0; gridTop + 12 + line * 16 <= page.height() - 4; ++line)
            p.drawText(QPointF(left, gridTop + 12 + line * 16),
                       QStringLiteral("%1. Хищная птица (5)").arg(2 * line + 1));
    }
    return page;
}

} // namespace

// A heading or a column of clues a few pixels off the grid, down to one: the grid is read alone,
// the text beside it not taken for a row or column of its cells, nor for the grid's lines running
// on when the grid is cut out of the page with a little paper around it.
TEST(GridPages, TextTouchingTheGridIsNotPartOfIt) {
    int total = 0;
    int read = 0;
    int wrong = 0;
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        GridRandom random(seed);
        const GridCells cells = classicLayout(random, 13, 13, 0.16);
        for (const int cell : {20, 28}) {
            for (const int quality : {-1, 70}) {
                CrosswordStyle s;
                s.cell = cell;
                s.margin = 8;
                const QImage grid = renderCrossword(cells, s);
                for (const TouchingText t :
                     {TouchingText{true, false, 0}, {false, true, 0}, {true, true, 0}}) {
                    for (int gap = 1; gap <= 6; ++gap) {
                        TouchingText touching = t;
                        touching.gap = gap;
                        QImage page = withTouchingText(grid, s.margin, touching);
                        if (quality >= 0)
                            page = throughJpeg(page, quality);
                        const BothButtons both = readBoth(page);
                        ++total;
                        wrong += both.wrong(cells) ? 1 : 0;
                        if (both.countsRight(cells) && both.cellsRight(cells))
                            ++read;
                        else
                            std::printf("touching text missed: seed %u cell %d jpeg %d heading %d "
                                        "clues %d gap %d, found %d x %d: %s\n",
                                        seed, cell, quality, int(t.heading), int(t.clues), gap,
                                        both.found ? both.found->counts.across : 0,
                                        both.found ? both.found->counts.down : 0,
                                        qPrintable(gridReadingMessage(both.read)));
                    }
                }
            }
        }
    }
    std::printf("text touching the grid: %d of %d read, %d wrong\n", read, total, wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read, total);
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The stages of the grid reading, each run alone on a small picture drawn here or on values
// made up for it.
#include "GridRows.h"
#include "logic/gridreading/CellFills.h"
#include "logic/gridreading/CellMiddles.h"
#include "logic/gridreading/CellRules.h"
#include "logic/gridreading/Darkness.h"
#include "logic/gridreading/GridTurn.h"
#include "logic/gridreading/LineRuns.h"
#include "logic/gridreading/LocateGrid.h"
#include "logic/gridreading/PaperLevel.h"
#include "logic/gridreading/ReadCells.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace gridreading;

namespace {

// A classic grid drawn on white paper: `left` and `top` are the middles of its outer lines.
struct Drawing {
    int across = 6;
    int down = 4;
    double cell = 30;
    double left = 20;
    double top = 20;
    int line = 1;
    int border = 3;
    QSize size{220, 160};
    QStringList blocks;  // rows: '#' black, 'g' grey, '/' hatched, '1' a number in the corner
    QString title;       // text above the grid
    QString beside;      // text to its right
    double angle = 0;    // degrees, clockwise
    int shade = 0;       // darkening of the right side of the page, grey levels
    double shadow = 0;   // share of the light a hard-edged shadow over the lower left takes
    bool smooth = false; // antialiased, the lines turned as they are
};

// A grid line. Filled as a rectangle, a thin upright line stays upright on a turned painter, so
// the smooth drawing fills it as a path.
void line(QPainter& p, const QRectF& r, bool smooth) {
    if (!smooth) {
        p.fillRect(r, Qt::black);
        return;
    }
    QPainterPath path;
    path.addRect(r);
    p.fillPath(path, Qt::black);
}

QImage draw(const Drawing& s) {
    QImage image(s.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, s.smooth);
    p.translate(s.size.width() / 2.0, s.size.height() / 2.0);
    p.rotate(s.angle);
    p.translate(-s.size.width() / 2.0, -s.size.height() / 2.0);
    QFont font;
    font.setPixelSize(static_cast<int>(0.35 * s.cell));
    p.setFont(font);
    for (int r = 0; r < s.blocks.size(); ++r) {
        for (int c = 0; c < s.blocks[r].size(); ++c) {
            const QRectF cell(s.left + c * s.cell, s.top + r * s.cell, s.cell, s.cell);
            const QChar kind = s.blocks[r][c];
            if (kind == '#' || kind == 'g' || kind == '/')
                p.fillRect(cell, QBrush(kind == 'g' ? QColor(110, 110, 110) : Qt::black,
                                        kind == '/' ? Qt::BDiagPattern : Qt::SolidPattern));
            else if (kind == '1')
                p.drawText(cell.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, "17");
        }
    }
    const double width = s.across * s.cell;
    const double height = s.down * s.cell;
    for (int k = 0; k <= s.across; ++k) {
        const double w = k == 0 || k == s.across ? s.border : s.line;
        line(p, QRectF(s.left + k * s.cell - w / 2, s.top - s.border / 2.0, w, height + s.border),
             s.smooth);
    }
    for (int k = 0; k <= s.down; ++k) {
        const double w = k == 0 || k == s.down ? s.border : s.line;
        line(p, QRectF(s.left - s.border / 2.0, s.top + k * s.cell - w / 2, width + s.border, w),
             s.smooth);
    }
    font.setPixelSize(14);
    p.setFont(font);
    p.drawText(QPointF(s.left, s.top - 12), s.title);
    p.drawText(QRectF(s.left + width + 12, s.top, s.size.width(), height), s.beside);
    p.resetTransform();
    if (s.shade > 0) {
        QLinearGradient light(0, 0, s.size.width(), 0);
        light.setColorAt(0, QColor(0, 0, 0, 0));
        light.setColorAt(1, QColor(0, 0, 0, s.shade));
        p.fillRect(image.rect(), light);
    }
    if (s.shadow > 0) {
        const int lit = static_cast<int>(std::lround(255 * (1 - s.shadow)));
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = s.size.width();
        const double h = s.size.height();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(lit, lit, lit));
        p.drawPolygon(QPolygonF{QPointF(0, 0.3 * h), QPointF(0.7 * w, h), QPointF(0, h)});
    }
    return image;
}

Drawing drawing(const std::function<void(Drawing&)>& change) {
    Drawing s;
    change(s);
    return s;
}

// --- Locating the grid's lines --------------------------------------------------------------

struct LinesCase {
    const char* name;
    Drawing drawing;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class FindsTheLines : public ::testing::TestWithParam<LinesCase> {};

// The lines are found where they were drawn, with text around the grid and the outer lines cut
// in half by the picture's edges.
TEST_P(FindsTheLines, OfADrawnGrid) {
    const Drawing& s = GetParam().drawing;
    const std::optional<LocatedGrid> g = locateGrid(draw(s));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->columns.count, s.across);
    EXPECT_EQ(g->rows.count, s.down);
    // The outer lines within a tenth of a cell of where they were drawn, and so every line in
    // between: far from the middles of the cells, which are read.
    const double near = 0.1 * s.cell;
    EXPECT_NEAR(g->columns.start, s.left, near);
    EXPECT_NEAR(g->columns.end(), s.left + s.across * s.cell, near);
    EXPECT_NEAR(g->rows.start, s.top, near);
    EXPECT_NEAR(g->rows.end(), s.top + s.down * s.cell, near);
}

INSTANTIATE_TEST_SUITE_P(
    GridStages, FindsTheLines,
    ::testing::Values(LinesCase{"plain", {}}, LinesCase{"flush", drawing([](Drawing& s) {
                                                            s.across = 12;
                                                            s.down = 9;
                                                            s.cell = 17;
                                                            s.left = 0;
                                                            s.top = 0;
                                                            s.size = QSize(204, 153);
                                                        })},
                      LinesCase{"text around", drawing([](Drawing& s) {
                                    s.top = 50;
                                    s.size = QSize(400, 190);
                                    s.title = QStringLiteral("Кроссворд № 12");
                                    s.beside = QStringLiteral("1. Река\n2. Гора\n3. Лес\n4. Поле");
                                    s.blocks = QStringList{"1 #  1", "#1  # ", " #1#  ", "1   1 "};
                                })}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Evenly spaced peaks are a run of lines, however uneven their heights; a lone peak beside
// them is not one of them.
TEST(GridStages, FindsTheRunOfEvenlySpacedPeaks) {
    std::vector<double> response(300, 0.0);
    for (int k = 0; k <= 8; ++k)
        response[static_cast<std::size_t>(40 + 25 * k)] = k % 3 == 0 ? 0.5 : 0.2;
    response[12] = 0.6;
    const std::optional<Lines> lines = findLines(response);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->count, 8);
    EXPECT_NEAR(lines->start, 40.5, 0.01);
    EXPECT_NEAR(lines->cell, 25, 0.01);
}

// --- The turn --------------------------------------------------------------------------------

class FindsTheTurn : public ::testing::TestWithParam<double> {};

TEST_P(FindsTheTurn, OfATurnedGrid) {
    const Drawing s = drawing([](Drawing& s) {
        s.across = 10;
        s.down = 10;
        s.cell = 24;
        s.left = 40;
        s.top = 40;
        s.size = QSize(320, 320);
        s.angle = GetParam();
    });
    EXPECT_NEAR(estimateAngle(reducedDarkness(draw(s), 1)), GetParam(), 0.05);
}

INSTANTIATE_TEST_SUITE_P(GridStages, FindsTheTurn, ::testing::Values(0.0, 1.3, -1.6, 2.4));

// Small turns of small grids with thin lines: the pixels' whole coordinates must not pull the
// estimate to the straight angle.
struct SmallTurn {
    int across;
    double cell;
    QSize size;
    double angle;
};

void PrintTo(const SmallTurn& t, std::ostream* os) {
    *os << t.across << " cells of " << t.cell << " px, " << t.angle << " degrees";
}

class FindsASmallTurn : public ::testing::TestWithParam<SmallTurn> {};

TEST_P(FindsASmallTurn, OfASmallThinLinedGrid) {
    const SmallTurn t = GetParam();
    const Drawing s = drawing([&t](Drawing& s) {
        s.across = t.across;
        s.down = t.across;
        s.cell = t.cell;
        s.border = 1;
        s.size = t.size;
        s.angle = t.angle;
        s.smooth = true;
    });
    EXPECT_NEAR(estimateAngle(reducedDarkness(draw(s), 1)), t.angle, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    GridStages, FindsASmallTurn,
    ::testing::Values(SmallTurn{6, 30, {220, 220}, 0.3}, SmallTurn{6, 30, {220, 220}, -0.5},
                      SmallTurn{6, 30, {220, 220}, 0.7}, SmallTurn{10, 24, {290, 290}, -0.3},
                      SmallTurn{10, 24, {290, 290}, 0.5}, SmallTurn{10, 24, {290, 290}, -0.7},
                      SmallTurn{15, 30, {500, 500}, 0.4}, SmallTurn{15, 30, {500, 500}, -0.6},
                      SmallTurn{15, 30, {500, 500}, 0.0}));

// --- The cells' fills ------------------------------------------------------------------------

// A block, black or grey, is filled, and a letter cell with a number in its corner is light,
// also where the page is shaded darker towards one side.
TEST(GridStages, FillsTellBlocksFromLetterCells) {
    for (const int shade : {0, 60}) {
        const Drawing s = drawing([shade](Drawing& s) {
            s.blocks = QStringList{"#1 g 1", " g1 # ", "1# 1 g", "g 1#1 "};
            s.shade = shade;
        });
        const std::optional<LocatedGrid> g = locateGrid(draw(s));
        ASSERT_TRUE(g.has_value()) << shade;
        const CellMiddles middles = sampleCellMiddles(*g);
        const CellGrid<Fill> fills = classifyFills(middles.lighter, fitPaperLevel(middles.lighter));
        for (int r = 0; r < s.down; ++r) {
            for (int c = 0; c < s.across; ++c) {
                const bool block = s.blocks[r][c] == '#' || s.blocks[r][c] == 'g';
                EXPECT_EQ(fills.at(c, r), block ? Fill::Filled : Fill::Light)
                    << "cell " << c << "," << r << " shade " << shade;
            }
        }
    }
}

// A hatched block leaves paper between its strokes as a number does, but spreads its ink over
// the whole cell.
TEST(GridStages, APatternIsToldFromANumber) {
    const Drawing s = drawing([](Drawing& s) { s.blocks = QStringList{"/1/1  "}; });
    const std::optional<LocatedGrid> g = locateGrid(draw(s));
    ASSERT_TRUE(g.has_value());
    const PaperLevel paper = fitPaperLevel(sampleCellMiddles(*g).lighter);
    for (int c = 0; c < s.across; ++c)
        EXPECT_EQ(patternFilled(*g, c, 0, paper.at(c + 0.5, 0.5)), s.blocks[0][c] == '/') << c;
}

// Paper under a hard-edged shadow is as dark as a grey block: its cells are letter cells, or
// left unclear where the reading cannot tell, never blocks; the blocks stay blocks.
class HardShadow : public ::testing::TestWithParam<double> {};

TEST_P(HardShadow, LeavesPaperPaper) {
    const Drawing s = drawing([](Drawing& s) {
        s.across = 8;
        s.down = 7;
        s.cell = 34;
        s.size = QSize(320, 280);
        s.blocks = QStringList{"1  g1 # ", " # 1  g ", "1  #  1 ", " g  1  #",
                               "1 #  g  ", "  1 #  1", " 1  g 1 "};
        s.shadow = GetParam();
    });
    const std::optional<LocatedGrid> g = locateGrid(draw(s));
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->columns.count, s.across);
    ASSERT_EQ(g->rows.count, s.down);
    const CellReading read = readCells(*g);
    ASSERT_EQ(read.cells.across(), s.across);
    int told = 0;
    for (int r = 0; r < s.down; ++r) {
        for (int c = 0; c < s.across; ++c) {
            const QChar k = s.blocks[r][c];
            const CellKind drawn = k == '#' || k == 'g' ? CellKind::Block : CellKind::Letter;
            const CellKind kind = read.cells.kinds.at(c, r);
            if (kind != CellKind::Uncertain) {
                EXPECT_EQ(kind, drawn) << "cell " << c << "," << r;
                ++told;
            }
        }
    }
    // Most cells are told all the same: those away from the shadow's edge.
    EXPECT_GE(told, s.across * s.down * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(GridStages, HardShadow, ::testing::Values(0.3, 0.4, 0.5));

// --- The paper level -------------------------------------------------------------------------

struct PaperCase {
    const char* name;
    std::function<double(double u, double v)> paper; // at a place across the grid, 0..1
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowsThePaper : public ::testing::TestWithParam<PaperCase> {};

// The level follows the paper of the blank cells, tinted or unevenly lit, and neither the blocks
// nor cells of printed shading pull it towards themselves.
TEST_P(FollowsThePaper, BesideBlocksAndShading) {
    const QStringList rows{".  .   .  ", "  s   .  .", " .  s     ", "   .  . s ",
                           ".     s  .", "  .s  .   ", " s   .  . "};
    CellGrid<double> middles(10, 7);
    const auto paper = [&](int c, int r) {
        return GetParam().paper((c + 0.5) / 10, (r + 0.5) / 7);
    };
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 10; ++c)
            middles.at(c, r) = paper(c, r) + (rows[r][c] == '.' ? 200 : rows[r][c] == 's' ? 45 : 0);
    const PaperLevel level = fitPaperLevel(middles);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_NEAR(level.at(c + 0.5, r + 0.5), paper(c, r), 1.0) << c << "," << r;
}

INSTANTIATE_TEST_SUITE_P(GridStages, FollowsThePaper,
                         ::testing::Values(PaperCase{"white",
                                                     [](double, double) {
                                                         return 4.0;
                                                     }},
                                           PaperCase{"tinted",
                                                     [](double, double) {
                                                         return 48.0;
                                                     }},
                                           PaperCase{"lit from the left",
                                                     [](double u, double) {
                                                         return 10 + 50 * u;
                                                     }},
                                           PaperCase{"darker corners",
                                                     [](double u, double v) {
                                                         return 20 + 60 * ((u - 0.5) * (u - 0.5) +
                                                                           (v - 0.5) * (v - 0.5));
                                                     }}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// --- The rules of a drawn grid ---------------------------------------------------------------

// The sides of cells as a printed grid draws them: a line around every drawn cell, or along
// every side at all.
CellSides printedSides(const GridCells& cells, bool everywhere = false) {
    const auto drawn = [&](int c, int r) {
        return everywhere ||
               (cells.kinds.contains(c, r) && cells.kinds.at(c, r) != CellKind::Absent);
    };
    CellSides sides{CellGrid<double>(cells.across() + 1, cells.down()),
                    CellGrid<double>(cells.across(), cells.down() + 1), 1.0};
    for (int r = 0; r < cells.down(); ++r)
        for (int k = 0; k <= cells.across(); ++k)
            sides.vertical.at(k, r) = drawn(k - 1, r) || drawn(k, r) ? 1.0 : 0.0;
    for (int k = 0; k <= cells.down(); ++k)
        for (int c = 0; c < cells.across(); ++c)
            sides.horizontal.at(c, k) = drawn(c, k - 1) || drawn(c, k) ? 1.0 : 0.0;
    return sides;
}

// A grid with blocks draws all its cells within its outline, so blank paper in it is not told;
// outside a stepped outline, blank paper with no lines reaching the edge is absent. A freeform
// grid keeps its blank paper.
struct LostCellsCase {
    const char* name;
    QStringList rows;
    bool linesEverywhere;
    QStringList told;
};

const LostCellsCase lostCellsCases[] = {
    {"BlankCellInside", {"#.#", "# #", "###"}, false, {"#.#", "#?#", "###"}},
    {"SteppedOutline", {"  ##", " #.#", "####", "##  "}, false, {"  ##", " #.#", "####", "##  "}},
    {"LinesBetweenTheBlankCells", {"  ##", " #.#", "####"}, true, {"??##", "?#.#", "####"}},
    {"OneBlankCellAtTheCorner", {" .#", "###"}, false, {"?.#", "###"}},
    {"FreeformKeepsItsPaper", {"## ", " ##"}, true, {"## ", " ##"}},
};

class LostCells : public ::testing::TestWithParam<LostCellsCase> {};

TEST_P(LostCells, AreToldOnlyOutsideTheOutline) {
    const GridCells cells = gridCellsFromRows(GetParam().rows);
    EXPECT_EQ(withLostCellsUncertain(cells, printedSides(cells, GetParam().linesEverywhere)),
              gridCellsFromRows(GetParam().told));
}

INSTANTIATE_TEST_SUITE_P(Rules, LostCells, ::testing::ValuesIn(lostCellsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridStages, ARowOrColumnOfBlankPaperIsNoPartOfTheGrid) {
    EXPECT_TRUE(hasBlankLine(gridCellsFromRows({"###", "   ", "###"})));
    EXPECT_TRUE(hasBlankLine(gridCellsFromRows({"# #", "# #"})));
    EXPECT_FALSE(hasBlankLine(gridCellsFromRows({"# .", " ? ", "#  "})));
}

TEST(GridStages, TheCellsNotToldRowByRow) {
    EXPECT_EQ(uncertainCells(gridCellsFromRows({"#?#", "?##", "##?"})),
              (QList<Cell>{{2, 1}, {1, 2}, {3, 3}}));
}

} // namespace

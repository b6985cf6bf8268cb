// SPDX-License-Identifier: GPL-2.0-or-later
#include "GridCountDetection.h"
#include "logic/gridreading/GridReading.h"

#include "GridPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ostream>

// GoogleTest looks this printer up through the argument's own namespace, so it stands outside the
// unnamed namespace below. It also serves for a GridCounts held in a std::optional, as in the
// message of FindsNothing.
void PrintTo(const GridCounts& counts, std::ostream* os) {
    *os << counts.across << "x" << counts.down;
}

namespace {

// --- The project's set of pictures ----------------------------------------------------------

TEST(GridDetection, FindsBothCountsInTheGeneratedSet) {
    const std::vector<GridPicture> set = generatedGridSet(100, 20240611);
    int exact = 0;
    for (const GridPicture& layout : set) {
        const QImage picture = renderGridPicture(layout);
        ASSERT_FALSE(picture.isNull()) << describeGridPicture(layout).toStdString();
        const std::optional<GridCounts> counts = detectGridCounts(picture);
        // An empty optional is unequal to every value, so a picture where nothing was found goes
        // to the else branch along with wrong counts.
        if (counts == GridCounts{layout.across, layout.down}) {
            ++exact;
        } else {
            // The strings behind both qPrintable pointers are temporaries that live until the
            // whole printf call ends. Kept in a pointer variable beforehand, they would dangle.
            std::printf(
                "missed: %s -> %s\n", qPrintable(describeGridPicture(layout)),
                counts ? qPrintable(QStringLiteral("%1x%2").arg(counts->across).arg(counts->down))
                       : "nothing");
        }
    }
    std::printf("grid detection: both counts exact in %d of %zu pictures\n", exact, set.size());
    ::testing::Test::RecordProperty("exact", exact);
    // Every picture of the set is read exactly; a single miss is a regression.
    EXPECT_EQ(exact, static_cast<int>(set.size()));
}

// --- Particular grids ------------------------------------------------------------------------

struct GridCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    GridPicture layout;
};

// Makes square cells: the one size goes into both cellWidth and cellHeight. grid(12, 17, 22.5, 2,
// 4) is 12 columns by 17 rows of 22.5 by 22.5, so only the counts differ between the axes. Fields
// not set here keep GridPicture's defaults.
GridPicture grid(int across, int down, double cell, int line, int border) {
    GridPicture s;
    s.across = across;
    s.down = down;
    s.cellWidth = cell;
    s.cellHeight = cell;
    s.lineWidth = line;
    s.borderWidth = border;
    return s;
}

// Takes the layout by value and changes that copy, so a table row can start from grid() and name
// only the fields that differ.
GridPicture with(GridPicture s, const std::function<void(GridPicture&)>& change) {
    change(s);
    return s;
}

const GridCase gridCases[] = {
    {"Clean15x15", grid(15, 15, 24, 1, 1)},
    {"FourPixelLinesThickBorder5x5", grid(5, 5, 40, 4, 10)},
    {"Grid40x40", grid(40, 40, 14, 1, 3)},
    {"NotSquare12x17", grid(12, 17, 22.5, 2, 4)},
    {"NonIntegerCells", grid(23, 19, 17.37, 1, 2)},
    {"HeavyBlackCells", with(grid(13, 13, 30, 2, 5), [](GridPicture& s) { s.blackShare = 0.45; })},
    {"DigitsInMostCells", with(grid(15, 15, 28, 1, 3), [](GridPicture& s) { s.digitShare = 0.9; })},
    {"JpegQuality50", with(grid(21, 21, 20, 2, 4), [](GridPicture& s) { s.jpegQuality = 50; })},
    {"ScaledScan073", with(grid(17, 17, 25, 2, 4),
                           [](GridPicture& s) {
                               // Cells of 25 pixels come to 18.25, so the lines no longer lie a
                               // whole number of pixels apart.
                               s.scale = 0.73;
                               s.margins = QMargins(3, 2, 4, 3);
                           })},
    {"ScaledUp137WithMargins", with(grid(11, 14, 21, 1, 3),
                                    [](GridPicture& s) {
                                        s.scale = 1.37;
                                        s.margins = QMargins(4, 4, 1, 0);
                                    })},
    // A border a third of a cell thick reaches into the middle of the outer cells.
    {"BorderReachingIntoCells", grid(5, 5, 27.8, 4, 8)},
    {"FourPixelMarginsOnSmallCells", with(grid(16, 16, 14.4, 2, 2),
                                          [](GridPicture& s) {
                                              // 14.4 × 0.7 gives cells of 10.08 pixels, against
                                              // which even a margin of a few pixels is a large
                                              // part of a cell.
                                              s.scale = 0.7;
                                              s.margins = QMargins(4, 4, 4, 4);
                                          })},
    // Cut out inside the border: only the inner lines are left.
    {"NoOuterBorder", grid(14, 11, 21.3, 2, 0)},
    // Thin lines falling between two pixels are only half as dark as the others; the cells of
    // half the count then hold those weaker lines.
    {"LinesSplitBetweenPixels", with(grid(10, 13, 26.5, 1, 4),
                                     [](GridPicture& s) {
                                         s.scale = 0.98;
                                         s.digitShare = 0.3;
                                     })},
    // A whole row of black cells hides the lines above and below it from the row profile.
    {"WholeRowAndColumnOfBlackCells", with(grid(9, 9, 24, 1, 3),
                                           [](GridPicture& s) {
                                               s.blackShare = 0.2;
                                               s.blackRow = 4;
                                               s.blackColumn = 2;
                                           })},
    {"EverythingAtOnce", with(grid(19, 25, 23.4, 3, 7),
                              [](GridPicture& s) {
                                  s.blackShare = 0.3;
                                  s.digitShare = 0.5;
                                  s.scale = 0.81;
                                  s.margins = QMargins(2, 3, 3, 1);
                                  s.jpegQuality = 50;
                              })},
};

// Without this, GoogleTest would describe a failing parameter by dumping the bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class GridCounting : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCounting, FindsBothCounts) {
    const GridPicture& layout = GetParam().layout;
    const QImage picture = renderGridPicture(layout);
    ASSERT_FALSE(picture.isNull());
    // The parentheses around GridCounts{...} are needed: the preprocessor does not treat braces as
    // grouping, so the comma inside would split the macro's arguments.
    EXPECT_EQ(detectGridCounts(picture), (GridCounts{layout.across, layout.down}))
        << describeGridPicture(layout).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Grids, GridCounting, ::testing::ValuesIn(gridCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture's pixel format does not matter; transparency counts as the white paper below.
// A page scanned a little crooked: the grid that filled the picture is turned by up to 2° (the
// corners turned in are paper). The grid is found with its turn and its counts.
TEST(GridDetection, FindsTheGridOfATurnedPicture) {
    const std::vector<GridPicture> set = generatedGridSet(24, 20261222);
    // With 24 pictures and eight angles taken by i % 8, each angle is used three times. Zero is
    // left out, as the straight case is covered by the tests above.
    const double angles[] = {-2.0, -1.5, -1.0, -0.5, 0.5, 1.0, 1.5, 2.0};
    int exact = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const GridPicture& layout = set[i];
        const double angle = angles[i % std::size(angles)];
        const QImage straight = renderGridPicture(layout);
        QTransform turn;
        turn.rotate(angle);
        // Turning about the origin moves part of the picture to negative coordinates. A 400 by 400
        // picture turned by 2° spans x from -13.96 to 399.76 and y from 0 to 413.72; rounded
        // outwards that is a 414 by 414 page whose left edge is at -14.
        const QRect bounds = turn.mapRect(QRectF(straight.rect())).toAlignedRect();
        QImage picture(bounds.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, and the turned drawing does not reach the corners, so
        // the paper must be laid first.
        picture.fill(Qt::white);
        {
            // The block ends the painter before findGrid reads the picture.
            QPainter p(&picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(-bounds.topLeft());
            // Passing true combines the turn with the shift set above instead of replacing it.
            // Points are turned first and shifted after: the corner (0, 400) goes at 2° to x =
            // -13.96, then by +14 to 0.04, just inside the page.
            p.setTransform(turn, true);
            p.drawImage(0, 0, straight);
        }
        const std::optional<GridGeometry> geometry = findGrid(picture);
        // The tolerance of 0.15° is well below the 0.5° of the smallest turn, so a grid reported
        // as straight, or turned the other way, counts as a miss even with the right counts.
        if (geometry && geometry->counts == GridCounts{layout.across, layout.down} &&
            std::abs(geometry->angle - angle) < 0.15) {
            ++exact;
        } else {
            std::printf("missed at %.1f°: %s -> %s\n", angle,
                        qPrintable(describeGridPicture(layout)),
                        geometry ? qPrintable(QStringLiteral("%1x%2 at %3°")
                                                  .arg(geometry->counts.across)
                                                  .arg(geometry->counts.down)
                                                  .arg(geometry->angle))
                                 : "nothing");
        }
    }
    EXPECT_EQ(exact, static_cast<int>(set.size()));
}

TEST(GridDetection, ReadsEveryPixelFormat) {
    const GridPicture layout = with(grid(9, 7, 26, 2, 4), [](GridPicture& s) {
        s.blackShare = 0.2;
        s.digitShare = 0.4;
    });
    const QImage picture = renderGridPicture(layout);
    const GridCounts expected{layout.across, layout.down};
    // The formats differ in what a stored pixel means: Indexed8 holds positions in a colour table,
    // and Mono has just two colours, so its greys are lost. The counts must survive both.
    for (const QImage::Format format :
         {QImage::Format_Grayscale8, QImage::Format_Indexed8, QImage::Format_RGB888,
          QImage::Format_ARGB32, QImage::Format_Mono}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(detectGridCounts(picture.convertToFormat(format)), expected);
    }

    // Black lines on a transparent ground: (0, 0, 0, 0) must not read as black.
    QImage transparent(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int level = qGray(picture.pixel(x, y));
            // Darkness becomes opacity: black ink gets alpha 255, white gets 0, and a grey of 200
            // gets 55. Laid over white, alpha 55 gives 200 again, so the detector has to arrive at
            // the same picture as before.
            transparent.setPixel(x, y, qRgba(0, 0, 0, 255 - level));
        }
    }
    EXPECT_EQ(detectGridCounts(transparent), expected);
}

// --- Pictures without a regular grid -----------------------------------------------------------

QImage blank() {
    // Also the ground on which the single lines, the frame and the solid black picture are made.
    QImage image(600, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage noise() {
    QImage image(600, 500, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    GridRandom random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int level = random.pick(0, 255);
            image.setPixel(x, y, qRgb(level, level, level));
        }
    }
    return image;
}

// Soft light and shadow, like a photograph of a face or a landscape.
QImage photoLike() {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(230, 220, 190));
    painter.fillRect(image.rect(), sky);
    QRadialGradient head(QPointF(320, 220), 150);
    head.setColorAt(0, QColor(60, 40, 30));
    // The colour fades to full transparency at radius 150 and stays transparent beyond, so the
    // ellipse, 180 high from its centre, shows no hard edge above or below.
    head.setColorAt(1, QColor(60, 40, 30, 0));
    // The default pen would draw a thin black outline around both ellipses.
    painter.setPen(Qt::NoPen);
    painter.setBrush(head);
    painter.drawEllipse(QPointF(320, 220), 150, 180);
    QRadialGradient hill(QPointF(120, 480), 260);
    hill.setColorAt(0, QColor(30, 70, 20));
    hill.setColorAt(1, QColor(30, 70, 20, 0));
    painter.setBrush(hill);
    painter.drawEllipse(QPointF(120, 480), 260, 160);
    return image;
}

// One line runs the full width or height, three pixels thick. With no second line there is no
// spacing from which to take a cell size.
QImage singleLine(bool horizontal) {
    QImage image = blank();
    QPainter painter(&image);
    if (horizontal)
        painter.fillRect(0, 210, image.width(), 3, Qt::black);
    else
        painter.fillRect(300, 0, 3, image.height(), Qt::black);
    return image;
}

// The table below holds pointers to functions without arguments, so each direction needs its own
// wrapper.
QImage singleHorizontalLine() {
    return singleLine(true);
}

QImage singleVerticalLine() {
    return singleLine(false);
}

// A frame alone has no inner line to show a cell size.
QImage frameOnly() {
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 6));
    // The pen is centred on the rectangle's path. Inset by half its width of 6, the stroke covers
    // exactly the outer six pixels on each side and none of it is clipped.
    painter.drawRect(image.rect().adjusted(3, 3, -3, -3));
    return image;
}

// Lines at uneven places: a table, not a grid of equal cells.
QImage unevenLines() {
    // A single cell of 600 pixels gives just the border; the lines are added by hand. Their gaps
    // are 123, 41, 189 and 143 across and 15, 215 and 150 down, far from any shared cell size.
    QImage image = renderGridPicture(grid(1, 1, 600, 1, 4));
    QPainter painter(&image);
    for (const int x : {37, 160, 201, 390, 533})
        painter.fillRect(x, 0, 2, image.height(), Qt::black);
    for (const int y : {80, 95, 310, 460})
        painter.fillRect(0, y, image.width(), 2, Qt::black);
    return image;
}

QImage solidBlack() {
    QImage image = blank();
    image.fill(Qt::black);
    return image;
}

// A null image has no size and no pixels; the detector must answer it with an empty result like
// any other picture without a grid.
QImage nullPicture() {
    return {};
}

// Two cells of three pixels: too small to tell lines from cells.
QImage tinyGrid() {
    return renderGridPicture(grid(2, 2, 3, 1, 1));
}

struct NoGridCase {
    const char* name;
    // A function rather than a finished image, so each picture is drawn only when its own test
    // runs.
    QImage (*make)();
};

const NoGridCase noGridCases[] = {
    {"Blank", blank},
    {"RandomNoise", noise},
    {"PhotoLikeGradient", photoLike},
    {"SingleHorizontalLine", singleHorizontalLine},
    {"SingleVerticalLine", singleVerticalLine},
    {"FrameOnly", frameOnly},
    {"UnevenLines", unevenLines},
    {"SolidBlack", solidBlack},
    {"Null", nullPicture},
    {"TinyGrid", tinyGrid},
};

void PrintTo(const NoGridCase& c, std::ostream* os) {
    *os << c.name;
}

class NoGrid : public ::testing::TestWithParam<NoGridCase> {};

TEST_P(NoGrid, FindsNothing) {
    const std::optional<GridCounts> counts = detectGridCounts(GetParam().make());
    // Any counts at all are a failure here, however plausible; the message prints them to show
    // what was taken for a grid.
    EXPECT_FALSE(counts.has_value()) << "found " << ::testing::PrintToString(counts);
}

// The row's name ends the test's name, as in Pictures/NoGrid.FindsNothing/Blank, so one picture
// can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Pictures, NoGrid, ::testing::ValuesIn(noGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// SPDX-License-Identifier: GPL-2.0-or-later
// What the marks over the picture consist of, computed from plain data without a window, and
// how the painting lays them onto an image.
#include "logic/field/Overlay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// Checks overlayItems, wordRect and paintOverlay against geometry worked out by hand. The tests
// start from field() or fieldWithWords(), change a few members of the OverlayInput and compare the
// returned lines, fills, frames and labels; the last one paints into a QImage and samples pixels.
// Cells count from 1 and pixels from 0, so column x begins at (x - 1) * cellWidth. The order
// within the expected lists matters as much as their content, since a later item is painted over
// an earlier one.
void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the Qt type, so these
// overloads must stay outside the unnamed namespace below; inside it they would not be used for
// failure messages.
void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgba(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
}
void PrintTo(const QLineF& l, std::ostream* os) {
    *os << "(" << l.x1() << "," << l.y1() << ")-(" << l.x2() << "," << l.y2() << ")";
}

namespace {

// The colour is taken by value, so the shared overlay constant keeps its own alpha; red, green and
// blue pass through unchanged.
QColor alpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}

PlacedWord placed(int number, int x, int y, int length) {
    return {number, x, y, length};
}
// A row without a start still takes up its place in the list, which matters wherever currentRow
// indexes it.
PlacedWord unplaced(int number) {
    return {number, std::nullopt, std::nullopt, std::nullopt};
}

// 10 x 8 cells of 20 x 10 px.
OverlayInput field() {
    OverlayInput in;
    // Width and height differ, and so do the two counts, so mixing up the axes changes the
    // expected rectangles.
    in.cellWidth = 20;
    in.cellHeight = 10;
    in.countG = 10;
    in.countV = 8;
    return in;
}

// The field with two placed words across (1 and 3), one down (2) and one unplaced of each.
OverlayInput fieldWithWords() {
    OverlayInput in = field();
    // Word 1 starts in column 2, row 3 and has 4 cells: x = 1 * 20, y = 2 * 10, 80 x 10 px. Word 3
    // gives (0,70 40x10), and down word 2 gives (20,0 20x50). Words 1 and 2 share cell (2,3), yet
    // no conflict is expected from that alone: conflicts are listed separately in the input.
    in.across = {placed(1, 2, 3, 4), unplaced(2), placed(3, 1, 8, 2)};
    in.down = {unplaced(1), placed(2, 2, 1, 5)};
    return in;
}

TEST(Overlay, CellLinesFollowTheCountsAndTheCellSize) {
    OverlayInput in = field();
    in.countG = 3;
    in.countV = 2;
    // The upright lines come first, then the level ones. Each kind has one line more than its
    // count, and each line ends at the far edge of the field: 3 * 20 = 60 and 2 * 10 = 20.
    const QList<QLineF> expected{
        {0, 0, 0, 20}, {20, 0, 20, 20}, {40, 0, 40, 20}, {60, 0, 60, 20}, // across: 4 lines
        {0, 0, 60, 0}, {0, 10, 60, 10}, {0, 20, 60, 20},                  // down: 3 lines
    };
    EXPECT_EQ(overlayItems(in).cellLines, expected);

    // Cell sizes that are not whole numbers of pixels, as after a count change.
    in.cellWidth = 450.0 / 16;
    // 450 / 16 is 28.125 px. A width rounded to 28 would put the last upright line at 448 instead
    // of 450.
    in.countG = 16;
    const QList<QLineF> lines = overlayItems(in).cellLines;
    // Asserted rather than expected, because the indexing below needs the lines to be there.
    ASSERT_EQ(lines.size(), 17 + 3);
    EXPECT_DOUBLE_EQ(lines[16].x1(), 450.0);
    EXPECT_DOUBLE_EQ(lines[1].x1(), 450.0 / 16);
}

TEST(Overlay, NothingWithoutAPositiveCellSizeOrCounts) {
    struct Case {
        const char* name;
        double cellWidth, cellHeight;
        int countG, countV;
    };
    const Case cases[] = {
        {"no cell width", 0, 10, 10, 8},
        {"negative cell height", 20, -10, 10, 8},
        {"no cells across", 20, 10, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayInput in = field();
        in.cellWidth = c.cellWidth;
        in.cellHeight = c.cellHeight;
        in.countG = c.countG;
        in.countV = c.countV;
        // A placed word is present in each case, so the field is not simply empty when the lines
        // are missing.
        in.across = {placed(1, 1, 1, 3)};
        EXPECT_TRUE(overlayItems(in).cellLines.isEmpty());
    }
    // Without cells there is no place for a word either.
    OverlayInput in = field();
    in.cellWidth = 0;
    in.across = {placed(1, 1, 1, 3)};
    in.pendingStart = Cell{2, 2};
    const OverlayItems items = overlayItems(in);
    EXPECT_TRUE(items.fills.isEmpty());
    EXPECT_TRUE(items.frames.isEmpty());
    EXPECT_TRUE(items.labels.isEmpty());
}

TEST(Overlay, WordRectCoversTheWordsCellsOrItsStart) {
    struct Case {
        const char* name;
        Direction direction;
        PlacedWord word;
        std::optional<QRectF> rect;
    };
    // The rectangle is not cut off at the field's edge: wordRect receives the cell size but no
    // counts, so column 12, row 9 yields x = 11 * 20 = 220 and y = 8 * 10 = 80. A length of 0 or
    // null falls back to one cell, while a missing start gives no rectangle at all.
    const Case cases[] = {
        {"across", Direction::Across, placed(1, 2, 3, 4), QRectF(20, 20, 80, 10)},
        {"down", Direction::Down, placed(1, 2, 3, 4), QRectF(20, 20, 20, 40)},
        {"one cell", Direction::Down, placed(1, 10, 8, 1), QRectF(180, 70, 20, 10)},
        {"length 0 shows its start", Direction::Across, placed(1, 5, 1, 0), QRectF(80, 0, 20, 10)},
        {"no length shows its start",
         Direction::Down,
         {1, 5, 1, std::nullopt},
         QRectF(80, 0, 20, 10)},
        {"beyond the counts", Direction::Across, placed(1, 12, 9, 2), QRectF(220, 80, 40, 10)},
        {"no start", Direction::Across, unplaced(1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordRect(c.direction, c.word, 20, 10), c.rect);
    }
}

TEST(Overlay, BandsOfBothDirectionsWithTheChosenOneStrongerAndOnTop) {
    struct Case {
        const char* name;
        std::optional<Direction> chosen;
        int acrossAlpha, downAlpha;
        bool acrossFirst;
    };
    const Case cases[] = {
        {"across chosen", Direction::Across, overlay::ChosenAlpha, overlay::OtherAlpha, false},
        {"down chosen", Direction::Down, overlay::OtherAlpha, overlay::ChosenAlpha, true},
        {"none chosen", std::nullopt, overlay::OtherAlpha, overlay::OtherAlpha, true},
    };
    static_assert(overlay::ChosenAlpha > overlay::OtherAlpha);
    // With equal colours the comparison of the fills could not tell an across band from a down
    // band.
    ASSERT_NE(overlay::AcrossColour.rgb(), overlay::DownColour.rgb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayInput in = fieldWithWords();
        in.chosen = c.chosen;
        const OverlayFill acrossBands[] = {
            {QRectF(20, 20, 80, 10), alpha(overlay::AcrossColour, c.acrossAlpha)},
            {QRectF(0, 70, 40, 10), alpha(overlay::AcrossColour, c.acrossAlpha)},
        };
        const OverlayFill downBand{QRectF(20, 0, 20, 50), alpha(overlay::DownColour, c.downAlpha)};
        // The chosen direction comes last, so its bands lie on top where words cross. With none
        // chosen, across stays first and both have the weaker alpha.
        const QList<OverlayFill> expected =
            c.acrossFirst ? QList<OverlayFill>{acrossBands[0], acrossBands[1], downBand}
                          : QList<OverlayFill>{downBand, acrossBands[0], acrossBands[1]};
        EXPECT_EQ(overlayItems(in).fills, expected);
    }
}

TEST(Overlay, NumbersAtTheStartCellsInTheCornersOfTheirDirection) {
    OverlayInput in = field();
    in.across = {placed(4, 2, 3, 4), unplaced(5)};
    in.down = {placed(4, 2, 3, 2), placed(12, 7, 1, 3)};
    in.chosen = Direction::Down;
    const QList<OverlayLabel> labels = overlayItems(in).labels;
    // Three labels for four rows: the unplaced word 5 gets none.
    ASSERT_EQ(labels.size(), 3);
    const QRectF start(20, 20, 20, 10);
    // Across first: the chosen direction's marks are drawn over the other's.
    EXPECT_EQ(labels[0].cell, start);
    EXPECT_EQ(labels[0].text, QStringLiteral("4"));
    EXPECT_EQ(labels[1].cell, start);
    EXPECT_EQ(labels[1].text, QStringLiteral("4"));
    // An across and a down word may start in one cell with different numbers: other corners.
    EXPECT_NE(labels[0].alignment & Qt::AlignHorizontal_Mask,
              labels[1].alignment & Qt::AlignHorizontal_Mask);
    EXPECT_NE(labels[0].colour, labels[1].colour);
    EXPECT_EQ(labels[2].cell, QRectF(120, 0, 20, 10));
    EXPECT_EQ(labels[2].text, QStringLiteral("12"));
    for (const OverlayLabel& l : labels) {
        EXPECT_GT(l.pixelSize, 0);
        // The cell is 10 px high, so a larger number would not fit into it.
        EXPECT_LE(l.pixelSize, 10);
        EXPECT_EQ(l.colour.alpha(), 255);
    }
}

TEST(Overlay, TheCurrentRowOfTheChosenListIsOutlinedWhenPlaced) {
    struct Case {
        const char* name;
        std::optional<Direction> chosen;
        int currentRow;
        std::optional<QRectF> outline;
    };
    // currentRow is a zero-based index into the chosen list, unplaced rows included, and not a
    // word number: across row 2 is word 3. Rows -1 and 2 of the two-row down list lie just outside
    // either end and must give no outline.
    const Case cases[] = {
        {"across row 0", Direction::Across, 0, QRectF(20, 20, 80, 10)},
        {"across row 2", Direction::Across, 2, QRectF(0, 70, 40, 10)},
        {"across row 1 has no start", Direction::Across, 1, std::nullopt},
        {"down row 0 has no start", Direction::Down, 0, std::nullopt},
        {"down row 1", Direction::Down, 1, QRectF(20, 0, 20, 50)},
        {"empty list", Direction::Down, -1, std::nullopt},
        {"past the list", Direction::Down, 2, std::nullopt},
        {"none chosen", std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayInput in = fieldWithWords();
        in.chosen = c.chosen;
        in.currentRow = c.currentRow;
        const QList<OverlayFrame> frames = overlayItems(in).frames;
        if (!c.outline) {
            EXPECT_TRUE(frames.isEmpty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].rect, *c.outline);
        EXPECT_EQ(frames[0].colour.alpha(), 255);
        EXPECT_EQ(frames[0].width, overlay::OutlineWidth);
    }
}

TEST(Overlay, PendingStartAndConflictsOverTheBands) {
    OverlayInput in = field();
    in.across = {placed(1, 2, 3, 4)};
    in.down = {placed(1, 3, 2, 3)};
    in.chosen = Direction::Across;
    in.currentRow = 0;
    in.pendingStart = Cell{6, 5};
    in.conflicts = {Cell{3, 3}};
    const OverlayItems items = overlayItems(in);
    // The order is down band, across band (chosen, so later), conflict, pending start. Cell (3,3)
    // is where the across word in row 3 meets the down word in column 3, hence x = 2 * 20 = 40 and
    // y = 2 * 10 = 20.
    ASSERT_EQ(items.fills.size(), 4);
    EXPECT_EQ(items.fills[2], (OverlayFill{QRectF(40, 20, 20, 10), alpha(overlay::ConflictColour,
                                                                         overlay::ConflictAlpha)}));
    EXPECT_EQ(items.fills[3], (OverlayFill{QRectF(100, 40, 20, 10),
                                           alpha(overlay::PendingColour, overlay::PendingAlpha)}));
    ASSERT_EQ(items.frames.size(), 2);
    // Frame 0 is the outline of the current row; the pending start's frame follows it and so is
    // painted over it.
    EXPECT_EQ(items.frames[1], (OverlayFrame{QRectF(100, 40, 20, 10), overlay::PendingColour,
                                             overlay::OutlineWidth}));

    // Neither without a pending start or a conflict.
    in.pendingStart.reset();
    in.conflicts.clear();
    // What remains is the two bands and the outline of the current row.
    EXPECT_EQ(overlayItems(in).fills.size(), 2);
    EXPECT_EQ(overlayItems(in).frames.size(), 1);
}

// The cells the reading left unclear are framed, under the pending start's frame.
TEST(Overlay, UnclearCellsAreFramed) {
    OverlayInput in = field();
    in.unclear = {Cell{3, 5}, Cell{10, 8}};
    in.pendingStart = Cell{6, 5};
    const OverlayItems items = overlayItems(in);
    ASSERT_EQ(items.frames.size(), 3);
    EXPECT_EQ(items.frames[0], (OverlayFrame{QRectF(40, 40, 20, 10), overlay::UnclearColour,
                                             overlay::OutlineWidth}));
    EXPECT_EQ(items.frames[1], (OverlayFrame{QRectF(180, 70, 20, 10), overlay::UnclearColour,
                                             overlay::OutlineWidth}));
    EXPECT_EQ(items.frames[2].colour, overlay::PendingColour);
    // The one fill belongs to the pending start; unclear cells get a frame but no fill.
    EXPECT_EQ(items.fills.size(), 1);
}

// SourceOver of a translucent colour onto white, as the painting blends a band.
QColor overWhite(QColor c) {
    // For example, a channel of 100 at alpha 51 has a = 0.2 and becomes 100 * 0.2 + 255 * 0.8 =
    // 224. The result is opaque, like the pixels read back from the image.
    const double a = c.alphaF();
    return QColor(qRound(c.red() * a + 255 * (1 - a)), qRound(c.green() * a + 255 * (1 - a)),
                  qRound(c.blue() * a + 255 * (1 - a)));
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. Alpha is left out.
int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

bool near(QColor a, QColor b) {
    // The tolerance is for the sum of all channels and leaves room for the painter rounding its
    // blends differently from overWhite.
    return distance(a, b) <= 4;
}

TEST(Overlay, PaintingLaysTheItemsOntoThePicture) {
    OverlayInput in = field();
    in.countG = 3;
    in.countV = 4;
    in.cellWidth = in.cellHeight = 20;
    in.across = {placed(1, 1, 1, 2)};
    in.chosen = Direction::Across;
    in.currentRow = 0;
    in.pendingStart = Cell{3, 3};
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before any pixel of the image is read.
        QPainter painter(&image);
        paintOverlay(painter, overlayItems(in));
    }
    const QColor band = overWhite(alpha(overlay::AcrossColour, overlay::ChosenAlpha));
    const QColor ink = overlay::AcrossColour.darker(160);
    const auto at = [&](int x, int y) {
        return image.pixelColor(x, y);
    };
    // The band inside the word, away from its number, and not beyond it.
    EXPECT_TRUE(near(at(30, 12), band)) << ::testing::PrintToString(at(30, 12));
    EXPECT_EQ(at(50, 12), QColor(Qt::white));
    // The outline: the two inner pixels of the word's edge.
    EXPECT_TRUE(near(at(39, 12), ink));
    // The word covers x 0 to 39 and y 0 to 19, so its two inner edge columns are 38 and 39, and 37
    // is band again. Row 20 is already outside: it shows the plain cell line, which proves that
    // the outline does not spill over.
    EXPECT_TRUE(near(at(38, 12), ink));
    EXPECT_TRUE(near(at(37, 12), band));
    EXPECT_TRUE(near(at(30, 19), ink));
    EXPECT_TRUE(near(at(30, 20), overWhite(overlay::CellLineColour)));
    // A cell line through a white cell, light.
    EXPECT_TRUE(near(at(20, 50), overWhite(overlay::CellLineColour)));
    EXPECT_EQ(at(25, 50), QColor(Qt::white));
    // The pending start: a framed, filled cell.
    EXPECT_TRUE(near(at(40, 50), overlay::PendingColour));
    EXPECT_TRUE(near(at(50, 50), overWhite(alpha(overlay::PendingColour, overlay::PendingAlpha))));
    // The number, dark on the band, in the top left of the start cell inside the outline.
    bool numberDrawn = false;
    // The search starts at 2 to skip the two-pixel outline, which would otherwise count as ink.
    // One clearly different pixel is enough, because the exact shape of the digit depends on the
    // font.
    for (int y = 2; y < 12 && !numberDrawn; ++y) {
        for (int x = 2; x < 14 && !numberDrawn; ++x)
            numberDrawn = distance(at(x, y), band) > 120;
    }
    EXPECT_TRUE(numberDrawn);
}

} // namespace

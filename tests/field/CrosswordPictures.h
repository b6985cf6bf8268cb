/*
 * Lays out crossword grids as known cells and draws them as images with chosen damage, so that the
 * cells behind each picture are known exactly. The layout functions fill a GridCells from a
 * GridRandom passed by reference, and generatedCrosswordSet pairs each layout with a
 * CrosswordStyle. Drawing is a separate step: renderCrossword takes such a pair, paints a page,
 * then turns and rescales it, blurs it and passes it through JPEG, in that order. Cell positions
 * count from 1, while kinds.at counts from 0, so most functions here shift by one somewhere.
 */
#pragma once

// Generated pictures of crossword grids whose cells are known: classic grids with black or grey
// blocks, freeform grids of letter cells on blank paper, printed numbers, and what scans and
// screenshots do to them (margins with text, a turn, rescaling, blur, JPEG).

#include "logic/field/WordNumbering.h"
#include "logic/gridreading/GridReading.h"

#include "GridPictures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Sizes are in pixels of the page before the turn and rescaling: a cell of 26 at scale 0.75 ends
// up 19.5 pixels wide.
struct CrosswordStyle {
    double cell = 26;
    int lineWidth = 1;
    // Centred on the grid's outer edge, so half of it lies outside the cells.
    int borderWidth = 2; // classic grids only
    QColor lineColor = Qt::black;
    QColor blockColor = Qt::black;
    Qt::BrushStyle blockPattern = Qt::SolidPattern; // hatched or dotted blocks on the paper
    QColor sheetLines; // when valid, a spreadsheet's gridlines one pixel wide behind everything
    bool numbers = true;
    Numbering numbering = Numbering::Shared;
    bool numbersRight = false; // in the top right corner instead of the top left
    int titleBand = 0;         // pixels of title text above the grid
    int clueBand = 0;          // pixels of clue text below it
    int margin = 0;            // paper on every side
    double angle = 0;          // degrees, clockwise
    double scale = 1;
    int blur = 0; // passes of a 3 x 3 box blur
    // Below 0 there is no JPEG step; 0 already counts as a quality.
    int jpegQuality = -1;
};

// Each arg() fills the lowest marker still left, so the calls must stay in the order of %1 to %16.
// The block pattern and the sheet lines are not part of the text.
inline QString describeCrossword(const GridCells& cells, const CrosswordStyle& s) {
    return QStringLiteral("%1x%2 cell %3 line %4 border %5 lines %6 blocks %7 %8 numbers %9 "
                          "title %10 clues %11 margin %12 angle %13 scale %14 blur %15 jpeg %16")
        .arg(cells.across())
        .arg(cells.down())
        .arg(s.cell)
        .arg(s.lineWidth)
        .arg(s.borderWidth)
        .arg(s.lineColor.name())
        .arg(s.blockColor.name())
        .arg(s.numbering == Numbering::Shared ? "shared" : "separate")
        .arg(s.numbers ? (s.numbersRight ? "right" : "left") : "none")
        .arg(s.titleBand)
        .arg(s.clueBand)
        .arg(s.margin)
        .arg(s.angle)
        .arg(s.scale)
        .arg(s.blur)
        .arg(s.jpegQuality);
}

// Each pass averages a pixel with its neighbours; 0 passes only convert the format. The conversion
// to RGB32 is what allows the scan lines to be read and written as QRgb.
inline QImage boxBlurred(const QImage& source, int passes) {
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int pass = 0; pass < passes; ++pass) {
        // A separate target for each pass: written in place, pixels already blurred would leak
        // into the averages of those after them.
        QImage out(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = x + dx, py = y + dy;
                        // Neighbours outside the picture are left out rather than taken as white,
                        // and n counts the rest: 4 in a corner, 6 on an edge, 9 inside. So the
                        // edges don't fade.
                        if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                            continue;
                        const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(py))[px];
                        r += qRed(c);
                        g += qGreen(c);
                        b += qBlue(c);
                        ++n;
                    }
                }
                reinterpret_cast<QRgb*>(out.scanLine(y))[x] = qRgb(r / n, g / n, b / n);
            }
        }
        image = out;
    }
    return image;
}

// The grid drawn alone, its outer lines' middles on the picture's edges for a classic grid
// drawn without margins.
inline QImage renderCrossword(const GridCells& cells, const CrosswordStyle& s) {
    // One absent cell is enough to make the grid freeform. A layout without any, such as a
    // freeform one trimmed to a single full row, is drawn as a classic grid with a border.
    bool freeform = false;
    for (const CellKind k : cells.kinds.values())
        freeform = freeform || k == CellKind::Absent;
    // Only the total is rounded, while cells keep their fractional places: 17 cells of 26.3 make
    // 447.1, so 447 pixels. Rounding each cell would add up an error across the grid.
    const int gridWidth = static_cast<int>(std::lround(cells.across() * s.cell));
    const int gridHeight = static_cast<int>(std::lround(cells.down() * s.cell));
    const int left = s.margin;
    const int top = s.margin + s.titleBand;
    // No room is added for the border, so without a margin its outer half is cut off: 1 pixel of a
    // border of 2 remains.
    QImage page(gridWidth + 2 * s.margin, gridHeight + 2 * s.margin + s.titleBand + s.clueBand,
                QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The enclosing braces end this painter before the page is copied and transformed below.
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Takes column and row from 0, unlike cells.kind, hence the + 1 and - 1 in the loops
        // below.
        const auto cellRect = [&](int c, int r) {
            return QRectF(left + c * s.cell, top + r * s.cell, s.cell, s.cell);
        };
        if (s.sheetLines.isValid()) {
            // Starting at the remainder puts the sheet's lines in step with the grid's: with left
            // 40 and a cell of 26 they fall at 14, 40 and 66, and 40 is the grid's left edge.
            for (double x = std::fmod(left, s.cell); x < page.width(); x += s.cell)
                p.fillRect(QRectF(x - 0.5, 0, 1, page.height()), s.sheetLines);
            for (double y = std::fmod(top, s.cell); y < page.height(); y += s.cell)
                p.fillRect(QRectF(0, y - 0.5, page.width(), 1), s.sheetLines);
        }
        // Blocks go over the sheet lines and under the grid lines, which would otherwise lose the
        // half that lies inside a block.
        for (int r = 0; r < cells.down(); ++r)
            for (int c = 0; c < cells.across(); ++c)
                if (cells.kind({c + 1, r + 1}) == CellKind::Block)
                    p.fillRect(cellRect(c, r), QBrush(s.blockColor, s.blockPattern));
        const QColor line = s.lineColor;
        const double w = s.lineWidth;
        if (!freeform) {
            // Inner lines only, centred between two cells: with a cell of 26 and a width of 2 the
            // first covers 25 to 27 from the left edge. The outer edges belong to the border.
            for (int k = 1; k < cells.across(); ++k)
                p.fillRect(QRectF(left + k * s.cell - w / 2, top, w, gridHeight), line);
            for (int k = 1; k < cells.down(); ++k)
                p.fillRect(QRectF(left, top + k * s.cell - w / 2, gridWidth, w), line);
            const double b = s.borderWidth;
            // Each side is longer than the grid by the border's width, which closes the corners.
            p.fillRect(QRectF(left - b / 2, top - b / 2, gridWidth + b, b), line);
            p.fillRect(QRectF(left - b / 2, top + gridHeight - b / 2, gridWidth + b, b), line);
            p.fillRect(QRectF(left - b / 2, top - b / 2, b, gridHeight + b), line);
            p.fillRect(QRectF(left + gridWidth - b / 2, top - b / 2, b, gridHeight + b), line);
        } else {
            for (int r = 0; r < cells.down(); ++r) {
                for (int c = 0; c < cells.across(); ++c) {
                    if (cells.kind({c + 1, r + 1}) != CellKind::Letter)
                        continue;
                    const QRectF cell = cellRect(c, r);
                    // Every letter cell draws its own four sides. Neighbours draw their common
                    // side at the same place, so it doesn't become thicker, and the extra w closes
                    // the corners.
                    p.fillRect(QRectF(cell.left() - w / 2, cell.top() - w / 2, s.cell + w, w),
                               line);
                    p.fillRect(QRectF(cell.left() - w / 2, cell.bottom() - w / 2, s.cell + w, w),
                               line);
                    p.fillRect(QRectF(cell.left() - w / 2, cell.top() - w / 2, w, s.cell + w),
                               line);
                    p.fillRect(QRectF(cell.right() - w / 2, cell.top() - w / 2, w, s.cell + w),
                               line);
                }
            }
        }
        if (s.numbers) {
            QFont font(QStringLiteral("DejaVu Sans"));
            // The size is cut to whole pixels and kept readable: a cell of 26 gives 7, a cell of
            // 16 would give 4 and gets 6.
            font.setPixelSize(std::max(6, static_cast<int>(0.3 * s.cell)));
            p.setFont(font);
            p.setPen(Qt::black);
            for (const NumberedWord& n : numberWords(gridWords(cells), s.numbering)) {
                // The inset keeps the digits off the lines: for a width of 2 it is 2 pixels at the
                // sides and 1 at the top.
                const QRectF cell = cellRect(n.word.start.column - 1, n.word.start.row - 1)
                                        .adjusted(w / 2 + 1, w / 2, -w / 2 - 1, 0);
                // Separate numbering: a down number under the across one of the same cell.
                const bool second = s.numbering == Numbering::Separate &&
                                    n.word.direction == Direction::Down &&
                                    cells.isLetter({n.word.start.column + 1, n.word.start.row}) &&
                                    !cells.isLetter({n.word.start.column - 1, n.word.start.row});
                // A cell starts an across word too when it has a letter to its right and none to
                // its left; only then does the down number move down by 0.3 of a cell, so that the
                // two don't overlap.
                p.drawText(cell.adjusted(0, second ? 0.3 * s.cell : 0, 0, 0),
                           (s.numbersRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                           QString::number(n.number));
            }
        }
        QFont text(QStringLiteral("DejaVu Sans"));
        if (s.titleBand > 0) {
            text.setPixelSize(std::max(8, s.titleBand / 2));
            text.setBold(true);
            p.setFont(text);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, s.margin, page.width(), s.titleBand), Qt::AlignCenter,
                       QStringLiteral("КРОССВОРД № 17"));
        }
        if (s.clueBand > 0) {
            text.setPixelSize(12);
            text.setBold(false);
            p.setFont(text);
            p.drawText(QRectF(left, top + gridHeight + 6, gridWidth, s.clueBand - 6),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       QStringLiteral("По горизонтали: 1. Река в Африке. 4. Столица Италии. "
                                      "7. Хищная птица. 9. Часть суток. 12. Музыкальный "
                                      "инструмент. По вертикали: 2. Дерево. 3. Город на Волге."));
        }
    }
    QImage image = page;
    if (s.angle != 0 || s.scale != 1) {
        QTransform t;
        t.rotate(s.angle);
        t.scale(s.scale, s.scale);
        // A turn about the origin moves part of the page to negative coordinates: 100 x 50 turned
        // by 90 degrees covers x from -50 to 0. The new picture has the size of these bounds, and
        // the translation below brings their corner to 0, 0.
        const QRect bounds = t.mapRect(QRectF(page.rect())).toAlignedRect();
        image = QImage(bounds.size(), QImage::Format_RGB32);
        // Paper colour for the corners that the turned page leaves uncovered.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-bounds.topLeft());
        // The true combines the transform with the translation; without it the translation would
        // be replaced.
        p.setTransform(t, true);
        p.drawImage(0, 0, page);
    }
    // Blur comes before JPEG, so the compression's artefacts stay in the result unsmoothed.
    if (s.blur > 0)
        image = boxBlurred(image, s.blur);
    if (s.jpegQuality >= 0)
        image = throughJpeg(image, s.jpegQuality);
    return image;
}

// A classic grid: blocks at random, fewest in the middle of nowhere in particular.
inline GridCells classicLayout(GridRandom& random, int across, int down, double blocks) {
    // No cell is Absent here, which makes renderCrossword draw the classic form.
    GridCells cells{CellGrid<CellKind>(across, down)};
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            cells.kinds.at(c, r) = random.chance(blocks) ? CellKind::Block : CellKind::Letter;
    return cells;
}

// A freeform grid: words laid across and down through each other on blank paper. No blank cell
// is left with letter cells on all four sides, which would look like a letter cell itself.
inline GridCells freeformLayout(GridRandom& random, int across, int down) {
    GridCells cells{CellGrid<CellKind>(across, down, CellKind::Absent)};
    const auto set = [&](int c, int r) {
        cells.kinds.at(c - 1, r - 1) = CellKind::Letter;
    };
    // A first word across the middle, then words down and across through letters placed.
    const int row = (down + 1) / 2;
    for (int c = 1; c <= across; ++c)
        set(c, row);
    // A bounded number of attempts, 120 for a 10 x 10 grid. One that doesn't fit is dropped, so
    // the number of words varies.
    for (int tries = 0; tries < 6 * (across + down); ++tries) {
        const bool downWord = random.chance(0.5);
        const int c = random.pick(1, across);
        const int r = random.pick(1, down);
        // Starting from a letter already placed keeps all words connected.
        if (!cells.isLetter({c, r}))
            continue;
        const int length = random.pick(3, std::max(3, (downWord ? down : across) - 1));
        // Picks which letter of the new word falls on the crossing: with r 6, length 5 and an
        // offset of 2 the word runs from row 4 to row 8.
        const int first = (downWord ? r : c) - random.pick(0, length - 1);
        const int limit = downWord ? down : across;
        if (first < 1 || first + length - 1 > limit)
            continue;
        // Only through free cells, one cell apart from parallel words.
        bool free = true;
        for (int k = 0; k < length && free; ++k) {
            const Cell at = downWord ? Cell{c, first + k} : Cell{first + k, r};
            if (at == Cell{c, r})
                continue;
            // The sides may lie off the grid, as column 0 does when c is 1, so isLetter has to
            // accept such cells.
            const Cell side1 = downWord ? Cell{at.column - 1, at.row} : Cell{at.column, at.row - 1};
            const Cell side2 = downWord ? Cell{at.column + 1, at.row} : Cell{at.column, at.row + 1};
            free = !cells.isLetter(at) && !cells.isLetter(side1) && !cells.isLetter(side2);
        }
        // A letter right beyond either end would join the new word to another and make a longer
        // one.
        const Cell before = downWord ? Cell{c, first - 1} : Cell{first - 1, r};
        const Cell after = downWord ? Cell{c, first + length} : Cell{first + length, r};
        if (!free || cells.isLetter(before) || cells.isLetter(after))
            continue;
        for (int k = 0; k < length; ++k)
            downWord ? set(c, first + k) : set(first + k, r);
    }
    // One pass is enough: a cell filled here has letters on all four sides, so it has no blank
    // neighbour whose surroundings could change.
    for (int r = 1; r <= down; ++r)
        for (int c = 1; c <= across; ++c)
            if (!cells.isLetter({c, r}) && cells.isLetter({c - 1, r}) &&
                cells.isLetter({c + 1, r}) && cells.isLetter({c, r - 1}) &&
                cells.isLetter({c, r + 1}))
                set(c, r);
    return cells;
}

// The cells from the first to the last row and column holding a letter cell: what a picture of
// a freeform grid shows as its grid.
inline GridCells trimmed(const GridCells& cells) {
    // The bounds start inside out, so the first cell found sets all four. If none is found, the
    // sizes are clamped to 0 and the copying loops don't run.
    int left = cells.across(), right = 0, top = cells.down(), bottom = 0;
    for (int r = 1; r <= cells.down(); ++r) {
        for (int c = 1; c <= cells.across(); ++c) {
            if (cells.kind({c, r}) != CellKind::Absent) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    GridCells out{CellGrid<CellKind>(std::max(0, right - left + 1), std::max(0, bottom - top + 1))};
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            out.kinds.at(c - left, r - top) = cells.kind({c, r});
    return out;
}

// The picture isn't kept; renderCrossword makes it from these two.
struct GeneratedCrossword {
    GridCells cells;
    CrosswordStyle style;
};

// The project's set: every kind of grid and damage at random, from a fixed seed.
inline std::vector<GeneratedCrossword> generatedCrosswordSet(int count, std::uint32_t seed) {
    // One generator serves the whole set, so adding, removing or moving a draw changes everything
    // after it for the same seed. The count takes no part in the draws: a longer set begins with
    // the shorter one.
    GridRandom random(seed);
    std::vector<GeneratedCrossword> set;
    const QColor greys[] = {QColor(128, 128, 128), QColor(170, 170, 170), QColor(96, 96, 110),
                            QColor(190, 190, 190)};
    const QColor lines[] = {Qt::black, QColor(60, 60, 60), QColor(20, 40, 120),
                            QColor(110, 30, 30)};
    for (int i = 0; i < count; ++i) {
        GeneratedCrossword g;
        CrosswordStyle& s = g.style;
        const int across = random.pick(5, 17);
        const int down = random.chance(0.5) ? across : random.pick(5, 17);
        // A freeform layout is trimmed because its blank outer rows and columns can't be seen in
        // the picture, and the stored cells must match what it shows.
        if (random.chance(0.25))
            g.cells = trimmed(freeformLayout(random, across, down));
        else
            g.cells = classicLayout(random, across, down, random.pick(8, 25) / 100.0);
        s.lineWidth = random.pick(1, 4);
        s.borderWidth = s.lineWidth + random.pick(0, 4);
        s.scale = random.chance(0.5) ? random.pick(75, 125) / 100.0 : 1.0;
        // At least five line widths, so lines leave most of a cell free: a width of 4 gives cells
        // from 20 up. Rescaling comes on top, and 16 at 0.75 becomes 12 pixels.
        s.cell = random.pick(std::max(16, 5 * s.lineWidth), 34) + random.pick(0, 9) / 10.0;
        // The list holds black as well, so the share of black lines is above 0.7.
        s.lineColor = random.chance(0.7) ? QColor(Qt::black) : lines[random.pick(0, 3)];
        s.blockColor = random.chance(0.6) ? QColor(Qt::black) : greys[random.pick(0, 3)];
        s.numbers = random.chance(0.8);
        s.numbering = random.chance(0.5) ? Numbering::Shared : Numbering::Separate;
        s.numbersRight = random.chance(0.2);
        // Title and clues appear only together with a margin; otherwise all three stay 0.
        if (random.chance(0.3)) {
            s.margin = random.pick(5, 40);
            s.titleBand = random.chance(0.5) ? random.pick(20, 60) : 0;
            s.clueBand = random.chance(0.5) ? random.pick(30, 80) : 0;
        }
        // Hundredths of a degree, up to 2 degrees either way.
        s.angle = random.chance(0.3) ? random.pick(-200, 200) / 100.0 : 0.0;
        s.blur = random.chance(0.25) ? 1 : 0;
        s.jpegQuality = random.chance(0.5) ? random.pick(40, 90) : -1;
        set.push_back(g);
    }
    return set;
}

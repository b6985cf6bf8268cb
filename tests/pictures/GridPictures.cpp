// SPDX-License-Identifier: GPL-2.0-or-later
#include "GridPictures.h"

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

// Encodes into memory and decodes the result, so the returned image carries the block and ringing
// marks that JPEG leaves at this quality. If the encoder fails, a null image comes back and not
// the unchanged input.
QImage throughJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return QImage::fromData(bytes, "JPG");
}

// Repeats a 3x3 mean, so each pass widens the blur by one pixel in every direction. With no passes
// the source comes back merely converted to RGB32, the format the pointer casts below depend on.
QImage boxBlurred(const QImage& source, int passes) {
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int pass = 0; pass < passes; ++pass) {
        QImage out(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The mean is taken over the neighbours that exist: 9 inside, 6 along an edge, 4
                // in a corner. A corner with 255, 255, 255 and 0 gives 765 / 4 = 191. Dividing by
                // a fixed 9 would darken the rim.
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = x + dx, py = y + dy;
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
        // The pass reads from one image and writes to another, and they change places only here.
        // Blurring in place would mix pixels already averaged into their neighbours.
        image = out;
    }
    return image;
}

namespace {

// --- The grid itself ---------------------------------------------------------------------------

// Where the cells lie on the page: the top left corner of the first cell, the distance from one
// cell to the next, and the size the lines are drawn over.
struct GridGeometry {
    QPointF origin;
    QSizeF pitch;
    // Kept apart from the pitch because it may be rounded to whole pixels: 5 cells of 20.3 make
    // 101.5, drawn over 102.
    QSizeF size;

    // 0-based.
    QRectF cell(int column, int row) const {
        return QRectF(origin.x() + column * pitch.width(), origin.y() + row * pitch.height(),
                      pitch.width(), pitch.height());
    }
};

// Both callers of drawGrid fill this by position in braces, so the order of the fields matters:
// two widths that change places would still compile.
struct GridInk {
    QColor line;
    double lineWidth = 1;
    double borderWidth = 1;
    QBrush block;
    // The outer frame inside the grid's rectangle, as a picture cut at the frame's outer edges
    // shows it; otherwise centred on its edges, as the inner lines are on theirs.
    bool borderInside = false;
};

// Four lines of the width centred on the rectangle's edges.
void drawFrame(QPainter& p, const QRectF& r, double width, const QColor& color) {
    // Half the width falls on each side of an edge: a frame of 4 around 0 to 100 covers -2 to 2
    // and 98 to 102. The bars run the full outer length, so the corners are filled.
    const double b = width;
    p.fillRect(QRectF(r.left() - b / 2, r.top() - b / 2, r.width() + b, b), color);
    p.fillRect(QRectF(r.left() - b / 2, r.bottom() - b / 2, r.width() + b, b), color);
    p.fillRect(QRectF(r.left() - b / 2, r.top() - b / 2, b, r.height() + b), color);
    p.fillRect(QRectF(r.right() - b / 2, r.top() - b / 2, b, r.height() + b), color);
}

// The blocks, then the lines: a classic grid's lines through the whole grid and its outer frame,
// or a freeform grid's frame around each letter cell.
void drawGrid(QPainter& p, const GridGeometry& grid, const GridCells& cells, const GridInk& ink) {
    // One absent cell anywhere switches the whole grid to frames around single cells. That
    // includes a shaped layout with a cut corner, while a freeform layout without gaps is drawn as
    // a classic one.
    bool freeform = false;
    for (const CellKind k : cells.kinds.values())
        freeform = freeform || k == CellKind::Absent;
    // Blocks go first so that the lines are painted over their edges. The geometry counts cells
    // from 0 and the cell lookup from 1, hence the + 1.
    for (int r = 0; r < cells.down(); ++r)
        for (int c = 0; c < cells.across(); ++c)
            if (cells.kind({c + 1, r + 1}) == CellKind::Block)
                p.fillRect(grid.cell(c, r), ink.block);
    const double w = ink.lineWidth;
    if (freeform) {
        // Two letter cells side by side both draw their shared edge, centred on the same place, so
        // it stays one line width thick. Blocks get no frame of their own here.
        for (int r = 0; r < cells.down(); ++r)
            for (int c = 0; c < cells.across(); ++c)
                if (cells.isLetter({c + 1, r + 1}))
                    drawFrame(p, grid.cell(c, r), w, ink.line);
        // The border width and its placement have no effect on a freeform grid.
        return;
    }
    const QPointF o = grid.origin;
    // Starts at 1 and stops before the count, since the two outermost lines belong to the border:
    // 5 columns have 4 inner lines.
    for (int k = 1; k < cells.across(); ++k)
        p.fillRect(QRectF(o.x() + k * grid.pitch.width() - w / 2, o.y(), w, grid.size.height()),
                   ink.line);
    for (int k = 1; k < cells.down(); ++k)
        p.fillRect(QRectF(o.x(), o.y() + k * grid.pitch.height() - w / 2, grid.size.width(), w),
                   ink.line);
    const double b = ink.borderWidth;
    const QRectF outer(o, grid.size);
    // Moving the rectangle in by half the border puts the whole bar inside: a border of 4 then
    // covers 0 to 4 and not -2 to 2, whose outer half would be lost where the grid fills the
    // picture.
    drawFrame(p, ink.borderInside ? outer.adjusted(b / 2, b / 2, -b / 2, -b / 2) : outer, b,
              ink.line);
}

// --- Picks shared by the generated sets --------------------------------------------------------

// Cell counts up to `high`, the grid square by the share given.
std::pair<int, int> pickCounts(GridRandom& random, int high, double squareShare) {
    // Draws come from one running sequence, and a square grid takes one draw fewer than another.
    // Adding, dropping or reordering a draw here changes everything generated after it.
    const int across = random.pick(5, high);
    const int down = random.chance(squareShare) ? across : random.pick(5, high);
    return {across, down};
}

// Lines of one to four pixels, the outer frame up to four more.
std::pair<int, int> pickLineWidths(GridRandom& random) {
    const int line = random.pick(1, 4);
    // The border is at least as wide as the inner lines: a line of 3 with 4 added gives 7.
    return {line, line + random.pick(0, 4)};
}

// Whole pixels and tenths.
double pickCellSize(GridRandom& random, int low, int high) {
    const int whole = random.pick(low, high);
    // A size such as 20.7 makes the cell edges fall between pixels, so their distances in the
    // picture are not all the same whole number.
    return whole + random.pick(0, 9) / 10.0;
}

// A value in hundredths by the share given, else `otherwise`.
double sometimesHundredths(GridRandom& random, double share, int low, int high, double otherwise) {
    // The range is given in hundredths: 60 to 140 stands for 0.60 to 1.40, and a pick of 85 gives
    // 0.85. A missed chance takes no second draw.
    return random.chance(share) ? random.pick(low, high) / 100.0 : otherwise;
}

} // namespace

// --- Grid pictures for the count detection -----------------------------------------------------

QString describeGridPicture(const GridPicture& s) {
    // Each arg call fills the lowest-numbered marker still left, so the calls must stay in the
    // order of the markers. The seed is not part of the text.
    return QStringLiteral("%1x%2 cell %3x%4 line %5 border %6 black %7 digits %8 scale %9 "
                          "margins %10,%11,%12,%13 jpeg %14")
        .arg(s.across)
        .arg(s.down)
        .arg(s.cellWidth)
        .arg(s.cellHeight)
        .arg(s.lineWidth)
        .arg(s.borderWidth)
        .arg(s.blackShare)
        .arg(s.digitShare)
        .arg(s.scale)
        .arg(s.margins.left())
        .arg(s.margins.top())
        .arg(s.margins.right())
        .arg(s.margins.bottom())
        .arg(s.jpegQuality);
}

QImage renderGridPicture(const GridPicture& s) {
    // The size is rounded first and the pitch worked out from it: 7 cells of 20.3 make 142.1, so
    // 142 pixels and a pitch of about 20.29. Using the cell size as the pitch would leave the last
    // cell slightly off the picture's edge.
    const int width = static_cast<int>(std::lround(s.across * s.cellWidth));
    const int height = static_cast<int>(std::lround(s.down * s.cellHeight));
    // The cells fill the picture exactly; the frame lies inside it.
    const GridGeometry grid{QPointF(0, 0),
                            QSizeF(double(width) / s.across, double(height) / s.down),
                            QSizeF(width, height)};
    // Black cells and numbered ones, chosen cell by cell in that order.
    GridCells cells{CellGrid<CellKind>(s.across, s.down)};
    // These positions count from 0, unlike the cells passed to kind() and isLetter(), and go to
    // grid.cell() without a shift.
    QList<Cell> numbered;
    // The cells draw from their own generator, started from the picture's seed, so the layout
    // depends on this description alone and not on its place in a set.
    GridRandom random(s.seed);
    for (int row = 0; row < s.down; ++row) {
        for (int column = 0; column < s.across; ++column) {
            // The draw stands before the row and column tests so that it is taken even where those
            // already make the cell black. The digit draw is taken for white cells alone, so a
            // cell uses one draw or two.
            const bool black =
                random.chance(s.blackShare) || row == s.blackRow || column == s.blackColumn;
            cells.kinds.at(column, row) = black ? CellKind::Block : CellKind::Letter;
            if (!black && random.chance(s.digitShare))
                numbered.append({column, row});
        }
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is rescaled or replaced below; an
        // image must not be exchanged while a painter is still active on it.
        QPainter painter(&image);
        // The grid fills the picture to its edges, so the border has to lie inside.
        drawGrid(painter, grid, cells,
                 {Qt::black, double(s.lineWidth), double(s.borderWidth), QBrush(Qt::black), true});
        QFont font(QStringLiteral("DejaVu Sans"));
        // About a third of the smaller cell side, cut to whole pixels: a pitch of 30 gives 9.6, so
        // 9. Small cells are held at 6.
        font.setPixelSize(std::max(
            6, static_cast<int>(0.32 * std::min(grid.pitch.width(), grid.pitch.height()))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Half the line lies inside the cell, so the digits start one pixel beyond it and do not
        // touch the line.
        const double inset = s.lineWidth / 2.0 + 1;
        for (qsizetype k = 0; k < numbered.size(); ++k)
            painter.drawText(
                grid.cell(numbered[k].column, numbered[k].row).adjusted(inset, inset, 0, 0),
                Qt::AlignLeft | Qt::AlignTop, QString::number(k + 1));
    }
    // Rescaling comes before the margins, so the margins count pixels of the finished picture and
    // their edge against the grid stays sharp. Both sides are rounded separately, so the
    // proportions can shift by a fraction of a pixel.
    if (s.scale != 1) {
        image = image.scaled(static_cast<int>(std::lround(width * s.scale)),
                             static_cast<int>(std::lround(height * s.scale)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    if (!s.margins.isNull()) {
        QImage framed(image.size().grownBy(s.margins), QImage::Format_RGB32);
        framed.fill(Qt::white);
        // The painter is a temporary that ends with this statement, which leaves the framed image
        // free to be assigned on the next line.
        QPainter(&framed).drawImage(s.margins.left(), s.margins.top(), image);
        image = framed;
    }
    // A negative quality means no JPEG step; 0 still compresses. It comes last so that the
    // compression marks also spread into the margins and are not smoothed by the rescaling.
    if (s.jpegQuality >= 0)
        image = throughJpeg(image, s.jpegQuality);
    return image;
}

// One generator runs through the whole set, so each picture depends on the draws made before it.
// The count only ends the loop: a shorter set with the same seed equals the beginning of a longer
// one.
std::vector<GridPicture> generatedGridSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<GridPicture> set;
    for (int i = 0; i < count; ++i) {
        GridPicture s;
        std::tie(s.across, s.down) = pickCounts(random, 40, 0.6);
        std::tie(s.lineWidth, s.borderWidth) = pickLineWidths(random);
        s.scale = sometimesHundredths(random, 0.4, 60, 140, 1.0);
        // Cells stay at least 8 pixels and five line widths after the rescaling.
        const int smallest =
            static_cast<int>(std::ceil(std::max(8.0 / s.scale, 5.0 * s.lineWidth)));
        // At scale 0.6 and line width 1 the lower bound is 8 / 0.6, rounded up to 14; at line
        // width 4 it is 20. Without the division by the scale, shrinking could bring the cells
        // below 8 pixels.
        s.cellWidth = pickCellSize(random, std::max(12, smallest), 36);
        s.cellHeight =
            random.chance(0.7) ? s.cellWidth : s.cellWidth * random.pick(90, 110) / 100.0;
        s.blackShare = sometimesHundredths(random, 0.6, 5, 35, 0.0);
        s.digitShare = sometimesHundredths(random, 0.6, 20, 60, 0.0);
        if (random.chance(0.4)) {
            s.margins = QMargins(random.pick(0, 4), random.pick(0, 4), random.pick(0, 4),
                                 random.pick(0, 4));
        }
        s.jpegQuality = random.chance(0.5) ? 50 : -1;
        // Drawn last and stored, so that renderGridPicture can choose the same cells again from
        // the description.
        s.seed = static_cast<std::uint32_t>(random.pick(1, 1000000));
        set.push_back(s);
    }
    return set;
}

// --- Crosswords whose cells are known ----------------------------------------------------------

QString describeCrossword(const GridCells& cells, const CrosswordStyle& s) {
    // The texts must stay in the order of the 18 markers. The block pattern and the sheet lines
    // are not named, so styles that differ in those alone give the same text.
    return QStringLiteral("%1x%2 cell %3 line %4 border %5 lines %6 blocks %7 %8 numbers %9 "
                          "title %10 clues %11 margin %12 angle %13 scale %14 blur %15 jpeg %16 "
                          "columns %17 %18")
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
        .arg(s.jpegQuality)
        .arg(s.clueColumns)
        .arg(s.solutionGrid ? "solution" : "");
}

namespace {

// The word numbers in their cells' top corners.
void drawNumbers(QPainter& p, const GridGeometry& grid, const GridCells& cells,
                 const CrosswordStyle& s) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, static_cast<int>(0.3 * s.cell)));
    p.setFont(font);
    p.setPen(Qt::black);
    const double w = s.lineWidth;
    for (const NumberedWord& n : numberWords(gridWords(cells), s.numbering)) {
        // Word starts count from 1 and the geometry from 0, hence the - 1. The rectangle is
        // narrowed on both sides by half a line and a pixel, so right-aligned numbers clear the
        // line as left-aligned ones do.
        const QRectF cell = grid.cell(n.word.start.column - 1, n.word.start.row - 1)
                                .adjusted(w / 2 + 1, w / 2, -w / 2 - 1, 0);
        // Separate numbering: a down number under the across one of the same cell.
        const bool second = s.numbering == Numbering::Separate &&
                            n.word.direction == Direction::Down &&
                            cells.isLetter({n.word.start.column + 1, n.word.start.row}) &&
                            !cells.isLetter({n.word.start.column - 1, n.word.start.row});
        // The shift is about one font height: a cell of 34 has a 10 pixel font and moves the down
        // number by 10.2. It applies only where an across word starts in the same cell, a letter
        // to the right and none to the left; otherwise the number stays at the top.
        p.drawText(cell.adjusted(0, second ? 0.3 * s.cell : 0, 0, 0),
                   (s.numbersRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                   QString::number(n.number));
    }
}

// The title above the grid and the clues below it, as a page of a magazine has them.
void drawPageText(QPainter& p, const QRectF& grid, const QSize& page, const CrosswordStyle& s) {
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
        // The same font object serves all three texts, so the bold set for the title has to be
        // taken back here.
        text.setBold(false);
        p.setFont(text);
        p.drawText(QRectF(grid.left(), grid.bottom() + 6, grid.width(), s.clueBand - 6),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("По горизонтали: 1. Река в Африке. 4. Столица Италии. "
                                  "7. Хищная птица. 9. Часть суток. 12. Музыкальный "
                                  "инструмент. По вертикали: 2. Дерево. 3. Город на Волге."));
    }
    if (s.clueColumns > 0) {
        // Two columns of numbered clues, lines of text spaced much like rows of cells.
        const QRectF area(grid.right() + s.margin, grid.top(), s.clueColumns,
                          s.solutionGrid ? 0.5 * grid.height() : grid.height());
        text.setPixelSize(12);
        text.setBold(false);
        p.setFont(text);
        p.setPen(Qt::black);
        // Ten pixels part the columns: an area of 250 gives two of 120.
        const double column = (area.width() - 10) / 2;
        int number = 1;
        // The number carries on from the first column into the second and goes up by two a line.
        // An area 100 high holds six lines, since the last one starts at 80 and 80 + 14 still
        // fits: 1 to 11 on the left, 13 to 23 on the right.
        for (int half = 0; half < 2; ++half)
            for (double y = area.top(); y + 14 <= area.bottom(); y += 16, number += 2)
                p.drawText(QRectF(area.left() + half * (column + 10), y, column, 16),
                           Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("%1. Хищная птица (5)").arg(number));
    }
}

// Last week's answers as a small grid under the clue columns: letters in its cells, no blocks.
void drawSolutionGrid(QPainter& p, const QRectF& grid, const CrosswordStyle& s) {
    // Its cells are not a whole part of the grid's, and it stands a cell off the grid.
    const double cell = std::max(8.0, 0.4 * s.cell);
    const int count = 7;
    // Placed from the bottom up: with a cell of 30 and a margin of 20 the small cells are 12, so
    // the top lies 7 * 12 + 10 = 94 above the grid's bottom and the left side 30 beyond its right.
    // The clue columns stop at half the grid's height to leave room.
    const QPointF origin(grid.right() + std::max<double>(s.margin, s.cell),
                         grid.bottom() - count * cell - std::max(4, s.margin / 2));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Runs to the count itself, because seven cells need eight lines each way.
    for (int k = 0; k <= count; ++k) {
        p.drawLine(origin + QPointF(k * cell, 0), origin + QPointF(k * cell, count * cell));
        p.drawLine(origin + QPointF(0, k * cell), origin + QPointF(count * cell, k * cell));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, static_cast<int>(0.7 * cell)));
    p.setFont(font);
    // The remainder by 32 keeps each letter between А and Я, which stand in one unbroken run of 32
    // code points.
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < count; ++c)
            p.drawText(QRectF(origin.x() + c * cell, origin.y() + r * cell, cell, cell),
                       Qt::AlignCenter, QString(QChar(u'А' + (c * 7 + r * 3) % 32)));
}

// The page turned and rescaled onto white, as a scan of a sheet laid askew.
QImage turnedAndScaled(const QImage& page, double angle, double scale) {
    QTransform t;
    t.rotate(angle);
    t.scale(scale, scale);
    // Turning about the page's top left corner can move parts to negative coordinates: 100x50
    // turned by 90 degrees covers x from -50 to 0. Rounding the rectangle outwards keeps the
    // corners from being cut.
    const QRect bounds = t.mapRect(QRectF(page.rect())).toAlignedRect();
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // The shift is set first and the turn combined into it, so a page point is turned and
        // scaled, then moved into the image. In the other order the shift itself would be turned
        // and scaled, and part of the page would miss the image.
        p.translate(-bounds.topLeft());
        p.setTransform(t, true);
        p.drawImage(0, 0, page);
    }
    return image;
}

} // namespace

// Lays out the page upright and sharp, then applies what a scan does to it in order: turning and
// scaling, blur, compression. Page coordinates hold for the returned image only while the angle is
// 0 and the scale 1.
QImage renderCrossword(const GridCells& cells, const CrosswordStyle& s) {
    const int gridWidth = static_cast<int>(std::lround(cells.across() * s.cell));
    const int gridHeight = static_cast<int>(std::lround(cells.down() * s.cell));
    const int left = s.margin;
    const int top = s.margin + s.titleBand;
    // The pitch stays the exact cell size and only the extent is rounded, so the last cell can end
    // up to half a pixel off the outer frame.
    const GridGeometry grid{QPointF(left, top), QSizeF(s.cell, s.cell),
                            QSizeF(gridWidth, gridHeight)};
    // The clue columns bring one more margin with them, the gap between the grid and the text.
    const int besides = s.clueColumns > 0 ? s.clueColumns + s.margin : 0;
    QImage page(gridWidth + 2 * s.margin + besides,
                gridHeight + 2 * s.margin + s.titleBand + s.clueBand, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A colour that was not set is invalid and stands for a page without sheet lines.
        if (s.sheetLines.isValid()) {
            // The remainder puts the sheet lines in step with the grid: a left edge at 40 and
            // cells of 15 start them at 10, then 25, then 40, right on the grid's edge.
            for (double x = std::fmod(left, s.cell); x < page.width(); x += s.cell)
                p.fillRect(QRectF(x - 0.5, 0, 1, page.height()), s.sheetLines);
            for (double y = std::fmod(top, s.cell); y < page.height(); y += s.cell)
                p.fillRect(QRectF(0, y - 0.5, page.width(), 1), s.sheetLines);
        }
        // Drawn after the sheet lines, so solid blocks and grid lines cover them. The border is
        // centred on the grid's edge, so without a margin the page cuts off its outer half.
        drawGrid(p, grid, cells,
                 {s.lineColor, double(s.lineWidth), double(s.borderWidth),
                  QBrush(s.blockColor, s.blockPattern), false});
        if (s.numbers)
            drawNumbers(p, grid, cells, s);
        drawPageText(p, QRectF(grid.origin, grid.size), page.size(), s);
        if (s.solutionGrid)
            drawSolutionGrid(p, QRectF(grid.origin, grid.size), s);
    }
    QImage image = page;
    if (s.angle != 0 || s.scale != 1)
        image = turnedAndScaled(page, s.angle, s.scale);
    if (s.blur > 0)
        image = boxBlurred(image, s.blur);
    if (s.jpegQuality >= 0)
        image = throughJpeg(image, s.jpegQuality);
    return image;
}

QString describePhoto(const PhotoStyle& s) {
    return QStringLiteral("photo %1x%2 fill %3 tilt %4,%5 turn %6 curl %7,%8 spine %9 "
                          "falloff %10 shadow %11 (edge %12, depth %13) jpeg %14")
               .arg(s.size.width())
               .arg(s.size.height())
               .arg(s.fill)
               .arg(s.tilt)
               .arg(s.sideTilt)
               .arg(s.turn)
               .arg(s.curl)
               .arg(s.sideCurl)
               .arg(s.spine)
               .arg(s.falloff)
               .arg(s.shadow)
               .arg(s.shadowEdge)
               .arg(s.shadowDepth)
               .arg(s.jpegQuality) +
           (s.shadowOnPage.isNull() ? QString()
                                    : QStringLiteral(" edge on the page (%1,%2)-(%3,%4)")
                                          .arg(s.shadowOnPage.x1())
                                          .arg(s.shadowOnPage.y1())
                                          .arg(s.shadowOnPage.x2())
                                          .arg(s.shadowOnPage.y2()));
}

// Works backwards: for each pixel of the photo it finds the place on the page seen there and
// blends the four page pixels around it. Going from page to photo instead would leave holes
// wherever the page is enlarged. Light and shadow are applied last, to the table as well as the
// page.
QImage photographed(const QImage& source, const PhotoStyle& s) {
    const QImage page = source.convertToFormat(QImage::Format_RGB32);
    const double W = s.size.width();
    const double H = s.size.height();
    // The page centred and turned, then seen at a slant: the side away from the camera shorter.
    const double k = s.fill * std::min(W, H) / std::max(page.width(), page.height());
    // The page's longer side takes the given share of the photo's shorter one: a 500x400 page in a
    // 1000x800 photo at fill 0.8 has the factor 0.8 * 800 / 500 = 1.28 and becomes 640x512.
    const double pw = page.width() * k;
    const double ph = page.height() * k;
    QTransform turn;
    // Qt applies the later call first, so points are turned about the page's middle and then moved
    // to the middle of the photo.
    turn.translate(W / 2, H / 2);
    turn.rotate(s.turn);
    QPolygonF quad;
    // A tilt of 20 degrees gives 0.364 * 0.5 = 0.182: the top corners are drawn in to 0.818 of
    // their distance from the middle, and the bottom ones stay at 1. A positive side tilt does the
    // same to the right side.
    const double top = std::tan(s.tilt * 3.14159265358979 / 180) * 0.5;
    const double right = std::tan(s.sideTilt * 3.14159265358979 / 180) * 0.5;
    for (const QPointF& c :
         {QPointF(-0.5, -0.5), QPointF(0.5, -0.5), QPointF(0.5, 0.5), QPointF(-0.5, 0.5)}) {
        // Shrunk towards the middle by how far the camera is from that corner.
        const double far = 1 - top * (0.5 - c.y()) - right * (0.5 + c.x());
        quad << turn.map(QPointF(c.x() * pw * far, c.y() * ph * far));
    }
    QTransform toPhoto;
    // Same order as the corners of the quad above: top left, top right, bottom right, bottom left.
    // A different order would mirror or twist the page.
    const QPolygonF corners{QPointF(0, 0), QPointF(page.width(), 0),
                            QPointF(page.width(), page.height()), QPointF(0, page.height())};
    QTransform::quadToQuad(corners, quad, toPhoto);
    const QTransform toPage = toPhoto.inverted();
    const QPointF bowAxis = turn.map(QPointF(0, 0));
    QImage photo(s.size, QImage::Format_RGB32);
    const QRgb* pixels = reinterpret_cast<const QRgb*>(page.constBits());
    // Counted in pixels, as the rows are read through one pointer; an RGB32 pixel takes 4 bytes.
    const int stride = page.bytesPerLine() / 4;
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // The page's middle bows towards the top of the photo, its sides not; curled the
            // other way, towards the left.
            const double across = (x - bowAxis.x()) / (0.5 * pw);
            // Full in the middle, three quarters of it halfway to a side, nothing at the side. The
            // lower bound of 0 keeps the parabola from bending the other way beyond the page.
            const double bow = s.curl * std::max(0.0, 1 - across * across);
            const double down = (y - bowAxis.y()) / (0.5 * ph);
            const double sideBow = s.sideCurl * std::max(0.0, 1 - down * down);
            // The half pixels go from a pixel's index to its centre and back, so an unchanged page
            // would be read exactly at its own pixels. Adding the bow reads from further down the
            // page, which makes its content appear higher up.
            QPointF at = toPage.map(QPointF(x + 0.5 + sideBow, y + 0.5 + bow)) - QPointF(0.5, 0.5);
            // Towards the spine the page turns away: the photo runs through more of it there.
            const double t = at.x() / page.width();
            // The added term is 0 at both sides of the page, so they stay in place. With a spine
            // of 0.5, a point at 0.25 reads from 0.25 + 0.5 * 0.25 * 0.5625 = 0.32. The stretch is
            // strongest by the left side.
            at.rx() = page.width() * (t + s.spine * t * (1 - t) * (1 - t));
            // Full light at the top left, falling evenly to almost 1 - falloff at the bottom
            // right.
            double light = 1 - s.falloff * (double(x) / W + double(y) / H) / 2;
            // A shadow over the lower left, its edge fading over a good part of the photo or
            // over a few pixels.
            if (s.shadow) {
                // A signed distance in photo pixels: below 0 is in shadow, above 0 in the light.
                double edge = (x - 0.35 * W) + (0.55 * H - y);
                if (!s.shadowOnPage.isNull()) {
                    const QPointF along = s.shadowOnPage.p2() - s.shadowOnPage.p1();
                    const QPointF off = at - s.shadowOnPage.p1();
                    // The cross product over the line's length is the distance in page pixels, and
                    // the factor turns it into photo pixels. For a line from (0,100) to (200,100),
                    // the point (50,130) gives 6000 / 200 = 30, so -30 times the factor: the
                    // shadow lies below a line running right. The point is already bent by the
                    // curl and spine, so the edge follows the paper.
                    edge =
                        -(along.x() * off.y() - along.y() * off.x()) / s.shadowOnPage.length() * k;
                }
                // On the edge itself half the depth is taken, deep in the shadow all of it. With a
                // depth of 0.4, an edge share of 0.01 and a width of 1000, 30 pixels inside leave
                // 1 - 0.4 * 0.953 = 0.62 of the light. The edge share must be above 0, as it
                // divides.
                light *= 1 - s.shadowDepth / (1 + std::exp(edge / (s.shadowEdge * W)));
            }
            double r = 70, g = 55, b = 45; // the table
            // Stops one pixel short on the right and at the bottom, since the blend also reads the
            // next column and row: on a page 500 wide the last start is 498 and its neighbour 499.
            if (at.x() >= 0 && at.y() >= 0 && at.x() < page.width() - 1 &&
                at.y() < page.height() - 1) {
                const int px = static_cast<int>(at.x());
                const int py = static_cast<int>(at.y());
                const double fx = at.x() - px;
                const double fy = at.y() - py;
                const auto get = [&](int dx, int dy) {
                    return pixels[(py + dy) * stride + px + dx];
                };
                // Blends along x in both rows, then between the rows. A quarter of the way from
                // 100 to 200 gives 125. Without this, lines on a turned page would show steps.
                const auto mix = [&](auto channel) {
                    return (channel(get(0, 0)) * (1 - fx) + channel(get(1, 0)) * fx) * (1 - fy) +
                           (channel(get(0, 1)) * (1 - fx) + channel(get(1, 1)) * fx) * fy;
                };
                // Paper is never quite white in a photo.
                r = mix([](QRgb c) { return qRed(c); }) * 0.93;
                // Blue is cut most and red least, so white paper turns slightly yellow: 255
                // becomes 237, 232 and 219 in full light.
                g = mix([](QRgb c) { return qGreen(c); }) * 0.91;
                b = mix([](QRgb c) { return qBlue(c); }) * 0.86;
            }
            // qRgb keeps the low 8 bits of each channel and does not clamp, so the light has to
            // stay between 0 and 1.
            line[x] = qRgb(static_cast<int>(r * light), static_cast<int>(g * light),
                           static_cast<int>(b * light));
        }
    }
    return s.jpegQuality >= 0 ? throughJpeg(photo, s.jpegQuality) : photo;
}

// Every cell is drawn on its own, with no care for word lengths: letters can stand alone or in
// parts that do not touch. No cell is absent, so drawGrid gives it through lines and a border.
GridCells classicLayout(GridRandom& random, int across, int down, double blocks) {
    GridCells cells{CellGrid<CellKind>(across, down)};
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            cells.kinds.at(c, r) = random.chance(blocks) ? CellKind::Block : CellKind::Letter;
    return cells;
}

GridCells shapedLayout(GridRandom& random, int across, int down, double blocks) {
    GridCells cells = classicLayout(random, across, down, blocks);
    // Each corner cut in a staircase, or left whole; the middle of every side stays.
    const int deepest = std::min(across, down) / 2 - 1;
    // Half the shorter side less one is the deepest cut: 11x9 allows 3, and two such corners leave
    // 3 cells of the side of 9. Below 2 nothing is cut and no draw is taken.
    for (const auto& [right, bottom] : {std::pair(false, false), std::pair(true, false),
                                        std::pair(false, true), std::pair(true, true)}) {
        const int depth = deepest >= 2 && random.chance(0.75) ? random.pick(2, deepest) : 0;
        // Each row away from the corner loses one cell fewer: a depth of 3 removes 3, 2 and 1.
        // Blocks and letters there are overwritten alike.
        for (int i = 0; i < depth; ++i) {
            const int r = bottom ? down - 1 - i : i;
            for (int k = 0; k < depth - i; ++k)
                cells.kinds.at(right ? across - 1 - k : k, r) = CellKind::Absent;
        }
    }
    return cells;
}

GridCells freeformLayout(GridRandom& random, int across, int down) {
    GridCells cells{CellGrid<CellKind>(across, down, CellKind::Absent)};
    // Takes positions counted from 1, as isLetter() does, and shifts them for the stored grid,
    // which counts from 0.
    const auto set = [&](int c, int r) {
        cells.kinds.at(c - 1, r - 1) = CellKind::Letter;
    };
    // A first word across the middle, then words down and across through letters placed.
    const int row = (down + 1) / 2;
    for (int c = 1; c <= across; ++c)
        set(c, row);
    // The number of tries is fixed, so the loop ends even when no further word fits: a 10x8 grid
    // gets 108. Many tries place nothing.
    for (int tries = 0; tries < 6 * (across + down); ++tries) {
        const bool downWord = random.chance(0.5);
        const int c = random.pick(1, across);
        const int r = random.pick(1, down);
        // A new word has to pass through a letter already placed, which keeps all the words
        // connected to the first one.
        if (!cells.isLetter({c, r}))
            continue;
        // The inner maximum keeps the range valid on a short side; otherwise a word is at most one
        // cell shorter than the grid.
        const int length = random.pick(3, std::max(3, (downWord ? down : across) - 1));
        // Puts the crossing somewhere within the word: at row 5 with length 4 and a pick of 2, it
        // runs from row 3 to row 6. A word that would leave the grid is dropped and not moved.
        const int first = (downWord ? r : c) - random.pick(0, length - 1);
        const int limit = downWord ? down : across;
        if (first < 1 || first + length - 1 > limit)
            continue;
        // Only through free cells, one cell apart from parallel words.
        bool free = true;
        for (int k = 0; k < length && free; ++k) {
            const Cell at = downWord ? Cell{c, first + k} : Cell{first + k, r};
            // The crossing is a letter with letters beside it, so the test below would reject
            // every word there. Any other letter on the way does reject it, so a new word meets
            // exactly one placed letter.
            if (at == Cell{c, r})
                continue;
            const Cell side1 = downWord ? Cell{at.column - 1, at.row} : Cell{at.column, at.row - 1};
            const Cell side2 = downWord ? Cell{at.column + 1, at.row} : Cell{at.column, at.row + 1};
            free = !cells.isLetter(at) && !cells.isLetter(side1) && !cells.isLetter(side2);
        }
        // A letter just before or after would join the new word and make it longer. These cells,
        // like the side ones, can lie one step outside the grid, so isLetter() has to answer for
        // such positions too.
        const Cell before = downWord ? Cell{c, first - 1} : Cell{first - 1, r};
        const Cell after = downWord ? Cell{c, first + length} : Cell{first + length, r};
        if (!free || cells.isLetter(before) || cells.isLetter(after))
            continue;
        for (int k = 0; k < length; ++k)
            downWord ? set(c, first + k) : set(first + k, r);
    }
    // Fills a gap that has letters on all four sides. In the picture the frames of those
    // neighbours would close around it and make it look like an empty letter cell.
    for (int r = 1; r <= down; ++r)
        for (int c = 1; c <= across; ++c)
            if (!cells.isLetter({c, r}) && cells.isLetter({c - 1, r}) &&
                cells.isLetter({c + 1, r}) && cells.isLetter({c, r - 1}) &&
                cells.isLetter({c, r + 1}))
                set(c, r);
    return cells;
}

// Cuts away outer rows and columns that hold nothing but absent cells; blocks count as content.
// With letters in columns 2 to 6 of 8, the result is 5 wide.
GridCells trimmed(const GridCells& cells) {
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
    // The bounds start crossed over, so a grid without content gives a negative size, raised here
    // to 0, and the copy loops below do not run.
    GridCells out{CellGrid<CellKind>(std::max(0, right - left + 1), std::max(0, bottom - top + 1))};
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            out.kinds.at(c - left, r - top) = cells.kind({c, r});
    return out;
}

// One generator serves the layouts and the styles in turn, so a change to the draws of either
// alters every crossword after it. Clue columns, the solution grid, sheet lines and block patterns
// are not varied here and keep the style's defaults.
std::vector<GeneratedCrossword> generatedCrosswordSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<GeneratedCrossword> set;
    const QColor greys[] = {QColor(128, 128, 128), QColor(170, 170, 170), QColor(96, 96, 110),
                            QColor(190, 190, 190)};
    const QColor lines[] = {Qt::black, QColor(60, 60, 60), QColor(20, 40, 120),
                            QColor(110, 30, 30)};
    for (int i = 0; i < count; ++i) {
        GeneratedCrossword g;
        CrosswordStyle& s = g.style;
        const auto [across, down] = pickCounts(random, 17, 0.5);
        if (random.chance(0.25))
            g.cells = trimmed(freeformLayout(random, across, down));
        else
            g.cells = classicLayout(random, across, down, random.pick(8, 25) / 100.0);
        std::tie(s.lineWidth, s.borderWidth) = pickLineWidths(random);
        s.scale = sometimesHundredths(random, 0.5, 75, 125, 1.0);
        // A line width of 4 raises the smallest cell from 16 to 20, so that thick lines still
        // leave most of the cell open.
        s.cell = pickCellSize(random, std::max(16, 5 * s.lineWidth), 34);
        // The table begins with black, so a missed chance can still give black lines; the block
        // greys have no black among them.
        s.lineColor = random.chance(0.7) ? QColor(Qt::black) : lines[random.pick(0, 3)];
        s.blockColor = random.chance(0.6) ? QColor(Qt::black) : greys[random.pick(0, 3)];
        s.numbers = random.chance(0.8);
        s.numbering = random.chance(0.5) ? Numbering::Shared : Numbering::Separate;
        s.numbersRight = random.chance(0.2);
        // Title and clue bands are drawn only for pages that also get a margin.
        if (random.chance(0.3)) {
            s.margin = random.pick(5, 40);
            s.titleBand = random.chance(0.5) ? random.pick(20, 60) : 0;
            s.clueBand = random.chance(0.5) ? random.pick(30, 80) : 0;
        }
        // The range is in hundredths of a degree, so a page is turned by at most 2 degrees either
        // way.
        s.angle = sometimesHundredths(random, 0.3, -200, 200, 0.0);
        s.blur = random.chance(0.25) ? 1 : 0;
        s.jpegQuality = random.chance(0.5) ? random.pick(40, 90) : -1;
        set.push_back(g);
    }
    return set;
}

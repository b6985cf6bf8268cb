// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/PrintedNumbers.h"

#include "logic/field/WordNumbering.h"

#include <QImage>
#include <QRect>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Cells are read at most this large (a 300 dpi scan's cells are shrunk to it), and not at all
// below the smallest size at which a printed number still shows as marks apart from the lines.
constexpr double WorkingCell = 48;
constexpr double SmallestCell = 14;

// A pixel is ink when it is darker than the paper around it by InkShare of the paper's
// lightness, and a faint trace by FaintShare.
constexpr double InkShare = 0.35;
constexpr double FaintShare = 0.12;

// The parts of a cell that a number keeps to, in shares of the cell from its top left corner:
// the digits' tops in the upper part, their bottoms above the middle, and the number no wider
// than about three digits.
constexpr double DigitTop = 0.35;
constexpr double DigitBottom = 0.65;
constexpr double DigitTallest = 0.5;
constexpr double DigitShortest = 0.09;
constexpr double NumberWidest = 0.6;
constexpr double CornerReach = 0.72; // how far from its own side a number may reach
constexpr double CornerStart = 0.3;  // how far from its own side a number starts at most
// A cell that starts an across and a down word may print a second number under the first.
constexpr double SecondTop = 0.65;
constexpr double SecondBottom = 0.85;

// The cut out grid, grey, and where its cells lie in it.
struct CellLayout {
    cv::Mat grey;
    double left = 0;
    double top = 0;
    double cellWidth = 0;
    double cellHeight = 0;
};

// The grey levels of `target` in `image`, white paper outside the picture. An upright grid is
// taken from the picture in place rather than drawn into a copy, and the grey conversion runs in
// bands side by side: each pixel's grey is its own, so the levels are those of converting the
// straightened grid whole.
cv::Mat greyOf(const QImage& image, const GridGeometry& geometry, const QRect& target) {
    const bool upright =
        geometry.angle == 0 && !geometry.perspective && image.format() == QImage::Format_RGB32;
    const QImage straightened = upright ? QImage() : straightenedGrid(image, geometry);
    const QImage& source = upright ? image : straightened;
    const QPoint origin = upright ? target.topLeft() : QPoint(0, 0);
    cv::Mat grey(target.height(), target.width(), CV_8UC1, cv::Scalar(255));
    const QRect inside = QRect(origin, target.size()).intersected(source.rect());
    if (inside.isEmpty())
        return grey;
    constexpr int BandRows = 256;
    const int bands = (inside.height() + BandRows - 1) / BandRows;
    const int depth = source.depth() / 8;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band) {
            const int top = inside.top() + band * BandRows;
            const int rows = std::min(BandRows, inside.bottom() + 1 - top);
            const QImage part(source.constScanLine(top) + inside.left() * depth, inside.width(),
                              rows, source.bytesPerLine(), source.format());
            const QImage levels = part.convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < rows; ++y)
                std::copy_n(levels.constScanLine(y), inside.width(),
                            grey.ptr<uchar>(top + y - origin.y()) + (inside.left() - origin.x()));
        }
    });
    return grey;
}

CellLayout cutOut(const QImage& image, const GridGeometry& geometry) {
    CellLayout layout;
    // As the cut out is made: a tenth of a cell of paper around the grid, aligned to pixels.
    const double cw = geometry.cellWidth();
    const double ch = geometry.cellHeight();
    const QRect target =
        geometry.rect.adjusted(-0.1 * cw, -0.1 * ch, 0.1 * cw, 0.1 * ch).toAlignedRect();
    if (image.isNull() || target.isEmpty())
        return layout;
    const cv::Mat grid = greyOf(image, geometry, target);
    const double scale = std::min(1.0, WorkingCell / std::min(cw, ch));
    if (scale < 1)
        cv::resize(grid, layout.grey, cv::Size(), scale, scale, cv::INTER_AREA);
    else
        layout.grey = grid;
    layout.left = (geometry.rect.left() - target.left()) * scale;
    layout.top = (geometry.rect.top() - target.top()) * scale;
    layout.cellWidth = cw * scale;
    layout.cellHeight = ch * scale;
    return layout;
}

// Ink and faint traces, with the grid's lines (and blocks) taken out: what is left in a letter
// cell is what is printed or written in it.
struct InkMasks {
    cv::Mat ink;
    cv::Mat faint;
    cv::Mat faintWithLines;
};

InkMasks inkApartFromLines(const CellLayout& layout) {
    const double cell = std::min(layout.cellWidth, layout.cellHeight);
    // The paper's lightness at every pixel: the lightest within a third of a cell, wider than
    // any stroke of a digit or a line, so uneven light is followed.
    const int reach = std::max(3, static_cast<int>(std::lround(0.3 * cell)) | 1);
    cv::Mat paper;
    cv::dilate(layout.grey, paper, cv::getStructuringElement(cv::MORPH_RECT, {reach, reach}));
    cv::Mat darker;
    cv::subtract(paper, layout.grey, darker, cv::noArray(), CV_16S);
    cv::Mat paper16;
    paper.convertTo(paper16, CV_16S);
    InkMasks masks;
    cv::Mat inkLimit, faintLimit;
    paper16.convertTo(inkLimit, CV_16S, InkShare);
    paper16.convertTo(faintLimit, CV_16S, FaintShare);
    cv::compare(darker, inkLimit, masks.ink, cv::CMP_GE);
    cv::compare(darker, faintLimit, masks.faint, cv::CMP_GE);
    masks.faintWithLines = masks.faint.clone();
    // The lines: straight runs of faint ink longer than any number (the soft edges of bold
    // digits join a two-digit number into one run nearly half a small cell wide), widened by a
    // pixel for their soft edges.
    const int run = std::max(5, static_cast<int>(std::lround(0.7 * cell)));
    cv::Mat across, down, lines;
    cv::morphologyEx(masks.faint, across, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, {run, 1}));
    cv::morphologyEx(masks.faint, down, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, {1, run}));
    cv::bitwise_or(across, down, lines);
    cv::dilate(lines, lines, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    masks.ink.setTo(0, lines);
    masks.faint.setTo(0, lines);
    return masks;
}

// What is inked in one cell, apart from its lines.
struct CellInk {
    // Marks small enough for digits in the top of the cell: from where to where (in shares of
    // the cell's width), and whether one is tall enough for a digit.
    double from = 1;
    double to = 0;
    bool digit = false;
    bool other = false; // ink that is no number
    int faintLeft = 0;  // pixels of faint traces in either top corner
    int faintRight = 0;
    bool touchLeft = false; // something dark against the lines of either top corner
    bool touchRight = false;

    bool marks() const { return from < to; }
    bool inLeft() const { return marks() && from < CornerStart && to <= CornerReach; }
    bool inRight() const { return marks() && to > 1 - CornerStart && from >= 1 - CornerReach; }
    bool left() const { return digit && inLeft(); }
    bool right() const { return digit && inRight(); }
};

// One mark apart from the lines, in shares of its cell from the cell's top left corner.
struct Piece {
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    bool small = false; // no larger than a number
    bool tall = false;  // tall enough for a digit
    bool speck = false; // a pixel or two that JPEG leaves beside lines and digits
};

CellInk inkOf(const QList<Piece>& pieces) {
    CellInk ink;
    const auto top = [](const Piece& p) {
        return p.small && p.y0 < DigitTop && p.y1 <= DigitBottom;
    };
    const bool numbered = std::any_of(pieces.begin(), pieces.end(), top);
    for (const Piece& p : pieces) {
        if (top(p) || (numbered && p.small && p.y0 < SecondTop && p.y1 <= SecondBottom)) {
            ink.from = std::min(ink.from, p.x0);
            ink.to = std::max(ink.to, p.x1);
            // Small digits break up in JPEG: the pieces of one need not be tall.
            ink.digit = ink.digit || (p.tall && top(p));
        } else if (!p.speck) {
            ink.other = true;
        }
    }
    return ink;
}

// Whether something dark stands against the top line or the side line of a cell's top corner:
// a number printed close to the lines, which the lines' removal takes with it. Along a clean line
// every pixel column (row) of the corner keeps about the same thickness of ink.
bool againstTheLines(const cv::Mat& faint, const CellLayout& layout, int column, int row,
                     NumberCorner corner) {
    const double cw = layout.cellWidth;
    const double ch = layout.cellHeight;
    const double cell = std::min(cw, ch);
    // How far from where the geometry puts it a line may be found, and the thickness by which a
    // pixel column may stand out (soft edges, JPEG).
    const int reach = std::max(2, static_cast<int>(std::lround(0.15 * cell)));
    const int slack = std::max(1, static_cast<int>(std::lround(0.04 * cell)));
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < faint.cols && y < faint.rows && faint.at<uchar>(y, x) != 0;
    };
    // The thickness of ink met from `from` on in steps of (dx, dy), after a line within reach.
    const auto thickness = [&](int x, int y, int dx, int dy) {
        int k = 0;
        while (k <= 2 * reach && !at(x + k * dx, y + k * dy))
            ++k;
        if (k > 2 * reach)
            return -1; // no line here
        int n = 0;
        while (at(x + (k + n) * dx, y + (k + n) * dy) && n < cell)
            ++n;
        return n;
    };
    // The usual thickness is the line's along the whole side (a number may cover most of the
    // corner's part of it); a run thicker by more than the slack within the corner stands out.
    const auto standsOut = [&](std::vector<int> runs, std::size_t from, std::size_t to) {
        std::vector<int> found;
        for (const int r : runs)
            if (r >= 0)
                found.push_back(r);
        if (found.size() < 3)
            return false;
        std::nth_element(found.begin(), found.begin() + found.size() / 4, found.end());
        const int usual = found[found.size() / 4];
        return std::any_of(runs.begin() + static_cast<std::ptrdiff_t>(from),
                           runs.begin() + static_cast<std::ptrdiff_t>(to),
                           [&](int r) { return r > usual + slack; });
    };
    const double left = layout.left + column * cw;
    const double top = layout.top + row * ch;
    const bool isLeft = corner == NumberCorner::Left;
    // The top line, down from above it, between the side lines; the corner's half checked.
    std::vector<int> runs;
    const int firstX = static_cast<int>(std::lround(left)) + reach;
    const int lastX = static_cast<int>(std::lround(left + cw)) - reach;
    for (int x = firstX; x <= lastX; ++x)
        runs.push_back(thickness(x, static_cast<int>(std::lround(top)) - reach, 0, 1));
    const std::size_t half = runs.size() / 2 + 1;
    if (standsOut(runs, isLeft ? 0 : runs.size() - std::min(half, runs.size()),
                  isLeft ? std::min(half, runs.size()) : runs.size()))
        return true;
    // The side line, inwards from beyond it, between the top and bottom lines; the top checked.
    runs.clear();
    const int side = static_cast<int>(std::lround(isLeft ? left - reach : left + cw + reach));
    const int firstY = static_cast<int>(std::lround(top)) + reach;
    const int lastY = static_cast<int>(std::lround(top + ch)) - reach;
    for (int y = firstY; y <= lastY; ++y)
        runs.push_back(thickness(side, y, isLeft ? 1 : -1, 0));
    return standsOut(runs, 0,
                     std::min(runs.size(), static_cast<std::size_t>(0.6 * runs.size()) + 1));
}

CellGrid<CellInk> inkPerCell(const CellLayout& layout, const InkMasks& masks, int across,
                             int down) {
    const double cw = layout.cellWidth;
    const double ch = layout.cellHeight;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(masks.ink, labels, stats, centroids, 8);
    const int speck = std::max(2, static_cast<int>(0.0015 * cw * ch));
    const int shortest = std::max(3, static_cast<int>(std::ceil(DigitShortest * ch)));
    CellGrid<QList<Piece>> pieces(across, down);
    for (int i = 1; i < count; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT);
        const int y = stats.at<int>(i, cv::CC_STAT_TOP);
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        const bool tall = h >= shortest;
        if (area < speck && !tall)
            continue;
        const int column = static_cast<int>(std::floor((x + w / 2.0 - layout.left) / cw));
        const int row = static_cast<int>(std::floor((y + h / 2.0 - layout.top) / ch));
        if (!pieces.contains(column, row))
            continue;
        Piece p;
        p.x0 = (x - layout.left) / cw - column;
        p.x1 = (x + w - layout.left) / cw - column;
        p.y0 = (y - layout.top) / ch - row;
        p.y1 = (y + h - layout.top) / ch - row;
        p.small = h <= DigitTallest * ch && w <= NumberWidest * cw;
        p.tall = tall;
        p.speck = area < speck;
        pieces.at(column, row).append(p);
    }
    CellGrid<CellInk> cells(across, down);
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column)
            cells.at(column, row) = inkOf(pieces.at(column, row));
    // Faint traces in the corners: light print or pencil that the ink threshold does not see.
    for (int row = 0; row < down; ++row) {
        for (int column = 0; column < across; ++column) {
            const auto corner = [&](double from) {
                const int x0 = static_cast<int>(std::lround(layout.left + (column + from) * cw));
                const int y0 = static_cast<int>(std::lround(layout.top + row * ch));
                const cv::Rect area =
                    cv::Rect(x0, y0, static_cast<int>(0.5 * cw), static_cast<int>(0.55 * ch)) &
                    cv::Rect(0, 0, masks.faint.cols, masks.faint.rows);
                return area.empty() ? 0 : cv::countNonZero(masks.faint(area));
            };
            cells.at(column, row).faintLeft = corner(0);
            cells.at(column, row).faintRight = corner(0.5);
            cells.at(column, row).touchLeft =
                againstTheLines(masks.faintWithLines, layout, column, row, NumberCorner::Left);
            cells.at(column, row).touchRight =
                againstTheLines(masks.faintWithLines, layout, column, row, NumberCorner::Right);
        }
    }
    return cells;
}

NumberMark markOf(const CellInk& ink, NumberCorner corner, int faintLimit) {
    const bool here = corner == NumberCorner::Left ? ink.left() : ink.right();
    const int faint = corner == NumberCorner::Left ? ink.faintLeft : ink.faintRight;
    const bool touch = corner == NumberCorner::Left ? ink.touchLeft : ink.touchRight;
    if (ink.other)
        return NumberMark::Unsure;
    if (here)
        return NumberMark::Number;
    // Marks elsewhere in the top, pieces too small for a digit, faint traces: not told.
    return ink.marks() || faint >= faintLimit || touch ? NumberMark::Unsure : NumberMark::NoNumber;
}

bool readsMarks(CellKind kind) {
    return kind == CellKind::Letter || kind == CellKind::Uncertain;
}

} // namespace

PrintedNumbers readPrintedNumbers(const QImage& image, const GridReading& reading) {
    PrintedNumbers result;
    const GridCells& cells = reading.cells;
    if (!reading.geometry || image.isNull() || cells.across() < 1 || cells.down() < 1 ||
        reading.geometry->counts != GridCounts{cells.across(), cells.down()})
        return result;
    const GridGeometry& geometry = *reading.geometry;
    if (std::min(geometry.cellWidth(), geometry.cellHeight()) < SmallestCell)
        return result;
    const CellLayout layout = cutOut(image, geometry);
    if (layout.grey.empty())
        return result;
    const CellGrid<CellInk> ink =
        inkPerCell(layout, inkApartFromLines(layout), cells.across(), cells.down());

    // The corner: the one where more cells carry digits.
    int left = 0;
    int right = 0;
    int letters = 0;
    for (int row = 0; row < cells.down(); ++row) {
        for (int column = 0; column < cells.across(); ++column) {
            if (!readsMarks(cells.kind({column + 1, row + 1})))
                continue;
            ++letters;
            left += ink.at(column, row).left() ? 1 : 0;
            right += ink.at(column, row).right() ? 1 : 0;
        }
    }
    result.corner = right > left ? NumberCorner::Right : NumberCorner::Left;

    const int faintLimit =
        std::max(3, static_cast<int>(0.01 * layout.cellWidth * layout.cellHeight));
    result.marks = CellGrid<NumberMark>(cells.across(), cells.down(), NumberMark::NoNumber);
    int numbered = 0;
    for (int row = 0; row < cells.down(); ++row) {
        for (int column = 0; column < cells.across(); ++column) {
            if (!readsMarks(cells.kind({column + 1, row + 1})))
                continue;
            const NumberMark mark = markOf(ink.at(column, row), result.corner, faintLimit);
            result.marks.at(column, row) = mark;
            numbered += mark == NumberMark::Number ? 1 : 0;
        }
    }
    // Numbers in a good part of as many cells as the reading has first cells (a reading that
    // takes blank cells for letter cells misses some and has others that are not), and not in
    // nearly every cell, which a pattern or letters written in would give.
    QList<Cell> starts;
    for (const GridWord& w : gridWords(cells))
        if (!starts.contains(w.start))
            starts.append(w.start);
    result.printed = !starts.isEmpty() && numbered >= 3 && 10 * numbered >= 3 * starts.size() &&
                     numbered <= 0.8 * letters;
    return result;
}

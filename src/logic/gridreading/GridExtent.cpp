// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/GridExtent.h"

#include "logic/gridreading/CountDetection.h"
#include "logic/gridreading/LineProfiles.h"
#include "logic/gridreading/Statistics.h"

#include <initializer_list>

namespace gridreading {
namespace {

// Whether the cells on both sides of line k of `along`, in cell j of `over`, are blank: the side
// of a block is darker than any line.
bool betweenBlankCells(const Darkness& d, bool vertical, const Lines& along, const Lines& over,
                       int k, int j) {
    for (const int side : {k - 1, k}) {
        const double a = along.start + (side + 0.5) * along.cell;
        const double o = over.start + (j + 0.5) * over.cell;
        const int x = std::clamp(static_cast<int>(vertical ? a : o), 0, d.width - 1);
        const int y = std::clamp(static_cast<int>(vertical ? o : a), 0, d.height - 1);
        if (d.at(x, y) > 96)
            return false;
    }
    return true;
}

// The darkness of the blank cells' middles: grey paper is no line.
double blankPaper(const Darkness& d, const Lines& columns, const Lines& rows) {
    std::vector<double> middles;
    for (int r = 0; r < rows.count; ++r) {
        for (int c = 0; c < columns.count; ++c) {
            const int x = std::clamp(static_cast<int>(columns.start + (c + 0.5) * columns.cell), 0,
                                     d.width - 1);
            const int y =
                std::clamp(static_cast<int>(rows.start + (r + 0.5) * rows.cell), 0, d.height - 1);
            if (d.at(x, y) <= 96)
                middles.push_back(d.at(x, y));
        }
    }
    return middles.empty() ? 0.0 : percentile(middles, 0.5);
}

// How dark the inner lines of `along` keep unbroken along a cell of `over`, above the paper,
// where they run between blank cells.
double usualInk(const Darkness& d, bool vertical, const Lines& along, const Lines& over,
                double paper) {
    std::vector<double> values;
    const double reach = std::clamp(0.12 * over.cell, 1.5, 6.0);
    for (int k = 1; k < along.count; ++k)
        for (int j = 0; j < over.count; ++j)
            if (betweenBlankCells(d, vertical, along, over, k, j))
                values.push_back(unbrokenInk(d, vertical, along.start + k * along.cell,
                                             over.start + (j + 0.2) * over.cell,
                                             over.start + (j + 0.8) * over.cell, reach, paper));
    return values.empty() ? 0.0 : percentile(values, 0.75);
}

// The paper of a band counts as no line, as inside the grid: the lighter of the band's own paper
// (lit otherwise than the grid's, perhaps) and the grid's.
double bandPaper(const Darkness& d, bool columns, const Lines& across, const UsualLines& usual,
                 double from, double to) {
    const int length = columns ? d.width : d.height;
    const int acrossLength = columns ? d.height : d.width;
    std::vector<double> bandMiddles;
    for (int k = 0; k < across.count; ++k) {
        const int a = std::clamp(static_cast<int>(across.start + (k + 0.5) * across.cell), 0,
                                 acrossLength - 1);
        const int b = std::clamp(static_cast<int>((from + to) / 2), 0, length - 1);
        bandMiddles.push_back(columns ? d.at(b, a) : d.at(a, b));
    }
    return std::min(usual.paper, percentile(bandMiddles, 0.25));
}

} // namespace

double unbrokenInk(const Darkness& d, bool vertical, double at, double from, double to,
                   double reach, double paper) {
    const int length = vertical ? d.height : d.width;
    const int across = vertical ? d.width : d.height;
    const int first = std::clamp(static_cast<int>(std::ceil(from)), 0, length - 1);
    const int last = std::clamp(static_cast<int>(std::floor(to)), first, length - 1);
    const int low = std::clamp(static_cast<int>(std::floor(at - reach)), 0, across - 1);
    const int high = std::clamp(static_cast<int>(std::ceil(at + reach)), low, across - 1);
    const auto pixel = [&](int i, int j) {
        j = std::clamp(j, 0, across - 1);
        return static_cast<double>(vertical ? d.at(j, i) : d.at(i, j));
    };
    std::vector<double> inkiest;
    inkiest.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        double m = std::max(0.0, pixel(i, low) - paper);
        for (int j = low; j < high; ++j) {
            // Above the paper just beside the pair: a shade over the paper is no line.
            const double beside = std::max(paper, std::min(pixel(i, j - 1), pixel(i, j + 2)));
            m = std::max(m, std::max(0.0, pixel(i, j) - beside) +
                                std::max(0.0, pixel(i, j + 1) - beside));
        }
        inkiest.push_back(m);
    }
    const auto tenth = inkiest.begin() + static_cast<std::ptrdiff_t>((inkiest.size() - 1) / 10);
    std::nth_element(inkiest.begin(), tenth, inkiest.end());
    return *tenth;
}

UsualLines usualLines(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const double paper = blankPaper(d, columns ? lines : across, columns ? across : lines);
    // The lines across run along this direction: vertical when these lines are rows.
    return {usualInk(d, !columns, across, lines, paper), usualInk(d, columns, lines, across, paper),
            paper};
}

bool holdsCell(const Darkness& d, bool columns, const Lines& lines, const Lines& across,
               const UsualLines& usual, double from, double to, double edge) {
    const int length = columns ? d.width : d.height;
    if (usual.across <= 0 || usual.own <= 0)
        return false;
    const double reachAcross = std::clamp(0.12 * across.cell, 1.5, 6.0);
    const double reachOwn = std::clamp(0.12 * lines.cell, 1.5, 6.0);
    const bool edgeCut = edge < 0.35 * lines.cell || edge > length - 0.35 * lines.cell;
    // A line across on the picture's edge may have lost a part of itself to the edge.
    const int acrossLength = columns ? d.height : d.width;
    const double paper = bandPaper(d, columns, across, usual, from, to);
    std::vector<bool> sides;
    for (int k = 0; k <= across.count; ++k) {
        const double at = across.start + k * across.cell;
        const bool cut = at - reachAcross < 0.5 || at + reachAcross > acrossLength - 0.5;
        sides.push_back(unbrokenInk(d, !columns, at, from, to, reachAcross, paper) >=
                        (cut ? 0.2 : 0.5) * usual.across);
    }
    for (int k = 0; k < across.count; ++k) {
        if (!sides[static_cast<std::size_t>(k)] || !sides[static_cast<std::size_t>(k + 1)])
            continue;
        const double a = across.start + k * across.cell;
        if (edgeCut || unbrokenInk(d, columns, edge, a + 0.2 * across.cell, a + 0.8 * across.cell,
                                   reachOwn, paper) >= 0.5 * usual.own)
            return true;
    }
    return false;
}

void dropWeakEnds(const Darkness& d, bool columns, Lines& lines, const Lines& across) {
    const std::vector<double> own = lineResponse(d, columns, static_cast<int>(across.start),
                                                 static_cast<int>(std::ceil(across.end())));
    const Profile profile(own);
    const auto strength = [&](int k) {
        const double at = lines.start + k * lines.cell;
        return profile.max(at - 2, at + 2);
    };
    std::vector<double> all;
    for (int k = 0; k <= lines.count; ++k)
        all.push_back(strength(k));
    const double usual = percentile(all, 0.5);
    while (lines.count > 2 && strength(0) < 0.5 * usual) {
        lines.start += lines.cell;
        --lines.count;
    }
    while (lines.count > 2 && strength(lines.count) < 0.5 * usual)
        --lines.count;
}

void extendLines(const Darkness& d, bool columns, Lines& lines, const Lines& across) {
    const int length = columns ? d.width : d.height;
    const UsualLines usual = usualLines(d, columns, lines, across);
    while (lines.count < MaxCount) {
        const double before = lines.start - lines.cell;
        if (before < -0.35 * lines.cell ||
            !holdsCell(d, columns, lines, across, usual, std::max(0.0, before + 0.2 * lines.cell),
                       lines.start - 0.2 * lines.cell, before))
            break;
        lines.start = before;
        ++lines.count;
    }
    while (lines.count < MaxCount) {
        const double after = lines.end() + lines.cell;
        if (after > length + 0.35 * lines.cell ||
            !holdsCell(d, columns, lines, across, usual, lines.end() + 0.2 * lines.cell,
                       std::min<double>(length, after - 0.2 * lines.cell), after))
            break;
        ++lines.count;
    }
}

bool continuesBeyond(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const int length = columns ? d.width : d.height;
    const UsualLines usual = usualLines(d, columns, lines, across);
    if (lines.start - 0.2 * lines.cell > 0.3 * lines.cell &&
        holdsCell(d, columns, lines, across, usual, std::max(0.0, lines.start - 0.8 * lines.cell),
                  lines.start - 0.2 * lines.cell, lines.start - lines.cell))
        return true;
    return length - lines.end() - 0.2 * lines.cell > 0.3 * lines.cell &&
           holdsCell(d, columns, lines, across, usual, lines.end() + 0.2 * lines.cell,
                     std::min<double>(length, lines.end() + 0.8 * lines.cell),
                     lines.end() + lines.cell);
}

namespace {

// Whether the picture's outermost pixel line (column when `columns`) at `edge` crosses the lines
// across as the inside of the grid does: dark where they run between blank cells, paper between
// them. A frame on the edge is dark all along, a margin is paper all along. With `gridPaper`
// the paper between them must also be the grid's own: a band of a pixel or two beyond the outer
// line tinted otherwise is a frame around the grid that its lines run into, not cut cells.
// How far the paper of a band beyond the grid may differ from the grid's own (JPEG's ringing
// beside a line included) and still be taken for it.
constexpr double PaperTolerance = 8;

bool linesAcrossAtEdge(const Darkness& d, bool columns, const Lines& across,
                       const UsualLines& usual, int edge, int inner, bool gridPaper) {
    const int acrossLength = columns ? d.height : d.width;
    const auto atPixel = [&](int e, double a) {
        const int i = std::clamp(static_cast<int>(a), 0, acrossLength - 1);
        return static_cast<double>(columns ? d.at(e, i) : d.at(i, e));
    };
    const auto at = [&](double a) {
        return atPixel(edge, a);
    };
    // A line across runs on through every pixel line from the outer line's side to the edge;
    // the upright strokes of letters set against the grid do not.
    const int step = inner >= edge ? 1 : -1;
    const auto through = [&](double line, double reach, double paper) {
        double least = 510;
        for (int e = edge;; e += step) {
            double inkiest = 0;
            double previous = 0;
            for (double a = line - reach; a <= line + reach; a += 1) {
                const double ink = std::max(0.0, atPixel(e, a) - paper);
                inkiest = std::max(inkiest, ink + previous);
                previous = ink;
            }
            least = std::min(least, inkiest);
            if (e == inner)
                break;
        }
        return least;
    };
    const double reach = std::clamp(0.12 * across.cell, 1.5, 6.0);
    // A pixel holds no more ink than black does: a thick line's ink is more than that.
    const double light = usual.paper + 0.5 * std::min(usual.across, 255 - usual.paper);
    int between = 0;
    int seen = 0;
    for (int k = 1; k < across.count; ++k) {
        const double line = across.start + k * across.cell;
        const double before = at(line - 0.5 * across.cell);
        const double after = at(line + 0.5 * across.cell);
        if (before > light || after > light)
            continue;
        ++between;
        if (gridPaper && std::max(std::abs(before - usual.paper), std::abs(after - usual.paper)) >
                             PaperTolerance)
            continue;
        if (through(line, reach, std::max(before, after)) >= 0.5 * usual.across)
            ++seen;
    }
    return seen >= 2 && seen >= 0.6 * between;
}

// Whether the outer line at one end of `lines` lies on the picture's edge or beyond it, and the
// edge does not show it: the outer side of a grid's cell that the edge cuts through still shows a
// part of itself, while a row of cells the edge cut off before its outer line shows only the
// lines across running out of the picture. Only the cells whose sides run on to the edge tell:
// a freeform grid's outer line is drawn along its own cells alone.
bool outerLineMissing(const Darkness& d, bool columns, const Lines& lines, const Lines& across,
                      const UsualLines& usual, bool far) {
    const int length = columns ? d.width : d.height;
    const int acrossLength = columns ? d.height : d.width;
    const double at = far ? lines.end() : lines.start;
    // A line found in the picture must show there; one beyond it by more than half its width and
    // a pixel is not in it, and cells running on to the edge tell that the edge cut them. In
    // between, the edge may have cut the outer line along its side, as it does a whole grid's.
    // The line's width is its ink over a black pixel's.
    const double beyond = far ? at - length : -at;
    const double width = std::max(1.0, usual.own / std::max(1.0, 255 - usual.paper));
    if (usual.own <= 0 || usual.across <= 0 || beyond < -2 ||
        (beyond > 0.5 && beyond <= 0.5 * width + 0.5))
        return false;
    // The two outermost pixel lines: a line estimated a pixel off is still among them.
    const int outer = far ? length - 2 : 0;
    const double outermost = outer + 0.5;
    const double inward = far ? length - 0.3 * lines.cell : 0.3 * lines.cell;
    const double reach = std::clamp(0.12 * across.cell, 1.5, 6.0);
    const auto sideAtEdge = [&](double a) {
        const int low = std::clamp(static_cast<int>(std::floor(a - reach)), 0, acrossLength - 1);
        const int high = std::clamp(static_cast<int>(std::ceil(a + reach)), low, acrossLength - 1);
        const auto ink = [&](int e, int i) {
            return std::max(0.0, (columns ? d.at(e, i) : d.at(i, e)) - usual.paper);
        };
        double inkiest = 0;
        for (int e = std::max(0, outer); e <= std::min(length - 1, outer + 1); ++e)
            for (int i = low; i <= high; ++i)
                inkiest = std::max(inkiest, ink(e, i) + (i < high ? ink(e, i + 1) : 0.0));
        return inkiest >= 0.5 * usual.across;
    };
    int reaching = 0;
    int open = 0;
    for (int k = 0; k < across.count; ++k) {
        const double a = across.start + k * across.cell;
        if (!sideAtEdge(a) || !sideAtEdge(a + across.cell))
            continue;
        const double from = a + 0.2 * across.cell;
        const double to = a + 0.8 * across.cell;
        // A block is dark up to the edge either way.
        if (unbrokenInk(d, columns, inward, from, to, 0.5, usual.paper) >= 0.5 * usual.own)
            continue;
        ++reaching;
        // A sliver of an outer line still shows; a cell cut off shows its paper.
        if (unbrokenInk(d, columns, outermost, from, to, 0.5, usual.paper) <
            std::max(PaperTolerance, 0.06 * usual.own))
            ++open;
    }
    return open > 0 && 2 * open >= reaching;
}

} // namespace

bool runsPastEdge(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const int length = columns ? d.width : d.height;
    const UsualLines usual = usualLines(d, columns, lines, across);
    // A few pixels of the lines across beyond the outer line, up to the picture's edge.
    if (usual.across > 0) {
        // The edge's pixel line inside the outer line is dark all along and passes for none.
        // The pixel lines of the band clear of the outer line (a pixel and a half either side of
        // its middle, a thin line's width) are looked through.
        if (lines.start >= 1 && lines.start < lines.cell &&
            linesAcrossAtEdge(d, columns, across, usual, 0,
                              std::max(0, static_cast<int>(std::floor(lines.start - 1.5))),
                              lines.start < 3))
            return true;
        if (length - lines.end() >= 1 && length - lines.end() < lines.cell &&
            linesAcrossAtEdge(d, columns, across, usual, length - 1,
                              std::min(length - 1, static_cast<int>(std::ceil(lines.end() + 1.5))),
                              length - lines.end() < 3))
            return true;
        if (outerLineMissing(d, columns, lines, across, usual, false) ||
            outerLineMissing(d, columns, lines, across, usual, true))
            return true;
    }
    // An outer line beyond the picture by more than its own width: the edge cut through cells.
    const double beyond = std::max(2.0, 0.15 * lines.cell);
    if (lines.start < -beyond || lines.end() > length + beyond)
        return true;
    // Clear of the outer line's own width; a band of a pixel or two tells nothing.
    const double clear = std::max(3.0, 0.12 * lines.cell);
    const double before = lines.start - clear;
    if (before >= 2 && before < lines.cell &&
        holdsCell(d, columns, lines, across, usual, 0, before, lines.start - lines.cell))
        return true;
    const double after = lines.end() + clear;
    return length - after >= 2 && length - after < lines.cell &&
           holdsCell(d, columns, lines, across, usual, after, length, lines.end() + lines.cell);
}

} // namespace gridreading

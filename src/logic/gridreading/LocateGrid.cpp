// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/LocateGrid.h"

#include "logic/gridreading/CountDetection.h"
#include "logic/gridreading/Darkness.h"
#include "logic/gridreading/GridExtent.h"
#include "logic/gridreading/GridRegions.h"
#include "logic/gridreading/GridTurn.h"
#include "logic/gridreading/LineProfiles.h"
#include "logic/gridreading/LineRuns.h"
#include "logic/gridreading/Statistics.h"

#include <QImage>

#include <tuple>
#include <utility>

namespace gridreading {
namespace {

// The count is confirmed by the darkness of the pixel columns (rows), or by their thin lines
// alone. Thin faint lines between many blocks stand out little in the darkness, and a row of
// blocks there looks like one broad line in the middle; the thin lines do not see blocks at all.
// Either way a divisor of the true count holds lines in its cells and a multiple misses every
// other line, so neither passes.
bool confirmed(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    const int from = static_cast<int>(std::floor(across.start + 0.2 * across.cell));
    const int to = static_cast<int>(std::ceil(across.end() - 0.2 * across.cell));
    // The lines were seen one by one already; this only compares the counts.
    return explainsBest(profile(d, columns, from, to), lines, 0.04) ||
           explainsBest(lineResponse(d, columns, from, to), lines, 0.02);
}

// The picture's darkness at the working size, turned straight.
LocatedGrid straightPicture(const QImage& image) {
    LocatedGrid g;
    g.factor =
        std::max(1, (std::max(image.width(), image.height()) + WorkingSize - 1) / WorkingSize);
    g.picture = reducedDarkness(image, g.factor);
    g.angle = estimateAngle(g.picture);
    if (std::abs(g.angle) >= 0.02)
        g.picture = straightened(g.picture, g.angle);
    else
        g.angle = 0;
    return g;
}

// The runs of lines in both directions (columns, rows), each direction looked for again over
// the other's extent only, so that text beside the grid does not count.
std::optional<std::pair<Lines, Lines>> bothLines(const Darkness& d) {
    std::optional<Lines> columns = findLines(lineResponse(d, true, 0, d.height));
    std::optional<Lines> rows = findLines(lineResponse(d, false, 0, d.width));
    for (int pass = 0; pass < 2 && columns && rows; ++pass) {
        const Lines c = *columns;
        const Lines r = *rows;
        const double padC = 0.25 * c.cell;
        const double padR = 0.25 * r.cell;
        columns = findLines(lineResponse(d, true, static_cast<int>(r.start - padR),
                                         static_cast<int>(std::ceil(r.end() + padR))));
        rows = findLines(lineResponse(d, false, static_cast<int>(c.start - padC),
                                      static_cast<int>(std::ceil(c.end() + padC))));
    }
    if (!columns || !rows)
        return std::nullopt;
    return std::pair(*columns, *rows);
}

// Whether the grid's lines, as spaced, fall on thin lines of the picture: a spacing a little
// off would move the far lines onto the cells beside them and still pass the other checks.
// Nearly every line is seen over the grid's extent (a line runs between blank cells somewhere).
bool onThinLines(const Darkness& d, bool columns, const Lines& lines, const Lines& across) {
    if (lines.count < 3)
        return true;
    const std::vector<Peak> found = peaks(lineResponse(d, columns, static_cast<int>(across.start),
                                                       static_cast<int>(std::ceil(across.end()))));
    const double tolerance = std::max(2.0, 0.1 * lines.cell);
    std::vector<double> heights; // of the inner lines: the outer ones may be cut by the edge
    for (int k = 1; k < lines.count; ++k) {
        const double at = lines.start + k * lines.cell;
        double height = 0;
        for (const Peak& p : found)
            if (std::abs(p.at - at) <= tolerance)
                height = std::max(height, p.height);
        heights.push_back(height);
    }
    const double usual = percentile(heights, 0.5);
    const auto seen = std::count_if(heights.begin(), heights.end(),
                                    [usual](double h) { return h > 0 && h >= 0.3 * usual; });
    return static_cast<double>(seen) >= 0.8 * static_cast<double>(heights.size());
}

struct Checked {
    Lines columns;
    Lines rows;
    bool pastEdge = false;
    bool doubtful = false; // found over a page, off the grid's thin lines
    bool onLines = false;
};

// The lines found made whole and confirmed as one grid that does not go on beyond them, or
// whose lines run on to the picture's edge (the picture shows only a part of the grid).
enum class Measured { OverGridAlone, OverPage, OverRegion };

std::optional<Checked> checkedGrid(const Darkness& d, Lines columns, Lines rows, Measured region) {
    dropWeakEnds(d, true, columns, rows);
    dropWeakEnds(d, false, rows, columns);
    extendLines(d, true, columns, rows);
    extendLines(d, false, rows, columns);
    if (!confirmed(d, true, columns, rows) || !confirmed(d, false, rows, columns))
        return std::nullopt;
    // Lines found over a region are measured over its part of the picture only; over the whole
    // grid they must fall on its thin lines still. Lines found over a whole page that miss them
    // are tried last.
    const bool onLines =
        onThinLines(d, true, columns, rows) && onThinLines(d, false, rows, columns);
    if (region == Measured::OverRegion && !onLines)
        return std::nullopt;
    const bool pastEdge =
        runsPastEdge(d, true, columns, rows) || runsPastEdge(d, false, rows, columns);
    if (!pastEdge &&
        (continuesBeyond(d, true, columns, rows) || continuesBeyond(d, false, rows, columns)))
        return std::nullopt;
    return Checked{columns, rows, pastEdge, region == Measured::OverPage && !onLines, onLines};
}

double area(const Checked& c) {
    return c.columns.count * c.columns.cell * c.rows.count * c.rows.cell;
}

// How much of the smaller of two grids the other covers.
double overlapShare(const Checked& a, const Checked& b) {
    const auto overlap = [](const Lines& p, const Lines& q) {
        return std::max(0.0, std::min(p.end(), q.end()) - std::max(p.start, q.start));
    };
    const double both = overlap(a.columns, b.columns) * overlap(a.rows, b.rows);
    return both / std::max(1.0, std::min(area(a), area(b)));
}

// Whether the grid's lines span the region and little more.
bool sameRegion(const std::pair<Lines, Lines>& lines, const Region& r, double share = 0.8) {
    const auto& [columns, rows] = lines;
    const double left = std::max<double>(columns.start, r.left);
    const double right = std::min<double>(columns.end(), r.right);
    const double top = std::max<double>(rows.start, r.top);
    const double bottom = std::min<double>(rows.end(), r.bottom);
    const double both = std::max(0.0, right - left) * std::max(0.0, bottom - top);
    const double either = columns.count * columns.cell * rows.count * rows.cell +
                          double(r.width()) * r.height() - both;
    return both >= share * either;
}

// Regions tried, the largest first, and the paper around each that keeps its outer lines whole.
constexpr std::size_t MaxRegions = 6;
constexpr int RegionPad = 6;

} // namespace

bool explainsBest(const std::vector<double>& p, const Lines& lines, double minLines) {
    if (lines.count < 2 || lines.count > MaxCount || lines.cell < MinCellSize)
        return false;
    const Profile profile(p);
    const Fit own = fit(profile, lines.start, lines.end(), lines.count);
    if (own.lines < minLines || own.clutter > MaxClutterShare * own.lines)
        return false;
    const int maxCount =
        std::min(MaxCount, static_cast<int>((lines.end() - lines.start) / MinCellSize));
    for (int count = 2; count <= maxCount; ++count) {
        if (count == lines.count)
            continue;
        const Fit other = fit(profile, lines.start, lines.end(), count);
        // Its cells must also be clear of what stands out like this count's weakest lines: a
        // divisor has one strong line (a freeform grid's longest word) and this count's lines
        // in its cells.
        if (other.lines >= minLines &&
            other.clutter <= MaxClutterShare * std::min(other.lines, own.lines) &&
            other.score() > own.score())
            return false;
    }
    return true;
}

std::optional<LocatedGrid> locateGrid(const QImage& image) {
    std::vector<LocatedGrid> grids = locateGrids(image);
    if (grids.empty() || grids.front().pastEdge)
        return std::nullopt;
    return std::move(grids.front());
}

std::vector<LocatedGrid> locateGrids(const QImage& image) {
    if (image.isNull() || image.width() < 2 * MinCellSize || image.height() < 2 * MinCellSize)
        return {};
    const LocatedGrid straight = straightPicture(image);
    const Darkness& d = straight.picture;
    // The lines looked for over the whole picture, and over each region of ruled cells alone:
    // on a page the first may be lines of text, a second small grid, or nothing. Every grid
    // that passes is a candidate, the largest first.
    std::vector<Checked> found;
    const auto consider = [&](const std::optional<std::pair<Lines, Lines>>& lines,
                              Measured region) {
        if (!lines)
            return;
        const std::optional<Checked> c = checkedGrid(d, lines->first, lines->second, region);
        if (!c)
            return;
        for (const Checked& other : found)
            if (overlapShare(other, *c) > 0.99 && other.columns.count == c->columns.count &&
                other.rows.count == c->rows.count)
                return;
        found.push_back(*c);
    };
    const std::vector<Region> regions = gridRegions(d);
    // The lines over the whole picture are measured over the grid alone when it is the only
    // region of ruled cells or the largest one is the grid found; else text or another grid
    // took part and they must fall on the grid's thin lines as a region's do.
    if (const auto whole = bothLines(d)) {
        const bool alone = regions.empty() || sameRegion(*whole, regions.front());
        consider(whole, alone ? Measured::OverGridAlone : Measured::OverPage);
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(regions.size(), MaxRegions); ++i) {
        const Region& r = regions[i];
        // The region of a grid found already on its thin lines, edge to edge: it would give the
        // same grid again.
        if (std::any_of(found.begin(), found.end(), [&r](const Checked& c) {
                return c.onLines && sameRegion({c.columns, c.rows}, r, 0.95);
            }))
            continue;
        const Region padded{r.left - RegionPad, r.top - RegionPad, r.right + RegionPad,
                            r.bottom + RegionPad};
        std::optional<std::pair<Lines, Lines>> lines = bothLines(cropped(d, padded));
        if (!lines)
            continue;
        lines->first.start += std::max(0, padded.left);
        lines->second.start += std::max(0, padded.top);
        consider(lines, Measured::OverRegion);
    }
    std::stable_sort(found.begin(), found.end(), [](const Checked& a, const Checked& b) {
        return a.doubtful != b.doubtful ? b.doubtful : area(a) > area(b);
    });
    std::vector<LocatedGrid> grids;
    for (const Checked& c : found) {
        LocatedGrid g;
        g.picture = d;
        g.factor = straight.factor;
        g.angle = straight.angle;
        g.columns = c.columns;
        g.rows = c.rows;
        g.pastEdge = c.pastEdge;
        grids.push_back(std::move(g));
    }
    return grids;
}

bool fillsWorkingPicture(const Darkness& d, const Lines& columns, const Lines& rows) {
    const auto fills = [](const Lines& l, int length) {
        const double allowed = std::max(2.0, 0.3 * l.cell);
        return std::abs(l.start) <= allowed && std::abs(length - l.end()) <= allowed;
    };
    return fills(columns, d.width) && fills(rows, d.height);
}

} // namespace gridreading

#include "logic/gridreading/LocateGrid.h"

#include "logic/gridreading/CountDetection.h"
#include "logic/gridreading/Darkness.h"
#include "logic/gridreading/GridExtent.h"
#include "logic/gridreading/GridTurn.h"
#include "logic/gridreading/LineProfiles.h"
#include "logic/gridreading/LineRuns.h"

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
    if (image.isNull() || image.width() < 2 * MinCellSize || image.height() < 2 * MinCellSize)
        return std::nullopt;
    LocatedGrid g = straightPicture(image);
    const Darkness& d = g.picture;
    const auto lines = bothLines(d);
    if (!lines)
        return std::nullopt;
    std::tie(g.columns, g.rows) = *lines;
    Lines& columns = g.columns;
    Lines& rows = g.rows;
    dropWeakEnds(d, true, columns, rows);
    dropWeakEnds(d, false, rows, columns);
    extendLines(d, true, columns, rows);
    extendLines(d, false, rows, columns);
    if (!confirmed(d, true, columns, rows) || !confirmed(d, false, rows, columns))
        return std::nullopt;
    if (continuesBeyond(d, true, columns, rows) || continuesBeyond(d, false, rows, columns))
        return std::nullopt;
    return g;
}

bool fillsWorkingPicture(const Darkness& d, const Lines& columns, const Lines& rows) {
    const auto fills = [](const Lines& l, int length) {
        const double allowed = std::max(2.0, 0.3 * l.cell);
        return std::abs(l.start) <= allowed && std::abs(length - l.end()) <= allowed;
    };
    return fills(columns, d.width) && fills(rows, d.height);
}

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/CellKinds.h"

#include "logic/gridreading/CellMiddles.h"
#include "logic/gridreading/CellSides.h"
#include "logic/gridreading/Statistics.h"

namespace gridreading {
namespace {

// How the sides of the light cells are told.
struct SideRules {
    double line = 0;   // the grid's usual line
    double noLine = 0; // up to this a side holds no line
    EdgeFlags cut{};   // the picture's edges that may cut off the grid's outer lines
    EdgeFlags seen{};  // whether some cell along such an edge kept its line there all the same
    bool turned = false;
};

// A cell's sides: left, right, top, bottom.
std::array<double, 4> sidesOf(const CellSides& sides, int c, int r) {
    return {sides.vertical.at(c, r), sides.vertical.at(c + 1, r), sides.horizontal.at(c, r),
            sides.horizontal.at(c, r + 1)};
}

// Only the sides of blank cells tell: a block's side is dark with the block.
EdgeFlags edgesSeen(const CellMeasures& m) {
    const int across = m.fills.across();
    const int down = m.fills.down();
    const auto seen = [&](double v, int c, int r) {
        return m.fills.at(c, r) == Fill::Light && v >= LineShare * m.sides.line;
    };
    EdgeFlags edges{};
    for (int r = 0; r < down; ++r) {
        edges[LeftEdge] = edges[LeftEdge] || seen(m.sides.vertical.at(0, r), 0, r);
        edges[RightEdge] = edges[RightEdge] || seen(m.sides.vertical.at(across, r), across - 1, r);
    }
    for (int c = 0; c < across; ++c) {
        edges[TopEdge] = edges[TopEdge] || seen(m.sides.horizontal.at(c, 0), c, 0);
        edges[BottomEdge] = edges[BottomEdge] || seen(m.sides.horizontal.at(c, down), c, down - 1);
    }
    return edges;
}

// A side holds no line up to this darkness. A spreadsheet's faint gridlines run behind the
// whole page, the grid's blank paper included: when the blank cells away from the letter cells
// (none of their sides holds a line) show such faint lines on their sides, all alike, and the
// faintest of the grid's lines is far darker, a side as faint as those holds none.
double noLineLevel(const CellMeasures& m) {
    const double line = m.sides.line;
    const double noLine = NoLineShare * line;
    std::vector<double> faint;
    for (int r = 0; r < m.fills.down(); ++r) {
        for (int c = 0; c < m.fills.across(); ++c) {
            if (m.fills.at(c, r) != Fill::Light)
                continue;
            const std::array<double, 4> sides = sidesOf(m.sides, c, r);
            if (std::all_of(sides.begin(), sides.end(),
                            [&](double v) { return v < LineShare * line; }))
                faint.insert(faint.end(), sides.begin(), sides.end());
        }
    }
    // Two such cells at least, their faint lines all alike.
    if (faint.size() >= 8) {
        const double fainter = percentile(faint, 0.2);
        const double darker = percentile(faint, 0.95);
        if (fainter > noLine && fainter >= 0.6 * darker && 1.25 * darker < 0.8 * LineShare * line)
            return 1.25 * darker;
    }
    return noLine;
}

struct LightCell {
    CellKind kind = CellKind::Uncertain;
    bool lostToEdge = false; // drawn, with every side but one the picture's edge cut off
};

LightCell classifyLightCell(const LocatedGrid& g, const CellMeasures& m, const SideRules& rules,
                            int c, int r) {
    const std::array<double, 4> sides = sidesOf(m.sides, c, r);
    const int edges[] = {c == 0 ? LeftEdge : -1, c + 1 == g.columns.count ? RightEdge : -1,
                         r == 0 ? TopEdge : -1, r + 1 == g.rows.count ? BottomEdge : -1};
    const auto cut = [&](int i) {
        return edges[i] >= 0 && rules.cut[static_cast<std::size_t>(edges[i])];
    };
    bool allLines = true;
    bool anyMissing = false;
    bool lost = false;
    for (int i = 0; i < 4; ++i) {
        const double weakest = cut(i) ? rules.noLine : LineShare * rules.line;
        if (sides[i] < weakest || (cut(i) && sides[i] <= weakest)) {
            allLines = false;
            lost = lost || cut(i);
        }
        if (sides[i] <= rules.noLine &&
            (!cut(i) || (rules.seen[static_cast<std::size_t>(edges[i])] && !rules.turned)))
            anyMissing = true;
    }
    // Paper with no line to be seen anywhere has no letter cell to tell.
    if (rules.line < 0.08 * m.middles.ink)
        return {};
    if (allLines) {
        const double level = m.paper.at(c + 0.5, r + 0.5);
        const bool inked = m.middles.darker.at(c, r) - level >= PatternInk * (255 - level);
        return {inked && patternFilled(g, c, r, level) ? CellKind::Uncertain : CellKind::Letter};
    }
    if (anyMissing)
        return {CellKind::Absent};
    // Every side that is not on the edge must hold its line.
    bool others = lost;
    for (int i = 0; i < 4; ++i)
        if (!cut(i) && sides[i] < LineShare * rules.line)
            others = false;
    return {CellKind::Uncertain, others};
}

} // namespace

CellGrid<CellKind> classifyCells(const LocatedGrid& g, const CellMeasures& m, EdgeFlags edgeCut) {
    const int across = m.fills.across();
    const int down = m.fills.down();
    // Along the edge of a turned grid the edge cuts the line off under some cells and leaves it
    // under others: a line kept under one cell tells nothing of the next.
    const bool turned = std::tan(std::abs(g.angle) * Pi / 180) *
                            std::max(across * g.columns.cell, down * g.rows.cell) >
                        1;
    const SideRules rules{m.sides.line, noLineLevel(m), edgeCut, edgesSeen(m), turned};
    CellGrid<CellKind> kinds(across, down, CellKind::Uncertain);
    CellGrid<bool> lostToEdge(across, down, false);
    bool absent = false;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            switch (m.fills.at(c, r)) {
            case Fill::Filled:
                kinds.at(c, r) = CellKind::Block;
                break;
            case Fill::Unclear:
                break;
            case Fill::Light: {
                const LightCell cell = classifyLightCell(g, m, rules, c, r);
                kinds.at(c, r) = cell.kind;
                lostToEdge.at(c, r) = cell.lostToEdge;
                absent = absent || cell.kind == CellKind::Absent;
                break;
            }
            }
        }
    }
    // A classic grid (no cell absent) has lines along all its sides: there a cell whose outer
    // side the picture's edge took away is a letter cell. Freeform grids leave it uncertain.
    if (!absent)
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c)
                if (lostToEdge.at(c, r))
                    kinds.at(c, r) = CellKind::Letter;
    return kinds;
}

} // namespace gridreading

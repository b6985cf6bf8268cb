// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/TintedLetters.h"

#include "logic/gridreading/PaperLevel.h"
#include "logic/gridreading/Statistics.h"

namespace gridreading {
namespace {

// How much darker every cell's middle is than the letter cells' white there.
CellGrid<double> againstLetterWhite(const GridCells& cells, const CellGrid<double>& middles) {
    // Cells other than letters stand at full darkness (255), which keeps the fit through blank
    // middles to the letter cells alone.
    CellGrid<double> letterMiddles(cells.across(), cells.down(), 255);
    for (int r = 0; r < cells.down(); ++r)
        for (int c = 0; c < cells.across(); ++c)
            if (cells.kinds.at(c, r) == CellKind::Letter)
                letterMiddles.at(c, r) = middles.at(c, r);
    const PaperLevel white = fitPaperLevel(letterMiddles);
    CellGrid<double> residuals(cells.across(), cells.down());
    for (int r = 0; r < cells.down(); ++r)
        for (int c = 0; c < cells.across(); ++c)
            residuals.at(c, r) = middles.at(c, r) - white.at(c + 0.5, r + 0.5);
    return residuals;
}

} // namespace

GridCells withTintedLettersUncertain(GridCells cells, const CellGrid<double>& middles) {
    // With no absent cell there is no paper to compare with, so the surface need not be fitted.
    if (!cells.holds(CellKind::Absent))
        return cells;
    const CellGrid<double> residuals = againstLetterWhite(cells, middles);
    std::vector<double> letters;
    std::vector<double> paperAround;
    for (int r = 0; r < cells.down(); ++r) {
        for (int c = 0; c < cells.across(); ++c) {
            const CellKind kind = cells.kinds.at(c, r);
            // Letters scatter to both sides of their own surface, so only the size counts as
            // noise; the paper keeps its sign, because only darker paper is a tint.
            if (kind == CellKind::Letter)
                letters.push_back(std::abs(residuals.at(c, r)));
            else if (kind == CellKind::Absent)
                paperAround.push_back(residuals.at(c, r));
        }
    }
    // Also keeps empty lists from percentile, which needs at least one value.
    if (letters.size() < 4 || paperAround.empty())
        return cells;
    const double tint = percentile(paperAround, 0.5);
    const double noise = percentile(letters, 0.9);
    // With a median tint of 20 and noise of 4, both tests pass (20 >= 6, 20 >= 12) and letters
    // above 10 turn uncertain; with noise of 8, 20 < 24 leaves the cells alone.
    if (tint < TintLevels || tint < 3 * noise)
        return cells;
    for (int r = 0; r < cells.down(); ++r) {
        for (int c = 0; c < cells.across(); ++c) {
            CellKind& kind = cells.kinds.at(c, r);
            if (kind == CellKind::Letter && residuals.at(c, r) > 0.5 * tint)
                kind = CellKind::Uncertain;
        }
    }
    return cells;
}

} // namespace gridreading

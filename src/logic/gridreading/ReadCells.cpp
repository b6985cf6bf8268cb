// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/ReadCells.h"

#include "logic/gridreading/BandBeyond.h"
#include "logic/gridreading/CellFills.h"
#include "logic/gridreading/CellKinds.h"
#include "logic/gridreading/CellMiddles.h"
#include "logic/gridreading/CellRules.h"
#include "logic/gridreading/CellSides.h"
#include "logic/gridreading/HardShadows.h"
#include "logic/gridreading/PaperLevel.h"
#include "logic/gridreading/TintedLetters.h"

#include <utility>

namespace gridreading {

// Turns a located grid into cell kinds by filling one CellMeasures stage by stage, each stage
// drawing on what earlier ones stored. Two checks can end the run early with `whole` false, and
// the steps that mark cells uncertain run only on a grid that passed both.
CellReading readCells(const LocatedGrid& g) {
    CellMeasures m;
    m.middles = sampleCellMiddles(g);
    m.paper = fitPaperLevel(m.middles.lighter);
    m.fills = classifyFills(m.middles.lighter, m.paper);
    // Comes before the meter is built, since the meter takes m.paper and the shaded cells' own
    // levels belong to it.
    judgeHardShadow(findHardShadow(g, m.paper), m);
    const SideMeter meter(g, m.paper);
    m.sides = measureSides(meter, m.fills);
    if (drawnBeyond(g, meter, m.sides.line, m.middles.ink))
        return {};
    const EdgeFlags edgeCut = meter.edgeCuts();
    GridCells cells{classifyCells(g, m, edgeCut)};
    cells = withOuterCellsChecked(std::move(cells), meter, m.sides.line, edgeCut);
    if (hasBlankLine(cells))
        return {false, std::move(cells)};
    cells = withLostCellsUncertain(std::move(cells), m.sides);
    cells = withTintedLettersUncertain(std::move(cells), m.middles.lighter);
    return {true, std::move(cells)};
}

} // namespace gridreading

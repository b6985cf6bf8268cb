// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

#include <QList>

#include <initializer_list>

// The rules that the cells of a drawn grid keep, checked on the kinds as told cell by cell.
namespace gridreading {

class SideMeter;

// Whether row (or column) `index` of the cells, 1-based, holds a cell of one of the kinds.
bool lineHolds(const GridCells& cells, bool row, int index, std::initializer_list<CellKind> kinds);

// Blank paper all along: no drawn cell, nothing untold.
bool blankLine(const GridCells& cells, bool row, int index);

// The drawn cells of a grid hang together and reach its every side; a row or column without
// any was taken from something else beside the grid (a title in bold type), and the rows or
// columns counted from it would all be off.
bool hasBlankLine(const GridCells& cells);

// A letter cell of the outer rows and columns is drawn with four unbroken sides (but those the
// picture's edge cut off, `edgeCut`); text just beside the grid can look like one on average,
// never like that. Such a cell without them is not told.
GridCells withOuterCellsChecked(GridCells cells, const SideMeter& meter, double line,
                                EdgeFlags edgeCut);

// A grid with blocks draws all its cells within its outline: a cell of it that reads as blank
// paper lost its lines to something (the picture's edge cut them off, a cut out picture filled
// the part beyond it with white), and a word read short of it would be placed wrong. Such cells
// are not told. Only outside the outline of a shaped grid (as Russian classic crosswords print
// them: blocks inside, blank paper around a stepped outline) are cells absent: pieces of two or
// more blank cells reaching the grid's edge, with no line between them nor along that edge.
GridCells withLostCellsUncertain(GridCells cells, const CellSides& sides);

// The cells not told, 1-based, row by row as a message names the first.
QList<Cell> uncertainCells(const GridCells& cells);

} // namespace gridreading

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Generated pictures of crossword grids for the tests and the benchmarks. One painter draws the
// grid itself (its blocks, its lines and its frame) for two kinds of pictures:
// - grid pictures for the cell count detection: equal cells, not always square, black cells,
//   random numbers, and the damage of a scan (smooth rescaling, white margins, JPEG);
// - crosswords whose cells are known: classic grids with black or grey blocks, freeform grids of
//   letter cells on blank paper, numbers as the words have them, and what scans and screenshots
//   do to them (margins with text, a turn, rescaling, blur, JPEG).

#include "logic/field/WordNumbering.h"
#include "logic/grid/Cells.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMargins>
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

// mt19937 gives the same numbers everywhere; the standard distributions do not, so the picks
// are made here.
class GridRandom {
public:
    explicit GridRandom(std::uint32_t seed) : engine_(seed) {}
    int pick(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(double share) { return engine_() < share * 4294967296.0; }

private:
    std::mt19937 engine_;
};

// The picture as it comes back from a JPEG of that quality; a null picture when it cannot be
// written.
QImage throughJpeg(const QImage& image, int quality);

// Passes of a 3 x 3 box blur.
QImage boxBlurred(const QImage& source, int passes);

// --- Grid pictures for the count detection ---------------------------------------------------

struct GridPicture {
    int across = 15;
    int down = 15;
    double cellWidth = 24; // pixels before the rescaling, need not be whole
    double cellHeight = 24;
    int lineWidth = 1;
    int borderWidth = 1;
    double blackShare = 0;  // share of the cells filled black
    int blackRow = -1;      // a whole row of black cells (0-based); -1 for none
    int blackColumn = -1;   // a whole column of them
    double digitShare = 0;  // share of the white cells carrying a number in their corner
    double scale = 1;       // smooth rescaling of the whole picture, as of a scan
    QMargins margins;       // white added around after the rescaling
    int jpegQuality = -1;   // re-encoded as JPEG of this quality; -1 keeps it lossless
    std::uint32_t seed = 1; // chooses the black and the numbered cells
};

QString describeGridPicture(const GridPicture& s);
QImage renderGridPicture(const GridPicture& s);

// The project's set of grid pictures: every kind of damage at random, from a fixed seed.
std::vector<GridPicture> generatedGridSet(int count, std::uint32_t seed);

// --- Crosswords whose cells are known ----------------------------------------------------------

struct CrosswordStyle {
    double cell = 26;
    int lineWidth = 1;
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
    int clueColumns = 0;       // pixels of clue columns right of the grid, as on a page
    bool solutionGrid = false; // a small grid of last week's answers under the clue columns
    int margin = 0;            // paper on every side
    double angle = 0;          // degrees, clockwise
    double scale = 1;
    int blur = 0; // passes of a 3 x 3 box blur
    int jpegQuality = -1;
};

QString describeCrossword(const GridCells& cells, const CrosswordStyle& s);

// The grid drawn alone, its outer lines' middles on the picture's edges for a classic grid
// drawn without margins. A grid with an absent cell is drawn freeform.
QImage renderCrossword(const GridCells& cells, const CrosswordStyle& s);

// A classic grid: blocks at random, fewest in the middle of nowhere in particular.
GridCells classicLayout(GridRandom& random, int across, int down, double blocks);

// A shaped grid, as Russian classic crosswords print them: a classic grid whose corners are cut
// away in steps of two cells or more, blank paper outside its outline.
GridCells shapedLayout(GridRandom& random, int across, int down, double blocks);

// A freeform grid: words laid across and down through each other on blank paper. No blank cell
// is left with letter cells on all four sides, which would look like a letter cell itself.
GridCells freeformLayout(GridRandom& random, int across, int down);

// The cells from the first to the last row and column holding a letter cell: what a picture of
// a freeform grid shows as its grid.
GridCells trimmed(const GridCells& cells);

// A printed page photographed with a phone: the camera at a slant (a perspective), the page
// turned and curled a little on a dark table, light falling off to one side, a shadow across
// part of it (soft, or hard-edged and deep as a phone's under a lamp), and JPEG.
struct PhotoStyle {
    QSize size{1600, 1200}; // the photo
    double fill = 0.75;     // share of the photo's shorter side that the page's longer one takes
    double tilt = 20;       // degrees the camera leans from looking straight down, towards the top
    double sideTilt = 0;    // and towards the right
    double turn = 0;        // degrees the page lies turned, clockwise
    double curl = 0;        // pixels the page's middle bows, as a book's page does
    double sideCurl = 0;    // and towards the side, the page curled along its other axis
    double spine = 0;       // how much narrower the page's left edge looks, turning to the spine
    double falloff = 0.3;   // how much darker the far corner is than the near one
    bool shadow = true;     // the shadow of the phone or a hand over a part of the page
    double shadowEdge = 0.08;  // share of the photo's width its edge fades over: soft, or sharp
    double shadowDepth = 0.25; // share of the light it takes
    // When set, the shadow's edge lies along this line of the page (in its pixels) instead, the
    // shadow on the right of it going from p1 to p2 (below a line drawn left to right).
    QLineF shadowOnPage;
    int jpegQuality = 80;
};

QString describePhoto(const PhotoStyle& s);
QImage photographed(const QImage& page, const PhotoStyle& s);

struct GeneratedCrossword {
    GridCells cells;
    CrosswordStyle style;
};

// The project's set of crosswords: every kind of grid and damage at random, from a fixed seed.
std::vector<GeneratedCrossword> generatedCrosswordSet(int count, std::uint32_t seed);

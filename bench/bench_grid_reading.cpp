// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the grid of a 4,000 by 4,000 scan (a 40 by 40 classic grid with grey and black blocks,
// printed numbers, JPEG damage) against decoding the same picture from its JPEG bytes: the
// reading should cost no more than the decoding again. And "Разметить" as a whole (the reading,
// the grid rectified, cut out and read again, the words planned) on a 12-megapixel phone photo
// of a printed page against decoding that photo: within twice the decoding. And the whole of
// "Разметить" on a grid with as many unclear cells as it weighs every way, against the same grid
// without them.
#include "logic/field/WordNumbering.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"
#include "logic/gridreading/Marking.h"

#include "GridClues.h"
#include "GridPictures.h"
#include "RunBenchmarks.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct Scan {
    GridCells cells;
    QByteArray jpeg;
    QImage picture;
};

// A picture of `cells` saved as JPEG, and decoded again as a loading would.
Scan scanOf(const GridCells& cells, const QImage& rendered, int quality) {
    Scan s;
    s.cells = cells;
    QBuffer buffer(&s.jpeg);
    buffer.open(QIODevice::WriteOnly);
    rendered.save(&buffer, "JPG", quality);
    s.picture = QImage::fromData(s.jpeg, "JPG");
    return s;
}

// Decoding the scan's bytes: the time to hold the reading against.
void decodeScan(benchmark::State& state, const Scan& scan) {
    for (auto _ : state) {
        QImage picture = QImage::fromData(scan.jpeg, "JPG");
        benchmark::DoNotOptimize(picture);
    }
    state.counters["pixels"] = scan.picture.width() * scan.picture.height();
}

const Scan& largeScan() {
    static const Scan scan = [] {
        GridRandom random(4000);
        const GridCells cells = classicLayout(random, 40, 40, 0.18);
        CrosswordStyle style;
        style.cell = 99.5;
        style.lineWidth = 4;
        style.borderWidth = 10;
        style.blockColor = QColor(90, 90, 90);
        return scanOf(cells, renderCrossword(cells, style), 75);
    }();
    return scan;
}

void decodeLarge(benchmark::State& state) {
    decodeScan(state, largeScan());
}
BENCHMARK(decodeLarge)->Unit(benchmark::kMillisecond);

void readLarge(benchmark::State& state) {
    const Scan& scan = largeScan();
    const GridReading check = readGrid(scan.picture);
    if (!check.ok() || check.cells != scan.cells) {
        state.SkipWithError("the grid was not read");
        return;
    }
    for (auto _ : state) {
        GridReading reading = readGrid(scan.picture);
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(readLarge)->Unit(benchmark::kMillisecond);

// A 15 by 15 grid on a printed page, photographed at 4,000 by 3,000 at a slant, turned, with
// uneven light and a shadow.
const Scan& photo() {
    static const Scan scan = [] {
        GridRandom random(12);
        const GridCells cells = classicLayout(random, 15, 15, 0.16);
        CrosswordStyle page;
        page.cell = 110;
        page.lineWidth = 4;
        page.borderWidth = 8;
        page.margin = 120;
        page.titleBand = 150;
        page.clueBand = 300;
        PhotoStyle style;
        style.size = QSize(4000, 3000);
        style.tilt = 20;
        style.turn = 6;
        style.curl = 10;
        style.jpegQuality = -1;
        return scanOf(cells, photographed(renderCrossword(cells, page), style), 85);
    }();
    return scan;
}

// What "Разметить" does: read, cut and straighten (always accepted here), read again, plan.
std::optional<WordPlan> markGrid(const QImage& picture, const QList<ClueEntry>& across,
                                 const QList<ClueEntry>& down) {
    const Marking marking =
        markPicture(picture, across, down, [](const GridReading&) { return true; });
    if (marking.refused())
        return std::nullopt;
    return marking.plan;
}

void decodePhoto(benchmark::State& state) {
    decodeScan(state, photo());
}
BENCHMARK(decodePhoto)->Unit(benchmark::kMillisecond);

void markPhoto(benchmark::State& state) {
    const Scan& scan = photo();
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    const QList<ClueEntry>& across = clues.across;
    const QList<ClueEntry>& down = clues.down;
    const std::optional<WordPlan> check = markGrid(scan.picture, across, down);
    if (!check || !check->complete()) {
        state.SkipWithError("the photo's grid was not read");
        return;
    }
    for (auto _ : state) {
        std::optional<WordPlan> plan = markGrid(scan.picture, across, down);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(markPhoto)->Unit(benchmark::kMillisecond);

// The same page in a book, curled: its lines bow by about half a cell one way and a third the
// other, and its cells narrow towards the spine.
void markCurledPhoto(benchmark::State& state) {
    static const Scan scan = [] {
        GridRandom random(12);
        const GridCells cells = classicLayout(random, 15, 15, 0.16);
        CrosswordStyle page;
        page.cell = 110;
        page.lineWidth = 4;
        page.borderWidth = 8;
        page.margin = 120;
        page.titleBand = 150;
        page.clueBand = 300;
        PhotoStyle style;
        style.size = QSize(4000, 3000);
        style.tilt = 20;
        style.turn = 6;
        style.curl = 50;
        style.sideCurl = -35;
        style.spine = 0.25;
        style.jpegQuality = -1;
        return scanOf(cells, photographed(renderCrossword(cells, page), style), 85);
    }();
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    const std::optional<WordPlan> check = markGrid(scan.picture, clues.across, clues.down);
    if (!check || !check->complete()) {
        state.SkipWithError("the photo's grid was not read");
        return;
    }
    for (auto _ : state) {
        std::optional<WordPlan> plan = markGrid(scan.picture, clues.across, clues.down);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(markCurledPhoto)->Unit(benchmark::kMillisecond);

// A 15 by 15 classic grid (or a 17 by 15 freeform one) of 26-px cells, and the same with six
// letter cells spread over it shaded so lightly that the reading leaves them unclear.
struct Unclear {
    GridCells cells;
    QImage clean;
    QImage shaded;
    QList<ClueEntry> across;
    QList<ClueEntry> down;
};

Unclear unclearGrid(bool freeform) {
    Unclear u;
    GridRandom random(15);
    u.cells =
        freeform ? trimmed(freeformLayout(random, 17, 15)) : classicLayout(random, 15, 15, 0.18);
    u.clean = renderCrossword(u.cells, {});
    u.shaded = u.clean;
    QPainter p(&u.shaded);
    const int cells = u.cells.across() * u.cells.down();
    int shaded = 0;
    for (int k = 0; shaded < 6 && k < 40 * cells; k += 37) {
        const Cell c{k % cells % u.cells.across() + 1, k % cells / u.cells.across() + 1};
        if (!u.cells.isLetter(c))
            continue;
        p.fillRect(QRectF((c.column - 1) * 26 + 3, (c.row - 1) * 26 + 3, 20, 20),
                   QColor(228, 228, 228));
        ++shaded;
    }
    Clues clues = cluesOf(u.cells, Numbering::Shared, false);
    u.across = std::move(clues.across);
    u.down = std::move(clues.down);
    return u;
}

// Arguments: freeform, shaded.
void markUnclear(benchmark::State& state) {
    static const Unclear grids[] = {unclearGrid(false), unclearGrid(true)};
    const Unclear& u = grids[state.range(0)];
    const QImage& picture = state.range(1) ? u.shaded : u.clean;
    const auto yes = [](const GridReading&) {
        return true;
    };
    const Marking check = markPicture(picture, u.across, u.down, yes);
    if (check.refused()) {
        state.SkipWithError("the grid was not read");
        return;
    }
    for (auto _ : state) {
        Marking marking = markPicture(picture, u.across, u.down, yes);
        benchmark::DoNotOptimize(marking);
    }
    state.counters["unclear"] = static_cast<double>(check.plan.uncertain.size());
    state.counters["placed"] = static_cast<double>(check.plan.placements.size());
    state.counters["words"] = static_cast<double>(u.across.size() + u.down.size());
}
BENCHMARK(markUnclear)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"freeform", "shaded"})
    ->Unit(benchmark::kMillisecond);

} // namespace

// Text needs a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

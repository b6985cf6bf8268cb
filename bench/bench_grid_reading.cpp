// SPDX-License-Identifier: GPL-2.0-or-later
// The buttons of the field window where the user waits, each against decoding its picture,
// measured in turn in one run (the `against` benchmarks: their time is the button's, the
// counters `decoding` and `ratio` the floor's median and the ratio of the medians):
// «Определить» on 15 by 15 and 40 by 40 grids of 30-px cells, «Разметить» on 4,000 by 4,000
// scans, on the grid whose planning weighs the most ways, on the 12-megapixel photo, and right
// after «Определить» on the same picture.
//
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

#include "logic/gridreading/CutReading.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// `work` on the scan's picture against decoding its bytes, in alternating pairs: the
// benchmark's time is the work's (manual time), the counters the decoding's median and the
// ratio of the medians.
template <class Work>
void againstDecoding(benchmark::State& state, const Scan& scan, const Work& work) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours;
    std::vector<double> floor;
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage decoded = QImage::fromData(scan.jpeg, "JPG");
        benchmark::DoNotOptimize(decoded);
        const auto decodedAt = Clock::now();
        work(scan.picture);
        const auto doneAt = Clock::now();
        const double seconds = std::chrono::duration<double>(doneAt - decodedAt).count();
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
        floor.push_back(std::chrono::duration<double>(decodedAt - start).count());
    }
    state.counters["decoding"] = median(floor) * 1000;
    state.counters["ratio"] = median(ours) / median(floor);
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
// uneven light and a shadow; `curl` and the rest as PhotoStyle has them.
Scan photoOfPage(double curl, double sideCurl = 0, double spine = 0) {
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
    style.curl = curl;
    style.sideCurl = sideCurl;
    style.spine = spine;
    style.jpegQuality = -1;
    return scanOf(cells, photographed(renderCrossword(cells, page), style), 85);
}

const Scan& photo() {
    static const Scan scan = photoOfPage(10);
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

// «Определить» as the field window runs it: the grid's lines found, the cut offered (accepted).
bool detectGrid(const QImage& picture) {
    const CutReading<GridSearch> found =
        readOfferingCut(picture, &searchGrid, [](const GridSearch&) { return true; });
    return found.fits();
}

// A classic grid of 30-px cells, as a screenshot saved as JPEG.
const Scan& smallScan(int count) {
    static std::map<int, Scan> scans;
    auto [at, added] = scans.try_emplace(count);
    if (added) {
        GridRandom random(count);
        const GridCells cells = classicLayout(random, count, count, 0.18);
        CrosswordStyle style;
        style.cell = 30;
        at->second = scanOf(cells, renderCrossword(cells, style), 90);
    }
    return at->second;
}

// Argument: the grid's cells each way.
void detectAgainstDecoding(benchmark::State& state) {
    const Scan& scan = smallScan(int(state.range(0)));
    const std::optional<GridGeometry> check = findGrid(scan.picture);
    if (!detectGrid(scan.picture) || !check ||
        check->counts != GridCounts{scan.cells.across(), scan.cells.down()}) {
        state.SkipWithError("the grid was not found");
        return;
    }
    againstDecoding(state, scan, [](const QImage& p) { benchmark::DoNotOptimize(detectGrid(p)); });
}
BENCHMARK(detectAgainstDecoding)->Arg(15)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 4,000 by 4,000 scan of a shaped 30 by 30 grid of 133-px cells with thin lines on a page:
// the grid is cut out and read again.
const Scan& largeShapedScan() {
    static const Scan scan = [] {
        GridRandom random(30);
        const GridCells cells = shapedLayout(random, 30, 30, 0.12);
        CrosswordStyle style;
        style.cell = 130;
        style.lineWidth = 2;
        style.borderWidth = 4;
        style.margin = 50;
        return scanOf(cells, renderCrossword(cells, style), 75);
    }();
    return scan;
}

// «Разметить» with every clue of the scan's grid. Argument: the classic or the shaped scan.
void markAgainstDecoding(benchmark::State& state) {
    const Scan& scan = state.range(0) ? largeShapedScan() : largeScan();
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    const std::optional<WordPlan> check = markGrid(scan.picture, clues.across, clues.down);
    if (!check || !check->complete()) {
        state.SkipWithError("the scan's grid was not read");
        return;
    }
    againstDecoding(state, scan, [&](const QImage& p) {
        benchmark::DoNotOptimize(markGrid(p, clues.across, clues.down));
    });
}
BENCHMARK(markAgainstDecoding)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shaped")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// «Разметить» right after «Определить» on the same picture, as the field window runs them: the
// marking starts from the plain reading that «Определить» made. Against «Разметить» alone.
void markAfterDetect(benchmark::State& state) {
    const Scan& scan = state.range(0) ? largeScan() : smallScan(15);
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    const auto yes = [](const GridReading&) {
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        const PlainReading plain = plainReading(scan.picture);
        benchmark::DoNotOptimize(searchGridFrom(scan.picture, plain));
        state.ResumeTiming();
        benchmark::DoNotOptimize(markReading(scan.picture, readGridFrom(scan.picture, plain),
                                             clues.across, clues.down, yes));
    }
}
BENCHMARK(markAfterDetect)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);

void markAlone(benchmark::State& state) {
    const Scan& scan = state.range(0) ? largeScan() : smallScan(15);
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(markGrid(scan.picture, clues.across, clues.down));
}
BENCHMARK(markAlone)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMillisecond);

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

void markPhotoAgainstDecoding(benchmark::State& state) {
    const Scan& scan = photo();
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    againstDecoding(state, scan, [&](const QImage& p) {
        benchmark::DoNotOptimize(markGrid(p, clues.across, clues.down));
    });
}
BENCHMARK(markPhotoAgainstDecoding)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same page in a book, curled: its lines bow by about half a cell one way and a third the
// other, and its cells narrow towards the spine.
void markCurledPhoto(benchmark::State& state) {
    static const Scan scan = photoOfPage(50, -35, 0.25);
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

// The worst planning found: a 4,000 by 4,000 scan of a 40 by 40 classic grid with printed
// numbers and six letter cells shaded so lightly that they are unclear, so that the plan is
// made every way of taking them (64 plans of 1,600 cells against the numbers).
const Scan& largeUnclearScan() {
    static const Scan scan = [] {
        GridRandom random(4000);
        const GridCells cells = classicLayout(random, 40, 40, 0.18);
        CrosswordStyle style;
        style.cell = 99.5;
        style.lineWidth = 4;
        style.borderWidth = 10;
        QImage picture = renderCrossword(cells, style);
        QPainter p(&picture);
        const int count = cells.across() * cells.down();
        int shaded = 0;
        for (int k = 0; shaded < 6 && k < 40 * count; k += 241) {
            const Cell c{k % count % cells.across() + 1, k % count / cells.across() + 1};
            if (!cells.isLetter(c))
                continue;
            p.fillRect(QRectF((c.column - 1) * 99.5 + 12, (c.row - 1) * 99.5 + 12, 76, 76),
                       QColor(228, 228, 228));
            ++shaded;
        }
        p.end();
        return scanOf(cells, picture, 90);
    }();
    return scan;
}

void markWorstPlanningAgainstDecoding(benchmark::State& state) {
    const Scan& scan = largeUnclearScan();
    const Clues clues = cluesOf(scan.cells, Numbering::Shared, false);
    const auto yes = [](const GridReading&) {
        return true;
    };
    const Marking check = markPicture(scan.picture, clues.across, clues.down, yes);
    if (check.refused()) {
        state.SkipWithError("the grid was not read");
        return;
    }
    againstDecoding(state, scan, [&](const QImage& p) {
        benchmark::DoNotOptimize(markPicture(p, clues.across, clues.down, yes));
    });
    state.counters["unclear"] = static_cast<double>(check.plan.uncertain.size());
    state.counters["placed"] = static_cast<double>(check.plan.placements.size());
}
BENCHMARK(markWorstPlanningAgainstDecoding)->UseManualTime()->Unit(benchmark::kMillisecond);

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

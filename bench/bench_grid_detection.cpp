// SPDX-License-Identifier: GPL-2.0-or-later
// Detecting the cell counts of a 4,000 by 4,000 scan of a 40 by 40 grid with black cells,
// numbers and JPEG damage, as loaded (RGB32) and in a format that is read band by band.
#include "GridCountDetection.h"
#include "logic/gridreading/GridReading.h"

#include "GridPictures.h"
#include "RunBenchmarks.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

const QImage& largeScan() {
    static const QImage picture = [] {
        GridPicture s;
        s.across = 40;
        s.down = 40;
        s.cellWidth = 100;
        s.cellHeight = 100;
        s.lineWidth = 4;
        s.borderWidth = 12;
        s.blackShare = 0.2;
        s.digitShare = 0.5;
        s.jpegQuality = 50;
        return renderGridPicture(s);
    }();
    return picture;
}

void detectLarge(benchmark::State& state) {
    const QImage picture =
        state.range(0) == 0 ? largeScan() : largeScan().convertToFormat(QImage::Format_ARGB32);
    if (detectGridCounts(picture) != GridCounts{40, 40}) {
        state.SkipWithError("the grid was not found");
        return;
    }
    for (auto _ : state) {
        std::optional<GridCounts> counts = detectGridCounts(picture);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(detectLarge)->Arg(0)->Arg(1)->ArgName("banded")->Unit(benchmark::kMillisecond);

} // namespace

// Text needs a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

// Reading the grid of a 4,000 by 4,000 scan (a 40 by 40 classic grid with grey and black blocks,
// printed numbers, JPEG damage) against decoding the same picture from its JPEG bytes: the
// reading should cost no more than the decoding again.
#include "logic/field/WordNumbering.h"
#include "logic/gridreading/GridReading.h"

#include "GridPictures.h"
#include "RunBenchmarks.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

struct Scan {
    GridCells cells;
    QByteArray jpeg;
    QImage picture;
};

const Scan& largeScan() {
    static const Scan scan = [] {
        Scan s;
        GridRandom random(4000);
        s.cells = classicLayout(random, 40, 40, 0.18);
        CrosswordStyle style;
        style.cell = 99.5;
        style.lineWidth = 4;
        style.borderWidth = 10;
        style.blockColor = QColor(90, 90, 90);
        const QImage rendered = renderCrossword(s.cells, style);
        QBuffer buffer(&s.jpeg);
        buffer.open(QIODevice::WriteOnly);
        rendered.save(&buffer, "JPG", 75);
        s.picture = QImage::fromData(s.jpeg, "JPG");
        return s;
    }();
    return scan;
}

void decodeLarge(benchmark::State& state) {
    const Scan& scan = largeScan();
    for (auto _ : state) {
        QImage picture = QImage::fromData(scan.jpeg, "JPG");
        benchmark::DoNotOptimize(picture);
    }
    state.counters["pixels"] = scan.picture.width() * scan.picture.height();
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

} // namespace

// Text needs a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

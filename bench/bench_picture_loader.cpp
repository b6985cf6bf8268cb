// SPDX-License-Identifier: GPL-2.0-or-later
// The picture loader, which has a kept helper process decode every kind, against its floor in
// the same run: each iteration loads the picture once through the loader and once by the floor,
// in turn. Rasters are measured against Qt's image reader in this process, the metafiles against
// the helper's own parsers called here. The row's time is the loader's; the counters are the
// medians of the pairs (ours_ms, floor_ms, ratio) and the goal for the ratio.
//
//   bench_picture_loader [--benchmark_filter=...]
//
// The small pictures (a 300 by 300 GIF, a 450 by 300 BMP, the EMF and WMF fixtures) show what a
// loading costs beside the decoding; the JPEG scans of 2,000 and 8,000 pixels a side show that
// the pixels cross without being copied.

#include "LoadPicture.h"
#include "RunBenchmarks.h"
#include "logic/picture/PictureLoader.h"
#include "metafile/Render.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString fixture(const char* name) {
    return QStringLiteral(VETROSLOV_FIXTURES "/pictures/") + QLatin1String(name);
}

// A grid of `cells` by `cells` on paper, `side` pixels a side.
QImage gridScan(int side, int cells) {
    QImage scan(side, side, QImage::Format_RGB32);
    scan.fill(QColor(250, 248, 240));
    QPainter painter(&scan);
    const int cell = side / cells;
    const int line = std::max(2, cell / 20);
    for (int at = 0; at <= side; at += cell) {
        painter.fillRect(at - line / 2, 0, line, side, QColor(20, 20, 60));
        painter.fillRect(0, at - line / 2, side, line, QColor(20, 20, 60));
    }
    return scan;
}

// The 450 by 300 grid in 24 bits, as a screenshot saved as BMP is.
QString bmpGrid() {
    const QString path = folder().filePath(QStringLiteral("grid-24.bmp"));
    QImage grid = gridScan(450, 15).copy(0, 0, 450, 300).convertToFormat(QImage::Format_RGB888);
    QImageWriter(path, "bmp").write(grid);
    return path;
}

QString jpegScan(int side) {
    const QString path = folder().filePath(QStringLiteral("scan-%1.jpg").arg(side));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.write(gridScan(side, 25));
    return path;
}

// A two-colour GIF of a 10 by 10 grid, compressed as GIF writers do (giflib).
QString gifGrid(int side) {
    const QString path = folder().filePath(QStringLiteral("grid-%1.gif").arg(side));
    const QImage scan = gridScan(side, 10);
    GifColorType colours[2] = {{250, 248, 240}, {20, 20, 60}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (gif == nullptr || map == nullptr)
        return {};
    EGifPutScreenDesc(gif, side, side, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(side));
    for (int y = 0; y < side; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(scan.constScanLine(y));
        for (int x = 0; x < side; ++x)
            row[size_t(x)] = qRed(pixels[x]) < 128 ? 1 : 0;
        EGifPutLine(gif, row.data(), side);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return path;
}

PictureLoaderOptions builtHelper() {
    PictureLoaderOptions options;
    options.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
    return options;
}

// The helper as the program keeps it: started once, before the first picture.
picture::HelperProcess& keptHelper() {
    static picture::HelperProcess* helper = [] {
        auto* kept = new picture::HelperProcess;
        kept->prepare(builtHelper().helper);
        return kept;
    }();
    return *helper;
}

QImage floorRaster(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

// The helper's work without its process: the file read, drawn, one opaque 32-bit format.
QImage floorMetafile(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = in.readAll();
    QImage picture;
    const int result = path.endsWith(u".emf") ? metafile::renderEmf(std::move(data), picture)
                                              : metafile::renderWmf(data, picture);
    if (result != metafile::Rendered)
        return {};
    return picture.format() == QImage::Format_RGB32 ? picture
                                                    : picture.convertToFormat(QImage::Format_RGB32);
}

double millisecondsOf(const std::function<bool()>& run, bool& ok) {
    QElapsedTimer timer;
    timer.start();
    ok = run() && ok;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void measurePairs(benchmark::State& state, const QString& path,
                  const std::function<QImage(const QString&)>& floor, double goal) {
    if (path.isEmpty() || !QFile::exists(path)) {
        state.SkipWithError("no picture");
        return;
    }
    picture::HelperProcess& helper = keptHelper();
    const PictureLoaderOptions options = builtHelper();
    const auto ours = [&] {
        const PictureLoadResult result = loadPicture(path, helper, options);
        benchmark::DoNotOptimize(result.ok() ? result.value().constBits() : nullptr);
        return result.ok();
    };
    const auto bare = [&] {
        const QImage image = floor(path);
        benchmark::DoNotOptimize(image.constBits());
        return !image.isNull();
    };
    // Once each, so that both find the file, the libraries and the helper warm.
    bool ok = ours() && bare();
    std::vector<double> oursMs, floorMs, ratios;
    for (auto _ : state) {
        const bool oursFirst = oursMs.size() % 2 == 0;
        const double first = millisecondsOf(oursFirst ? std::function<bool()>(ours) : bare, ok);
        const double second = millisecondsOf(oursFirst ? std::function<bool()>(bare) : ours, ok);
        const double o = oursFirst ? first : second;
        const double f = oursFirst ? second : first;
        oursMs.push_back(o);
        floorMs.push_back(f);
        ratios.push_back(o / f);
        state.SetIterationTime(o / 1e3);
    }
    if (!ok) {
        state.SkipWithError("a loading failed");
        return;
    }
    state.counters["ours_ms"] = median(oursMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio"] = median(ratios);
    state.counters["goal"] = goal;
}

void BM_Gif300(benchmark::State& state) {
    static const QString path = gifGrid(300);
    measurePairs(state, path, floorRaster, 3.0);
}
BENCHMARK(BM_Gif300)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_Bmp450x300(benchmark::State& state) {
    static const QString path = bmpGrid();
    measurePairs(state, path, floorRaster, 3.0);
}
BENCHMARK(BM_Bmp450x300)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

// The fixture in one bit per pixel, whose decoding costs next to nothing: what is left is what
// any loading through a process costs.
void BM_Bmp450x300OneBit(benchmark::State& state) {
    measurePairs(state, fixture("grid.bmp"), floorRaster, 3.0);
}
BENCHMARK(BM_Bmp450x300OneBit)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_Jpeg2000(benchmark::State& state) {
    static const QString path = jpegScan(2000);
    measurePairs(state, path, floorRaster, 1.3);
}
BENCHMARK(BM_Jpeg2000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_Jpeg8000(benchmark::State& state) {
    static const QString path = jpegScan(8000);
    measurePairs(state, path, floorRaster, 1.15);
}
BENCHMARK(BM_Jpeg8000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

void BM_EmfFixture(benchmark::State& state) {
    measurePairs(state, fixture("grid.emf"), floorMetafile, 3.0);
}
BENCHMARK(BM_EmfFixture)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_WmfFixture(benchmark::State& state) {
    measurePairs(state, fixture("grid.wmf"), floorMetafile, 3.0);
}
BENCHMARK(BM_WmfFixture)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setPictureAllocationLimit();
    return runBenchmarks(argc, argv);
}

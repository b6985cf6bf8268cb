// SPDX-License-Identifier: GPL-2.0-or-later
// The picture loader, which has the helper decode every kind, against a bare image reader: a
// 10,000 by 10,000 JPEG scan, made once in a temporary folder, and a small EMF (the cost of the
// helper's process).

#include "LoadPicture.h"
#include "RunBenchmarks.h"
#include "logic/picture/PictureLoader.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& scanPath() {
    static const QString path = [] {
        QImage scan(10000, 10000, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter painter(&scan);
        for (int x = 0; x <= 10000; x += 400) // a grid of 25 by 25 cells
            painter.fillRect(x - 2, 0, 4, 10000, Qt::black);
        for (int y = 0; y <= 10000; y += 400)
            painter.fillRect(0, y - 2, 10000, 4, Qt::black);
        painter.end();
        const QString file = folder().filePath(QStringLiteral("scan.jpg"));
        QImageWriter(file, "jpeg").write(scan);
        return file;
    }();
    return path;
}

// A 96 by 64 pixel EMF with one rectangle.
const QString& emfPath() {
    static const QString path = [] {
        const auto u32 = [](QByteArray& out, quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            out.append(b, 4);
        };
        QByteArray records;
        for (quint32 v : {39u, 24u, 1u, 0u,  0x0000FFu, 0u,  37u, 12u, 1u,  43u,
                          24u, 0u,  0u, 48u, 64u,       14u, 20u, 0u,  16u, 20u})
            u32(records, v);
        QByteArray emf;
        for (quint32 v : {1u, 88u, 0u, 0u, 95u, 63u, 0u, 0u, 2540u, 1693u, 0x464D4520u, 0x10000u,
                          quint32(88 + records.size()), 5u})
            u32(emf, v);
        emf.append("\x02\x00\x00\x00", 4); // two handles, reserved
        for (quint32 v : {0u, 0u, 0u, 960u, 960u, 254u, 254u})
            u32(emf, v);
        emf += records;
        const QString file = folder().filePath(QStringLiteral("grid.emf"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(emf);
        return file;
    }();
    return path;
}

void BM_LoadPicture_Scan10000(benchmark::State& state) {
    const QString& path = scanPath();
    for (auto _ : state) {
        PictureLoaderOptions options;
        options.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
        PictureLoadResult result = loadPicture(path, options);
        if (!result.ok())
            state.SkipWithError(result.error().toStdString().c_str());
        benchmark::DoNotOptimize(result.value().constBits());
    }
}
BENCHMARK(BM_LoadPicture_Scan10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareReader_Scan10000(benchmark::State& state) {
    const QString& path = scanPath();
    for (auto _ : state) {
        QImageReader reader(path, "jpeg");
        QImage image = reader.read();
        if (image.isNull())
            state.SkipWithError(reader.errorString().toStdString().c_str());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareReader_Scan10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPicture_EmfThroughHelper(benchmark::State& state) {
    PictureLoaderOptions options;
    options.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
    const QString& path = emfPath();
    for (auto _ : state) {
        PictureLoadResult result = loadPicture(path, options);
        if (!result.ok())
            state.SkipWithError(result.error().toStdString().c_str());
        benchmark::DoNotOptimize(result.value().constBits());
    }
}
BENCHMARK(BM_LoadPicture_EmfThroughHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setPictureAllocationLimit();
    return runBenchmarks(argc, argv);
}

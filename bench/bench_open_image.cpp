// SPDX-License-Identifier: GPL-2.0-or-later
// The picture loading of the field page against a bare image reader, on an 8,000 by 8,000
// JPEG: time (median of several runs, in one process) and peak memory (each variant alone in a
// fresh process, reading its own peak resident size once the picture has been read through).
//
//   bench_open_image            both figures and their ratios
//   bench_open_image --peak X   internal: one loading of kind X (bare|open), prints the peak

#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "logic/picture/PictureLoader.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Side = 8000;

QString makeScan(const QString& folder) {
    QImage scan(Side, Side, QImage::Format_RGB32);
    scan.fill(QColor(250, 248, 240));
    QPainter painter(&scan);
    for (int x = 0; x <= Side; x += 400)
        painter.fillRect(x - 2, 0, 4, Side, QColor(20, 20, 60));
    for (int y = 0; y <= Side; y += 400)
        painter.fillRect(0, y - 2, Side, 4, QColor(20, 20, 60));
    painter.end();
    const QString path = folder + QStringLiteral("/scan.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.write(scan);
    return path;
}

QImage bareRead(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

// The whole of the field page's loading: the open dialog answered by the double, the picture
// loaded, shown and the lists and counts set.
struct Wizard {
    ScriptedDialogs dialogs;
    MemorySettingsStore settings;
    Wizard() {
        createApplicationWindows(dialogs, &settings);
        MainForm->PictureOptions.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
        MainForm->show();
        MainForm->KWizard1->setActivePageIndex(5);
    }
    ~Wizard() { destroyApplicationWindows(); }
    void open(const QString& path) {
        dialogs.chooseFile(path);
        MainForm->sbOpenImageClick(MainForm->sbOpenImage);
        if (CrossFieldForm->iCrossWord->picture().width() != Side)
            std::fprintf(stderr, "loading failed\n");
    }
};

// The peak resident size of this program image (VmHWM: unlike getrusage's figure, it does not
// carry over the parent's peak across exec).
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double medianMs(const std::function<void()>& run, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The peak of one loading in a fresh process; `helperKb` gets the helper's own peak.
long peakOf(const QString& kind, const QString& path, long* helperKb = nullptr) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), kind, path});
    p.waitForFinished(120'000);
    const QByteArray out = p.readAllStandardOutput().trimmed();
    const QList<QByteArray> fields = out.split(' ');
    bool ok = false;
    const long kb = fields.value(0).toLong(&ok);
    if (helperKb != nullptr)
        *helperKb = fields.value(1).toLong();
    if (!ok)
        std::fprintf(stderr, "peak of %s: %s\n", qPrintable(kind), out.constData());
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветрослов"));
    setPictureAllocationLimit();
    const QStringList args = QApplication::arguments();

    if (args.size() == 4 && args[1] == QLatin1String("--peak")) {
        const long before = peakKb();
        if (args[2] == QLatin1String("bare")) {
            const QImage image = bareRead(args[3]);
            std::printf("%ld\n", image.isNull() ? -1L : peakKb() - before);
        } else {
            long programKb = 0;
            quint64 sum = 0;
            {
                Wizard wizard;
                const long ready = peakKb();
                wizard.open(args[3]);
                // The picture's pages are mapped as they are first read; painting reads them all.
                const QImage& picture = CrossFieldForm->iCrossWord->picture();
                for (qsizetype at = 0; at < picture.sizeInBytes(); at += 4096)
                    sum += picture.constBits()[at];
                programKb = peakKb() - std::max(before, ready);
            }
            // The kept helper ends with the windows; only then does its peak count here.
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            std::printf("%ld %ld %llu\n", programKb, children.ru_maxrss,
                        static_cast<unsigned long long>(sum % 2));
        }
        return 0;
    }

    QTemporaryDir dir;
    const QString path = makeScan(dir.path());
    std::fflush(stdout);
    const double decodedMb = double(Side) * Side * 4 / (1024 * 1024);

    const double bare = medianMs([&] { bareRead(path); }, 5);
    double open = 0;
    {
        Wizard wizard;
        open = medianMs([&] { wizard.open(path); }, 5);
    }
    std::printf("8000 x 8000 JPEG, decoded %.0f MB\n", decodedMb);
    std::printf("time   bare reader %8.1f ms   field page loading %8.1f ms   ratio %.2f\n", bare,
                open, open / bare);

    const long bareKb = peakOf(QStringLiteral("bare"), path);
    long helperKb = 0;
    const long openKb = peakOf(QStringLiteral("open"), path, &helperKb);
    std::printf("memory bare reader %8.1f MB   field page loading %8.1f MB   extra %.2f copies\n",
                bareKb / 1024.0, openKb / 1024.0, (openKb - bareKb) / 1024.0 / decodedMb);
    std::printf("       the helper's peak %.1f MB (it writes the picture's pages a band at a "
                "time and maps none of them)\n",
                helperKb / 1024.0);
    return 0;
}

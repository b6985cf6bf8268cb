// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up: from starting a process to its window first drawn, the program's own start (as
// main makes it: the application set up, the windows created, the main window shown) against
// a floor, a bare six-page QWizard of the main window's size. Each is a fresh process of this
// program, run in alternating pairs on the offscreen platform; medians.
//
//   bench_startup [pairs]          both figures and their ratio (pairs: 21 unless given)
//   bench_startup --child KIND     internal: one start of KIND (program|wizard), prints
//                                  "painted" once the window has been drawn

#include "logic/picture/PictureLoader.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Application.h"
#include "widgets/platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWizard>
#include <QWizardPage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reports once the first paint of `window` has been drawn and flushed, then ends the process
// at once: the tear-down is no part of the start.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && watched == window_ && event->type() == QEvent::Paint) {
            seen_ = true;
            // After the paint the backing store is flushed in the same turn of the loop.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ветрослов"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VETROSLOV_VERSION));
    platform::setUpApplication(app);
    setPictureAllocationLimit();
    QtDialogs dialogs;
    createApplicationWindows(dialogs);
    FirstPaint paint(MainForm);
    showApplicationWindows();
    return QApplication::exec();
}

int runWizard(int argc, char** argv) {
    QApplication app(argc, argv);
    QWizard wizard;
    for (int i = 0; i < 6; ++i) {
        auto* page = new QWizardPage;
        page->setTitle(QStringLiteral("Страница %1").arg(i + 1));
        wizard.addPage(page);
    }
    wizard.setFixedSize(556, 522);
    FirstPaint paint(&wizard);
    wizard.show();
    return QApplication::exec();
}

// Milliseconds from starting the child to its report; negative when it failed.
double startOnce(const QString& kind, const QProcessEnvironment& environment) {
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30'000))
            return -1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool painted = child.readLine().trimmed() == "painted";
    child.waitForFinished(30'000);
    return painted ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "program") == 0)
            return runProgram(argc, argv);
        return runWizard(argc, argv);
    }

    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // A settings folder of its own, empty: the program starts as on its first run.
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // One of each first, so that both find the libraries and fonts in the page cache.
    startOnce(QStringLiteral("program"), environment);
    startOnce(QStringLiteral("wizard"), environment);
    std::vector<double> program;
    std::vector<double> wizard;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double p = startOnce(QStringLiteral("program"), environment);
        const double w = startOnce(QStringLiteral("wizard"), environment);
        if (p < 0 || w < 0) {
            std::fprintf(stderr, "a start failed\n");
            return EXIT_FAILURE;
        }
        program.push_back(p);
        wizard.push_back(w);
        ratios.push_back(p / w);
    }
    std::printf("start to the window first drawn, median of %d alternating pairs\n", pairs);
    std::printf("  floor, six-page QWizard 556 x 522 %7.1f ms\n", median(wizard));
    std::printf("  the program's main window         %7.1f ms   ratio %.2f (median of pairs)\n",
                median(program), median(ratios));
    return 0;
}

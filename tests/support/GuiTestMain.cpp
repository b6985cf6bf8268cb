// SPDX-License-Identifier: GPL-2.0-or-later
// The main of every GUI test: Qt's offscreen platform is chosen before the application object
// exists, so the windows run without a display, set up as the program sets up its own. An
// offscreen platform given with its options (a configuration of screens) is kept.
#include "logic/picture/PictureLoader.h"
#include "widgets/platform/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветрослов"));
    platform::setUpApplication(app);
    setPictureAllocationLimit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

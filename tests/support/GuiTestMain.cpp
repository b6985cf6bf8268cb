// The one main of every test executable: Qt's offscreen platform is chosen before the
// application object exists, so GUI tests run without a display.
#include "logic/picture/PictureLoader.h"
#include "widgets/platform/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветрослов"));
    platform::setUpApplication(app);
    setPictureAllocationLimit();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

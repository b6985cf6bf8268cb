// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures of every page of the main window and of the field window, each alone and on the whole
// screen, to look at how the windows fit the screen at a scale. Not a test and not built by
// default:
//   cmake --build build --target vetroslov_page_screenshots
//   export QT_QPA_PLATFORM=offscreen:configfile=tests/fixtures/screens/scaled.json
//   QT_SCALE_FACTOR=1.5 build/tests/vetroslov_page_screenshots /tmp/shots
#include "FieldWindowTest.h"

#include "widgets/platform/KWizard.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>

namespace {

// The windows drawn where they stand on the screen, over the screen's available area.
QImage screenPicture(const QList<QWidget*>& windows) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 90, 120));
    QPainter painter(&image);
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->frameGeometry().translated(-area.topLeft());
        painter.fillRect(frame, Qt::darkGray);
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    }
    return image;
}

} // namespace

class PageScreenshots : public FieldWindowTest {};

TEST_F(PageScreenshots, OfEveryPage) {
    const QString folder = QCoreApplication::arguments().last();
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    form->edName->setText(QStringLiteral("Кроссворд"));
    prepare(items({1, 4, 6}), items({2, 3, 5}), QStringLiteral("1.Слово 4.Слово 6.Слово"),
            QStringLiteral("2.Слово 3.Слово 5.Слово"));
    for (int index = 0; index < form->KWizard1->pageCount(); ++index) {
        goToPage(index);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("%1/page%2").arg(folder).arg(index);
        EXPECT_TRUE(form->grab().save(name + QStringLiteral(".png")));
        EXPECT_TRUE(
            screenPicture({form, CrossFieldForm}).save(name + QStringLiteral("-screen.png")));
    }
    EXPECT_TRUE(CrossFieldForm->grab().save(folder + QStringLiteral("/field.png")));
}

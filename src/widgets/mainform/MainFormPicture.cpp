// SPDX-License-Identifier: GPL-2.0-or-later
// The loading of the grid picture from the field page into the field window.
#include "widgets/mainform/uMain.h"

#include "logic/picture/PictureLoader.h"
#include "logic/settings/Settings.h"
#include "widgets/field/FieldView.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString OnePictureMessage = QStringLiteral("Можно перетащить только один рисунок.");

} // namespace

void TMainForm::setUpPictureDialog() {
    OpenPictureDialog1.title = QStringLiteral("Изображение поля кроссворда");
    OpenPictureDialog1.filters = parseFilterText(QStringLiteral(
        "All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png;*.webp;*.tif;*.tiff)|*.gif;*.jpg;"
        "*.bmp|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|"
        "*.bmp|PNG Image (*.png)|*.png|WebP Image (*.webp)|*.webp|TIFF Image (*.tif;*.tiff)|"
        "*.tif;*.tiff"));
    // "All" applies every kind it names, so no file the loader reads is hidden.
    OpenPictureDialog1.filters[0].patterns =
        QStringList{QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                    QStringLiteral("*.bmp"), QStringLiteral("*.ico"), QStringLiteral("*.emf"),
                    QStringLiteral("*.wmf"), QStringLiteral("*.png"), QStringLiteral("*.webp"),
                    QStringLiteral("*.tif"), QStringLiteral("*.tiff")};
}

void TMainForm::sbOpenImageClick(QObject*) {
    OpenPictureDialog1.initialDir = settings::readImageStartFolder(*Settings);
    const std::optional<QString> chosen = dialogs().openFile(OpenPictureDialog1);
    if (!chosen)
        return;
    loadPictureFile(*chosen);
}

void TMainForm::loadPictureFile(const QString& path) {
    // A picture chosen now replaces one that waited for the field page.
    pendingPicture_.clear();
    // The helper decodes while the window stays drawn; a slow picture can be cancelled.
    PictureLoading loading(path, pictureHelper_, PictureOptions);
    const bool completed = dialogs().runWithProgress(
        QStringLiteral("Загрузка изображения…"),
        {[&loading](std::function<void()> done) {
             QObject::connect(&loading, &PictureLoading::finished, &loading, done);
             loading.start();
         },
         [&loading] {
             loading.cancel();
         }});
    if (!completed)
        return;
    const PictureLoadResult& loaded = loading.result();
    if (!loaded.ok()) {
        dialogs().error(loaded.error());
        return;
    }
    // The path is shown first: a stored cell size that cannot be read stops the loading with
    // the picture already in place.
    edPath->setText(QDir::toNativeSeparators(path));
    const QString imageDir = settings::folderOfPath(path);
    field().showPicture(loaded.value(), [this](double& cellWidth, double& cellHeight) {
        settings::applyStoredCellSize(*Settings, cellWidth, cellHeight);
    });

    field().chooseDirection(Direction::Across);
    WordTypeClick(nullptr);
    ClearCoordinates(2);

    StartX = -1;
    field().pictureLoaded();
    mdCoor_GAfterScroll(mdCoor_G);

    settings::storeImageDir(*Settings, imageDir);
}

void TMainForm::startPictureHelper() {
    // Started ahead, the first picture does not wait for the process; a missing helper is
    // named when a picture is loaded.
    if (const QString program = helperProgram(PictureOptions); QFileInfo(program).isExecutable())
        pictureHelper_.prepare(program, PictureOptions.startTimeoutMs);
}

void TMainForm::loadPictureOnFieldPage(const QString& path) {
    pendingPicture_ = path;
    if (KWizard1->activePage() == KWizardInteriorPage5)
        loadPendingPicture();
}

void TMainForm::loadPendingPicture() {
    if (pendingPicture_.isEmpty())
        return;
    // After the page is on the screen, as if the user had chosen the file with the open button.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (pendingPicture_.isEmpty() || KWizard1->activePage() != KWizardInteriorPage5)
                return;
            const QString path = pendingPicture_;
            guarded(dialogs(), [&] { loadPictureFile(path); });
        },
        Qt::QueuedConnection);
}

void TMainForm::loadDroppedPictures(const QStringList& paths) {
    if (paths.size() != 1) {
        dialogs().error(OnePictureMessage);
        return;
    }
    loadPictureFile(paths.front());
}

// The loading of the grid picture from the field page into the field window.
#include "widgets/mainform/uMain.h"

#include "logic/picture/PictureLoader.h"
#include "logic/settings/Settings.h"
#include "widgets/field/uCrossField.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"

#include <QDir>
#include <QLineEdit>

namespace {

const QString OnePictureMessage = QStringLiteral("Можно перетащить только один рисунок.");

// The count of cells of the stored (or whole-picture) size that fit the picture, brought into
// the spin edits' range. A count that had to be brought into range makes the cell size the
// picture size divided by it, as a count change would, so that the cells drawn, the cells
// clicked and the count shown agree.
void deriveCount(int pictureSize, int minCount, int maxCount, int& count, double& cellSize) {
    // The stored size is at least 1, so the truncated divisor is never 0.
    const int derived = pictureSize / qMax(1, int(cellSize));
    count = qBound(minCount, derived, maxCount);
    if (count != derived)
        cellSize = double(pictureSize) / count;
}

} // namespace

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
    PictureLoading loading(path, PictureOptions);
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
    TCrossFieldForm& field = *CrossFieldForm;
    field.iCrossWord->setPicture(loaded.value());
    edPath->setText(QDir::toNativeSeparators(path));
    const QString imageDir = settings::folderOfPath(path);

    const int width = loaded.value().width();
    const int height = loaded.value().height();
    CellWidth = width;
    CellHeight = height;
    settings::applyStoredCellSize(*Settings, CellWidth, CellHeight);
    deriveCount(width, field.seCount_G->minValue(), field.seCount_G->maxValue(), CountG, CellWidth);
    deriveCount(height, field.seCount_V->minValue(), field.seCount_V->maxValue(), CountV,
                CellHeight);

    // The counts already equal what the spin edits will show, so their change events find
    // nothing to do and ask nothing: the lists are cleared below anyway.
    field.seCount_G->setValue(CountG);
    field.seCount_V->setValue(CountV);
    field.chooseDirection(Direction::Across);
    WordTypeClick(field.rgWordType);
    ClearCoordinates(2);

    field.ImageLoaded = true;
    StartX = -1;
    fieldMarksChanged();
    field.show();
    field.raise();
    field.activateWindow();
    field.seCount_G->setFocus(Qt::OtherFocusReason);
    mdCoor_GAfterScroll(mdCoor_G);

    settings::storeImageDir(*Settings, imageDir);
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

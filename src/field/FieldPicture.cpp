// The loading of the grid picture from the field page into the field window.
#include "app/uMain.h"

#include "picture/PictureLoader.h"
#include "field/uCrossField.h"
#include "platform/Image.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "settings/Settings.h"

#include <QDir>
#include <QLineEdit>

// Neither the field window nor the cell sizes and counts are touched until the picture has loaded,
// so leaving the file dialog, cancelling the load or failing to decode keeps the previous picture.
void TMainForm::sbOpenImageClick(QObject*) {
    OpenPictureDialog1.initialDir = settings::readImageStartFolder(*Settings);
    const std::optional<QString> chosen = dialogs().openFile(OpenPictureDialog1);
    if (!chosen)
        return;
    const QString path = *chosen;
    // The helper decodes while the window stays drawn; a slow picture can be cancelled.
    PictureLoading loading(path, PictureOptions);
    // Both callbacks hold loading by reference, so it must outlive this call.
    const bool completed = dialogs().runWithProgress(
        QStringLiteral("Загрузка изображения…"),
        {[&loading](std::function<void()> done) {
             // Connected before start(), so a load that ends at once still reaches done.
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
        dialogs().error(loaded.error);
        return;
    }
    TCrossFieldForm& field = *CrossFieldForm;
    field.iCrossWord->setPicture(loaded.value);
    edPath->setText(QDir::toNativeSeparators(path));
    const QString imageDir = settings::folderOfPath(path);

    const int width = loaded.value.width();
    const int height = loaded.value.height();
    // Starts with one cell covering the whole picture; applyStoredCellSize is handed both sizes
    // before the counts are derived from them.
    CellWidth = width;
    CellHeight = height;
    settings::applyStoredCellSize(*Settings, CellWidth, CellHeight);
    // The stored size is at least 1, so the truncated divisors are never 0.
    CountG = width / qMax(1, int(CellWidth));
    // Integer division drops a partial cell: a height of 605 with a CellHeight of 20 gives 30, and
    // a picture lower than one cell gives 0.
    CountV = height / qMax(1, int(CellHeight));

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

    // Stored last, so a cancelled or failed load leaves the remembered folder alone.
    settings::storeImageDir(*Settings, imageDir);
}

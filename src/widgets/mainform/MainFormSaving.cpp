// SPDX-License-Identifier: GPL-2.0-or-later
// The main form's side of the output: the completeness check of the field page, the save
// dialog, the writing of the crossword file and Finish.
#include "widgets/mainform/uMain.h"

#include "logic/field/PlacementLists.h"
#include "logic/output/CrosswordFile.h"
#include "logic/output/SaveFile.h"
#include "logic/output/Saving.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "logic/settings/Settings.h"
#include "widgets/field/FieldView.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

enum class Missing { Nothing, Coordinates, Length };

// The placement list of one direction.
struct PlacementDirection {
    MemTable* list;
    Direction direction;
};

// Neither the grid nor the after-scroll handler follows the scan: a pending word start and the
// picture's hint stay as they are.
class QuietScan {
public:
    explicit QuietScan(MemTable& list) : list_(list) {
        list_.suspendViews();
        list_.detachAfterScroll();
    }
    ~QuietScan() {
        list_.attachAfterScroll();
        list_.resumeViews();
    }
    QuietScan(const QuietScan&) = delete;
    QuietScan& operator=(const QuietScan&) = delete;

private:
    MemTable& list_;
};

// What the first incomplete row lacks (a row lacking both counts as lacking its length); that
// row stays current. Without one the list ends on its last row.
Missing firstIncomplete(MemTable& list) {
    const QuietScan quiet(list);
    for (list.first(); !list.eof(); list.next()) {
        Missing missing = Missing::Nothing;
        if (list.isNull(columns::X))
            missing = Missing::Coordinates;
        if (list.isNull(columns::LWord))
            missing = Missing::Length;
        if (missing != Missing::Nothing)
            return missing;
    }
    return Missing::Nothing;
}

// The clues of one direction in table order. The list goes to each clue's placement row as the
// answer line is built; each move runs its after-scroll handler.
QList<ClueRecord> readClues(MemTable& clues, MemTable& list) {
    QList<ClueRecord> entries;
    for (clues.first(); !clues.eof(); clues.next()) {
        const int number = clues.asInteger(columns::Number);
        entries.append(
            {number, clues.asString(columns::Question), clues.asString(columns::Answer)});
        list.locate(number);
    }
    return entries;
}

// The rows of a placement list. The writer passes over every row, as the file's position line
// is built, so each move runs the list's after-scroll handler.
QList<PlacedWord> readPlacements(MemTable& list) {
    for (list.first(); !list.eof(); list.next()) {
    }
    return placedWords(list);
}

} // namespace

void TMainForm::setUpSaveDialog() {
    SaveDialog1.title = QStringLiteral("Сохранение кроссворда");
    SaveDialog1.filters = parseFilterText(QStringLiteral("Текстовый файл|*.txt"));
    SaveDialog1.defaultSuffix = QStringLiteral("TXT");
    SaveDialog1.confirmOverwrite = true;
}

bool TMainForm::CheckCoordinates() {
    for (const PlacementDirection d : {PlacementDirection{mdCoor_G, Direction::Across},
                                       PlacementDirection{mdCoor_V, Direction::Down}}) {
        const Missing missing = firstIncomplete(*d.list);
        if (missing == Missing::Nothing)
            continue;
        const QString number = QString::number(d.list->asInteger(columns::Number));
        dialogs().error(missing == Missing::Coordinates
                            ? QStringLiteral("Не указаны координаты для слова-ответа с номером ") +
                                  number
                            : QStringLiteral("Не указана длина слова-ответа с номером ") + number);
        field().chooseDirection(d.direction);
        WordTypeClick(nullptr);
        return false;
    }
    return true;
}

bool TMainForm::SaveCrossword() {
    SaveDialog1.initialDir = settings::readFileStartFolder(*Settings);
    SaveDialog1.fileName = proposedFileName(edName->text());
    const std::optional<QString> chosen = dialogs().saveFile(SaveDialog1);
    if (!chosen)
        return false;
    SaveDialog1.fileName = *chosen;
    if (!WriteCrosswordFile())
        return false;
    const FieldGeometry& geometry = field().fieldGeometry();
    settings::storeSavedCrossword(*Settings, settings::folderOfPath(*chosen), geometry.CellWidth,
                                  geometry.CellHeight);
    return true;
}

bool TMainForm::WriteCrosswordFile() {
    CrosswordFileData data;
    data.title = edName->text();
    data.information = mInfo->text();
    data.hasAnswers = HasAnswers;
    data.cluesG = readClues(*mdText_G, *mdCoor_G);
    data.cluesV = readClues(*mdText_V, *mdCoor_V);
    data.coorG = readPlacements(*mdCoor_G);
    data.coorV = readPlacements(*mdCoor_V);

    const Result<QByteArray> file = composeCrosswordFile(data);
    if (!file) {
        // A character the file cannot hold: refused before anything is written.
        dialogs().error(file.error());
        return false;
    }
    const QString path = SaveDialog1.fileName;
    if (!saveBytes(path, file.value()).ok()) {
        dialogs().error(QStringLiteral("Ошибка сохранения файла кроссворда.\r\nФайл: ") +
                        QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void TMainForm::KWizard1FinishButtonClick(QObject*) {
    // Read first: the user may let go of Shift while the save dialog is open.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (!CheckCoordinates())
        return;
    if (!ConfirmCrossings())
        return;
    if (!SaveCrossword())
        return;
    if (restartsForNextCrossword(keys, buttons))
        KWizard1->setActivePage(KWizardWelcomePage1);
    else
        close();
}

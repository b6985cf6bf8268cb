// The main form's side of the field page: the placement lists and their grid, the hint that
// names the next word, and the loading of the grid picture.
#include "app/uMain.h"

#include "field/PlacementLists.h"
#include "field/uCrossField.h"
#include "picture/PictureLoader.h"
#include "platform/DataGrid.h"
#include "platform/Guard.h"
#include "platform/Image.h"
#include "platform/KWizard.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "platform/TextEditors.h"
#include "recognition/ClueText.h"
#include "recognition/Recognition.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace field = recognition::field;

namespace {

const QString SubtitleWithAnswers = QStringLiteral(
    "Загрузите файл с изображением поля кроссворда, укажите его размерность (кол-во клеток) по "
    "горизонтали и вертикали и отметьте мышкой клетки, где начинаются слова-ответы");
const QString SubtitleEnds = QStringLiteral(", а также клетки, где они заканчиваются");

// The clue table and the placement list of one direction.
struct DirectionTables {
    MemTable* clues;
    MemTable* list;
};

DirectionTables across(TMainForm& f) {
    return {f.mdText_G, f.mdCoor_G};
}
DirectionTables down(TMainForm& f) {
    return {f.mdText_V, f.mdCoor_V};
}

// Rebuilds the list from the clue table, one row per clue in that table's order; emptyTable drops
// the earlier placements. The after-scroll reaction is detached during the loop, so that posting
// rows does not rewrite the hint or reset StartX. The clue table's own cursor is left at its end.
void fill(DirectionTables d, bool hasAnswers) {
    MemTable& list = *d.list;
    list.suspendViews();
    list.detachAfterScroll();
    list.emptyTable();
    for (d.clues->first(); !d.clues->eof(); d.clues->next()) {
        list.append();
        list.setInteger(field::Number, d.clues->asInteger(field::Number));
        // The length is known only from an answer; without answers LWord is not written here, and
        // the page asks for the end cells instead.
        if (hasAnswers)
            list.setInteger(field::LWord, AnswerLength(d.clues->asString(field::Answer)));
        list.post();
    }
    list.first();
    list.attachAfterScroll();
    list.resumeViews();
}

// Removes the starts, and in marking mode the lengths, of every row; the after-scroll reaction
// stays attached, so every move runs it.
void clear(MemTable& list, bool hasAnswers) {
    list.suspendViews();
    for (list.first(); !list.eof(); list.next())
        removePlacement(list, hasAnswers);
    list.first();
    list.resumeViews();
}

// Whether a row of the list has a start; the list ends on the row that was current before.
bool hasStart(MemTable& list) {
    if (list.isEmpty())
        return false;
    const qint32 remembered = list.asInteger(field::Number);
    list.suspendViews();
    list.first();
    while (!list.eof() && list.isNull(field::X))
        list.next();
    // Taken before locate, which moves the cursor off the end and would make a failed search look
    // like a hit.
    const bool found = !list.eof();
    list.locate(remembered);
    list.resumeViews();
    return found;
}

// Resets StartX and refreshes the marks even without a picture; only the hint needs a loaded one.
// On a row numbered 7 the hint reads «След. - 7»; past the last row it says that the whole field
// has been gone through.
void showNextWord(MemTable& list) {
    StartX = -1;
    fieldMarksChanged();
    if (CrossFieldForm == nullptr || !CrossFieldForm->ImageLoaded)
        return;
    CrossFieldForm->iCrossWord->setHint(
        list.eof() ? QStringLiteral("Вы обошли все поле")
                   : QStringLiteral("След. - ") + QString::number(list.asInteger(field::Number)));
}

} // namespace

// Works on the current row, so the caller must have one. With answers LWord stays, because fill
// computed it from the answer; without them it belongs to the placement and goes too.
void removePlacement(MemTable& list, bool hasAnswers) {
    list.edit();
    list.setNull(field::X);
    list.setNull(field::Y);
    if (!hasAnswers)
        list.setNull(field::LWord);
    list.post();
}

void TMainForm::bindFieldHandlers() {
    auto* model = new MemTableModel(
        QList<MemTableModel::Column>{{field::Number, QStringLiteral("Номер вопроса")},
                                     {field::X, QStringLiteral("Коор. X")},
                                     {field::Y, QStringLiteral("Коор. Y")},
                                     {field::LWord, QStringLiteral("Длина слова")}});
    dsCoor = new TDataSource(model, this);
    dsCoor->setObjectName(QStringLiteral("dsCoor"));
    dsCoor->setDataSet(mdCoor_G);
    dxDBGrid1->setDataSource(dsCoor);

    mdCoor_G->bindAfterScroll([this](MemTable* t) { mdCoor_GAfterScroll(t); });
    mdCoor_V->bindAfterScroll([this](MemTable* t) { mdCoor_VAfterScroll(t); });
    // The marks on the picture follow every placement, clearing and move of either list.
    for (MemTable* list : {mdCoor_G, mdCoor_V}) {
        connect(list, &MemTable::changed, this, [] { fieldMarksChanged(); });
        connect(list, &MemTable::moved, this, [] { fieldMarksChanged(); });
    }

    KWizardInteriorPage5->OnEnterPage = [this](QObject* s, TKWizardPage* p) {
        KWizardInteriorPage5EnterPage(s, p);
    };
    // Wraps a handler as a slot that runs it through guarded. The slot outlives this function, so
    // it captures the handler and the sender by value.
    const auto guardedClick = [this](void (TMainForm::*handler)(QObject*), QObject* sender) {
        return [this, handler, sender] {
            guarded(dialogs(), [&] { (this->*handler)(sender); });
        };
    };
    connect(sbOpenImage, &QToolButton::clicked, this,
            guardedClick(&TMainForm::sbOpenImageClick, sbOpenImage));
    connect(btClear, &QPushButton::clicked, this, guardedClick(&TMainForm::btClearClick, btClear));
    // The grid's menu: Del and "Удалить" remove the selected word's placement, "Очистить"
    // clears the whole list as the button does.
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dxDBGrid1->addAction(N1);
    connect(N1, &QAction::triggered, this, guardedClick(&TMainForm::btDeleteClick, N1));
    connect(N3, &QAction::triggered, this, guardedClick(&TMainForm::btClearClick, N3));
}

// HasAnswers is settled first, because the header, FillCoordinates and later removals all depend
// on it. Both lists are then rebuilt, so placements from an earlier visit to the page are gone.
void TMainForm::KWizardInteriorPage5EnterPage(QObject*, TKWizardPage*) {
    HasAnswers = !reTextA_G->isEmpty();
    if (HasAnswers) {
        KWizardInteriorPage5->setHeaderHeight(132);
        Label9->move(Label9->x(), 68);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers);
    } else {
        // The longer subtitle needs 16 pixels more: the header grows from 132 to 148 and Label9
        // moves down from 68 to 84.
        KWizardInteriorPage5->setHeaderHeight(148);
        Label9->move(Label9->x(), 84);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers + SubtitleEnds);
    }
    FillCoordinates();
    CrossFieldForm->rgWordType->setItemIndex(0);
    WordTypeClick(CrossFieldForm->rgWordType);
    mdCoor_GAfterScroll(mdCoor_G);
}

void TMainForm::FillCoordinates() {
    fill(across(*this), HasAnswers);
    fill(down(*this), HasAnswers);
}

// Selector 0 clears the across list, 1 the down list and 2 both. Clearing scrolls through a list
// and so leaves its word in the hint; the closing switch puts back the word of the list chosen in
// rgWordType, which need not be the one cleared last.
void TMainForm::ClearCoordinates(quint8 selector) {
    if (selector == 0 || selector == 2)
        clear(*mdCoor_G, HasAnswers);
    if (selector == 1 || selector == 2)
        clear(*mdCoor_V, HasAnswers);
    switch (CrossFieldForm->rgWordType->itemIndex()) {
    case 0:
        mdCoor_GAfterScroll(mdCoor_G);
        break;
    case 1:
        mdCoor_VAfterScroll(mdCoor_V);
        break;
    default:
        break;
    }
}

// The chosen direction, 0 or 1, serves directly as the selector of ClearCoordinates; with neither
// chosen nothing happens. A reply other than Yes keeps the placements.
void TMainForm::btClearClick(QObject*) {
    const int item = CrossFieldForm->rgWordType->itemIndex();
    if (item != 0 && item != 1)
        return;
    const QString question =
        item == 0 ? QStringLiteral("Все введенные координаты начала слов-ответов по горизонтали "
                                   "будут удалены. Вы уверены?")
                  : QStringLiteral("Все введенные координаты начала слов-ответов по вертикали "
                                   "будут удалены. Вы уверены?");
    if (dialogs().question(question) == Answer::Yes)
        ClearCoordinates(quint8(item));
}

void TMainForm::btDeleteClick(QObject*) {
    const int item = CrossFieldForm->rgWordType->itemIndex();
    if (item != 0 && item != 1)
        return;
    MemTable& list = item == 0 ? *mdCoor_G : *mdCoor_V;
    // removePlacement edits the current row, so a list without one must stop here.
    if (list.isEmpty() || list.currentRow() < 0)
        return;
    removePlacement(list, HasAnswers);
}

void TMainForm::WordTypeClick(QObject*) {
    switch (CrossFieldForm->rgWordType->itemIndex()) {
    case 0:
        dsCoor->setDataSet(mdCoor_G);
        mdCoor_GAfterScroll(mdCoor_G);
        break;
    case 1:
        dsCoor->setDataSet(mdCoor_V);
        mdCoor_VAfterScroll(mdCoor_V);
        break;
    default:
        break;
    }
    StartX = -1;
    fieldMarksChanged();
}

void TMainForm::mdCoor_GAfterScroll(MemTable*) {
    showNextWord(*mdCoor_G);
}
void TMainForm::mdCoor_VAfterScroll(MemTable*) {
    showNextWord(*mdCoor_V);
}

// The down list is searched only when the across list has no start.
bool TMainForm::HasCoordinates() {
    return hasStart(*mdCoor_G) || hasStart(*mdCoor_V);
}

// A closed dialog, a cancelled decoding or a load error returns before the form is touched, so the
// old picture, the placements and the stored folder stay. Only a good result replaces the picture,
// recounts the cells and clears both lists.
void TMainForm::sbOpenImageClick(QObject*) {
    OpenPictureDialog1.initialDir = settings::readImageStartFolder(*Settings);
    const std::optional<QString> chosen = dialogs().openFile(OpenPictureDialog1);
    if (!chosen)
        return;
    const QString path = *chosen;
    // The helper decodes while the window stays drawn; a slow picture can be cancelled.
    PictureLoading loading(path, PictureOptions);
    // The loading object lives on this function's stack and both lambdas hold it by reference, so
    // they must not be called after it returns.
    const bool completed = dialogs().runWithProgress(
        QStringLiteral("Загрузка изображения…"),
        {[&loading](std::function<void()> done) {
             // Connected before the start, so that a quick finish is not missed.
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
    // Unless a stored size replaces it, one cell is the whole picture, which gives a count of 1
    // each way.
    CellWidth = width;
    CellHeight = height;
    settings::applyStoredCellSize(*Settings, CellWidth, CellHeight);
    // The stored size is at least 1, so the truncated divisors are never 0.
    CountG = width / qMax(1, int(CellWidth));
    // With a height of 300 and a CellHeight of 20.7 this is 300 / 20 = 15; the whole-number
    // division drops an incomplete last cell.
    CountV = height / qMax(1, int(CellHeight));

    field.seCount_G->setValue(CountG);
    field.seCount_V->setValue(CountV);
    field.rgWordType->setItemIndex(0);
    WordTypeClick(field.rgWordType);
    ClearCoordinates(2);

    field.ImageLoaded = true;
    StartX = -1;
    fieldMarksChanged();
    field.show();
    field.raise();
    field.activateWindow();
    field.seCount_G->setFocus(Qt::OtherFocusReason);
    // On the first load the earlier calls found ImageLoaded still false and left the hint
    // unwritten, so it is written now.
    mdCoor_GAfterScroll(mdCoor_G);

    settings::storeImageDir(*Settings, imageDir);
}

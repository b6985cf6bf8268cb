// The main form's side of the field page: the placement lists and their grid and the hint that
// names the next word. The loading of the picture is in MainFormPicture.cpp.
#include "widgets/mainform/uMain.h"

#include "logic/field/PlacementLists.h"
#include "logic/platform/MemTable.h"
#include "logic/platform/MemTableModel.h"
#include "logic/recognition/Columns.h"
#include "widgets/field/FieldView.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/FileDrop.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString SubtitleWithAnswers = QStringLiteral(
    "Загрузите файл с изображением поля кроссворда, укажите его размерность (кол-во клеток) по "
    "горизонтали и вертикали и отметьте мышкой клетки, где начинаются слова-ответы");
const QString SubtitleEnds = QStringLiteral(", а также клетки, где они заканчиваются");

} // namespace

void TMainForm::showNextWord(MemTable& list) {
    StartX = -1;
    fieldMarksChanged();
    if (field_ == nullptr || !field_->imageLoaded())
        return;
    field_->setHint(list.eof() ? QStringLiteral("Вы обошли все поле")
                               : QStringLiteral("След. - ") +
                                     QString::number(list.asInteger(columns::Number)));
}

void TMainForm::bindFieldHandlers() {
    auto* model = new MemTableModel(
        QList<MemTableModel::Column>{{columns::Number, QStringLiteral("Номер вопроса")},
                                     {columns::X, QStringLiteral("Коор. X")},
                                     {columns::Y, QStringLiteral("Коор. Y")},
                                     {columns::LWord, QStringLiteral("Длина слова")}});
    dsCoor = new TDataSource(model, this);
    dsCoor->setObjectName(QStringLiteral("dsCoor"));
    dsCoor->setDataSet(mdCoor_G);
    dxDBGrid1->setDataSource(dsCoor);

    mdCoor_G->bindAfterScroll([this](MemTable* t) { mdCoor_GAfterScroll(t); });
    mdCoor_V->bindAfterScroll([this](MemTable* t) { mdCoor_VAfterScroll(t); });
    // The marks on the picture follow every placement, clearing and move of either list.
    for (MemTable* list : {mdCoor_G, mdCoor_V}) {
        connect(list, &MemTable::changed, this, [this] { fieldMarksChanged(); });
        connect(list, &MemTable::moved, this, [this] { fieldMarksChanged(); });
    }

    KWizardInteriorPage5->OnEnterPage = [this](QObject* s, TKWizardPage* p) {
        KWizardInteriorPage5EnterPage(s, p);
    };
    const auto guardedClick = [this](void (TMainForm::*handler)(QObject*), QObject* sender) {
        return [this, handler, sender] {
            guarded(dialogs(), [&] { (this->*handler)(sender); });
        };
    };
    connect(sbOpenImage, &QToolButton::clicked, this,
            guardedClick(&TMainForm::sbOpenImageClick, sbOpenImage));
    // A picture file dropped onto the page, its path among them, is loaded as the open button
    // would.
    acceptFileDrops(KWizardInteriorPage5, [this](const QStringList& files) {
        guarded(dialogs(), [&] { loadDroppedPictures(files); });
    });
    connect(btClear, &QPushButton::clicked, this, guardedClick(&TMainForm::btClearClick, btClear));
    // The grid's menu: Del and "Удалить" remove the selected word's placement, "Очистить"
    // clears the whole list as the button does.
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dxDBGrid1->addAction(N1);
    connect(N1, &QAction::triggered, this, guardedClick(&TMainForm::btDeleteClick, N1));
    connect(N3, &QAction::triggered, this, guardedClick(&TMainForm::btClearClick, N3));
}

void TMainForm::KWizardInteriorPage5EnterPage(QObject*, TKWizardPage*) {
    HasAnswers = !reTextA_G->isEmpty();
    if (HasAnswers) {
        KWizardInteriorPage5->setHeaderHeight(132);
        Label9->move(Label9->x(), 68);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers);
    } else {
        KWizardInteriorPage5->setHeaderHeight(148);
        Label9->move(Label9->x(), 84);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers + SubtitleEnds);
    }
    FillCoordinates();
    field().chooseDirection(Direction::Across);
    WordTypeClick(nullptr);
    mdCoor_GAfterScroll(mdCoor_G);
    loadPendingPicture();
}

void TMainForm::FillCoordinates() {
    fillPlacements(*mdCoor_G, *mdText_G, HasAnswers);
    fillPlacements(*mdCoor_V, *mdText_V, HasAnswers);
}

void TMainForm::ClearCoordinates(quint8 selector) {
    if (selector == 0 || selector == 2)
        clearPlacements(*mdCoor_G, HasAnswers);
    if (selector == 1 || selector == 2)
        clearPlacements(*mdCoor_V, HasAnswers);
    if (const std::optional<Direction> chosen = field().chosenDirection())
        afterScroll(*chosen);
}

void TMainForm::btClearClick(QObject*) {
    const std::optional<Direction> chosen = field().chosenDirection();
    if (!chosen)
        return;
    const QString question =
        *chosen == Direction::Across
            ? QStringLiteral("Все введенные координаты начала слов-ответов по горизонтали "
                             "будут удалены. Вы уверены?")
            : QStringLiteral("Все введенные координаты начала слов-ответов по вертикали "
                             "будут удалены. Вы уверены?");
    if (dialogs().question(question) == Answer::Yes)
        ClearCoordinates(*chosen == Direction::Across ? 0 : 1);
}

void TMainForm::btDeleteClick(QObject*) {
    const std::optional<Direction> chosen = field().chosenDirection();
    if (!chosen)
        return;
    MemTable& list = coordinates(*chosen);
    if (list.isEmpty() || list.currentRow() < 0)
        return;
    removePlacement(list, HasAnswers);
}

void TMainForm::WordTypeClick(QObject*) {
    if (const std::optional<Direction> chosen = field().chosenDirection()) {
        dsCoor->setDataSet(&coordinates(*chosen));
        afterScroll(*chosen);
    }
    StartX = -1;
    fieldMarksChanged();
}

void TMainForm::afterScroll(Direction direction) {
    if (direction == Direction::Across)
        mdCoor_GAfterScroll(mdCoor_G);
    else
        mdCoor_VAfterScroll(mdCoor_V);
}

void TMainForm::mdCoor_GAfterScroll(MemTable*) {
    showNextWord(*mdCoor_G);
}
void TMainForm::mdCoor_VAfterScroll(MemTable*) {
    showNextWord(*mdCoor_V);
}

FieldMarks TMainForm::fieldMarks() const {
    FieldMarks marks;
    marks.across = placedWords(*mdCoor_G);
    marks.down = placedWords(*mdCoor_V);
    marks.currentRowG = mdCoor_G->currentRow();
    marks.currentRowV = mdCoor_V->currentRow();
    marks.conflicts = CrossingCells();
    if (StartX != -1)
        marks.pendingStart = Cell{StartX, StartY};
    return marks;
}

MemTable& TMainForm::coordinates(Direction direction) const {
    return direction == Direction::Across ? *mdCoor_G : *mdCoor_V;
}

bool TMainForm::HasCoordinates() {
    return hasStart(*mdCoor_G) || hasStart(*mdCoor_V);
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The field page and the main form's side of it: the placement lists and their grid, the hint
// that names the next word, and the road to the field window. The loading of the picture is in
// MainFormPicture.cpp.
#include "widgets/mainform/uMain.h"

#include "logic/field/PlacementLists.h"
#include "logic/platform/MemTable.h"
#include "logic/platform/MemTableModel.h"
#include "logic/recognition/Columns.h"
#include "widgets/field/FieldView.h"
#include "widgets/mainform/PageControls.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/DrawnPictures.h"
#include "widgets/platform/FileDrop.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <utility>

namespace {

// Shown alone when answers were entered. Without answers SubtitleEnds is appended, so this text
// stops without a full stop and that one opens with a comma.
const QString SubtitleWithAnswers = QStringLiteral(
    "Загрузите файл с изображением поля кроссворда, укажите его размерность (кол-во клеток) по "
    "горизонтали и вертикали и отметьте мышкой клетки, где начинаются слова-ответы");
const QString SubtitleEnds = QStringLiteral(", а также клетки, где они заканчиваются");

using pagecontrols::instruction;
using pagecontrols::label;

// Joins the numbers for a sentence: {3, 7, 12} gives "3, 7, 12". An empty list gives an empty
// string, so the callers test for that first.
QString numbers(const QList<int>& list) {
    QStringList parts;
    for (const int n : list)
        parts.append(QString::number(n));
    return parts.join(QStringLiteral(", "));
}

// Told when coming back to the field page cost marks: which, and how many stayed.
QString droppedMarksMessage(const KeptMarks& across, const KeptMarks& down) {
    // A direction gets its entry if it lost marks. The caller asks for the message when at least
    // one did, so the list of places is not empty.
    QStringList where;
    if (!across.dropped.isEmpty())
        where.append(QStringLiteral("по горизонтали — ") + numbers(across.dropped));
    if (!down.dropped.isEmpty())
        where.append(QStringLiteral("по вертикали — ") + numbers(down.dropped));
    // The two arg calls bind to the last literal alone, ahead of the plus signs. With across 3 and
    // 7 dropped and 10 kept, down 5 dropped and 4 kept, the text names "по горизонтали — 3, 7; по
    // вертикали — 5" and ends with 14 kept, 3 dropped.
    return QStringLiteral("Вопросы или ответы изменились, и отметки этих слов сброшены: ") +
           where.join(QStringLiteral("; ")) +
           QStringLiteral(".\r\nОтметок сохранено: %1, сброшено: %2.")
               .arg(across.kept + down.kept)
               .arg(across.dropped.size() + down.dropped.size());
}

} // namespace

// Makes the field window on the first call and hands out the same one afterwards. Code that must
// not bring the window into being tests field_ itself, as fieldMarksChanged and showNextWord do.
FieldView& TMainForm::field() const {
    if (field_ == nullptr && makeField_)
        field_ = makeField_();
    // Either the window or a working makeField_ has to be there before the first call; the
    // assertion checks this in debug builds only.
    Q_ASSERT(field_ != nullptr);
    return *field_;
}

// Does nothing while there is no window: the lists change and move before one is needed, and a
// mere redraw should not create it.
void TMainForm::fieldMarksChanged() const {
    if (field_ != nullptr)
        field_->marksChanged();
}

// Puts the page into the wizard at once but leaves its controls to the builder. Until that has
// run, Label9, edPath, dxDBGrid1 and the buttons must not be touched.
void TMainForm::createFieldPage() {
    auto* page = KWizardInteriorPage5 = new TKWizardInteriorPage(KWizard1);
    page->setObjectName(QStringLiteral("KWizardInteriorPage5"));
    KWizard1->addPage(page);
    page->VisibleButtons = {WizardButton::Back, WizardButton::Finish, WizardButton::Cancel};
    // The height and the subtitle set here are for the case without answers; each entry to the
    // page sets both again.
    page->setHeaderHeight(148);
    page->setTitle(QStringLiteral("Поле кроссворда"));
    page->setSubtitle(QStringLiteral(
        "Загрузите файл с изображением поля кроссворда, укажите его размерность (кол-во клеток) "
        "по горизонтали и вертикали и отметьте мышкой клетки, где начинаются слова-ответы, а "
        "также клетки, где они заканчиваются"));
    setUpPictureDialog();
    setUpSaveDialog();
    // The page's controls are built when the page is first needed.
    page->setBuilder([this] { buildFieldPage(); });
}

// Creates the controls first and connects them last, since bindFieldControls uses the grid, the
// buttons and the menu actions. It also hands dsCoor to the grid, so bindFieldHandlers must have
// run before the page is built.
void TMainForm::buildFieldPage() {
    TKWizardInteriorPage* page = KWizardInteriorPage5;
    Label9 = instruction(
        QStringLiteral("Размер картинки с изображением поля кроссворда должно быть таким же, как "
                       "размер самого поля (то есть самые крайние границы поля должны совпадать с "
                       "границами изображения). Это существенно, так как мастер определяет "
                       "границы клеток поля только на основании информации о том, сколько клеток "
                       "по каждому направлению."),
        page, "Label9", {4, 80, 389, 69});
    Label7 = label(QStringLiteral("Файл с кроссвордом"), page, "Label7", {12, 164});
    edPath = new QLineEdit(page);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setGeometry(12, 180, 353, 21);
    edPath->setAccessibleName(Label7->text());
    // The buddy lets a shortcut on the label move the focus to the path field.
    Label7->setBuddy(edPath);

    sbOpenImage = new QToolButton(page);
    sbOpenImage->setObjectName(QStringLiteral("sbOpenImage"));
    sbOpenImage->setAutoRaise(true);
    sbOpenImage->setIcon(drawnpictures::icon(QStringLiteral("open"), {16, 16}));
    sbOpenImage->setIconSize(QSize(16, 16));
    sbOpenImage->setGeometry(363, 180, 23, 22);
    sbOpenImage->setToolTip(QStringLiteral("Загрузка изображения кроссворда"));
    // The button shows an icon and no text, so the tooltip doubles as the name a screen reader
    // speaks.
    sbOpenImage->setAccessibleName(sbOpenImage->toolTip());

    createPlacementGroup();
    bindFieldControls();
}

void TMainForm::createPlacementGroup() {
    GroupBox1 =
        new QGroupBox(QStringLiteral(" Координаты начала слов-ответов "), KWizardInteriorPage5);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 212, 375, 257);

    // The column headings are separate labels placed above the grid, so a change to the grid's
    // position or column weights has to be matched in their geometry.
    auto heading = [this](const QString& text, const char* name, QRect geometry) {
        auto* l = new QLabel(pagecontrols::labelText(text), GroupBox1);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setGeometry(geometry);
        return l;
    };
    Label12 = heading(QStringLiteral("Номер\r\nвопроса"), "Label12", {12, 20, 69, 26});
    Label13 = heading(QStringLiteral("Коор\r\nX"), "Label13", {80, 20, 53, 26});
    Label14 = heading(QStringLiteral("Коор.\r\nY"), "Label14", {136, 20, 49, 26});
    Label15 = heading(QStringLiteral("Длина слова"), "Label15", {192, 20, 61, 26});

    dxDBGrid1 = new TDBGrid(GroupBox1);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setGeometry(8, 48, 269, 201);
    dxDBGrid1->setFont(fonts::arial(13, true));
    // In the order of the model's columns in bindFieldHandlers: number, X, Y, length. Adding or
    // moving a column there means changing this list too.
    dxDBGrid1->setColumnWeights({55, 42, 42, 55});
    // The title is padded with spaces for the group's frame; they are trimmed from the spoken
    // name.
    dxDBGrid1->setAccessibleName(GroupBox1->title().trimmed());

    btCrossField = new QPushButton(QStringLiteral("Окно поля"), GroupBox1);
    btCrossField->setObjectName(QStringLiteral("btCrossField"));
    btCrossField->setGeometry(284, 48, 79, 25);
    btCrossField->setToolTip(QStringLiteral("Вывод на экран окна с изображением поля кроссворда"));
    btCrossField->setAutoDefault(true);

    btClear = new QPushButton(QStringLiteral("Очистить"), GroupBox1);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClear->setGeometry(284, 220, 79, 25);
    btClear->setToolTip(QStringLiteral("Очищает координаты во всем списке"));
    btClear->setAutoDefault(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Удалить"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_Delete));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("Очистить"));
    N3->setObjectName(QStringLiteral("N3"));
    // With this policy Qt emits customContextMenuRequested instead of handling the menu itself,
    // and the connection below depends on that signal.
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, hence the mapping through
    // viewport() and not through the grid.
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(dxDBGrid1->viewport()->mapToGlobal(at));
    });
}

// Brings the window into line with the list's current row. The pending start is dropped and the
// marks redrawn in any case; the hint needs a window with a picture.
void TMainForm::showNextWord(MemTable& list) {
    // Cleared before the marks are announced, because fieldMarks reads StartX and would otherwise
    // still report the abandoned start.
    StartX = -1;
    fieldMarksChanged();
    if (field_ == nullptr || !field_->imageLoaded())
        return;
    // Past the last row the hint says the whole field has been gone through. Otherwise it names
    // the current row's clue: number 7 gives "След. - 7".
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
    // One data source serves both directions. It begins with the across list, and WordTypeClick
    // points it at the list of the chosen direction, so the grid needs no second model.
    dsCoor = new TDataSource(model, this);
    dsCoor->setObjectName(QStringLiteral("dsCoor"));
    dsCoor->setDataSet(mdCoor_G);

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
}

void TMainForm::bindFieldControls() {
    dxDBGrid1->setDataSource(dsCoor);
    // Turns a click handler of the form into a slot that runs inside guarded. The outer lambda
    // copies handler and sender because it is called long after this function has returned.
    const auto guardedClick = [this](void (TMainForm::*handler)(QObject*), QObject* sender) {
        return [this, handler, sender] {
            guarded(dialogs(), [&] { (this->*handler)(sender); });
        };
    };
    connect(btCrossField, &QPushButton::clicked, this,
            guardedClick(&TMainForm::btCrossFieldClick, btCrossField));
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
    // The menu alone would not make Del work in the grid. Added to the grid with the widget
    // context, the shortcut acts while the focus is in it, so Del in the path field still edits
    // text.
    dxDBGrid1->addAction(N1);
    connect(N1, &QAction::triggered, this, guardedClick(&TMainForm::btDeleteClick, N1));
    connect(N3, &QAction::triggered, this, guardedClick(&TMainForm::btClearClick, N3));
}

// The first click may also create the window, through field().
void TMainForm::btCrossFieldClick(QObject*) {
    field().showWindow();
}

// Settles HasAnswers first, then the lists that depend on it, then the direction and the hint, and
// last the picture and any message.
void TMainForm::KWizardInteriorPage5EnterPage(QObject*, TKWizardPage*) {
    // Judged by the across answers alone and taken afresh on each entry. The layout, the filling
    // of both lists and the crossing check all go by it.
    HasAnswers = !reTextA_G->isEmpty();
    if (HasAnswers) {
        // The shorter subtitle needs 16 pixels less header than the 148 of the other branch, and
        // Label9 moves up by the same 16, from 84 to 68.
        KWizardInteriorPage5->setHeaderHeight(132);
        Label9->move(Label9->x(), 68);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers);
    } else {
        KWizardInteriorPage5->setHeaderHeight(148);
        Label9->move(Label9->x(), 84);
        KWizardInteriorPage5->setSubtitle(SubtitleWithAnswers + SubtitleEnds);
    }
    // Back and Next again keep what still holds; any other entry starts from nothing.
    std::optional<QString> dropped;
    // Reads the flag and clears it in one step, so a request to keep the marks holds for a single
    // entry.
    if (std::exchange(keepMarksOnEntry_, false)) {
        const KeptMarks across = refillPlacements(*mdCoor_G, *mdText_G, HasAnswers);
        const KeptMarks down = refillPlacements(*mdCoor_V, *mdText_V, HasAnswers);
        // The text is only prepared here; it is shown at the end, when the page and its picture
        // are set up behind the dialog.
        if (!across.dropped.isEmpty() || !down.dropped.isEmpty())
            dropped = droppedMarksMessage(across, down);
    } else {
        FillCoordinates();
    }
    field().chooseDirection(Direction::Across);
    // Called directly so that the grid's list and the pending start are reset here without relying
    // on chooseDirection to trigger the click handler.
    WordTypeClick(nullptr);
    mdCoor_GAfterScroll(mdCoor_G);
    startPictureHelper();
    loadPendingPicture();
    if (dropped)
        dialogs().information(*dropped);
}

// Each list is filled from the clues of its own direction. Row k of a list must stand for row k of
// its clue table: placedAnswers pairs them by position when it looks for crossing conflicts.
void TMainForm::FillCoordinates() {
    fillPlacements(*mdCoor_G, *mdText_G, HasAnswers);
    fillPlacements(*mdCoor_V, *mdText_V, HasAnswers);
}

// The selector is 0 for across, 1 for down and 2 for both; any other value clears neither list.
void TMainForm::ClearCoordinates(quint8 selector) {
    if (selector == 0 || selector == 2)
        clearPlacements(*mdCoor_G, HasAnswers);
    if (selector == 1 || selector == 2)
        clearPlacements(*mdCoor_V, HasAnswers);
    // Clearing may leave the hint and a pending start out of date, so the chosen direction's
    // scroll handler is run by hand.
    if (const std::optional<Direction> chosen = field().chosenDirection())
        afterScroll(*chosen);
}

// Clears the list of the chosen direction and leaves the other alone. With no direction chosen it
// returns without asking.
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
    // Without a current row there is no word to act on; a negative index means none is selected.
    if (list.isEmpty() || list.currentRow() < 0)
        return;
    removePlacement(list, HasAnswers);
}

// Also called from the page's entry with a null sender, so the argument must stay unused.
void TMainForm::WordTypeClick(QObject*) {
    if (const std::optional<Direction> chosen = field().chosenDirection()) {
        dsCoor->setDataSet(&coordinates(*chosen));
        afterScroll(*chosen);
    }
    // Stands outside the condition: a start clicked for one direction must not be completed as a
    // word of the other, even when no direction is chosen now.
    StartX = -1;
    fieldMarksChanged();
}

// Runs the handler that a row move would run, for changes that need the same refresh without a
// move.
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

// A snapshot built anew on each call, conflicts included, so the window has to ask again after a
// change; fieldMarksChanged is its cue.
FieldMarks TMainForm::fieldMarks() const {
    FieldMarks marks;
    marks.across = placedWords(*mdCoor_G);
    marks.down = placedWords(*mdCoor_V);
    marks.currentRowG = mdCoor_G->currentRow();
    marks.currentRowV = mdCoor_V->currentRow();
    marks.conflicts = CrossingCells();
    // -1 in StartX means no start is pending, and StartY has no meaning then.
    if (StartX != -1)
        marks.pendingStart = Cell{StartX, StartY};
    return marks;
}

MemTable& TMainForm::coordinates(Direction direction) const {
    return direction == Direction::Across ? *mdCoor_G : *mdCoor_V;
}

// A start in either direction is enough.
bool TMainForm::HasCoordinates() {
    return hasStart(*mdCoor_G) || hasStart(*mdCoor_V);
}

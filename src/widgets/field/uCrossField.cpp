// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/field/uCrossField.h"

#include "logic/field/Overlay.h"
#include "logic/field/Placement.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/CutReading.h"
#include "logic/gridreading/GridReading.h"
#include "logic/gridreading/Marking.h"
#include "widgets/field/FieldTexts.h"
#include "widgets/field/FieldWindowHost.h"
#include "widgets/platform/FileDrop.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/InBackground.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/StatusText.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include <variant>

TCrossFieldForm* CrossFieldForm = nullptr;

namespace {
constexpr int TopBandHeight = 65;
constexpr int StatusBarHeight = 19;
constexpr int CountGroupWidth = 257;
constexpr int CaptionRowHeight = 18;

// The count of cells of the stored (or whole-picture) size that fit the picture, brought into
// the count edit's range. A count that had to be brought into range makes the cell size the
// picture size divided by it, as a count change would, so that the cells drawn, the cells
// clicked and the count shown agree.
void deriveCount(int pictureSize, const TSpinEdit& edit, int& count, double& cellSize) {
    // The stored size is at least 1, so the truncated divisor is never 0.
    const int derived = pictureSize / qMax(1, int(cellSize));
    count = qBound(edit.minValue(), derived, edit.maxValue());
    if (count != derived)
        cellSize = double(pictureSize) / count;
}

// "Разметить" up to its plan. A large picture takes a while to read: the reading runs in the
// background with the waiting box. When the grid may be cut out, `acceptCut` is asked on this
// thread and the marking goes on in the background. Nothing when the user pressed "Отмена".
std::optional<Marking> markInBackground(Dialogs& dialogs, const QImage& picture,
                                        std::optional<PlainReading> plain,
                                        const QList<ClueEntry>& across,
                                        const QList<ClueEntry>& down,
                                        const std::function<bool(const GridReading&)>& acceptCut) {
    const auto markOn = [picture, across, down](GridReading first, bool cutAccepted) {
        return markReading(picture, std::move(first), across, down,
                           [cutAccepted](const GridReading&) { return cutAccepted; });
    };
    using Step = std::variant<GridReading, Marking>;
    std::optional<Step> step =
        inBackground(dialogs, MarkingProgressText, [picture, plain = std::move(plain), markOn] {
            GridReading first = plain ? readGridFrom(picture, *plain) : readGrid(picture);
            if (cutOffered(first))
                return Step(std::move(first));
            return Step(markOn(std::move(first), false));
        });
    if (!step)
        return std::nullopt;
    if (Marking* marking = std::get_if<Marking>(&*step))
        return std::move(*marking);
    const bool cutAccepted = acceptCut(std::get<GridReading>(*step));
    return inBackground(dialogs, MarkingProgressText,
                        [first = std::get<GridReading>(std::move(*step)), markOn,
                         cutAccepted]() mutable { return markOn(std::move(first), cutAccepted); });
}

} // namespace

TCrossFieldForm::TCrossFieldForm(Dialogs& dialogs, FieldWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs), host_(host) {
    setObjectName(QStringLiteral("CrossFieldForm"));
    setWindowTitle(QStringLiteral("Изображение поля кроссворда"));
    setFont(fonts::msSansSerif(11));
    // Closing this window only hides it; the main window alone ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(530, 150);
    resize(initialGeometry().size());
    move(initialGeometry().topLeft());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(TopBandHeight);
    layout->addWidget(Panel1);
    createDirectionGroup();
    createCountGroup();
    createPicture();
    layout->addWidget(ScrollBox1, 1);
    createStatusBar();
    layout->addWidget(sbCrossField);
    layoutTopBand();

    // A picture file dropped anywhere on the window is loaded as the open button would.
    acceptFileDrops(this, [this](const QStringList& files) {
        guarded(dialogs_, [&] { host_.loadDroppedPictures(files); });
    });
}

QRect TCrossFieldForm::initialGeometry() {
    // 587 x 524 outside with an ordinary frame.
    return {667, 23, 579, 497};
}

void TCrossFieldForm::createDirectionGroup() {
    rgWordType = new TRadioGroup(QStringLiteral(" Расположение слов "),
                                 {QStringLiteral("По горизонтали"), QStringLiteral("По вертикали")},
                                 2, Panel1);
    rgWordType->setObjectName(QStringLiteral("rgWordType"));
    rgWordType->setGeometry(4, 2, 253, 58);

    cbShowMarks = new QCheckBox(QStringLiteral("Показывать разметку"));
    cbShowMarks->setObjectName(QStringLiteral("cbShowMarks"));
    cbShowMarks->setToolTip(
        QStringLiteral("Показывает на изображении клетки и отмеченные слова-ответы"));
    cbShowMarks->setChecked(true);
    connect(cbShowMarks, &QCheckBox::toggled, this, [this] { marksChanged(); });

    // The marking of the words, in the free part of the direction selector's caption row: the
    // count group's row has room for "Определить" only, and the window's smallest width leaves
    // no room between the groups.
    btMark = new QPushButton(QStringLiteral("Разметить"), Panel1);
    btMark->setObjectName(QStringLiteral("btMark"));
    btMark->setToolTip(QStringLiteral(
        "Находит на изображении слова сетки, определяет количество клеток и отмечает все "
        "слова-ответы по их номерам; что не удалось отметить, будет названо"));
    {
        const int width = btMark->sizeHint().width();
        btMark->setGeometry(rgWordType->x() + rgWordType->width() - width - 4, 2, width,
                            CaptionRowHeight);
    }
    connect(btMark, &QPushButton::clicked, this,
            [this] { guarded(dialogs_, [this] { btMarkClick(btMark); }); });
}

void TCrossFieldForm::createCountGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral(" Количество клеток по "), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label16 = new QLabel(QStringLiteral("Горизонтали"), GroupBox1);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setGeometry(10, 26, 66, 16);
    seCount_G = new TSpinEdit(GroupBox1);
    seCount_G->setObjectName(QStringLiteral("seCount_G"));
    seCount_G->setGeometry(76, 22, 49, 22);
    seCount_G->setAccessibleName(QStringLiteral("Горизонтали"));
    Label9 = new QLabel(QStringLiteral("Вертикали"), GroupBox1);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setGeometry(136, 26, 60, 16);
    seCount_V = new TSpinEdit(GroupBox1);
    seCount_V->setObjectName(QStringLiteral("seCount_V"));
    seCount_V->setGeometry(196, 22, 49, 22);
    seCount_V->setAccessibleName(QStringLiteral("Вертикали"));
    for (TSpinEdit* s : {seCount_G, seCount_V}) {
        s->setRange(1, 100);
        s->setValue(1);
    }
    connect(seCount_G, &TSpinEdit::changed, this,
            [this] { guarded(dialogs_, [this] { seCount_GChange(seCount_G); }); });
    connect(seCount_V, &TSpinEdit::changed, this,
            [this] { guarded(dialogs_, [this] { seCount_VChange(seCount_V); }); });
    Label16->setBuddy(seCount_G);
    Label9->setBuddy(seCount_V);

    btDetect = new QPushButton(QStringLiteral("Определить"), GroupBox1);
    btDetect->setObjectName(QStringLiteral("btDetect"));
    btDetect->setToolTip(QStringLiteral(
        "Определяет количество клеток по горизонтали и вертикали по линиям сетки на изображении"));
    connect(btDetect, &QPushButton::clicked, this,
            [this] { guarded(dialogs_, [this] { btDetectClick(btDetect); }); });

    {
        const int width = qMax(80, btDetect->sizeHint().width());
        btDetect->setGeometry(CountGroupWidth - width - 8, 0, width, CaptionRowHeight);
    }
}

void TCrossFieldForm::createPicture() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iCrossWord = new TImage;
    iCrossWord->setObjectName(QStringLiteral("iCrossWord"));
    iCrossWord->setAccessibleName(windowTitle());
    iCrossWord->setOverlayPainter([this](QPainter& painter) {
        paintMarks(painter);
        paintCursor(painter);
    });
    // The picture, not the area around it, takes the focus: its keyboard cursor marks the
    // words without a mouse.
    iCrossWord->setFocusPolicy(Qt::StrongFocus);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    iCrossWord->installEventFilter(this);
    ScrollBox1->setWidget(iCrossWord);
    connect(iCrossWord, &TImage::buttonGoingDown, this, [this] { viewAtPress_ = pressView(); });
    // The keyboard goes on from the cell clicked last; a mouse user sees no cursor.
    connect(iCrossWord, &TImage::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                cursorShown_ = false;
                if (ImageLoaded && button == Qt::LeftButton)
                    moveCursor(cellAt(x, y, Geometry.CellWidth, Geometry.CellHeight));
            });
    connect(iCrossWord, &TImage::mouseMove, this,
            [this](Qt::KeyboardModifiers shift, int x, int y) {
                iCrossWordMouseMove(iCrossWord, shift, x, y);
            });
}

void TCrossFieldForm::createStatusBar() {
    sbCrossField = new QStatusBar(this);
    sbCrossField->setObjectName(QStringLiteral("sbCrossField"));
    sbCrossField->setFixedHeight(StatusBarHeight);
    sbCrossField->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        sbCrossFieldPanels[i] = new QLabel(sbCrossField);
        sbCrossFieldPanels[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        sbCrossFieldPanels[i]->setFixedWidth(50);
        sbCrossFieldPanels[i]->setFrameShape(QFrame::StyledPanel);
        sbCrossField->addWidget(sbCrossFieldPanels[i]);
    }
    sbCrossFieldStatus = new TStatusText(sbCrossField);
    sbCrossFieldStatus->setObjectName(QStringLiteral("sbCrossFieldStatus"));
    sbCrossFieldStatus->setWordWrap(false);
    sbCrossField->addWidget(sbCrossFieldStatus, 1);
    // A view option, at the right end of the status bar where the band's controls stay clear.
    sbCrossField->addPermanentWidget(cbShowMarks);
}

TCrossFieldForm::~TCrossFieldForm() {
    // The controls outlive this part of the window while it is destroyed: a spin edit that
    // loses the focus then must not reach the handlers any more.
    for (QObject* control : {static_cast<QObject*>(seCount_G), static_cast<QObject*>(seCount_V),
                             static_cast<QObject*>(rgWordType), static_cast<QObject*>(iCrossWord),
                             static_cast<QObject*>(cbShowMarks), static_cast<QObject*>(btDetect),
                             static_cast<QObject*>(btMark)})
        control->disconnect(this);
    // The picture's marks and its cursor are read from this part of the window too.
    iCrossWord->setOverlayPainter({});
    iCrossWord->removeEventFilter(this);
}

void TCrossFieldForm::layoutTopBand() {
    // The count group keeps to the top right corner of the band.
    GroupBox1->setGeometry(Panel1->width() - CountGroupWidth - 4, 2, CountGroupWidth, 58);
}

void TCrossFieldForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTopBand();
}

void TCrossFieldForm::iCrossWordMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    if (!ImageLoaded)
        return;
    showCell(cellAt(X, Y, Geometry.CellWidth, Geometry.CellHeight));
}

void TCrossFieldForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(dialogs_, [this] { FormActivate(this); });
}

void TCrossFieldForm::FormActivate(QObject*) {
    if (routed_)
        return;
    routed_ = true;
    connect(rgWordType, &TRadioGroup::clicked, this,
            [this] { guarded(dialogs_, [this] { host_.WordTypeClick(rgWordType); }); });
    connect(iCrossWord, &TImage::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                // The press took the focus from a count whose text then changed (brought into
                // range, or put back after No): the user clicked on a grid that is not there
                // any more, so the click places nothing.
                const bool changed = viewAtPress_ && *viewAtPress_ != pressView();
                viewAtPress_.reset();
                if (changed)
                    return;
                guarded(dialogs_,
                        [&] { host_.CrossWordMouseDown(iCrossWord, button, shift, x, y); });
            });
}

void TCrossFieldForm::showCell(Cell cell) {
    sbCrossFieldPanels[0]->setText(QStringLiteral("  X: ") + QString::number(cell.column));
    sbCrossFieldPanels[1]->setText(QStringLiteral("  Y: ") + QString::number(cell.row));
}

TCrossFieldForm::PressView TCrossFieldForm::pressView() const {
    return {Geometry.CellWidth, Geometry.CellHeight, Geometry.CountG,
            Geometry.CountV,    seCount_G->text(),   seCount_V->text()};
}

void TCrossFieldForm::seCount_GChange(QObject*) {
    countChanged(seCount_G, Geometry.CountG, Geometry.CellWidth, iCrossWord->width());
}

void TCrossFieldForm::seCount_VChange(QObject*) {
    countChanged(seCount_V, Geometry.CountV, Geometry.CellHeight, iCrossWord->height());
}

void TCrossFieldForm::countChanged(TSpinEdit* spin, int& count, double& cellSize, int pictureSize) {
    const int value = spin->value();
    // A text outside the range while the user types waits until the spin edit brings itself
    // back into the range: no count of 0, no negative cell size.
    if (value < spin->minValue() || value > spin->maxValue())
        return;
    if (value == count)
        return;
    if (!startsMayGo()) {
        spin->setValue(count);
        return;
    }
    count = value;
    cellSize = double(pictureSize) / count;
    // The unclear cells were read with the counts before.
    unclear_.clear();
    host_.ClearCoordinates(2);
    marksChanged();
}

bool TCrossFieldForm::cropAccepted(const std::optional<GridGeometry>& grid) {
    const bool rectified = grid && grid->perspective;
    return dialogs_.question(rectified ? GridStraightenQuestion : GridCropQuestion) == Answer::Yes;
}

bool TCrossFieldForm::startsMayGo() {
    return !host_.HasCoordinates() || dialogs_.question(DeleteStartsQuestion) == Answer::Yes;
}

void TCrossFieldForm::showGridOnly(const QImage& grid) {
    // Only what is shown changes: the file and its path stay as they were.
    unclear_.clear();
    iCrossWord->setPicture(grid);
    Geometry.CellWidth = double(iCrossWord->width()) / Geometry.CountG;
    Geometry.CellHeight = double(iCrossWord->height()) / Geometry.CountV;
    marksChanged();
}

bool TCrossFieldForm::setCounts(const GridCounts& counts) {
    seCount_G->setValue(counts.across);
    // Refused: the down count is not offered again with the same question.
    if (Geometry.CountG != counts.across)
        return false;
    seCount_V->setValue(counts.down);
    return Geometry.CountV == counts.down;
}

const PlainReading& TCrossFieldForm::plainOf(const QImage& picture) {
    if (!plain_ || plain_->picture != picture.cacheKey())
        plain_ = Plain{picture.cacheKey(), plainReading(picture)};
    return plain_->reading;
}

std::optional<PlainReading> TCrossFieldForm::plainRead(const QImage& picture) const {
    if (!plain_ || plain_->picture != picture.cacheKey())
        return std::nullopt;
    return plain_->reading;
}

void TCrossFieldForm::btDetectClick(QObject*) {
    if (!ImageLoaded || !iCrossWord->hasPicture()) {
        dialogs_.error(NoPictureMessage);
        return;
    }
    // The cell geometry measures from the picture's edges: counts of a picture with margins
    // would put every click in the wrong cell.
    const CutReading<GridSearch> found = readOfferingCut(
        iCrossWord->picture(),
        [this](const QImage& picture) { return searchGridFrom(picture, plainOf(picture)); },
        [this](const auto& r) { return cropAccepted(geometryOf(r)); });
    if (found.declined) {
        dialogs_.information(GridMarginsMessage);
        return;
    }
    if (!found.fits()) {
        dialogs_.error(found.cut                                               ? CutFailedMessage
                       : found.reading.error == GridReadError::RunsPastPicture ? GridRunsPastMessage
                                                                               : NoGridMessage);
        return;
    }
    if (found.cut) {
        // The cells move with the picture, so the starts recorded on it go first.
        if (!startsMayGo())
            return;
        host_.ClearCoordinates(2);
        showGridOnly(found.picture);
    }
    setCounts(found.reading.geometry->counts);
}

void TCrossFieldForm::btMarkClick(QObject*) {
    sbCrossFieldStatus->clear();
    if (!ImageLoaded || !iCrossWord->hasPicture()) {
        dialogs_.error(NoPictureMessage);
        return;
    }
    const QImage picture = iCrossWord->picture();
    const std::optional<Marking> outcome =
        markInBackground(dialogs_, picture, plainRead(picture),
                         host_.clueEntries(Direction::Across), host_.clueEntries(Direction::Down),
                         [this](const GridReading& r) { return cropAccepted(r.geometry); });
    if (!outcome)
        return;
    const Marking& marking = *outcome;
    switch (marking.refusal) {
    case MarkingRefusal::None:
        break;
    case MarkingRefusal::CutDeclined:
        dialogs_.information(MarkingNeedsCropMessage);
        return;
    case MarkingRefusal::Reading:
        dialogs_.error(gridReadingMessage(marking.reading));
        return;
    case MarkingRefusal::CutFailed:
        dialogs_.error(CutFailedMessage);
        return;
    }
    if (!startsMayGo())
        return;
    // Agreed to: the count change that follows finds no start to ask about.
    host_.ClearCoordinates(2);
    if (marking.cut)
        showGridOnly(marking.picture);
    if (!setCounts(marking.counts))
        return;
    host_.placePlannedWords(marking.plan.placements);
    unclear_ = marking.plan.uncertain;
    marksChanged();
    const FieldMarks marks = host_.fieldMarks();
    int marked = 0;
    for (const QList<PlacedWord>* list : {&marks.across, &marks.down}) {
        for (const PlacedWord& w : *list)
            marked += w.x ? 1 : 0;
    }
    sbCrossFieldStatus->announce(
        markedWordsText(marked, int(marks.across.size() + marks.down.size())));
    if (!marking.plan.complete())
        dialogs_.information(planReport(marking.plan));
}

std::optional<Direction> TCrossFieldForm::chosenDirection() const {
    switch (rgWordType->itemIndex()) {
    case 0:
        return Direction::Across;
    case 1:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

void TCrossFieldForm::chooseDirection(Direction direction) {
    rgWordType->setItemIndex(direction == Direction::Across ? 0 : 1);
}

OverlayInput TCrossFieldForm::marksInput() const {
    FieldMarks marks = host_.fieldMarks();
    OverlayInput in;
    in.cellWidth = Geometry.CellWidth;
    in.cellHeight = Geometry.CellHeight;
    in.countG = Geometry.CountG;
    in.countV = Geometry.CountV;
    in.across = std::move(marks.across);
    in.down = std::move(marks.down);
    in.chosen = chosenDirection();
    if (in.chosen)
        in.currentRow = *in.chosen == Direction::Across ? marks.currentRowG : marks.currentRowV;
    in.pendingStart = marks.pendingStart;
    // Answer mode: the cells where the across and the down letters disagree, in red.
    in.conflicts = std::move(marks.conflicts);
    in.unclear = unclear_;
    return in;
}

void TCrossFieldForm::paintMarks(QPainter& painter) const {
    if (!ImageLoaded || !cbShowMarks->isChecked())
        return;
    paintOverlay(painter, overlayItems(marksInput()));
}

void TCrossFieldForm::showPicture(const QImage& picture, const CellSizeAdjustment& storedCellSize) {
    unclear_.clear();
    plain_.reset();
    iCrossWord->setPicture(picture);
    cursor_ = {1, 1};
    sbCrossFieldStatus->clear();
    Geometry.CellWidth = picture.width();
    Geometry.CellHeight = picture.height();
    if (storedCellSize)
        storedCellSize(Geometry.CellWidth, Geometry.CellHeight);
    deriveCount(picture.width(), *seCount_G, Geometry.CountG, Geometry.CellWidth);
    deriveCount(picture.height(), *seCount_V, Geometry.CountV, Geometry.CellHeight);
    // The counts already equal what the spin edits will show, so their change events find
    // nothing to do and ask nothing: the caller clears the lists anyway.
    seCount_G->setValue(Geometry.CountG);
    seCount_V->setValue(Geometry.CountV);
}

void TCrossFieldForm::pictureLoaded() {
    ImageLoaded = true;
    marksChanged();
    showWindow();
    seCount_G->setFocus(Qt::OtherFocusReason);
}

void TCrossFieldForm::startOver() {
    ImageLoaded = false;
    unclear_.clear();
    plain_.reset();
    Geometry.CountG = 1;
    Geometry.CountV = 1;
}

QString TCrossFieldForm::hint() const {
    return iCrossWord->hint();
}

void TCrossFieldForm::setHint(const QString& hint) {
    iCrossWord->setHint(hint);
    describeCursor();
}

void TCrossFieldForm::marksChanged() {
    // The counts may have become smaller.
    cursor_ = withinCounts(cursor_);
    describeCursor();
    iCrossWord->update();
}

void TCrossFieldForm::showWindow() {
    show();
    raise();
    activateWindow();
}

void TCrossFieldForm::hideWindow() {
    hide();
}

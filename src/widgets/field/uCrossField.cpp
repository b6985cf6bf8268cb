#include "widgets/field/uCrossField.h"

#include "logic/field/Overlay.h"
#include "logic/field/Placement.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"
#include "widgets/field/FieldTexts.h"
#include "widgets/field/FieldWindowHost.h"
#include "widgets/platform/FileDrop.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

TCrossFieldForm* CrossFieldForm = nullptr;

namespace {
constexpr int TopBandHeight = 65;
constexpr int StatusBarHeight = 19;
constexpr int CountGroupWidth = 257;
constexpr int CaptionRowHeight = 18;

const QString NoPictureMessage = QStringLiteral("Сначала загрузите изображение поля кроссворда.");
const QString StartsQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");
// After No to the crop question the words are left to the clicks.
const QString MarkingNeedsCropMessage =
    QStringLiteral("Слова не размечены: разметить их по изображению можно, только обрезав его по "
                   "границам сетки.");
// The grid cut out still does not fill its picture: the picture is left as it was.
const QString CutFailedMessage = QStringLiteral(
    "Сетку не удалось точно вырезать из изображения. Изображение оставлено без изменений.");
const QString NoGridMessage =
    QStringLiteral("На изображении не удалось найти правильную сетку клеток. Укажите количество "
                   "клеток вручную.");
} // namespace

void resetFieldGeometry() {
    CellWidth = 0.0;
    CellHeight = 0.0;
    CountG = 1;
    CountV = 1;
    StartX = -1;
    StartY = 0;
}

void fieldMarksChanged() {
    if (CrossFieldForm != nullptr)
        CrossFieldForm->iCrossWord->update();
}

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
    // 587 x 524 outside with an ordinary frame.
    resize(579, 497);
    move(667, 23);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(TopBandHeight);
    layout->addWidget(Panel1);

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
    connect(cbShowMarks, &QCheckBox::toggled, this, [] { fieldMarksChanged(); });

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

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    iCrossWord = new TImage;
    iCrossWord->setObjectName(QStringLiteral("iCrossWord"));
    iCrossWord->setAccessibleName(windowTitle());
    iCrossWord->setOverlayPainter([this](QPainter& painter) { paintMarks(painter); });
    ScrollBox1->setWidget(iCrossWord);
    connect(iCrossWord, &TImage::buttonGoingDown, this, [this] { viewAtPress_ = pressView(); });
    connect(iCrossWord, &TImage::mouseMove, this,
            [this](Qt::KeyboardModifiers shift, int x, int y) {
                iCrossWordMouseMove(iCrossWord, shift, x, y);
            });
    layout->addWidget(ScrollBox1, 1);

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
    // A view option, at the right end of the status bar where the band's controls stay clear.
    sbCrossField->addPermanentWidget(cbShowMarks);
    layout->addWidget(sbCrossField);
    layoutTopBand();

    // A picture file dropped anywhere on the window is loaded as the open button would.
    acceptFileDrops(this, [this](const QStringList& files) {
        guarded(dialogs_, [&] { host_.loadDroppedPictures(files); });
    });
}

TCrossFieldForm::~TCrossFieldForm() {
    // The controls outlive this part of the window while it is destroyed: a spin edit that
    // loses the focus then must not reach the handlers any more.
    for (QObject* control : {static_cast<QObject*>(seCount_G), static_cast<QObject*>(seCount_V),
                             static_cast<QObject*>(rgWordType), static_cast<QObject*>(iCrossWord),
                             static_cast<QObject*>(cbShowMarks), static_cast<QObject*>(btDetect),
                             static_cast<QObject*>(btMark)})
        control->disconnect(this);
    // The picture's marks are read from this part of the window too.
    iCrossWord->setOverlayPainter({});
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
    const Cell cell = cellAt(X, Y, CellWidth, CellHeight);
    sbCrossFieldPanels[0]->setText(QStringLiteral("  X: ") + QString::number(cell.column));
    sbCrossFieldPanels[1]->setText(QStringLiteral("  Y: ") + QString::number(cell.row));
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

TCrossFieldForm::PressView TCrossFieldForm::pressView() const {
    return {CellWidth, CellHeight, CountG, CountV, seCount_G->text(), seCount_V->text()};
}

void TCrossFieldForm::seCount_GChange(QObject*) {
    countChanged(seCount_G, CountG, CellWidth, iCrossWord->width());
}

void TCrossFieldForm::seCount_VChange(QObject*) {
    countChanged(seCount_V, CountV, CellHeight, iCrossWord->height());
}

void TCrossFieldForm::countChanged(TSpinEdit* spin, int& count, double& cellSize, int pictureSize) {
    const int value = spin->value();
    // A text outside the range while the user types waits until the spin edit brings itself
    // back into the range: no count of 0, no negative cell size.
    if (value < spin->minValue() || value > spin->maxValue())
        return;
    if (value == count)
        return;
    if (host_.HasCoordinates() &&
        dialogs_.question(QStringLiteral(
            "Все введенные координаты начала слов будут удалены. Вы уверены?")) != Answer::Yes) {
        spin->setValue(count);
        return;
    }
    count = value;
    cellSize = double(pictureSize) / count;
    host_.ClearCoordinates(2);
    fieldMarksChanged();
}

bool TCrossFieldForm::cropAccepted() {
    return dialogs_.question(GridCropQuestion) == Answer::Yes;
}

bool TCrossFieldForm::startsMayGo() {
    return !host_.HasCoordinates() || dialogs_.question(StartsQuestion) == Answer::Yes;
}

void TCrossFieldForm::showGridOnly(const QImage& grid) {
    // Only what is shown changes: the file and its path stay as they were.
    iCrossWord->setPicture(grid);
    CellWidth = double(iCrossWord->width()) / CountG;
    CellHeight = double(iCrossWord->height()) / CountV;
    fieldMarksChanged();
}

bool TCrossFieldForm::setCounts(const GridCounts& counts) {
    seCount_G->setValue(counts.across);
    // Refused: the down count is not offered again with the same question.
    if (CountG != counts.across)
        return false;
    seCount_V->setValue(counts.down);
    return CountV == counts.down;
}

void TCrossFieldForm::btDetectClick(QObject*) {
    if (!ImageLoaded || !iCrossWord->hasPicture()) {
        dialogs_.error(NoPictureMessage);
        return;
    }
    const QImage picture = iCrossWord->picture();
    std::optional<GridGeometry> geometry = findGrid(picture);
    if (!geometry) {
        dialogs_.error(NoGridMessage);
        return;
    }
    if (!geometry->fillsPicture()) {
        // The cell geometry measures from the picture's edges: counts of a picture with margins
        // would put every click in the wrong cell.
        if (!cropAccepted()) {
            dialogs_.information(GridMarginsMessage);
            return;
        }
        const QImage grid = straightenedGrid(picture, *geometry);
        geometry = findGrid(grid);
        if (!geometry || !geometry->fillsPicture()) {
            dialogs_.error(CutFailedMessage);
            return;
        }
        // The cells move with the picture, so the starts recorded on it go first.
        if (!startsMayGo())
            return;
        host_.ClearCoordinates(2);
        showGridOnly(grid);
    }
    setCounts(geometry->counts);
}

void TCrossFieldForm::btMarkClick(QObject*) {
    if (!ImageLoaded || !iCrossWord->hasPicture()) {
        dialogs_.error(NoPictureMessage);
        return;
    }
    QImage picture = iCrossWord->picture();
    GridReading reading = readGrid(picture);
    bool cut = false;
    if (reading.geometry && !reading.geometry->fillsPicture()) {
        if (!cropAccepted()) {
            dialogs_.information(MarkingNeedsCropMessage);
            return;
        }
        picture = straightenedGrid(picture, *reading.geometry);
        reading = readGrid(picture);
        cut = true;
    }
    if (!reading.ok()) {
        dialogs_.error(gridReadingMessage(reading));
        return;
    }
    // The cut grid is measured from its own edges; one that still does not fill its picture
    // would place every word in the wrong cells.
    if (!reading.geometry || !reading.geometry->fillsPicture()) {
        dialogs_.error(CutFailedMessage);
        return;
    }
    const GridCounts counts = reading.geometry->counts;
    const WordPlan plan = planWords(reading.cells, host_.clueEntries(Direction::Across),
                                    host_.clueEntries(Direction::Down));
    if (!startsMayGo())
        return;
    // Agreed to: the count change that follows finds no start to ask about.
    host_.ClearCoordinates(2);
    if (cut)
        showGridOnly(picture);
    if (!setCounts(counts))
        return;
    host_.placePlannedWords(plan.placements);
    if (!plan.complete())
        dialogs_.information(planReport(plan));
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
    in.cellWidth = CellWidth;
    in.cellHeight = CellHeight;
    in.countG = CountG;
    in.countV = CountV;
    in.across = std::move(marks.across);
    in.down = std::move(marks.down);
    in.chosen = chosenDirection();
    if (in.chosen)
        in.currentRow = *in.chosen == Direction::Across ? marks.currentRowG : marks.currentRowV;
    if (StartX != -1)
        in.pendingStart = Cell{StartX, StartY};
    // Answer mode: the cells where the across and the down letters disagree, in red.
    in.conflicts = std::move(marks.conflicts);
    return in;
}

void TCrossFieldForm::paintMarks(QPainter& painter) const {
    if (!ImageLoaded || !cbShowMarks->isChecked())
        return;
    paintOverlay(painter, overlayItems(marksInput()));
}

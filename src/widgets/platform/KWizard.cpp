// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/KWizard.h"

#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <utility>

namespace {
constexpr int TitleMargin = 4;
constexpr int TitleSubtitleGap = 4;
// The page area of the smallest wizard: a page's header and a few lines below it.
constexpr int SmallestPageArea = 120;
constexpr int ButtonGap = 6;
constexpr int BandRightMargin = 8;

// Holds the pages in the scrolled area, each page as large as the holder.
class PageHolder final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* page : findChildren<TKWizardPage*>(Qt::FindDirectChildrenOnly))
            page->setGeometry(rect());
    }
};
} // namespace

WizardHeader::WizardHeader(bool welcome, QWidget* parent)
    : QWidget(parent), welcome_(welcome), title_(new QLabel(this)), subtitle_(new QLabel(this)) {
    setObjectName(QStringLiteral("header"));
    title_->setObjectName(QStringLiteral("title"));
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    title_->setFont(fonts::msSansSerif(16, true));
    subtitle_->setFont(fonts::msSansSerif(welcome ? 13 : 11));
    subtitle_->setWordWrap(true);
    subtitle_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title_->setAutoFillBackground(false);
    subtitle_->setAutoFillBackground(false);
}

void WizardHeader::relayout() {
    const int margin = welcome_ ? 6 : 4;
    title_->adjustSize();
    title_->move(TitleMargin, TitleMargin);
    const int top = title_->y() + title_->height() + TitleSubtitleGap;
    const int bottom = height() - 4;
    subtitle_->setGeometry(margin, top, qMax(0, width() - 2 * margin), qMax(0, bottom - top));
}

void WizardHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!welcome_) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}

void WizardHeader::resizeEvent(QResizeEvent*) {
    relayout();
}

void WizardHeader::showEvent(QShowEvent*) {
    relayout();
}

TKWizardPage::TKWizardPage(Kind kind, TKWizard* wizard)
    : QWidget(wizard), kind_(kind), header_(new WizardHeader(kind == Kind::Welcome, this)) {
    // The header is created first, so the page's own controls lie above it.
    header_->setGeometry(0, 0, width(), headerHeight_);
    hide();
}

QString TKWizardPage::title() const {
    return header_->titleLabel()->text();
}
void TKWizardPage::setTitle(const QString& title) {
    header_->titleLabel()->setText(title);
    // A hidden page's header is laid out when it is shown: measuring the texts of pages not
    // shown yet would slow the start down.
    if (header_->isVisible())
        header_->relayout();
}
QString TKWizardPage::subtitle() const {
    return header_->subtitleLabel()->text();
}
void TKWizardPage::setSubtitle(const QString& subtitle) {
    header_->subtitleLabel()->setText(subtitle);
}
void TKWizardPage::build() {
    // Taken first: a control the builder reaches before it made it is not built twice.
    if (const std::function<void()> build = std::exchange(builder_, nullptr))
        build();
}

void TKWizardPage::setHeaderHeight(int height) {
    headerHeight_ = height;
    fitHeader();
}

void TKWizardPage::fitHeader() {
    // Fitted again when the page is shown.
    if (!isVisible())
        return;
    // Below the text: a gap of two pixels and the two lines of the header's lower edge.
    constexpr int TextToEdge = 4;
    int height = headerHeight_;
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden() || label->y() >= headerHeight_ || label->text().isEmpty())
            continue;
        height = qMax(height, label->y() + qMin(textHeight(*label), label->height()) + TextToEdge);
    }
    header_->setGeometry(0, 0, width(), height);
}

int TKWizardPage::textHeight(const QLabel& label) {
    Measured& m = measured_[&label];
    if (m.width != label.width() || m.wordWrap != label.wordWrap() || m.text != label.text() ||
        m.font != label.font()) {
        m = {label.text(), label.font(), label.width(), label.wordWrap(),
             label.wordWrap() ? label.heightForWidth(label.width()) : label.sizeHint().height()};
    }
    return m.height;
}

bool TKWizardPage::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The page's labels may move, change size or text after they are made.
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::ChildRemoved:
        measured_.remove(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::LayoutRequest: // a label's text changed
    case QEvent::Show:
    case QEvent::FontChange:
        fitHeader();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TKWizardPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == this && qobject_cast<QLabel*>(watched) != nullptr &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show || event->type() == QEvent::Hide))
        fitHeader();
    return QWidget::eventFilter(watched, event);
}

void TKWizardPage::resizeEvent(QResizeEvent*) {
    fitHeader();
}

TKWizard::TKWizard(QWidget* parent, Dialogs& dialogs, FocusTracker& focus)
    : QWidget(parent), BackButton(new QPushButton(QStringLiteral("< &Назад"), this)),
      NextButton(new QPushButton(QStringLiteral("&Далее >"), this)),
      FinishButton(new QPushButton(QStringLiteral("&Готово"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)),
      pageArea_(new QScrollArea(this)), pageHolder_(new PageHolder), dialogs_(dialogs),
      focus_(focus) {
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab and clicks reach the pages' controls.
    pageArea_->setFocusPolicy(Qt::NoFocus);
    pageArea_->setWidgetResizable(true);
    pageArea_->setWidget(pageHolder_);
    pageArea_->setGeometry(0, 0, width(), pageAreaHeight());
    // Whatever brings the focus to a control of a page (Tab, a mnemonic, a page change, the
    // program), the page scrolls to show it.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { showFocused(now); });
    BackButton->setObjectName(QStringLiteral("BackButton"));
    NextButton->setObjectName(QStringLiteral("NextButton"));
    FinishButton->setObjectName(QStringLiteral("FinishButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // The wizard holds the focus while a page is being changed (given by the program, so no
    // focus policy is needed); a click on an empty spot of a page or of the button band leaves
    // the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {BackButton, NextButton, FinishButton, CancelButton}) {
        b->setAutoDefault(true);
        b->setFixedSize(ButtonWidth, ButtonHeight);
    }
    connect(BackButton, &QPushButton::clicked, this, [this] { pressBack(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { pressNext(); });
    connect(FinishButton, &QPushButton::clicked, this, [this] { pressFinish(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { pressCancel(); });
    FinishButton->hide();
}

void TKWizard::addPage(TKWizardPage* page) {
    page->setParent(pageHolder_);
    page->setGeometry(pageHolder_->rect());
    page->hide();
    pages_.append(page);
}

TKWizardPage* TKWizard::page(int index) const {
    return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

int TKWizard::indexOf(const TKWizardPage* page) const {
    return int(pages_.indexOf(const_cast<TKWizardPage*>(page)));
}

void TKWizard::setActivePage(TKWizardPage* page) {
    setActivePageIndex(indexOf(page));
}

void TKWizard::setActivePageIndex(int index) {
    TKWizardPage* to = page(index);
    if (to == nullptr || index == active_)
        return;
    TKWizardPage* from = activePage();
    if (from != nullptr) {
        focus_.takeFocusOff(from, this);
        if (from->OnExitPage)
            from->OnExitPage(this, to);
        from->hide();
    }
    to->build();
    if (to->OnEnterPage)
        to->OnEnterPage(this, from);
    to->setGeometry(pageHolder_->rect());
    to->show();
    to->raise();
    active_ = index;
    updateButtons();
    // A page is entered at its top, where its instruction is.
    pageArea_->verticalScrollBar()->setValue(0);
    pageArea_->horizontalScrollBar()->setValue(0);
    if (QWidget* first = FocusTracker::firstTabControl(to)) {
        entering_ = true;
        focus_.setActiveControl(first);
        entering_ = false;
    }
    Q_EMIT activePageChanged(index);
}

void TKWizard::updateButtons() {
    const TKWizardPage* p = activePage();
    const WizardButtons visible = p != nullptr ? p->VisibleButtons : WizardButtons{};
    const WizardButtons enabled = p != nullptr ? p->EnabledButtons : WizardButtons{};
    const auto apply = [&](QPushButton* b, WizardButton which) {
        b->setVisible(visible.testFlag(which));
        b->setEnabled(enabled.testFlag(which));
    };
    apply(BackButton, WizardButton::Back);
    apply(NextButton, WizardButton::Next);
    apply(FinishButton, WizardButton::Finish);
    apply(CancelButton, WizardButton::Cancel);
    if (active_ == 0)
        BackButton->setEnabled(false);
    const bool nextIsDefault = NextButton->isVisibleTo(this) && NextButton->isEnabled();
    NextButton->setDefault(nextIsDefault);
    FinishButton->setDefault(!nextIsDefault);
    layoutButtons();
}

bool TKWizard::pageEvent(const TKWizardPage::ButtonEvent& event, QObject* sender) {
    bool stop = false;
    if (event)
        event(sender, stop);
    return !stop;
}

void TKWizard::pressBack() {
    guarded(dialogs_, [this] {
        TKWizardPage* p = activePage();
        if (p == nullptr || !BackButton->isVisibleTo(this) || !BackButton->isEnabled())
            return;
        if (pageEvent(p->OnBackButtonClick, BackButton))
            setActivePageIndex(active_ - 1);
    });
}

void TKWizard::pressNext() {
    guarded(dialogs_, [this] {
        TKWizardPage* p = activePage();
        if (p == nullptr || !NextButton->isVisibleTo(this) || !NextButton->isEnabled())
            return;
        if (pageEvent(p->OnNextButtonClick, NextButton))
            setActivePageIndex(active_ + 1);
    });
}

void TKWizard::pressFinish() {
    guarded(dialogs_, [this] {
        if (!FinishButton->isVisibleTo(this) || !FinishButton->isEnabled())
            return;
        if (OnFinishButtonClick)
            OnFinishButtonClick(FinishButton);
    });
}

void TKWizard::pressCancel() {
    guarded(dialogs_, [this] {
        if (!CancelButton->isVisibleTo(this) || !CancelButton->isEnabled())
            return;
        if (OnCancelButtonClick)
            OnCancelButtonClick(CancelButton);
    });
}

bool TKWizard::handleDialogKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (NextButton->isVisibleTo(this) && NextButton->isEnabled())
            pressNext();
        else
            pressFinish();
        return true;
    case Qt::Key_Escape:
        pressCancel();
        return true;
    default:
        return false;
    }
}

void TKWizard::setPageAreaMinimum(const QSize& size) {
    pageHolder_->setMinimumSize(size);
}

QSize TKWizard::minimumSizeHint() const {
    // The band's own buttons at its right end, after whatever else stands in the band.
    int left = 0;
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w == pageArea_ || w == BackButton || w == NextButton ||
            w == FinishButton || w == CancelButton)
            continue;
        left = qMax(left, w->geometry().right() + 1 + ButtonGap);
    }
    return {left + 3 * ButtonWidth + ButtonGap + BandRightMargin,
            SmallestPageArea + ButtonBandHeight};
}

QSize TKWizard::sizeWithin(const QSize& room) const {
    const QSize pages = pageHolder_->minimumSize();
    const QSize own(pages.width(), pages.height() + ButtonBandHeight);
    const int bar = pageArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pageArea_);
    QSize size = own.boundedTo(room);
    if (size.height() < own.height())
        size.setWidth(qMin(room.width(), own.width() + bar));
    if (size.width() < own.width())
        size.setHeight(qMin(room.height(), own.height() + bar));
    return size.expandedTo(minimumSizeHint());
}

void TKWizard::showFocused(QWidget* widget) {
    if (widget == nullptr || !pageHolder_->isAncestorOf(widget))
        return;
    // The whole control where it fits, else its top left corner (Qt's own ensureWidgetVisible
    // would show an edit's text cursor alone); as a page is entered, only its top lines, so
    // that the page's top stays in view where it can.
    const QRect r(widget->mapTo(pageHolder_, QPoint()), widget->size());
    const int shown = entering_ ? qMin(r.height(), 3 * widget->fontMetrics().height()) : r.height();
    // The point just past its lower right corner at the viewport's edge shows the corner.
    pageArea_->ensureVisible(r.x() + r.width(), r.y() + shown, 0, 0);
    pageArea_->ensureVisible(r.left(), r.top(), 0, 0);
}

void TKWizard::layoutButtons() {
    const int y = height() - ButtonHeight - 5;
    const int cancelX = width() - BandRightMargin - ButtonWidth;
    const int nextX = cancelX - ButtonGap - ButtonWidth;
    CancelButton->move(cancelX, y);
    NextButton->move(nextX, y);
    FinishButton->move(nextX, y);
    BackButton->move(nextX - ButtonWidth, y);
}

void TKWizard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int y = pageAreaHeight();
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, y, width(), y);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, y + 1, width(), y + 1);
}

void TKWizard::resizeEvent(QResizeEvent* event) {
    pageArea_->setGeometry(0, 0, width(), pageAreaHeight());
    // Controls placed in the band keep to its bottom edge, as its own buttons do.
    const QSize old = event->oldSize();
    if (old.isValid() && old.height() != height()) {
        const int oldBand = old.height() - ButtonBandHeight;
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && w != pageArea_ && w->y() >= oldBand)
                w->move(w->x(), w->y() + height() - old.height());
        }
    }
    layoutButtons();
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    const int rows = columns > 0 ? int((items.size() + columns - 1) / columns) : 1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        b->installEventFilter(this);
        layout->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : i);
    }
    // Exclusive, yet no item is chosen until the program or the user chooses one. Reacting to
    // the check itself, not to the click, covers every way of choosing (a toggle from an
    // assistive tool clicks nothing) and leaves out a click on the item already chosen.
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !setting_)
            Q_EMIT clicked();
    });
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    setting_ = true;
    QAbstractButton* chosen = group_->button(index);
    if (chosen != nullptr) {
        chosen->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group keeps its checked button: "none" needs the rule lifted briefly.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
    setting_ = false;
}

QRadioButton* TRadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::count() const {
    return int(group_->buttons().size());
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    // The arrows go through the items in their order, wrapping, and choose the item reached, as
    // on any radio group; Qt's own arrow handling goes by position and would not reach an item
    // beside the focused one with Up or Down.
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QGroupBox::eventFilter(watched, event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return QGroupBox::eventFilter(watched, event);
    }
    auto* from = qobject_cast<QAbstractButton*>(watched);
    const int n = count();
    const int at = from != nullptr ? group_->id(from) : -1;
    if (at < 0 || n == 0)
        return QGroupBox::eventFilter(watched, event);
    for (int i = 1; i <= n; ++i) {
        QAbstractButton* next = group_->button(((at + step * i) % n + n) % n);
        if (next != nullptr && next->isEnabled() && next->isVisibleTo(this)) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            next->click();
            return true;
        }
    }
    return true;
}

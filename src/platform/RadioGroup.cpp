/*
 * Lays radio buttons out in a grid and keeps at most one checked by its own code, the item's index
 * being its button group id.
 */
#include "platform/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, filled downwards, so item 3 lands
    // in row 0, column 1.
    const int rows = columns > 0 ? int((items.size() + columns - 1) / columns) : 1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        layout->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : i);
    }
    // No item is chosen until the program or the user chooses one.
    group_->setExclusive(false);
    // The group is not exclusive, so setItemIndex unchecks the others; setChecked raises no
    // idClicked, so this does not recurse.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        setItemIndex(id);
        Q_EMIT clicked();
    });
}

int TRadioGroup::itemIndex() const {
    for (QAbstractButton* b : group_->buttons()) {
        if (b->isChecked())
            return group_->id(b);
    }
    return -1;
}

// An index no button has, such as -1, clears the choice.
void TRadioGroup::setItemIndex(int index) {
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(group_->id(b) == index);
}

QRadioButton* TRadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int TRadioGroup::count() const {
    return int(group_->buttons().size());
}

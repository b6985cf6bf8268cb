// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/SpinEdit.h"

#include <QAccessible>
#include <QLineEdit>

#include <limits>

// Edits a whole number that is stored nowhere but in the text of the line edit: value parses it
// and setValue writes it. Typing, stepping and setting therefore all meet in the textChanged
// connection, which informs accessibility and then emits changed. Setting and stepping obey the
// range at once, typed text only when focusOutEvent runs.
TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, value());
            QAccessible::updateAccessibility(&event);
        }
        Q_EMIT changed();
    });
    lineEdit()->setText(QString::number(min_));
}

void TSpinEdit::setRange(int min, int max) {
    min_ = min;
    // An inverted range collapses to `min`, which keeps min_ <= max_ for clamp and qBound. The
    // shown text is not adjusted.
    max_ = max < min ? min : max;
}

int TSpinEdit::value() const {
    bool ok = false;
    // Parsing in 64 bits lets a number too large for int saturate: 3000000000 reads as 2147483647.
    // Text beyond 64 bits fails to parse and reads as min_.
    const qlonglong v = lineEdit()->text().trimmed().toLongLong(&ok);
    if (!ok)
        return min_;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

void TSpinEdit::setValue(int value) {
    const QString text = QString::number(clamp(value));
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

QString TSpinEdit::text() const {
    return lineEdit()->text();
}

void TSpinEdit::stepBy(int steps) {
    // Clamped before stepping: with 0 to 100 and 250 typed, one step down gives 99. The 64-bit sum
    // cannot overflow near the limits of int.
    const qlonglong next = qlonglong(clamp(value())) + steps;
    setValue(int(qBound(qlonglong(min_), next, qlonglong(max_))));
    selectAll();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Digits with an optional leading minus; anything may be typed within that.
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == QLatin1Char('-')))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    const int v = value();
    StepEnabled e = StepNone;
    if (v < max_)
        e |= StepUpEnabled;
    if (v > min_)
        e |= StepDownEnabled;
    return e;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    bool ok = false;
    const qlonglong v = lineEdit()->text().trimmed().toLongLong(&ok);
    // Text that does not parse is left as typed.
    if (ok && (v < min_ || v > max_))
        setValue(v < min_ ? min_ : max_);
}

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractSpinBox>

// A spin edit whose value is its text as typed: an empty or non-numeric text reads as the
// lower bound, a number outside the range reads as typed until the focus leaves, when the
// edit brings itself to the nearest bound. Setting a value keeps it within the range.
// `changed` follows every change of the shown text, whoever made it. Qt's accessibility for spin
// boxes reads and sets these properties, so a screen reader reads and sets the count shown.
class TSpinEdit final : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY changed USER true)
    Q_PROPERTY(int minimum READ minValue)
    Q_PROPERTY(int maximum READ maxValue)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setRange(int min, int max);
    int stepSize() const { return 1; }

    int value() const;
    // Shows `value` brought into the range; `changed` follows only when the text changes.
    void setValue(int value);
    QString text() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

Q_SIGNALS:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int clamp(int v) const { return v < min_ ? min_ : (v > max_ ? max_ : v); }

    int min_ = 0;
    int max_ = 100;
};

#pragma once

#include <QAbstractSpinBox>

// A spin edit whose value is its text as typed: an empty or non-numeric text reads as the
// lower bound, a number outside the range reads as typed until the focus leaves, when the
// edit brings itself to the nearest bound. Setting a value keeps it within the range.
// `changed` follows every change of the shown text, whoever made it.
class TSpinEdit final : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setRange(int min, int max);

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

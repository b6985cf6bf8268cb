// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QLabel>

// The status line of a window: shows the outcome of the user's last action ("Распознано
// вопросов: 38") and announces it to assistive technology. It is a status bar to a screen
// reader, named by its text, and each announcement tells that its name changed, also when the
// same outcome comes again. Message boxes stay for what needs an answer or went wrong.
class TStatusText final : public QLabel {
    Q_OBJECT
public:
    explicit TStatusText(QWidget* parent = nullptr);

    void announce(const QString& text);
    void clear();
};

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The modal box that names the program, its version and the handheld program it serves.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Label4;
    QLabel* Image1;
    QLabel* Label3;
    QLabel* Image3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image2;
    QPushButton* Button1;
    QLabel* Label5;

    void Button1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TAboutForm* AboutForm;

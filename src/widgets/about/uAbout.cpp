// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/about/uAbout.h"

#include "widgets/platform/Fonts.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Builds a fixed-size modal dialog from labels, pictures and one closing button, all placed at
// absolute coordinates without a layout. Two helpers create the children, which the dialog owns as
// their parent, so nothing here deletes them. The constructor does all the building, while each
// showing moves the window to the middle of the primary screen. The global pointer starts out null
// and is not set by the constructor.
TAboutForm* AboutForm = nullptr;

namespace {
QLabel* picture(const QString& resource, QSize size, QPoint at, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Going through QIcon has the SVG drawn for the requested size instead of scaling a finished
    // bitmap.
    label->setPixmap(QIcon(resource).pixmap(size));
    label->setGeometry(QRect(at, size));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel* text(const QString& content, const QFont& font, QPoint at, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setFont(font);
    label->move(at);
    // With no layout to size it, the label must be fitted to its text after the font is set.
    label->adjustSize();
    return label;
}
} // namespace

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    // Comes before the labels because Label5 takes its font from font().
    setFont(fonts::msSansSerif(11));
    setModal(true);
    // The children don't move with the window size, so it is fixed; the button, for one, ends at
    // 289 + 75 = 364 across and 236 + 25 = 261 down.
    setFixedSize(377, 272);

    Label4 = text(QStringLiteral("Версия 1.03"), fonts::arial(13), {288, 12}, this);
    Image1 = picture(QStringLiteral(":/app-icon.svg"), {42, 41}, {16, 20}, this);
    Label3 = text(QStringLiteral("Ветрослов"), fonts::arial(19, true), {76, 36}, this);
    Image3 = picture(QStringLiteral(":/logo-program.svg"), {224, 47}, {44, 72}, this);
    Label1 = text(QStringLiteral("Специально для программы"), fonts::arial(13), {16, 144}, this);
    Label2 = text(QStringLiteral("Zyndra (Palm OS)"), fonts::arial(19, true), {200, 140}, this);
    Image2 = picture(QStringLiteral(":/logo-handheld.svg"), {220, 57}, {44, 172}, this);
    Label5 = text(QStringLiteral("2008 г."), font(), {16, 252}, this);

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setGeometry(289, 236, 75, 25);
    // Enter presses it as the default button; Esc closes the dialog as its cancel button.
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });

    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5->setObjectName(QStringLiteral("Label5"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3->setObjectName(QStringLiteral("Image3"));
    Button1->setObjectName(QStringLiteral("Button1"));
}

void TAboutForm::Button1Click(QObject*) {
    // Closes the dialog with the Accepted result, whereas Esc ends in Rejected.
    accept();
}

void TAboutForm::showEvent(QShowEvent* event) {
    // Centred on the desktop each time it is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // The available area leaves out taskbars and panels, so the centre is that of the usable
        // desktop.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Called after the move, since QDialog's handler places a dialog itself if it has not been
    // moved yet.
    QDialog::showEvent(event);
}

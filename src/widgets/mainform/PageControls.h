// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

// The labels the wizard's pages are built of, shared by the files that build the pages.
namespace pagecontrols {

// Texts are written with CR LF line breaks as the user reads them; labels break on LF.
inline QString labelText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A one-line caption at `at`, as large as its text.
inline QLabel* label(const QString& text, QWidget* parent, const char* name, QPoint at) {
    auto* l = new QLabel(labelText(text), parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    l->adjustSize();
    return l;
}

// A wrapped paragraph filling `geometry` from its top left corner.
inline QLabel* instruction(const QString& text, QWidget* parent, const char* name, QRect geometry) {
    auto* l = new QLabel(labelText(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(geometry);
    return l;
}

} // namespace pagecontrols

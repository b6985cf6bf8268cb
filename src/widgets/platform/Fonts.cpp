// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/Fonts.h"

#include <QStringList>

namespace {
QFont face(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
} // namespace

QFont fonts::msSansSerif(int pixelSize, bool bold) {
    return face(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

QFont fonts::arial(int pixelSize, bool bold) {
    return face(QStringLiteral("Arial"), pixelSize, bold);
}

void fonts::installSubstitutions() {
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                           QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
}

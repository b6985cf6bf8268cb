// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
const QString MsSansSerif = QStringLiteral("MS Sans Serif");
const QString Arial = QStringLiteral("Arial");

// Where the named faces are missing, the metric-compatible ones in this order.
QStringList substitutes() {
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("DejaVu Sans")};
}

// The family that text in `family` is drawn with here: the family itself where it is installed,
// else the first substitute that is. Asked once per face: fonts of one installed family share
// their faces and fallbacks, where each name asked for would look them up anew.
QString installedFamily(const QString& family) {
    // The families as installed, without the aliases a font configuration may give them
    // (Arial for Liberation Sans), which would name one family twice.
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive))
        return family;
    for (const QString& substitute : substitutes()) {
        if (installed.contains(substitute, Qt::CaseInsensitive))
            return substitute;
    }
    return family;
}

QFont face(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
} // namespace

QFont fonts::msSansSerif(int pixelSize, bool bold) {
    static const QString family = installedFamily(MsSansSerif);
    return face(family, pixelSize, bold);
}

QFont fonts::arial(int pixelSize, bool bold) {
    static const QString family = installedFamily(Arial);
    return face(family, pixelSize, bold);
}

void fonts::installSubstitutions() {
    QFont::insertSubstitutions(MsSansSerif, substitutes());
    QFont::insertSubstitutions(Arial, substitutes());
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/Cp1251.h"

#include "logic/platform/AppError.h"

#include <QStringEncoder>

namespace {

QStringEncoder encoder() {
    // A fresh encoder each time: an encoder keeps its error state across calls.
    QStringEncoder e("windows-1251", QStringConverter::Flag::Stateless);
    if (!e.isValid())
        throw AppError(QStringLiteral("В системе нет кодировки Windows-1251."));
    return e;
}

bool fits(QStringView text) {
    QStringEncoder e = encoder();
    // The QByteArray type matters: encode() returns a lazy proxy, and only its conversion here
    // runs the encoder, so hasError() below has something to report.
    const QByteArray bytes = e.encode(text);
    return !e.hasError();
}

// Counts UTF-16 units: 2 for a high surrogate directly followed by a low one, otherwise 1, so a
// lone half still moves the caller's loop on.
qsizetype characterLength(QStringView text, qsizetype index) {
    return index + 1 < text.size() && text[index].isHighSurrogate() &&
                   text[index + 1].isLowSurrogate()
               ? 2
               : 1;
}

} // namespace

std::optional<qsizetype> cp1251::firstUnencodable(QStringView text) {
    // One pass settles text that fits; only a failing text pays for an encoder per character.
    if (fits(text))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = characterLength(text, i);
        if (!fits(text.mid(i, n)))
            return i;
        i += n;
    }
    return std::nullopt;
}

QString cp1251::describeCharacter(QStringView text, qsizetype index) {
    if (index < 0 || index >= text.size())
        return {};
    const qsizetype n = characterLength(text, index);
    const char32_t code =
        n == 2 ? QChar::surrogateToUcs4(text[index], text[index + 1]) : text[index].unicode();
    // Pads to at least four digits: 0xE9 becomes "00E9", while 0x1F600 keeps its five.
    const QString hex = QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("U+") + hex + QStringLiteral(" «") + text.mid(index, n).toString() +
           QStringLiteral("»");
}

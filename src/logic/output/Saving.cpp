// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/Saving.h"

namespace {

// Derives a file name proposal from a crossword title, and decides from the held keys and buttons
// whether finishing starts over; results depend on the arguments alone.
bool fileNameCannotHold(QChar c, settings::PathStyle style) {
    // Control characters are refused on Windows and make unreadable names elsewhere.
    if (c == u'/' || c.category() == QChar::Other_Control)
        return true;
    if (style == settings::PathStyle::Posix)
        return false;
    return QStringView(u"\\:*?\"<>|").contains(c);
}

} // namespace

QString proposedFileName(const QString& title, settings::PathStyle style) {
    QString name = title;
    for (QChar& c : name) {
        if (fileNameCannotHold(c, style))
            c = u'_';
    }
    // The title "a/b" gives "a_b.txt"; an empty title gives just ".txt".
    return name + QStringLiteral(".txt");
}

bool restartsForNextCrossword(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    constexpr Qt::KeyboardModifiers shiftState =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    constexpr Qt::MouseButtons mouseState = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    // Masking first lets other modifiers, such as Meta, be held without effect.
    return (keys & shiftState) == Qt::ShiftModifier && !(buttons & mouseState);
}

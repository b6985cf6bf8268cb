/*
 * Turns a title into a .txt file name by putting an underscore for each character the path style
 * forbids, and tests whether Shift alone is held with no mouse button down.
 */
#include "output/Saving.h"

namespace {

bool fileNameCannotHold(QChar c, settings::PathStyle style) {
    if (c == u'/' || c == u'\0')
        return true;
    if (style == settings::PathStyle::Posix)
        return false;
    return c.unicode() < 0x20 || QStringView(u"\\:*?\"<>|").contains(c);
}

} // namespace

QString proposedFileName(const QString& title, settings::PathStyle style) {
    QString name = title;
    for (QChar& c : name) {
        if (fileNameCannotHold(c, style))
            c = u'_';
    }
    return name + QStringLiteral(".txt");
}

bool restartsForNextCrossword(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    // Masking first means other modifiers, such as the keypad flag, don't matter, while Shift with
    // Ctrl or Alt fails.
    constexpr Qt::KeyboardModifiers shiftState =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    constexpr Qt::MouseButtons mouseState = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return (keys & shiftState) == Qt::ShiftModifier && !(buttons & mouseState);
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/settings/SettingsStore.h"

#include "logic/platform/AppError.h"
#include "logic/settings/FileSettingsStore.h"
#include "logic/settings/RegistrySettingsStore.h"

// Picks the settings store for the platform and turns kept values into text or 32-bit integers.
// The reading functions either return a result or throw AppError, whose message settingstext
// builds from the value's name and its ValuePlace. They share no state, so calls may come in any
// order.
std::unique_ptr<SettingsStore> makeUserSettingsStore() {
#ifdef Q_OS_WIN
    return std::make_unique<RegistrySettingsStore>();
#else
    return std::make_unique<FileSettingsStore>(FileSettingsStore::defaultFolder());
#endif
}

// "ab", a zero character and "cd" give "ab"; a leading zero gives empty text.
QString textUpToZero(const QString& text) {
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return zero < 0 ? text : text.left(zero);
}

QString textOfValue(const QString& name, const std::optional<SettingsValue>& value,
                    const ValuePlace& place) {
    // Absent is no error here, unlike in integerOfValue, so callers cannot tell it from empty
    // text.
    if (!value)
        return {};
    switch (value->type) {
    case SettingsValue::Type::Text:
    case SettingsValue::Type::ExpandableText:
        return textUpToZero(value->text);
    case SettingsValue::Type::Integer:
        throw AppError(settingstext::notText(name, place));
    case SettingsValue::Type::Other:
        // A value of size 0 reads as empty text whatever its type, as in the registry.
        if (value->data.isEmpty())
            return {};
        throw AppError(settingstext::notText(name, place));
    }
    // Reached only when type holds a number outside the enum; without it the function would end
    // with no return value.
    throw AppError(settingstext::notText(name, place));
}

qint32 integerOfValue(const QString& name, const std::optional<SettingsValue>& value,
                      const ValuePlace& place) {
    // Must come before the type check, which dereferences the optional.
    if (!value)
        throw AppError(settingstext::missing(name));
    // Nothing is converted: the text "5" throws, and so does an Other of size 0, which textOfValue
    // accepts.
    if (value->type != SettingsValue::Type::Integer)
        throw AppError(settingstext::notInteger(name, place));
    return value->integer;
}

namespace settingstext {

namespace {

// `expected` goes on with the form the value should have, where the store says it.
QString wrongType(const QString& name, const QString& where, const QString& expected,
                  const QString& writtenAs, const QString& form) {
    // One arg call fills all the places in a single pass, so a name containing "%2" is shown as it
    // is. An empty form drops the comma and writtenAs too.
    return QStringLiteral("Значение \"%1\" %2 имеет неверный тип: %3%4.")
        .arg(name, where.isEmpty() ? QStringLiteral("в настройках программы") : where, expected,
             form.isEmpty() ? QString() : QStringLiteral(", ") + writtenAs + u' ' + form);
}

} // namespace

QString notText(const QString& name, const ValuePlace& place) {
    return wrongType(name, place.where, QStringLiteral("ожидался текст"),
                     QStringLiteral("записанный как"), place.textForm);
}

// The wording agrees in gender with the expected noun, so each caller passes its own.
QString notInteger(const QString& name, const ValuePlace& place) {
    return wrongType(name, place.where, QStringLiteral("ожидалось 32-битное целое число"),
                     QStringLiteral("записанное как"), place.integerForm);
}

QString missing(const QString& name) {
    return QStringLiteral("Значение \"%1\" в настройках программы отсутствует.").arg(name);
}

// No full stop follows the reason, so it must bring its own.
QString readFailed(const QString& name, const QString& reason) {
    return QStringLiteral("Не удалось прочитать значение \"%1\" из настроек программы: %2")
        .arg(name, reason);
}

QString writeFailed(const QString& name, const QString& reason) {
    return QStringLiteral("Не удалось записать значение \"%1\" в настройки программы: %2")
        .arg(name, reason);
}

} // namespace settingstext

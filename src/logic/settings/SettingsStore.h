// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// The settings live under one key of the current user: HKEY_CURRENT_USER\Software\Tolvenix on
// Windows, a file in the user's configuration folder elsewhere. Every step opens the key anew
// and closes it right after its reads or writes, so nothing is cached and a value written by
// another running copy is seen at once.

// One open key. Destroying it closes the key, so a step that fails midway still releases it.
// Read and write failures throw AppError with a text for the standard error report.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;

    // An absent value, or one of size 0, reads as empty text; a text or an expandable text
    // yields its text up to the first zero character, not expanded; any other type throws.
    virtual QString readText(const QString& name) = 0;
    virtual bool valueExists(const QString& name) = 0;
    // The value must be a 32-bit integer; anything else, an absent value included, throws.
    virtual qint32 readInteger(const QString& name) = 0;
    // Each write replaces an earlier value of that name, whatever its type.
    virtual void writeText(const QString& name, const QString& value) = 0;
    virtual void writeInteger(const QString& name, qint32 value) = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Opens the key with full access, creating it when missing. Null when it cannot be opened
    // or created; the caller then keeps its defaults and drops its writes, showing nothing.
    virtual std::unique_ptr<SettingsKey> openKey() = 0;
};

// The user's own store: the registry on Windows, the configuration file elsewhere.
std::unique_ptr<SettingsStore> makeUserSettingsStore();

// A value as the registry keeps it, for the stores that keep values themselves.
struct SettingsValue {
    enum class Type { Text, ExpandableText, Integer, Other };
    Type type = Type::Other;
    QString text;       // Text, ExpandableText
    qint32 integer = 0; // Integer
    QByteArray data;    // Other: the raw bytes; their count is the value's size

    static SettingsValue makeText(const QString& text) { return {Type::Text, text, 0, {}}; }
    static SettingsValue makeExpandableText(const QString& text) {
        return {Type::ExpandableText, text, 0, {}};
    }
    static SettingsValue makeInteger(qint32 value) { return {Type::Integer, {}, value, {}}; }
    static SettingsValue makeOther(const QByteArray& data) { return {Type::Other, {}, 0, data}; }
};

// Where a store keeps its values, so that the report of a value of the wrong type tells the
// user where to mend it and how.
struct ValuePlace {
    QString where; // such as "в файле настроек /home/user/.config/Tolvenix/settings.json";
                   // empty: "в настройках программы"
    QString textForm;    // how a text is written there; empty: not said
    QString integerForm; // how a 32-bit integer is written there; empty: not said
};

// The reading rules of SettingsKey applied to a kept value (nullopt: absent).
QString textOfValue(const QString& name, const std::optional<SettingsValue>& value,
                    const ValuePlace& place = {});
qint32 integerOfValue(const QString& name, const std::optional<SettingsValue>& value,
                      const ValuePlace& place = {});
// A text value ends at its first zero character, as in the registry.
QString textUpToZero(const QString& text);

// The texts of the failures, shared by the stores.
namespace settingstext {
QString notText(const QString& name, const ValuePlace& place = {});
QString notInteger(const QString& name, const ValuePlace& place = {});
QString missing(const QString& name);
QString readFailed(const QString& name, const QString& reason);
QString writeFailed(const QString& name, const QString& reason);
} // namespace settingstext

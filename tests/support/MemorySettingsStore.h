// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/settings/SettingsStore.h"

#include <QMap>
#include <QSet>
#include <QStringList>

// A settings key kept in memory, for tests: they can make the key fail to open, put values of
// any type, refuse writes, and see what was written and whether every key was closed again.
class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore() = default;
    MemorySettingsStore(const MemorySettingsStore&) = delete;
    MemorySettingsStore& operator=(const MemorySettingsStore&) = delete;
    ~MemorySettingsStore() override;

    std::unique_ptr<SettingsKey> openKey() override;

    // The key cannot be opened or created while this is false.
    void setAvailable(bool available) { available_ = available; }
    // Every write is refused, or only those of the named value.
    void refuseWrites(bool refuse = true) { refuseAll_ = refuse; }
    void refuseWritesOf(const QString& name) { refused_.insert(name); }

    // Putting a value creates the key, as a user editing the registry would.
    void put(const QString& name, const SettingsValue& value);
    void putText(const QString& name, const QString& text) {
        put(name, SettingsValue::makeText(text));
    }
    void putInteger(const QString& name, qint32 value) {
        put(name, SettingsValue::makeInteger(value));
    }

    bool keyExists() const { return keyExists_; }
    std::optional<SettingsValue> value(const QString& name) const;
    // The names written, in the order of the writes that were carried out.
    const QStringList& writes() const { return writes_; }
    // How often the key was opened, and how many of those keys are still open.
    int openings() const { return openings_; }
    int openKeys() const { return openKeys_; }

private:
    friend class MemorySettingsKey;

    bool available_ = true;
    bool refuseAll_ = false;
    QSet<QString> refused_;
    bool keyExists_ = false;
    QMap<QString, SettingsValue> values_;
    QStringList writes_;
    int openings_ = 0;
    int openKeys_ = 0;
};

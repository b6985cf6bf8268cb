// SPDX-License-Identifier: GPL-2.0-or-later
#include "MemorySettingsStore.h"

#include "logic/platform/AppError.h"

#include <cassert>

// Keeps settings in a map and gives access to them through key objects that refer back to their
// store. Reads and writes of a key act on the store directly, so a value is visible to other keys
// and to the test at once. Each key counts itself in on construction and out on destruction, which
// is why copying is deleted: a copy would be counted out without having been counted in.
class MemorySettingsKey final : public SettingsKey {
public:
    explicit MemorySettingsKey(MemorySettingsStore& store) : store_(store) { ++store_.openKeys_; }
    ~MemorySettingsKey() override { --store_.openKeys_; }
    MemorySettingsKey(const MemorySettingsKey&) = delete;
    MemorySettingsKey& operator=(const MemorySettingsKey&) = delete;

    QString readText(const QString& name) override { return textOfValue(name, store_.value(name)); }
    bool valueExists(const QString& name) override { return store_.values_.contains(name); }
    qint32 readInteger(const QString& name) override {
        return integerOfValue(name, store_.value(name));
    }
    void writeText(const QString& name, const QString& value) override {
        write(name, SettingsValue::makeText(value));
    }
    void writeInteger(const QString& name, qint32 value) override {
        write(name, SettingsValue::makeInteger(value));
    }

private:
    // The refusal is checked first, so a refused write throws with the stored value and the list
    // of writes unchanged. Writing one name twice keeps the last value but lists the name twice.
    void write(const QString& name, const SettingsValue& value) {
        if (store_.refuseAll_ || store_.refused_.contains(name))
            throw AppError(settingstext::writeFailed(name, QStringLiteral("доступ запрещён.")));
        store_.values_.insert(name, value);
        store_.writes_.append(name);
    }

    MemorySettingsStore& store_;
};

MemorySettingsStore::~MemorySettingsStore() {
    // A key must not outlive its store.
    assert(openKeys_ == 0);
}

// An unavailable store returns null and counts no opening; otherwise opening also marks the key as
// existing, even if nothing is written.
std::unique_ptr<SettingsKey> MemorySettingsStore::openKey() {
    if (!available_)
        return nullptr;
    keyExists_ = true;
    ++openings_;
    return std::make_unique<MemorySettingsKey>(*this);
}

// Goes past the refusals and is not listed in writes(), so tests can prepare values without
// disturbing what they check.
void MemorySettingsStore::put(const QString& name, const SettingsValue& value) {
    keyExists_ = true;
    values_.insert(name, value);
}

std::optional<SettingsValue> MemorySettingsStore::value(const QString& name) const {
    const auto found = values_.constFind(name);
    if (found == values_.constEnd())
        return std::nullopt;
    return *found;
}

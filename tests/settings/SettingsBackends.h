// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "MemorySettingsStore.h"
#include "logic/settings/FileSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A value to put into a store behind its back, as a user editing the registry would.
struct RawValue {
    enum class Kind { Text, ExpandableText, Integer, Integer64, Binary };
    Kind kind;
    QString text;      // Text, ExpandableText; Binary: the bytes in hex
    qint64 number = 0; // Integer, Integer64

    // The trailing underscore keeps this factory apart from the field text: a class cannot have a
    // data member and a function of the same name.
    static RawValue text_(const QString& t) { return {Kind::Text, t, 0}; }
    static RawValue expandable(const QString& t) { return {Kind::ExpandableText, t, 0}; }
    static RawValue integer(qint64 n) { return {Kind::Integer, {}, n}; }
    static RawValue integer64(qint64 n) { return {Kind::Integer64, {}, n}; }
    static RawValue binary(const QString& hex) { return {Kind::Binary, hex, 0}; }
};

// One kind of store as the tests drive it.
class Backend {
public:
    virtual ~Backend() = default;
    // Fetch the reference again after makeUnavailable(): FileBackend destroys its store there and
    // builds another, so a reference taken before would dangle.
    virtual SettingsStore& store() = 0;
    virtual bool keyExists() const = 0;
    // From now on the key cannot be opened or created.
    virtual void makeUnavailable() = 0;
    // From now on every write is refused (the file backend fails it midway).
    virtual void refuseWrites() = 0;
    virtual void put(const QString& name, const RawValue& value) = 0;
    // Where the reports of wrong values say the values are.
    virtual ValuePlace place() const { return {}; }
};

class MemoryBackend final : public Backend {
public:
    SettingsStore& store() override { return memory; }
    bool keyExists() const override { return memory.keyExists(); }
    void makeUnavailable() override { memory.setAvailable(false); }
    void refuseWrites() override { memory.refuseWrites(); }
    void put(const QString& name, const RawValue& value) override {
        switch (value.kind) {
        case RawValue::Kind::Text:
            memory.put(name, SettingsValue::makeText(value.text));
            break;
        case RawValue::Kind::ExpandableText:
            memory.put(name, SettingsValue::makeExpandableText(value.text));
            break;
        case RawValue::Kind::Integer:
            memory.put(name, SettingsValue::makeInteger(static_cast<qint32>(value.number)));
            break;
        case RawValue::Kind::Integer64:
            // The number is dropped and eight zero bytes stand for it, so tests on this backend
            // can rely on the type being neither text nor 32-bit integer, not on the number.
            memory.put(name, SettingsValue::makeOther(QByteArray(8, '\0')));
            break;
        case RawValue::Kind::Binary:
            memory.put(name, SettingsValue::makeOther(QByteArray::fromHex(value.text.toLatin1())));
            break;
        }
    }

    MemorySettingsStore memory;
};

// Keeps its file in a temporary folder of its own, deleted with the backend. put(), raw() and
// contents() go to the file directly and not through the store, so a test can compare what the
// store says with what is on disk.
class FileBackend final : public Backend {
public:
    FileBackend() : folder(dir.filePath(QStringLiteral("config/Tolvenix"))) {
        EXPECT_TRUE(dir.isValid());
        file = std::make_unique<FileSettingsStore>(folder);
    }
    SettingsStore& store() override { return *file; }
    bool keyExists() const override { return QFileInfo(path()).isFile(); }
    void makeUnavailable() override {
        // A folder below a plain file can never be created, whoever runs the tests.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        // folder stays as it was, so path(), keyExists() and put() still refer to the first place
        // while the new store points below the blocker.
        file =
            std::make_unique<FileSettingsStore>(blocker.fileName() + QStringLiteral("/Tolvenix"));
    }
    void refuseWrites() override {
        file->setWriter([](QIODevice& device, const QByteArray& bytes) -> qint64 {
            // Half of the bytes do reach the device before the -1, 50 of 101 for instance, so a
            // store writing straight over its file would leave it cut short. put() has its own
            // QFile and is not affected.
            device.write(bytes.left(bytes.size() / 2));
            return -1;
        });
    }
    void put(const QString& name, const RawValue& value) override {
        QJsonObject entry;
        switch (value.kind) {
        case RawValue::Kind::Text:
            entry = {{"type", "sz"}, {"value", value.text}};
            break;
        case RawValue::Kind::ExpandableText:
            entry = {{"type", "expand_sz"}, {"value", value.text}};
            break;
        case RawValue::Kind::Integer:
            entry = {{"type", "dword"}, {"value", value.number}};
            break;
        case RawValue::Kind::Integer64:
            entry = {{"type", "qword"}, {"value", value.number}};
            break;
        case RawValue::Kind::Binary:
            entry = {{"type", "binary"}, {"value", value.text}};
            break;
        }
        // Read, change, write back: other values survive and an entry of the same name is
        // replaced. A file that does not parse gives an empty object, so its bytes are lost and
        // just this value remains.
        QJsonObject values = contents();
        values.insert(name, entry);
        writeRaw(QJsonDocument(values).toJson());
    }

    ValuePlace place() const override { return FileSettingsStore::valuePlace(path()); }
    QString path() const { return folder + QStringLiteral("/settings.json"); }
    QByteArray raw() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QJsonObject contents() const { return QJsonDocument::fromJson(raw()).object(); }
    // The folder is created first, as the constructor does not do it. A failed ASSERT returns from
    // this function alone, and the calling test runs on.
    void writeRaw(const QByteArray& bytes) const {
        QDir().mkpath(folder);
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Declared first because folder is built from it, and destroyed last, after the store that
    // works inside it.
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<FileSettingsStore> file;
};

struct BackendKind {
    std::string name;
    // Both kinds below build a new backend at each call, so tests sharing a kind do not share a
    // store.
    std::function<std::unique_ptr<Backend>()> make;
};

inline void PrintTo(const BackendKind& kind, std::ostream* os) {
    *os << kind.name;
}

inline const BackendKind MemoryKind{"Memory", [] {
                                        return std::make_unique<MemoryBackend>();
                                    }};
inline const BackendKind FileKind{"File", [] {
                                      return std::make_unique<FileBackend>();
                                  }};

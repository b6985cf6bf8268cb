#include "settings/FileSettingsStore.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

// Four short values fit in a few hundred bytes; anything far larger is not our file.
constexpr qint64 MaxFileSize = 1 << 20;

const QString TypeKey = QStringLiteral("type");
const QString ValueKey = QStringLiteral("value");
const QString TextType = QStringLiteral("sz");
const QString ExpandableTextType = QStringLiteral("expand_sz");
const QString IntegerType = QStringLiteral("dword");

qint64 writeAll(QIODevice& device, const QByteArray& bytes) {
    return device.write(bytes);
}

// The file's values; a missing, unreadable or damaged file has none.
QJsonObject loadValues(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? document.object() : QJsonObject{};
}

// A JSON number is a 32-bit integer when it is whole and fits in 32 bits, signed or not
// (the registry keeps the bits; they are read as signed).
std::optional<qint32> integerOfJson(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number ||
        number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    const auto whole = static_cast<qint64>(number);
    return static_cast<qint32>(static_cast<quint32>(whole));
}

SettingsValue valueOfJson(const QJsonValue& entry) {
    // What cannot be read as one of our types is a value of another type, never empty.
    const SettingsValue unusable = SettingsValue::makeOther(QByteArrayLiteral("?"));
    if (!entry.isObject())
        return unusable;
    const QJsonObject object = entry.toObject();
    const QString type = object.value(TypeKey).toString();
    const QJsonValue value = object.value(ValueKey);
    if ((type == TextType || type == ExpandableTextType) && value.isString())
        return type == TextType ? SettingsValue::makeText(value.toString())
                                : SettingsValue::makeExpandableText(value.toString());
    if (type == IntegerType)
        if (const auto integer = integerOfJson(value))
            return SettingsValue::makeInteger(*integer);
    return unusable;
}

std::optional<SettingsValue> readValue(const QString& path, const QString& name) {
    const QJsonObject values = loadValues(path);
    const auto found = values.constFind(name);
    if (found == values.constEnd())
        return std::nullopt;
    return valueOfJson(*found);
}

class FileSettingsKey final : public SettingsKey {
public:
    FileSettingsKey(QString path, FileSettingsStore::Writer writer)
        : path_(std::move(path)), writer_(std::move(writer)) {}

    QString readText(const QString& name) override {
        return textOfValue(name, readValue(path_, name));
    }
    bool valueExists(const QString& name) override { return loadValues(path_).contains(name); }
    qint32 readInteger(const QString& name) override {
        return integerOfValue(name, readValue(path_, name));
    }
    void writeText(const QString& name, const QString& value) override {
        write(name, QJsonObject{{TypeKey, TextType}, {ValueKey, value}});
    }
    void writeInteger(const QString& name, qint32 value) override {
        write(name, QJsonObject{{TypeKey, IntegerType}, {ValueKey, value}});
    }

private:
    // Read anew, change one value, replace the whole file: the other values are those of the
    // latest writer, whichever copy of the program that was.
    void write(const QString& name, const QJsonObject& entry) {
        QJsonObject values = loadValues(path_);
        values.insert(name, entry);
        const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(settingstext::writeFailed(name, file.errorString()));
        if (writer_(file, bytes) != bytes.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw AppError(settingstext::writeFailed(name, reason));
        }
        if (!file.commit())
            throw AppError(settingstext::writeFailed(name, file.errorString()));
    }

    QString path_;
    FileSettingsStore::Writer writer_;
};

} // namespace

FileSettingsStore::FileSettingsStore(const QString& folder) : folder_(folder), writer_(writeAll) {}

QString FileSettingsStore::defaultFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Tolvenix");
}

QString FileSettingsStore::filePath() const {
    return folder_.isEmpty() ? QString() : folder_ + QLatin1Char('/') + fileName();
}

std::unique_ptr<SettingsKey> FileSettingsStore::openKey() {
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return nullptr;
    const QString path = filePath();
    // Created without replacing: another copy may have created it a moment ago.
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            created.write(QByteArrayLiteral("{\n}\n"));
    }
    // Full access: the file must be readable and the folder must take its replacement.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) ||
        !QFileInfo(folder_).isWritable())
        return nullptr;
    return std::make_unique<FileSettingsKey>(path, writer_ ? writer_ : Writer(writeAll));
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/settings/FileSettingsStore.h"

#include "logic/platform/AppError.h"
#include "logic/platform/ReplaceFile.h"
#include "logic/settings/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Four short values fit in a few hundred bytes; anything far larger is not our file.
constexpr qint64 MaxFileSize = 1 << 20;

const QString TypeKey = QStringLiteral("type");
const QString ValueKey = QStringLiteral("value");
const QString TextType = QStringLiteral("sz");
const QString ExpandableTextType = QStringLiteral("expand_sz");
const QString IntegerType = QStringLiteral("dword");

bool isOurName(const QString& name) {
    return name == settings::ImageDir || name == settings::FileDir || name == settings::BoxWidth ||
           name == settings::BoxHeight;
}

struct Loaded {
    QJsonObject values;
    // False when the file is not our settings: damaged, not a JSON object, far too large, or a
    // link to a file that holds anything but our values. A write must not destroy it.
    bool ours = true;
};

Loaded load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {{}, !info.isSymLink()}; // a link to nothing is not ours either
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, false};
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // An empty file holds nothing to keep.
    if (bytes.isEmpty() && info.isFile() && !info.isSymLink())
        return {};
    if (bytes.size() > MaxFileSize)
        return {{}, false};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {{}, false};
    const QJsonObject values = document.object();
    // A link may lead to any file of the user's: it counts as ours only when all it holds
    // are our values.
    if (info.isSymLink()) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!isOurName(it.key()))
                return {{}, false};
        }
    }
    return {values, true};
}

// The file's values; a missing, unreadable or damaged file has none.
QJsonObject loadValues(const QString& path) {
    return load(path).values;
}

bool nameIsFree(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// Moves the file at `path` (a link itself, never its target) to a free name beside it:
// "settings.json.damaged", or with the date and time when that name is taken.
std::optional<QString> moveAside(const QString& path) {
    QString aside = path + QStringLiteral(".damaged");
    if (!nameIsFree(aside)) {
        const QString dated =
            aside + u'-' +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        aside = dated;
        for (int n = 2; !nameIsFree(aside); ++n)
            aside = dated + u'-' + QString::number(n);
    }
#ifdef Q_OS_UNIX
    // rename() moves the directory entry: a link stays a link to the same target.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
#else
    if (!QFile::rename(path, aside))
        return std::nullopt;
#endif
    return aside;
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
        return textOfValue(name, readValue(path_, name), FileSettingsStore::valuePlace(path_));
    }
    bool valueExists(const QString& name) override { return loadValues(path_).contains(name); }
    qint32 readInteger(const QString& name) override {
        return integerOfValue(name, readValue(path_, name), FileSettingsStore::valuePlace(path_));
    }
    void writeText(const QString& name, const QString& value) override {
        write(name, QJsonObject{{TypeKey, TextType}, {ValueKey, value}});
    }
    void writeInteger(const QString& name, qint32 value) override {
        write(name, QJsonObject{{TypeKey, IntegerType}, {ValueKey, value}});
    }

private:
    // Read anew, change one value, replace the whole file: the other values are those of the
    // latest writer, whichever copy of the program that was. A file that is not our settings
    // is moved aside first, never written over.
    void write(const QString& name, const QJsonObject& entry) {
        Loaded loaded = load(path_);
        if (!loaded.ours) {
            const std::optional<QString> aside = moveAside(path_);
            if (!aside)
                throw AppError(settingstext::writeFailed(
                    name, QStringLiteral("файл %1 не похож на настройки программы, и его не "
                                         "удалось переименовать.")
                              .arg(QDir::toNativeSeparators(path_))));
            const QByteArray notice =
                QStringLiteral("Файл %1 не похож на настройки программы; он сохранён как %2, "
                               "настройки записаны в новый файл.\n")
                    .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(*aside))
                    .toLocal8Bit();
            std::fputs(notice.constData(), stderr);
            loaded.values = {};
        }
        loaded.values.insert(name, entry);
        const QByteArray bytes = QJsonDocument(loaded.values).toJson(QJsonDocument::Indented);
        const SaveResult result = replaceFile(path_, bytes, InPlace::Refused, writer_);
        if (!result.ok())
            throw AppError(settingstext::writeFailed(name, result.error()));
    }

    QString path_;
    FileSettingsStore::Writer writer_;
};

} // namespace

FileSettingsStore::FileSettingsStore(const QString& folder) : folder_(folder) {}

ValuePlace FileSettingsStore::valuePlace(const QString& path) {
    return {QStringLiteral("в файле настроек ") + QDir::toNativeSeparators(path),
            QStringLiteral("{\"type\": \"sz\", \"value\": \"текст\"}"),
            QStringLiteral("{\"type\": \"dword\", \"value\": число}")};
}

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
    // Full access: the file must be readable and writable, and the folder must take its
    // replacement. A file whose mode grants writing to nobody is the user's own "do not
    // change", which holds for root too, who could write it anyway.
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || isReadOnlyFile(info) || !file.open(QIODevice::ReadOnly) ||
        !QFileInfo(folder_).isWritable())
        return nullptr;
    return std::make_unique<FileSettingsKey>(path, writer_);
}

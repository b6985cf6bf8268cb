// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/ReplaceFile.h"
#include "logic/settings/SettingsStore.h"

#include <QString>

#include <functional>

class QIODevice;

// The settings key as a file of typed values in a folder of the user's configuration, for
// systems without a registry. The file is JSON: one object whose members are the values, each
// {"type": "sz" | "expand_sz" | "dword", "value": ...}, so a text and a 32-bit integer stay
// as distinguishable as in the registry; a member of any other shape is a value of another
// type. Every write reads the file anew and replaces it atomically, so a crash or a full disk
// leaves the previous file, and of two running copies the last writer wins. A file that is not
// our settings (damaged, not a JSON object, far too large, or a link to some other file) reads
// as a key without values; the next write moves it aside ("settings.json.damaged", dated when
// that name is taken), says so on standard error and starts a fresh file. A file that cannot
// be written (read-only) is a key that cannot be opened with full access.
class FileSettingsStore final : public SettingsStore {
public:
    // Writes `bytes` to the temporary file of a write; returns the count written, or -1.
    using Writer = FileWriter;

    // `folder` stands for the key; an empty folder is a key that cannot be opened.
    explicit FileSettingsStore(const QString& folder);

    // The user's own folder: "Tolvenix" in the XDG configuration location.
    static QString defaultFolder();
    static QString fileName() { return QStringLiteral("settings.json"); }

    QString filePath() const;
    // Where the values of the file at `path` are mended, for the reports of wrong values.
    static ValuePlace valuePlace(const QString& path);
    // Lets a test fail a write midway, as a full disk would.
    void setWriter(Writer writer) { writer_ = std::move(writer); }

    std::unique_ptr<SettingsKey> openKey() override;

private:
    QString folder_;
    Writer writer_;
};

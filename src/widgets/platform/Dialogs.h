// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Every modal box and file dialog of the program goes through this interface, so that the
// forms can be driven in tests with a scripted double instead of blocking boxes.

enum class Answer { Yes, No, Cancel };

struct FileFilter {
    QString description;  // the text the dialog shows
    QStringList patterns; // what it applies, e.g. "*.gif"
};

// Parses the "Description|*.a;*.b|Description|*.c" form used for file dialog filters.
QList<FileFilter> parseFilterText(const QString& text);

struct OpenDialogSettings {
    QString title;
    QString initialDir;
    QList<FileFilter> filters;
};

struct SaveDialogSettings {
    QString title;
    QString initialDir;
    QString fileName;
    QList<FileFilter> filters;
    QString defaultSuffix;        // added when the user types a name without extension
    bool confirmOverwrite = true; // asks before replacing an existing file
};

// Work that goes on while the event loop turns, such as a child process: `start` begins it and
// calls `done` once when it ends (possibly at once); `cancel` asks it to end soon, and `done`
// still follows.
struct BackgroundWork {
    std::function<void(std::function<void()> done)> start;
    std::function<void()> cancel;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Caption "Ошибка", stop icon, OK.
    virtual void error(const QString& text) = 0;
    // Caption "Информация", information icon, OK: what the user should know, no failure.
    virtual void information(const QString& text) = 0;
    // Caption "Предупреждение", warning icon, Yes / No / Cancel; closing the box is Cancel.
    virtual Answer question(const QString& text) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const OpenDialogSettings& settings) = 0;
    virtual std::optional<QString> saveFile(const SaveDialogSettings& settings) = 0;
    // The standard report of an unexpected failure that ended a click.
    virtual void errorReport(const QString& text) = 0;
    // Runs the work and returns when it has ended. When it takes more than a moment, a box
    // shows `text`, a busy bar and "Отмена", and the program's windows wait. False when the
    // user cancelled.
    virtual bool runWithProgress(const QString& text, const BackgroundWork& work) = 0;
};

// The real boxes and dialogs (QMessageBox, QFileDialog), parented to the active window.
class QtDialogs final : public Dialogs {
public:
    void error(const QString& text) override;
    void information(const QString& text) override;
    Answer question(const QString& text) override;
    std::optional<QString> openFile(const OpenDialogSettings& settings) override;
    std::optional<QString> saveFile(const SaveDialogSettings& settings) override;
    void errorReport(const QString& text) override;
    bool runWithProgress(const QString& text, const BackgroundWork& work) override;
};

// Texts and captions shared by the real implementation and the tests.
namespace dialogtext {
inline const QString errorCaption = QStringLiteral("Ошибка");
inline const QString informationCaption = QStringLiteral("Информация");
inline const QString questionCaption = QStringLiteral("Предупреждение");
inline const QString cancelButton = QStringLiteral("Отмена");
QString reportCaption(); // the application's title
} // namespace dialogtext

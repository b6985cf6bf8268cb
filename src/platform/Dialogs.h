#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Caption "Ошибка", stop icon, OK.
    virtual void error(const QString& text) = 0;
    // Caption "Предупреждение", warning icon, Yes / No / Cancel; closing the box is Cancel.
    virtual Answer question(const QString& text) = 0;
    // The chosen file's full path, or nothing when the user cancelled.
    virtual std::optional<QString> openFile(const OpenDialogSettings& settings) = 0;
    virtual std::optional<QString> saveFile(const SaveDialogSettings& settings) = 0;
    // The standard report of an unexpected failure that ended a click.
    virtual void errorReport(const QString& text) = 0;
};

// The real boxes and dialogs (QMessageBox, QFileDialog), parented to the active window.
class QtDialogs final : public Dialogs {
public:
    void error(const QString& text) override;
    Answer question(const QString& text) override;
    std::optional<QString> openFile(const OpenDialogSettings& settings) override;
    std::optional<QString> saveFile(const SaveDialogSettings& settings) override;
    void errorReport(const QString& text) override;
};

// Texts and captions shared by the real implementation and the tests.
namespace dialogtext {
inline const QString errorCaption = QStringLiteral("Ошибка");
inline const QString questionCaption = QStringLiteral("Предупреждение");
QString reportCaption(); // the application's title
} // namespace dialogtext

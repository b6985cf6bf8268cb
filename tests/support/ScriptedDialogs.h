// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "widgets/platform/Dialogs.h"

#include <QList>
#include <QString>

#include <deque>
#include <optional>

// The test double of the program's boxes and dialogs: records every box and dialog that was
// asked for, answers questions and file dialogs from a script, and never blocks.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Error, Information, Question, OpenFile, SaveFile, ErrorReport };
    struct Call {
        Kind kind;
        QString text; // the box's text, or the dialog's title
    };

    // Scripting.
    void answer(Answer a) { answers_.push_back(a); }
    // The next file dialog returns `path`; cancelFile() makes it cancel.
    void chooseFile(const QString& path) { files_.push_back({true, path}); }
    void cancelFile() { files_.push_back({false, {}}); }
    // The next work run with progress is cancelled as soon as it has started, as a user
    // pressing "Отмена" would; otherwise it runs to its end.
    void cancelProgress() { cancelProgress_ = true; }

    // What was asked.
    const QList<Call>& calls() const { return calls_; }
    QList<QString> texts(Kind kind) const;
    QList<QString> errors() const { return texts(Kind::Error); }
    QList<QString> informations() const { return texts(Kind::Information); }
    QList<QString> questions() const { return texts(Kind::Question); }
    QList<QString> reports() const { return texts(Kind::ErrorReport); }
    // The texts of the work run with progress, kept apart from the boxes: a box shows only
    // when the work takes more than a moment.
    const QList<QString>& progress() const { return progress_; }
    const QList<OpenDialogSettings>& openSettings() const { return open_; }
    const QList<SaveDialogSettings>& saveSettings() const { return save_; }
    // Questions and dialogs that were asked without a scripted answer.
    int unscripted() const { return unscripted_; }
    void clear();

    void error(const QString& text) override;
    void information(const QString& text) override;
    Answer question(const QString& text) override;
    std::optional<QString> openFile(const OpenDialogSettings& settings) override;
    std::optional<QString> saveFile(const SaveDialogSettings& settings) override;
    void errorReport(const QString& text) override;
    bool runWithProgress(const QString& text, const BackgroundWork& work) override;

private:
    bool cancelProgress_ = false;
    QList<QString> progress_;
    QList<Call> calls_;
    QList<OpenDialogSettings> open_;
    QList<SaveDialogSettings> save_;
    std::deque<Answer> answers_;
    struct FileChoice {
        bool chosen;
        QString path;
    };
    std::deque<FileChoice> files_;
    std::optional<QString> nextFile();
    int unscripted_ = 0;
};

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ScriptedDialogs.h"

#include <QEventLoop>

// Records each dialog request and answers it from queues filled by the test. Questions take from
// the answers, while open and save dialogs share one queue of file choices through nextFile(). An
// empty queue yields a cancel and raises the unscripted count, so a forgotten answer shows up
// without blocking the test.
QList<QString> ScriptedDialogs::texts(Kind kind) const {
    QList<QString> list;
    for (const Call& c : calls_) {
        if (c.kind == kind)
            list.append(c.text);
    }
    return list;
}

void ScriptedDialogs::clear() {
    calls_.clear();
    open_.clear();
    save_.clear();
    answers_.clear();
    files_.clear();
    cancelProgress_ = false;
    progress_.clear();
    unscripted_ = 0;
}

void ScriptedDialogs::error(const QString& text) {
    calls_.append({Kind::Error, text});
}

void ScriptedDialogs::information(const QString& text) {
    calls_.append({Kind::Information, text});
}

Answer ScriptedDialogs::question(const QString& text) {
    calls_.append({Kind::Question, text});
    if (answers_.empty()) {
        ++unscripted_;
        return Answer::Cancel;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::openFile(const OpenDialogSettings& settings) {
    calls_.append({Kind::OpenFile, settings.title});
    open_.append(settings);
    return nextFile();
}

std::optional<QString> ScriptedDialogs::saveFile(const SaveDialogSettings& settings) {
    calls_.append({Kind::SaveFile, settings.title});
    save_.append(settings);
    return nextFile();
}

void ScriptedDialogs::errorReport(const QString& text) {
    calls_.append({Kind::ErrorReport, text});
}

bool ScriptedDialogs::runWithProgress(const QString& text, const BackgroundWork& work) {
    progress_.append(text);
    const bool cancel = cancelProgress_;
    // Cleared before the work starts, so one request cancels one run only.
    cancelProgress_ = false;
    bool done = false;
    QEventLoop loop;
    work.start([&] {
        done = true;
        loop.quit();
    });
    if (cancel && !done)
        work.cancel();
    // Work that finished inside start() has already called quit(), which has no effect on a loop
    // not yet running; exec() would then wait forever. Cancelled work is waited for too, because
    // its callback refers to the local done and loop.
    if (!done)
        loop.exec();
    return !cancel;
}

// Choices are used in order whatever the dialog's kind: after chooseFile("a") and cancelFile(),
// the first dialog gets "a", the second is cancelled, and a third is cancelled and counted as
// unscripted.
std::optional<QString> ScriptedDialogs::nextFile() {
    if (files_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    const FileChoice f = files_.front();
    files_.pop_front();
    if (!f.chosen)
        return std::nullopt;
    return f.path;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/Dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

// Shows messages, questions and file choices as modal Qt boxes and hands the user's answer back in
// the program's own types. Filter text is split into descriptions with patterns, which are put
// into Qt's form just before a file dialog opens. Each box lives on the stack and blocks its
// caller in a nested event loop until it closes. Background work is waited for in the same
// blocking way, first without a box and then behind a busy one.
QList<FileFilter> parseFilterText(const QString& text) {
    QList<FileFilter> result;
    const QStringList parts = text.split(QLatin1Char('|'));
    // A last part without a partner is dropped: "A|*.a;*.b|B" gives one filter, A with "*.a" and
    // "*.b". Empty text is a single part and gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        result.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    }
    return result;
}

QString dialogtext::reportCaption() {
    return QApplication::applicationName();
}

namespace {

// An open modal dialog comes before the active window, so that a box raised from it belongs to it.
// Null when no window of the program is active; the box then has no parent.
QWidget* boxParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Button texts are set explicitly so that the boxes speak Russian whatever the system's
// language and whether or not Qt's own translation is installed.
void setRussianText(QMessageBox& box, QMessageBox::StandardButton which, const QString& text) {
    if (QAbstractButton* b = box.button(which))
        b->setText(text);
}

// Qt reads the patterns from the parentheses at the end of an entry, separated by blanks. A
// description that ends in its own list of patterns shows the applied ones in its place.
QString qtFilter(const FileFilter& f) {
    QString description = f.description.trimmed();
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // "Images (*.gif)" with the patterns *.gif and *.png becomes "Images (*.gif *.png)"; a
    // description that doesn't end in a parenthesis is kept whole.
    if (description.endsWith(QLatin1Char(')')) && open >= 0)
        description = description.left(open).trimmed();
    return description + QStringLiteral(" (") + f.patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

QStringList qtFilters(const QList<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters)
        list.append(qtFilter(f));
    return list;
}

} // namespace

void QtDialogs::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, dialogtext::errorCaption, text, QMessageBox::Ok,
                    boxParent());
    setRussianText(box, QMessageBox::Ok, QStringLiteral("OK"));
    box.exec();
}

void QtDialogs::information(const QString& text) {
    QMessageBox box(QMessageBox::Information, dialogtext::informationCaption, text, QMessageBox::Ok,
                    boxParent());
    setRussianText(box, QMessageBox::Ok, QStringLiteral("OK"));
    box.exec();
}

Answer QtDialogs::question(const QString& text) {
    QMessageBox box(QMessageBox::Warning, dialogtext::questionCaption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, boxParent());
    setRussianText(box, QMessageBox::Yes, QStringLiteral("&Да"));
    setRussianText(box, QMessageBox::No, QStringLiteral("&Нет"));
    setRussianText(box, QMessageBox::Cancel, QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the window's close button then both come back from exec() as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    const int result = box.exec();
    if (result == QMessageBox::Yes)
        return Answer::Yes;
    if (result == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

std::optional<QString> QtDialogs::openFile(const OpenDialogSettings& settings) {
    QFileDialog dialog(boxParent(), settings.title, settings.initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtFilters(settings.filters));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(const SaveDialogSettings& settings) {
    QFileDialog dialog(boxParent(), settings.title, settings.initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(qtFilters(settings.filters));
    dialog.setDefaultSuffix(settings.defaultSuffix);
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmOverwrite);
    dialog.setSizeGripEnabled(true);
    if (!settings.fileName.isEmpty())
        dialog.selectFile(settings.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::errorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, dialogtext::reportCaption(), text, QMessageBox::Ok,
                    boxParent());
    setRussianText(box, QMessageBox::Ok, QStringLiteral("OK"));
    box.exec();
}

// The callback given to `start` refers to this call's locals, so every way out comes after `done`
// has been set.
bool QtDialogs::runWithProgress(const QString& text, const BackgroundWork& work) {
    bool done = false;
    bool cancelled = false;
    QEventLoop loop;
    work.start([&] {
        done = true;
        loop.quit();
    });
    // Work that ended inside `start` called quit() on a loop not yet running, which has no effect;
    // without this check the wait would go on for nothing.
    if (done)
        return true;
    // Most work ends within a moment, which passes without a box; clicks and keys wait.
    QTimer moment;
    moment.setSingleShot(true);
    QObject::connect(&moment, &QTimer::timeout, &loop, &QEventLoop::quit);
    moment.start(500);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Either the timer or the work may have stopped the loop; the flag tells which.
    if (done)
        return true;

    QProgressDialog box(text, dialogtext::cancelButton, 0, 0, boxParent());
    box.setWindowTitle(dialogtext::reportCaption());
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        // The signal can come more than once, but the work is asked to end only once and not after
        // it has ended.
        if (!cancelled && !done) {
            cancelled = true;
            work.cancel();
        }
    });
    box.show();
    // Cancelling doesn't leave this loop: only the work's end does, so the caller never goes on
    // while it still runs.
    if (!done)
        loop.exec();
    // A cancel counts even when the work managed to finish after it.
    return !cancelled;
}

#pragma once

#include "platform/Dialogs.h"

#include <QString>

#include <exception>
#include <stdexcept>
#include <utility>

// An unexpected failure with a Russian text for the user, such as a settings value of the
// wrong type. It ends the click that raised it and is shown by the standard error report.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// Runs one event handler. No exception crosses into Qt's event loop: whatever escapes the
// handler ends it there, is shown by the standard error report, and the program goes on.
// Steps the handler already took stay taken.
template <class Handler> void guarded(Dialogs& dialogs, Handler&& handler) noexcept {
    QString message;
    try {
        std::forward<Handler>(handler)();
        return;
    } catch (const AppError& e) {
        message = e.text();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Непредвиденная ошибка.");
    }
    try {
        dialogs.errorReport(message);
    } catch (...) {
        // Nothing more can be done; the click simply ends.
    }
}

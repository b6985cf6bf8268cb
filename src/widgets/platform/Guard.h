// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/AppError.h"
#include "widgets/platform/Dialogs.h"

#include <QString>

#include <exception>
#include <utility>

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

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "widgets/platform/Dialogs.h"

#include <QCoreApplication>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `compute` on the thread pool through the dialogs' waiting box with `text`, the windows
// waiting, and returns its result; nothing when the user pressed "Отмена". Cancelling abandons
// the work: the box goes at once, the thread ends on its own and its result is dropped, so
// `compute` must own what it reads (take its inputs by value) and touch no widget. An exception
// it throws is thrown again here, on the caller's thread.
template <class Compute>
std::optional<std::invoke_result_t<Compute>> inBackground(Dialogs& dialogs, const QString& text,
                                                          Compute compute) {
    using Result = std::invoke_result_t<Compute>;
    struct Shared {
        std::optional<Result> result;
        std::exception_ptr failure;
        std::atomic<bool> abandoned = false;
        std::function<void()> done; // on the caller's thread only
    };
    const auto shared = std::make_shared<Shared>();
    const bool completed =
        dialogs.runWithProgress(text, {[&](std::function<void()> done) {
                                           shared->done = std::move(done);
                                           QThreadPool::globalInstance()->start(
                                               [shared, compute = std::move(compute)]() mutable {
                                                   try {
                                                       shared->result.emplace(compute());
                                                   } catch (...) {
                                                       shared->failure = std::current_exception();
                                                   }
                                                   // The application outlives every box; the flag
                                                   // is read where it is set.
                                                   QMetaObject::invokeMethod(
                                                       QCoreApplication::instance(),
                                                       [shared] {
                                                           if (!shared->abandoned)
                                                               shared->done();
                                                       },
                                                       Qt::QueuedConnection);
                                               });
                                       },
                                       [shared] {
                                           shared->abandoned = true;
                                           shared->done();
                                       }});
    if (!completed)
        return std::nullopt;
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return std::move(shared->result);
}

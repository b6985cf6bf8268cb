// SPDX-License-Identifier: GPL-2.0-or-later
#include "LoadPicture.h"

#include <QEventLoop>
#include <QObject>

namespace {

// Both overloads build a loading on the stack and pass it here, where a nested event loop turns
// until the loading has ended and its result can be returned.
PictureLoadResult waitFor(PictureLoading& loading) {
    QEventLoop loop;
    QObject::connect(&loading, &PictureLoading::finished, &loop, &QEventLoop::quit);
    loading.start();
    // quit() has no effect before exec(), so a loading that already ended within start() must skip
    // the loop.
    if (!loading.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return loading.result();
}

} // namespace

PictureLoadResult loadPicture(const QString& path, const PictureLoaderOptions& options) {
    PictureLoading loading(path, options);
    return waitFor(loading);
}

PictureLoadResult loadPicture(const QString& path, picture::HelperProcess& helper,
                              const PictureLoaderOptions& options) {
    PictureLoading loading(path, helper, options);
    return waitFor(loading);
}

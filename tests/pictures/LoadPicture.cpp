// SPDX-License-Identifier: GPL-2.0-or-later
#include "LoadPicture.h"

#include <QEventLoop>
#include <QObject>

PictureLoadResult loadPicture(const QString& path, const PictureLoaderOptions& options) {
    PictureLoading loading(path, options);
    QEventLoop loop;
    QObject::connect(&loading, &PictureLoading::finished, &loop, &QEventLoop::quit);
    loading.start();
    if (!loading.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return loading.result();
}

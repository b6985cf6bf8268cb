// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/picture/PictureLoader.h"

#include <QString>

// One loading of a picture file, waiting for its end while the event loop turns (user input
// aside): the program loads pictures while its windows stay live, the tests and the benchmarks
// just want the result.
PictureLoadResult loadPicture(const QString& path, const PictureLoaderOptions& options = {});
// The same through a kept helper, as the program loads one picture after another.
PictureLoadResult loadPicture(const QString& path, picture::HelperProcess& helper,
                              const PictureLoaderOptions& options = {});

// SPDX-License-Identifier: GPL-2.0-or-later
#include "metafile/Render.h"

namespace metafile {

// A failed allocation or a zero size gives NoMemory, with picture already replaced by a null
// image.
int whitePicture(int width, int height, QImage& picture) {
    picture = QImage(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return NoMemory;
    picture.fill(Qt::white);
    return Rendered;
}

} // namespace metafile

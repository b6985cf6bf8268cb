#pragma once

#include "metafile/MetafileProtocol.h"

#include <QImage>
#include <QString>

// Loads the picture of the grid. The kind is chosen by the file's extension, whatever the
// content: .gif (its first frame), .jpg and .jpeg (turned as the photo's orientation tag
// says), .bmp, .ico (its largest image), .emf and .wmf (drawn by the metafile helper at their
// own size at 96 dots per inch). Widget-free: the form puts the picture on screen.

// The largest picture that loads: 100 megapixels, such as a 10,000 by 10,000 scan.
inline constexpr qint64 MaxPicturePixels = metafile::MaxPixels;

// Qt's limit for one decoded image, in megabytes: 100 megapixels at 32 bits are 381 MB;
// the rest is room for a decoder's own buffers.
inline constexpr int PictureAllocationLimitMb = 512;

struct PictureLoadResult {
    QImage image;  // the picture, when error is empty
    QString error; // otherwise the Russian text for the user, naming the file
    bool ok() const { return error.isEmpty(); }
};

struct PictureLoaderOptions {
    QString metafileHelper;         // the helper program; empty: metafileHelperPath()
    int metafileTimeoutMs = 10'000; // a metafile that takes longer is given up
};

// Failures come back in the result. A metafile is drawn in the helper process while this
// thread waits; a helper that hangs is killed after the time limit, one that crashes takes
// only itself down.
PictureLoadResult loadPicture(const QString& path, const PictureLoaderOptions& options = {});

// The metafile helper used when the options name none: vetroslov-metafile next to the
// program, unless set otherwise (tests point it at the built one).
QString metafileHelperPath();
void setMetafileHelperPath(const QString& program);

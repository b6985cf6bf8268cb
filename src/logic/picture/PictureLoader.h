// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/picture/HelperClient.h"
#include "logic/picture/RasterHeaders.h"

#include "logic/platform/Result.h"

#include <QFile>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Loads the picture of the grid. The kind is chosen by the file's extension, whatever the
// content: .gif (its first frame), .jpg and .jpeg (turned as the photo's orientation tag
// says), .bmp, .ico (its largest image), .png, .webp, .tif and .tiff (a TIFF's first page,
// turned as its orientation tag says), .emf and .wmf (drawn at their own size at 96 dots per
// inch). Raster headers are checked here; every kind is then decoded by the picture helper, a
// process with a time limit and a memory cap, so no picture can hang or swell the program.
// The helper is kept by whoever loads picture after picture (the main form) and handed to each
// loading. Widget-free: the form puts the picture on screen.

// The picture, or the Russian text for the user naming the file.
using PictureLoadResult = Result<QImage>;

struct PictureLoaderOptions {
    QString helper;             // the helper program; empty: defaultHelperPath()
    int startTimeoutMs = 5'000; // a helper that does not start by then is given up
    int timeoutMs = 10'000;     // a picture that takes longer is given up
};

// One loading that goes on while the event loop turns; finished() follows start() once, also
// when the file is refused at once.
class PictureLoading : public QObject {
    Q_OBJECT
public:
    // Through a helper of this loading's own, ended with it.
    PictureLoading(const QString& path, const PictureLoaderOptions& options = {},
                   QObject* parent = nullptr);
    // Through the kept `helper`, unless another loading has it busy.
    PictureLoading(const QString& path, picture::HelperProcess& helper,
                   const PictureLoaderOptions& options = {}, QObject* parent = nullptr);
    ~PictureLoading() override; // a loading under way is cancelled

    void start();
    // Ends the loading; finished() follows, and the result is a failure.
    void cancel();

    bool isFinished() const { return finished_; }
    bool wasCancelled() const { return cancelled_; }
    const PictureLoadResult& result() const { return result_; }

signals:
    void finished();

private:
    void complete(const PictureLoadResult& result);
    void helperAnswered(const picture::HelperAnswer& answer);

    QString path_;
    PictureLoaderOptions options_;
    picture::HelperProcess* kept_ = nullptr;
    std::unique_ptr<picture::HelperProcess> own_;
    picture::HelperProcess* helper_ = nullptr; // the one that loads this picture
    quint64 helperLoading_ = 0;
    QFile file_; // open for the helper while it loads
    bool metafile_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    // Valid once finished.
    PictureLoadResult result_ = PictureLoadResult::failure(QString());
};

// Where the helper may be, in order: installed under <prefix>/libexec/vetroslov beside the
// program's <prefix>/bin, then next to the program, as in the build tree.
QStringList helperCandidates(const QString& programDir);
// The first candidate that `usable` accepts; the first of all when none does, so that the
// message names where the helper belongs.
QString chooseHelper(const QStringList& candidates,
                     const std::function<bool(const QString&)>& usable);
// The helper for this program: the candidates of its own folder, the first executable file.
QString defaultHelperPath();
// The helper the options name, or the default one.
QString helperProgram(const PictureLoaderOptions& options);

// Qt's limit for one decoded image, set once as the program starts.
void setPictureAllocationLimit();

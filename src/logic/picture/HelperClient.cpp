// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/picture/HelperClient.h"

#include "logic/picture/RasterHeaders.h"
#include "metafile/MetafileProtocol.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace picture {

static_assert(MaxPixels == metafile::MaxPixels, "the helper and the loader share one limit");

namespace {

struct Mapping {
    void* at;
    size_t length;
};

void unmapPicture(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->at, mapping->length);
    delete mapping;
}

int bitsPerPixel(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 32;
    case QImage::Format_Grayscale8:
        return 8;
    default:
        return 0; // not a format the helper sends
    }
}

} // namespace

HelperRun::HelperRun(QObject* parent) : QObject(parent) {
    startTimer_.setSingleShot(true);
    runTimer_.setSingleShot(true);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    // The helper leads a process group of its own, so that whatever it starts ends with it.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        process_.kill();
        finish(Outcome::NotStarted);
    });
    connect(&runTimer_, &QTimer::timeout, this, [this] {
        process_.kill();
        finish(Outcome::TimedOut);
    });
    connect(&process_, &QProcess::started, this, [this] {
        helperGroup_ = process_.processId();
        startTimer_.stop();
        runTimer_.start(timeoutMs_);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(Outcome::NotStarted);
    });
    connect(&process_, &QProcess::finished, this, &HelperRun::onFinished);
}

HelperRun::~HelperRun() {
    process_.disconnect(this);
    endHelperGroup();
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(-1);
    }
    if (output_ >= 0)
        close(output_);
}

void HelperRun::endHelperGroup() {
    if (helperGroup_ > 0)
        ::kill(-pid_t(helperGroup_), SIGKILL);
    helperGroup_ = 0;
}

void HelperRun::start(const HelperRequest& request) {
    timeoutMs_ = request.timeoutMs;
    // The helper writes into this memory through its name under /proc; once it has gone,
    // the loader maps the same pages as the picture.
    output_ = memfd_create("vetroslov-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (output_ < 0) {
        QMetaObject::invokeMethod(
            this, [this] { finish(Outcome::NoOutput); }, Qt::QueuedConnection);
        return;
    }
    const QString outputPath =
        QStringLiteral("/proc/%1/fd/%2").arg(QCoreApplication::applicationPid()).arg(output_);
    startTimer_.start(request.startTimeoutMs);
    process_.start(request.program, request.arguments + QStringList{outputPath});
}

void HelperRun::cancel() {
    if (outcome_ != Outcome::Running)
        return;
    process_.kill();
    finish(Outcome::Cancelled);
}

void HelperRun::onFinished(int exitCode, QProcess::ExitStatus status) {
    exitCode_ = exitCode;
    finish(status == QProcess::NormalExit ? Outcome::Exited : Outcome::Crashed);
}

void HelperRun::finish(Outcome outcome) {
    if (outcome_ != Outcome::Running)
        return;
    outcome_ = outcome;
    startTimer_.stop();
    runTimer_.stop();
    // Nothing the helper started may go on writing to the picture's memory.
    endHelperGroup();
    // A killed helper is reaped here, so that none outlives its loading.
    if (outcome != Outcome::Exited && outcome != Outcome::Crashed &&
        process_.state() != QProcess::NotRunning) {
        process_.disconnect(this);
        process_.kill();
        process_.waitForFinished(-1);
    }
    QMetaObject::invokeMethod(this, &HelperRun::finished, Qt::QueuedConnection);
}

QImage HelperRun::takePicture() {
    if (outcome_ != Outcome::Exited || output_ < 0)
        return {};
    const int output = output_;
    output_ = -1;
    // Sealed, the memory can no longer shrink under the picture (a fault on every read past
    // its end), grow or change, whoever else still holds it; sealing fails while anyone has
    // it mapped for writing. Mapped privately, the program's own changes stay its own.
    constexpr int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    struct stat info {};
    const bool sealed =
        fcntl(output, F_ADD_SEALS, seals) == 0 && (fcntl(output, F_GET_SEALS) & seals) == seals;
    if (!sealed || fstat(output, &info) != 0 || info.st_size < metafile::HeaderSize) {
        close(output);
        return {};
    }
    const auto length = size_t(info.st_size);
    void* at = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, output, 0);
    close(output);
    if (at == MAP_FAILED)
        return {};
    const auto* bytes = static_cast<const uchar*>(at);
    // Trust nothing in it until its size is checked.
    std::uint32_t fields[4];
    std::memcpy(fields, bytes + sizeof metafile::Magic, sizeof fields);
    const qint64 width = fields[0];
    const qint64 height = fields[1];
    const auto format = static_cast<QImage::Format>(fields[2]);
    const qint64 bytesPerLine = fields[3];
    const int bits = fields[2] < QImage::NImageFormats ? bitsPerPixel(format) : 0;
    const bool sound = std::memcmp(bytes, metafile::Magic, sizeof metafile::Magic) == 0 &&
                       bits > 0 && width > 0 && height > 0 && !tooManyPixels(width, height) &&
                       bytesPerLine % 4 == 0 && bytesPerLine >= (width * bits + 7) / 8 &&
                       bytesPerLine <= width * bits / 8 + 4 &&
                       qint64(length) == metafile::HeaderSize + bytesPerLine * height;
    if (!sound) {
        munmap(at, length);
        return {};
    }
    QImage picture(static_cast<uchar*>(at) + metafile::HeaderSize, int(width), int(height),
                   bytesPerLine, format, unmapPicture, new Mapping{at, length});
    if (picture.isNull()) {
        munmap(at, length);
        return {};
    }
    return picture;
}

} // namespace picture

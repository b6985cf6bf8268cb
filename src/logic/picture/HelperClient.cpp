// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/picture/HelperClient.h"

#include "logic/picture/RasterHeaders.h"
#include "metafile/MetafileProtocol.h"
#include "metafile/PictureMemory.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace picture {

static_assert(MaxPixels == metafile::MaxPixels, "the helper and the loader share one limit");

namespace {

struct Mapping {
    void* at;
    size_t length;
};

// The last mapping of a picture's memory takes its pages with it, at about a millisecond for
// every four megabytes here; a large picture lets them go on a thread of their own, so that
// whoever drops it, often for the next picture, does not wait.
void unmapPicture(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    constexpr size_t ReleasedAside = size_t{8} << 20;
    if (mapping->length >= ReleasedAside) {
        try {
            std::thread([at = mapping->at, length = mapping->length] {
                munmap(at, length);
            }).detach();
            delete mapping;
            return;
        } catch (const std::system_error&) {
            // No thread to be had: here, then.
        }
    }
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

// The picture in the memory behind `output`, which is closed.
QImage takePicture(int output) {
    // Sealed, the memory can no longer shrink under the picture (a fault on every read past
    // its end), grow or change, whoever else still holds it; sealing fails while anyone has
    // it mapped for writing. Mapped privately, the program's own changes stay its own.
    // The real helper seals it itself as it finishes, where sealing is cheap (here it waits
    // on every processor for the pages' bookkeeping); whoever sealed it, seals are for good.
    constexpr int seals = metafile::PictureSeals;
    struct stat info {};
    const auto sealedAlready = [output] {
        const int present = fcntl(output, F_GET_SEALS);
        return present >= 0 && (present & seals) == seals;
    };
    const bool sealed =
        sealedAlready() || (fcntl(output, F_ADD_SEALS, seals) == 0 && sealedAlready());
    if (!sealed || fstat(output, &info) != 0 || info.st_size < metafile::HeaderSize) {
        close(output);
        return {};
    }
    const auto length = size_t(info.st_size);
    // Pages taken ahead for a larger picture lie past the end; the seals allow cutting there.
    if (info.st_blocks * 512 > info.st_size && ftruncate(output, info.st_size) != 0) {
        // Then they go with the picture.
    }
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

} // namespace

HelperProcess::HelperProcess(QObject* parent) : QObject(parent) {
    startTimer_.setSingleShot(true);
    runTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        endProcess();
        if (loading_)
            answer(HelperAnswer::Outcome::NotStarted);
    });
    connect(&runTimer_, &QTimer::timeout, this, [this] {
        endProcess();
        answer(HelperAnswer::Outcome::TimedOut);
    });
}

HelperProcess::~HelperProcess() {
    detachProcess();
    if (loading_ && loading_->output >= 0)
        close(loading_->output);
    if (spare_) {
        // Memory still being made ready is closed by the thread that makes it.
        const std::lock_guard lock(spare_->mutex);
        if (spare_->ready && spare_->output >= 0)
            close(spare_->output);
        spare_->abandoned = true;
    }
}

void HelperProcess::prepareSpare(qint64 length) {
    // From a 1,000 by 1,000 picture up to a 4,000 by 4,000 one at 32 bits: below, taking the
    // pages costs less than starting the thread; beyond, they are a small part of the decoding,
    // and memory held for nothing.
    constexpr qint64 SpareLeast = qint64{4} << 20;
    constexpr qint64 SpareLimit = qint64{64} << 20;
    // Taking the pages counts against the file size limit as writing them would.
    rlimit fileSize{};
    const bool limited = getrlimit(RLIMIT_FSIZE, &fileSize) != 0 ||
                         (fileSize.rlim_cur != RLIM_INFINITY && rlim_t(length) > fileSize.rlim_cur);
    if (spare_ || length < SpareLeast || length > SpareLimit || limited)
        return;
    auto spare = std::make_shared<SpareMemory>();
    try {
        std::thread([spare, length] {
            const int output = memfd_create("vetroslov-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
            // Taken without changing the size: the helper's writes give the picture's own.
            // Failing, the helper takes the pages as it writes.
            if (output >= 0 && fallocate(output, FALLOC_FL_KEEP_SIZE, 0, off_t(length)) == 0)
                metafile::handPagesOver();
            const std::lock_guard lock(spare->mutex);
            if (spare->abandoned) {
                if (output >= 0)
                    close(output);
                return;
            }
            spare->output = output;
            spare->ready = true;
        }).detach();
        spare_ = std::move(spare);
    } catch (const std::system_error&) {
        // No thread to be had: the memory is made when it is needed.
    }
}

int HelperProcess::takeSpare() {
    // Memory still being made ready is left for a later picture: a fresh one costs no more.
    if (!spare_)
        return -1;
    const std::lock_guard lock(spare_->mutex);
    if (!spare_->ready)
        return -1;
    const int output = spare_->output;
    spare_.reset();
    return output;
}

qint64 HelperProcess::processId() const {
    return process_ && started_ ? process_->processId() : 0;
}

void HelperProcess::prepare(const QString& program, int startTimeoutMs) {
    if (!process_)
        startProcess(program, startTimeoutMs);
}

void HelperProcess::startProcess(const QString& program, int startTimeoutMs) {
    program_ = program;
    started_ = false;
    answers_.clear();
    process_ = std::make_unique<QProcess>();
    QProcess& process = *process_;
    process.setStandardErrorFile(QProcess::nullDevice());
    // The helper leads a process group of its own, so that whatever it starts ends with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(&process, &QProcess::started, this, [this] {
        started_ = true;
        helperGroup_ = process_->processId();
        startTimer_.stop();
        if (loading_)
            send();
    });
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        endProcess();
        if (loading_)
            answer(HelperAnswer::Outcome::NotStarted);
    });
    connect(&process, &QProcess::readyReadStandardOutput, this, &HelperProcess::readAnswers);
    connect(&process, &QProcess::finished, this, &HelperProcess::processEnded);
    startTimer_.start(startTimeoutMs);
    process.start(program, {});
}

quint64 HelperProcess::load(const HelperRequest& request, QObject* receiver, Done done) {
    Q_ASSERT(!loading_);
    loading_ = Loading{request, receiver, std::move(done), ++loadings_};
    const quint64 number = loadings_;
    // The helper writes into this memory through its name under /proc; once it has answered,
    // the loader maps the same pages as the picture.
    loading_->output = takeSpare();
    if (loading_->output < 0)
        loading_->output = memfd_create("vetroslov-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (loading_->output < 0) {
        answer(HelperAnswer::Outcome::NoOutput);
        return number;
    }
    if (process_ && program_ != request.program)
        endProcess();
    if (!process_)
        startProcess(request.program, request.startTimeoutMs);
    else if (started_)
        send();
    return number;
}

void HelperProcess::send() {
    if (!loading_ || loading_->sent)
        return;
    loading_->sent = true;
    const QString self = QStringLiteral("/proc/%1/fd/").arg(QCoreApplication::applicationPid());
    const QString line = QStringLiteral("%1 %2%3 %2%4\n")
                             .arg(loading_->request.kind, self)
                             .arg(loading_->request.picture)
                             .arg(loading_->output);
    process_->write(line.toLocal8Bit());
    runTimer_.start(loading_->request.timeoutMs);
}

void HelperProcess::cancel(quint64 loading) {
    if (!loading_ || loading_->number != loading)
        return;
    endProcess();
    answer(HelperAnswer::Outcome::Cancelled);
}

void HelperProcess::readAnswers() {
    answers_ += process_->readAllStandardOutput();
    const qsizetype end = answers_.indexOf('\n');
    if (end < 0)
        return;
    bool number = false;
    const int code = answers_.left(end).toInt(&number);
    // An answer nobody asked for, or one that is no answer, ends a helper gone wrong.
    if (!loading_ || !loading_->sent || !number || end + 1 != answers_.size()) {
        endProcess();
        if (loading_)
            answer(HelperAnswer::Outcome::Answered, -1);
        return;
    }
    answers_.clear();
    answer(HelperAnswer::Outcome::Answered, code);
}

void HelperProcess::processEnded(int exitCode, QProcess::ExitStatus status) {
    // An answer it gave before it ended stands.
    readAnswers();
    // Nothing the helper started may go on writing to the picture's memory.
    endHelperGroup();
    endProcess();
    if (!loading_)
        return; // it had nothing to do
    if (status != QProcess::NormalExit)
        return answer(HelperAnswer::Outcome::Crashed);
    // A helper that ends answers with its exit code.
    answer(HelperAnswer::Outcome::Answered, exitCode);
}

void HelperProcess::answer(HelperAnswer::Outcome outcome, int code) {
    if (!loading_)
        return;
    HelperAnswer answer;
    answer.outcome = outcome;
    answer.code = code;
    Loading loading = std::move(*loading_);
    loading_.reset();
    runTimer_.stop();
    if (answer.outcome == HelperAnswer::Outcome::Answered && answer.code == metafile::Rendered &&
        loading.output >= 0)
        answer.picture = takePicture(std::exchange(loading.output, -1));
    if (!answer.picture.isNull())
        prepareSpare(metafile::HeaderSize + answer.picture.sizeInBytes());
    if (loading.output >= 0)
        close(loading.output);
    if (loading.receiver)
        QMetaObject::invokeMethod(
            loading.receiver.data(),
            [done = std::move(loading.done), answer = std::move(answer)] { done(answer); },
            Qt::QueuedConnection);
}

void HelperProcess::endHelperGroup() {
    if (helperGroup_ > 0)
        ::kill(-pid_t(helperGroup_), SIGKILL);
    helperGroup_ = 0;
}

std::unique_ptr<QProcess> HelperProcess::detachProcess() {
    startTimer_.stop();
    if (!process_)
        return {};
    std::unique_ptr<QProcess> process = std::move(process_);
    process->disconnect(this);
    endHelperGroup();
    // A killed helper is reaped here, so that none outlives its loading.
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(-1);
    }
    started_ = false;
    answers_.clear();
    return process;
}

void HelperProcess::endProcess() {
    // This may run inside one of the process's own signals.
    if (std::unique_ptr<QProcess> process = detachProcess())
        process.release()->deleteLater();
}

} // namespace picture

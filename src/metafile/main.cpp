// SPDX-License-Identifier: GPL-2.0-or-later
// vetroslov-metafile: turns one picture file into plain pixels for the picture loader: EMF and
// WMF drawn by old C parsers, GIF, JPEG, BMP, ICO, PNG, WebP and TIFF decoded by Qt. Running them
// here, in a process of their own with a time limit set by the caller and a memory cap set here,
// means a damaged or hostile file that crashes, hangs or swells them costs only that one loading.

#include "metafile/MetafileProtocol.h"
#include "metafile/Render.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer that catches a fault ends the process with an exit code of its choosing; the
// loader must see a crash as a crash, so the helper dies by a signal as it would without one.
void dieBySignal() {
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}
#endif

// A parser that allocates without bound fails here instead of taking the machine's memory.
// The largest picture (400 MB of pixels), its SVG text and the libraries fit well within it.
// AddressSanitizer reserves far more address space than it uses, so its builds go without.
void limitAddressSpace() {
#if !defined(__SANITIZE_ADDRESS__)
    constexpr rlim_t limit = rlim_t{3} << 30;
    rlimit current{};
    if (getrlimit(RLIMIT_AS, &current) == 0 &&
        (current.rlim_max == RLIM_INFINITY || current.rlim_max > limit)) {
        current.rlim_cur = limit;
        setrlimit(RLIMIT_AS, &current);
    }
#endif
}

// The picture's memory is a file to the system, so the process's file size limit (ulimit -f)
// counts it: past the limit a write fails and the signal that would end the helper is ignored.
// The helper writes nothing else, so it takes all of the limit the hard one allows.
void takeFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit current{};
    if (getrlimit(RLIMIT_FSIZE, &current) == 0 && current.rlim_cur != current.rlim_max) {
        current.rlim_cur = current.rlim_max;
        setrlimit(RLIMIT_FSIZE, &current);
    }
}

bool beyondFileSizeLimit(qint64 length) {
    rlimit current{};
    return getrlimit(RLIMIT_FSIZE, &current) == 0 && current.rlim_cur != RLIM_INFINITY &&
           rlim_t(length) > current.rlim_cur;
}

#if defined(__SANITIZE_ADDRESS__)
// libwmf's gd layer hands its finished image to the caller but keeps the function that frees
// it private to the library; the process ends right after, so the leak is of no account.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libwmf-0.2.so\n";
}
#endif

// Qt's name of a raster kind, or nothing for the metafiles and unknown words.
QByteArray rasterFormat(const char* kind) {
    for (const char* known : {"gif", "jpeg", "bmp", "ico", "png", "webp", "tiff"}) {
        if (std::strcmp(kind, known) == 0)
            return known;
    }
    return {};
}

int writePicture(const QImage& picture, const QString& path) {
    if (beyondFileSizeLimit(metafile::HeaderSize + picture.sizeInBytes()))
        return metafile::FileSizeLimit;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return metafile::WriteFailed;
    const std::uint32_t fields[4] = {static_cast<std::uint32_t>(picture.width()),
                                     static_cast<std::uint32_t>(picture.height()),
                                     static_cast<std::uint32_t>(picture.format()),
                                     static_cast<std::uint32_t>(picture.bytesPerLine())};
    char header[metafile::HeaderSize];
    std::memcpy(header, metafile::Magic, sizeof metafile::Magic);
    std::memcpy(header + sizeof metafile::Magic, fields, sizeof fields);
    if (out.write(header, sizeof header) != sizeof header)
        return metafile::WriteFailed;
    // The rows lie one after another in the picture, padding and all: one write.
    const qint64 bytes = picture.sizeInBytes();
    if (out.write(reinterpret_cast<const char*>(picture.constBits()), bytes) != bytes)
        return metafile::WriteFailed;
    return out.flush() ? metafile::Rendered : metafile::WriteFailed;
}

// The output file as memory for the decoder: its header's room, then the rows.
class SharedOutput {
public:
    explicit SharedOutput(const QString& path) : file_(path) {}

    QImage target(int width, int height, QImage::Format format) {
        const qint64 rowBytes =
            (qint64{width} * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
        const qint64 length = metafile::HeaderSize + rowBytes * height;
        // Beyond the limit, the decoder takes memory of its own; the writing then reports it.
        if (beyondFileSizeLimit(length) || !file_.open(QIODevice::ReadWrite) ||
            !file_.resize(length))
            return {};
        void* at =
            mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, file_.handle(), 0);
        if (at == MAP_FAILED)
            return {};
        at_ = static_cast<uchar*>(at);
        length_ = size_t(length);
        // Shared memory costs as much to fault in as the decoding takes; a second thread
        // does it ahead of the decoder, top row first as the decoder goes.
        populating_ = std::thread([at, length] {
            if (madvise(at, size_t(length), MADV_POPULATE_WRITE) != 0)
                volatile_touch(static_cast<uchar*>(at), size_t(length));
        });
        pixels_ = at_ + metafile::HeaderSize;
        return QImage(pixels_, width, height, rowBytes, format);
    }

    // The picture's pixels are this memory's: the header is all that is left to write.
    bool holds(const QImage& picture) const {
        return pixels_ != nullptr && picture.constBits() == pixels_ &&
               metafile::sentAsIs(picture.format());
    }

    ~SharedOutput() { release(); }

    // Gives the memory up, before the file is written another way.
    void release() {
        join();
        if (at_ != nullptr)
            munmap(at_, length_);
        at_ = pixels_ = nullptr;
        file_.close();
    }

    int finish(const QImage& picture) {
        join();
        const std::uint32_t fields[4] = {static_cast<std::uint32_t>(picture.width()),
                                         static_cast<std::uint32_t>(picture.height()),
                                         static_cast<std::uint32_t>(picture.format()),
                                         static_cast<std::uint32_t>(picture.bytesPerLine())};
        std::memcpy(at_, metafile::Magic, sizeof metafile::Magic);
        std::memcpy(at_ + sizeof metafile::Magic, fields, sizeof fields);
        const bool unmapped = munmap(at_, length_) == 0;
        at_ = pixels_ = nullptr;
        return unmapped ? metafile::Rendered : metafile::WriteFailed;
    }

private:
    QFile file_;
    // Where the kernel cannot populate on request, one write per page does it.
    static void volatile_touch(uchar* at, size_t length) {
        const auto page = size_t(sysconf(_SC_PAGESIZE));
        for (size_t i = 0; i < length; i += page)
            static_cast<volatile uchar*>(at)[i] = 0;
    }

    void join() {
        if (populating_.joinable())
            populating_.join();
    }

    std::thread populating_;
    uchar* at_ = nullptr;
    size_t length_ = 0;
    uchar* pixels_ = nullptr;
};

int run(int argc, char** argv) {
    if (argc != 4)
        return metafile::Usage;
    const QByteArray raster = rasterFormat(argv[1]);
    const bool emf = std::strcmp(argv[1], "emf") == 0;
    if (raster.isEmpty() && !emf && std::strcmp(argv[1], "wmf") != 0)
        return metafile::Usage;
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    QImageReader::setAllocationLimit(metafile::AllocationLimitMb);

    QImage picture;
    if (!raster.isEmpty()) {
        SharedOutput shared(output);
        const int result = metafile::decodeRaster(
            raster, input,
            [&](int width, int height, QImage::Format format) {
                return shared.target(width, height, format);
            },
            picture);
        if (result != metafile::Rendered)
            return result;
        if (shared.holds(picture))
            return shared.finish(picture);
        // The decoder made its own image (a photo turned upright, a palette made 32-bit).
        shared.release();
        return writePicture(picture, output);
    }

    // Text is drawn with the system's fonts, which need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return metafile::Damaged;
    QByteArray data = in.readAll();
    in.close();

    const int result =
        emf ? metafile::renderEmf(std::move(data), picture) : metafile::renderWmf(data, picture);
    if (result != metafile::Rendered)
        return result;
    // The caller trusts nothing it did not ask for: one opaque 32-bit pixel format.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return metafile::NoMemory;
    return writePicture(picture, output);
}

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(dieBySignal);
#endif
    limitAddressSpace();
    takeFileSizeLimit();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return metafile::NoMemory;
    }
}

// SPDX-License-Identifier: GPL-2.0-or-later
// vetroslov-metafile: turns picture files into plain pixels for the picture loader: EMF and WMF
// drawn by old C parsers, GIF, JPEG, BMP, ICO, PNG, WebP and TIFF decoded by Qt. Running them
// here, in a process of their own with a time limit set by the caller and a memory cap set here,
// means a damaged or hostile file that crashes, hangs or swells them costs only that one loading.
// The loader starts it once and keeps it, one picture after another.

#include "metafile/MetafileProtocol.h"
#include "metafile/Render.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <malloc.h>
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
QByteArray rasterFormat(const QByteArray& kind) {
    for (const char* known : {"gif", "jpeg", "bmp", "ico", "png", "webp", "tiff"}) {
        if (kind == known)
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
        if (pixels_ != nullptr || beyondFileSizeLimit(length) ||
            !file_.open(QIODevice::ReadWrite) || !file_.resize(length))
            return {};
        void* at =
            mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, file_.handle(), 0);
        if (at == MAP_FAILED)
            return {};
        at_ = static_cast<uchar*>(at);
        length_ = size_t(length);
        // Shared memory costs as much to fault in as a large picture's decoding takes; a
        // second thread does it ahead of the decoder, top row first as the decoder goes. A
        // small picture is done before the thread would have started.
        constexpr size_t PopulatedAhead = size_t{8} << 20;
        if (length_ >= PopulatedAhead) {
            populating_ = std::thread([at, length] {
                if (madvise(at, size_t(length), MADV_POPULATE_WRITE) != 0)
                    volatile_touch(static_cast<uchar*>(at), size_t(length));
            });
        }
        pixels_ = at_ + metafile::HeaderSize;
        return QImage(pixels_, width, height, rowBytes, format);
    }

    // The picture's pixels are this memory's: the header is all that is left to write.
    bool holds(const QImage& picture) const {
        return pixels_ != nullptr && picture.constBits() == pixels_ &&
               metafile::sentAsIs(picture.format());
    }

    ~SharedOutput() { release(); }

    // Gives the memory up, before the file is written another way. Nothing of it stays here:
    // the loader seals it, which no writable mapping may outlive.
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
        file_.close();
        return unmapped ? metafile::Rendered : metafile::WriteFailed;
    }

private:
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

    QFile file_;
    std::thread populating_;
    uchar* at_ = nullptr;
    size_t length_ = 0;
    uchar* pixels_ = nullptr;
};

// Text in metafiles is drawn with the system's fonts, which need a GUI application; no window
// is shown. It is made for the first metafile and kept for the rest.
void makeApplicationOnce() {
    static int argc = 1;
    static char name[] = "vetroslov-metafile";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QGuiApplication(argc, argv);
}

// One picture into the memory named `output`; returns an ExitCode.
int loadPicture(const QByteArray& kind, const QString& input, const QString& output) {
    const QByteArray raster = rasterFormat(kind);
    const bool emf = kind == "emf";
    if (raster.isEmpty() && !emf && kind != "wmf")
        return metafile::Usage;
    SharedOutput shared(output);
    const metafile::PictureTarget target = [&](int width, int height, QImage::Format format) {
        return shared.target(width, height, format);
    };
    QImage picture;
    int result = metafile::Rendered;
    if (!raster.isEmpty()) {
        result = metafile::decodeRaster(raster, input, target, picture);
    } else {
        makeApplicationOnce();
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly))
            return metafile::Damaged;
        QByteArray data = in.readAll();
        in.close();
        result = emf ? metafile::renderEmf(std::move(data), target, picture)
                     : metafile::renderWmf(data, target, picture);
        // The caller trusts nothing it did not ask for: one opaque 32-bit pixel format.
        if (result == metafile::Rendered && picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        if (result == metafile::Rendered && picture.isNull())
            result = metafile::NoMemory;
    }
    if (result != metafile::Rendered)
        return result;
    if (shared.holds(picture))
        return shared.finish(picture);
    // The decoder made its own image (a photo turned upright, a palette made 32-bit).
    shared.release();
    return writePicture(picture, output);
}

// What the helper may keep of its heap between pictures: its libraries' caches. More means a
// parser keeps what it drew (libwmf's gd layer never frees its image), and the helper makes
// way for a fresh one.
constexpr size_t KeptHeapLimit = size_t{64} << 20;

bool keepsTooMuch() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd > KeptHeapLimit;
}

// Serves the loader: one request a line on standard input,
//     <kind> <picture> <output>
// each answered by the line "0" once the picture is in its memory. Anything else ends the
// helper with its ExitCode, the answer of the picture that failed: whatever a parser left
// behind in a failure goes with it, and the next picture has a fresh helper.
int serve() {
    // The answers have a descriptor of their own, so that nothing a library prints on standard
    // output can pass for one; standard input and output lead nowhere.
    const int requests = dup(STDIN_FILENO);
    const int answers = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (requests < 0 || answers < 0 || nowhere < 0 || dup2(nowhere, STDIN_FILENO) < 0 ||
        dup2(nowhere, STDOUT_FILENO) < 0)
        return metafile::Usage;
    close(nowhere);
    std::FILE* in = fdopen(requests, "r");
    if (in == nullptr)
        return metafile::Usage;
    char line[1024];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        const QList<QByteArray> words = QByteArray(line).trimmed().split(' ');
        if (words.size() != 3)
            return metafile::Usage;
        int result = metafile::NoMemory;
        try {
            result = loadPicture(words[0], QString::fromLocal8Bit(words[1]),
                                 QString::fromLocal8Bit(words[2]));
        } catch (const std::bad_alloc&) {
        }
        if (result != metafile::Rendered)
            return result;
        // What a picture freed goes back to the system while the helper waits.
        malloc_trim(0);
        if (keepsTooMuch())
            return metafile::Rendered;
        if (write(answers, "0\n", 2) != 2)
            return metafile::WriteFailed;
    }
    return metafile::Rendered; // the loader has gone
}

} // namespace

int main(int argc, char**) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(dieBySignal);
#endif
    limitAddressSpace();
    takeFileSizeLimit();
    if (argc != 1)
        return metafile::Usage;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QImageReader::setAllocationLimit(metafile::AllocationLimitMb);
    return serve();
}

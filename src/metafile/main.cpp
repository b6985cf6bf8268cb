// SPDX-License-Identifier: GPL-2.0-or-later
// vetroslov-metafile: turns picture files into plain pixels for the picture loader: EMF and WMF
// drawn by old C parsers, GIF, JPEG, BMP, ICO, PNG, WebP and TIFF decoded by Qt. Running them
// here, in a process of their own with a time limit set by the caller and a memory cap set here,
// means a damaged or hostile file that crashes, hangs or swells them costs only that one loading.
// The loader starts it once and keeps it, one picture after another.

#include "metafile/MetafileProtocol.h"
#include "metafile/PictureMemory.h"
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

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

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

// The header the loader reads before the rows.
void headerOf(int width, int height, QImage::Format format, qsizetype bytesPerLine,
              char (&header)[metafile::HeaderSize]) {
    const std::uint32_t fields[4] = {
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
        static_cast<std::uint32_t>(format), static_cast<std::uint32_t>(bytesPerLine)};
    std::memcpy(header, metafile::Magic, sizeof metafile::Magic);
    std::memcpy(header + sizeof metafile::Magic, fields, sizeof fields);
}

// Writes all of `bytes` at `offset`; whether it could.
bool writeAt(int fd, const uchar* bytes, qsizetype length, off_t offset) {
    while (length > 0) {
        const ssize_t written = pwrite(fd, bytes, size_t(length), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= written;
        offset += written;
    }
    return true;
}

// Seals the picture's memory against any change, as the loader would before taking it.
bool sealed(int fd) {
    return fcntl(fd, F_ADD_SEALS, metafile::PictureSeals) == 0;
}

// The picture's memory is written, not mapped: the kernel takes its pages as the rows come in
// far faster than it fills faults on a shared mapping and clears the mapping again, and the
// helper keeps nothing of it that could stop the loader sealing it.
int writePicture(const QImage& picture, const QString& path) {
    if (beyondFileSizeLimit(metafile::HeaderSize + picture.sizeInBytes()))
        return metafile::FileSizeLimit;
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return metafile::WriteFailed;
    char header[metafile::HeaderSize];
    headerOf(picture.width(), picture.height(), picture.format(), picture.bytesPerLine(), header);
    // The rows lie one after another in the picture, padding and all: one write.
    const bool written =
        writeAt(fd, reinterpret_cast<const uchar*>(header), sizeof header, 0) &&
        writeAt(fd, picture.constBits(), picture.sizeInBytes(), metafile::HeaderSize) && sealed(fd);
    return close(fd) == 0 && written ? metafile::Rendered : metafile::WriteFailed;
}

// Rows written to the picture's memory as the decoder gives them, a band at a time. For a
// large picture a second thread writes the bands while the decoder fills the next ones, so the
// kernel's work on the pages goes on beside the decoding; a few bands in hand keep the decoder
// going when the writer is held up.
class StreamedOutput final : public metafile::RowOutput {
public:
    explicit StreamedOutput(const QString& path) : path_(path) {}
    ~StreamedOutput() override {
        stopWriter();
        closeFile();
    }

    bool start(int width, int height, QImage::Format format) override {
        bytesPerLine_ = metafile::bytesPerRow(width, format);
        const qint64 length = metafile::HeaderSize + qint64{bytesPerLine_} * height;
        // Beyond the limit, the decoder makes its own image; the writing then reports it.
        if (beyondFileSizeLimit(length))
            return false;
        fd_ = open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return false;
        headerOf(width, height, format, bytesPerLine_, header_);
        constexpr qsizetype BandBytes = qsizetype{1} << 20;
        constexpr qint64 WrittenBeside = qint64{8} << 20;
        bandRows_ = int(std::clamp<qsizetype>(BandBytes / bytesPerLine_, 1, height));
        const bool beside = length >= WrittenBeside;
        for (int i = 0; i < (beside ? Bands : 1); ++i)
            bands_[i].bytes.resize(size_t(bandRows_) * size_t(bytesPerLine_));
        if (beside)
            writer_ = std::thread([this] { writeBands(); });
        return true;
    }

    uchar* nextRows(int& rows) override {
        if (!handOver())
            return nullptr;
        const int slot = writer_.joinable() ? submitted_ % Bands : 0;
        if (writer_.joinable()) {
            // The band to fill next must have been written.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return submitted_ - written_ < Bands; });
        }
        rows = std::min(rows, bandRows_);
        filling_ = slot;
        filledRows_ = rows;
        return bands_[slot].bytes.data();
    }

    bool finish() override {
        const bool handed = handOver();
        stopWriter();
        const bool header =
            writeAt(fd_, reinterpret_cast<const uchar*>(header_), sizeof header_, 0);
        return handed && !failed_ && header && sealed(fd_) && closeFile();
    }

private:
    // The band filled last goes to be written.
    bool handOver() {
        if (filledRows_ == 0)
            return !failed_;
        Band& band = bands_[filling_];
        band.length = qsizetype{filledRows_} * bytesPerLine_;
        band.offset = offset_;
        offset_ += band.length;
        filledRows_ = 0;
        if (!writer_.joinable()) {
            failed_ = failed_ || !writeAt(fd_, band.bytes.data(), band.length, band.offset);
            return !failed_;
        }
        std::unique_lock lock(mutex_);
        ++submitted_;
        changed_.notify_all();
        return !failed_;
    }

    void writeBands() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return written_ < submitted_ || stopping_; });
            if (written_ == submitted_) {
                lock.unlock();
                metafile::handPagesOver();
                return;
            }
            const Band& band = bands_[written_ % Bands];
            lock.unlock();
            const bool written = writeAt(fd_, band.bytes.data(), band.length, band.offset);
            lock.lock();
            failed_ = failed_ || !written;
            ++written_;
            changed_.notify_all();
        }
    }

    void stopWriter() {
        if (!writer_.joinable())
            return;
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
        }
        writer_.join();
    }

    bool closeFile() {
        const bool closed = fd_ < 0 || close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

    struct Band {
        std::vector<uchar>& bytes;
        qsizetype length = 0;
        off_t offset = 0;
    };
    static constexpr int Bands = 4;
    // The bands' memory is kept from one picture to the next: taken and cleared anew, it held up
    // every picture before its first rows and again after its last.
    static std::vector<uchar>& keptBand(int i) {
        static std::vector<uchar> kept[Bands];
        return kept[i];
    }

    QString path_;
    int fd_ = -1;
    char header_[metafile::HeaderSize] = {};
    qsizetype bytesPerLine_ = 0;
    int bandRows_ = 0;
    Band bands_[Bands] = {{keptBand(0)}, {keptBand(1)}, {keptBand(2)}, {keptBand(3)}};
    int filling_ = 0;
    int filledRows_ = 0;
    off_t offset_ = metafile::HeaderSize;
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int submitted_ = 0; // bands handed to the writer; these three guarded by mutex_
    int written_ = 0;
    bool stopping_ = false;
    bool failed_ = false; // guarded by mutex_ while the writer runs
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
    QImage picture;
    int result = metafile::Rendered;
    if (!raster.isEmpty()) {
        StreamedOutput streamed(output);
        result = metafile::decodeRaster(raster, input, &streamed, picture);
        if (result != metafile::Rendered || picture.isNull())
            return result; // written as it came, or failed
    } else {
        makeApplicationOnce();
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly))
            return metafile::Damaged;
        QByteArray data = in.readAll();
        in.close();
        result = emf ? metafile::renderEmf(std::move(data), picture)
                     : metafile::renderWmf(data, picture);
        if (result != metafile::Rendered)
            return result;
        // The caller trusts nothing it did not ask for: one opaque 32-bit pixel format.
        if (picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        if (picture.isNull())
            return metafile::NoMemory;
    }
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

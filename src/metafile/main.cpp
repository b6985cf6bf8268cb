// vetroslov-metafile: draws one EMF or WMF file into plain pixels for the picture loader.
// The metafile parsers are old C code; running them here, in a process of their own with a
// time limit set by the caller, means a damaged file that crashes or hangs them costs only
// that one loading.

#include "metafile/MetafileProtocol.h"
#include "metafile/Render.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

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

#if defined(__SANITIZE_ADDRESS__)
// libwmf's gd layer hands its finished image to the caller but keeps the function that frees
// it private to the library; the process ends right after, so the leak is of no account.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libwmf-0.2.so\n";
}
#endif

int writePicture(const QImage& picture, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return metafile::WriteFailed;
    const std::uint32_t size[2] = {static_cast<std::uint32_t>(picture.width()),
                                   static_cast<std::uint32_t>(picture.height())};
    char header[metafile::HeaderSize];
    std::memcpy(header, metafile::Magic, sizeof metafile::Magic);
    std::memcpy(header + sizeof metafile::Magic, size, sizeof size);
    if (out.write(header, sizeof header) != sizeof header)
        return metafile::WriteFailed;
    const qint64 rowBytes = qint64{picture.width()} * 4;
    for (int y = 0; y < picture.height(); ++y) {
        if (out.write(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes) !=
            rowBytes)
            return metafile::WriteFailed;
    }
    return out.flush() ? metafile::Rendered : metafile::WriteFailed;
}

int run(int argc, char** argv) {
    if (argc != 4)
        return metafile::Usage;
    const bool emf = std::strcmp(argv[1], "emf") == 0;
    if (!emf && std::strcmp(argv[1], "wmf") != 0)
        return metafile::Usage;

    // Text is drawn with the system's fonts, which need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly))
        return metafile::Damaged;
    QByteArray data = in.readAll();
    in.close();

    QImage picture;
    const int result =
        emf ? metafile::renderEmf(std::move(data), picture) : metafile::renderWmf(data, picture);
    if (result != metafile::Rendered)
        return result;
    // The caller trusts nothing it did not ask for: one opaque 32-bit pixel format.
    if (picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return metafile::NoMemory;
    return writePicture(picture, QString::fromLocal8Bit(argv[3]));
}

} // namespace

int main(int argc, char** argv) {
    limitAddressSpace();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return metafile::NoMemory;
    }
}

#include "field/PictureLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QProcess>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstring>

namespace {

enum class Kind { Unknown, Gif, Jpeg, Bmp, Ico, Emf, Wmf };

Kind kindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gif")
        return Kind::Gif;
    if (suffix == u"jpg" || suffix == u"jpeg")
        return Kind::Jpeg;
    if (suffix == u"bmp")
        return Kind::Bmp;
    if (suffix == u"ico")
        return Kind::Ico;
    if (suffix == u"emf")
        return Kind::Emf;
    if (suffix == u"wmf")
        return Kind::Wmf;
    return Kind::Unknown;
}

QByteArray qtFormat(Kind kind) {
    switch (kind) {
    case Kind::Gif:
        return "gif";
    case Kind::Jpeg:
        return "jpeg";
    case Kind::Bmp:
        return "bmp";
    case Kind::Ico:
        return "ico";
    default:
        return {};
    }
}

namespace reason {
QString unsupported() {
    return QStringLiteral("Изображения этого типа не загружаются. Поддерживаются файлы GIF, "
                          "JPEG (.jpg, .jpeg), BMP, ICO, EMF и WMF.");
}
QString notFound() {
    return QStringLiteral("Файл не найден.");
}
QString unreadable() {
    return QStringLiteral("Файл не удаётся прочитать.");
}
QString empty() {
    return QStringLiteral("Файл пуст.");
}
QString damaged() {
    return QStringLiteral("Файл повреждён или не является изображением этого типа.");
}
QString truncated() {
    return QStringLiteral("Файл обрезан: данные изображения обрываются раньше конца.");
}
QString zeroSize() {
    return QStringLiteral("Ширина или высота изображения равна нулю.");
}
QString tooLarge() {
    return QStringLiteral("Изображение слишком велико: в нём больше 100 миллионов точек.");
}
QString tooLarge(qint64 width, qint64 height) {
    return QStringLiteral("Изображение слишком велико: %1 × %2 точек, больше 100 миллионов.")
        .arg(width)
        .arg(height);
}
QString noMemory() {
    return QStringLiteral("Недостаточно памяти для изображения.");
}
QString helperMissing(const QString& program) {
    return QStringLiteral("Не найдена программа чтения метафайлов: %1")
        .arg(QDir::toNativeSeparators(program));
}
QString helperNotStarted(const QString& program) {
    return QStringLiteral("Не удалось запустить программу чтения метафайлов: %1")
        .arg(QDir::toNativeSeparators(program));
}
QString helperCrashed() {
    return QStringLiteral(
        "Программа чтения метафайлов аварийно завершилась: файл, вероятно, повреждён.");
}
QString helperTimedOut(int timeoutMs) {
    return QStringLiteral("Чтение метафайла прервано: оно длилось дольше %1 с; файл, "
                          "вероятно, повреждён.")
        .arg(QLocale(QLocale::Russian).toString(timeoutMs / 1000.0, 'g', 3));
}
QString noTemporaryFile() {
    return QStringLiteral("Не удалось создать временный файл для изображения.");
}
QString helperBadOutput() {
    return QStringLiteral("Программа чтения метафайлов вернула неверный результат.");
}
} // namespace reason

PictureLoadResult failure(const QString& path, const QString& why) {
    return {QImage(), QStringLiteral("Не удалось загрузить изображение поля кроссворда.\n"
                                     "Файл: %1\n%2")
                          .arg(QDir::toNativeSeparators(path), why)};
}

bool tooManyPixels(qint64 width, qint64 height) {
    return width > MaxPicturePixels || height > MaxPicturePixels ||
           width * height > MaxPicturePixels;
}

// What a raster file's own header says, read before any decoder sees the file. Qt's decoders
// take a cut-off GIF, JPEG or BMP for a whole one (the missing part grey or unset), report
// sizes read from garbage, and refuse a zero width as plain damage; these checks come first.
struct Header {
    bool recognised = false;        // the kind's signature is there
    qint64 width = -1, height = -1; // as declared; -1 where the header does not say
    bool complete = true;           // the data runs as far as the picture needs
};

quint16 le16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}

// Skips GIF data sub-blocks up to their terminator; false when the file ends first.
bool skipGifBlocks(const uchar* data, qint64 size, qint64& at) {
    while (at < size) {
        const int length = data[at++];
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

// The logical screen is the picture; only the first frame's data must be whole.
Header gifHeader(const uchar* data, qint64 size) {
    Header h;
    h.recognised =
        size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
    if (!h.recognised)
        return h;
    if (size < 13) {
        h.complete = false;
        return h;
    }
    h.width = le16(data + 6);
    h.height = le16(data + 8);
    qint64 at = 13;
    if (data[10] & 0x80)
        at += 3 * (qint64{1} << ((data[10] & 7) + 1));
    while (at < size) {
        const uchar block = data[at++];
        if (block == 0x21) { // an extension: its label, then sub-blocks
            ++at;
            if (!skipGifBlocks(data, size, at))
                break;
        } else if (block == 0x2C) { // the first image
            if (at + 9 > size)
                break;
            const uchar flags = data[at + 8];
            at += 9;
            if (flags & 0x80)
                at += 3 * (qint64{1} << ((flags & 7) + 1));
            ++at; // the LZW code size
            h.complete = skipGifBlocks(data, size, at);
            return h;
        } else {
            return h; // the trailer, or something the decoder will refuse
        }
    }
    h.complete = false;
    return h;
}

// Walks the segments and the entropy-coded data between them up to the end-of-image marker;
// bytes after it are allowed. The frame header gives the size.
Header jpegHeader(const uchar* data, qint64 size) {
    Header h;
    h.recognised = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!h.recognised)
        return h;
    h.complete = false;
    qint64 at = 2;
    while (at < size) {
        if (data[at] != 0xFF) {
            ++at; // stray bytes between segments, which decoders skip
            continue;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return h;
        const uchar marker = data[at++];
        if (marker == 0xD9) {
            h.complete = true;
            return h;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            return h;
        const qint64 length = qFromBigEndian<quint16>(data + at);
        if (length < 2 || at + length > size)
            return h;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && h.width < 0 && length >= 7) {
            h.height = qFromBigEndian<quint16>(data + at + 3);
            h.width = qFromBigEndian<quint16>(data + at + 5);
        }
        at += length;
        if (marker != 0xDA)
            continue;
        // The scan: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker inside it;
        // anything else ends it.
        for (;;) {
            const void* next = std::memchr(data + at, 0xFF, size_t(size - at));
            if (next == nullptr)
                return h;
            at = static_cast<const uchar*>(next) - data;
            if (at + 1 >= size)
                return h;
            const uchar following = data[at + 1];
            if (following == 0x00 || (following >= 0xD0 && following <= 0xD7))
                at += 2;
            else if (following == 0xFF)
                at += 1;
            else
                break;
        }
    }
    return h;
}

// An uncompressed BMP must hold all the rows its header promises; run-length coded ones are
// checked by the decoder as it goes.
Header bmpHeader(const uchar* data, qint64 size) {
    Header h;
    h.recognised = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (!h.recognised)
        return h;
    constexpr qint64 FileHeaderSize = 14;
    if (size < FileHeaderSize + 4) {
        h.complete = false;
        return h;
    }
    const qint64 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    quint16 bitCount = 0;
    quint32 compression = 0;
    if (infoSize == 12 && size >= FileHeaderSize + 12) { // OS/2 BITMAPCOREHEADER
        h.width = le16(data + 18);
        h.height = le16(data + 20);
        bitCount = le16(data + 24);
    } else if (infoSize >= 40 && size >= FileHeaderSize + 40) {
        h.width = qFromLittleEndian<qint32>(data + 18);
        h.height = qFromLittleEndian<qint32>(data + 22);
        bitCount = le16(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    } else {
        h.complete = !(infoSize == 12 || infoSize >= 40); // known header, cut short
        return h;
    }
    if (h.width < 0)
        return h; // a negative width is nonsense: the decoder refuses it
    if (h.height < 0)
        h.height = -h.height; // rows stored top down
    constexpr quint32 Rgb = 0, BitFields = 3, AlphaBitFields = 6;
    if ((compression == Rgb || compression == BitFields || compression == AlphaBitFields) &&
        bitCount > 0 && !tooManyPixels(h.width, h.height)) {
        const qint64 rowBytes = (h.width * bitCount + 31) / 32 * 4;
        h.complete = pixelsAt + rowBytes * h.height <= size;
    }
    return h;
}

// An icon's directory says where each image's data lies; all of it must be there.
Header icoHeader(const uchar* data, qint64 size) {
    Header h;
    h.recognised = size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0;
    if (!h.recognised)
        return h;
    if (size < 6) {
        h.complete = false;
        return h;
    }
    const qint64 count = le16(data + 4);
    if (6 + 16 * count > size) {
        h.complete = false;
        return h;
    }
    for (qint64 i = 0; i < count; ++i) {
        const uchar* entry = data + 6 + 16 * i;
        const qint64 bytes = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset + bytes > size)
            h.complete = false;
    }
    return h;
}

Header rasterHeader(Kind kind, const uchar* data, qint64 size) {
    switch (kind) {
    case Kind::Gif:
        return gifHeader(data, size);
    case Kind::Jpeg:
        return jpegHeader(data, size);
    case Kind::Bmp:
        return bmpHeader(data, size);
    default:
        return icoHeader(data, size);
    }
}

QString readerFailure(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return reason::notFound();
    case QImageReader::DeviceError:
        return reason::unreadable();
    default:
        return reason::damaged();
    }
}

PictureLoadResult readRaster(const QString& path, QFile& file, Kind kind) {
    const qint64 size = file.size();
    const uchar* bytes = file.map(0, size);
    if (bytes == nullptr)
        return failure(path, reason::unreadable());
    const Header header = rasterHeader(kind, bytes, size);
    file.unmap(const_cast<uchar*>(bytes));
    // Refused from the header alone, before anything is decoded or allocated.
    if (!header.recognised)
        return failure(path, reason::damaged());
    if (header.width == 0 || header.height == 0)
        return failure(path, reason::zeroSize());
    if (header.width > 0 && header.height > 0 && tooManyPixels(header.width, header.height))
        return failure(path, reason::tooLarge(header.width, header.height));
    if (!header.complete)
        return failure(path, reason::truncated());

    // Deliberately set: 100 megapixels at 32 bits fit, and whatever the checks here do not
    // see in advance still cannot take the machine's memory.
    QImageReader::setAllocationLimit(PictureAllocationLimitMb);
    QImageReader reader(&file, qtFormat(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(kind == Kind::Jpeg);

    if (kind == Kind::Ico) {
        // An icon holds several sizes; the largest is the picture.
        int best = -1;
        qint64 bestArea = -1;
        const int count = reader.imageCount();
        for (int i = 0; i < count; ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize s = reader.size();
            const qint64 area = qint64(s.width()) * s.height();
            if (s.isValid() && area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        if (best < 0 || !reader.jumpToImage(best))
            return failure(path, readerFailure(reader.error()));
    }

    // What the decoder itself expects (a reader that cannot tell answers -1 by -1).
    const QSize announced = reader.size();
    if (announced.width() == 0 || announced.height() == 0)
        return failure(path, reason::zeroSize());
    if (announced.isValid() && tooManyPixels(announced.width(), announced.height()))
        return failure(path, reason::tooLarge(announced.width(), announced.height()));

    QImage image;
    if (!reader.read(&image))
        return failure(path, readerFailure(reader.error()));
    if (image.isNull())
        return failure(path, reason::damaged());
    if (image.width() == 0 || image.height() == 0)
        return failure(path, reason::zeroSize());
    if (tooManyPixels(image.width(), image.height()))
        return failure(path, reason::tooLarge(image.width(), image.height()));
    return {image, QString()};
}

QString defaultHelper() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("vetroslov-metafile"));
}

QString& helperOverride() {
    static QString program;
    return program;
}

// Reads the helper's output, trusting nothing in it until its size is checked.
PictureLoadResult readHelperOutput(const QString& path, const QString& outputPath) {
    QFile out(outputPath);
    if (!out.open(QIODevice::ReadOnly))
        return failure(path, reason::helperBadOutput());
    char header[metafile::HeaderSize];
    if (out.read(header, sizeof header) != sizeof header ||
        std::memcmp(header, metafile::Magic, sizeof metafile::Magic) != 0)
        return failure(path, reason::helperBadOutput());
    quint32 size[2];
    std::memcpy(size, header + sizeof metafile::Magic, sizeof size);
    const qint64 width = size[0];
    const qint64 height = size[1];
    if (width == 0 || height == 0 || tooManyPixels(width, height) ||
        out.size() != metafile::HeaderSize + width * height * 4)
        return failure(path, reason::helperBadOutput());
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return failure(path, reason::noMemory());
    // Rows of 32-bit pixels have no padding, so the picture reads in one piece.
    const qint64 bytes = width * height * 4;
    if (image.sizeInBytes() != bytes ||
        out.read(reinterpret_cast<char*>(image.bits()), bytes) != bytes)
        return failure(path, reason::helperBadOutput());
    return {image, QString()};
}

PictureLoadResult renderMetafile(const QString& path, Kind kind,
                                 const PictureLoaderOptions& options) {
    const QString program =
        options.metafileHelper.isEmpty() ? metafileHelperPath() : options.metafileHelper;
    const QFileInfo programInfo(program);
    if (!programInfo.isFile() || !programInfo.isExecutable())
        return failure(path, reason::helperMissing(program));

    QTemporaryFile output(QDir(QDir::tempPath()).filePath(QStringLiteral("vetroslov-XXXXXX")));
    if (!output.open())
        return failure(path, reason::noTemporaryFile());
    output.close();

    QProcess helper;
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(program, {kind == Kind::Emf ? QStringLiteral("emf") : QStringLiteral("wmf"), path,
                           output.fileName()});
    if (!helper.waitForStarted(options.metafileTimeoutMs))
        return failure(path, reason::helperNotStarted(program));
    // The one thread waits: a hanging parser is ended after the time limit.
    if (!helper.waitForFinished(options.metafileTimeoutMs)) {
        helper.kill();
        helper.waitForFinished(-1);
        return failure(path, reason::helperTimedOut(options.metafileTimeoutMs));
    }
    if (helper.exitStatus() != QProcess::NormalExit)
        return failure(path, reason::helperCrashed());
    switch (helper.exitCode()) {
    case metafile::Rendered:
        return readHelperOutput(path, output.fileName());
    case metafile::Damaged:
        return failure(path, reason::damaged());
    case metafile::TooLarge:
        return failure(path, reason::tooLarge());
    case metafile::ZeroSize:
        return failure(path, reason::zeroSize());
    case metafile::NoMemory:
        return failure(path, reason::noMemory());
    default:
        return failure(path, reason::helperBadOutput());
    }
}

} // namespace

PictureLoadResult loadPicture(const QString& path, const PictureLoaderOptions& options) {
    const Kind kind = kindOf(path);
    if (kind == Kind::Unknown)
        return failure(path, reason::unsupported());
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, reason::notFound());
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return failure(path, reason::unreadable());
    if (file.size() == 0)
        return failure(path, reason::empty());
    if (kind == Kind::Emf || kind == Kind::Wmf) {
        file.close();
        return renderMetafile(path, kind, options);
    }
    return readRaster(path, file, kind);
}

QString metafileHelperPath() {
    const QString& program = helperOverride();
    return program.isEmpty() ? defaultHelper() : program;
}

void setMetafileHelperPath(const QString& program) {
    helperOverride() = program;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The picture loader: the nine kinds chosen by extension, their sizes and a few of their pixels,
// every refusal with its text, the size limit, and the picture helper kept in its own process.
// All files are made here: raster ones through Qt's writers, the rest byte by byte.

#include "logic/picture/PictureLoader.h"
#include "metafile/MetafileProtocol.h"

#include "LoadPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "QtPrinters.h"

namespace {

// Little-endian bytes, as the picture formats want them (JPEG's big-endian lengths aside).
class Bytes {
public:
    Bytes& u8(int v) {
        data_.append(char(v));
        return *this;
    }
    Bytes& u16(int v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        data_.append(b, 2);
        return *this;
    }
    Bytes& u32(qint64 v) {
        char b[4];
        qToLittleEndian<quint32>(quint32(v), b);
        data_.append(b, 4);
        return *this;
    }
    Bytes& be16(int v) {
        char b[2];
        qToBigEndian<quint16>(quint16(v), b);
        data_.append(b, 2);
        return *this;
    }
    Bytes& be32(qint64 v) {
        char b[4];
        qToBigEndian<quint32>(quint32(v), b);
        data_.append(b, 4);
        return *this;
    }
    Bytes& raw(const QByteArray& v) {
        data_.append(v);
        return *this;
    }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

const QColor Red(255, 0, 0);
const QColor Green(0, 160, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

// Four coloured quarters: red, green / blue, white. Their places show size and orientation.
QImage quarters(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, Red);
    p.fillRect(width / 2, 0, width - width / 2, height / 2, Green);
    p.fillRect(0, height / 2, width / 2, height - height / 2, Blue);
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, White);
    return image;
}

QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return data;
}

// A GIF with a 256-colour palette and one image per frame (palette indices, row by row).
// The codes are literal LZW codes; a clear code every 254 of them keeps them 9 bits wide.
QByteArray gifBytes(int width, int height, const QList<QRgb>& palette,
                    const QList<QByteArray>& frames) {
    Bytes gif;
    gif.raw("GIF89a").u16(width).u16(height).u8(0xF7).u8(0).u8(0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        gif.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
    }
    for (const QByteArray& frame : frames) {
        gif.u8(0x21).u8(0xF9).u8(4).u8(0).u16(10).u8(0).u8(0); // 0.1 s per frame
        gif.u8(0x2C).u16(0).u16(0).u16(width).u16(height).u8(0);
        gif.u8(8);
        QByteArray packed;
        quint32 bits = 0;
        int bitCount = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << bitCount;
            bitCount += 9;
            while (bitCount >= 8) {
                packed.append(char(bits & 0xFF));
                bits >>= 8;
                bitCount -= 8;
            }
        };
        put(256);
        for (qsizetype i = 0; i < frame.size(); ++i) {
            if (i > 0 && i % 254 == 0)
                put(256);
            put(uchar(frame[i]));
        }
        put(257);
        if (bitCount > 0)
            packed.append(char(bits & 0xFF));
        for (qsizetype at = 0; at < packed.size(); at += 255) {
            const QByteArray block = packed.mid(at, 255);
            gif.u8(int(block.size())).raw(block);
        }
        gif.u8(0);
    }
    gif.u8(0x3B);
    return gif.data();
}

// quarters() as a GIF of its four colours.
QByteArray quartersGif(int width, int height) {
    const QList<QRgb> palette = {Red.rgb(), Green.rgb(), Blue.rgb(), White.rgb()};
    QByteArray frame;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.append(char((y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)));
    return gifBytes(width, height, palette, {frame});
}

// Indices for a frame whose left half has colour `left` and right half colour `right`.
QByteArray halves(int width, int height, char left, char right) {
    QByteArray frame;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.append(x < width / 2 ? left : right);
    return frame;
}

// An icon with several images, put together from Qt's one-image icons.
QByteArray icoWith(const QList<QImage>& images) {
    QList<QByteArray> entries, bodies;
    for (const QImage& image : images) {
        const QByteArray single = encoded(image, "ico");
        entries.append(single.mid(6, 12)); // the entry up to its data's offset
        bodies.append(single.mid(22));
    }
    Bytes ico;
    ico.u16(0).u16(1).u16(int(images.size()));
    qint64 offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        ico.raw(entries[i]).u32(offset);
        offset += bodies[i].size();
    }
    for (const QByteArray& body : bodies)
        ico.raw(body);
    return ico.data();
}

// The same JPEG with an Exif APP1 segment holding only the orientation tag.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    Bytes tiff;
    tiff.raw("II").u16(42).u32(8);
    tiff.u16(1).u16(0x0112).u16(3).u32(1).u16(orientation).u16(0).u32(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff.data();
    Bytes segment;
    segment.u8(0xFF).u8(0xE1).be16(int(exif.size()) + 2).raw(exif);
    return jpeg.left(2) + segment.data() + jpeg.mid(2);
}

// A JPEG with its frame header's size replaced, baseline or progressive.
QByteArray withJpegSize(QByteArray jpeg, int width, int height) {
    qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(sof, 0);
    qToBigEndian<quint16>(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

// The same JPEG with three bytes that belong to no segment before its frame header.
QByteArray withStrayBytesBeforeFrame(QByteArray jpeg) {
    qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(sof, 0);
    return jpeg.insert(sof, QByteArray("\x01\x02\x03", 3));
}

// A JPEG up to the middle of its first scan's data: that scan (in a progressive one, the one of
// every pixel's average) stops halfway through the frame.
QByteArray cutInFirstScan(const QByteArray& jpeg) {
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    EXPECT_GT(scan, 0);
    qsizetype end = scan + 2;
    while (end + 1 < jpeg.size() && !(uchar(jpeg[end]) == 0xFF && jpeg[end + 1] != 0 &&
                                      (uchar(jpeg[end + 1]) & 0xF8) != 0xD0))
        ++end;
    return jpeg.left(scan + (end - scan) / 2);
}

// A run-length coded BMP (8 or 4 bits) around the given runs.
QByteArray rleBmpOf(int width, int height, bool rle4, const QList<QRgb>& palette,
                    const QByteArray& runs) {
    const int offset = 14 + 40 + 4 * int(palette.size());
    Bytes bmp;
    bmp.raw("BM").u32(offset + runs.size()).u16(0).u16(0).u32(offset);
    bmp.u32(40).u32(width).u32(height).u16(1).u16(rle4 ? 4 : 8).u32(rle4 ? 2 : 1);
    bmp.u32(runs.size()).u32(2835).u32(2835).u32(palette.size()).u32(0);
    for (const QRgb c : palette)
        bmp.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0);
    return bmp.raw(runs).data();
}

// The same of palette indices given top row first, stored bottom up; each row is its runs and
// an end-of-row escape, the last the end-of-bitmap one. With `rows`, the end-of-bitmap escape
// comes after that many rows.
QByteArray rleBmp(int width, int height, bool rle4, const QList<QRgb>& palette,
                  const QByteArray& indices, int rows = -1) {
    QByteArray runs;
    const int stored = rows < 0 ? height : rows;
    for (int r = 0; r < stored; ++r) {
        const char* row = indices.constData() + (height - 1 - r) * width;
        for (int x = 0; x < width;) {
            int count = 1;
            while (x + count < width && count < 255 && row[x + count] == row[x])
                ++count;
            runs.append(char(count)).append(char(rle4 ? (row[x] << 4 | row[x]) : row[x]));
            x += count;
        }
        runs.append('\0').append(r == stored - 1 ? '\1' : '\0');
    }
    return rleBmpOf(width, height, rle4, palette, runs);
}

// The headers of a 24-bit BMP of the given size, without its pixels.
QByteArray bmpHeaderOnly(qint32 width, qint32 height) {
    Bytes bmp;
    bmp.raw("BM").u32(54).u16(0).u16(0).u32(54);
    bmp.u32(40).u32(width).u32(height).u16(1).u16(24).u32(0).u32(0).u32(2835).u32(2835);
    bmp.u32(0).u32(0);
    return bmp.data();
}

// The headers of a PNG, a WebP (the extended one) and a TIFF (its first directory) of the
// given size, without their pixels.
QByteArray pngHeaderOnly(qint64 width, qint64 height) {
    Bytes png;
    png.raw("\x89PNG\r\n\x1A\n").be32(13).raw("IHDR").be32(width).be32(height);
    png.u8(8).u8(2).u8(0).u8(0).u8(0).u32(0);
    return png.data();
}

QByteArray webpHeaderOnly(int width, int height) {
    Bytes webp;
    webp.raw("RIFF").u32(22).raw("WEBP").raw("VP8X").u32(10).u32(0);
    webp.u16((width - 1) & 0xFFFF).u8((width - 1) >> 16);
    webp.u16((height - 1) & 0xFFFF).u8((height - 1) >> 16);
    return webp.data();
}

QByteArray tiffHeaderOnly(qint64 width, qint64 height) {
    Bytes tiff;
    tiff.raw("II").u16(42).u32(8).u16(2);
    tiff.u16(256).u16(4).u32(1).u32(width).u16(257).u16(4).u32(1).u32(height).u32(0);
    return tiff.data();
}

// An enhanced metafile: its header, a red brush, no pen, and red rectangles.
struct Emf {
    qint32 frame[4] = {0, 0, 2540, 1693}; // hundredths of a millimetre: 96 by 64 pixels
    qint32 bounds[4] = {0, 0, 95, 63};    // reference device pixels, inclusive
    qint32 device[2] = {960, 960};        // the reference device: 96 dots per inch ...
    qint32 millimetres[2] = {254, 254};   // ... over 254 mm
    QList<QRect> red = {QRect(QPoint(0, 0), QPoint(47, 63))};
};

QByteArray emfRecord(int type, const QByteArray& payload) {
    return Bytes().u32(type).u32(8 + payload.size()).raw(payload).data();
}

QByteArray emfBytes(const Emf& emf) {
    QByteArray records;
    // A solid brush in handle 1; colours in metafiles are 0x00BBGGRR.
    records += emfRecord(39, Bytes().u32(1).u32(0).u32(0x0000FF).u32(0).data());
    records += emfRecord(37, Bytes().u32(1).data());          // select the brush
    records += emfRecord(37, Bytes().u32(0x80000008).data()); // and the stock null pen
    for (const QRect& r : emf.red)
        records += emfRecord(
            43, Bytes().u32(r.left()).u32(r.top()).u32(r.right() + 1).u32(r.bottom() + 1).data());
    records += emfRecord(14, Bytes().u32(0).u32(16).u32(20).data());
    Bytes header;
    header.u32(1).u32(88);
    for (qint32 v : emf.bounds)
        header.u32(v);
    for (qint32 v : emf.frame)
        header.u32(v);
    header.u32(0x464D4520).u32(0x10000).u32(88 + records.size()).u32(4 + emf.red.size() + 1);
    header.u16(2).u16(0).u32(0).u32(0).u32(0);
    header.u32(emf.device[0]).u32(emf.device[1]).u32(emf.millimetres[0]).u32(emf.millimetres[1]);
    return header.data() + records;
}

// A Windows metafile: optional placeable header, mapping records, a red brush, no pen and one
// red rectangle (left, top, right, bottom in metafile units).
struct Wmf {
    bool placeable = true;
    qint16 box[4] = {0, 0, 1440, 960}; // 96 by 64 pixels ...
    int inch = 1440;                   // ... at 1440 units per inch
    QByteArray mapping;
    qint16 red[4] = {0, 0, 720, 960};
};

QByteArray wmfRecord(int function, const QList<int>& params) {
    Bytes r;
    r.u32(3 + params.size()).u16(function);
    for (int p : params)
        r.u16(p);
    return r.data();
}

QByteArray windowOf(int x, int y, int width, int height) {
    return wmfRecord(0x020B, {y, x}) + wmfRecord(0x020C, {height, width});
}

QByteArray wmfBytes(const Wmf& wmf) {
    QByteArray records = wmf.mapping;
    // Colours in metafiles are 0x00BBGGRR.
    records += wmfRecord(0x02FC, {0, 0x00FF, 0x0000, 0}); // solid red brush
    records += wmfRecord(0x012D, {0});
    records += wmfRecord(0x02FA, {5, 0, 0, 0, 0}); // null pen
    records += wmfRecord(0x012D, {1});
    records += wmfRecord(0x041B, {wmf.red[3], wmf.red[2], wmf.red[1], wmf.red[0]});
    records += wmfRecord(0, {});
    int largest = 0;
    for (qsizetype at = 0; at < records.size();) {
        const int words = qFromLittleEndian<quint32>(records.constData() + at);
        largest = std::max(largest, words);
        at += 2 * words;
    }
    Bytes standard;
    standard.u16(1).u16(9).u16(0x0300).u32((18 + records.size()) / 2).u16(2).u32(largest).u16(0);
    if (!wmf.placeable)
        return standard.data() + records;
    Bytes placeable;
    placeable.u32(0x9AC6CDD7).u16(0);
    for (qint16 v : wmf.box)
        placeable.u16(v);
    placeable.u16(wmf.inch).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(placeable.data().constData() + i);
    placeable.u16(checksum);
    return placeable.data() + standard.data() + records;
}

const QString Prefix = QStringLiteral("Не удалось загрузить изображение поля кроссворда.\nФайл: ");
const QString Unsupported =
    QStringLiteral("Изображения этого типа не загружаются. Поддерживаются файлы GIF, JPEG (.jpg, "
                   ".jpeg), BMP, ICO, PNG, WebP, TIFF (.tif, .tiff), EMF и WMF.");
const QString NotFound = QStringLiteral("Файл не найден.");
const QString Unreadable = QStringLiteral("Файл не удаётся прочитать.");
const QString Empty = QStringLiteral("Файл пуст.");
const QString Damaged = QStringLiteral("Файл повреждён или не является изображением этого типа.");
const QString Truncated =
    QStringLiteral("Файл обрезан: данные изображения обрываются раньше конца.");
const QString ZeroSize = QStringLiteral("Ширина или высота изображения равна нулю.");
const QString TooLarge =
    QStringLiteral("Изображение слишком велико: в нём больше 100 миллионов точек.");
QString tooLarge(qint64 width, qint64 height) {
    return QStringLiteral("Изображение слишком велико: %1 × %2 точек, больше 100 миллионов.")
        .arg(width)
        .arg(height);
}
const QString NoMemory = QStringLiteral("Недостаточно памяти для изображения.");
// The helper's texts name what it was reading: metafiles, or pictures of the other kinds.
QString helperCrashed(bool metafile) {
    return metafile ? QStringLiteral("Программа чтения метафайлов аварийно завершилась: файл, "
                                     "вероятно, повреждён.")
                    : QStringLiteral("Программа чтения изображений аварийно завершилась: файл, "
                                     "вероятно, повреждён.");
}
QString helperBadOutput(bool metafile) {
    return metafile ? QStringLiteral("Программа чтения метафайлов вернула неверный результат.")
                    : QStringLiteral("Программа чтения изображений вернула неверный результат.");
}

QString errorFor(const QString& path, const QString& reason) {
    return Prefix + QDir::toNativeSeparators(path) + u'\n' + reason;
}

struct Probe {
    QPoint at;
    QColor colour;
};

// JPEG moves colours a little; everything else must match exactly.
void expectPixels(const QImage& image, const QList<Probe>& probes, int tolerance = 0) {
    for (const Probe& probe : probes) {
        const QColor got = image.pixelColor(probe.at);
        EXPECT_LE(std::abs(got.red() - probe.colour.red()), tolerance)
            << "at " << probe.at.x() << "," << probe.at.y() << ": " << got.name().toStdString();
        EXPECT_LE(std::abs(got.green() - probe.colour.green()), tolerance)
            << "at " << probe.at.x() << "," << probe.at.y() << ": " << got.name().toStdString();
        EXPECT_LE(std::abs(got.blue() - probe.colour.blue()), tolerance)
            << "at " << probe.at.x() << "," << probe.at.y() << ": " << got.name().toStdString();
    }
}

class PictureLoaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    // A shell script standing in for the metafile helper, for one picture: it reads the request
    // and finds the kind, the picture and the output as "$1", "$2" and "$3".
    QString fakeHelper(const QString& name, const QString& body) {
        const QString path = write(name, ("#!/bin/sh\nread -r kind picture output || exit 64\n"
                                          "set -- \"$kind\" \"$picture\" \"$output\"\n" +
                                          body + u'\n')
                                             .toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        return path;
    }

    // Every kind is decoded by the helper; the tests run the one just built.
    static PictureLoadResult load(const QString& path,
                                  const PictureLoaderOptions& options = builtHelper()) {
        return loadPicture(path, options);
    }

    static PictureLoaderOptions builtHelper() {
        PictureLoaderOptions options;
        options.helper = QStringLiteral(VETROSLOV_METAFILE_HELPER);
        return options;
    }

    void expectRefused(const QString& path, const QString& reason,
                       const PictureLoaderOptions& options = builtHelper()) {
        const PictureLoadResult result = loadPicture(path, options);
        EXPECT_FALSE(result.ok()) << path.toStdString();
        EXPECT_EQ(result.error(), errorFor(path, reason));
    }

    QTemporaryDir dir;
};

// --- The raster kinds ------------------------------------------------------------------------

TEST_F(PictureLoaderTest, RasterKindsLoadAtTheirSizeWithTheirColours) {
    const QImage picture = quarters(60, 40);
    struct Case {
        QString name;
        QByteArray bytes;
        int tolerance;
    };
    const QList<Case> cases = {
        {"grid.bmp", encoded(picture, "bmp"), 0},
        {"grid.jpg", encoded(picture, "jpeg"), 40},
        {"grid.jpeg", encoded(picture, "jpeg"), 40},
        {"progressive.jpg", encoded(picture, "jpeg", true), 40}, // several scans
        {"grid.ico", encoded(picture, "ico"), 0},
        {"grid.gif", quartersGif(60, 40), 0},
        {"grid.png", encoded(picture, "png"), 0},
        {"grid.webp", encoded(picture, "webp"), 40},
        {"grid.tif", encoded(picture, "tiff"), 0},
        {"grid.tiff", encoded(picture, "tiff"), 0},
        // The extension decides, whatever its case.
        {"GRID.BMP", encoded(picture, "bmp"), 0},
        {"Grid.JPG", encoded(picture, "jpeg"), 40},
        {"grid.JpEg", encoded(picture, "jpeg"), 40},
        {"grid.Ico", encoded(picture, "ico"), 0},
        {"grid.GIF", quartersGif(60, 40), 0},
        {"GRID.PNG", encoded(picture, "png"), 0},
        {"grid.WebP", encoded(picture, "webp"), 40},
        {"grid.TIF", encoded(picture, "tiff"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PictureLoadResult result = load(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), QSize(60, 40));
        expectPixels(result.value(),
                     {{{10, 8}, Red}, {{50, 8}, Green}, {{10, 32}, Blue}, {{50, 32}, White}},
                     c.tolerance);
    }
}

// A picture that Qt's decoder gives with a palette of opaque greys, as a scan saved in one or a
// few bits is, comes as 8-bit grey: the same pixels in a quarter of the memory. A palette with a
// colour in it comes as 32 bits.
TEST_F(PictureLoaderTest, PaletteOfGreysComesAsEightBitGrey) {
    const QColor Black(0, 0, 0);
    const QColor Grey(128, 128, 128);
    const auto halvesOf = [](QImage::Format format, const QList<QRgb>& table) {
        // 43 wide: a row of one-bit pixels ends inside a byte.
        QImage image(43, 20, format);
        image.setColorTable(table);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 43; ++x)
                image.setPixel(x, y, x < 20 || x == 42 ? 0 : 1);
        return image;
    };
    const QImage mono = halvesOf(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QImage greys =
        halvesOf(QImage::Format_Indexed8, {qRgb(128, 128, 128), qRgb(255, 255, 255)});
    const QImage colours =
        halvesOf(QImage::Format_Indexed8, {qRgb(255, 0, 0), qRgb(255, 255, 255)});
    struct Case {
        QString name;
        QByteArray bytes;
        QImage::Format format;
        QColor left;
    };
    const QList<Case> cases = {
        {"mono.bmp", encoded(mono, "bmp"), QImage::Format_Grayscale8, Black},
        {"greys.bmp", encoded(greys, "bmp"), QImage::Format_Grayscale8, Grey},
        {"colours.bmp", encoded(colours, "bmp"), QImage::Format_RGB32, Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PictureLoadResult result = load(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().format(), c.format);
        EXPECT_EQ(result.value().size(), QSize(43, 20));
        expectPixels(result.value(), {{{5, 10}, c.left},
                                      {{19, 3}, c.left},
                                      {{20, 3}, White},
                                      {{41, 10}, White},
                                      {{42, 10}, c.left}});
    }
}

TEST_F(PictureLoaderTest, GifGivesItsFirstFrame) {
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255)};
    const QString path = write("animated.gif", gifBytes(40, 20, palette,
                                                        {halves(40, 20, 0, 1), // red | white
                                                         halves(40, 20, 2, 2)}));
    const PictureLoadResult result = load(path);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value().size(), QSize(40, 20));
    expectPixels(result.value(), {{{5, 10}, Red}, {{35, 10}, White}});
}

TEST_F(PictureLoaderTest, JpegIsTurnedAsItsOrientationTagSays) {
    // Stored 64 wide and 32 high: red left half, blue right half.
    QImage stored(64, 32, QImage::Format_RGB32);
    stored.fill(Blue);
    QPainter(&stored).fillRect(0, 0, 32, 32, Red);
    const QByteArray jpeg = encoded(stored, "jpeg");
    struct Case {
        int orientation;
        QSize size;
        QList<Probe> probes;
    };
    const QList<Case> cases = {
        {1, {64, 32}, {{{8, 16}, Red}, {{56, 16}, Blue}}}, // as stored
        {3, {64, 32}, {{{8, 16}, Blue}, {{56, 16}, Red}}}, // half a turn
        {6, {32, 64}, {{{16, 8}, Red}, {{16, 56}, Blue}}}, // a quarter turn clockwise
        {8, {32, 64}, {{{16, 8}, Blue}, {{16, 56}, Red}}}, // a quarter turn back
        {2, {64, 32}, {{{8, 16}, Blue}, {{56, 16}, Red}}}, // mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = write(QStringLiteral("photo%1.jpg").arg(c.orientation),
                                   withOrientation(jpeg, c.orientation));
        const PictureLoadResult result = load(path);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), c.size);
        expectPixels(result.value(), c.probes, 40);
    }
}

TEST_F(PictureLoaderTest, TiffIsTurnedAsItsOrientationTagSays) {
    QImage stored(64, 32, QImage::Format_RGB32); // red left half, blue right half
    stored.fill(Blue);
    QPainter(&stored).fillRect(0, 0, 32, 32, Red);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(stored)) << writer.errorString().toStdString();
    const PictureLoadResult result = load(write("turned.tif", tiff));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value().size(), QSize(32, 64));
    expectPixels(result.value(), {{{16, 8}, Red}, {{16, 56}, Blue}});
}

TEST_F(PictureLoaderTest, IconGivesItsLargestImage) {
    QImage small(16, 16, QImage::Format_ARGB32), large(48, 40, QImage::Format_ARGB32),
        middle(32, 32, QImage::Format_ARGB32);
    small.fill(Red);
    large.fill(Blue);
    middle.fill(Green);
    const PictureLoadResult result = load(write("sizes.ico", icoWith({small, large, middle})));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value().size(), QSize(48, 40));
    expectPixels(result.value(), {{{24, 20}, Blue}});
}

// --- The metafiles ---------------------------------------------------------------------------

TEST_F(PictureLoaderTest, EmfIsDrawnAtItsFrameSize) {
    struct Case {
        const char* what;
        Emf emf;
        QSize size;
        QList<Probe> probes;
    };
    Emf atOrigin;
    Emf at300Dpi; // two by one inches, drawn on a 300 dots per inch device
    at300Dpi.frame[2] = 5080;
    at300Dpi.frame[3] = 2540;
    at300Dpi.device[0] = at300Dpi.device[1] = 3000;
    at300Dpi.bounds[2] = 599;
    at300Dpi.bounds[3] = 299;
    at300Dpi.red = {QRect(0, 0, 300, 300)};
    Emf inMargins; // the drawing covers only the middle of the frame
    inMargins.bounds[0] = 24;
    inMargins.bounds[1] = 16;
    inMargins.bounds[2] = 71;
    inMargins.bounds[3] = 47;
    inMargins.red = {QRect(QPoint(24, 16), QPoint(71, 47))};
    Emf frameMoved; // the frame starts an inch to the right
    frameMoved.frame[0] = 2540;
    frameMoved.frame[2] = 5080;
    frameMoved.bounds[0] = 96;
    frameMoved.bounds[2] = 191;
    frameMoved.red = {QRect(QPoint(96, 0), QPoint(143, 63))};
    Emf nothingDrawn;
    nothingDrawn.bounds[2] = nothingDrawn.bounds[3] = -1;
    nothingDrawn.red = {};
    const QList<Case> cases = {
        {"96 dpi", atOrigin, {96, 64}, {{{10, 30}, Red}, {{80, 30}, White}}},
        {"300 dpi", at300Dpi, {192, 96}, {{{40, 48}, Red}, {{150, 48}, White}}},
        {"margins", inMargins, {96, 64}, {{{5, 5}, White}, {{48, 32}, Red}, {{90, 60}, White}}},
        {"frame moved", frameMoved, {96, 64}, {{{10, 30}, Red}, {{80, 30}, White}}},
        {"nothing drawn", nothingDrawn, {96, 64}, {{{10, 30}, White}, {{80, 30}, White}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureLoadResult result =
            load(write(QStringLiteral("%1.emf").arg(c.what), emfBytes(c.emf)), builtHelper());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), c.size);
        expectPixels(result.value(), c.probes);
    }
}

TEST_F(PictureLoaderTest, PlaceableWmfIsDrawnAtItsBoxSize) {
    struct Case {
        const char* what;
        Wmf wmf;
        QSize size;
        QList<Probe> probes;
    };
    const QList<Probe> leftHalf = {{{10, 30}, Red}, {{80, 30}, White}};
    Wmf window;
    window.mapping = windowOf(0, 0, 1440, 960);
    Wmf noMapping;
    Wmf anisotropic;
    anisotropic.mapping = wmfRecord(0x0103, {8}) + windowOf(0, 0, 1440, 960);
    Wmf viewport;
    viewport.mapping =
        wmfRecord(0x0103, {8}) + windowOf(0, 0, 1440, 960) + wmfRecord(0x020E, {64, 96});
    Wmf boxMoved;
    boxMoved.box[0] = 1000;
    boxMoved.box[1] = 500;
    boxMoved.box[2] = 2440;
    boxMoved.box[3] = 1460;
    boxMoved.mapping = windowOf(1000, 500, 1440, 960);
    boxMoved.red[0] = 1000;
    boxMoved.red[1] = 500;
    boxMoved.red[2] = 1720;
    boxMoved.red[3] = 1460;
    Wmf inMargins;
    inMargins.mapping = windowOf(0, 0, 1440, 960);
    inMargins.red[0] = 360;
    inMargins.red[1] = 240;
    inMargins.red[2] = 1080;
    inMargins.red[3] = 720;
    Wmf otherUnits; // 576 units per inch: two by one inches
    otherUnits.inch = 576;
    otherUnits.box[2] = 1152;
    otherUnits.box[3] = 576;
    otherUnits.mapping = windowOf(0, 0, 1152, 576);
    otherUnits.red[2] = 576;
    otherUnits.red[3] = 576;
    const QList<Case> cases = {
        {"window", window, {96, 64}, leftHalf},
        {"no mapping", noMapping, {96, 64}, leftHalf},
        {"anisotropic", anisotropic, {96, 64}, leftHalf},
        {"viewport", viewport, {96, 64}, leftHalf},
        {"box moved", boxMoved, {96, 64}, leftHalf},
        {"margins", inMargins, {96, 64}, {{{5, 5}, White}, {{48, 32}, Red}, {{90, 60}, White}}},
        {"576 per inch", otherUnits, {192, 96}, {{{40, 48}, Red}, {{150, 48}, White}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureLoadResult result =
            load(write(QStringLiteral("%1.wmf").arg(c.what), wmfBytes(c.wmf)), builtHelper());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), c.size);
        expectPixels(result.value(), c.probes);
    }
}

TEST_F(PictureLoaderTest, WmfWithoutPlaceableHeaderTakesTheBoxAroundItsDrawing) {
    struct Case {
        const char* what;
        QByteArray mapping;
        qint16 red[4];
        QSize size; // give or take the pen's width
    };
    const QList<Case> cases = {
        // One unit per pixel where the mapping has no physical unit.
        {"text mode", windowOf(0, 0, 200, 100), {0, 0, 100, 100}, {100, 100}},
        {"anisotropic",
         wmfRecord(0x0103, {8}) + windowOf(0, 0, 200, 100),
         {0, 0, 100, 50},
         {100, 50}},
        // Hundredths of a millimetre: one inch by half an inch.
        {"himetric", wmfRecord(0x0103, {3}), {0, 0, 2540, 1270}, {96, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wmf wmf;
        wmf.placeable = false;
        wmf.mapping = c.mapping;
        std::copy(std::begin(c.red), std::end(c.red), std::begin(wmf.red));
        const PictureLoadResult result =
            load(write(QStringLiteral("%1.wmf").arg(c.what), wmfBytes(wmf)), builtHelper());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_NEAR(result.value().width(), c.size.width(), 2);
        EXPECT_NEAR(result.value().height(), c.size.height(), 2);
        expectPixels(result.value(), {{{c.size.width() / 2, c.size.height() / 2}, Red}});
    }
}

// --- Refusals --------------------------------------------------------------------------------

TEST_F(PictureLoaderTest, UnknownExtensionIsRefusedWhateverTheContent) {
    const QByteArray png = encoded(quarters(20, 20), "png");
    // Qt reads Targa and icns too, but they are no kinds of this program.
    for (const char* name : {"grid.tga", "grid", "grid.bmp.txt", "grid.icns", "grid."})
        expectRefused(write(name, png), Unsupported);
}

// Pictures saved from a browser or a phone often carry another kind's name (a JPEG named
// ".png"): a raster file is read as the kind its bytes are, through the same checks. A
// metafile named as the other metafile kind stays refused: neither has a signature to go by.
TEST_F(PictureLoaderTest, ContentOfAnotherRasterKindLoadsAsThatKind) {
    const QImage picture = quarters(20, 20);
    struct Case {
        const char* name;
        QByteArray bytes;
        int tolerance;
    };
    const Case cases[] = {
        {"png.bmp", encoded(picture, "png"), 0},    {"bmp.gif", encoded(picture, "bmp"), 0},
        {"bmp.jpg", encoded(picture, "bmp"), 0},    {"jpeg.ico", encoded(picture, "jpeg"), 40},
        {"jpeg.png", encoded(picture, "jpeg"), 40}, {"png.webp", encoded(picture, "png"), 0},
        {"webp.tif", encoded(picture, "webp"), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureLoadResult result = load(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), QSize(20, 20));
        expectPixels(result.value(), {{{5, 4}, Red}, {{15, 4}, Green}, {{5, 16}, Blue}},
                     c.tolerance);
    }
    // A cut picture of another kind is told as cut, as under its own name.
    const QByteArray jpeg = encoded(quarters(60, 40), "jpeg");
    expectRefused(write("cut-jpeg.png", jpeg.left(jpeg.size() * 6 / 10)), Truncated);
    expectRefused(write("text.png", QByteArray("not a picture at all, only text")), Damaged);
    expectRefused(write("wmf.emf", wmfBytes(Wmf())), Damaged);
    expectRefused(write("emf.wmf", emfBytes(Emf())), Damaged);
}

TEST_F(PictureLoaderTest, EmptyGarbledAndCutFilesOfEveryKindAreRefused) {
    const QImage picture = quarters(60, 40);
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(255, 255, 255)};
    struct Kind {
        QString extension;
        QByteArray valid;
        QString cutReason;  // cut after 60 per cent
        QString headReason; // only the first 8 bytes left
    };
    const QList<Kind> kinds = {
        {"gif", gifBytes(60, 40, palette, {halves(60, 40, 0, 1)}), Truncated, Truncated},
        {"jpg", encoded(picture, "jpeg"), Truncated, Truncated},
        {"jpeg", encoded(picture, "jpeg", true), Truncated, Truncated},
        {"bmp", encoded(picture, "bmp"), Truncated, Truncated},
        {"ico", encoded(picture, "ico"), Truncated, Truncated},
        {"png", encoded(picture, "png"), Truncated, Truncated},
        {"webp", encoded(picture, "webp"), Truncated, Truncated},
        {"tif", encoded(picture, "tiff"), Truncated, Truncated},
        {"emf", emfBytes(Emf()), Damaged, Damaged},
        {"wmf", wmfBytes(Wmf()), Damaged, Damaged},
    };
    const QByteArray garbage = QByteArray("Это не картинка, а просто текст.\r\n").repeated(20);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.extension.toStdString());
        // The valid file loads, so what follows is refused for the damage alone.
        ASSERT_TRUE(load(write("valid." + k.extension, k.valid), builtHelper()).ok());
        expectRefused(write("empty." + k.extension, {}), Empty);
        expectRefused(write("garbage." + k.extension, garbage), Damaged);
        expectRefused(write("cut." + k.extension, k.valid.left(k.valid.size() * 6 / 10)),
                      k.cutReason);
        expectRefused(write("head." + k.extension, k.valid.left(8)), k.headReason);
    }
}

// libjpeg fills whatever its data does not reach with grey; such a picture is not loaded.
TEST_F(PictureLoaderTest, JpegWhoseDataEndsBeforeItsFrameIsCutOff) {
    const QByteArray baseline = encoded(quarters(120, 90), "jpeg");
    const QByteArray progressive = encoded(quarters(120, 90), "jpeg", true);
    const QByteArray end("\xFF\xD9", 2);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"120 by 90 of data, 10,000 by 10,000 declared", withJpegSize(baseline, 10000, 10000)},
        {"120 by 90 of data, 240 by 180 declared", withJpegSize(baseline, 240, 180)},
        {"progressive, 10,000 by 10,000 declared", withJpegSize(progressive, 10000, 10000)},
        {"the scan cut, its end marker kept", baseline.left(baseline.size() * 6 / 10) + end},
        // libjpeg's first warning, for the stray bytes, used to hide the second.
        {"three stray bytes before the frame header, the scan cut",
         withStrayBytesBeforeFrame(baseline.left(baseline.size() * 6 / 10) + end)},
        {"progressive, three stray bytes, its first scan cut",
         withStrayBytesBeforeFrame(cutInFirstScan(progressive) + end)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(write("claims.jpg", c.bytes), Truncated);
    }
    // The stray bytes alone are harmless: that picture loads.
    const PictureLoadResult stray = load(write("stray.jpg", withStrayBytesBeforeFrame(baseline)));
    ASSERT_TRUE(stray.ok()) << stray.error().toStdString();
    expectPixels(stray.value(), {{{10, 8}, Red}, {{110, 80}, White}}, 40);
}

// Twenty-four one bits open the scan: no Huffman code is that long, so the data is corrupt
// from its first block on, whatever the decoder would make of the rest. (Large enough for
// libjpeg-turbo's fast path, which takes such a code for a zero without a word.)
TEST_F(PictureLoaderTest, JpegWhoseScanHoldsNoValidCodeIsDamaged) {
    QByteArray jpeg = encoded(quarters(800, 600), "jpeg");
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    const qsizetype data = scan + 2 + qFromBigEndian<quint16>(jpeg.constData() + scan + 2);
    jpeg.replace(data, 3, QByteArray("\xFF\x00\xFF\x00\xFF\x00", 6));
    expectRefused(write("corrupt.jpg", jpeg), Damaged);
}

// The decoder decides, not what Qt logs: with every warning of Qt's switched off the same.
TEST_F(PictureLoaderTest, CutOffJpegIsRefusedWhateverQtLogs) {
    const QByteArray baseline = encoded(quarters(120, 90), "jpeg");
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    expectRefused(write("claims.jpg", withJpegSize(baseline, 240, 180)), Truncated);
    if (saved.isNull())
        qunsetenv("QT_LOGGING_RULES");
    else
        qputenv("QT_LOGGING_RULES", saved);
}

// Run-length coded BMPs and GIF frames are filled by their compressed data alone; where it ends
// before the picture is full, Qt would leave the rest black.
TEST_F(PictureLoaderTest, RunLengthAndLzwDataThatEndsBeforeTheFrameIsCutOff) {
    const QList<QRgb> palette = {Red.rgb(), Green.rgb(), Blue.rgb(), White.rgb()};
    QByteArray indices; // the quarters, top row first
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            indices.append(char((y < 20 ? 0 : 2) + (x < 30 ? 0 : 1)));
    const QList<Probe> probes = {
        {{10, 8}, Red}, {{50, 8}, Green}, {{10, 32}, Blue}, {{50, 32}, White}};
    for (const bool rle4 : {false, true}) {
        SCOPED_TRACE(rle4 ? "RLE4" : "RLE8");
        const QByteArray whole = rleBmp(60, 40, rle4, palette, indices);
        const PictureLoadResult result = load(write("runs.bmp", whole));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), QSize(60, 40));
        expectPixels(result.value(), probes);
        expectRefused(write("half.bmp", whole.left(whole.size() / 2)), Truncated);
        // Its end-of-bitmap escape halfway up.
        expectRefused(write("ended.bmp", rleBmp(60, 40, rle4, palette, indices, 20)), Truncated);
    }
    // Runs that leave pixels out, which Qt would show black: a row ended early (the picture's
    // four rows, the second of one pixel only), a move ahead past the second row.
    const char rowEndedEarly[] = "\x04\x01\x00\x00\x01\x01\x00\x00\x04\x01\x00\x00\x04\x01\x00\x01";
    const char movedAhead[] = "\x04\x01\x00\x00\x00\x02\x00\x01\x04\x01\x00\x00\x04\x01\x00\x01";
    const char full[] = "\x04\x01\x00\x00\x04\x01\x00\x00\x04\x01\x00\x00\x04\x01\x00\x01";
    ASSERT_TRUE(load(write("full.bmp", rleBmpOf(4, 4, false, palette, QByteArray(full, 16)))).ok());
    for (const char* runs : {rowEndedEarly, movedAhead})
        expectRefused(write("gaps.bmp", rleBmpOf(4, 4, false, palette, QByteArray(runs, 16))),
                      Damaged);
    const QByteArray gif = gifBytes(60, 40, palette, {indices});
    ASSERT_TRUE(load(write("whole.gif", gif)).ok());
    // The LZW data ends, its end code and every block in place, after half the frame.
    expectRefused(write("half.gif", gifBytes(60, 40, palette, {indices.left(1200)})), Truncated);
    // The blocks cut short, their terminator and the trailer kept.
    QByteArray cut = gif.left(gif.size() * 6 / 10);
    cut.append('\0').append(';');
    expectRefused(write("cut.gif", cut), Truncated);
}

// Bytes that are no UTF-8 in a file's name (as a Latin-1 system or a copied archive leaves
// them) reach Qt as U+FFFD, from the command line and the open dialog alike: the name, not the
// file, is what cannot be had.
TEST_F(PictureLoaderTest, NameThatIsNoTextIsSaidToBeUnreadable) {
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(255, 255, 255)};
    const QByteArray gif = gifBytes(8, 8, palette, {halves(8, 8, 0, 1)});
    for (const QByteArray& name : {QByteArray("\xFF\xFE.gif"), QByteArray("caf\xE9.gif")}) {
        const QByteArray bytes = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << bytes.toStdString();
        ASSERT_EQ(::write(fd, gif.constData(), size_t(gif.size())), gif.size());
        ::close(fd);
        const QString path = QFile::decodeName(bytes); // as Qt hands it over
        SCOPED_TRACE(path.toStdString());
        expectRefused(path, QStringLiteral("Имя файла не удаётся прочитать: в нём есть байты, "
                                           "которые не являются текстом в кодировке UTF-8 (на "
                                           "их месте знак «\uFFFD»). Переименуйте файл."));
    }
    // A name that is text, the same sign among it, names its file as any other.
    const PictureLoadResult plain = load(write(QStringLiteral("\uFFFD.gif"), gif));
    EXPECT_TRUE(plain.ok()) << plain.error().toStdString();
}

TEST_F(PictureLoaderTest, MissingFileAndFolderAreRefused) {
    expectRefused(dir.filePath("missing.bmp"), NotFound);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    expectRefused(dir.filePath("folder.jpg"), Unreadable);
}

TEST_F(PictureLoaderTest, PictureWithoutWidthOrHeightIsRefused) {
    const QList<QRgb> palette = {qRgb(255, 0, 0)};
    const QByteArray jpeg = encoded(quarters(20, 20), "jpeg");
    Emf flatEmf;
    flatEmf.frame[3] = 0;
    Emf narrowEmf; // a tenth of a pixel wide
    narrowEmf.frame[2] = 3;
    Wmf flatWmf;
    flatWmf.box[2] = 0;
    expectRefused(write("zero.bmp", bmpHeaderOnly(0, 20)), ZeroSize);
    expectRefused(write("zero.gif", gifBytes(0, 10, palette, {})), ZeroSize);
    expectRefused(write("zero.jpg", withJpegSize(jpeg, 20, 0)), ZeroSize);
    expectRefused(write("zero.png", pngHeaderOnly(0, 20)), ZeroSize);
    expectRefused(write("zero.tiff", tiffHeaderOnly(20, 0)), ZeroSize);
    expectRefused(write("flat.emf", emfBytes(flatEmf)), ZeroSize);
    expectRefused(write("narrow.emf", emfBytes(narrowEmf)), ZeroSize);
    expectRefused(write("flat.wmf", wmfBytes(flatWmf)), ZeroSize);
}

// --- Large scans -----------------------------------------------------------------------------

TEST_F(PictureLoaderTest, PicturesBeyondOneHundredMegapixelsAreRefusedFromTheirHeaders) {
    const QList<QRgb> palette = {qRgb(255, 0, 0)};
    // Headers that promise the pixels without holding them: refused before any decoding.
    expectRefused(write("huge.bmp", bmpHeaderOnly(20000, 20000)), tooLarge(20000, 20000));
    expectRefused(write("upside-down.bmp", bmpHeaderOnly(20000, -20000)), tooLarge(20000, 20000));
    expectRefused(write("one-row-over.bmp", bmpHeaderOnly(10000, 10001)), tooLarge(10000, 10001));
    expectRefused(write("long.bmp", bmpHeaderOnly(100'000'001, 1)), tooLarge(100'000'001, 1));
    // Exactly 100 megapixels passes the size check; this one then lacks its pixels.
    expectRefused(write("limit.bmp", bmpHeaderOnly(10000, 10000)), Truncated);
    expectRefused(write("huge.gif", gifBytes(20000, 20000, palette, {})), tooLarge(20000, 20000));
    expectRefused(write("huge.jpg", withJpegSize(encoded(quarters(20, 20), "jpeg"), 30000, 30000)),
                  tooLarge(30000, 30000));
    expectRefused(write("huge.png", pngHeaderOnly(20000, 20000)), tooLarge(20000, 20000));
    expectRefused(write("long.png", pngHeaderOnly(4'000'000'000, 1)), tooLarge(4'000'000'000, 1));
    expectRefused(write("huge.webp", webpHeaderOnly(20000, 20000)), tooLarge(20000, 20000));
    expectRefused(write("huge.tif", tiffHeaderOnly(20000, 20000)), tooLarge(20000, 20000));
    Emf hugeEmf; // 3 metres square
    hugeEmf.frame[2] = hugeEmf.frame[3] = 300000;
    expectRefused(write("huge.emf", emfBytes(hugeEmf)), TooLarge);
    Wmf hugeWmf; // 32,000 units at 10 per inch: 307,200 pixels across
    hugeWmf.inch = 10;
    hugeWmf.box[2] = 32000;
    hugeWmf.box[3] = 32000;
    expectRefused(write("huge.wmf", wmfBytes(hugeWmf)), TooLarge);
}

TEST_F(PictureLoaderTest, ScanOfOneHundredMegapixelsLoads) {
    QString path;
    {
        QImage scan(10000, 10000, QImage::Format_RGB32);
        ASSERT_FALSE(scan.isNull());
        scan.fill(White);
        QPainter(&scan).fillRect(0, 0, 5000, 10000, Red);
        path = write("scan.jpg", encoded(scan, "jpeg"));
    } // the source is gone before the loading
    const PictureLoadResult result = load(path);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value().size(), QSize(10000, 10000));
    expectPixels(result.value(), {{{100, 5000}, Red}, {{9900, 5000}, White}}, 40);
}

// --- The picture helper, contained ----------------------------------------------------------

// The header the helper writes before its pixels, as printf's escapes: the magic, width,
// height, QImage's format number and the bytes per row.
const QString TwoRgbPixels = QStringLiteral(R"(VPX1\002\0\0\0\001\0\0\0\004\0\0\0\010\0\0\0)");
const QString RedThenBlue = QStringLiteral(R"(\0\0\377\377\377\0\0\377)");

TEST_F(PictureLoaderTest, HelperThatFailsCostsOnlyThatLoading) {
    const QString emf = write("grid.emf", emfBytes(Emf()));
    const QString bmp = write("grid.bmp", encoded(quarters(4, 4), "bmp"));
    struct Case {
        const char* what;
        QString script;
        std::function<QString(bool metafile)> reason;
        int timeoutMs = 10'000;
    };
    const auto same = [](const QString& text) {
        return [text](bool) {
            return text;
        };
    };
    const QString out = QStringLiteral(R"(> "$3")");
    const QList<Case> cases = {
        {"hangs", "exec sleep 60",
         [](bool metafile) {
             return QStringLiteral("Чтение %1 прервано: оно длилось дольше 0,3 с; файл, "
                                   "вероятно, повреждён.")
                 .arg(metafile ? "метафайла" : "изображения");
         },
         300},
        {"crashes", "kill -SEGV $$", helperCrashed},
        {"aborts", "kill -ABRT $$", helperCrashed},
        {"finds the file damaged", "exit 2", same(Damaged)},
        {"finds it too large", "exit 3", same(TooLarge)},
        {"finds no size", "exit 4", same(ZeroSize)},
        {"runs out of memory", "exit 5", same(NoMemory)},
        {"finds it cut off", "exit 7", same(Truncated)},
        {"fails otherwise", "exit 1", helperBadOutput},
        {"writes nothing", "exit 0", helperBadOutput},
        {"writes a wrong magic", "printf 'VMF1" + TwoRgbPixels.mid(4) + RedThenBlue + "' " + out,
         helperBadOutput},
        {"writes a short header", R"(printf 'VPX1\002\0' )" + out, helperBadOutput},
        {"promises a huge picture",
         R"(printf 'VPX1\040\116\0\0\040\116\0\0\004\0\0\0\200\070\001\0' )" + out,
         helperBadOutput},
        {"writes too few pixels", "printf '" + TwoRgbPixels + R"(\0\0\377\377' )" + out,
         helperBadOutput},
        {"writes too many pixels",
         "printf '" + TwoRgbPixels + RedThenBlue + R"(\0\0\377\377' )" + out, helperBadOutput},
        {"writes a zero width", R"(printf 'VPX1\0\0\0\0\001\0\0\0\004\0\0\0\0\0\0\0' )" + out,
         helperBadOutput},
        {"writes a format it never sends",
         R"(printf 'VPX1\002\0\0\0\001\0\0\0\003\0\0\0\004\0\0\0\0\0\0\0' )" + out,
         helperBadOutput},
        {"writes rows too short for their pixels",
         R"(printf 'VPX1\002\0\0\0\001\0\0\0\004\0\0\0\004\0\0\0\0\0\377\377' )" + out,
         helperBadOutput},
    };
    for (const QString& file : {emf, bmp}) {
        const bool metafile = file == emf;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(file.toStdString());
            PictureLoaderOptions options;
            options.helper = fakeHelper(QStringLiteral("helper-%1.sh").arg(c.what), c.script);
            options.timeoutMs = c.timeoutMs;
            expectRefused(file, c.reason(metafile), options);
        }
        // And the next loading works as ever.
        EXPECT_TRUE(load(file).ok());
    }
}

TEST_F(PictureLoaderTest, HelperIsToldTheKindAndTheFiles) {
    // A stand-in that checks its arguments and answers two pixels: red, then blue.
    const QString script = R"([ "$1" = "$KIND" ] && [ -f "$2" ] && [ -f "$3" ] || exit 1
printf ')" + TwoRgbPixels + RedThenBlue +
                           R"(' > "$3")";
    const QImage picture = quarters(8, 8);
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(255, 255, 255)};
    struct Case {
        QString extension;
        QString kind;
        QByteArray content; // passes the loader's own header checks
    };
    const QList<Case> cases = {
        {"emf", "emf", "anything"},
        {"wmf", "wmf", "anything"},
        {"gif", "gif", gifBytes(8, 8, palette, {halves(8, 8, 0, 1)})},
        {"jpg", "jpeg", encoded(picture, "jpeg")},
        {"jpeg", "jpeg", encoded(picture, "jpeg")},
        {"bmp", "bmp", encoded(picture, "bmp")},
        {"ico", "ico", encoded(picture, "ico")},
        {"png", "png", encoded(picture, "png")},
        {"webp", "webp", encoded(picture, "webp")},
        {"tif", "tiff", encoded(picture, "tiff")},
        {"tiff", "tiff", encoded(picture, "tiff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        PictureLoaderOptions options;
        options.helper = fakeHelper(QStringLiteral("fake-%1.sh").arg(c.extension),
                                    QString(script).replace("$KIND", c.kind));
        const PictureLoadResult result = load(write("grid." + c.extension, c.content), options);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().size(), QSize(2, 1));
        expectPixels(result.value(), {{{0, 0}, Red}, {{1, 0}, Blue}});
    }
}

// A sanitizer that catches a fault exits with its own code; the helper still dies as a crash,
// so the user reads the same text whatever the build.
TEST_F(PictureLoaderTest, CrashOfTheBuiltHelperReadsAsACrashInEveryBuild) {
    const QString built = QFileInfo(QStringLiteral(VETROSLOV_METAFILE_HELPER)).canonicalFilePath();
    // The real helper, its picture swapped for a pipe nobody writes to, so that it waits
    // inside its own code until it is hit by a fault from outside. The fault comes once it
    // waits on the pipe (a busy machine can hold a sanitized helper in its start for long),
    // or after three seconds.
    const QString script = QStringLiteral(R"sh(pipe="%2/$1.pipe"
mkfifo "$pipe" || exit 1
( while [ "$(readlink /proc/$$/exe)" != "%1" ]; do sleep 0.01; done
  i=0
  while [ $i -lt 300 ] && ! grep -qE 'fifo|partner' /proc/$$/wchan 2>/dev/null; do
    sleep 0.01; i=$((i + 1))
  done
  sleep 0.1; kill -SEGV $$ ) &
exec "%1" <<EOF
$1 $pipe $3
EOF)sh")
                               .arg(built, dir.path());
    PictureLoaderOptions options;
    options.helper = fakeHelper("faulting-helper.sh", script);
    for (const char* name : {"grid.emf", "grid.bmp"}) {
        SCOPED_TRACE(name);
        const QString file = write(
            name, QString(name).endsWith("emf") ? emfBytes(Emf()) : encoded(quarters(4, 4), "bmp"));
        expectRefused(file, helperCrashed(QString(name).endsWith("emf")), options);
    }
}

// Whether the process has ended (a zombie nobody reaps counts as ended).
bool processEnded(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().split(' ').value(2) == "Z";
}

// A helper that answers a good picture and leaves a child to change its memory afterwards, as
// a compromised one might: the memory is sealed before the picture is taken, so the child's
// change fails or the picture is refused; a child in the helper's process group ends with it.
TEST_F(PictureLoaderTest, PictureMemoryCannotChangeOnceTaken) {
    struct Case {
        const char* mode;
        bool loads;
        bool childEnds; // with the helper
    };
    const Case cases[] = {
        {"shrink", true, true},
        {"escape-shrink", true, false},
        {"escape-write", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString bmp =
            write(QStringLiteral("grid-%1.bmp").arg(c.mode), encoded(quarters(4, 4), "bmp"));
        PictureLoaderOptions options;
        // The picture comes by a descriptor; the stand-in's notes go beside the file itself.
        options.helper = fakeHelper(QStringLiteral("bad-%1.sh").arg(c.mode),
                                    QStringLiteral("exec '%1' %2 \"$1\" '%3' \"$3\"")
                                        .arg(QStringLiteral(VETROSLOV_FAKE_HELPER), c.mode, bmp));
        const PictureLoadResult result = load(bmp, options);
        QFile childFile(bmp + ".child"); // written before the helper answers
        ASSERT_TRUE(childFile.open(QIODevice::ReadOnly));
        const pid_t child = childFile.readAll().toInt();
        ASSERT_GT(child, 0);
        const QString resultFile = bmp + ".result";
        if (c.childEnds) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(child); }));
            QTest::qWait(700); // past the time of its change
            EXPECT_FALSE(QFile::exists(resultFile));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(resultFile); }, 5000));
        }
        if (!c.loads) {
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.error(), errorFor(bmp, helperBadOutput(false)));
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        if (!c.childEnds) {
            QFile what(resultFile);
            ASSERT_TRUE(what.open(QIODevice::ReadOnly));
            EXPECT_EQ(what.readAll(), "refused");
        }
        // Every pixel is read in a child process, which a fault would end, not the test.
        const QImage& picture = result.value();
        ASSERT_EQ(picture.size(), QSize(1000, 1000));
        const auto read = runInChild({}, [&] {
            qint64 grey = 0;
            for (int y = 0; y < picture.height(); ++y) {
                const uchar* row = picture.constScanLine(y);
                grey += std::count(row, row + picture.width() * 4, uchar(0x80));
            }
            return QByteArray::number(grey);
        });
        ASSERT_TRUE(read) << "reading the picture faulted";
        EXPECT_EQ(read->toLongLong(), 4'000'000);
    }
}

// The picture's memory is a file to the system, which a file size limit counts: the helper
// takes what the hard limit allows, and past it the user reads what is short. Neither process
// dies of the limit, whether the program ignores its signal or not.
TEST_F(PictureLoaderTest, FileSizeLimitLoadsThePictureOrSaysItIsShort) {
    QImage scan(1000, 1000, QImage::Format_RGB32); // 4 MB of pixels
    scan.fill(White);
    QPainter(&scan).fillRect(0, 0, 500, 1000, Red);
    const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(255, 255, 255)};
    const QStringList pictures = {
        write("scan.bmp", encoded(scan, "bmp")),
        write("scan.gif", gifBytes(1000, 1000, palette, {halves(1000, 1000, 0, 1)})),
        write("drawing.emf", [] {
            Emf emf; // 50 by 30 cm: 1,890 by 1,134 pixels
            emf.frame[2] = 50000;
            emf.frame[3] = 30000;
            return emfBytes(emf);
        }())};
    constexpr rlim_t limit = 1 << 20;
    const QString shortText =
        QStringLiteral(
            "Изображение не помещается в предел размера файла, заданный программе (ulimit -f): %1 "
            "КБ. Увеличьте или снимите этот предел.")
            .arg(QLocale(QLocale::Russian).toString(1024));
    for (const bool hard : {false, true}) {
        for (const bool ignored : {false, true}) {
            for (const QString& path : pictures) {
                SCOPED_TRACE(path.toStdString());
                SCOPED_TRACE(hard ? "hard limit" : "soft limit");
                SCOPED_TRACE(ignored ? "signal ignored" : "signal as the system has it");
                const auto child = runInChild(
                    {.fileSize = limit, .user = std::nullopt, .hardFileSize = hard}, [&] {
                        std::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
                        const PictureLoadResult result = load(path);
                        return result.ok() ? QByteArray::number(result.value().width())
                                           : result.error().toUtf8();
                    });
                ASSERT_TRUE(child) << "the child died";
                const QString expected = !hard ? QString::number(path.endsWith("emf") ? 1890 : 1000)
                                               : errorFor(path, shortText);
                EXPECT_EQ(QString::fromUtf8(*child), expected);
            }
        }
    }
}

TEST_F(PictureLoaderTest, CancelledLoadingEndsItsHelper) {
    const QString pidFile = dir.filePath("helper.pid");
    PictureLoaderOptions options;
    options.helper =
        fakeHelper("slow.sh", QStringLiteral("echo $$ > '%1'\nexec sleep 60").arg(pidFile));
    const QString bmp = write("grid.bmp", encoded(quarters(4, 4), "bmp"));
    PictureLoading loading(bmp, options);
    bool finished = false;
    QObject::connect(&loading, &PictureLoading::finished, [&] { finished = true; });
    loading.start();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile f(pidFile);
        return f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0;
    }));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    EXPECT_EQ(::kill(pid, 0), 0); // still running, as far as the loading is concerned

    loading.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }));
    EXPECT_TRUE(loading.wasCancelled());
    EXPECT_FALSE(loading.result().ok());
    EXPECT_EQ(loading.result().error(), errorFor(bmp, QStringLiteral("Загрузка отменена.")));
    // The helper is gone, reaped: no such process is left.
    EXPECT_EQ(::kill(pid, 0), -1);
}

// --- The kept helper ------------------------------------------------------------------------

// The program starts the helper once and keeps it, one picture after another: every kind through
// the same process, each picture in memory of its own.
TEST_F(PictureLoaderTest, KeptHelperLoadsPictureAfterPictureOfEveryKind) {
    const QImage picture = quarters(60, 40);
    const QList<Probe> quarterProbes = {
        {{10, 8}, Red}, {{50, 8}, Green}, {{10, 32}, Blue}, {{50, 32}, White}};
    const QList<Probe> leftHalf = {{{10, 30}, Red}, {{80, 30}, White}};
    struct Case {
        QString name;
        QByteArray bytes;
        QSize size;
        QList<Probe> probes;
        int tolerance = 0;
    };
    const QList<Case> cases = {
        {"grid.bmp", encoded(picture, "bmp"), {60, 40}, quarterProbes},
        {"grid.jpg", encoded(picture, "jpeg"), {60, 40}, quarterProbes, 40},
        {"grid.emf", emfBytes(Emf()), {96, 64}, leftHalf},
        {"grid.gif", quartersGif(60, 40), {60, 40}, quarterProbes},
        {"grid.png", encoded(picture, "png"), {60, 40}, quarterProbes},
        {"grid.wmf", wmfBytes(Wmf()), {96, 64}, leftHalf},
        {"grid.ico", encoded(picture, "ico"), {60, 40}, quarterProbes},
        {"grid.webp", encoded(picture, "webp"), {60, 40}, quarterProbes, 40},
        {"grid.tif", encoded(picture, "tiff"), {60, 40}, quarterProbes},
    };
    picture::HelperProcess helper;
    helper.prepare(QStringLiteral(VETROSLOV_METAFILE_HELPER));
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper.processId() > 0; }));
    const qint64 started = helper.processId();
    QList<QImage> loaded;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name.toStdString());
            const PictureLoadResult result =
                loadPicture(write(c.name, c.bytes), helper, builtHelper());
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
            EXPECT_EQ(result.value().size(), c.size);
            expectPixels(result.value(), c.probes, c.tolerance);
            EXPECT_EQ(helper.processId(), started);
            loaded.append(result.value());
        }
    }
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const Case& c = cases[i % cases.size()];
        SCOPED_TRACE(c.name.toStdString());
        expectPixels(loaded[i], c.probes, c.tolerance);
    }
}

// The memory of the picture under `bits`, as the system counts it: in the pages it holds.
qint64 memoryHeld(const uchar* bits) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const auto at = quintptr(bits);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QByteArray range = line.left(line.indexOf(' '));
        const qsizetype dash = range.indexOf('-');
        const quintptr start = range.left(dash).toULongLong(nullptr, 16);
        const quintptr end = range.mid(dash + 1).toULongLong(nullptr, 16);
        if (dash < 0 || at < start || at >= end)
            continue;
        struct stat info {};
        const QByteArray file = "/proc/self/map_files/" + range;
        return stat(file.constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
    }
    return -1;
}

// The memory for the next picture is made ready at the last one's size; a smaller picture
// keeps no more of it than its own pixels, a larger one takes what it needs besides.
TEST_F(PictureLoaderTest, KeptHelperPicturesHoldTheirOwnPixelsOnly) {
    picture::HelperProcess helper;
    const QList<QSize> sizes = {{2000, 1000}, {120, 80}, {2000, 1000}, {2400, 1200}};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QImage source = quarters(sizes[i].width(), sizes[i].height());
        SCOPED_TRACE(i);
        const PictureLoadResult result =
            loadPicture(write(QStringLiteral("scan-%1.bmp").arg(i), encoded(source, "bmp")), helper,
                        builtHelper());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().convertToFormat(QImage::Format_RGB32), source);
        const qint64 pages = (metafile::HeaderSize + source.sizeInBytes() + 4095) / 4096 * 4096;
        EXPECT_EQ(memoryHeld(result.value().constBits()), pages);
    }
}

// A picture the helper refuses ends that helper, so that nothing a parser left behind meets the
// next picture; the next loading has a fresh one.
TEST_F(PictureLoaderTest, KeptHelperEndsAfterARefusalAndTheNextPictureLoads) {
    QByteArray corrupt = encoded(quarters(800, 600), "jpeg");
    const qsizetype scan = corrupt.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    const qsizetype data = scan + 2 + qFromBigEndian<quint16>(corrupt.constData() + scan + 2);
    corrupt.replace(data, 3, QByteArray("\xFF\x00\xFF\x00\xFF\x00", 6));
    const QString good = write("grid.bmp", encoded(quarters(4, 4), "bmp"));
    const QString bad = write("corrupt.jpg", corrupt);
    picture::HelperProcess helper;
    ASSERT_TRUE(loadPicture(good, helper, builtHelper()).ok());
    const qint64 first = helper.processId();
    ASSERT_GT(first, 0);
    const PictureLoadResult refused = loadPicture(bad, helper, builtHelper());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), errorFor(bad, Damaged));
    EXPECT_TRUE(QTest::qWaitFor([&] { return processEnded(pid_t(first)); }));
    const PictureLoadResult next = loadPicture(good, helper, builtHelper());
    ASSERT_TRUE(next.ok()) << next.error().toStdString();
    EXPECT_EQ(next.value().size(), QSize(4, 4));
    EXPECT_NE(helper.processId(), first);
}

// A kept helper that crashes on one picture, or hangs past its limit, costs that picture only:
// it is ended with its group, the pictures it gave before keep their pixels, and the next
// loading starts a fresh helper. The stand-in answers a grey of the file's first byte; metafiles
// pass to it unchecked.
TEST_F(PictureLoaderTest, KeptHelperThatCrashesOrHangsCostsThatPictureOnly) {
    PictureLoaderOptions options;
    options.helper = write("serve.sh", QStringLiteral("#!/bin/sh\nexec '%1' serve\n")
                                           .arg(QStringLiteral(VETROSLOV_FAKE_HELPER))
                                           .toUtf8());
    QFile::setPermissions(options.helper, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    options.timeoutMs = 300;
    const auto greyOf = [](const PictureLoadResult& result) {
        return result.ok() && result.value().size() == QSize(8, 8)
                   ? qBlue(result.value().pixel(3, 3))
                   : -1;
    };
    struct Case {
        const char* what;
        QByteArray content;
        QString reason;
    };
    const QList<Case> cases = {
        {"crashes", "crash", helperCrashed(true)},
        {"hangs", "hang",
         QStringLiteral("Чтение метафайла прервано: оно длилось дольше 0,3 с; файл, вероятно, "
                        "повреждён.")},
    };
    picture::HelperProcess helper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureLoadResult before = loadPicture(write("a.wmf", "A"), helper, options);
        const qint64 kept = helper.processId();
        EXPECT_EQ(greyOf(loadPicture(write("b.emf", "B"), helper, options)), 'B');
        EXPECT_EQ(helper.processId(), kept); // one helper for both
        const QString failing = write(QStringLiteral("%1.emf").arg(c.what), c.content);
        const PictureLoadResult failed = loadPicture(failing, helper, options);
        EXPECT_FALSE(failed.ok());
        EXPECT_EQ(failed.error(), errorFor(failing, c.reason));
        EXPECT_TRUE(processEnded(pid_t(kept)));
        EXPECT_EQ(greyOf(loadPicture(write("c.emf", "C"), helper, options)), 'C');
        EXPECT_NE(helper.processId(), kept);
        EXPECT_EQ(greyOf(before), 'A'); // its memory outlived the helper that wrote it
    }
}

TEST_F(PictureLoaderTest, MissingHelperIsNamed) {
    const QString emf = write("grid.emf", emfBytes(Emf()));
    const QString bmp = write("grid.bmp", encoded(quarters(4, 4), "bmp"));
    const QString notExecutable = write("helper.txt", "#!/bin/sh\nexit 0\n");
    for (const QString& helper : {dir.filePath("no-such-helper"), notExecutable, dir.path()}) {
        PictureLoaderOptions options;
        options.helper = helper;
        expectRefused(emf,
                      QStringLiteral("Не найдена программа чтения метафайлов: ") +
                          QDir::toNativeSeparators(helper),
                      options);
        expectRefused(bmp,
                      QStringLiteral("Не найдена программа чтения изображений: ") +
                          QDir::toNativeSeparators(helper),
                      options);
    }
}

TEST_F(PictureLoaderTest, HelperThatCannotStartIsNamed) {
    const QString emf = write("grid.emf", emfBytes(Emf()));
    const QString bmp = write("grid.bmp", encoded(quarters(4, 4), "bmp"));
    // Executable, but its interpreter does not exist: the system refuses to start it.
    PictureLoaderOptions options;
    options.helper = write("broken.sh", "#!/no/such/interpreter\n");
    QFile::setPermissions(options.helper, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString named = QDir::toNativeSeparators(options.helper);
    expectRefused(emf, "Не удалось запустить программу чтения метафайлов: " + named, options);
    expectRefused(bmp, "Не удалось запустить программу чтения изображений: " + named, options);
}

TEST(HelperLookup, InstalledHelperComesBeforeTheOneNextToTheProgram) {
    const QString installed = QStringLiteral("/opt/v/libexec/vetroslov/vetroslov-metafile");
    const QString nextToProgram = QStringLiteral("/opt/v/bin/vetroslov-metafile");
    const QStringList candidates = helperCandidates(QStringLiteral("/opt/v/bin"));
    EXPECT_EQ(candidates, (QStringList{installed, nextToProgram}));
    struct Case {
        QStringList present;
        QString chosen;
    };
    const QList<Case> cases = {
        {{installed, nextToProgram}, installed},
        {{installed}, installed},
        {{nextToProgram}, nextToProgram}, // the build tree
        {{}, installed},                  // named where it belongs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.join(u' ').toStdString());
        EXPECT_EQ(chooseHelper(candidates, [&](const QString& p) { return c.present.contains(p); }),
                  c.chosen);
    }
    // This test program has no helper beside it.
    EXPECT_EQ(defaultHelperPath(),
              helperCandidates(QCoreApplication::applicationDirPath()).first());
}

} // namespace

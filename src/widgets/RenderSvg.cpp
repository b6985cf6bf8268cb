// SPDX-License-Identifier: GPL-2.0-or-later
// Draws an SVG picture when the program is built, so that the program does not draw it (and
// load the font faces of its text) on every start:
//
//   vetroslov-render-svg IN.svg OUT WIDTH HEIGHT SCALE
//
// The picture is WIDTH by HEIGHT points, SCALE device pixels to a point, on a transparent
// ground, as the program's own SVG icons are drawn. OUT gets the bare pixels, premultiplied
// ARGB in the machine's 32-bit words, row after row: the program takes them as they are, where
// even a PNG would cost more to decode than the SVG to draw.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: vetroslov-render-svg IN.svg OUT WIDTH HEIGHT SCALE\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const double scale = QByteArray(argv[5]).toDouble();
    const QSize size(qRound(QByteArray(argv[3]).toInt() * scale),
                     qRound(QByteArray(argv[4]).toInt() * scale));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QFile out(QString::fromLocal8Bit(argv[2]));
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int y = 0; written && y < size.height(); ++y)
        written =
            out.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) == rowBytes;
    if (!written || !out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

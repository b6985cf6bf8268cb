// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>

#include <opencv2/core.hpp>

#include <cstddef>

// The picture's pixels seen by OpenCV, without a copy: one channel for a grey picture, four
// (B, G, R, A in memory) for a 32-bit one. The view lives no longer than the picture; writing
// through it writes the picture, so only pictures of one's own are written.
inline cv::Mat matOf(const QImage& image) {
    return cv::Mat(image.height(), image.width(),
                   image.format() == QImage::Format_Grayscale8 ? CV_8UC1 : CV_8UC4,
                   const_cast<uchar*>(image.constBits()),
                   static_cast<std::size_t>(image.bytesPerLine()));
}

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The pictures drawn from their SVGs when the program is built (src/widgets/CMakeLists.txt):
// bare pixels among the resources, at one and two device pixels to a point.
namespace drawnpictures {

// The picture `name`, `size` points large, at `ratio` device pixels to a point: the nearer of
// the drawings, scaled where the ratio is another. Null when it is missing.
QPixmap pixmap(const QString& name, QSize size, qreal ratio);

// An icon of the picture `name`, `size` points large, with both drawings.
QIcon icon(const QString& name, QSize size);

// The program's icon, at the sizes it was drawn for window systems.
QIcon applicationIcon();

} // namespace drawnpictures

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

// The local files a drag carries, in its order; empty when it carries anything else as well
// (text, a link to the web), since such a drag is not a drop of files.
QStringList droppedLocalFiles(const QMimeData* data);

// Lets `target` take files dropped from a file manager: a drag of local files is accepted
// anywhere over the widget and its children (those that exist now), and the drop hands the
// files to `dropped`, from the event loop once the drop has ended. Other drags reach the
// widgets as before.
void acceptFileDrops(QWidget* target, std::function<void(const QStringList&)> dropped);

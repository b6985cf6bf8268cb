// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class FileDropFilter final : public QObject {
public:
    FileDropFilter(QWidget* target, std::function<void(const QStringList&)> dropped)
        : QObject(target), dropped_(std::move(dropped)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppedLocalFiles(drag->mimeData()).isEmpty())
                return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = droppedLocalFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // After the drop has ended: the file manager that started the drag is not kept
            // waiting while the files are loaded and a box may ask or report.
            QMetaObject::invokeMethod(
                this, [this, files] { dropped_(files); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const QStringList&)> dropped_;
};

} // namespace

QStringList droppedLocalFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

void acceptFileDrops(QWidget* target, std::function<void(const QStringList&)> dropped) {
    target->setAcceptDrops(true);
    target->installEventFilter(new FileDropFilter(target, dropped));
    // Children that take drops of their own (an edit takes text) would take the file's name as
    // text instead; the others leave the drag to the target.
    for (QWidget* child : target->findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(new FileDropFilter(child, dropped));
    }
}

/*
 * The drag and the drop put the same test to their data, so a drop takes just what the drag was
 * accepted for, then posts the opening to the event loop.
 */
#include "ui/dropped_file.h"

#include <optional>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace polyfit::ui {

namespace {

std::optional<QString> DroppedFile(const QMimeData* data) {
    // The count is tested before front(), which needs a list that is not empty.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return data->urls().front().toLocalFile();
}

}  // namespace

void AcceptFileDrag(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void OpenDroppedFile(QDropEvent* event, QObject* context,
                     std::function<void(const QString&)> open) {
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    // The lambda owns its path: the event's data may be gone when the queued call runs.
    QMetaObject::invokeMethod(
        context, [open = std::move(open), path = *file] { open(path); }, Qt::QueuedConnection);
}

}  // namespace polyfit::ui

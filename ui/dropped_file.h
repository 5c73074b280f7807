#pragma once

// A file dropped on a window from a file manager, opened as the input.

#include <functional>

#include <QString>

class QDragEnterEvent;
class QDropEvent;
class QObject;

namespace polyfit::ui {

// Takes the drag when it carries exactly one local file; several files or a
// web address are no input file.
void AcceptFileDrag(QDragEnterEvent* event);

// Hands the one local file of the drop to `open` once the drop is over: a
// message box shown inside the drop would hold the file manager's drag until
// it closed. `context` is the window; nothing is opened after it is gone.
void OpenDroppedFile(QDropEvent* event, QObject* context, std::function<void(const QString&)> open);

}  // namespace polyfit::ui

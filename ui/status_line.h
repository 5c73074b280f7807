#pragma once

// A line of the window that tells what the last action did: a compute, a
// write. A screen reader is told every new text as a notification, whichever
// control has the focus, so that a student who pressed a button hears what
// it did without leaving it.

#include <QLabel>

namespace polyfit::ui {

class StatusLine : public QLabel {
  public:
    explicit StatusLine(QWidget* parent);

    // Shows `text` and has it read out.
    void Announce(const QString& text);
};

}  // namespace polyfit::ui

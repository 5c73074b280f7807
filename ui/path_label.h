#pragma once

// A label that shows a file's path. Its text is the whole path, for the
// tooltip, a screen reader and the tests; on the screen a path wider than
// the label gives way in the middle, so that the start of its folder and
// the file's name, what tells one file from another, both stay in sight.

#include <QLabel>

namespace polyfit::ui {

class PathLabel : public QLabel {
  public:
    using QLabel::QLabel;

    // What the label shows of its text at its present width.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace polyfit::ui

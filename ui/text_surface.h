#pragma once

// A window's surface for print lines: text is drawn at a text cursor, one
// line below the other, in the window's font. Columns are as wide as the
// font's average character. What lies below the bottom edge is kept and
// scrolled to, with the wheel or the scroll bar that then shows at the
// right edge. A screen reader finds the lines on show as a read-only text
// of the window, beside its buttons, which takes the focus after them and
// is walked line by line.

#include <string>
#include <vector>

#include <QPoint>
#include <QString>
#include <QWidget>

#include "report/print_line.h"

class QScrollBar;

namespace polyfit::ui {

class TextSurface : public QWidget, public PrintTarget {
  public:
    // With persistent drawing the surface keeps what was drawn while it is
    // hidden; without it, hiding the window discards the drawing.
    TextSurface(char separator, bool persistentDrawing, QWidget* parent = nullptr);

    void Write(const std::string& text) override;
    void TabTo(int column) override;
    void EndLine() override;
    char separator() const override { return separator_; }

    // Erases the drawing and puts the cursor back at the top left.
    void Clear();

    struct DrawnText {
        QPoint at;  // top left of the text, in pixels
        QString text;
    };
    // What was drawn, in drawing order, at its place on the whole surface
    // (before scrolling); text right of the window's width is not kept.
    const std::vector<DrawnText>& drawing() const { return drawing_; }
    QPoint textCursor() const { return cursor_; }
    // The lines printed, shown or scrolled away, as a text file would hold
    // them, column stops as spaces, one after the other with "\n" between.
    QString shownText() const;
    int lineHeight() const;
    int columnWidth() const;
    // How far the text is scrolled up, in pixels, and the bar that does it.
    int scrolled() const;
    QScrollBar* scrollBar() const;
    // Where a screen reader's caret stands in shownText(): moved by Up and
    // Down a line at a time, Home and End to a line's ends.
    int caret() const;
    void SetCaret(int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    char separator_;
    bool persistentDrawing_;
    // Tells a screen reader that the text on show has changed.
    void TextChanged();

    QPoint cursor_;
    std::vector<DrawnText> drawing_;
    struct ShownLine {
        int top;  // in pixels
        QString text;
    };
    std::vector<ShownLine> shownLines_;
    QString lineText_;  // the print line at the cursor so far
    int caret_ = 0;
    QScrollBar* scroll_ = nullptr;
    bool changePending_ = false;
    int contentHeight() const;
    void UpdateScrollBar();
};

}  // namespace polyfit::ui

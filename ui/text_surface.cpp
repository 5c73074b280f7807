#include "ui/text_surface.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {
// The cursor keeps moving right with every text and down with every line,
// visible or not; this bound on both only keeps a window that is printed to
// for days, or along one endless line, from overflowing.
constexpr int kFarAway = 1 << 24;
}  // namespace

TextSurface::TextSurface(char separator, bool persistentDrawing, QWidget* parent)
    : QWidget(parent), separator_(separator), persistentDrawing_(persistentDrawing) {}

int TextSurface::lineHeight() const { return fontMetrics().lineSpacing(); }

int TextSurface::columnWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

void TextSurface::Write(const std::string& text) {
    const QString shown = ToQString(text);
    const int advance = fontMetrics().horizontalAdvance(shown);
    if (!shown.isEmpty() && cursor_.x() < width() && cursor_.y() < height()) {
        drawing_.push_back({cursor_, shown});
        update(QRect(cursor_, QSize(advance, lineHeight())));
    }
    cursor_.setX(std::min(cursor_.x() + advance, kFarAway));
}

void TextSurface::TabTo(int column) {
    const int edge = (std::max(column, 1) - 1) * columnWidth();
    if (cursor_.x() > edge) {
        EndLine();
    }
    cursor_.setX(edge);
}

void TextSurface::EndLine() {
    cursor_ = QPoint(0, std::min(cursor_.y() + lineHeight(), kFarAway));
}

void TextSurface::Clear() {
    drawing_.clear();
    cursor_ = QPoint(0, 0);
    update();
}

void TextSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int ascent = fontMetrics().ascent();
    for (const DrawnText& piece : drawing_) {
        const QRect box(piece.at, QSize(fontMetrics().horizontalAdvance(piece.text), lineHeight()));
        if (box.intersects(event->rect())) {
            painter.drawText(piece.at + QPoint(0, ascent), piece.text);
        }
    }
}

void TextSurface::hideEvent(QHideEvent* event) {
    if (!persistentDrawing_) {
        drawing_.clear();
    }
    QWidget::hideEvent(event);
}

}  // namespace polyfit::ui

/*
 * Keeps printed text in two records: positioned pieces, from which the window repaints, and whole
 * lines, which a screen reader gets as one text. Write, TabTo and EndLine share one cursor and the
 * text of the line so far; Write adds to both records only what starts within view, while the
 * cursor moves on regardless. Changes made by Write and Clear are announced through the accessible
 * interfaces defined first, which read the lines back from the surface when asked.
 */
#include "ui/text_surface.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {
// The cursor keeps moving right with every text and down with every line,
// visible or not; this bound on both only keeps a window that is printed to
// for days, or along one endless line, from overflowing.
constexpr int kFarAway = 1 << 24;

// The text on show, to a screen reader: a static text that spans the surface.
class ShownTextInterface : public QAccessibleInterface {
  public:
    ShownTextInterface(TextSurface& surface, QAccessibleInterface& parent)
        : surface_(&surface), parent_(parent) {}

    // The guarded pointer turns null when the surface is destroyed, so an interface that outlives
    // it reports itself invalid instead of touching it.
    bool isValid() const override { return !surface_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && surface_ ? surface_->shownText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return parent_.rect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.multiLine = true;
        state.invisible = !surface_ || !surface_->isVisible();
        return state;
    }

  private:
    QPointer<TextSurface> surface_;
    QAccessibleInterface& parent_;
};

// The window with its buttons, and the text on show after them.
class SurfaceInterface : public QAccessibleWidget {
  public:
    // Registering hands the text's interface to Qt's cache and leaves an id here, by which the
    // destructor has it deleted. The text refers back to this object as its parent, so it must not
    // outlive it.
    explicit SurfaceInterface(TextSurface& surface)
        : QAccessibleWidget(&surface, QAccessible::Window),
          text_(QAccessible::registerAccessibleInterface(new ShownTextInterface(surface, *this))) {}
    ~SurfaceInterface() { QAccessible::deleteAccessibleInterface(text_); }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    // The text takes the index after the widget's own children: with three buttons at 0 to 2, it
    // is child 3. The count and indexOfChild must agree with this.
    QAccessibleInterface* child(int index) const override {
        return index == QAccessibleWidget::childCount() ? ShownText()
                                                        : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == ShownText() ? QAccessibleWidget::childCount()
                                    : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* ShownText() const { return QAccessible::accessibleInterface(text_); }

  private:
    QAccessible::Id text_;
};

// Qt asks the factory about objects of other classes too; null leaves those to the other
// factories.
QAccessibleInterface* SurfaceFactory(const QString&, QObject* object) {
    auto* surface = dynamic_cast<TextSurface*>(object);
    return surface != nullptr ? new SurfaceInterface(*surface) : nullptr;
}

}  // namespace

TextSurface::TextSurface(char separator, bool persistentDrawing, QWidget* parent)
    : QWidget(parent), separator_(separator), persistentDrawing_(persistentDrawing) {
    // A static local runs its initializer once, so the factory is installed with the first surface
    // and not again with later ones.
    static const bool installed = (QAccessible::installFactory(SurfaceFactory), true);
    (void)installed;
}

QString TextSurface::shownText() const {
    QStringList lines;
    for (const ShownLine& line : shownLines_) lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

// Does nothing unless an accessibility client is active, so ordinary printing builds no
// interfaces. The last child is the text, as SurfaceInterface orders them.
void TextSurface::TextChanged() {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this);
    if (window == nullptr || window->childCount() == 0) return;
    QAccessibleEvent changed(window->child(window->childCount() - 1), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

int TextSurface::lineHeight() const { return fontMetrics().lineSpacing(); }

int TextSurface::columnWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

void TextSurface::Write(const std::string& text) {
    const QString shown = ToQString(text);
    const int advance = fontMetrics().horizontalAdvance(shown);
    // Only the start of the text is tested: a piece that begins inside and runs past the right
    // edge is kept and cut off by the window.
    if (!shown.isEmpty() && cursor_.x() < width() && cursor_.y() < height()) {
        drawing_.push_back({cursor_, shown});
        update(QRect(cursor_, QSize(advance, lineHeight())));
    }
    cursor_.setX(std::min(cursor_.x() + advance, kFarAway));
    lineText_ += shown;
    // The screen reader's line is limited by height alone, so text past the right edge is still
    // read out.
    if (shown.isEmpty() || cursor_.y() >= height()) return;
    // A top not seen last means a new print line; otherwise the entry is replaced by the longer
    // text of the same line.
    if (shownLines_.empty() || shownLines_.back().top != cursor_.y()) {
        shownLines_.push_back({cursor_.y(), lineText_});
    } else {
        shownLines_.back().text = lineText_;
    }
    TextChanged();
}

// Columns count from 1, and values below that act as 1. With columns 8 pixels wide, column 5
// starts at 32: a cursor at 40 goes to the next line first, one at exactly 32 stays on its line.
void TextSurface::TabTo(int column) {
    const int before = std::max(column, 1) - 1;  // columns before this one
    const int edge = before * columnWidth();
    if (cursor_.x() > edge) {
        EndLine();
    }
    cursor_.setX(edge);
    // Pads with spaces but never shortens, since narrow letters can fit more characters before the
    // stop than there are columns.
    if (lineText_.size() < before) lineText_.resize(before, QLatin1Char(' '));
}

// A line ended without text moves the cursor down but gets no entry among the shown lines.
void TextSurface::EndLine() {
    cursor_ = QPoint(0, std::min(cursor_.y() + lineHeight(), kFarAway));
    lineText_.clear();
}

void TextSurface::Clear() {
    drawing_.clear();
    shownLines_.clear();
    lineText_.clear();
    cursor_ = QPoint(0, 0);
    update();
    TextChanged();
}

void TextSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int ascent = fontMetrics().ascent();
    for (const DrawnText& piece : drawing_) {
        const QRect box(piece.at, QSize(fontMetrics().horizontalAdvance(piece.text), lineHeight()));
        if (box.intersects(event->rect())) {
            // Pieces are stored by their top left corner while drawText expects the baseline,
            // hence the ascent.
            painter.drawText(piece.at + QPoint(0, ascent), piece.text);
        }
    }
}

// Only the two records are dropped; the cursor and the line so far stay, and Clear is what resets
// them.
void TextSurface::hideEvent(QHideEvent* event) {
    if (!persistentDrawing_) {
        drawing_.clear();
        shownLines_.clear();
    }
    QWidget::hideEvent(event);
}

}  // namespace polyfit::ui

/*
 * Keeps text printed at a moving cursor in two records: placed pieces, which are repainted on
 * demand, and whole lines of plain text, which the caret keys and a screen reader walk. Writing,
 * tabbing and ending a line move one shared cursor, held in unscrolled pixel coordinates; the
 * scroll bar's value is subtracted only when painting or invalidating. The accessible classes
 * present the plain text as one extra child after the window's own children, and the surface
 * raises its caret, focus and change events on that last child.
 */
#include "ui/text_surface.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {
// The cursor keeps moving right with every text and down with every line,
// visible or not; this bound on both only keeps a window that is printed to
// for days, or along one endless line, from overflowing.
constexpr int kFarAway = 1 << 24;

// The text on show, to a screen reader: a read-only text named after its
// window, which it walks line by line with its caret (Up, Down, Home, End on
// the surface), never one name holding the whole listing.
class ShownTextInterface : public QAccessibleInterface, public QAccessibleTextInterface {
  public:
    // The surface is held through a QPointer because it may be gone while this object still
    // exists; the parent can be a plain reference because its destructor deletes this object.
    ShownTextInterface(TextSurface& surface, QAccessibleInterface& parent)
        : surface_(&surface), parent_(parent) {}

    bool isValid() const override { return !surface_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!surface_) return {};
        if (t == QAccessible::Name) return surface_->windowTitle();
        // The listing is given as the value, apart from the name, so that naming the control does
        // not read all of it.
        return t == QAccessible::Value ? surface_->shownText() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return parent_.rect(); }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.multiLine = true;
        state.focusable = true;
        state.focused = surface_ && surface_->hasFocus();
        state.invisible = !surface_ || !surface_->isVisible();
        return state;
    }
    // The cast matters: with two base classes the text interface lies at another address than the
    // object, and the caller gets only a void pointer.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // The text interface: no selection, no attributes; the caret is the
    // surface's.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return surface_ ? surface_->caret() : 0; }
    void setCursorPosition(int position) override {
        if (surface_) surface_->SetCaret(position);
    }
    // `end` is exclusive: text(3, 5) gives the two characters at 3 and 4.
    QString text(int start, int end) const override {
        return surface_ ? surface_->shownText().mid(start, end - start) : QString();
    }
    int characterCount() const override {
        return surface_ ? static_cast<int>(surface_->shownText().size()) : 0;
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    QPointer<TextSurface> surface_;
    QAccessibleInterface& parent_;
};

// The window with its buttons, and the text on show after them.
class SurfaceInterface : public QAccessibleWidget {
  public:
    // Registering hands the text's interface to Qt's accessibility cache, so only its id is kept
    // here, and the destructor has to delete it through that id.
    explicit SurfaceInterface(TextSurface& surface)
        : QAccessibleWidget(&surface, QAccessible::Window),
          text_(QAccessible::registerAccessibleInterface(new ShownTextInterface(surface, *this))) {}
    ~SurfaceInterface() { QAccessible::deleteAccessibleInterface(text_); }

    // With three children of the widget's own, those keep indexes 0 to 2, the text is index 3 and
    // the count is 4. This method, child and indexOfChild must agree on that, and the events sent
    // below rely on the text being last.
    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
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

// Qt offers each object to the installed factories in turn; null for anything but a TextSurface
// leaves it to the others.
QAccessibleInterface* SurfaceFactory(const QString&, QObject* object) {
    auto* surface = dynamic_cast<TextSurface*>(object);
    return surface != nullptr ? new SurfaceInterface(*surface) : nullptr;
}

}  // namespace

TextSurface::TextSurface(char separator, bool persistentDrawing, QWidget* parent)
    : QWidget(parent), separator_(separator), persistentDrawing_(persistentDrawing) {
    // The text takes the focus too, after the buttons, to be read line by line.
    setFocusPolicy(Qt::TabFocus);
    // What does not fit the window is scrolled to, the wheel or the bar.
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("ScrollBar"));
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
    // A static initialiser runs once however many surfaces are made, so the factory is not
    // installed again with each window.
    static const bool installed = (QAccessible::installFactory(SurfaceFactory), true);
    (void)installed;
}

// caret_ can point past the end, since hideEvent drops the lines without touching it; the bound
// keeps every reader of the caret inside the present text.
int TextSurface::caret() const { return std::min(caret_, static_cast<int>(shownText().size())); }

void TextSurface::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so it moves three lines; turning away from the user is
    // positive and scrolls back towards the top. The bar itself keeps the value in its range.
    scroll_->setValue(scroll_->value() - event->angleDelta().y() / 120 * 3 * lineHeight());
    event->accept();
}

void TextSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateScrollBar();
}

void TextSurface::SetCaret(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(shownText().size()));
    // The caret's line comes into sight.
    const int line = static_cast<int>(shownText().left(caret_).count(QLatin1Char('\n')));
    const int top = line * lineHeight();
    if (top < scrolled()) scroll_->setValue(top);
    if (top + lineHeight() > scrolled() + height())
        scroll_->setValue(top + lineHeight() - height());
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this);
    if (window == nullptr || window->childCount() == 0) return;
    QAccessibleTextCursorEvent moved(window->child(window->childCount() - 1), caret_);
    QAccessible::updateAccessibility(&moved);
}

void TextSurface::keyPressEvent(QKeyEvent* event) {
    const QString text = shownText();
    const int at = caret();
    // The caret's line runs from `start` to `end`, its newline excluded. At 0 the search is
    // skipped, because lastIndexOf takes a start of -1 as the last character. In "ab\ncd" with the
    // caret at 4, start is 3 and end is 5.
    const int start =
        at == 0 ? 0 : static_cast<int>(text.lastIndexOf(QLatin1Char('\n'), at - 1)) + 1;
    const int end = [&] {
        const qsizetype e = text.indexOf(QLatin1Char('\n'), at);
        return static_cast<int>(e < 0 ? text.size() : e);
    }();
    switch (event->key()) {
        case Qt::Key_Down:
            if (end < text.size()) SetCaret(end + 1);
            return;
        case Qt::Key_Up:
            if (start > 0) {
                // The newline ending the previous line is at start - 1, so the search for the one
                // before it begins at start - 2. From start 3 in "ab\ncd" it finds none, and -1 +
                // 1 gives 0. A start of 1 would search from -1, hence the separate case below.
                const qsizetype before = text.lastIndexOf(QLatin1Char('\n'), start - 2);
                SetCaret(start >= 2 ? static_cast<int>(before + 1) : 0);
            }
            return;
        case Qt::Key_Home:
            SetCaret(event->modifiers() & Qt::ControlModifier ? 0 : start);
            return;
        case Qt::Key_End:
            SetCaret(event->modifiers() & Qt::ControlModifier ? static_cast<int>(text.size())
                                                              : end);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TextSurface::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // After the toolkit has told of the window's own focus, which would
    // otherwise be the last word: the focus is in the text.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Asked again here because the call is queued: the focus may have moved on by the time
            // it runs.
            if (!QAccessible::isActive() || !hasFocus()) return;
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this);
            if (window == nullptr || window->childCount() == 0) return;
            QAccessibleEvent focused(window->child(window->childCount() - 1), QAccessible::Focus);
            QAccessible::updateAccessibility(&focused);
        },
        Qt::QueuedConnection);
}

// A line enters only once something is written on it, so lines ended while empty are absent, and
// no newline follows the last one.
QString TextSurface::shownText() const {
    QStringList lines;
    for (const ShownLine& line : shownLines_) lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

void TextSurface::TextChanged() {
    UpdateScrollBar();
    // Once for a whole listing, when printing is over: a screen reader that
    // read the text after every one of 32766 lines would never catch up.
    if (changePending_ || !QAccessible::isActive()) return;
    changePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the event goes out, so that text written from now on queues a notice
            // of its own.
            changePending_ = false;
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(this);
            if (window == nullptr || window->childCount() == 0) return;
            QAccessibleEvent changed(window->child(window->childCount() - 1),
                                     QAccessible::TextUpdated);
            QAccessible::updateAccessibility(&changed);
        },
        Qt::QueuedConnection);
}

// The cursor's line counts only if it holds text, so ending a written line leaves the height as it
// was: one line gives one line height both before and after EndLine.
int TextSurface::contentHeight() const {
    return cursor_.y() + (lineText_.isEmpty() ? 0 : lineHeight());
}

void TextSurface::UpdateScrollBar() {
    // Content of 500 pixels in a window of 300 gives a range of 0 to 200. When everything fits the
    // range is 0 to 0, which also brings the value back to 0.
    const int hidden = std::max(0, contentHeight() - height());
    scroll_->setRange(0, hidden);
    scroll_->setPageStep(height());
    scroll_->setSingleStep(lineHeight());
    scroll_->setGeometry(width() - scroll_->sizeHint().width(), 0, scroll_->sizeHint().width(),
                         height());
    scroll_->setVisible(hidden > 0);
}

int TextSurface::scrolled() const { return scroll_->value(); }

QScrollBar* TextSurface::scrollBar() const { return scroll_; }

int TextSurface::lineHeight() const { return fontMetrics().lineSpacing(); }

// At least 1, so that different columns never fall on the same pixel.
int TextSurface::columnWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

void TextSurface::Write(const std::string& text) {
    const QString shown = ToQString(text);
    const int advance = fontMetrics().horizontalAdvance(shown);
    // A piece that starts beyond the right edge is not kept for painting, but its text still joins
    // the line below and so reaches the caret and the screen reader.
    if (!shown.isEmpty() && cursor_.x() < width()) {
        drawing_.push_back({cursor_, shown});
        update(QRect(cursor_ - QPoint(0, scrolled()), QSize(advance, lineHeight())));
    }
    cursor_.setX(std::min(cursor_.x() + advance, kFarAway));
    lineText_ += shown;
    if (shown.isEmpty()) return;
    // A line is known by its top: later pieces at the same height replace the entry with the whole
    // line so far, padding from TabTo included.
    if (shownLines_.empty() || shownLines_.back().top != cursor_.y()) {
        shownLines_.push_back({cursor_.y(), lineText_});
    } else {
        shownLines_.back().text = lineText_;
    }
    TextChanged();
}

void TextSurface::TabTo(int column) {
    // Columns count from 1, and anything lower is taken as 1. Column 15 has 14 before it, so with
    // columns 8 pixels wide its edge is at 112; a cursor at 113 has passed it and goes to that
    // column on the next line, while one at exactly 112 stays.
    const int before = std::max(column, 1) - 1;  // columns before this one
    const int edge = before * columnWidth();
    if (cursor_.x() > edge) {
        EndLine();
    }
    cursor_.setX(edge);
    // Spaces stand in the plain text for the gap on the screen. Text already longer than that is
    // left whole, since narrow letters can fit more characters than columns.
    if (lineText_.size() < before) lineText_.resize(before, QLatin1Char(' '));
}

void TextSurface::EndLine() {
    cursor_ = QPoint(0, std::min(cursor_.y() + lineHeight(), kFarAway));
    lineText_.clear();
}

void TextSurface::Clear() {
    drawing_.clear();
    shownLines_.clear();
    lineText_.clear();
    cursor_ = QPoint(0, 0);
    caret_ = 0;
    scroll_->setValue(0);
    update();
    TextChanged();
}

void TextSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int ascent = fontMetrics().ascent();
    const QPoint offset(0, -scrolled());
    const QRect area = event->rect();
    for (const DrawnText& piece : drawing_) {
        const int top = piece.at.y() + offset.y();
        // The vertical test comes first because it is cheap: pieces outside the area are passed
        // over without measuring their text.
        if (top + lineHeight() <= area.top() || top > area.bottom()) continue;
        const QRect box(piece.at + offset,
                        QSize(fontMetrics().horizontalAdvance(piece.text), lineHeight()));
        // drawText places the baseline, not the top, so the ascent is added.
        if (box.intersects(area)) painter.drawText(box.topLeft() + QPoint(0, ascent), piece.text);
    }
}

void TextSurface::hideEvent(QHideEvent* event) {
    // Without persistent drawing, hiding forgets what was printed, but the cursor stays where it
    // was and later text goes on from there; only Clear takes it back to the top.
    if (!persistentDrawing_) {
        drawing_.clear();
        shownLines_.clear();
        scroll_->setValue(0);
        UpdateScrollBar();
    }
    QWidget::hideEvent(event);
}

}  // namespace polyfit::ui

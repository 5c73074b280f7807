#include "ui/status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace polyfit::ui {

namespace {

// A notification to assistive technology, named by the line's text: a
// screen reader speaks a notification as it comes into view.
class NotificationInterface : public QAccessibleWidget {
  public:
    explicit NotificationInterface(StatusLine& line)
        : QAccessibleWidget(&line, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* NotificationFactory(const QString&, QObject* object) {
    auto* line = dynamic_cast<StatusLine*>(object);
    return line != nullptr ? new NotificationInterface(*line) : nullptr;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    static const bool installed = (QAccessible::installFactory(NotificationFactory), true);
    (void)installed;
    setTextFormat(Qt::PlainText);
}

void StatusLine::Announce(const QString& text) {
    setText(text);
    // Hidden and shown again: a screen reader speaks a notification when it
    // appears, also when the text is the same as before.
    if (isVisible()) hide();
    show();
}

}  // namespace polyfit::ui

#include "ui/window_role.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "ui/text_surface.h"

namespace polyfit::ui {

namespace {

QAccessibleInterface* WindowFactory(const QString& className, QObject* object) {
    // Only a plain widget: a dialog or a box has its own presentation, and
    // the text surfaces present themselves, also as windows.
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow() || dynamic_cast<TextSurface*>(widget) != nullptr) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void PresentWindowsAsWindows() {
    static const bool installed = (QAccessible::installFactory(WindowFactory), true);
    (void)installed;
}

}  // namespace polyfit::ui

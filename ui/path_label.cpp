/*
 * Paints a label's text shortened in the middle to the width it has now, worked out at each paint,
 * while text() stays whole.
 */
#include "ui/path_label.h"

#include <QPainter>
#include <QStyle>

namespace polyfit::ui {

QString PathLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace polyfit::ui

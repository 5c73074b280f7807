#include "ui/scene_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "ui/twips.h"

namespace polyfit::ui {

namespace {

QColor ToQColor(plot::Color c) { return QColor(c.r, c.g, c.b); }

// Beyond this many markers antialiasing costs more than it shows.
constexpr std::size_t kSmoothMarkers = 5000;

void PaintLine(QPainter& painter, const plot::Polyline& line) {
    QPen pen(ToQColor(line.color), line.width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (line.stroke == plot::Stroke::Dashed) {
        // The SVG's 5 units on, 4 off; Qt counts in pen widths.
        pen.setDashPattern({5.0 / line.width, 4.0 / line.width});
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(line.points.size()));
    for (const plot::Point& p : line.points) points << QPointF(p.x, p.y);
    painter.drawPolyline(points);
}

void PaintText(QPainter& painter, const plot::Text& text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(text.size + 0.5)));
    font.setBold(text.bold);
    painter.setFont(font);
    painter.setPen(ToQColor(text.color));
    const QString s = ToQString(text.text);
    const double advance = QFontMetricsF(font).horizontalAdvance(s);
    double shift = 0.0;
    if (text.anchor == plot::Anchor::Middle) shift = -advance / 2;
    if (text.anchor == plot::Anchor::End) shift = -advance;
    painter.save();
    painter.translate(text.at.x, text.at.y);
    if (text.vertical) painter.rotate(-90);
    painter.drawText(QPointF(shift, 0), s);
    painter.restore();
}

}  // namespace

void PaintScene(QPainter& painter, const plot::Scene& scene) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), Qt::white);

    for (const plot::Polyline& line : scene.lines) PaintLine(painter, line);

    for (const plot::MarkerSet& set : scene.markers) {
        painter.setRenderHint(QPainter::Antialiasing, set.markers.size() <= kSmoothMarkers);
        QColor fill = ToQColor(set.fill);
        fill.setAlphaF(static_cast<float>(set.opacity));
        painter.setBrush(fill);
        painter.setPen(QPen(ToQColor(set.edge), 0.6));
        const double r = set.radius;
        for (const plot::Marker& m : set.markers) {
            painter.drawEllipse(QPointF(m.at.x, m.at.y), r, r);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const plot::Polyline& line : scene.overlays) PaintLine(painter, line);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(160, 160, 160), 1.0));
    for (const plot::Panel& panel : scene.panels) {
        painter.drawRect(
            QRectF(panel.frame.left, panel.frame.top, panel.frame.width, panel.frame.height));
    }
    for (const plot::Text& text : scene.texts) PaintText(painter, text);
    painter.restore();
}

}  // namespace polyfit::ui

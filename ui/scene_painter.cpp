/*
 * Draws a scene through whatever painter it is given, one kind of shape at a time, each later kind
 * covering the earlier ones. PaintScene sets the order and hands every shape to a helper that sets
 * the pen, brush or font it needs, so no helper relies on what the one before left behind. Large
 * marker sets on a raster surface take a separate path, where one marker is drawn into a small
 * image and that image is copied to each place. Changes of the transform are saved and restored,
 * so the caller's painter comes back as it was.
 */
#include "ui/scene_painter.h"

#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {

QColor ToQColor(plot::Color c) { return QColor(c.r, c.g, c.b); }

// Beyond this many markers a raster surface gets them stamped from one
// drawn marker: drawing 65,000 circles one by one takes a tenth of a second,
// which a resize cannot wait for.
constexpr std::size_t kStampedMarkers = 2000;

// On other devices, such as a PDF writer, the markers must stay shapes that can be enlarged, so
// they are drawn one by one whatever their number.
bool IsRaster(const QPainter& painter) {
    const int type = painter.device()->devType();
    return type == QInternal::Image || type == QInternal::Widget || type == QInternal::Pixmap;
}

// The scale is 1 where the painter's own transform already enlarges the shapes. Only StampMarkers
// passes another, because the painter of its small image starts without a transform.
void DrawMarker(QPainter& painter, const plot::MarkerSet& set, const plot::Style& style,
                QPointF at, double scale) {
    // The opacity goes to the fill alone; the edge stays opaque, so overlapping markers can still
    // be told apart.
    QColor fill = ToQColor(set.fill);
    fill.setAlphaF(static_cast<float>(set.opacity));
    painter.setBrush(fill);
    painter.setPen(QPen(ToQColor(set.edge), style.markerEdgeWidth * scale));
    painter.drawEllipse(at, set.radius * scale, set.radius * scale);
}

// Stamps the marker at device pixels. Markers that would land on the same
// pixel as one stamped already are drawn once: they cover each other
// exactly.
void StampMarkers(QPainter& painter, const plot::MarkerSet& set, const plot::Style& style) {
    const QTransform transform = painter.transform();
    // The square root of the determinant is the enlargement of a uniform scale: scaling by 2 both
    // ways gives a determinant of 4, hence 2. A rotation leaves it unchanged.
    const double scale = std::sqrt(std::fabs(transform.determinant()));
    const double ratio = painter.device()->devicePixelRatioF();
    // One more pixel on each side leaves room for the edge and its smoothing: a radius of 3 at
    // scale 2 gives (6 + 1) * 2 = 14 pixels a side.
    const int side = static_cast<int>(std::ceil((set.radius * scale + 1.0) * 2.0));
    QImage stamp(static_cast<int>(side * ratio), static_cast<int>(side * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter below is made: it then works in units of the side, while the
    // image holds more pixels on a dense screen, such as 28 for a side of 14 at ratio 2.
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    {
        QPainter marker(&stamp);
        marker.setRenderHint(QPainter::Antialiasing, true);
        DrawMarker(marker, set, style, QPointF(side / 2.0, side / 2.0), scale);
    }
    const int width = painter.device()->width();
    const int height = painter.device()->height();
    // One flag for each place of the surface, row after row. The sizes are widened before they are
    // multiplied, so a large surface cannot overflow an int.
    std::vector<bool> stamped(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    painter.save();
    // The centres below are mapped by hand with the transform kept above; left in place, it would
    // move and enlarge them a second time.
    painter.resetTransform();
    for (const plot::Marker& m : set.markers) {
        const QPointF at = transform.map(QPointF(m.at.x, m.at.y));
        const int x = static_cast<int>(std::lround(at.x()));
        const int y = static_cast<int>(std::lround(at.y()));
        // A centre outside the surface has no flag, but its marker is still drawn, since part of
        // it may reach inside.
        if (x >= 0 && y >= 0 && x < width && y < height) {
            const std::size_t pixel = static_cast<std::size_t>(y) * width + x;
            if (stamped[pixel]) continue;
            stamped[pixel] = true;
        }
        painter.drawImage(QPointF(x - side / 2.0, y - side / 2.0), stamp);
    }
    painter.restore();
}

void PaintLine(QPainter& painter, const plot::Polyline& line, const plot::Style& style) {
    QPen pen(ToQColor(line.color), line.width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (line.stroke == plot::Stroke::Dashed) {
        // Qt counts the dashes in pen widths.
        pen.setDashPattern({style.dashOn / line.width, style.dashOff / line.width});
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The curve of a long file passes through every observation's X, a
    // point every few hundredths of a unit; a point nearer than half a unit
    // to the last one drawn changes nothing one can see, and a wide smooth
    // line pays for every vertex.
    constexpr double kNearest = 0.5;
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(line.points.size()));
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const plot::Point& p = line.points[i];
        const bool last = i + 1 == line.points.size();
        // The distance is taken from the last point kept, not from the last one read, so short
        // steps add up: of x = 0, 0.3 and 0.6 on a level line the second is dropped and the third
        // kept. The final point is kept however near, so the line ends where it should.
        if (!points.isEmpty() && !last && std::fabs(p.x - points.back().x()) < kNearest &&
            std::fabs(p.y - points.back().y()) < kNearest) {
            continue;
        }
        points << QPointF(p.x, p.y);
    }
    painter.drawPolyline(points);
}

void PaintArea(QPainter& painter, const plot::Area& area) {
    QColor fill = ToQColor(area.fill);
    fill.setAlphaF(static_cast<float>(area.opacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    QPolygonF outline;
    outline.reserve(static_cast<qsizetype>(area.outline.size()));
    for (const plot::Point& p : area.outline) outline << QPointF(p.x, p.y);
    painter.drawPolygon(outline);
}

void PaintText(QPainter& painter, const plot::Text& text, const plot::Style& style) {
    QStringList families;
    for (const std::string& family : style.fonts) families << ToQString(family);
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // Rounds to the nearest whole size, 10.6 to 11, and keeps at least 1, because Qt refuses a
    // pixel size of zero.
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
    // The turn comes after the move, so the text turns about its anchor and reads upwards. The
    // shift is then measured along the text, and centring works the same for both directions.
    if (text.vertical) painter.rotate(-90);
    painter.drawText(QPointF(shift, 0), s);
    painter.restore();
}

}  // namespace

void PaintScene(QPainter& painter, const plot::Scene& scene) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const plot::Style& style = scene.style;
    painter.fillRect(QRectF(0, 0, scene.width, scene.height), ToQColor(style.background));

    for (const plot::Area& area : scene.areas) PaintArea(painter, area);
    for (const plot::Polyline& line : scene.lines) PaintLine(painter, line, style);

    for (const plot::MarkerSet& set : scene.markers) {
        // The legend's markers further down do not come this way, as they are few.
        if (set.markers.size() > kStampedMarkers && IsRaster(painter)) {
            StampMarkers(painter, set, style);
            continue;
        }
        for (const plot::Marker& m : set.markers) {
            DrawMarker(painter, set, style, QPointF(m.at.x, m.at.y), 1.0);
        }
    }

    for (const plot::Polyline& line : scene.overlays) PaintLine(painter, line, style);
    // A legend without a marker of its own counts as no legend: neither its box nor its lines and
    // swatches are drawn.
    if (!scene.legend.marker.markers.empty()) {
        const plot::Legend& legend = scene.legend;
        painter.setBrush(ToQColor(style.background));
        painter.setPen(QPen(ToQColor(style.legendEdge), 1.0));
        painter.drawRect(
            QRectF(legend.box.left, legend.box.top, legend.box.width, legend.box.height));
        for (const plot::Marker& m : legend.marker.markers) {
            DrawMarker(painter, legend.marker, style, QPointF(m.at.x, m.at.y), 1.0);
        }
        PaintLine(painter, legend.line, style);
        for (const plot::Area& swatch : legend.swatches) PaintArea(painter, swatch);
        for (const plot::Polyline& line : legend.moreLines) PaintLine(painter, line, style);
        for (const plot::MarkerSet& set : legend.moreMarkers) {
            for (const plot::Marker& m : set.markers) {
                DrawMarker(painter, set, style, QPointF(m.at.x, m.at.y), 1.0);
            }
        }
    }

    // The frames come after the curves and markers, so that these cannot cover them, and without a
    // brush, or they would paint over the panels.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(style.frame), style.frameWidth));
    for (const plot::Panel& panel : scene.panels) {
        painter.drawRect(
            QRectF(panel.frame.left, panel.frame.top, panel.frame.width, panel.frame.height));
    }
    for (const plot::Text& text : scene.texts) PaintText(painter, text, style);
    painter.restore();
}

}  // namespace polyfit::ui

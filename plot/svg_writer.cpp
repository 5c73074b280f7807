#include "plot/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/number_conversion.h"

namespace polyfit::plot {

namespace {

// Coordinates to a hundredth of a unit, with '.' whatever the locale.
void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0.0;
    const double rounded = std::round(value * 100.0) / 100.0;
    char buffer[64];
    const auto result =
        WriteDouble(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded);
    out.append(buffer, result.ptr);
}

std::string ColorText(Color c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // The scene's texts are valid UTF-8; XML forbids the other
                // control characters outright.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    out += ' ';
                } else {
                    out += c;
                }
        }
    }
}

void AppendAttribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

void AppendPolyline(std::string& out, const Polyline& line) {
    out += "<polyline class=\"";
    out += line.role;
    out += "\" fill=\"none\" stroke=\"" + ColorText(line.color) + "\"";
    AppendAttribute(out, "stroke-width", line.width);
    if (line.stroke == Stroke::Dashed) out += " stroke-dasharray=\"5 4\"";
    out += " points=\"";
    bool first = true;
    for (const Point& p : line.points) {
        if (!first) out += ' ';
        AppendNumber(out, p.x);
        out += ',';
        AppendNumber(out, p.y);
        first = false;
    }
    out += "\"/>\n";
}

}  // namespace

std::string RenderSvg(const Scene& scene) {
    std::string out;
    std::size_t markers = 0;
    for (const MarkerSet& set : scene.markers) markers += set.markers.size();
    out.reserve(4096 + markers * 48);

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttribute(out, "width", scene.width);
    AppendAttribute(out, "height", scene.height);
    out += " viewBox=\"0 0 ";
    AppendNumber(out, scene.width);
    out += ' ';
    AppendNumber(out, scene.height);
    out += "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (const Panel& panel : scene.panels) {
        out += "<rect class=\"panel " + panel.role + "\" fill=\"#ffffff\"";
        AppendAttribute(out, "x", panel.frame.left);
        AppendAttribute(out, "y", panel.frame.top);
        AppendAttribute(out, "width", panel.frame.width);
        AppendAttribute(out, "height", panel.frame.height);
        out += "/>\n";
    }
    for (const Polyline& line : scene.lines) AppendPolyline(out, line);
    for (const MarkerSet& set : scene.markers) {
        out += "<g class=\"" + set.role + "\" fill=\"" + ColorText(set.fill) + "\"";
        AppendAttribute(out, "fill-opacity", set.opacity);
        out += " stroke=\"" + ColorText(set.edge) + "\" stroke-width=\"0.6\">\n";
        for (const Marker& m : set.markers) {
            out += "<circle";
            AppendAttribute(out, "cx", m.at.x);
            AppendAttribute(out, "cy", m.at.y);
            AppendAttribute(out, "r", set.radius);
            out += "/>\n";
        }
        out += "</g>\n";
    }
    for (const Polyline& line : scene.overlays) AppendPolyline(out, line);
    for (const Panel& panel : scene.panels) {
        out += "<rect fill=\"none\" stroke=\"#a0a0a0\"";
        AppendAttribute(out, "x", panel.frame.left);
        AppendAttribute(out, "y", panel.frame.top);
        AppendAttribute(out, "width", panel.frame.width);
        AppendAttribute(out, "height", panel.frame.height);
        out += "/>\n";
    }
    for (const Text& text : scene.texts) {
        out += "<text";
        AppendAttribute(out, "x", text.at.x);
        AppendAttribute(out, "y", text.at.y);
        AppendAttribute(out, "font-size", text.size);
        out += " fill=\"" + ColorText(text.color) + "\"";
        if (text.anchor == Anchor::Middle) out += " text-anchor=\"middle\"";
        if (text.anchor == Anchor::End) out += " text-anchor=\"end\"";
        if (text.bold) out += " font-weight=\"bold\"";
        if (text.vertical) {
            out += " transform=\"rotate(-90 ";
            AppendNumber(out, text.at.x);
            out += ' ';
            AppendNumber(out, text.at.y);
            out += ")\"";
        }
        out += '>';
        AppendEscaped(out, text.text);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace polyfit::plot

/*
 * Writes a finished scene out as SVG text by appending to one string. RenderSvg walks the scene's
 * lists and hands each shape to a small helper, and the helpers pass their numbers to
 * AppendCoordinate and the scene's texts to AppendEscaped. SVG paints elements in document order,
 * so the order of the loops in RenderSvg decides what covers what. The layout is already done when
 * the scene arrives: positions are only rounded here, never moved.
 */
#include "plot/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/number_conversion.h"
#include "engine/text_encoding.h"

namespace polyfit::plot {

void AppendCoordinate(std::string& out, double value) {
    // An infinity or NaN is not a number SVG can read, so it is written as 0 and the rest of the
    // attribute stays readable.
    if (!std::isfinite(value)) value = 0.0;
    const double hundredths = std::round(value * 100.0);
    // Below 10⁵ units the shortest form of hundredths / 100 is its fixed
    // form without trailing zeros: a double there is far finer than a
    // hundredth, and no exponent form is shorter. Written from the integer,
    // that costs a quarter of the general conversion, which a picture of a
    // large file pays for every point of its curve and every marker.
    if (std::fabs(hundredths) < 1e7) {
        // The limit of 10⁷ keeps the value well inside 32 bits, so both the cast and the negation
        // below are exact. A value such as -0.001 rounds to negative zero, becomes the integer 0
        // and is written "0", without a minus.
        const auto units = static_cast<std::int32_t>(hundredths);
        auto magnitude = static_cast<std::uint32_t>(units < 0 ? -units : units);
        // The digits are filled in from the back, since division yields the lowest one first. The
        // longest result, "-99999.99", takes 9 of the 16 bytes.
        char buffer[16];
        char* const end = buffer + sizeof buffer;
        char* p = end;
        const std::uint32_t fraction = magnitude % 100;
        magnitude /= 100;
        // 12.5 arrives as 1250: the fraction 50 drops its trailing zero and leaves ".5", then 12
        // goes in front. 0.07 arrives as 7: the zero after the point must be written, which
        // fraction / 10 does. A whole number gets no point at all.
        if (fraction != 0) {
            if (fraction % 10 != 0) *--p = static_cast<char>('0' + fraction % 10);
            *--p = static_cast<char>('0' + fraction / 10);
            *--p = '.';
        }
        // The body runs at least once, so a magnitude of 0 still gets its digit: "0.07", not
        // ".07".
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (units < 0) *--p = '-';
        out.append(p, end);
        return;
    }
    // From 10⁵ units upward the general conversion takes over, on the value already rounded to
    // hundredths.
    const double rounded = hundredths / 100.0;
    char buffer[64];
    const auto result = WriteDouble(buffer, buffer + sizeof buffer, rounded);
    out.append(buffer, result.ptr);
}

namespace {

void AppendNumber(std::string& out, double value) { AppendCoordinate(out, value); }

std::string ColorText(Color c) {
    // Exactly room for '#', six hexadecimal digits and the terminating zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// Whether XML allows the character at all: tab, line feed and carriage
// return of the controls, no surrogate, and not the two non-characters
// U+FFFE and U+FFFF.
bool AllowedInXml(char32_t cp) {
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return (cp < 0xD800 || cp > 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

// Every text and attribute value goes through here, so that no title or file
// name can make the picture unreadable as XML: what XML forbids, or what is
// not UTF-8 at all, becomes U+FFFD, as a reader shows an unknown character.
void AppendEscaped(std::string& out, const std::string& text) {
    // The loop has no step of its own: the single-character cases reach the increment at the
    // bottom, while the default case advances by itself and continues.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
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
            case '\r':
                // Allowed, but a reader makes it a line feed.
                out += ' ';
                break;
            default: {
                const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(c));
                const std::string_view sequence = std::string_view(text).substr(i, length);
                // A lone byte of 0x80 or above is no character, and a sequence cut off by the end
                // of the text comes out shorter than its length; both are refused before the
                // sequence is decoded.
                const bool valid = (length > 1 || static_cast<unsigned char>(c) < 0x80) &&
                                   sequence.size() == length && IsValidUtf8(sequence);
                if (!valid) {
                    out += "\uFFFD";
                    // Only one byte is skipped, so what follows is examined afresh. If a broken
                    // lead byte stands before '<', the '<' is still escaped instead of vanishing
                    // with it.
                    ++i;
                    continue;
                }
                // Well-formed UTF-8 can still hold a character XML forbids, such as U+0001. It is
                // replaced as a whole, and the full length is skipped.
                if (AllowedInXml(CodePointAt(sequence, 0))) {
                    out.append(sequence);
                } else {
                    out += "\uFFFD";
                }
                i += length;
                continue;
            }
        }
        ++i;
    }
}

// The leading space lets calls follow one another directly after a tag name or another attribute.
void AppendAttribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendNumber(out, value);
    out += '"';
}

void AppendPoints(std::string& out, const std::vector<Point>& points) {
    out += " points=\"";
    bool first = true;
    for (const Point& p : points) {
        if (!first) out += ' ';
        AppendNumber(out, p.x);
        out += ',';
        AppendNumber(out, p.y);
        first = false;
    }
    out += '"';
}

void AppendArea(std::string& out, const Area& area) {
    out += "<polygon class=\"" + area.role + "\" fill=\"" + ColorText(area.fill) + "\"";
    // Opacities and widths are rounded to hundredths like coordinates: 0.125 is written as 0.13.
    AppendAttribute(out, "fill-opacity", area.opacity);
    out += " stroke=\"none\"";
    AppendPoints(out, area.outline);
    out += "/>\n";
}

void AppendPolyline(std::string& out, const Polyline& line, const Style& style) {
    out += "<polyline class=\"";
    out += line.role;
    out += "\" fill=\"none\" stroke=\"" + ColorText(line.color) + "\"";
    AppendAttribute(out, "stroke-width", line.width);
    if (line.stroke == Stroke::Dashed) {
        out += " stroke-dasharray=\"";
        AppendNumber(out, style.dashOn);
        out += ' ';
        AppendNumber(out, style.dashOff);
        out += '"';
    }
    AppendPoints(out, line.points);
    out += "/>\n";
}

void AppendBox(std::string& out, const Box& box) {
    AppendAttribute(out, "x", box.left);
    AppendAttribute(out, "y", box.top);
    AppendAttribute(out, "width", box.width);
    AppendAttribute(out, "height", box.height);
}

void AppendMarkers(std::string& out, const MarkerSet& set, const Style& style) {
    // Colours, opacity and edge width stand once on the group and the circles inherit them, which
    // keeps each marker down to its centre and radius.
    out += "<g class=\"" + set.role + "\" fill=\"" + ColorText(set.fill) + "\"";
    AppendAttribute(out, "fill-opacity", set.opacity);
    out += " stroke=\"" + ColorText(set.edge) + "\"";
    AppendAttribute(out, "stroke-width", style.markerEdgeWidth);
    out += ">\n";
    for (const Marker& m : set.markers) {
        out += "<circle";
        AppendAttribute(out, "cx", m.at.x);
        AppendAttribute(out, "cy", m.at.y);
        AppendAttribute(out, "r", set.radius);
        out += "/>\n";
    }
    out += "</g>\n";
}

}  // namespace

std::string RenderSvg(const Scene& scene) {
    std::string out;
    std::size_t markers = 0;
    for (const MarkerSet& set : scene.markers) markers += set.markers.size();
    // An estimate that spares repeated reallocation, not a limit. A line like <circle cx="123.45"
    // cy="67.89" r="3"/> takes 39 bytes with its line feed.
    out.reserve(4096 + markers * 48);

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttribute(out, "width", scene.width);
    AppendAttribute(out, "height", scene.height);
    out += " viewBox=\"0 0 ";
    AppendNumber(out, scene.width);
    out += ' ';
    AppendNumber(out, scene.height);
    out += "\" font-family=\"";
    // Each name brings its own comma, so the generic family closes the list and remains alone when
    // the scene names no font.
    for (const std::string& font : scene.style.fonts) out += font + ", ";
    out += "sans-serif\">\n";
    const std::string background = ColorText(scene.style.background);
    out += "<rect width=\"100%\" height=\"100%\" fill=\"" + background + "\"/>\n";
    // The panels are filled before any data is drawn; their frames follow in a second pass.
    for (const Panel& panel : scene.panels) {
        out += "<rect class=\"panel " + panel.role + "\" fill=\"" + background + "\"";
        AppendBox(out, panel.frame);
        out += "/>\n";
    }
    for (const Area& area : scene.areas) AppendArea(out, area);
    for (const Polyline& line : scene.lines) AppendPolyline(out, line, scene.style);
    for (const MarkerSet& set : scene.markers) AppendMarkers(out, set, scene.style);
    for (const Polyline& line : scene.overlays) AppendPolyline(out, line, scene.style);
    // The legend's first marker set decides for the whole legend: when it is empty, the box, lines
    // and swatches are left out too.
    if (!scene.legend.marker.markers.empty()) {
        const Legend& legend = scene.legend;
        // The box is filled with the background colour and comes after the data, so curves and
        // markers beneath it do not show through the entries.
        out += "<g class=\"legend\">\n<rect fill=\"" + background + "\" stroke=\"" +
               ColorText(scene.style.legendEdge) + "\"";
        AppendBox(out, legend.box);
        out += "/>\n";
        AppendMarkers(out, legend.marker, scene.style);
        AppendPolyline(out, legend.line, scene.style);
        for (const Area& swatch : legend.swatches) AppendArea(out, swatch);
        for (const Polyline& line : legend.moreLines) AppendPolyline(out, line, scene.style);
        for (const MarkerSet& set : legend.moreMarkers) AppendMarkers(out, set, scene.style);
        out += "</g>\n";
    }
    // Drawn after the data, so that curves and areas reaching the edge do not cover the frame;
    // with a fill, these rectangles would hide everything inside them.
    for (const Panel& panel : scene.panels) {
        out += "<rect fill=\"none\" stroke=\"" + ColorText(scene.style.frame) + "\"";
        AppendAttribute(out, "stroke-width", scene.style.frameWidth);
        AppendBox(out, panel.frame);
        out += "/>\n";
    }
    for (const Text& text : scene.texts) {
        out += "<text";
        AppendAttribute(out, "x", text.at.x);
        AppendAttribute(out, "y", text.at.y);
        AppendAttribute(out, "font-size", text.size);
        out += " fill=\"" + ColorText(text.color) + "\"";
        // For other anchors nothing is written, and SVG then starts the text at x.
        if (text.anchor == Anchor::Middle) out += " text-anchor=\"middle\"";
        if (text.anchor == Anchor::End) out += " text-anchor=\"end\"";
        if (text.bold) out += " font-weight=\"bold\"";
        if (text.vertical) {
            // The rotation is about the text's own point. Without that centre SVG would turn it
            // about the origin and carry it away from its place.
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

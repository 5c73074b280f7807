#pragma once

// The picture of a fit as plain shapes in device-independent units (one unit
// is one pixel at 96 DPI; y grows downwards), ready for any painter: the
// window paints it with QPainter, the SVG writer writes it. Nothing here is
// drawn outside its panel, and no coordinate is NaN or infinite.
//
// One-variable data (dx = f(X)):
//   upper panel  the observations and the fitted curve f(X), sampled across
//                the X range finely enough for the width;
//   lower panel  about a third of the height, on the same X axis: the
//                residuals from a zero line, with dashed lines at ±σ0 when
//                the fit has redundancy (r = n − u > 0).
// Two-variable data (dxy = f(X, Y)):
//   upper panel  observed dxy against fitted f(X, Y), with the line of
//                equality;
//   lower panel  the residuals against the observation number.

#include <cstdint>
#include <string>
#include <vector>

#include "plot/snapshot.h"
#include "plot/ticks.h"

namespace polyfit::plot {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Box {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool Contains(Point p) const {
        return p.x >= left && p.x <= right() && p.y >= top && p.y <= bottom();
    }
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
};

enum class Stroke { Solid, Dashed };

struct Polyline {
    // "grid", "stem", "errorbar", "zero", "sigma", "curve", "equality" or
    // "legend"
    std::string role;
    std::vector<Point> points;
    Color color;
    double width = 1.0;
    Stroke stroke = Stroke::Solid;
};

struct Marker {
    Point at;
    int observation = 0;  // 1 … n; 0 for the legend's
};

struct MarkerSet {
    std::string role;  // "observations", "residuals" or "legend"
    std::vector<Marker> markers;
    double radius = 3.0;
    Color fill;
    Color edge;
    double opacity = 1.0;  // of the fill
};

// A filled region: the confidence band, a closed outline without a stroke.
struct Area {
    std::string role;  // "confidence"
    std::vector<Point> outline;
    Color fill;
    double opacity = 1.0;
};

enum class Anchor { Start, Middle, End };

struct Text {
    Point at;          // the baseline's start, middle or end as `anchor` says
    std::string text;  // UTF-8
    double size = 12.0;
    Anchor anchor = Anchor::Start;
    bool bold = false;
    bool vertical = false;  // turned a quarter left, reading upwards
    Color color;
};

struct Panel {
    std::string role;  // "data" (upper) or "residuals" (lower)
    Box frame;
    AxisTicks x, y;  // the data ranges the frame spans
};

// What every painter draws alike beyond the shapes' own colours and widths,
// so that the SVG and the screen cannot drift apart.
struct Style {
    Color background{255, 255, 255};
    Color frame{160, 160, 160};  // the panels' edges
    Color legendEdge{200, 200, 200};
    double frameWidth = 1.0;
    double markerEdgeWidth = 0.6;
    double dashOn = 5.0;  // units of a dashed line drawn, then left out
    double dashOff = 4.0;
    // In order of preference, then any sans-serif font. The layout measures
    // the texts in the first.
    std::vector<std::string> fonts = {"DejaVu Sans", "Verdana"};
};

// What the marker and the line stand for, on a background of its own: in a
// corner of the upper panel where it covers no marker and no line, or else
// above the panel, outside the plotting area. Its texts are among the
// scene's texts.
struct Legend {
    Box box;
    MarkerSet marker;  // one marker, standing for no observation
    Polyline line;
    // With the statistics: the bands' swatch and dashes, and the marked
    // observations' marker, each on a row of its own below the line's.
    std::vector<Area> swatches;
    std::vector<Polyline> moreLines;
    std::vector<MarkerSet> moreMarkers;
};

struct Scene {
    Style style;
    double width = 0.0;
    double height = 0.0;
    std::vector<Panel> panels;
    std::vector<Area> areas;      // painted first: the confidence band
    std::vector<Polyline> lines;  // then these, in this order: grid, stems, bars
    // Then these: the observations, the residuals.
    std::vector<MarkerSet> markers;
    // Then these, over the markers so that dense data cannot hide them: the
    // zero line, ±σ0, and the curve or the line of equality.
    std::vector<Polyline> overlays;
    Legend legend;           // then this
    std::vector<Text> texts;  // last
};

// The size of a saved or copied picture, and of the batch command's, in
// units: a picture has its own size, not the window's.
inline constexpr double kPictureWidth = 1000;
inline constexpr double kPictureHeight = 700;

// One point of a band: at X, from low to high in the units of dx.
struct BandPoint {
    double x = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// What the statistics add to the picture: the bands along the curve (one
// variable), at `level`, and the observations that stand out.
struct PictureStatistics {
    double level = 0.95;
    // Empty: no bands. In ascending X; a point whose ends are not finite is
    // left out.
    std::vector<BandPoint> confidence;  // of the mean: shaded
    std::vector<BandPoint> prediction;  // of a new observation: dashed
    std::vector<int> marked;            // observation numbers, 1 … n
};

// The picture of `fit` for a surface of width × height units, at least
// 320 × 240 (a smaller surface gets a picture of that size; a heading too
// tall for the surface makes the picture taller). separator: the decimal
// separator of every label. With `statistics`, its bands and marked
// observations too.
Scene BuildScene(const FitSnapshot& fit, double width, double height, char separator,
                 const PictureStatistics* statistics = nullptr);

// The views of the residuals beside the picture: against the fitted values
// (with the zero line), and the standardized residuals against the normal
// distribution's quantiles (with the line y = x).
enum class ResidualView { AgainstFitted, NormalQuantiles };

struct ViewPoint {
    int observation = 0;  // 1 … n
    double x = 0.0;
    double y = 0.0;
    bool marked = false;  // drawn so that it stands out, named by its number
};

struct ResidualViewData {
    ResidualView view = ResidualView::AgainstFitted;
    std::vector<ViewPoint> points;  // none: a sentence that there is nothing to show
};

// One panel, under the fit's title and a line that says what it shows; its
// markers carry their observations' numbers, as the picture's do.
Scene BuildResidualViewScene(const FitSnapshot& fit, const ResidualViewData& data,
                             double width, double height, char separator);

// The observation whose marker lies nearest to `p` within `reach` units, or 0.
int ObservationAt(const Scene& scene, Point p, double reach);

}  // namespace polyfit::plot

#include "plot/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "plot/error_bars.h"
#include "plot/plot_texts.h"
#include "plot/scene_texts.h"
#include "plot/text_width.h"

namespace polyfit::plot {

namespace {

constexpr Color kInk{30, 30, 30};
constexpr Color kQuietInk{90, 90, 90};
constexpr Color kGrid{226, 226, 226};
constexpr Color kData{31, 119, 180};
constexpr Color kDataEdge{18, 76, 120};
constexpr Color kCurve{214, 39, 40};
constexpr Color kZero{70, 70, 70};
constexpr Color kSigma{230, 120, 20};

// Below this the texts would cover the panels; a smaller surface gets the
// picture of this size.
constexpr double kSmallestWidth = 320;
constexpr double kSmallestHeight = 240;

constexpr double kHeadingSize = 16.0;
constexpr double kModelSize = 12.5;
constexpr double kSummarySize = 11.0;
constexpr double kTickSize = 11.0;
constexpr double kNameSize = 12.0;
constexpr double kAnnotationSize = 10.0;
constexpr double kLegendSize = 11.0;
// The font's ascent, in ems: where a line's ink begins above its baseline.
constexpr double kAscent = 0.93;
// Room beside the heading's lines.
constexpr double kSide = 12;
// The title on at most this many lines; what does not fit is cut.
constexpr std::size_t kTitleLines = 3;
// A row of the legend above the panel.
constexpr double kLegendRow = 15;
// Below this the panels would be too small to read.
constexpr double kLeastPanelRoom = 100;

// Maps one axis's data range onto a stretch of units.
struct Scale {
    double lo, hi, start, length;
    bool flipped;  // y: larger values higher up
    double operator()(double v) const {
        // Halved first: across the whole range of the doubles the plain
        // differences overflow.
        double share = hi > lo ? (v / 2 - lo / 2) / (hi / 2 - lo / 2) : 0.5;
        share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.5;
        return flipped ? start + length * (1.0 - share) : start + length * share;
    }
};

struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// A margin of this share of the range on both sides keeps the markers at
// the ends clear of the frame.
constexpr double kMargin = 0.04;

AxisTicks TicksOf(const Range& range, double length, double spacing, char separator) {
    // A short axis gets one step rather than labels on each other.
    const int intervals = std::max(1, static_cast<int>(length / spacing));
    if (range.empty()) return ChooseTicks(0.0, 0.0, intervals, separator);
    double lo = range.lo;
    double hi = range.hi;
    const double margin = (hi - lo) * kMargin;
    if (std::isfinite(margin) && margin > 0.0 && std::isfinite(lo - margin) &&
        std::isfinite(hi + margin)) {
        lo -= margin;
        hi += margin;
    }
    return ChooseTicks(lo, hi, intervals, separator, AxisEnds::AsGiven);
}

double WidestLabel(const AxisTicks& axis) {
    double widest = 0.0;
    for (const std::string& label : axis.labels) {
        widest = std::max(widest, TextWidth(label, kTickSize));
    }
    return widest;
}

Box Grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.width + 2 * by, b.height + 2 * by};
}

// Whether the segment from p to q passes through the box (Liang–Barsky).
bool Meets(const Box& b, Point p, Point q) {
    double from = 0.0;
    double to = 1.0;
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double steps[4][2] = {{-dx, p.x - b.left},
                                {dx, b.right() - p.x},
                                {-dy, p.y - b.top},
                                {dy, b.bottom() - p.y}};
    for (const auto& [step, room] : steps) {
        if (step == 0.0) {
            if (room < 0.0) return false;
            continue;
        }
        const double t = room / step;
        if (step < 0.0) {
            from = std::max(from, t);
        } else {
            to = std::min(to, t);
        }
        if (from > to) return false;
    }
    return true;
}

// `text` with characters taken off its end until it and an ellipsis fit.
std::string WithEllipsis(std::string text, double size, bool bold, double width) {
    while (!text.empty() && TextWidth(text + "…", size, bold) > width) {
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back();
        }
        if (!text.empty()) text.pop_back();
    }
    return text + "…";
}

struct HeadingLine {
    std::string text;
    double size;
    bool bold;
    Color color;
    double baseline;
};

class Builder {
  public:
    Builder(const FitSnapshot& fit, double width, double height, char separator)
        : fit_(fit), separator_(separator) {
        scene_.width = std::max(width, kSmallestWidth);
        scene_.height = std::max(height, kSmallestHeight);
        // With the file's σ, σ0 has no unit of the residuals: the bars show
        // their scale instead of the ±σ0 lines.
        sigmaLines_ = Redundancy(fit) > 0 && fit.sigma0 > 0.0 && std::isfinite(fit.sigma0) &&
                      fit.sigma.empty();
        errorBars_ = DrawsErrorBars(fit);
    }

    Scene Build();

  private:
    struct Layout {
        Panel upper{"data", {}, {}, {}};
        Panel lower{"residuals", {}, {}, {}};
    };

    static Scale XScale(const Panel& p) {
        return {p.x.lo, p.x.hi, p.frame.left, p.frame.width, false};
    }
    static Scale YScale(const Panel& p) {
        return {p.y.lo, p.y.hi, p.frame.top, p.frame.height, true};
    }
    double Gap() const { return fit_.twoVariable ? 52 : 16; }
    // The heading's lines at `scale` of their usual sizes; returns where
    // they end.
    double ArrangeHeading(double scale);
    void GatherData();
    // The panels below the heading and a strip above the upper panel.
    Layout Arrange(double strip) const;
    std::vector<Point> ObservationPoints(const Panel& upper) const;
    std::vector<Point> CurvePoints(const Panel& upper) const;
    // The corner of the upper panel where a legend of `size` covers nothing.
    std::optional<Box> FreeCorner(const Panel& upper, double width, double height) const;

    void AddText(Point at, std::string text, double size, Anchor anchor, Color color,
                 bool vertical = false) {
        scene_.texts.push_back({at, std::move(text), size, anchor, false, vertical, color});
    }
    void AddGrid(const Panel& p, bool xLabels);
    void AddYName(const Panel& p, const std::string& name);
    void AddXName(const Panel& p, const std::string& name);
    void AddHorizontal(const Panel& p, double value, const char* role, Color color, double width,
                       Stroke stroke);
    void AddSigmaLines(const Panel& lower);
    MarkerSet Markers(const char* role, double radius) const;
    void AddLegendInside(const Box& box, double lineWidth);
    void AddLegendAbove(const Panel& upper, int rows, double lineWidth);

    const FitSnapshot& fit_;
    char separator_;
    Scene scene_;
    bool sigmaLines_ = false;
    bool errorBars_ = false;
    std::vector<HeadingLine> heading_;
    double headingBottom_ = 0.0;
    Range xRange_, upperY_, lowerY_;
    std::vector<Point> curve_;  // in data units
};

double Builder::ArrangeHeading(double scale) {
    const double room = scene_.width - 2 * kSide;
    heading_.clear();
    double cursor = 6;
    const auto add = [&](const std::vector<std::string>& lines, double size, bool bold,
                         Color color) {
        for (const std::string& line : lines) {
            heading_.push_back({line, size, bold, color, cursor + kAscent * size});
            cursor += 1.22 * size;
        }
        cursor += 2;
    };
    const double titleSize = kHeadingSize * scale;
    std::vector<std::string> title =
        WrapText(TitleText(fit_), titleSize, true, room, LineBreaks::AtSpaces);
    if (title.size() > kTitleLines) {
        title.resize(kTitleLines);
        title.back() = WithEllipsis(title.back(), titleSize, true, room);
    }
    add(title, titleSize, true, kInk);
    // The model is the line students copy: on as many lines as it takes,
    // never cut.
    const double modelSize = kModelSize * scale;
    add(WrapText(ModelText(fit_, separator_), modelSize, false, room, LineBreaks::BeforeSigns),
        modelSize, false, kInk);
    const double summarySize = kSummarySize * scale;
    add(WrapText(FitSummaryText(fit_, separator_), summarySize, false, room,
                 LineBreaks::AfterSeparators),
        summarySize, false, kQuietInk);
    return cursor + 2;
}

void Builder::GatherData() {
    const std::size_t n = fit_.size();
    // The curve's abscissae: an even grid about one a unit wide, and every
    // observation's X, so that the curve passes through each fitted value.
    for (double x : fit_.x) xRange_.Add(x);
    if (!fit_.twoVariable && !xRange_.empty()) {
        const int samples = std::max(2, static_cast<int>(scene_.width));
        curve_.reserve(n + static_cast<std::size_t>(samples) + 1);
        std::size_t next = 0;  // into byX
        const double span = xRange_.hi - xRange_.lo;
        for (int s = 0; s <= samples; ++s) {
            const double x = s == samples ? xRange_.hi : xRange_.lo + span * s / samples;
            while (next < n && fit_.x[fit_.byX[next]] <= x) {
                const int i = fit_.byX[next++];
                if (curve_.empty() || curve_.back().x != fit_.x[i]) {
                    curve_.push_back({fit_.x[i], fit_.fitted[i]});
                }
            }
            if (curve_.empty() || curve_.back().x < x) {
                curve_.push_back({x, ModelValue(fit_, x, 0.0)});
            }
        }
        for (const Point& p : curve_) upperY_.Add(p.y);
        for (double v : fit_.observed) upperY_.Add(v);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            upperY_.Add(fit_.observed[i]);
            upperY_.Add(fit_.fitted[i]);
        }
    }
    for (double r : fit_.residual) lowerY_.Add(r);
    lowerY_.Add(0.0);
    if (errorBars_) {
        for (std::size_t i = 0; i < n; ++i) {
            upperY_.Add(fit_.observed[i] - fit_.sigma[i]);
            upperY_.Add(fit_.observed[i] + fit_.sigma[i]);
            lowerY_.Add(fit_.residual[i] - fit_.sigma[i]);
            lowerY_.Add(fit_.residual[i] + fit_.sigma[i]);
        }
    }
    if (sigmaLines_) {
        lowerY_.Add(fit_.sigma0);
        lowerY_.Add(-fit_.sigma0);
    }
}

Builder::Layout Builder::Arrange(double strip) const {
    Layout l;
    const double width = scene_.width;
    const double plotTop = headingBottom_ + strip + 6;
    const double bottomMargin = 46;
    const double room = std::max(scene_.height - plotTop - bottomMargin - Gap(), 30.0);
    // A third for the residuals, but room for three labels on a short
    // surface.
    const double lowerHeight = std::max(room / 3, std::min(56.0, room / 2));
    const double upperHeight = room - lowerHeight;
    l.upper.frame.top = plotTop;
    l.upper.frame.height = upperHeight;
    l.lower.frame.top = plotTop + upperHeight + Gap();
    l.lower.frame.height = lowerHeight;

    // Heights first: the ticks of y, and with them the left margin, follow
    // from them alone.
    l.upper.y = TicksOf(upperY_, upperHeight, 36, separator_);
    l.lower.y = TicksOf(lowerY_, lowerHeight, 30, separator_);
    const double left =
        std::min(30 + std::max(WidestLabel(l.upper.y), WidestLabel(l.lower.y)), width / 3);
    // Room on the right for the ±σ0 labels beside their lines.
    const double right = width - (sigmaLines_ ? 30 : 18);
    l.upper.frame.left = l.lower.frame.left = left;
    l.upper.frame.width = l.lower.frame.width = std::max(right - left, 10.0);

    if (fit_.twoVariable) {
        l.upper.x = TicksOf(upperY_, l.upper.frame.width, 90, separator_);
        Range numbers;
        numbers.Add(1.0);
        numbers.Add(static_cast<double>(fit_.size()));
        l.lower.x = TicksOf(numbers, l.lower.frame.width, 90, separator_);
    } else {
        l.upper.x = l.lower.x = TicksOf(xRange_, l.upper.frame.width, 90, separator_);
    }
    return l;
}

std::vector<Point> Builder::ObservationPoints(const Panel& upper) const {
    const Scale sx = XScale(upper), sy = YScale(upper);
    std::vector<Point> points;
    points.reserve(fit_.size());
    for (std::size_t i = 0; i < fit_.size(); ++i) {
        const double along = fit_.twoVariable ? fit_.fitted[i] : fit_.x[i];
        if (!std::isfinite(along) || !std::isfinite(fit_.observed[i])) continue;
        points.push_back({sx(along), sy(fit_.observed[i])});
    }
    return points;
}

std::vector<Point> Builder::CurvePoints(const Panel& upper) const {
    const Scale sx = XScale(upper), sy = YScale(upper);
    std::vector<Point> points;
    if (fit_.twoVariable) {
        const double from = std::max(upper.x.lo, upper.y.lo);
        const double to = std::min(upper.x.hi, upper.y.hi);
        if (from < to) points = {{sx(from), sy(from)}, {sx(to), sy(to)}};
        return points;
    }
    points.reserve(curve_.size());
    for (const Point& p : curve_) {
        if (std::isfinite(p.y)) points.push_back({sx(p.x), sy(p.y)});
    }
    return points;
}

double MarkerRadius(std::size_t n) { return n > 2000 ? 1.6 : n > 200 ? 2.4 : 3.4; }

std::optional<Box> Builder::FreeCorner(const Panel& p, double width, double height) const {
    constexpr double kInset = 6;
    if (width + 2 * kInset > p.frame.width || height + 2 * kInset > p.frame.height) {
        return std::nullopt;
    }
    const double left = p.frame.left + kInset;
    const double right = p.frame.right() - kInset - width;
    const double top = p.frame.top + kInset;
    const double bottom = p.frame.bottom() - kInset - height;
    const std::vector<Point> markers = ObservationPoints(p);
    const std::vector<Point> curve = CurvePoints(p);
    std::vector<std::pair<Point, Point>> bars;
    if (errorBars_) {
        const Scale sx = XScale(p), sy = YScale(p);
        for (std::size_t i = 0; i < fit_.size(); ++i) {
            const double along = sx(fit_.twoVariable ? fit_.fitted[i] : fit_.x[i]);
            bars.push_back({{along, sy(fit_.observed[i] - fit_.sigma[i])},
                            {along, sy(fit_.observed[i] + fit_.sigma[i])}});
        }
    }
    // Clear of every marker's disc and of the line's stroke, with a unit
    // to spare.
    const double radius = MarkerRadius(fit_.size());
    for (const Box& corner : {Box{left, top, width, height}, Box{right, top, width, height},
                              Box{left, bottom, width, height},
                              Box{right, bottom, width, height}}) {
        const Box nearMarkers = Grown(corner, radius + 1);
        const Box nearLine = Grown(corner, 2);
        const bool covers =
            std::any_of(markers.begin(), markers.end(),
                        [&](Point m) { return nearMarkers.Contains(m); }) ||
            (curve.size() == 1 && nearLine.Contains(curve[0]));
        bool crossed = false;
        for (std::size_t i = 1; i < curve.size() && !crossed; ++i) {
            crossed = Meets(nearLine, curve[i - 1], curve[i]);
        }
        for (std::size_t i = 0; i < bars.size() && !crossed; ++i) {
            crossed = Meets(nearLine, bars[i].first, bars[i].second);
        }
        if (!covers && !crossed) return corner;
    }
    return std::nullopt;
}

void Builder::AddGrid(const Panel& p, bool xLabels) {
    const Scale sx = XScale(p);
    const Scale sy = YScale(p);
    for (std::size_t i = 0; i < p.x.values.size(); ++i) {
        const double x = sx(p.x.values[i]);
        scene_.lines.push_back(
            {"grid", {{x, p.frame.top}, {x, p.frame.bottom()}}, kGrid, 1.0, Stroke::Solid});
        if (xLabels) {
            AddText({x, p.frame.bottom() + 15}, p.x.labels[i], kTickSize, Anchor::Middle, kInk);
        }
    }
    if (xLabels && !p.x.annotation.empty()) {
        // Below the labels at the axis's end, where nothing else is drawn.
        AddText({p.frame.right(), p.frame.bottom() + 30}, p.x.annotation, kAnnotationSize,
                Anchor::End, kQuietInk);
    }
    for (std::size_t i = 0; i < p.y.values.size(); ++i) {
        const double y = sy(p.y.values[i]);
        scene_.lines.push_back(
            {"grid", {{p.frame.left, y}, {p.frame.right(), y}}, kGrid, 1.0, Stroke::Solid});
        AddText({p.frame.left - 6, y + kTickSize * 0.35}, p.y.labels[i], kTickSize, Anchor::End,
                kInk);
    }
    if (!p.y.annotation.empty()) {
        // Above the axis, outside the plotting area: no marker, line or
        // legend can reach it there.
        AddText({p.frame.left, p.frame.top - 4}, p.y.annotation, kAnnotationSize, Anchor::Start,
                kQuietInk);
    }
}

void Builder::AddYName(const Panel& p, const std::string& name) {
    AddText({16, p.frame.top + p.frame.height / 2}, name, kNameSize, Anchor::Middle, kInk, true);
}

void Builder::AddXName(const Panel& p, const std::string& name) {
    AddText({p.frame.left + p.frame.width / 2, p.frame.bottom() + 32}, name, kNameSize,
            Anchor::Middle, kInk);
}

void Builder::AddHorizontal(const Panel& p, double value, const char* role, Color color,
                            double width, Stroke stroke) {
    const double y = YScale(p)(value);
    scene_.overlays.push_back(
        {role, {{p.frame.left, y}, {p.frame.right(), y}}, color, width, stroke});
}

void Builder::AddSigmaLines(const Panel& lower) {
    AddHorizontal(lower, fit_.sigma0, "sigma", kSigma, 1.2, Stroke::Dashed);
    AddHorizontal(lower, -fit_.sigma0, "sigma", kSigma, 1.2, Stroke::Dashed);
    // Beside the lines, outside the plotting area; one label for both when
    // the lines are too near for two.
    const Scale sy = YScale(lower);
    const double x = lower.frame.right() + 3;
    const double shift = kAnnotationSize * 0.35;
    if (sy(-fit_.sigma0) - sy(fit_.sigma0) >= kAnnotationSize * 1.2) {
        AddText({x, sy(fit_.sigma0) + shift}, "+σ0", kAnnotationSize, Anchor::Start, kSigma);
        AddText({x, sy(-fit_.sigma0) + shift}, "−σ0", kAnnotationSize, Anchor::Start, kSigma);
    } else {
        AddText({x, sy(0.0) + shift}, "±σ0", kAnnotationSize, Anchor::Start, kSigma);
    }
}

MarkerSet Builder::Markers(const char* role, double radius) const {
    MarkerSet set;
    set.role = role;
    set.radius = radius;
    set.fill = kData;
    set.edge = kDataEdge;
    set.opacity = fit_.size() > 2000 ? 0.5 : 0.8;
    set.markers.reserve(fit_.size());
    return set;
}

std::string LineLabel(const FitSnapshot& fit) {
    return std::string(fit.twoVariable ? kLegendEquality : kLegendCurve);
}

void Builder::AddLegendInside(const Box& box, double lineWidth) {
    Legend& legend = scene_.legend;
    legend.box = box;
    legend.marker = Markers("legend", std::max(MarkerRadius(fit_.size()), 3.0));
    legend.marker.opacity = 0.8;
    legend.marker.markers.push_back({{box.left + 10, box.top + 11}, 0});
    const double lineY = box.top + 28;
    legend.line = {
        "legend", {{box.left + 2, lineY}, {box.left + 18, lineY}}, kCurve, lineWidth,
        Stroke::Solid};
    const double shift = kLegendSize * 0.35;
    AddText({box.left + 26, box.top + 11 + shift}, std::string(kLegendObservations), kLegendSize,
            Anchor::Start, kInk);
    AddText({box.left + 26, lineY + shift}, LineLabel(fit_), kLegendSize, Anchor::Start, kInk);
}

// In one row, or two, at the right end of the strip above the panel.
void Builder::AddLegendAbove(const Panel& upper, int rows, double lineWidth) {
    const std::string dataLabel(kLegendObservations);
    const std::string lineLabel = LineLabel(fit_);
    const double dataWidth = TextWidth(dataLabel, kLegendSize);
    const double lineWidthText = TextWidth(lineLabel, kLegendSize);
    const double width = rows == 1 ? 18 + dataWidth + 12 + 20 + lineWidthText + 6
                                   : 26 + std::max(dataWidth, lineWidthText) + 6;
    const double height = rows * kLegendRow + 2;
    const Box box{upper.frame.right() - width, upper.frame.top - 3 - height, width, height};
    Legend& legend = scene_.legend;
    legend.box = box;
    legend.marker = Markers("legend", std::max(MarkerRadius(fit_.size()), 3.0));
    legend.marker.opacity = 0.8;
    const double firstRow = box.top + 1 + kLegendRow / 2;
    const double shift = kLegendSize * 0.35;
    const double markerX = box.left + (rows == 1 ? 9 : 10);
    legend.marker.markers.push_back({{markerX, firstRow}, 0});
    AddText({markerX + (rows == 1 ? 9 : 16), firstRow + shift}, dataLabel, kLegendSize,
            Anchor::Start, kInk);
    const double lineX = rows == 1 ? box.left + 18 + dataWidth + 12 : box.left + 2;
    const double lineY = rows == 1 ? firstRow : firstRow + kLegendRow;
    legend.line = {"legend", {{lineX, lineY}, {lineX + 16, lineY}}, kCurve, lineWidth,
                   Stroke::Solid};
    AddText({rows == 1 ? lineX + 20 : box.left + 26, lineY + shift}, lineLabel, kLegendSize,
            Anchor::Start, kInk);
}

Scene Builder::Build() {
    const std::size_t n = fit_.size();
    GatherData();

    // The heading, smaller when the surface is short; the picture grows
    // rather than lose its panels.
    const double below = 6 + 46 + Gap() + kLeastPanelRoom;
    for (double scale : {1.0, 0.85, 0.7}) {
        headingBottom_ = ArrangeHeading(scale);
        if (headingBottom_ + below <= scene_.height) break;
    }
    for (HeadingLine& line : heading_) {
        scene_.texts.push_back({{scene_.width / 2, line.baseline},
                                std::move(line.text),
                                line.size,
                                Anchor::Middle,
                                line.bold,
                                false,
                                line.color});
    }

    // A strip above the upper panel holds its scale label and, when no
    // corner of the panel is free, the legend.
    double strip = 0.0;
    Layout layout = Arrange(strip);
    if (!layout.upper.y.annotation.empty()) {
        strip = kLegendRow + 6;
        layout = Arrange(strip);
    }
    const double lineWidth = fit_.twoVariable ? 1.5 : 2.0;
    const double legendWidth =
        30 + std::max(TextWidth(std::string(kLegendObservations), kLegendSize),
                      TextWidth(LineLabel(fit_), kLegendSize));
    std::optional<Box> corner = FreeCorner(layout.upper, legendWidth, 38);
    int rows = 0;
    if (!corner) {
        // One row when it fits beside the scale label.
        const double label = TextWidth(layout.upper.y.annotation, kAnnotationSize);
        const double oneRow = 56 + TextWidth(std::string(kLegendObservations), kLegendSize) +
                              TextWidth(LineLabel(fit_), kLegendSize);
        rows = oneRow + label + 12 <= layout.upper.frame.width ? 1 : 2;
        const double needed = rows * kLegendRow + 8;
        if (strip < needed) {
            strip = needed;
            layout = Arrange(strip);
        }
    }
    if (headingBottom_ + strip + below > scene_.height) {
        scene_.height = headingBottom_ + strip + below;
        layout = Arrange(strip);
    }
    Panel& upper = layout.upper;
    Panel& lower = layout.lower;

    AddGrid(upper, fit_.twoVariable);
    AddGrid(lower, true);

    const Scale ux = XScale(upper), uy = YScale(upper);
    const Scale lx = XScale(lower), ly = YScale(lower);
    const double radius = MarkerRadius(n);

    MarkerSet observations = Markers("observations", radius);
    for (std::size_t i = 0; i < n; ++i) {
        const double along = fit_.twoVariable ? fit_.fitted[i] : fit_.x[i];
        if (!std::isfinite(along) || !std::isfinite(fit_.observed[i])) continue;
        observations.markers.push_back(
            {{ux(along), uy(fit_.observed[i])}, static_cast<int>(i + 1)});
    }
    if (errorBars_) {
        AddErrorBars(fit_, fit_.twoVariable ? fit_.fitted : fit_.x, fit_.observed, ux, uy,
                     kDataEdge, scene_.lines);
    }

    // The lower panel's reference lines first, then the curve: all of them
    // over the markers.
    AddHorizontal(lower, 0.0, "zero", kZero, 1.0, Stroke::Solid);
    if (sigmaLines_) AddSigmaLines(lower);
    {
        std::vector<Point> points = CurvePoints(upper);
        if (fit_.twoVariable && points.size() == 2) {
            scene_.overlays.push_back(
                {"equality", std::move(points), kCurve, lineWidth, Stroke::Solid});
        } else if (!fit_.twoVariable && curve_.size() >= 2) {
            scene_.overlays.push_back(
                {"curve", std::move(points), kCurve, lineWidth, Stroke::Solid});
        }
    }

    MarkerSet residuals = Markers("residuals", std::max(radius - 0.6, 1.4));
    // A residual's bar already joins it to the zero line's side: no stem.
    const bool stems = n <= 200 && !errorBars_;
    if (errorBars_) {
        std::vector<double> along = fit_.x;
        if (fit_.twoVariable) {
            for (std::size_t i = 0; i < n; ++i) along[i] = static_cast<double>(i + 1);
        }
        AddErrorBars(fit_, along, fit_.residual, lx, ly, kDataEdge, scene_.lines);
    }
    const double zero = ly(0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double along = fit_.twoVariable ? static_cast<double>(i + 1) : fit_.x[i];
        if (!std::isfinite(along) || !std::isfinite(fit_.residual[i])) continue;
        const Point at{lx(along), ly(fit_.residual[i])};
        if (stems) scene_.lines.push_back({"stem", {{at.x, zero}, at}, kData, 1.0, Stroke::Solid});
        residuals.markers.push_back({at, static_cast<int>(i + 1)});
    }
    scene_.markers.push_back(std::move(observations));
    scene_.markers.push_back(std::move(residuals));

    if (corner) {
        AddLegendInside(*corner, lineWidth);
    } else {
        AddLegendAbove(upper, rows, lineWidth);
    }

    if (fit_.twoVariable) {
        AddYName(upper, fit_.observedName.empty()
                            ? std::string(kObservedTwoAxis)
                            : std::string(kObservedTwoPrefix) + fit_.observedName);
        AddXName(upper, std::string(kFittedAxis));
        AddXName(lower, std::string(kObservationNumberAxis));
    } else {
        AddYName(upper, fit_.observedName.empty() ? "dx" : fit_.observedName);
        AddXName(lower, fit_.xName.empty() ? "X" : fit_.xName);
    }
    AddYName(lower, std::string(kResidualsAxis));
    scene_.panels.push_back(std::move(upper));
    scene_.panels.push_back(std::move(lower));
    return std::move(scene_);
}

}  // namespace

Scene BuildScene(const FitSnapshot& fit, double width, double height, char separator) {
    return Builder(fit, width, height, separator).Build();
}

int ObservationAt(const Scene& scene, Point p, double reach) {
    int nearest = 0;
    double best = reach * reach;
    for (const MarkerSet& set : scene.markers) {
        for (const Marker& m : set.markers) {
            if (m.observation == 0) continue;  // the legend's
            const double dx = m.at.x - p.x;
            const double dy = m.at.y - p.y;
            const double d = dx * dx + dy * dy;
            if (d <= best) {
                best = d;
                nearest = m.observation;
            }
        }
    }
    return nearest;
}

}  // namespace polyfit::plot

#include "plot/scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/text_encoding.h"
#include "plot/error_bars.h"
#include "plot/number_labels.h"
#include "plot/plot_texts.h"
#include "plot/scene_texts.h"
#include "report/number_text.h"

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
// An estimate of a character's advance in the sans-serif fonts both
// painters use; the layout only needs it to keep labels off each other.
constexpr double kAdvance = 0.6;

double TextWidth(const std::string& text, double size) {
    return static_cast<double>(CharacterCount(text)) * size * kAdvance;
}

// Cut to `width` units at `size`, with an ellipsis when anything was cut.
std::string Fitted(const std::string& text, double size, double width) {
    const auto room = static_cast<std::size_t>(std::max(width / (size * kAdvance), 1.0));
    if (CharacterCount(text) <= room) return text;
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && ++count >= room) break;
        out += text[i];
    }
    return out + "…";
}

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
    const int intervals = std::max(2, static_cast<int>(length / spacing));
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

class Builder {
  public:
    Builder(const FitSnapshot& fit, double width, double height, char separator)
        : fit_(fit), separator_(separator) {
        scene_.width = std::max(width, kSmallestWidth);
        scene_.height = std::max(height, kSmallestHeight);
    }

    Scene Build();

  private:
    Scale XScale(const Panel& p) const {
        return {p.x.lo, p.x.hi, p.frame.left, p.frame.width, false};
    }
    Scale YScale(const Panel& p) const {
        return {p.y.lo, p.y.hi, p.frame.top, p.frame.height, true};
    }
    // Returns how much lower than usual the panels must start.
    double AddHeading();
    void AddGrid(const Panel& p, bool xLabels);
    void AddYName(const Panel& p, const std::string& name);
    void AddXName(const Panel& p, const std::string& name);
    void AddHorizontal(const Panel& p, double value, const char* role, Color color, double width,
                       Stroke stroke);
    MarkerSet Markers(const char* role, double radius) const;
    void AddLegend(const Panel& p, const MarkerSet& observations, const Polyline* line);

    const FitSnapshot& fit_;
    char separator_;
    Scene scene_;
};

// The model is split where a term begins, as near its middle as may be.
std::pair<std::string, std::string> SplitModel(const std::string& model) {
    const std::size_t middle = model.size() / 2;
    std::size_t best = std::string::npos;
    for (const char* joint : {" + ", " − "}) {
        for (std::size_t at = model.find(joint, 1); at != std::string::npos;
             at = model.find(joint, at + 1)) {
            const auto distance = [middle](std::size_t a) {
                return a > middle ? a - middle : middle - a;
            };
            if (best == std::string::npos || distance(at) < distance(best)) best = at;
        }
    }
    if (best == std::string::npos) return {model, ""};
    return {model.substr(0, best), model.substr(best + 1)};
}

double Builder::AddHeading() {
    const double middle = scene_.width / 2;
    const double room = scene_.width - 24;
    const std::string title = TitleText(fit_);
    scene_.texts.push_back({{middle, 26},
                            Fitted(title, kHeadingSize, room),
                            kHeadingSize,
                            Anchor::Middle,
                            true,
                            false,
                            kInk});
    // The model is the line students copy: on two lines, or smaller, rather
    // than cut.
    const std::string model = ModelText(fit_, separator_);
    std::vector<std::string> lines = {model};
    if (TextWidth(model, kModelSize) > room) {
        auto [first, second] = SplitModel(model);
        if (!second.empty()) lines = {first, second};
    }
    double widest = 1.0;
    for (const std::string& line : lines) widest = std::max(widest, TextWidth(line, 1.0));
    const double modelSize = std::clamp(room / widest, 8.0, kModelSize);
    const double extra = (lines.size() - 1) * (modelSize + 3);
    scene_.texts.push_back({{middle, 65 + extra},
                            Fitted(FitSummaryText(fit_, separator_), kSummarySize, room),
                            kSummarySize,
                            Anchor::Middle,
                            false,
                            false,
                            kQuietInk});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        scene_.texts.push_back({{middle, 47 + i * (modelSize + 3)},
                                Fitted(lines[i], modelSize, room),
                                modelSize,
                                Anchor::Middle,
                                false,
                                false,
                                kInk});
    }
    return extra;
}

void Builder::AddGrid(const Panel& p, bool xLabels) {
    const Scale sx = XScale(p);
    const Scale sy = YScale(p);
    for (std::size_t i = 0; i < p.x.values.size(); ++i) {
        const double x = sx(p.x.values[i]);
        scene_.lines.push_back(
            {"grid", {{x, p.frame.top}, {x, p.frame.bottom()}}, kGrid, 1.0, Stroke::Solid});
        if (xLabels) {
            scene_.texts.push_back({{x, p.frame.bottom() + 15},
                                    p.x.labels[i],
                                    kTickSize,
                                    Anchor::Middle,
                                    false,
                                    false,
                                    kInk});
        }
    }
    if (xLabels && !p.x.annotation.empty()) {
        scene_.texts.push_back({{p.frame.right(), p.frame.bottom() + 30},
                                p.x.annotation,
                                kAnnotationSize,
                                Anchor::End,
                                false,
                                false,
                                kQuietInk});
    }
    for (std::size_t i = 0; i < p.y.values.size(); ++i) {
        const double y = sy(p.y.values[i]);
        scene_.lines.push_back(
            {"grid", {{p.frame.left, y}, {p.frame.right(), y}}, kGrid, 1.0, Stroke::Solid});
        scene_.texts.push_back({{p.frame.left - 6, y + kTickSize * 0.35},
                                p.y.labels[i],
                                kTickSize,
                                Anchor::End,
                                false,
                                false,
                                kInk});
    }
    if (!p.y.annotation.empty()) {
        scene_.texts.push_back({{p.frame.left + 3, p.frame.top + kAnnotationSize + 2},
                                p.y.annotation,
                                kAnnotationSize,
                                Anchor::Start,
                                false,
                                false,
                                kQuietInk});
    }
}

void Builder::AddYName(const Panel& p, const std::string& name) {
    scene_.texts.push_back({{16, p.frame.top + p.frame.height / 2},
                            name,
                            kNameSize,
                            Anchor::Middle,
                            false,
                            true,
                            kInk});
}

void Builder::AddXName(const Panel& p, const std::string& name) {
    scene_.texts.push_back({{p.frame.left + p.frame.width / 2, p.frame.bottom() + 32},
                            name,
                            kNameSize,
                            Anchor::Middle,
                            false,
                            false,
                            kInk});
}

void Builder::AddHorizontal(const Panel& p, double value, const char* role, Color color,
                            double width, Stroke stroke) {
    const double y = YScale(p)(value);
    scene_.lines.push_back({role, {{p.frame.left, y}, {p.frame.right(), y}}, color, width, stroke});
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

// What the marker and the line stand for, in the corner of the upper panel
// that covers the fewest markers and curve points.
void Builder::AddLegend(const Panel& p, const MarkerSet& observations, const Polyline* line) {
    const std::string dataLabel(kLegendObservations);
    const std::string lineLabel(fit_.twoVariable ? kLegendEquality : kLegendCurve);
    const double width =
        30 + std::max(TextWidth(dataLabel, kLegendSize), TextWidth(lineLabel, kLegendSize));
    constexpr double kHeight = 38;
    constexpr double kInset = 6;
    if (width + 2 * kInset > p.frame.width || kHeight + 2 * kInset > p.frame.height) return;
    const double left = p.frame.left + kInset;
    const double right = p.frame.right() - kInset - width;
    const double top = p.frame.top + kInset;
    const double bottom = p.frame.bottom() - kInset - kHeight;
    const Box corners[] = {{left, top, width, kHeight},
                           {right, top, width, kHeight},
                           {left, bottom, width, kHeight},
                           {right, bottom, width, kHeight}};
    const Box* best = &corners[0];
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const Box& box : corners) {
        std::size_t covered = 0;
        for (const Marker& m : observations.markers) covered += box.Contains(m.at);
        if (line) {
            for (const Point& q : line->points) covered += box.Contains(q);
        }
        if (covered < fewest) {
            fewest = covered;
            best = &box;
        }
    }
    MarkerSet legend = Markers("legend", std::max(observations.radius, 3.0));
    legend.opacity = 0.8;
    legend.markers.push_back({{best->left + 10, best->top + 11}, 0});
    scene_.markers.push_back(std::move(legend));
    const double lineY = best->top + 28;
    scene_.overlays.push_back({"legend",
                               {{best->left + 2, lineY}, {best->left + 18, lineY}},
                               kCurve,
                               line ? line->width : 2.0,
                               Stroke::Solid});
    scene_.texts.push_back({{best->left + 26, best->top + 11 + kLegendSize * 0.35},
                            dataLabel,
                            kLegendSize,
                            Anchor::Start,
                            false,
                            false,
                            kInk});
    scene_.texts.push_back({{best->left + 26, lineY + kLegendSize * 0.35},
                            lineLabel,
                            kLegendSize,
                            Anchor::Start,
                            false,
                            false,
                            kInk});
}

Scene Builder::Build() {
    const std::size_t n = fit_.size();
    const double width = scene_.width;
    const double height = scene_.height;
    const double headingExtra = AddHeading();

    // Heights first: the ticks of y, and with them the left margin, follow
    // from them alone.
    const double plotTop = 80 + headingExtra;
    const double bottomMargin = 46;
    const double gap = fit_.twoVariable ? 48 : 16;
    const double room = std::max(height - plotTop - bottomMargin - gap, 30.0);
    const double upperHeight = room * 2 / 3;
    const double lowerHeight = room - upperHeight;

    Panel upper{"data", {}, {}, {}};
    Panel lower{"residuals", {}, {}, {}};
    upper.frame.top = plotTop;
    upper.frame.height = upperHeight;
    lower.frame.top = plotTop + upperHeight + gap;
    lower.frame.height = lowerHeight;

    // The curve's abscissae: an even grid about one a unit wide, and every
    // observation's X, so that the curve passes through each fitted value.
    Range xRange;
    for (double x : fit_.x) xRange.Add(x);
    std::vector<Point> curve;  // in data units until mapped
    Range upperY;
    Range lowerY;
    if (!fit_.twoVariable && !xRange.empty()) {
        const int samples = std::max(2, static_cast<int>(width));
        curve.reserve(n + static_cast<std::size_t>(samples) + 1);
        std::size_t next = 0;  // into byX
        const double span = xRange.hi - xRange.lo;
        for (int s = 0; s <= samples; ++s) {
            const double x = s == samples ? xRange.hi : xRange.lo + span * s / samples;
            while (next < n && fit_.x[fit_.byX[next]] <= x) {
                const int i = fit_.byX[next++];
                if (curve.empty() || curve.back().x != fit_.x[i]) {
                    curve.push_back({fit_.x[i], fit_.fitted[i]});
                }
            }
            if (curve.empty() || curve.back().x < x) curve.push_back({x, ModelValue(fit_, x, 0.0)});
        }
        for (const Point& p : curve) upperY.Add(p.y);
        for (double v : fit_.observed) upperY.Add(v);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            upperY.Add(fit_.observed[i]);
            upperY.Add(fit_.fitted[i]);
        }
    }
    for (double r : fit_.residual) lowerY.Add(r);
    lowerY.Add(0.0);
    const bool errorBars = DrawsErrorBars(fit_);
    if (errorBars) {
        for (std::size_t i = 0; i < n; ++i) {
            upperY.Add(fit_.observed[i] - fit_.sigma[i]);
            upperY.Add(fit_.observed[i] + fit_.sigma[i]);
            lowerY.Add(fit_.residual[i] - fit_.sigma[i]);
            lowerY.Add(fit_.residual[i] + fit_.sigma[i]);
        }
    }
    // With the file's σ, σ0 has no unit of the residuals: the bars show
    // their scale instead of the ±σ0 lines.
    const bool sigma0Lines = fit_.sigma.empty();
    if (std::isfinite(fit_.sigma0) && sigma0Lines) {
        lowerY.Add(fit_.sigma0);
        lowerY.Add(-fit_.sigma0);
    }

    upper.y = TicksOf(upperY, upperHeight, 36, separator_);
    lower.y = TicksOf(lowerY, lowerHeight, 30, separator_);
    const double left =
        std::min(30 + std::max(WidestLabel(upper.y), WidestLabel(lower.y)), width / 3);
    const double right = width - 18;
    upper.frame.left = lower.frame.left = left;
    upper.frame.width = lower.frame.width = std::max(right - left, 10.0);

    if (fit_.twoVariable) {
        upper.x = TicksOf(upperY, upper.frame.width, 90, separator_);
        Range numbers;
        numbers.Add(1.0);
        numbers.Add(static_cast<double>(n));
        lower.x = TicksOf(numbers, lower.frame.width, 90, separator_);
    } else {
        upper.x = lower.x = TicksOf(xRange, upper.frame.width, 90, separator_);
    }
    AddGrid(upper, fit_.twoVariable);
    AddGrid(lower, true);

    const Scale ux = XScale(upper), uy = YScale(upper);
    const Scale lx = XScale(lower), ly = YScale(lower);
    const double radius = n > 2000 ? 1.6 : n > 200 ? 2.4 : 3.4;

    // Upper panel.
    MarkerSet observations = Markers("observations", radius);
    for (std::size_t i = 0; i < n; ++i) {
        const double along = fit_.twoVariable ? fit_.fitted[i] : fit_.x[i];
        if (!std::isfinite(along) || !std::isfinite(fit_.observed[i])) continue;
        observations.markers.push_back(
            {{ux(along), uy(fit_.observed[i])}, static_cast<int>(i + 1)});
    }
    if (errorBars) {
        AddErrorBars(fit_, fit_.twoVariable ? fit_.fitted : fit_.x, fit_.observed, ux, uy, kDataEdge,
                     scene_.lines);
    }
    if (fit_.twoVariable) {
        const double from = std::max(upper.x.lo, upper.y.lo);
        const double to = std::min(upper.x.hi, upper.y.hi);
        if (from < to) {
            scene_.overlays.push_back(
                {"equality", {{ux(from), uy(from)}, {ux(to), uy(to)}}, kCurve, 1.5, Stroke::Solid});
        }
    } else if (curve.size() >= 2) {
        Polyline line{"curve", {}, kCurve, 2.0, Stroke::Solid};
        line.points.reserve(curve.size());
        for (const Point& p : curve) {
            if (std::isfinite(p.y)) line.points.push_back({ux(p.x), uy(p.y)});
        }
        scene_.overlays.push_back(std::move(line));
    }

    // Lower panel: the zero line and ±σ0 under the residuals.
    AddHorizontal(lower, 0.0, "zero", kZero, 1.0, Stroke::Solid);
    if (fit_.sigma0 > 0.0 && std::isfinite(fit_.sigma0) && sigma0Lines) {
        AddHorizontal(lower, fit_.sigma0, "sigma", kSigma, 1.2, Stroke::Dashed);
        AddHorizontal(lower, -fit_.sigma0, "sigma", kSigma, 1.2, Stroke::Dashed);
        if (lower.frame.height > 50) {
            // Inside the band, where the frame cannot cut them.
            const double x = lower.frame.right() - 4;
            scene_.texts.push_back({{x, ly(fit_.sigma0) + kAnnotationSize + 1},
                                    "+σ0",
                                    kAnnotationSize,
                                    Anchor::End,
                                    false,
                                    false,
                                    kSigma});
            scene_.texts.push_back({{x, ly(-fit_.sigma0) - 3},
                                    "−σ0",
                                    kAnnotationSize,
                                    Anchor::End,
                                    false,
                                    false,
                                    kSigma});
        }
    }
    MarkerSet residuals = Markers("residuals", std::max(radius - 0.6, 1.4));
    // A residual's bar already joins it to the zero line's side: no stem.
    const bool stems = n <= 200 && !errorBars;
    if (errorBars) {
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
    const Polyline* line = scene_.overlays.empty() ? nullptr : &scene_.overlays.back();
    scene_.markers.push_back(std::move(observations));
    scene_.markers.push_back(std::move(residuals));
    // Copied: the legend adds to the overlays the line lives in.
    const std::optional<Polyline> drawn = line ? std::optional<Polyline>(*line) : std::nullopt;
    AddLegend(upper, scene_.markers[0], drawn ? &*drawn : nullptr);

    if (fit_.twoVariable) {
        AddYName(upper, std::string(kObservedTwoAxis));
        AddXName(upper, std::string(kFittedAxis));
        AddXName(lower, std::string(kObservationNumberAxis));
    } else {
        AddYName(upper, "dx");
        AddXName(lower, "X");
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

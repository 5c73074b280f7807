/*
 * Turns a fit, or one view of its residuals, into a Scene: lists of lines, areas, markers, texts
 * and panels in scene units, with y growing downward. The main builder first collects the data
 * ranges, then sets the heading, the panels and the legend's place, repeating the panel layout
 * when the space above it changes, and only then maps data to positions, because a position holds
 * for one layout alone. The residual views follow the same path with a single panel. Markers carry
 * the observation's number counted from 1, which is how a point on the picture is later traced
 * back to its observation.
 */
#include "plot/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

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
// The bands in the curve's hue, the marked observations in one no other
// shape has.
constexpr Color kBand{214, 39, 40};
constexpr double kBandOpacity = 0.16;
// The same red as the curve and the confidence band; the three constants must be changed together
// to keep one hue.
constexpr Color kPredictionBand{214, 39, 40};
constexpr Color kMarked{255, 140, 0};
constexpr Color kMarkedEdge{120, 40, 0};

// Below this the texts would cover the panels; a smaller surface gets the
// picture of this size.
constexpr double kSmallestWidth = 320;
constexpr double kSmallestHeight = 240;

// The heading, model and summary sizes are those at scale 1. ArrangeHeading multiplies them by as
// little as 0.7, which takes 16 down to 11.2; the other sizes do not shrink.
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
    // lo and hi are in data units, start and length in scene units. With lo 0, hi 10, start 100
    // and length 200, the value 2.5 lands at 150, or at 250 when flipped.
    double lo, hi, start, length;
    bool flipped;  // y: larger values higher up
    double operator()(double v) const {
        // Halved first: across the whole range of the doubles the plain
        // differences overflow.
        double share = hi > lo ? (v / 2 - lo / 2) / (hi / 2 - lo / 2) : 0.5;
        // A value outside the range sticks to the frame's edge instead of leaving the panel. A
        // value that is not finite lands in the middle, so callers must drop such values first or
        // they would appear as real points.
        share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.5;
        return flipped ? start + length * (1.0 - share) : start + length * share;
    }
};

// Starts inverted, lo above hi, so that the first Add sets both ends. A range holding a single
// value has lo equal to hi and does not count as empty.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void Add(double v) {
        // One NaN or infinity among the data must not spoil the whole axis.
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
};

// A margin of this share of the range on both sides keeps the markers at
// the ends clear of the frame.
constexpr double kMargin = 0.04;

// The spacing is the least room wanted per interval: a length of 200 at a spacing of 36 gives 5
// intervals.
AxisTicks TicksOf(const Range& range, double length, double spacing, char separator) {
    // A short axis gets one step rather than labels on each other.
    const int intervals = std::max(1, static_cast<int>(length / spacing));
    // The ends of an empty range are still infinite and must not reach ChooseTicks.
    if (range.empty()) return ChooseTicks(0.0, 0.0, intervals, separator);
    double lo = range.lo;
    double hi = range.hi;
    const double margin = (hi - lo) * kMargin;
    // A range of 0 … 10 becomes −0.4 … 10.4. The ends stay as they are when all values are equal,
    // since the margin is then zero, and when widening would overflow the doubles.
    if (std::isfinite(margin) && margin > 0.0 && std::isfinite(lo - margin) &&
        std::isfinite(hi + margin)) {
        lo -= margin;
        hi += margin;
    }
    return ChooseTicks(lo, hi, intervals, separator, AxisEnds::AsGiven);
}

// Measured at the size AddGrid draws the labels with; the left margin of the panels is built on
// it, so the two sizes must stay equal. Without labels the result is 0.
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
    // The part of the segment still inside, as shares of the way from p to q. Each edge of the box
    // can only shorten it.
    double from = 0.0;
    double to = 1.0;
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    // Each pair says that a point at share t is inside that edge while t · step ≤ room. For a box
    // 0 … 10 wide and a level segment from x = −5 to x = 15 within its height, the left edge gives
    // t ≥ 0.25 and the right one t ≤ 0.75, so the segment meets the box.
    const double steps[4][2] = {{-dx, p.x - b.left},
                                {dx, b.right() - p.x},
                                {-dy, p.y - b.top},
                                {dy, b.bottom() - p.y}};
    for (const auto& [step, room] : steps) {
        // The segment runs parallel to this edge: it is either wholly outside it or not limited by
        // it, and dividing by the step would fail. A segment of no length takes this way four
        // times and meets the box when its point lies in it.
        if (step == 0.0) {
            if (room < 0.0) return false;
            continue;
        }
        const double t = room / step;
        // A negative step moves inward across the edge and so bounds the entry; a positive one
        // moves outward and bounds the exit.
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
    // The ellipsis is added even to a text that fits, so this is called only where lines have been
    // dropped. In a width too small for anything the ellipsis alone remains.
    while (!text.empty() && TextWidth(text + "…", size, bold) > width) {
        // In UTF-8 the bytes 10xxxxxx continue a character. They go first and the leading byte
        // after them, so that a Greek letter of two bytes is removed whole and the text stays
        // valid.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back();
        }
        if (!text.empty()) text.pop_back();
    }
    return text + "…";
}

// A line kept apart from the scene until the heading's scale is settled, since a smaller scale
// lays the lines out afresh.
struct HeadingLine {
    std::string text;
    double size;
    bool bold;
    Color color;
    double baseline;
};

// Texts added here are never bold; the heading's lines, which may be, are pushed into the scene
// directly.
void AddText(Scene& scene, Point at, std::string text, double size, Anchor anchor, Color color,
             bool vertical = false) {
    scene.texts.push_back({at, std::move(text), size, anchor, false, vertical, color});
}

// Both scales copy the panel's axis and frame, so they must be made after the last change of the
// layout. Only y is flipped, because scene units grow downward.
Scale XScale(const Panel& p) { return {p.x.lo, p.x.hi, p.frame.left, p.frame.width, false}; }
Scale YScale(const Panel& p) { return {p.y.lo, p.y.hi, p.frame.top, p.frame.height, true}; }

// The grid lines of both axes, the tick labels of y and, with xLabels, of x.
void AddGrid(Scene& scene, const Panel& p, bool xLabels) {
    const Scale sx = XScale(p);
    const Scale sy = YScale(p);
    for (std::size_t i = 0; i < p.x.values.size(); ++i) {
        const double x = sx(p.x.values[i]);
        scene.lines.push_back(
            {"grid", {{x, p.frame.top}, {x, p.frame.bottom()}}, kGrid, 1.0, Stroke::Solid});
        // In the main picture of a fit in X alone the upper panel goes without these labels, as it
        // shares the X axis of the panel beneath it.
        if (xLabels) {
            AddText(scene, {x, p.frame.bottom() + 15}, p.x.labels[i], kTickSize, Anchor::Middle,
                    kInk);
        }
    }
    if (xLabels && !p.x.annotation.empty()) {
        // Below the labels at the axis's end, where nothing else is drawn.
        AddText(scene, {p.frame.right(), p.frame.bottom() + 30}, p.x.annotation, kAnnotationSize,
                Anchor::End, kQuietInk);
    }
    for (std::size_t i = 0; i < p.y.values.size(); ++i) {
        const double y = sy(p.y.values[i]);
        scene.lines.push_back(
            {"grid", {{p.frame.left, y}, {p.frame.right(), y}}, kGrid, 1.0, Stroke::Solid});
        // The text's position is its baseline; lowering it by 0.35 of the size, 3.85 units here,
        // brings the middle of the digits level with the grid line.
        AddText(scene, {p.frame.left - 6, y + kTickSize * 0.35}, p.y.labels[i], kTickSize,
                Anchor::End, kInk);
    }
    if (!p.y.annotation.empty()) {
        // Above the axis, outside the plotting area: no marker, line or
        // legend can reach it there.
        AddText(scene, {p.frame.left, p.frame.top - 4}, p.y.annotation, kAnnotationSize,
                Anchor::Start, kQuietInk);
    }
}

// The name stands at a fixed distance from the surface's left side, not from the frame. The 30
// units added to the widest label in the left margin keep room for it.
void AddYName(Scene& scene, const Panel& p, const std::string& name) {
    AddText(scene, {16, p.frame.top + p.frame.height / 2}, name, kNameSize, Anchor::Middle, kInk,
            true);
}

// The 32 units below the frame clear the tick labels, whose baseline is at 15, and fit the bottom
// margin of 46. An upper panel with a name needs the wide Gap for the same reason.
void AddXName(Scene& scene, const Panel& p, const std::string& name) {
    AddText(scene, {p.frame.left + p.frame.width / 2, p.frame.bottom() + 32}, name, kNameSize,
            Anchor::Middle, kInk);
}

// Smaller discs for more points: 200 observations get 3.4, 201 get 2.4 and 2001 get 1.6. The
// legend, the search for a free corner and the marked observations all start from this radius.
double MarkerRadius(std::size_t n) { return n > 2000 ? 1.6 : n > 200 ? 2.4 : 3.4; }

// Good for one Build, which moves the scene out. It keeps a reference to the fit and a pointer to
// the statistics, so both must outlive it.
class Builder {
  public:
    Builder(const FitSnapshot& fit, double width, double height, char separator,
            const PictureStatistics* statistics)
        : fit_(fit), separator_(separator), statistics_(statistics) {
        scene_.width = std::max(width, kSmallestWidth);
        scene_.height = std::max(height, kSmallestHeight);
        // With the file's σ, σ0 has no unit of the residuals: the bars show
        // their scale instead of the ±σ0 lines.
        sigmaLines_ = Redundancy(fit) > 0 && fit.sigma0 > 0.0 && std::isfinite(fit.sigma0) &&
                      fit.sigma.empty();
        errorBars_ = DrawsErrorBars(fit);
        // Where bands_ is true statistics_ is not null and at least one band has points;
        // GatherData, LegendEntries and AddBands rely on this and do not test the pointer again.
        // Bands exist only over a single X.
        bands_ = statistics_ != nullptr && !fit.twoVariable &&
                 (!statistics_->confidence.empty() || !statistics_->prediction.empty());
    }

    Scene Build();

  private:
    // The roles name the panels in the scene; Arrange fills in the frames and axes.
    struct Layout {
        Panel upper{"data", {}, {}, {}};
        Panel lower{"residuals", {}, {}, {}};
    };

    // In two variables the upper panel has its own tick labels and axis name, which reach 32 units
    // below its frame. Otherwise the panels share the X axis and need only be told apart.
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
        // The qualified name is needed in these forwarding members: a plain AddText would find the
        // member itself and not the function above.
        plot::AddText(scene_, at, std::move(text), size, anchor, color, vertical);
    }
    void AddGrid(const Panel& p, bool xLabels) { plot::AddGrid(scene_, p, xLabels); }
    void AddYName(const Panel& p, const std::string& name) { plot::AddYName(scene_, p, name); }
    void AddXName(const Panel& p, const std::string& name) { plot::AddXName(scene_, p, name); }
    void AddHorizontal(const Panel& p, double value, const char* role, Color color, double width,
                       Stroke stroke);
    void AddSigmaLines(const Panel& lower);
    MarkerSet Markers(const char* role, double radius) const;
    // What the legend shows, a row each (or one row for all above the
    // panel).
    enum class Symbol { Marker, Line, Swatch, Dashes, MarkedMarker };
    struct Entry {
        Symbol symbol;
        std::string label;
    };
    static bool IsMarker(Symbol s) { return s == Symbol::Marker || s == Symbol::MarkedMarker; }
    std::vector<Entry> LegendEntries() const;
    void AddLegendSymbol(Symbol symbol, double markerX, double lineFrom, double y,
                         double lineWidth);
    void AddLegendInside(const Box& box, double lineWidth);
    void AddLegendAbove(const Panel& upper, int rows, double lineWidth);
    void AddBands(const Panel& upper);
    void AddMarked(const Panel& upper, const Panel& lower);

    const FitSnapshot& fit_;
    char separator_;
    Scene scene_;
    bool sigmaLines_ = false;
    bool errorBars_ = false;
    const PictureStatistics* statistics_;
    bool bands_ = false;
    std::vector<HeadingLine> heading_;
    // Set by Build from ArrangeHeading and read by Arrange, which must not run before it.
    double headingBottom_ = 0.0;
    // Filled once by GatherData and unchanged afterwards, so that Arrange can be repeated with
    // another strip or height.
    Range xRange_, upperY_, lowerY_;
    std::vector<Point> curve_;  // in data units
};

// Drops the lines of an earlier attempt, so Build can try one scale after another. Nothing reaches
// the scene here.
double Builder::ArrangeHeading(double scale) {
    const double room = scene_.width - 2 * kSide;
    heading_.clear();
    double cursor = 6;
    const auto add = [&](const std::vector<std::string>& lines, double size, bool bold,
                         Color color) {
        for (const std::string& line : lines) {
            // The cursor is the top of the line. At scale 1 the title's first baseline is 6 + 0.93
            // · 16 = 20.88; after a title of one line the cursor is at 6 + 1.22 · 16 + 2 = 27.52,
            // where the model begins.
            heading_.push_back({line, size, bold, color, cursor + kAscent * size});
            cursor += 1.22 * size;
        }
        cursor += 2;
    };
    const double titleSize = kHeadingSize * scale;
    std::vector<std::string> title =
        WrapText(TitleText(fit_), titleSize, true, room, LineBreaks::AtSpaces);
    // The last line kept gets the ellipsis even if it fits the width by itself, to show that words
    // after it were dropped.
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
    // An empty note must not reach add, which would still put its 2 units of space after no lines.
    if (const std::string note = ModelNoteText(fit_); !note.empty())
        add(WrapText(note, kSummarySize * scale, false, room, LineBreaks::AtSpaces),
            kSummarySize * scale, false, kQuietInk);
    const double summarySize = kSummarySize * scale;
    add(WrapText(FitSummaryText(fit_, separator_), summarySize, false, room,
                 LineBreaks::AfterSeparators),
        summarySize, false, kQuietInk);
    return cursor + 2;
}

// Runs once, before any layout: it fills the curve and the ranges. What is drawn later should be
// entered here too, because a value outside its axis is clamped to the frame and would be shown in
// the wrong place.
void Builder::GatherData() {
    const std::size_t n = fit_.size();
    // The curve's abscissae: an even grid about one a unit wide, and every
    // observation's X, so that the curve passes through each fitted value.
    for (double x : fit_.x) xRange_.Add(x);
    if (!fit_.twoVariable && !xRange_.empty()) {
        // The width is final from the constructor on; Build may raise the height but not the
        // width, so the grid stays about one unit fine.
        const int samples = std::max(2, static_cast<int>(scene_.width));
        curve_.reserve(n + static_cast<std::size_t>(samples) + 1);
        std::size_t next = 0;  // into byX
        const double span = xRange_.hi - xRange_.lo;
        for (int s = 0; s <= samples; ++s) {
            // The last step takes the largest X itself. A sum rounded slightly below it would
            // leave the last observations out of the loop that follows.
            const double x = s == samples ? xRange_.hi : xRange_.lo + span * s / samples;
            // A merge of two rising sequences, the grid and the observations, which needs byX to
            // list the indices in rising order of X. Each index is passed once, so the work grows
            // with n plus the samples.
            while (next < n && fit_.x[fit_.byX[next]] <= x) {
                const int i = fit_.byX[next++];
                // Observations with the same X share one point of the curve. It takes the stored
                // fitted value rather than a new evaluation of the model.
                if (curve_.empty() || curve_.back().x != fit_.x[i]) {
                    curve_.push_back({fit_.x[i], fit_.fitted[i]});
                }
            }
            // A grid point that falls on an observation's X is left out, so the abscissae strictly
            // rise. For X = 0, 0, 10 and 640 samples the curve has 641 points: the first 0, 639 of
            // the grid between, and 10.
            if (curve_.empty() || curve_.back().x < x) {
                curve_.push_back({x, ModelValue(fit_, x, 0.0)});
            }
        }
        // Between observations a polynomial can swing beyond all the observed values, so the curve
        // has its own say in the axis.
        for (const Point& p : curve_) upperY_.Add(p.y);
        for (double v : fit_.observed) upperY_.Add(v);
    } else {
        // Both axes of the upper panel are made from this one range in two variables, hence
        // observed and fitted values go in together.
        for (std::size_t i = 0; i < n; ++i) {
            upperY_.Add(fit_.observed[i]);
            upperY_.Add(fit_.fitted[i]);
        }
    }
    for (double r : fit_.residual) lowerY_.Add(r);
    // Zero is entered even when all residuals lie on one side of it, or the zero line would be
    // clamped to the frame's edge.
    lowerY_.Add(0.0);
    if (bands_) {
        // The bands may reach beyond the data: the axis holds them whole.
        for (const auto* band : {&statistics_->confidence, &statistics_->prediction}) {
            for (const BandPoint& b : *band) {
                // A point with one end not finite is left out whole, as it is in AddBands.
                if (std::isfinite(b.low) && std::isfinite(b.high)) {
                    upperY_.Add(b.low);
                    upperY_.Add(b.high);
                }
            }
        }
    }
    if (errorBars_) {
        // Reads sigma by the observation's index: with error bars the fit must hold a σ for each
        // observation.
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

// Works out the frames and ticks for a strip of the given height and changes nothing in the
// builder, so the latest call simply replaces the layout before it. It reads the scene's height,
// and must be called again when that grows.
Builder::Layout Builder::Arrange(double strip) const {
    Layout l;
    const double width = scene_.width;
    const double plotTop = headingBottom_ + strip + 6;
    const double bottomMargin = 46;
    // The floor keeps the frames' heights positive in the trial layouts, before Build has made the
    // picture tall enough.
    const double room = std::max(scene_.height - plotTop - bottomMargin - Gap(), 30.0);
    // A third for the residuals, but room for three labels on a short
    // surface.
    const double lowerHeight = std::max(room / 3, std::min(56.0, room / 2));
    // With a room of 332 the lower panel takes a third, 110.7, and the upper 221.3. With a room of
    // 100 a third would be 33.3, so the lower takes min(56, 50) = 50 and the panels are equal.
    const double upperHeight = room - lowerHeight;
    l.upper.frame.top = plotTop;
    l.upper.frame.height = upperHeight;
    l.lower.frame.top = plotTop + upperHeight + Gap();
    l.lower.frame.height = lowerHeight;

    // Heights first: the ticks of y, and with them the left margin, follow
    // from them alone.
    l.upper.y = TicksOf(upperY_, upperHeight, 36, separator_);
    l.lower.y = TicksOf(lowerY_, lowerHeight, 30, separator_);
    // The 30 units hold the upright axis name and the gap beside the labels. The cap of a third of
    // the width keeps very long labels from squeezing out the panels.
    const double left =
        std::min(30 + std::max(WidestLabel(l.upper.y), WidestLabel(l.lower.y)), width / 3);
    // Room on the right for the ±σ0 labels beside their lines.
    const double right = width - (sigmaLines_ ? 30 : 18);
    // Both frames get the same left side and width, so that an observation and its residual stand
    // at the same X, one above the other.
    l.upper.frame.left = l.lower.frame.left = left;
    l.upper.frame.width = l.lower.frame.width = std::max(right - left, 10.0);

    if (fit_.twoVariable) {
        // The horizontal axis of fitted values uses the range of the vertical one, but chooses its
        // ticks for its own length. The lower panel runs over the observation numbers from 1 to n.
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

// Positions for the given panel only; they are worked out anew because they change with every
// layout.
std::vector<Point> Builder::ObservationPoints(const Panel& upper) const {
    const Scale sx = XScale(upper), sy = YScale(upper);
    std::vector<Point> points;
    points.reserve(fit_.size());
    for (std::size_t i = 0; i < fit_.size(); ++i) {
        const double along = fit_.twoVariable ? fit_.fitted[i] : fit_.x[i];
        // The scale would put a value that is not finite in the middle of the panel, as though it
        // were an observation.
        if (!std::isfinite(along) || !std::isfinite(fit_.observed[i])) continue;
        points.push_back({sx(along), sy(fit_.observed[i])});
    }
    return points;
}

std::vector<Point> Builder::CurvePoints(const Panel& upper) const {
    const Scale sx = XScale(upper), sy = YScale(upper);
    std::vector<Point> points;
    if (fit_.twoVariable) {
        // The line of equality covers only the values found on both axes: with x over −1 … 11 and
        // y over 0 … 10 it runs from 0 to 10. Without a common stretch the list is empty and no
        // line is drawn.
        const double from = std::max(upper.x.lo, upper.y.lo);
        const double to = std::min(upper.x.hi, upper.y.hi);
        if (from < to) points = {{sx(from), sy(from)}, {sx(to), sy(to)}};
        return points;
    }
    points.reserve(curve_.size());
    for (const Point& p : curve_) {
        // A point that is not finite is dropped and its neighbours are joined by a straight piece.
        if (std::isfinite(p.y)) points.push_back({sx(p.x), sy(p.y)});
    }
    return points;
}

// Tries the corners in the order top left, top right, bottom left, bottom right and returns the
// first that is clear. No result means that the legend goes into the strip above the panel.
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
        // Growing the box by the radius lets the test look at the markers' centres alone: a centre
        // within 4.4 units of the box counts as covered when the radius is 3.4.
        const Box nearMarkers = Grown(corner, radius + 1);
        // The curve is at most 2 units wide, so half its stroke and one unit to spare make 2.
        const Box nearLine = Grown(corner, 2);
        const bool covers =
            std::any_of(markers.begin(), markers.end(),
                        [&](Point m) { return nearMarkers.Contains(m); }) ||
            (curve.size() == 1 && nearLine.Contains(curve[0]));
        bool crossed = false;
        // The pieces between points are tested, not just the points: the line of equality has only
        // its two ends, and may cross a corner with both of them outside it. A curve of a single
        // point has no pieces and is handled above.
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

// The value must lie on the panel's axis, or the scale moves the line to the edge of the frame.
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
    // The line of −σ0 is the lower one and so has the larger y. Two labels need 12 units between
    // the lines; nearer than that, one label stands level with zero.
    if (sy(-fit_.sigma0) - sy(fit_.sigma0) >= kAnnotationSize * 1.2) {
        AddText({x, sy(fit_.sigma0) + shift}, "+σ0", kAnnotationSize, Anchor::Start, kSigma);
        AddText({x, sy(-fit_.sigma0) + shift}, "−σ0", kAnnotationSize, Anchor::Start, kSigma);
    } else {
        AddText({x, sy(0.0) + shift}, "±σ0", kAnnotationSize, Anchor::Start, kSigma);
    }
}

// An empty set with the usual look of the data; callers add the markers and change the colours,
// opacity or radius where theirs differ.
MarkerSet Builder::Markers(const char* role, double radius) const {
    MarkerSet set;
    set.role = role;
    set.radius = radius;
    set.fill = kData;
    set.edge = kDataEdge;
    // Among thousands of discs that overlap, a lower opacity still shows where they are dense.
    set.opacity = fit_.size() > 2000 ? 0.5 : 0.8;
    set.markers.reserve(fit_.size());
    return set;
}

std::string LineLabel(const FitSnapshot& fit) {
    return std::string(fit.twoVariable ? kLegendEquality : kLegendCurve);
}

// The level is a fraction: 0.95 gives “95 %”. Rounding, not truncation, matters here, since a
// product a hair below 95 would otherwise print 94.
std::string LevelText(double level) {
    return std::to_string(std::lround(level * 100)) + " %";
}

// The order here is the order on the picture. Build measures these entries and the two placing
// methods draw them from separate calls, so the list must depend only on what stays fixed during
// Build.
std::vector<Builder::Entry> Builder::LegendEntries() const {
    std::vector<Entry> entries = {{Symbol::Marker, std::string(kLegendObservations)},
                                  {Symbol::Line, LineLabel(fit_)}};
    if (bands_ && !statistics_->confidence.empty()) {
        entries.push_back(
            {Symbol::Swatch, std::string(kLegendConfidence) + LevelText(statistics_->level)});
    }
    if (bands_ && !statistics_->prediction.empty()) {
        entries.push_back(
            {Symbol::Dashes, std::string(kLegendPrediction) + LevelText(statistics_->level)});
    }
    if (statistics_ != nullptr && !statistics_->marked.empty()) {
        entries.push_back({Symbol::MarkedMarker, std::string(kLegendMarked)});
    }
    return entries;
}

// The symbol of a row: a marker centred at markerX, or 16 units of line
// from lineFrom.
void Builder::AddLegendSymbol(Symbol symbol, double markerX, double lineFrom, double y,
                              double lineWidth) {
    Legend& legend = scene_.legend;
    const double lineTo = lineFrom + 16;
    // The observations' marker and the curve's line have one place each in the legend; the other
    // symbols are appended to lists, so calling this twice for them would show them twice.
    switch (symbol) {
        case Symbol::Marker:
            // At least 3 units, so that the legend's disc stays legible when the data's own shrink
            // to 1.6.
            legend.marker = Markers("legend", std::max(MarkerRadius(fit_.size()), 3.0));
            legend.marker.opacity = 0.8;
            // The number 0 means that the marker is no observation; real ones begin at 1.
            legend.marker.markers.push_back({{markerX, y}, 0});
            break;
        case Symbol::Line:
            legend.line = {"legend", {{lineFrom, y}, {lineTo, y}}, kCurve, lineWidth,
                           Stroke::Solid};
            break;
        case Symbol::Swatch:
            // Half as strong again as the band itself, 0.24 against 0.16, because a small patch
            // looks paler than a wide area.
            legend.swatches.push_back(
                {"legend",
                 {{lineFrom, y - 5}, {lineTo, y - 5}, {lineTo, y + 5}, {lineFrom, y + 5}},
                 kBand,
                 kBandOpacity * 1.5});
            break;
        case Symbol::Dashes:
            legend.moreLines.push_back(
                {"legend", {{lineFrom, y}, {lineTo, y}}, kPredictionBand, 1.2, Stroke::Dashed});
            break;
        case Symbol::MarkedMarker: {
            MarkerSet marked = Markers("legend", MarkerRadius(fit_.size()) + 1.6);
            marked.fill = kMarked;
            marked.edge = kMarkedEdge;
            marked.opacity = 1.0;
            marked.markers.push_back({{markerX, y}, 0});
            legend.moreMarkers.push_back(std::move(marked));
            break;
        }
    }
}

// Every position below is the sum the two-entry legend has always used, so
// that a picture without the statistics keeps its every digit.
void Builder::AddLegendInside(const Box& box, double lineWidth) {
    scene_.legend.box = box;
    const double shift = kLegendSize * 0.35;
    const std::vector<Entry> entries = LegendEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rows are 17 units apart with the first centre 11 below the top: two entries sit at 11
        // and 28 in a box of 38. The height and width reserved in Build follow from these steps
        // and must change with them.
        const double row = box.top + (11 + 17 * static_cast<double>(i));
        AddLegendSymbol(entries[i].symbol, box.left + 10, box.left + 2, row, lineWidth);
        AddText({box.left + 26, row + shift}, entries[i].label, kLegendSize, Anchor::Start,
                kInk);
    }
}

// In one row, or a row for each entry, at the right end of the strip above
// the panel.
void Builder::AddLegendAbove(const Panel& upper, int rows, double lineWidth) {
    const std::vector<Entry> entries = LegendEntries();
    // A marker takes 18 units before its text, a line 20; 12 between entries.
    const auto lead = [](Symbol s) {
        return IsMarker(s) ? 18.0 : 20.0;
    };
    // Summed from the left, as the entries are placed.
    double width = 0;
    double widest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double text = TextWidth(entries[i].label, kLegendSize);
        // The gap comes before each entry but the first, and the parts are added in the same order
        // as in the placing loop below, so that rounding cannot make the box and its contents
        // disagree.
        if (i > 0) width += 12;
        width += lead(entries[i].symbol);
        width += text;
        widest = std::max(widest, text);
    }
    width += 6;
    // With a row for each entry the texts begin at 26, after the widest kind of symbol, and 6
    // units are left behind the longest one.
    if (rows != 1) width = 26 + widest + 6;
    const double height = rows * kLegendRow + 2;
    // Right-aligned with the frame and ending 3 units above it. One row makes a box 17 high, 20
    // units in all, within the 23 that Build keeps for it.
    const Box box{upper.frame.right() - width, upper.frame.top - 3 - height, width, height};
    scene_.legend.box = box;
    const double shift = kLegendSize * 0.35;
    double x = box.left;
    double y = box.top + 1 + kLegendRow / 2;
    for (const Entry& entry : entries) {
        const bool marker = IsMarker(entry.symbol);
        if (rows == 1) {
            const double markerX = x + 9;
            AddLegendSymbol(entry.symbol, markerX, x, y, lineWidth);
            const double textX = marker ? markerX + 9 : x + 20;
            AddText({textX, y + shift}, entry.label, kLegendSize, Anchor::Start, kInk);
            x += lead(entry.symbol);
            x += TextWidth(entry.label, kLegendSize);
            x += 12;
        } else {
            const double markerX = box.left + 10;
            AddLegendSymbol(entry.symbol, markerX, box.left + 2, y, lineWidth);
            const double textX = marker ? markerX + 16 : box.left + 26;
            AddText({textX, y + shift}, entry.label, kLegendSize, Anchor::Start, kInk);
            y += kLegendRow;
        }
    }
}

// Called only when bands_ is set, which guarantees the statistics. The points of both bands are
// joined in the order given, so they must come sorted by X.
void Builder::AddBands(const Panel& upper) {
    const Scale sx = XScale(upper), sy = YScale(upper);
    const auto finite = [](const BandPoint& b) {
        return std::isfinite(b.x) && std::isfinite(b.low) && std::isfinite(b.high);
    };
    const std::vector<BandPoint>& confidence = statistics_->confidence;
    if (!confidence.empty()) {
        // One closed outline: along the upper edge from first to last, then back along the lower
        // edge. Going the same way twice would make the outline cross itself.
        Area area{"confidence", {}, kBand, kBandOpacity};
        for (const BandPoint& b : confidence) {
            if (finite(b)) area.outline.push_back({sx(b.x), sy(b.high)});
        }
        for (auto b = confidence.rbegin(); b != confidence.rend(); ++b) {
            if (finite(*b)) area.outline.push_back({sx(b->x), sy(b->low)});
        }
        // Each usable point gives two corners, so 4 means at least two points; fewer enclose no
        // area.
        if (area.outline.size() >= 4) scene_.areas.push_back(std::move(area));
    }
    Polyline low{"prediction", {}, kPredictionBand, 1.2, Stroke::Dashed};
    Polyline high = low;
    for (const BandPoint& b : statistics_->prediction) {
        if (!finite(b)) continue;
        low.points.push_back({sx(b.x), sy(b.low)});
        high.points.push_back({sx(b.x), sy(b.high)});
    }
    // Both edges gain their points together, so testing one of them is enough. A single point
    // makes no line.
    if (low.points.size() >= 2) {
        scene_.overlays.push_back(std::move(low));
        scene_.overlays.push_back(std::move(high));
    }
}

// Draws the marked observations a second time, 1.6 units larger and opaque, over their ordinary
// markers in both panels. The statistics must not be null here.
void Builder::AddMarked(const Panel& upper, const Panel& lower) {
    const double radius = MarkerRadius(fit_.size()) + 1.6;
    MarkerSet data = Markers("marked", radius);
    data.fill = kMarked;
    data.edge = kMarkedEdge;
    data.opacity = 1.0;
    MarkerSet residuals = data;
    residuals.role = "marked-residuals";
    residuals.radius = std::max(radius - 0.6, 2.0);
    const Scale ux = XScale(upper), uy = YScale(upper);
    const Scale lx = XScale(lower), ly = YScale(lower);
    for (int row : statistics_->marked) {
        // Rows count from 1, and a row outside the fit is passed over rather than read beyond the
        // arrays.
        if (row < 1 || static_cast<std::size_t>(row) > fit_.size()) continue;
        const std::size_t i = static_cast<std::size_t>(row - 1);
        const double along = fit_.twoVariable ? fit_.fitted[i] : fit_.x[i];
        // Must be the same abscissa that Build gives the ordinary residuals: the observation's
        // number in two variables, X otherwise.
        const double lowerAlong = fit_.twoVariable ? static_cast<double>(row) : fit_.x[i];
        if (std::isfinite(along) && std::isfinite(fit_.observed[i])) {
            const Point at{ux(along), uy(fit_.observed[i])};
            data.markers.push_back({at, row});
            // Named by its row, as the table and the statistics name it.
            AddText({at.x + radius + 2, at.y - radius}, std::to_string(row), kAnnotationSize,
                    Anchor::Start, kMarkedEdge);
        }
        if (std::isfinite(lowerAlong) && std::isfinite(fit_.residual[i])) {
            residuals.markers.push_back({{lx(lowerAlong), ly(fit_.residual[i])}, row});
        }
    }
    scene_.markers.push_back(std::move(data));
    scene_.markers.push_back(std::move(residuals));
}

// The order matters: ranges, heading, layout and legend place first, then the shapes, whose
// positions would be out of date after another layout.
Scene Builder::Build() {
    const std::size_t n = fit_.size();
    GatherData();

    // The heading, smaller when the surface is short; the picture grows
    // rather than lose its panels.
    const double below = 6 + 46 + Gap() + kLeastPanelRoom;
    // Takes the first scale that leaves the panels their least room. For a fit in X alone on a
    // surface 240 high the heading must end by 240 − 168 = 72. If even 0.7 is too tall that
    // heading stays, and the height is raised further down.
    for (double scale : {1.0, 0.85, 0.7}) {
        headingBottom_ = ArrangeHeading(scale);
        if (headingBottom_ + below <= scene_.height) break;
    }
    // The texts are moved out, so the heading's lines are spent after this and cannot be arranged
    // again.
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
    // Whether the upper axis has a scale label is known only after its ticks are chosen, hence a
    // first layout without the strip and a second with it.
    if (!layout.upper.y.annotation.empty()) {
        strip = kLegendRow + 6;
        layout = Arrange(strip);
    }
    const double lineWidth = fit_.twoVariable ? 1.5 : 2.0;
    const std::vector<Entry> entries = LegendEntries();
    double widestEntry = 0;
    // The entries in one row: 32 units of symbol and gap each, but no gap
    // after the last.
    double oneRow = 32 * static_cast<double>(entries.size()) - 8;
    for (const Entry& entry : entries) {
        const double text = TextWidth(entry.label, kLegendSize);
        widestEntry = std::max(widestEntry, text);
        oneRow += text;
    }
    // The text begins 26 units into the box and has 4 behind it; AddLegendInside uses the same 26.
    const double legendWidth = 30 + widestEntry;
    const double legendHeight = 4 + 17 * static_cast<double>(entries.size());
    std::optional<Box> corner = FreeCorner(layout.upper, legendWidth, legendHeight);
    int rows = 0;
    if (!corner) {
        // One row when it fits beside the scale label.
        const double label = TextWidth(layout.upper.y.annotation, kAnnotationSize);
        // The scale label stands at the left end of the same strip and the legend at the right, so
        // both widths and 12 units between them must fit. Otherwise the entries stand one below
        // the other.
        rows = oneRow + label + 12 <= layout.upper.frame.width
                   ? 1
                   : static_cast<int>(entries.size());
        // One row needs 23 units, two rows 38. The strip only grows, so the space already kept for
        // the scale label is not lost.
        const double needed = rows * kLegendRow + 8;
        if (strip < needed) {
            strip = needed;
            layout = Arrange(strip);
        }
    }
    if (headingBottom_ + strip + below > scene_.height) {
        // At this height Arrange is left with exactly kLeastPanelRoom for both panels, since the
        // fixed amounts in `below` are the ones it subtracts: 50 units each.
        scene_.height = headingBottom_ + strip + below;
        layout = Arrange(strip);
    }
    // From here on the layout is final, and the scales made from these panels remain valid.
    Panel& upper = layout.upper;
    Panel& lower = layout.lower;

    // The upper panel labels its x axis only in two variables, where it differs from the axis of
    // the lower panel.
    AddGrid(upper, fit_.twoVariable);
    AddGrid(lower, true);
    if (bands_) AddBands(upper);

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
        // These are mapped with the final layout; those FreeCorner used may belong to an earlier
        // one.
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
        // The bars need an abscissa for each observation. In two variables the copied X values are
        // replaced by the observation numbers, the positions of the residual markers below.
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
        // The stem runs from the zero line to the residual, so its length and side show the
        // residual's size and sign.
        if (stems) scene_.lines.push_back({"stem", {{at.x, zero}, at}, kData, 1.0, Stroke::Solid});
        residuals.markers.push_back({at, static_cast<int>(i + 1)});
    }
    // The marked observations are appended after the ordinary ones, which keeps them later in the
    // list of markers.
    scene_.markers.push_back(std::move(observations));
    scene_.markers.push_back(std::move(residuals));
    if (statistics_ != nullptr && !statistics_->marked.empty()) AddMarked(upper, lower);

    // The same test that left the strip without room for the legend; without a corner, `rows` has
    // been set above to 1 or to the number of entries.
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
    // The panels are given up last, because the calls above still read their frames through
    // `upper` and `lower`.
    scene_.panels.push_back(std::move(upper));
    scene_.panels.push_back(std::move(lower));
    return std::move(scene_);
}

// One panel under a heading of two lines: the fit's title and what the
// view shows.
class ViewBuilder {
  public:
    // Keeps references to both arguments, so they must live until Build has returned.
    ViewBuilder(const FitSnapshot& fit, const ResidualViewData& data, double width,
                double height, char separator)
        : fit_(fit), data_(data), separator_(separator) {
        scene_.width = std::max(width, kSmallestWidth);
        scene_.height = std::max(height, kSmallestHeight);
    }

    Scene Build();

  private:
    const FitSnapshot& fit_;
    const ResidualViewData& data_;
    char separator_;
    Scene scene_;
};

Scene ViewBuilder::Build() {
    const bool quantiles = data_.view == ResidualView::NormalQuantiles;
    const double room = scene_.width - 2 * kSide;
    double cursor = 6;
    std::vector<std::string> title =
        WrapText(TitleText(fit_), kHeadingSize, true, room, LineBreaks::AtSpaces);
    // The title gets a single line here, against three in the main picture; the height is not
    // raised for a view, so the heading must stay short.
    if (title.size() > 1) {
        title.resize(1);
        title.back() = WithEllipsis(title.back(), kHeadingSize, true, room);
    }
    const std::string what(quantiles ? kQuantilesHeading : kAgainstFittedHeading);
    // The bold flag also picks the colour: the title in full ink, the line saying what is shown in
    // the quieter one.
    for (const auto& [text, size, bold] : {std::tuple{title.front(), kHeadingSize, true},
                                           std::tuple{what, kSummarySize, false}}) {
        scene_.texts.push_back({{scene_.width / 2, cursor + kAscent * size},
                                text,
                                size,
                                Anchor::Middle,
                                bold,
                                false,
                                bold ? kInk : kQuietInk});
        cursor += 1.22 * size + 2;
    }

    Range xs, ys;
    for (const ViewPoint& p : data_.points) {
        xs.Add(p.x);
        ys.Add(p.y);
    }
    if (quantiles) {
        // The line y = x whole across the panel.
        for (double v : {xs.lo, xs.hi}) ys.Add(v);
    } else {
        // The zero line must lie on the axis even when all residuals have one sign.
        ys.Add(0.0);
    }
    Panel panel{"view", {}, {}, {}};
    // The strip for the scale label is always kept, so a single layout is enough. The steps below
    // still have an order: the height gives the ticks of y, their labels the left side, and that
    // the width and the ticks of x.
    const double top = cursor + kLegendRow + 6;
    const double bottom = 46;
    panel.frame.top = top;
    panel.frame.height = std::max(scene_.height - top - bottom, 30.0);
    panel.y = TicksOf(ys, panel.frame.height, 36, separator_);
    panel.frame.left = std::min(30 + WidestLabel(panel.y), scene_.width / 3);
    panel.frame.width = std::max(scene_.width - 18 - panel.frame.left, 10.0);
    panel.x = TicksOf(xs, panel.frame.width, 90, separator_);
    AddGrid(scene_, panel, true);

    const Scale sx = XScale(panel), sy = YScale(panel);
    if (quantiles) {
        // Without a finite x the axis has only stand-by ends, and a line across it would suggest
        // data. When there are points, the line spans the values that both axes share.
        if (!xs.empty()) {
            const double from = std::max(panel.x.lo, panel.y.lo);
            const double to = std::min(panel.x.hi, panel.y.hi);
            if (from < to) {
                scene_.overlays.push_back({"quantile-line",
                                           {{sx(from), sy(from)}, {sx(to), sy(to)}},
                                           kCurve,
                                           1.5,
                                           Stroke::Solid});
            }
        }
    } else {
        const double y = sy(0.0);
        scene_.overlays.push_back(
            {"zero", {{panel.frame.left, y}, {panel.frame.right(), y}}, kZero, 1.0, Stroke::Solid});
    }

    const double radius = MarkerRadius(data_.points.size());
    // The ordinary and the marked points go into separate sets because radius, colours and opacity
    // belong to a set, not to a marker.
    MarkerSet plain{"view", {}, radius, kData, kDataEdge,
                    data_.points.size() > 2000 ? 0.5 : 0.8};
    MarkerSet marked{"marked", {}, radius + 1.6, kMarked, kMarkedEdge, 1.0};
    for (const ViewPoint& p : data_.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        const Point at{sx(p.x), sy(p.y)};
        (p.marked ? marked : plain).markers.push_back({at, p.observation});
        if (p.marked) {
            AddText(scene_, {at.x + marked.radius + 2, at.y - marked.radius},
                    std::to_string(p.observation), kAnnotationSize, Anchor::Start, kMarkedEdge);
        }
    }
    scene_.markers.push_back(std::move(plain));
    scene_.markers.push_back(std::move(marked));
    // The empty frame and its axis names are still drawn, with the reason in the middle in place
    // of points.
    if (data_.points.empty()) {
        AddText(scene_, {panel.frame.left + panel.frame.width / 2,
                         panel.frame.top + panel.frame.height / 2},
                std::string(kNoViewPoints), kNameSize, Anchor::Middle, kQuietInk);
    }
    AddXName(scene_, panel, std::string(quantiles ? kTheoreticalQuantileAxis : kFittedValueAxis));
    AddYName(scene_, panel, std::string(quantiles ? kStandardizedAxis : kResidualsAxis));
    scene_.panels.push_back(std::move(panel));
    return std::move(scene_);
}

}  // namespace

// The statistics may be null: the picture then has no bands and no marked observations.
Scene BuildScene(const FitSnapshot& fit, double width, double height, char separator,
                 const PictureStatistics* statistics) {
    return Builder(fit, width, height, separator, statistics).Build();
}

Scene BuildResidualViewScene(const FitSnapshot& fit, const ResidualViewData& data,
                             double width, double height, char separator) {
    return ViewBuilder(fit, data, width, height, separator).Build();
}

// Returns the number of the nearest observation within `reach` of p, or 0 when there is none. All
// panels are searched, so a residual's marker leads to the same number as its observation.
int ObservationAt(const Scene& scene, Point p, double reach) {
    int nearest = 0;
    double best = reach * reach;
    for (const MarkerSet& set : scene.markers) {
        for (const Marker& m : set.markers) {
            if (m.observation == 0) continue;  // the legend's
            const double dx = m.at.x - p.x;
            const double dy = m.at.y - p.y;
            const double d = dx * dx + dy * dy;
            // Squares are compared, which saves the root. A marker exactly at the reach counts:
            // one 3 across and 4 down gives 25 against a reach of 5. Among equally near markers
            // the later in the list wins.
            if (d <= best) {
                best = d;
                nearest = m.observation;
            }
        }
    }
    return nearest;
}

}  // namespace polyfit::plot

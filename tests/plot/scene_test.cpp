// The scene of a fit: everything inside its panel and finite, the curve
// through the fitted values, the markers at the observations, and the texts
// that say what the picture shows.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <tuple>

#include "plot/scene.h"
#include "plot/scene_texts.h"
#include "plot/text_width.h"
#include "plot/table_text.h"
#include "report/number_text.h"
#include "tests/plot/plot_fixture.h"

namespace polyfit::plot {
namespace {

using testing::CubicFile;
using testing::FitOf;

using testing::kParabola;
using testing::kPlane;

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The invariants every scene keeps, whatever the fit and the size.
void ExpectSound(const Scene& scene, std::size_t observations) {
    ASSERT_EQ(scene.panels.size(), 2u);
    const Box& upper = scene.panels[0].frame;
    const Box& lower = scene.panels[1].frame;
    EXPECT_LE(upper.bottom(), lower.top);
    for (const Panel& panel : scene.panels) {
        EXPECT_GE(panel.frame.left, 0);
        EXPECT_LE(panel.frame.right(), scene.width);
        EXPECT_LE(panel.frame.bottom(), scene.height);
    }
    ASSERT_EQ(scene.markers.size(), 2u);
    for (std::size_t s = 0; s < scene.markers.size(); ++s) {
        const MarkerSet& set = scene.markers[s];
        EXPECT_EQ(set.markers.size(), observations) << set.role;
        for (const Marker& m : set.markers) {
            ASSERT_TRUE(Finite(m.at)) << set.role << " " << m.observation;
            ASSERT_TRUE(scene.panels[s].frame.Contains(m.at)) << set.role << " " << m.observation;
        }
    }
    // The legend's one marker stands for no observation.
    ASSERT_EQ(scene.legend.marker.markers.size(), 1u);
    EXPECT_EQ(scene.legend.marker.markers[0].observation, 0);
    EXPECT_TRUE(scene.legend.box.Contains(scene.legend.marker.markers[0].at));
    for (const auto* layer : {&scene.lines, &scene.overlays}) {
        for (const Polyline& line : *layer) {
            for (const Point& p : line.points) {
                ASSERT_TRUE(Finite(p)) << line.role;
                const bool inside = upper.Contains(p) || lower.Contains(p);
                ASSERT_TRUE(inside) << line.role << " " << p.x << "," << p.y;
            }
        }
    }
    for (const Text& t : scene.texts) {
        ASSERT_TRUE(Finite(t.at)) << t.text;
        EXPECT_EQ(t.text.find("nan"), std::string::npos);
        EXPECT_EQ(t.text.find("inf"), std::string::npos);
    }
}

// Where a text's ink lies, as wide as the font's advances make it.
Box InkOf(const Text& t) {
    const double width = TextWidth(t.text, t.size, t.bold);
    const double shift = t.anchor == Anchor::Middle ? -width / 2
                         : t.anchor == Anchor::End  ? -width
                                                    : 0.0;
    const double ascent = 0.93 * t.size;
    const double descent = 0.24 * t.size;
    if (t.vertical) {
        return {t.at.x - ascent, t.at.y - shift - width, ascent + descent, width};
    }
    return {t.at.x + shift, t.at.y - ascent, width, ascent + descent};
}

bool Overlap(const Box& a, const Box& b) {
    constexpr double kTouch = 0.5;
    return a.left < b.right() - kTouch && b.left < a.right() - kTouch &&
           a.top < b.bottom() - kTouch && b.top < a.bottom() - kTouch;
}

std::string Describe(const Box& b) {
    return "[" + std::to_string(b.left) + ", " + std::to_string(b.top) + " … " +
           std::to_string(b.right()) + ", " + std::to_string(b.bottom()) + "]";
}

// What a reader must be able to see: every text whole on the surface, no
// text on another or on a marker, the legend on nothing but its own, and
// the scale labels outside the plotting area.
void ExpectClear(const Scene& scene) {
    std::vector<Box> discs;
    for (const MarkerSet& set : scene.markers) {
        for (const Marker& m : set.markers) {
            discs.push_back({m.at.x - set.radius, m.at.y - set.radius, 2 * set.radius,
                             2 * set.radius});
        }
    }
    const Box& legend = scene.legend.box;
    for (std::size_t i = 0; i < scene.texts.size(); ++i) {
        const Text& t = scene.texts[i];
        const Box ink = InkOf(t);
        EXPECT_GE(ink.left, 0) << t.text;
        EXPECT_LE(ink.right(), scene.width) << t.text;
        EXPECT_GE(ink.top, 0) << t.text;
        EXPECT_LE(ink.bottom(), scene.height) << t.text;
        for (std::size_t j = i + 1; j < scene.texts.size(); ++j) {
            EXPECT_FALSE(Overlap(ink, InkOf(scene.texts[j])))
                << t.text << " " << Describe(ink) << " and " << scene.texts[j].text << " "
                << Describe(InkOf(scene.texts[j]));
        }
        const bool inLegend = legend.Contains({ink.left, ink.top}) &&
                              legend.Contains({ink.right(), ink.bottom()});
        if (!inLegend) {
            EXPECT_FALSE(Overlap(ink, legend)) << t.text << " under the legend";
        }
        const bool scaleLabel = t.text.starts_with("×10") ||
                                (t.text.starts_with("+") && !t.text.starts_with("+ "));
        if (scaleLabel) {
            for (const Panel& p : scene.panels) {
                EXPECT_FALSE(Overlap(ink, p.frame)) << t.text << " inside a panel";
            }
        }
        const std::size_t hidden = static_cast<std::size_t>(std::count_if(
            discs.begin(), discs.end(), [&](const Box& d) { return Overlap(ink, d); }));
        EXPECT_EQ(hidden, 0u) << t.text << " " << Describe(ink) << " on markers";
    }
    const std::size_t covered = static_cast<std::size_t>(std::count_if(
        discs.begin(), discs.end(), [&](const Box& d) { return Overlap(legend, d); }));
    EXPECT_EQ(covered, 0u) << "markers under the legend";
}

const Polyline* LineOf(const Scene& scene, const std::string& role) {
    for (const auto* layer : {&scene.lines, &scene.overlays}) {
        for (const Polyline& line : *layer) {
            if (line.role == role) return &line;
        }
    }
    return nullptr;
}

double MapY(const Panel& p, double v) {
    return p.frame.top + p.frame.height * (1 - (v - p.y.lo) / (p.y.hi - p.y.lo));
}
double MapX(const Panel& p, double v) {
    return p.frame.left + p.frame.width * (v - p.x.lo) / (p.x.hi - p.x.lo);
}

TEST(Scene, one_variable_curve_passes_through_every_fitted_value) {
    const auto fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 1000, 700, ',');
    ExpectSound(scene, 7);

    const Polyline* curve = LineOf(scene, "curve");
    ASSERT_NE(curve, nullptr);
    // Finely sampled across the range, not a line through seven points.
    EXPECT_GE(curve->points.size(), 900u);
    std::map<double, double> curveAt;
    for (std::size_t i = 1; i < curve->points.size(); ++i) {
        EXPECT_LT(curve->points[i - 1].x, curve->points[i].x);
    }
    for (const Point& p : curve->points) curveAt[p.x] = p.y;

    const Panel& upper = scene.panels[0];
    const Panel& lower = scene.panels[1];
    for (const Marker& m : scene.markers[0].markers) {
        const std::size_t i = static_cast<std::size_t>(m.observation - 1);
        EXPECT_NEAR(m.at.x, MapX(upper, fit->x[i]), 1e-9);
        EXPECT_NEAR(m.at.y, MapY(upper, fit->observed[i]), 1e-9);
        ASSERT_EQ(curveAt.count(m.at.x), 1u) << m.observation;
        EXPECT_NEAR(curveAt[m.at.x], MapY(upper, fit->fitted[i]), 1e-9);
    }
    // The residuals share the X axis and sit at their own values.
    for (const Marker& m : scene.markers[1].markers) {
        const std::size_t i = static_cast<std::size_t>(m.observation - 1);
        EXPECT_NEAR(m.at.x, MapX(upper, fit->x[i]), 1e-9);
        EXPECT_NEAR(m.at.y, MapY(lower, fit->residual[i]), 1e-9);
    }
    // Zero and ±σ0 across the lower panel, the σ0 lines dashed, and like
    // the curve painted over the markers, where dense data cannot hide them.
    for (const Polyline& line : scene.lines) {
        EXPECT_TRUE(line.role == "grid" || line.role == "stem") << line.role;
    }
    const Polyline* zero = LineOf(scene, "zero");
    ASSERT_NE(zero, nullptr);
    EXPECT_NEAR(zero->points[0].y, MapY(lower, 0.0), 1e-9);
    int sigmaLines = 0;
    for (const Polyline& line : scene.overlays) {
        if (line.role != "sigma") continue;
        ++sigmaLines;
        EXPECT_EQ(line.stroke, Stroke::Dashed);
        const double y = line.points[0].y;
        EXPECT_TRUE(std::fabs(y - MapY(lower, fit->sigma0)) < 1e-9 ||
                    std::fabs(y - MapY(lower, -fit->sigma0)) < 1e-9);
    }
    EXPECT_EQ(sigmaLines, 2);
}

TEST(Scene, legend_takes_a_free_corner_or_else_goes_above_the_panel) {
    const auto fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 1000, 700, ',');
    const Box& upper = scene.panels[0].frame;
    const Box& legend = scene.legend.box;
    EXPECT_TRUE(upper.Contains({legend.left, legend.top}));
    EXPECT_TRUE(upper.Contains({legend.right(), legend.bottom()}));
    std::vector<std::string> texts;
    for (const Text& t : scene.texts) texts.push_back(t.text);
    for (const char* label : {"παρατηρήσεις", "προσαρμογή f(X)"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
    // The hover ignores the legend's marker.
    EXPECT_EQ(ObservationAt(scene, scene.legend.marker.markers[0].at, 6), 0);

    // Highs and lows across the whole width: every corner holds a marker,
    // so the legend leaves the plotting area.
    std::string alternating = "\"Ζυγά και μονά\"\n1\n";
    for (int x = 0; x <= 10; ++x) alternating += std::to_string(x) + (x % 2 == 0 ? ", 8\n" : ", 2\n");
    const auto highsAndLows = FitOf(alternating + "999, 0\n", {1});
    ASSERT_TRUE(highsAndLows);
    const Scene outside = BuildScene(*highsAndLows, 1000, 700, ',');
    const Box& frame = outside.panels[0].frame;
    EXPECT_LE(outside.legend.box.bottom(), frame.top);
    EXPECT_GE(outside.legend.box.top, 0);
    EXPECT_LE(outside.legend.box.right(), frame.right());
}

TEST(Scene, largest_file_gives_a_sound_picture_at_every_size) {
    const auto fit = FitOf(CubicFile(32766), {1, 2, 5, 7});
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->size(), 32766u);
    for (auto [w, h] : {std::pair{1000.0, 700.0}, std::pair{560.0, 420.0},
                        std::pair{2400.0, 1500.0}, std::pair{40.0, 30.0}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Scene scene = BuildScene(*fit, w, h, '.');
        EXPECT_EQ(scene.width, std::max(w, 320.0));
        // Taller only when the surface is too short for the panels.
        if (h >= 420) {
            EXPECT_EQ(scene.height, h);
        } else {
            EXPECT_GE(scene.height, std::max(h, 240.0));
            EXPECT_LE(scene.height, 300);
        }
        ExpectSound(scene, 32766);
    }
}

TEST(Scene, two_variable_data_show_observed_against_fitted_and_residuals_by_number) {
    const auto fit = FitOf(kPlane, {1, 2, 3});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 1000, 700, '.');
    ExpectSound(scene, 6);
    EXPECT_EQ(LineOf(scene, "curve"), nullptr);
    const Polyline* equality = LineOf(scene, "equality");
    ASSERT_NE(equality, nullptr);
    const Panel& upper = scene.panels[0];
    for (const Point& p : equality->points) {
        // On the diagonal of the data: the same value on both axes.
        const double x =
            upper.x.lo + (p.x - upper.frame.left) / upper.frame.width * (upper.x.hi - upper.x.lo);
        EXPECT_NEAR(p.y, MapY(upper, x), 1e-6);
    }
    const Panel& lower = scene.panels[1];
    for (const Marker& m : scene.markers[1].markers) {
        EXPECT_NEAR(m.at.x, MapX(lower, m.observation), 1e-9);
    }
    for (const Marker& m : scene.markers[0].markers) {
        const std::size_t i = static_cast<std::size_t>(m.observation - 1);
        EXPECT_NEAR(m.at.x, MapX(upper, fit->fitted[i]), 1e-9);
    }
}

TEST(Scene, exact_fit_draws_residuals_on_the_zero_line_without_sigma_lines) {
    // As many observations as terms: the residual and σ0 are exactly 0.
    const auto fit = FitOf("\"Σταθερή\"\n1\n2, 4\n999, 0\n", {1});
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->sigma0, 0.0);
    EXPECT_EQ(ModelText(*fit, '.'), "dx = 4");
    const Scene scene = BuildScene(*fit, 800, 600, '.');
    ExpectSound(scene, 1);
    EXPECT_EQ(LineOf(scene, "sigma"), nullptr);
    const Polyline* zero = LineOf(scene, "zero");
    ASSERT_NE(zero, nullptr);
    for (const Marker& m : scene.markers[1].markers) {
        EXPECT_NEAR(m.at.y, zero->points[0].y, 1e-3);
    }
}

TEST(Scene, no_redundancy_says_r_is_0_and_draws_no_sigma_lines) {
    // Three observations, three terms: σ0 is rounding noise, not a spread.
    const auto fit = FitOf("\"Χωρίς περίσσεια\"\n1\n1, 2\n2, 3.5\n3, 7\n999, 0\n", {1, 2, 5});
    ASSERT_TRUE(fit);
    EXPECT_NE(FitSummaryText(*fit, '.').find(" · n = 3 · r = 0 · σ0 = "), std::string::npos);
    const Scene scene = BuildScene(*fit, 1000, 700, '.');
    ExpectSound(scene, 3);
    EXPECT_EQ(LineOf(scene, "sigma"), nullptr);
    for (const Text& t : scene.texts) {
        EXPECT_TRUE(t.text != "+σ0" && t.text != "−σ0" && t.text != "±σ0") << t.text;
    }
}

TEST(Scene, values_at_the_ends_of_the_doubles_stay_finite_and_inside) {
    // A fit may hold such values: 1E308 and −1E308 sum to 0 for A1.
    FitSnapshot fit;
    fit.title = "Άκρα";
    fit.terms = {1, 2};
    fit.coefficients(1) = 1e307;
    fit.coefficients(2) = -1e300;
    fit.deviations(1) = 1e306;
    fit.deviations(2) = 1e299;
    fit.sigma0 = 1.7e308;
    fit.x = {-1.7e308, 0.0, 1.7e308};
    fit.y = {0.0, 0.0, 0.0};
    fit.observed = {1.7e308, -1.7e308, 5e-324};
    fit.fitted = {1e307, 1e307, -1.7e308};
    fit.residual = {1.6e308, -1.7e308, 1.7e308};
    fit.byX = {0, 1, 2};
    for (bool two : {false, true}) {
        fit.twoVariable = two;
        ExpectSound(BuildScene(fit, 800, 600, '.'), 3);
    }
}

TEST(Scene, one_x_value_only_gives_a_widened_axis) {
    const auto fit = FitOf("\"Μία θέση\"\n1\n2, 1\n2, 1.5\n2, 0.7\n999, 0\n", {1});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 800, 600, '.');
    ExpectSound(scene, 3);
    EXPECT_LT(scene.panels[0].x.lo, 2.0);
    EXPECT_GT(scene.panels[0].x.hi, 2.0);
}

TEST(Scene, texts_say_which_fit_is_shown) {
    const auto fit = FitOf(kParabola, {1, 2, 5}, "parabola.txt");
    ASSERT_TRUE(fit);
    // Each coefficient to the second digit of its standard deviation.
    EXPECT_EQ(ModelText(*fit, ','), "dx = 1,025 + 3,059·X − 1,0024·X²");
    EXPECT_EQ(FitSummaryText(*fit, ','),
              "Αρχείο: parabola.txt · όροι A1, A2, A5 · n = 7 · r = 4 · σ0 = 0,0151");
    const Scene scene = BuildScene(*fit, 1000, 700, ',');
    std::vector<std::string> texts;
    for (const Text& t : scene.texts) texts.push_back(t.text);
    for (const char* wanted : {"Βολή σφαίρας", "dx", "X", "υπόλοιπα"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
    }
}

// Which computation made the fit, and whether the precise one was asked
// for in vain: the caption says it beside the results.
TEST(Scene, the_summary_says_which_computation_made_the_fit) {
    auto fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const std::string plain = FitSummaryText(*fit, '.');
    fit->precise = true;
    EXPECT_EQ(FitSummaryText(*fit, '.'), plain + " · ακριβής υπολογισμός");
    fit->precise = false;
    fit->preciseFailed = true;
    EXPECT_EQ(FitSummaryText(*fit, '.'),
              plain + " · ο ακριβής υπολογισμός δεν έγινε: αποτελέσματα του συνηθισμένου");
}

TEST(Scene, a_file_name_that_is_not_utf8_is_shown_with_replacement_characters) {
    auto fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    // A stray byte, a control character and a cut sequence: nothing of them
    // may reach the SVG, which must stay well-formed XML.
    fit->inputPath = "/tmp/a\xff\x01" "b\xe2\x82.txt";
    EXPECT_EQ(FitSummaryText(*fit, '.'),
              "Αρχείο: a\uFFFD b\uFFFD\uFFFD.txt · όροι A1, A2, A5 · n = 7 · r = 4 · σ0 = 0.0151");
}

// All fifteen terms, each coefficient known to eight digits, and a title
// longer than any window is wide.
FitSnapshot AllTerms(std::string title) {
    FitSnapshot fit;
    fit.title = std::move(title);
    fit.twoVariable = true;
    for (int k = 1; k <= kTermCount; ++k) {
        fit.terms.push_back(k);
        fit.coefficients(k) = (k % 2 ? 1 : -1) * 1.2345678 * k;
        fit.deviations(k) = 1.5e-7;
    }
    for (int i = 0; i < 64; ++i) {
        fit.x.push_back(i % 8 * 0.1);
        fit.y.push_back(i / 8 * 0.1);
        fit.fitted.push_back(ModelValue(fit, fit.x.back(), fit.y.back()));
        fit.residual.push_back(0.001 * (i % 5 - 2));
        fit.observed.push_back(fit.fitted.back() + fit.residual.back());
        fit.byX.push_back(i);
    }
    fit.sigma0 = 0.001;
    return fit;
}

// The heading's lines: the texts above the upper panel, in order.
std::vector<Text> HeadingOf(const Scene& scene) {
    std::vector<Text> lines;
    for (const Text& t : scene.texts) {
        if (t.anchor == Anchor::Middle && t.at.x == scene.width / 2 &&
            t.at.y < scene.panels[0].frame.top) {
            lines.push_back(t);
        }
    }
    return lines;
}

std::string Joined(const std::vector<Text>& lines, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i == from ? "" : " ") + lines[i].text;
    return text;
}

TEST(Scene, heading_lines_are_wrapped_to_the_width_never_cut) {
    const std::string title =
        "Μετρήσεις της επιτάχυνσης της βαρύτητας με απλό εκκρεμές στο εργαστήριο φυσικής";
    const FitSnapshot fit = AllTerms(title);
    const std::string model = ModelText(fit, '.');
    const std::string summary = FitSummaryText(fit, '.');
    // The window's smallest picture, the saved one, and a wide screen's.
    for (auto [w, h, lines] : {std::tuple{540.0, 380.0, 0}, std::tuple{1000.0, 700.0, 4},
                               std::tuple{3000.0, 900.0, 3}}) {
        SCOPED_TRACE(w);
        const Scene scene = BuildScene(fit, w, h, '.');
        ExpectSound(scene, 64);
        const std::vector<Text> heading = HeadingOf(scene);
        if (lines != 0) {
            EXPECT_EQ(heading.size(), static_cast<std::size_t>(lines));
        }
        // Title, model and caption follow each other, each whole.
        std::size_t titleEnd = 0;
        while (titleEnd < heading.size() && heading[titleEnd].bold) ++titleEnd;
        std::size_t modelEnd = titleEnd;
        while (modelEnd < heading.size() && Joined(heading, titleEnd, modelEnd + 1).size() <= model.size() &&
               model.starts_with(Joined(heading, titleEnd, modelEnd + 1))) {
            ++modelEnd;
        }
        EXPECT_EQ(Joined(heading, 0, titleEnd), title);
        EXPECT_EQ(Joined(heading, titleEnd, modelEnd), model);
        EXPECT_EQ(Joined(heading, modelEnd, heading.size()), summary);
        for (std::size_t i = 1; i < heading.size(); ++i) {
            EXPECT_GT(heading[i].at.y, heading[i - 1].at.y) << heading[i].text;
        }
        ExpectClear(scene);
    }
}

TEST(Scene, model_with_rounding_noise_for_deviations_keeps_fifteen_digits) {
    // Deviations of about 1E-15 are noise, not digits worth showing.
    const auto fit = FitOf("\"Ευθεία\"\n1\n1, -1\n2, -3\n3, -5\n999, 0\n", {1, 2});
    ASSERT_TRUE(fit);
    EXPECT_EQ(ModelText(*fit, '.'), "dx = 1 − 2·X");
}

// The fits whose pictures once hid a label, the legend or the heading.
struct Layout {
    const char* name;
    std::string file;
    std::initializer_list<int> terms;
};

std::string Rows(const char* title, int iopt, int count, std::string (*row)(int)) {
    std::string text = std::string("\"") + title + "\"\n" + std::to_string(iopt) + "\n";
    for (int i = 0; i < count; ++i) text += row(i);
    return text + (iopt == 2 ? "999, 0, 0\n" : "999, 0\n");
}

// The fifth-degree polynomial over 0 … 20, exactly.
std::string Wampler1() {
    return Rows("Wampler1", 1, 21, [](int x) {
        const long v = 1 + x + x * x + x * x * x + x * x * x * x + x * x * x * x * x;
        return std::to_string(x) + ", " + std::to_string(v) + "\n";
    });
}
constexpr std::initializer_list<int> kFifthDegree = {1, 2, 5, 7, 9, 11};

TEST(Scene, labels_legend_and_heading_cover_no_marker_and_no_other_text) {
    const Layout layouts[] = {
        {"parabola", kParabola, {1, 2, 5}},
        {"plane", kPlane, {1, 2, 3}},
        // The fifth-degree polynomial of 0 … 20: residuals of 10⁻⁸ beside
        // values of 10⁶, scale labels on both panels.
        {"Wampler1", Wampler1(), kFifthDegree},
        // Highs and lows in every corner.
        {"alternating",
         Rows("Ζυγά και μονά", 1, 11,
              [](int x) { return std::to_string(x) + (x % 2 == 0 ? ", 8\n" : ", 2\n"); }),
         {1}},
        // Values of 10⁷ and ±σ0 near the top of the residual strip.
        {"huge",
         Rows("Μεγάλες τιμές", 1, 21,
              [](int x) {
                  return std::to_string(x) + ", " +
                         std::to_string(x * x * 1000000L + (x % 3) * 3000000L) + "\n";
              }),
         {1, 2}},
        {"largest", CubicFile(32766), {1, 2, 5, 7}},
        // The file's σ: bars through the markers, χ² in the caption.
        {"weighted",
         "Μήκος\n1, σ\n1, 3.1, 0.1\n2, 4.9, 0.2\n3, 7.2, 0.1\n4, 8.8, 0.4\n5, 11.1, 0.3\n999, 0, 0\n",
         {1, 2}},
    };
    for (const Layout& layout : layouts) {
        const auto fit = FitOf(layout.file, layout.terms);
        ASSERT_TRUE(fit) << layout.name;
        for (auto [w, h] : {std::pair{1000.0, 700.0}, std::pair{540.0, 380.0},
                            std::pair{320.0, 240.0}}) {
            SCOPED_TRACE(std::string(layout.name) + " " + std::to_string(w));
            const Scene scene = BuildScene(*fit, w, h, ',');
            ExpectSound(scene, fit->size());
            ExpectClear(scene);
        }
    }
}

TEST(Scene, hover_finds_the_nearest_marker_and_describes_it) {
    const auto fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 1000, 700, ',');
    const Marker& fourth = scene.markers[0].markers[3];
    EXPECT_EQ(ObservationAt(scene, {fourth.at.x + 2, fourth.at.y - 1}, 6), 4);
    EXPECT_EQ(ObservationAt(scene, scene.markers[1].markers[6].at, 6), 7);
    EXPECT_EQ(ObservationAt(scene, {1, 1}, 6), 0);
    // Residuals of 10⁻⁸ in the picture's own form, not in E notation.
    const auto small = FitOf(Wampler1(), kFifthDegree);
    ASSERT_TRUE(small);
    const std::string first = ObservationText(*small, 1, ',');
    EXPECT_EQ(first.find('E'), std::string::npos) << first;
    EXPECT_NE(first.find("×10⁻"), std::string::npos) << first;
    EXPECT_EQ(ObservationText(*fit, 4, ','),
              "Παρατήρηση 4\nX = 1,5\nπαρατηρημένο dx = 3,37\nπροσαρμοσμένο f(X) = 3,3581\n"
              "υπόλοιπο = 0,0119");
}

TEST(Snapshot, keeps_the_completed_fit_and_is_never_taken_after_a_y_term_refusal) {
    testing::TempDir folder;
    testing::MessageRecorder messages;
    FitState state;
    ResetOnLoad(state);
    testing::SelectTerms(state, {1, 2, 5});
    state.InputPath = folder.Write("a.txt", kParabola);
    state.FileChosen(kInputFlag) = true;
    std::int16_t u = CountSelectedTerms(state);
    ASSERT_TRUE(RunAdjustment(state, u).ok());
    const auto fit = TakeSnapshot(state);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->terms, (std::vector<int>{1, 2, 5}));
    for (std::size_t i = 0; i < fit->size(); ++i) {
        // The fitted value is f at the observation, within rounding of the
        // residual the run computed.
        EXPECT_NEAR(fit->observed[i] - fit->fitted[i], fit->residual[i], 1e-12);
    }

    // Y terms with one-variable data: the state holds the new file's
    // observations beside the old results; no picture may pair them.
    testing::SelectTerms(state, {1, 3});
    state.InputPath = folder.Write("b.txt", "\"Άλλο\"\n1\n5, 5\n6, 6\n999, 0\n");
    u = CountSelectedTerms(state);
    ASSERT_FALSE(RunAdjustment(state, u).ok());
    EXPECT_FALSE(TakeSnapshot(state));
}

// An Iopt of neither 1 nor 2 reads (X, dx) and lets the Y terms take column
// 2, the observed value itself, as Y: A3 alone fits exactly. The picture and
// the table show that fit, the one the report prints, not a curve over X
// with Y = 0 through none of the points.
TEST(Snapshot, takes_y_where_the_run_takes_it_for_any_iopt) {
    for (const char* iopt : {"0", "3", "-5"}) {
        const auto fit =
            FitOf(std::string("\"Τρία\"\n") + iopt + "\n1, 2\n2, 5\n3, 4\n999, 0\n", {1, 3});
        ASSERT_TRUE(fit) << iopt;
        EXPECT_NEAR(fit->coefficients(3), 1.0, 1e-14) << iopt;
        EXPECT_TRUE(fit->twoVariable) << iopt;
        EXPECT_NE(ModelText(*fit, '.').find(" + 1·Y"), std::string::npos) << ModelText(*fit, '.');
        // Y, the observed and the fitted value are one number in every row.
        const std::vector<std::string> heads = TableHeads(*fit);
        ASSERT_EQ(heads, (std::vector<std::string>{"α/α", "X", "Y", "dxy", "f(X, Y)", "υπόλοιπο"}));
        for (std::size_t row = 0; row < fit->size(); ++row) {
            EXPECT_EQ(TableCell(*fit, row, 2, '.'), TableCell(*fit, row, 3, '.')) << iopt;
            EXPECT_EQ(TableCell(*fit, row, 4, '.'), TableCell(*fit, row, 3, '.')) << iopt;
        }
        const Scene scene = BuildScene(*fit, 800, 600, '.');
        ExpectSound(scene, 3);
        EXPECT_EQ(LineOf(scene, "curve"), nullptr) << iopt;
        EXPECT_NE(LineOf(scene, "equality"), nullptr) << iopt;
        const Panel& upper = scene.panels[0];
        for (const Marker& m : scene.markers[0].markers) {
            const double observed = fit->observed[static_cast<std::size_t>(m.observation - 1)];
            EXPECT_NEAR(m.at.x, MapX(upper, observed), 1e-9) << iopt;
            EXPECT_NEAR(m.at.y, MapY(upper, observed), 1e-9) << iopt;
        }
    }
}

TEST(TableText, rows_in_order_with_the_locale_separator_and_a_head_line) {
    const auto fit = FitOf("\"Ευθεία\"\n1\n1, 3.5\n2, 5\n3, 7.5\n999, 0\n", {1, 2});
    ASSERT_TRUE(fit);
    const std::string r1 = NumberText(fit->residual[0], ',');
    const std::string f1 = NumberText(fit->fitted[0], ',');
    const std::string r3 = NumberText(fit->residual[2], ',');
    const std::string f3 = NumberText(fit->fitted[2], ',');
    EXPECT_EQ(TableText(*fit, {2, 0}, ','), "α/α\tX\tdx\tf(X)\tυπόλοιπο\n1\t1\t3,5\t" + f1 + "\t" +
                                                r1 + "\n3\t3\t7,5\t" + f3 + "\t" + r3 + "\n");
    const auto plane = FitOf(kPlane, {1, 2, 3});
    ASSERT_TRUE(plane);
    const std::string all = TableText(*plane, {}, '.');
    EXPECT_EQ(all.substr(0, all.find('\n')), "α/α\tX\tY\tdxy\tf(X, Y)\tυπόλοιπο");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 7);
    EXPECT_NE(all.find("\n6\t1\t2\t1\t"), std::string::npos);
}

}  // namespace
}  // namespace polyfit::plot

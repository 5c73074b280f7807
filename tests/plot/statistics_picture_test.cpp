// What the statistics add to the picture: the bands (one variable only) and
// the marked observations, nothing at all when they are off, and the two
// views of the residuals, the Q-Q view at R's own quantiles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "plot/plot_texts.h"
#include "plot/scene.h"
#include "plot/statistics_picture.h"
#include "plot/svg_writer.h"
#include "tests/plot/plot_fixture.h"

namespace polyfit::plot {
namespace {

using testing::FitOf;

using testing::kParabola;
using testing::kPlane;

// Bands about the fitted curve, the prediction band reaching far beyond the
// data, at 99 %.
PictureStatistics BandsAbout(const FitSnapshot& fit, double halfWidth) {
    // Marked observations are not filled in here, so a test that wants marks sets them itself.
    PictureStatistics s;
    s.level = 0.99;
    // 31 points from x = 0 to x = 3 in steps of 0.1; k = 15 gives 1.5. The product is taken before
    // the division, so k = 30 lands exactly on 3.
    for (int k = 0; k <= 30; ++k) {
        const double x = 3.0 * k / 30;
        const double f = ModelValue(fit, x, 0.0);
        s.confidence.push_back({x, f - halfWidth, f + halfWidth});
        // Four times as wide as the confidence band: a halfWidth of 0.5 gives f ± 0.5 there and f
        // ± 2.0 here.
        s.prediction.push_back({x, f - 4 * halfWidth, f + 4 * halfWidth});
    }
    return s;
}

// The result points into scene.texts, so the scene must outlive it and its texts must not change
// meanwhile. The whole text has to match: "4" does not find "0.4".
std::vector<const Text*> TextsOf(const Scene& scene, const std::string& text) {
    std::vector<const Text*> found;
    for (const Text& t : scene.texts) {
        if (t.text == text) found.push_back(&t);
    }
    return found;
}

// An empty PictureStatistics must give the same SVG as leaving the argument out, for a fit of one
// variable and one of two.
TEST(PictureStatistics, OffLeavesEveryByteOfThePicture) {
    const std::optional<FitSnapshot> parabola = FitOf(kParabola, {1, 2, 5});
    const std::optional<FitSnapshot> plane = FitOf(kPlane, {1, 2, 3});
    ASSERT_TRUE(parabola && plane);
    const PictureStatistics nothing;
    for (const FitSnapshot* fit : {&*parabola, &*plane}) {
        // The first size fixes the list's element type as a pair of doubles; the bare braces after
        // it convert to that.
        for (const auto& [w, h] : {std::pair{1000.0, 700.0}, {500.0, 300.0}, {320.0, 240.0}}) {
            EXPECT_EQ(RenderSvg(BuildScene(*fit, w, h, ',', &nothing)),
                      RenderSvg(BuildScene(*fit, w, h, ',')))
                << w << "×" << h;
        }
    }
}

TEST(PictureStatistics, BandsLieInTheUpperPanelAndTheAxisHoldsThem) {
    const std::optional<FitSnapshot> fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const PictureStatistics bands = BandsAbout(*fit, 0.5);
    for (const auto& [w, h] : {std::pair{1000.0, 700.0}, {400.0, 300.0}}) {
        const Scene scene = BuildScene(*fit, w, h, '.', &bands);
        const Panel& upper = scene.panels[0];
        // The 2.0 is the half width of the prediction band, 4 × 0.5, so the axis has to reach at
        // least from -0.98 to 5.37. An axis scaled to the confidence band alone would fail here.
        EXPECT_LE(upper.y.lo, 1.02 - 2.0);
        EXPECT_GE(upper.y.hi, 3.37 + 2.0);
        // ASSERT rather than EXPECT, since areas[0] is read next and must exist.
        ASSERT_EQ(scene.areas.size(), 1u);
        EXPECT_EQ(scene.areas[0].role, "confidence");
        // Along the top, then back along the bottom.
        EXPECT_EQ(scene.areas[0].outline.size(), 2 * bands.confidence.size());
        for (const Point& p : scene.areas[0].outline) EXPECT_TRUE(upper.frame.Contains(p));
        // The prediction band is no filled area but two dashed lines, which is why the scene holds
        // a single area and this count must come to 2.
        int dashed = 0;
        for (const Polyline& line : scene.overlays) {
            if (line.role != "prediction") continue;
            ++dashed;
            EXPECT_EQ(line.stroke, Stroke::Dashed);
            for (const Point& p : line.points) EXPECT_TRUE(upper.frame.Contains(p));
        }
        EXPECT_EQ(dashed, 2);
        // The legend names both, with their level, and shows their symbols
        // in its box.
        EXPECT_EQ(TextsOf(scene, "ζώνη εμπιστοσύνης 99 %").size(), 1u);
        EXPECT_EQ(TextsOf(scene, "ζώνη πρόβλεψης 99 %").size(), 1u);
        ASSERT_EQ(scene.legend.swatches.size(), 1u);
        ASSERT_EQ(scene.legend.moreLines.size(), 1u);
        const Box legend = scene.legend.box;
        for (const Point& p : scene.legend.swatches[0].outline) EXPECT_TRUE(legend.Contains(p));
        for (const Point& p : scene.legend.moreLines[0].points) EXPECT_TRUE(legend.Contains(p));
        // The roles checked in the scene are looked for again as class attributes, so a renamed
        // role has to change in both places.
        const std::string svg = RenderSvg(scene);
        EXPECT_NE(svg.find("<polygon class=\"confidence\""), std::string::npos);
        EXPECT_NE(svg.find("class=\"prediction\""), std::string::npos);
    }
}

TEST(PictureStatistics, BandsWithoutFiniteEndsAreLeftOut) {
    const std::optional<FitSnapshot> fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    PictureStatistics s = BandsAbout(*fit, 0.5);
    // The two bad points sit at different places in different bands, one NaN and one infinite. If
    // a bad point in one band also removed its neighbour from the other, both would lose two
    // points and the sizes below would not match.
    s.confidence[3].high = std::nan("");
    s.prediction[4].low = std::numeric_limits<double>::infinity();
    const Scene scene = BuildScene(*fit, 1000, 700, '.', &s);
    ASSERT_EQ(scene.areas.size(), 1u);
    // One of the 31 points is gone, which leaves 30 along the top and 30 along the bottom, 60 in
    // the outline.
    EXPECT_EQ(scene.areas[0].outline.size(), 2 * (s.confidence.size() - 1));
    for (const Polyline& line : scene.overlays) {
        if (line.role == "prediction") {
            EXPECT_EQ(line.points.size(), s.prediction.size() - 1);
        }
    }
}

TEST(PictureStatistics, MarkedObservationsStandOutNamedByTheirNumber) {
    const std::optional<FitSnapshot> parabola = FitOf(kParabola, {1, 2, 5});
    const std::optional<FitSnapshot> plane = FitOf(kPlane, {1, 2, 3});
    ASSERT_TRUE(parabola && plane);
    PictureStatistics s;
    // Numbers outside 1 … n name nothing and are passed over.
    s.marked = {0, 4, 99};
    // Two variables: no bands along a line of equality, but the marks.
    s.confidence = BandsAbout(*parabola, 0.5).confidence;
    for (const FitSnapshot* fit : {&*parabola, &*plane}) {
        const Scene scene = BuildScene(*fit, 1000, 700, '.', &s);
        EXPECT_EQ(scene.areas.size(), fit->twoVariable ? 0u : 1u);
        std::map<std::string, const MarkerSet*> sets;
        // Indexes the marker sets by role. The pointers lead into scene.markers, so they hold for
        // this pass of the loop.
        for (const MarkerSet& set : scene.markers) sets[set.role] = &set;
        // Without this check, the operator[] used below would insert a null pointer for a missing
        // role and the test would crash instead of failing.
        ASSERT_TRUE(sets.count("marked") && sets.count("marked-residuals"));
        for (const auto& [marked, plain] :
             {std::pair{"marked", "observations"}, {"marked-residuals", "residuals"}}) {
            ASSERT_EQ(sets[marked]->markers.size(), 1u);
            // Observations are numbered from 1 and markers indexed from 0, so observation 4 is
            // markers[3] of the plain set.
            EXPECT_EQ(sets[marked]->markers[0].observation, 4);
            // On the observation's own marker, and larger.
            const Marker& own = sets[plain]->markers[3];
            EXPECT_EQ(own.observation, 4);
            // Compared without a tolerance: the mark has to take over the very coordinates of the
            // plain marker.
            EXPECT_EQ(sets[marked]->markers[0].at.x, own.at.x);
            EXPECT_EQ(sets[marked]->markers[0].at.y, own.at.y);
            EXPECT_GT(sets[marked]->radius, sets[plain]->radius);
        }
        // The observation is marked in both panels but named once. A tick label that read just "4"
        // would be counted too.
        EXPECT_EQ(TextsOf(scene, "4").size(), 1u);
        EXPECT_EQ(TextsOf(scene, "σημειωμένες παρατηρήσεις").size(), 1u);
        // Two markers now lie on this spot, and asking the scene what is there must still give the
        // observation's number.
        EXPECT_EQ(ObservationAt(scene, sets["marked"]->markers[0].at, 3), 4);
    }
}

// Row r gets the fitted value r / 2 and a residual of a tenth of its standardized one. An empty
// value leaves the standardized residual empty and the plain residual 0. So -3.5 in second place
// gives fitted 1.0, residual -0.35 and a large residual.
stats::FitStatistics WithStandardized(const std::vector<std::optional<double>>& values) {
    stats::FitStatistics s;
    int row = 0;
    for (const std::optional<double>& v : values) {
        stats::ObservationStatistics o;
        o.row = ++row;
        o.fitted = row * 0.5;
        o.residual = v.value_or(0.0) / 10;
        o.standardized = v;
        // An empty value is not large, and neither is one of exactly 3.
        o.largeResidual = v && std::fabs(*v) > 3;
        s.observations.push_back(o);
    }
    return s;
}

TEST(ResidualViews, QuantilesAreRsPpointsAndTheResidualsInOrder) {
    // qnorm(ppoints(4)) in R, and the first two of qnorm(ppoints(11)):
    // a = 3/8 up to ten points, 1/2 beyond.
    const ResidualViewData four =
        NormalQuantilesView(WithStandardized({0.5, -3.5, std::nullopt, 1.2, -0.1}));
    // Five rows go in and four points come out: row 3 has no standardized residual, and the
    // quantiles are those of n = 4.
    ASSERT_EQ(four.points.size(), 4u);
    // With a = 3/8 the first probability is (1 - 3/8) / (4 + 1/4) = 0.147, whose normal quantile
    // is -1.049; the others follow in the same way.
    const double expected[] = {-1.04913139796397115, -0.29930691046566704, 0.29930691046566704,
                               1.04913139796397115};
    // Sorted, the values are -3.5, -0.1, 0.5 and 1.2, which came from rows 2, 5, 1 and 4; the
    // points must keep those numbers.
    const int rows[] = {2, 5, 1, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(four.points[i].x, expected[i], 1e-15);
        EXPECT_EQ(four.points[i].observation, rows[i]);
    }
    EXPECT_EQ(four.points[0].y, -3.5);
    EXPECT_TRUE(four.points[0].marked);
    EXPECT_FALSE(four.points[1].marked);

    // Eleven is the smallest count that uses a = 1/2: the first two probabilities are 0.5 / 11 and
    // 1.5 / 11.
    std::vector<std::optional<double>> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back(i * 0.1);
    const ResidualViewData many = NormalQuantilesView(WithStandardized(eleven));
    EXPECT_NEAR(many.points[0].x, -1.6906216295848977, 1e-15);
    EXPECT_NEAR(many.points[1].x, -1.0968035620935135, 1e-15);

    // This view keeps the row without a standardized residual, since it plots the plain residual:
    // y is -0.35 here, where the Q-Q view had -3.5.
    const ResidualViewData fitted = AgainstFittedView(WithStandardized({0.5, -3.5, std::nullopt}));
    ASSERT_EQ(fitted.points.size(), 3u);
    EXPECT_EQ(fitted.points[1].x, 1.0);
    EXPECT_EQ(fitted.points[1].y, -0.35);
    EXPECT_TRUE(fitted.points[1].marked);
}

TEST(ResidualViews, OnePanelWithItsReferenceLineAndTheMarksNamed) {
    const std::optional<FitSnapshot> fit = FitOf(kParabola, {1, 2, 5});
    ASSERT_TRUE(fit);
    const stats::FitStatistics s = WithStandardized({0.5, -3.5, 1.0, 1.2, -0.1, 0.3, -0.6});
    for (const ResidualViewData& data : {NormalQuantilesView(s), AgainstFittedView(s)}) {
        for (const auto& [w, h] : {std::pair{1000.0, 700.0}, {100.0, 100.0}}) {
            const Scene scene = BuildResidualViewScene(*fit, data, w, h, ',');
            ASSERT_EQ(scene.panels.size(), 1u);
            const Box& frame = scene.panels[0].frame;
            EXPECT_LE(frame.right(), scene.width);
            EXPECT_LE(frame.bottom(), scene.height);
            std::size_t markers = 0;
            for (const MarkerSet& set : scene.markers) {
                for (const Marker& m : set.markers) {
                    EXPECT_TRUE(frame.Contains(m.at)) << set.role;
                    // Observation 2 must be in the "marked" set and in no other, so the seven
                    // markers are counted once each. The fit's own picture differs: there the mark
                    // lies over the plain marker.
                    EXPECT_EQ(set.role == "marked", m.observation == 2);
                    ++markers;
                }
            }
            EXPECT_EQ(markers, 7u);
            const std::string line =
                data.view == ResidualView::NormalQuantiles ? "quantile-line" : "zero";
            int lines = 0;
            for (const Polyline& l : scene.overlays) {
                if (l.role != line) continue;
                ++lines;
                for (const Point& p : l.points) EXPECT_TRUE(frame.Contains(p));
            }
            EXPECT_EQ(lines, 1) << line;
            // Beside its marker, inside the panel, where no tick label is.
            int named = 0;
            // Tick labels may read "2" as well, but they stand outside the frame; Contains adds 1
            // just for the name inside it.
            for (const Text* t : TextsOf(scene, "2")) named += frame.Contains(t->at);
            EXPECT_EQ(named, 1);
            EXPECT_EQ(TextsOf(scene, "Βολή σφαίρας").size(), 1u);
        }
    }
    // With no standardized residual there is nothing to plot, and the scene has to say so in
    // words.
    const Scene empty = BuildResidualViewScene(
        *fit, NormalQuantilesView(WithStandardized({std::nullopt, std::nullopt})), 600, 400, ',');
    EXPECT_EQ(TextsOf(empty, std::string(kNoViewPoints)).size(), 1u);
}

}  // namespace
}  // namespace polyfit::plot

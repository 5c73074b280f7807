// The ±σ bars of a file with σ, in both panels, and the table's σ columns.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "plot/error_bars.h"
#include "plot/scene.h"
#include "plot/scene_texts.h"
#include "plot/table_text.h"
#include "report/number_text.h"
#include "tests/plot/plot_fixture.h"

namespace polyfit::plot {
namespace {

using testing::FitOf;

// Fits small data files given as text, builds the scene of the plot from each fit and checks the
// lines drawn for σ against the markers they belong to. Lines picks out the drawn lines by role,
// and the tests rely on their order: the bars of the upper panel first, then those of the residual
// strip, both in record order. The same two files, with and without σ, then serve to check the
// columns of the table and the text of an observation.
constexpr const char* kWeighted =
    "Μήκος\n1, σ\n1, 3.1, 0.1\n2, 4.9, 0.2\n3, 7.2, 0.1\n4, 8.8, 0.4\n999, 0, 0\n";
constexpr const char* kPlain = "Μήκος\n1\n1, 3.1\n2, 4.9\n3, 7.2\n4, 8.8\n999, 0\n";

// Returns pointers into the scene, so the scene must outlive them. The order within each layer is
// kept, because the tests pair bars with markers by index.
std::vector<const Polyline*> Lines(const Scene& scene, const std::string& role) {
    std::vector<const Polyline*> found;
    for (const auto* layer : {&scene.lines, &scene.overlays}) {
        for (const Polyline& line : *layer) {
            if (line.role == role) found.push_back(&line);
        }
    }
    return found;
}

// n records of a line, each with the same σ.
std::string LineFile(int n) {
    std::string text = "Ευθεία\n1, σ\n";
    // The i % 3 part adds 0, 0.1 or 0.2, so that the points do not lie exactly on a line: record 4
    // has 8 + 0.1 = 8.1.
    for (int i = 0; i < n; ++i) {
        text += std::to_string(i) + ", " + std::to_string(2 * i + (i % 3) * 0.1) + ", 0.2\n";
    }
    return text + "999, 0, 0\n";
}

TEST(ErrorBars, span_each_observation_and_residual_by_its_sigma_in_both_panels) {
    const auto fit = FitOf(kWeighted, {1, 2});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 900, 600, '.');
    const auto bars = Lines(scene, "errorbar");
    // Stops the test here if the count is off, since the loop below indexes up to twice the number
    // of records.
    ASSERT_EQ(bars.size(), 2 * fit->size()) << "one in the upper panel, one in the strip";
    const Panel& upper = scene.panels[0];
    const Panel& lower = scene.panels[1];
    const auto& observations = scene.markers[0].markers;
    const auto& residuals = scene.markers[1].markers;
    for (std::size_t i = 0; i < fit->size(); ++i) {
        for (const auto& [bar, marker, panel] :
             {std::tuple{bars[i], observations[i], &upper},
              std::tuple{bars[fit->size() + i], residuals[i], &lower}}) {
            ASSERT_EQ(bar->points.size(), 6u) << "capped: few observations";
            // Points 2 and 3 of a capped bar are the ends of its upright. Y grows downwards in the
            // scene, so the top has the smaller y.
            const Point top = bar->points[2], bottom = bar->points[3];
            EXPECT_DOUBLE_EQ(top.x, marker.at.x) << i;
            EXPECT_DOUBLE_EQ(bottom.x, marker.at.x) << i;
            // The marker sits halfway: the bar is ±σ about it.
            EXPECT_NEAR((top.y + bottom.y) / 2, marker.at.y, 1e-9) << i;
            // Turns values into scene units by the panel's own scale, as the two panels have
            // different ranges. A σ of 0.4 must give a bar 0.8 values tall.
            const double unitsPerValue = panel->frame.height / (panel->y.hi - panel->y.lo);
            EXPECT_NEAR(bottom.y - top.y, 2 * fit->sigma[i] * unitsPerValue, 1e-9) << i;
            EXPECT_TRUE(panel->frame.Contains(top) && panel->frame.Contains(bottom)) << i;
        }
    }
    EXPECT_TRUE(Lines(scene, "sigma").empty()) << "σ0 has no unit of the residuals here";
    EXPECT_TRUE(Lines(scene, "stem").empty()) << "the bar takes the stem's place";
}

TEST(ErrorBars, are_not_drawn_without_sigma_and_lose_caps_then_vanish_as_points_grow) {
    const auto plain = FitOf(kPlain, {1, 2});
    ASSERT_TRUE(plain);
    const Scene scene = BuildScene(*plain, 900, 600, '.');
    EXPECT_TRUE(Lines(scene, "errorbar").empty());
    EXPECT_EQ(Lines(scene, "sigma").size(), 2u);

    // One record above the limit is the smallest file whose bars lose their caps, leaving the two
    // ends.
    const auto many = FitOf(LineFile(static_cast<int>(kMostCappedBars) + 1), {1, 2});
    ASSERT_TRUE(many);
    const Scene manyScene = BuildScene(*many, 900, 600, '.');
    const auto bars = Lines(manyScene, "errorbar");
    ASSERT_EQ(bars.size(), 2 * many->size());
    EXPECT_EQ(bars.front()->points.size(), 2u);

    const auto most = FitOf(LineFile(static_cast<int>(kMostErrorBars) + 1), {1, 2});
    ASSERT_TRUE(most);
    // The scene is a temporary that lasts to the end of this statement, which is enough because
    // only emptiness is asked of the pointers.
    EXPECT_TRUE(Lines(BuildScene(*most, 900, 600, '.'), "errorbar").empty());
}

// The records share values of X and of Y, so the check compares each bar with its marker's place
// and not with a data value.
TEST(ErrorBars, of_two_variable_data_stand_at_the_fitted_value_and_the_number) {
    const auto fit = FitOf("P\n2, σ\n0, 0, 1, 0.5\n1, 0, 3, 1\n0, 1, 4, 0.25\n1, 1, 6.5, 2\n"
                           "2, 1, 7.9, 1\n999, 0, 0, 0\n",
                           {1, 2, 3});
    ASSERT_TRUE(fit);
    const Scene scene = BuildScene(*fit, 900, 600, '.');
    const auto bars = Lines(scene, "errorbar");
    ASSERT_EQ(bars.size(), 2 * fit->size());
    for (std::size_t i = 0; i < fit->size(); ++i) {
        EXPECT_DOUBLE_EQ(bars[i]->points[2].x, scene.markers[0].markers[i].at.x);
        EXPECT_DOUBLE_EQ(bars[fit->size() + i]->points[2].x, scene.markers[1].markers[i].at.x);
    }
}

TEST(SigmaTable, gains_the_sigma_and_the_normalised_residual) {
    const auto fit = FitOf(kWeighted, {1, 2});
    ASSERT_TRUE(fit);
    EXPECT_EQ(TableHeads(*fit),
              (std::vector<std::string>{"α/α", "X", "dx", "σ", "f(X)", "υπόλοιπο", "υπόλοιπο/σ"}));
    // Row 3 is the fourth record, counted from 0, and the only one with a σ of 0.4.
    EXPECT_EQ(TableCell(*fit, 3, 3, '.'), "0.4");
    EXPECT_EQ(TableCell(*fit, 3, 6, '.'), NumberText(fit->residual[3] / 0.4, '.'));
    const auto plain = FitOf(kPlain, {1, 2});
    ASSERT_TRUE(plain);
    EXPECT_EQ(TableHeads(*plain), (std::vector<std::string>{"α/α", "X", "dx", "f(X)", "υπόλοιπο"}));
    // The observation is counted from 1 here, so 4 is the same record as row 3 of the table. The
    // line breaks in the search prove that σ has a line to itself.
    EXPECT_NE(ObservationText(*fit, 4, '.').find("\nσ = 0.4\n"), std::string::npos);
    EXPECT_EQ(ObservationText(*plain, 4, '.').find("σ ="), std::string::npos);
}

}  // namespace
}  // namespace polyfit::plot

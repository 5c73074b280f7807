// The statistics as JSON: numbers that read back as the same doubles, null
// for what is not defined, and the observations of a large file written on
// several threads and joined into one valid array.

#include "report/statistics_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/adjustment.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

// Equality is exact here, so a text one digit too short fails. The list reaches from the smallest
// subnormal double, 4.9e-324, to the largest finite one.
TEST(JsonNumber, is_the_shortest_text_that_reads_back_the_same) {
    for (double v : {0.1, 1.0 / 3.0, -2.5, 1e-300, 6.02214076e23, 0.0, 4.9e-324,
                     std::numeric_limits<double>::max()}) {
        const std::string text = JsonNumber(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(JsonNumber(0.1), "0.1");
    EXPECT_EQ(JsonNumber(100.0), "100");
    // JSON has no literal for NaN or an infinity, so all three must come out as null to keep the
    // document parseable.
    EXPECT_EQ(JsonNumber(std::nan("")), "null");
    EXPECT_EQ(JsonNumber(INFINITY), "null");
    EXPECT_EQ(JsonNumber(-INFINITY), "null");
}

// Ticks terms 1 to `terms` and clears the rest, so the count handed to RunAdjustment equals the
// number of ticks. A failed run is reported, yet the state is still returned.
FitState Fitted(const testing::TempDir& folder, const std::string& bytes, int terms) {
    FitState state;
    state.InputPath = folder.Write("obs.txt", bytes);
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, k <= terms);
    EXPECT_TRUE(RunAdjustment(state, static_cast<std::int16_t>(terms)).ok());
    return state;
}

// Counts occurrences of `what`, moving on one character after each hit, so overlapping ones count
// too.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(StatisticsJson, joins_the_blocks_of_many_observations_into_one_array) {
    testing::TempDir folder;
    const int n = 5000;
    const std::string json =
        StatisticsJson(stats::StatisticsOf(Fitted(folder, testing::RecordsFile(n), 2)));
    EXPECT_EQ(Count(json, "{\"row\":"), static_cast<std::size_t>(n));
    // An array of n objects has n - 1 joins: 4999 for 5000 rows. A comma lost between two blocks
    // would lower this count and show up as "}{" below.
    EXPECT_EQ(Count(json, "},{\"row\":"), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(Count(json, "}{"), 0u);
    EXPECT_NE(json.find("\"row\":1025,"), std::string::npos);
    EXPECT_EQ(json.back(), '\n');
    // Six characters reach just the first digit of n = 5000.
    EXPECT_EQ(json.substr(0, 6), "{\"n\":5");
}

TEST(StatisticsJson, writes_null_for_what_is_not_defined) {
    testing::TempDir folder;
    // Two observations and two terms leave no degree of freedom: the line passes through both
    // points, so each has leverage 1 and whatever divides by the residual freedom is undefined.
    // The 999 line ends the data and is not counted.
    const std::string json =
        StatisticsJson(stats::StatisticsOf(Fitted(folder, "M\n1\n1, 1\n2, 3\n999, 0\n", 2)));
    EXPECT_NE(json.find("\"dof\":0,\"sigma0\":null,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"r2\":null,\"r2_adjusted\":null,\"f\":null,\"f_p\":null,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"leverage\":1,\"standardized\":null,\"cooks\":null,\"marked\":false"),
              std::string::npos)
        << json;
    // Without a σ column no χ².
    EXPECT_EQ(json.find("chi2"), std::string::npos);
}

TEST(StatisticsJson, of_no_fit_is_an_empty_object_of_the_same_members) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix check.
    const std::string json = StatisticsJson(stats::StatisticsOf(FitState{}));
    EXPECT_EQ(json.rfind("{\"n\":0,\"u\":0,\"dof\":0,\"sigma0\":null,", 0), 0u) << json;
    EXPECT_NE(json.find("\"coefficients\":[],"), std::string::npos) << json;
    EXPECT_NE(json.find("\"observations\":[],"), std::string::npos) << json;
    EXPECT_NE(json.find("\"models\":[],\"kept_model\":null}"), std::string::npos) << json;
}

}  // namespace
}  // namespace polyfit

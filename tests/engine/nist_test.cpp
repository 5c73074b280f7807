// Accuracy on the certified polynomial data sets of the NIST Statistical
// Reference Datasets. The normal equations square the condition number, so
// the ill-conditioned Wampler sets lose digits; the floors below are what the
// method reaches, and a change in arithmetic order that costs digits fails.

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

struct Certified {
    std::vector<int> terms;
    std::vector<double> coefficients;
    std::vector<double> sd;
    double residualSd = 0.0;
};

std::vector<double> NumbersAfter(const std::string& json, const std::string& key) {
    const std::regex list("\"" + key + "\"\\s*:\\s*\\[([^\\]]*)\\]");
    std::smatch m;
    std::vector<double> values;
    if (!std::regex_search(json, m, list)) return values;
    std::stringstream items(m[1].str());
    std::string item;
    while (std::getline(items, item, ',')) values.push_back(std::stod(item));
    return values;
}

Certified ReadCertified(const std::string& name) {
    std::ifstream in(testing::DataPath("nist/" + name + ".json"));
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string json = buffer.str();
    Certified c;
    for (double t : NumbersAfter(json, "terms")) c.terms.push_back(static_cast<int>(t));
    c.coefficients = NumbersAfter(json, "coefficients");
    c.sd = NumbersAfter(json, "sd");
    std::smatch m;
    if (std::regex_search(json, m, std::regex("\"residual_sd\"\\s*:\\s*([-0-9.eE+]+)")))
        c.residualSd = std::stod(m[1].str());
    return c;
}

// Log relative error: the number of correct significant digits.
double Digits(double computed, double certified) {
    if (computed == certified) return 15.0;
    if (certified == 0.0) return -std::log10(std::abs(computed));
    return std::min(15.0, -std::log10(std::abs(computed - certified) / std::abs(certified)));
}

struct NistCase {
    friend void PrintTo(const NistCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    double coefficientDigits;
    double sdDigits;
    // Exact data have certified standard deviations of 0, which leave no
    // digits to count: each computed one must then stay below this share of
    // its coefficient's size.
    double exactSdShare = 0.0;
};

class Nist : public ::testing::TestWithParam<NistCase> {};

TEST_P(Nist, reaches_the_certified_values_to_the_expected_digits) {
    const NistCase& c = GetParam();
    const Certified cert = ReadCertified(c.name);
    ASSERT_FALSE(cert.terms.empty());
    testing::MessageRecorder messages;
    FitState state;
    state.InputPath = testing::DataPath(std::string("nist/") + c.name + ".obs");
    testing::SelectTerms(state, {});
    for (int k : cert.terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    ASSERT_TRUE(RunAdjustment(state, u).ok())
        << (messages.texts().empty() ? "" : messages.texts()[0]);

    double worstCoefficient = 15.0;
    double worstSd = 15.0;
    for (std::size_t i = 0; i < cert.terms.size(); ++i) {
        const int k = cert.terms[i];
        worstCoefficient =
            std::min(worstCoefficient, Digits(state.Coefficients(k), cert.coefficients[i]));
        ASSERT_TRUE(state.CoefficientSigmas(k).isReal());
        const double sd = state.CoefficientSigmas(k).real();
        if (cert.sd[i] != 0.0) {
            worstSd = std::min(worstSd, Digits(sd, cert.sd[i]));
        } else {
            ASSERT_GT(c.exactSdShare, 0.0) << "a certified sd of 0 needs a bound";
            EXPECT_LE(sd, c.exactSdShare * std::abs(cert.coefficients[i])) << "term A" << k;
        }
    }
    if (cert.residualSd != 0.0) worstSd = std::min(worstSd, Digits(state.Sigma0, cert.residualSd));
    RecordProperty("coefficient_digits", std::to_string(worstCoefficient));
    RecordProperty("sd_digits", std::to_string(worstSd));
    EXPECT_GE(worstCoefficient, c.coefficientDigits);
    EXPECT_GE(worstSd, c.sdDigits);
}

INSTANTIATE_TEST_SUITE_P(Certified, Nist,
                         ::testing::Values(NistCase{"Pontius", 11.5, 13},
                                           NistCase{"NoInt1", 14, 14}, NistCase{"NoInt2", 14, 14},
                                           NistCase{"Wampler1", 7, 0, 1e-7},
                                           NistCase{"Wampler2", 8.5, 0, 1e-9},
                                           NistCase{"Wampler3", 7, 10}, NistCase{"Wampler4", 7, 10},
                                           NistCase{"Wampler5", 7, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Norris holds an observation with X = 999.0, which the file format reads as
// the end of the data: only the 28 records before it are fitted.
TEST(NistNorris, stops_at_the_observation_whose_x_is_999) {
    testing::MessageRecorder messages;
    FitState state;
    state.InputPath = testing::DataPath("nist/Norris.obs");
    testing::SelectTerms(state, {1, 2});
    std::int16_t u = 2;
    ASSERT_TRUE(RunAdjustment(state, u).ok());
    EXPECT_EQ(state.ObservationCount, 28);
}

}  // namespace
}  // namespace polyfit

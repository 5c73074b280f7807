// Accuracy on the certified polynomial data sets of the NIST Statistical
// Reference Datasets. The normal equations square the condition number, so
// the ill-conditioned Wampler sets lose digits; the floors below are what the
// method reaches, and a change in arithmetic order that costs digits fails.

#include <cmath>
#include <cstdio>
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

double Digits(double computed, double certified) {
    return testing::SignificantDigits(computed, certified);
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
    bool precise = false;
    // X multiplied by this power of two, which is exact: the certified slope
    // and its sd divide by it. Norris holds an X of 999, which would end
    // the data.
    double xScale = 1.0;
};

// The file with every X multiplied by `scale`.
std::string ScaledX(const std::string& path, double scale, testing::TempDir& dir) {
    std::ifstream in(path);
    std::string line, text;
    for (int i = 0; std::getline(in, line); ++i) {
        if (line == "999, 0") break;  // the terminator, not Norris' X = 999.0
        if (i >= 2 && line.find(',') != std::string::npos) {
            const std::size_t comma = line.find(',');
            char x[64];
            std::snprintf(x, sizeof x, "%.17g", std::stod(line.substr(0, comma)) * scale);
            line = x + line.substr(comma);
        }
        text += line + "\n";
    }
    return dir.Write("scaled.obs", text + "999, 0\n");
}

class Nist : public ::testing::TestWithParam<NistCase> {};

TEST_P(Nist, reaches_the_certified_values_to_the_expected_digits) {
    const NistCase& c = GetParam();
    const Certified cert = ReadCertified(c.name);
    ASSERT_FALSE(cert.terms.empty());
    testing::MessageRecorder messages;
    testing::TempDir dir;
    FitState state;
    state.InputPath = testing::DataPath(std::string("nist/") + c.name + ".obs");
    if (c.xScale != 1.0) state.InputPath = ScaledX(state.InputPath, c.xScale, dir);
    state.PreciseComputation = c.precise;
    testing::SelectTerms(state, {});
    for (int k : cert.terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    ASSERT_TRUE(RunAdjustment(state, u).ok())
        << (messages.texts().empty() ? "" : messages.texts()[0]);
    EXPECT_EQ(state.PreciseResults, c.precise);

    double worstCoefficient = 15.0;
    double worstSd = 15.0;
    for (std::size_t i = 0; i < cert.terms.size(); ++i) {
        const int k = cert.terms[i];
        // The power of X of term k: 1 for A2, p for the X^p terms.
        const int power = k == 2 ? 1 : k % 2 == 1 && k > 1 ? (k - 1) / 2 : 0;
        const double unit = std::pow(c.xScale, power);
        worstCoefficient = std::min(worstCoefficient,
                                    Digits(state.Coefficients(k) * unit, cert.coefficients[i]));
        ASSERT_TRUE(state.CoefficientSigmas(k).isReal());
        const double sd = state.CoefficientSigmas(k).real() * unit;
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
                         ::testing::Values(NistCase{"Norris", 12, 12, 0.0, false, 2.0},
                                           NistCase{"Pontius", 11.5, 13},
                                           NistCase{"NoInt1", 14, 14}, NistCase{"NoInt2", 14, 14},
                                           NistCase{"Wampler1", 7, 0, 1e-7},
                                           NistCase{"Wampler2", 8.5, 0, 1e-9},
                                           NistCase{"Wampler3", 7, 10}, NistCase{"Wampler4", 7, 10},
                                           NistCase{"Wampler5", 7, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The precise computation: every certified digit but the last where the
// data are exact in binary. Where the file's decimals are not, the exact
// least-squares fit of the doubles read differs from the certified one
// already, by as much as the floors below allow (Pontius' A1 by 3·10^-14,
// Wampler2's coefficients by up to 6·10^-14, its sds are no longer 0): the
// precise computation gives that fit to every digit (precise_fit_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    Precise, Nist,
    ::testing::Values(NistCase{"Norris", 14, 13.9, 0.0, true, 2.0},
                      NistCase{"Pontius", 13.5, 13.7, 0.0, true},
                      NistCase{"NoInt1", 14, 14, 0.0, true}, NistCase{"NoInt2", 14, 14, 0.0, true},
                      NistCase{"Wampler1", 14, 14, 1e-14, true},
                      NistCase{"Wampler2", 13.2, 14, 1e-13, true},
                      NistCase{"Wampler3", 14, 14, 0.0, true},
                      NistCase{"Wampler4", 14, 14, 0.0, true},
                      NistCase{"Wampler5", 14, 14, 0.0, true}),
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

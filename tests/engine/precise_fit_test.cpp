// The precise computation against the exact least-squares fits of the data
// as the program reads them (tests/data/precise/references.txt, worked out in
// rational arithmetic by exact_fit.py there): data far from zero that the
// default refuses or gets wrong, selections without the lower powers, X and Y
// terms, a σ column, and the certified sets.

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "engine/condition.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

struct Reference {
    std::string name;
    std::string file;
    std::vector<int> terms;
    std::vector<double> coefficients;
    std::vector<double> sds;
    double sigma0 = 0.0;
};

std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> values;
    std::string item;
    while (in >> item) values.push_back(std::stod(item));
    return values;
}

std::vector<Reference> References() {
    std::ifstream in(testing::DataPath("precise/references.txt"));
    std::vector<Reference> references;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            parts.push_back(line.substr(start, bar - start));
        parts.push_back(line.substr(start));
        Reference r;
        std::istringstream head(parts.at(0));
        std::string terms;
        head >> r.name >> r.file >> terms;
        std::replace(terms.begin(), terms.end(), ',', ' ');
        for (double k : Numbers(terms)) r.terms.push_back(static_cast<int>(k));
        r.coefficients = Numbers(parts.at(1));
        r.sds = Numbers(parts.at(2));
        r.sigma0 = Numbers(parts.at(3)).at(0);
        references.push_back(r);
    }
    return references;
}

bool Certified(const Reference& r) { return r.file.rfind("../nist/", 0) == 0; }

FitState Precise(const std::string& path, const std::vector<int>& terms, Diagnosis& run) {
    FitState state;
    state.InputPath = path;
    state.PreciseComputation = true;
    testing::SelectTerms(state, {});
    for (int k : terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    run = RunAdjustment(state, u);
    return state;
}

// At least 14 right digits on the certified sets and 12 far from zero, for
// every coefficient, every standard deviation and σ0; and no warning, since
// those digits are certain.
TEST(PreciseFit, gives_the_exact_least_squares_fit_to_the_expected_digits) {
    testing::MessageRecorder messages;
    const std::vector<Reference> references = References();
    ASSERT_EQ(references.size(), 24u);
    for (const Reference& r : references) {
        SCOPED_TRACE(r.name + " " + std::to_string(r.terms.size()) + " terms");
        Diagnosis run;
        const FitState state = Precise(testing::DataPath("precise/" + r.file), r.terms, run);
        ASSERT_TRUE(run.ok()) << (messages.texts().empty() ? "" : messages.texts().back());
        EXPECT_TRUE(state.PreciseResults);
        double worst = 15.0;
        for (std::size_t i = 0; i < r.terms.size(); ++i) {
            const int k = r.terms[i];
            worst = std::min(worst,
                             testing::SignificantDigits(state.Coefficients(k), r.coefficients[i]));
            worst = std::min(worst, testing::SignificantDigits(state.CoefficientSigmas(k).real(),
                                                               r.sds[i]));
        }
        worst = std::min(worst, testing::SignificantDigits(state.Sigma0, r.sigma0));
        EXPECT_GE(worst, Certified(r) ? 14.0 : 12.0);
        EXPECT_FALSE(LostDigits(run, state).has_value())
            << "estimated " << state.PreciseDigits << ", reached " << worst;
    }
}

// The default refuses these data (or keeps no digit of them); the precise
// computation fits them, and the default results stay as they were.
TEST(PreciseFit, is_asked_for_and_leaves_the_default_as_it_was) {
    testing::MessageRecorder messages;
    FitState state;
    state.InputPath = testing::DataPath("precise/years.obs");
    testing::SelectTerms(state, {1, 2, 5, 7, 9});
    std::int16_t u = 5;
    EXPECT_EQ(RunAdjustment(state, u).problem, Problem::IllConditionedSystem);
    EXPECT_FALSE(state.PreciseResults);
    state.PreciseComputation = true;
    EXPECT_TRUE(RunAdjustment(state, u).ok());
    EXPECT_TRUE(state.PreciseResults);
}

// Many observations spread over magnitudes, several blocks: the same bits
// whatever the number of threads.
TEST(PreciseFit, gives_the_same_bits_on_any_number_of_threads) {
    testing::MessageRecorder messages;
    testing::TempDir dir;
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::string text = "Πολλές\n2\n";
    char line[96];
    for (int i = 0; i < 3001; ++i) {
        std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g\n", 1000 + value(random),
                      value(random), value(random));
        text += line;
    }
    const std::string path = dir.Write("many.txt", text + "999, 0, 0\n");
    auto bits = [](const FitState& s) {
        std::vector<std::uint64_t> b;
        for (int k = 1; k <= kTermCount; ++k) {
            b.push_back(std::bit_cast<std::uint64_t>(s.Coefficients(k)));
            b.push_back(std::bit_cast<std::uint64_t>(s.CoefficientSigmas(k).real()));
        }
        for (std::size_t o = 1; o <= s.Residuals.size(); ++o)
            b.push_back(std::bit_cast<std::uint64_t>(s.Residuals(o)));
        b.push_back(std::bit_cast<std::uint64_t>(s.Sigma0));
        return b;
    };
    std::vector<std::uint64_t> first;
    for (int threads : {1, 2, 3, 8}) {
        SetAdjustmentThreads(threads);
        Diagnosis run;
        const FitState state = Precise(path, {1, 2, 3, 4, 5, 6, 7, 8, 15}, run);
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(state.PreciseResults);
        if (first.empty()) first = bits(state);
        EXPECT_EQ(bits(state), first) << threads << " threads";
    }
    SetAdjustmentThreads(0);
}

}  // namespace
}  // namespace polyfit

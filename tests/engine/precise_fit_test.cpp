// The precise computation against the exact least-squares fits of the data
// as the program reads them (tests/data/precise/references.txt and
// singular.txt, worked out in rational arithmetic by exact_fit.py there):
// data far from zero that the default refuses or gets wrong, nearly equal X,
// fewer distinct points than the whole power basis, near-exact fits,
// selections without the lower powers, X and Y terms, σ columns, and the
// certified sets; and the selections that no data can fit.

#include <bit>
#include <cstdint>
#include <fstream>
#include <optional>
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

// One line of references.txt or singular.txt: "name file terms | … | …".
struct Case {
    std::string name;
    std::string file;
    std::vector<int> terms;
    std::vector<std::string> parts;  // what follows the bars
};

struct Reference {
    Case c;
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

std::vector<Case> Cases(const std::string& name) {
    std::ifstream in(testing::DataPath("precise/" + name));
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            parts.push_back(line.substr(start, bar - start));
        parts.push_back(line.substr(start));
        Case c;
        std::istringstream head(parts.at(0));
        std::string terms;
        head >> c.name >> c.file >> terms;
        std::replace(terms.begin(), terms.end(), ',', ' ');
        for (double k : Numbers(terms)) c.terms.push_back(static_cast<int>(k));
        c.parts.assign(parts.begin() + 1, parts.end());
        cases.push_back(c);
    }
    return cases;
}

std::vector<Reference> References() {
    std::vector<Reference> references;
    for (Case& c : Cases("references.txt")) {
        Reference r;
        r.coefficients = Numbers(c.parts.at(0));
        r.sds = Numbers(c.parts.at(1));
        r.sigma0 = Numbers(c.parts.at(2)).at(0);
        r.c = std::move(c);
        references.push_back(r);
    }
    return references;
}

bool Certified(const Reference& r) { return r.c.file.rfind("../nist/", 0) == 0; }

FitState Fit(const std::string& path, const std::vector<int>& terms, bool precise,
             Diagnosis& run) {
    FitState state;
    state.InputPath = path;
    state.PreciseComputation = precise;
    testing::SelectTerms(state, {});
    for (int k : terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    run = RunAdjustment(state, u);
    return state;
}

FitState Fit(const Case& c, bool precise, Diagnosis& run) {
    return Fit(testing::DataPath("precise/" + c.file), c.terms, precise, run);
}

// The fewest right digits over the coefficients, the standard deviations
// and σ0.
double Worst(const FitState& state, const Reference& r) {
    double worst = testing::SignificantDigits(state.Sigma0, r.sigma0);
    for (std::size_t i = 0; i < r.c.terms.size(); ++i) {
        const int k = r.c.terms[i];
        worst = std::min(worst,
                         testing::SignificantDigits(state.Coefficients(k), r.coefficients[i]));
        worst = std::min(
            worst, testing::SignificantDigits(state.CoefficientSigmas(k).real(), r.sds[i]));
    }
    return worst;
}

std::string Trace(const Case& c) { return c.name + " " + std::to_string(c.terms.size()) + " terms"; }

// At least 14 right digits on the certified sets and 13 on the hard cases,
// for every coefficient, every standard deviation and σ0; and no warning,
// since those digits are certain. The estimate of the digits is never more
// than one above what was reached.
TEST(PreciseFit, gives_the_exact_least_squares_fit_to_the_expected_digits) {
    testing::MessageRecorder messages;
    const std::vector<Reference> references = References();
    ASSERT_EQ(references.size(), 32u);
    for (const Reference& r : references) {
        SCOPED_TRACE(Trace(r.c));
        Diagnosis run;
        const FitState state = Fit(r.c, true, run);
        ASSERT_TRUE(run.ok()) << (messages.texts().empty() ? "" : messages.texts().back());
        EXPECT_TRUE(state.PreciseResults);
        const double worst = Worst(state, r);
        EXPECT_GE(worst, Certified(r) ? 14.0 : 13.0);
        EXPECT_FALSE(LostDigits(run, state).has_value())
            << "estimated " << state.PreciseDigits << ", reached " << worst;
        EXPECT_LE(state.PreciseDigits, worst + 1.0) << "reached " << worst;
    }
}

// The default computation of the same data: never called singular, and
// either right to 9 digits or warning.
TEST(PreciseFit, the_default_either_keeps_nine_digits_or_warns) {
    testing::MessageRecorder messages;
    for (const Reference& r : References()) {
        SCOPED_TRACE(Trace(r.c));
        Diagnosis run;
        const FitState state = Fit(r.c, false, run);
        EXPECT_NE(run.problem, Problem::SingularSystem);
        if (run.ok() && !LostDigits(run, state).has_value()) {
            EXPECT_GE(Worst(state, r), 9.0);
        }
    }
}

// Data that no selection of these terms can fit are refused in both modes,
// naming the first term that the ones before it explain; the pivot that
// rounding loses first may be another's.
TEST(PreciseFit, refuses_truly_dependent_terms_and_names_the_first) {
    testing::MessageRecorder messages;
    const std::vector<Case> cases = Cases("singular.txt");
    ASSERT_EQ(cases.size(), 4u);
    for (const Case& c : cases) {
        for (bool precise : {false, true}) {
            SCOPED_TRACE(c.name + (precise ? " precise" : " default"));
            Diagnosis run;
            Fit(c, precise, run);
            EXPECT_EQ(run.problem, Problem::SingularSystem);
            EXPECT_EQ(run.term, std::stoi(c.parts.at(0)));
        }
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
        const FitState state = Fit(path, {1, 2, 3, 4, 5, 6, 7, 8, 15}, true, run);
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(state.PreciseResults);
        if (first.empty()) first = bits(state);
        EXPECT_EQ(bits(state), first) << threads << " threads";
    }
    SetAdjustmentThreads(0);
}

}  // namespace
}  // namespace polyfit

// The statistics of a fit against R's own numbers: every case's data is a
// file of tests/data/stats, every reference a line of r_reference.txt there,
// which tests/stats/r_reference.R wrote (its first lines give the command).
// Agreement is asked to 7 significant digits, or, for a number that is
// rounding noise about 0 (a coefficient of an exact fit), to 1e-12 of the
// largest number of its kind.

#include "stats/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "stats/distributions.h"
#include "tests/support/test_support.h"

namespace polyfit::stats {
namespace {

using polyfit::testing::DataPath;
using polyfit::testing::SignificantDigits;

using Numbers = std::vector<Value>;
using Reference = std::map<std::string, std::map<std::string, Numbers>>;

// The reference numbers by case name, then by key. The file is read once, on the first call, and
// later calls share the same map.
const Reference& R() {
    static const Reference reference = [] {
        Reference r;
        std::ifstream in(DataPath("stats/r_reference.txt"));
        // Runs inside the static's initialisation, so a file that can't be opened is reported
        // once. The map then stays empty, and lookups with at() throw for every case name.
        EXPECT_TRUE(in) << "no reference file";
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string name, key, word;
            words >> name >> key;
            // A line is a name, a key and any number of values. NA becomes an empty Value, which
            // keeps its place in the list so that the positions still match ours.
            Numbers& values = r[name][key];
            while (words >> word) values.push_back(word == "NA" ? Value() : Value(std::stod(word)));
        }
        return r;
    }();
    return reference;
}

// One fit to compare: `name` is both the key into the reference file and the test's name, `terms`
// are the ticked terms in ascending order, and `at` is the point to predict for, its second
// coordinate 0 where the fit uses one variable.
struct Case {
    const char* name;
    const char* file;
    std::vector<int> terms;
    double level = 0.95;
    bool absolute = false;
    PredictionPoint at;
};

// Lets googletest print a failing parameter by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// Fits a data file with exactly the given terms. All ticks are cleared first, and the size of
// `terms` is passed as the term count, so the list must hold no duplicates.
FitState Fitted(const std::string& file, const std::vector<int>& terms, bool precise = false) {
    FitState state;
    state.InputPath = DataPath("stats/" + file);
    state.PreciseComputation = precise;
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
    for (int k : terms) SetTermSelected(state, k, true);
    EXPECT_TRUE(RunAdjustment(state, static_cast<std::int16_t>(terms.size())).ok()) << file;
    return state;
}

// Compares `ours` with R's numbers under `key`, each as the header above asks.
void Agrees(const std::string& name, const std::string& key, const Numbers& ours) {
    const auto found = R().at(name).find(key);
    // A failed ASSERT leaves this function but not its caller, so the remaining keys of the case
    // are still compared.
    ASSERT_NE(found, R().at(name).end()) << name << " has no " << key;
    const Numbers& theirs = found->second;
    ASSERT_EQ(ours.size(), theirs.size()) << name << ' ' << key;
    // The scale for rounding noise is the largest magnitude in R's whole list, so each call must
    // pass numbers of one kind.
    double largest = 0.0;
    for (const Value& v : theirs)
        if (v) largest = std::max(largest, std::fabs(*v));
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::string where = name + ' ' + key + '[' + std::to_string(i) + ']';
        // Where R has NA, ours must be empty as well: a number in its place is a failure, not a
        // bonus.
        if (!theirs[i]) {
            EXPECT_FALSE(ours[i]) << where << ": R has no number, ours is " << *ours[i];
            continue;
        }
        // Has to stop the function, for the lines below dereference the value.
        ASSERT_TRUE(ours[i]) << where << ": R has " << *theirs[i] << ", ours none";
        // Tried before the digits, because noise about 0 shares none. With a largest coefficient
        // of 2 the allowance is 2e-12, so 1e-15 against -3e-16 passes though no digit agrees.
        if (std::fabs(*ours[i] - *theirs[i]) <= 1e-12 * largest) continue;
        EXPECT_GE(SignificantDigits(*ours[i], *theirs[i]), 7.0)
            << where << ": ours " << *ours[i] << ", R " << *theirs[i];
    }
}

// With a single number the scale is that number itself, so the allowance amounts to a relative
// 1e-12 and the seven digits decide nearly everything.
void Agrees(const std::string& name, const std::string& key, Value ours) {
    Agrees(name, key, Numbers{ours});
}

// Goes row by row; for a symmetric matrix that yields the same sequence as R's column order.
Numbers Flat(const std::vector<std::vector<Value>>& m) {
    // R writes a matrix by columns; ours are symmetric.
    Numbers flat;
    for (const auto& row : m) flat.insert(flat.end(), row.begin(), row.end());
    return flat;
}

// A missing interval becomes two empty values, not an empty list, so that it matches a pair of NA
// and passes the size check in Agrees.
Numbers Pair(const std::optional<Interval>& i) {
    if (!i) return {Value(), Value()};
    return {i->low, i->high};
}

class AgainstR : public ::testing::TestWithParam<Case> {};

// Fits one case and compares every group of statistics with the reference: coefficients, the whole
// fit, observations, the prediction, and the models built up term by term.
TEST_P(AgainstR, gives_Rs_numbers) {
    const Case& c = GetParam();
    const FitState state = Fitted(c.file, c.terms);
    StatisticsOptions options;
    options.level = c.level;
    options.absoluteSigma = c.absolute;
    options.at.push_back(c.at);
    const FitStatistics s = StatisticsOf(state, options);
    ASSERT_EQ(s.u, static_cast<int>(c.terms.size()));
    const std::string name = c.name;

    // Gathered into one list per quantity, in coefficient order, since Agrees compares whole lists
    // and takes its noise scale from them.
    Numbers value, sd, t, p, low, high;
    for (const CoefficientStatistics& k : s.coefficients) {
        value.push_back(k.value);
        sd.push_back(k.sd);
        t.push_back(k.t);
        p.push_back(k.p);
        low.push_back(Pair(k.interval)[0]);
        high.push_back(Pair(k.interval)[1]);
    }
    Agrees(name, "value", value);
    Agrees(name, "sd", sd);
    Agrees(name, "t", t);
    Agrees(name, "p", p);
    Agrees(name, "ci_low", low);
    Agrees(name, "ci_high", high);
    Agrees(name, "sigma0", s.sigma0);
    Agrees(name, "r2", s.r2);
    Agrees(name, "r2_adjusted", s.r2Adjusted);
    Agrees(name, "f", s.f);
    Agrees(name, "f_p", s.fP);
    Agrees(name, "log_likelihood", s.logLikelihood);
    Agrees(name, "aic", s.aic);
    Agrees(name, "bic", s.bic);
    Agrees(name, "covariance", Flat(s.covariance));
    // R gives no correlation without residual freedom, for its covariance
    // is then NaN; the correlation of the estimates depends on the design
    // alone, so ours is given all the same.
    if (s.dof > 0) Agrees(name, "correlation", Flat(s.correlation));

    Numbers leverage, standardized, cooks;
    for (const ObservationStatistics& o : s.observations) {
        leverage.push_back(o.leverage);
        standardized.push_back(o.standardized);
        cooks.push_back(o.cooks);
    }
    Agrees(name, "leverage", leverage);
    Agrees(name, "standardized", standardized);
    Agrees(name, "cooks", cooks);

    // One point was asked for, so one prediction must come back; the line below indexes it.
    ASSERT_EQ(s.predictions.size(), 1u);
    const Prediction& at = s.predictions[0];
    Agrees(name, "predicted", at.value);
    // Where the reference holds no standard deviation for the prediction, ours must give neither
    // it nor the two intervals, while the predicted value above is compared in either case.
    if (R().at(name).count("predicted_sd")) {
        Agrees(name, "predicted_sd", at.sd);
        Agrees(name, "confidence", Pair(at.confidence));
        Agrees(name, "prediction", Pair(at.prediction));
    } else {
        EXPECT_FALSE(at.sd);
        EXPECT_FALSE(at.confidence);
        EXPECT_FALSE(at.prediction);
    }
    // Some cases carry a second reference for the same two intervals, and ours must agree with
    // both.
    if (R().at(name).count("confidence_r")) {
        Agrees(name, "confidence_r", Pair(at.confidence));
        Agrees(name, "prediction_r", Pair(at.prediction));
    }

    // One model for each term, each adding the next to those before: terms 1, 2, 5 give {1}, {1,
    // 2} and {1, 2, 5}.
    ASSERT_EQ(s.models.size(), c.terms.size());
    for (std::size_t k = 0; k < s.models.size(); ++k) {
        const ModelStep& m = s.models[k];
        const std::string model = "model" + std::to_string(k + 1) + "_";
        EXPECT_EQ(m.u, static_cast<int>(k + 1));
        EXPECT_EQ(m.terms, std::vector<int>(c.terms.begin(), c.terms.begin() + k + 1));
        Agrees(name, model + "sigma0", m.sigma0);
        Agrees(name, model + "r2_adjusted", m.r2Adjusted);
        Agrees(name, model + "aic", m.aic);
        Agrees(name, model + "bic", m.bic);
        // This probability belongs to the step from the model before, so the first model must have
        // none.
        if (k > 0) {
            Agrees(name, model + "f_p", m.fP);
        } else {
            EXPECT_FALSE(m.fP);
        }
    }
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores. Some cases share a file and differ in level, in
// `absolute` or in terms, which separates the effect of each setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgainstR,
    ::testing::Values(
        Case{"pendulum_parabola", "pendulum.obs", {1, 2, 5}, 0.95, false, {1.5, 0}},
        Case{"pendulum_parabola_99", "pendulum.obs", {1, 2, 5}, 0.99, false, {1.5, 0}},
        Case{"pendulum_without_constant", "pendulum.obs", {2, 5}, 0.95, false, {1.5, 0}},
        Case{"pendulum_constant_and_square", "pendulum.obs", {1, 5}, 0.95, false, {0.7, 0}},
        Case{"pendulum_cubic", "pendulum.obs", {1, 2, 5, 7}, 0.95, false, {0.9, 0}},
        Case{"outlier_line", "outlier.obs", {1, 2}, 0.95, false, {6.5, 0}},
        Case{"weighted_line", "weighted.obs", {1, 2}, 0.95, false, {2.5, 0}},
        Case{"weighted_line_absolute", "weighted.obs", {1, 2}, 0.95, true, {2.5, 0}},
        Case{"weighted_parabola_90", "weighted.obs", {1, 2, 5}, 0.90, false, {7, 0}},
        Case{"surface", "surface.obs", {1, 2, 3, 4}, 0.95, false, {1.5, 0.5}},
        Case{"surface_without_constant", "surface.obs", {2, 3, 4}, 0.95, false, {1.5, 0.5}},
        Case{"three_points", "three.obs", {1, 2}, 0.95, false, {2.5, 0}},
        Case{"two_points", "two.obs", {1, 2}, 0.95, false, {1.5, 0}},
        Case{"far_from_zero", "collinear.obs", {1, 2}, 0.95, false, {10.5, 0}},
        Case{"constant_only", "three.obs", {1}, 0.95, false, {2, 0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// keptModel is an index from 0 into the models: for terms 1, 2, 5 index 1 is {1, 2}, the line. The
// same index for the two-term fit is its last model, hence the different reason. Two points on two
// terms leave no freedom to judge by.
TEST(FitStatistics, keeps_the_line_when_the_square_adds_nothing) {
    const FitStatistics s = StatisticsOf(Fitted("pendulum.obs", {1, 2, 5}));
    EXPECT_EQ(s.keptModel, 1);
    EXPECT_EQ(s.keptReason, ModelReason::LastAddedHelps);
    const FitStatistics line = StatisticsOf(Fitted("pendulum.obs", {1, 2}));
    EXPECT_EQ(line.keptModel, 1);
    EXPECT_EQ(line.keptReason, ModelReason::AllTermsHelp);
    EXPECT_EQ(StatisticsOf(Fitted("pendulum.obs", {1})).keptReason, ModelReason::OnlyModel);
    EXPECT_EQ(StatisticsOf(Fitted("two.obs", {1, 2})).keptReason, ModelReason::Undetermined);
}

// `marked` holds positions in `observations`, while `row` is the observation's own number; the two
// must not be interchanged.
TEST(FitStatistics, marks_the_outlier_by_its_row) {
    const FitStatistics s = StatisticsOf(Fitted("outlier.obs", {1, 2}));
    ASSERT_EQ(s.marked.size(), 1u);
    const ObservationStatistics& o = s.observations[s.marked[0]];
    EXPECT_EQ(o.row, 6);
    EXPECT_TRUE(o.influential);
    EXPECT_TRUE(o.largeResidual);
    EXPECT_GT(*o.standardized, 3.0);
}

// When every x lies far to one side of zero, a steeper slope is offset by a lower constant, so the
// two estimates are correlated close to -1. The pair is named by numbers from 1, not by indices
// from 0.
TEST(FitStatistics, warns_of_coefficients_the_data_cannot_tell_apart) {
    const FitStatistics far = StatisticsOf(Fitted("collinear.obs", {1, 2}));
    ASSERT_EQ(far.strongCorrelations.size(), 1u);
    EXPECT_EQ(far.strongCorrelations[0].first, 1);
    EXPECT_EQ(far.strongCorrelations[0].second, 2);
    EXPECT_LT(far.strongCorrelations[0].correlation, -0.99);
    EXPECT_TRUE(StatisticsOf(Fitted("weighted.obs", {1, 2})).strongCorrelations.empty());
}

// Two prediction points are requested so that the prediction work is covered by the comparison as
// well.
TEST(FitStatistics, leave_the_fit_state_as_it_was) {
    const FitState state = Fitted("weighted.obs", {1, 2, 5});
    const FitState before = state;
    StatisticsOptions options;
    options.at = {{1.0, 0.0}, {2.0, 0.0}};
    (void)StatisticsOf(state, options);
    EXPECT_TRUE(state == before);
}

// Predict must also cope with empty statistics, returning no value.
TEST(FitStatistics, of_no_completed_run_are_empty) {
    const FitStatistics s = StatisticsOf(FitState{});
    EXPECT_EQ(s.n, 0);
    EXPECT_TRUE(s.coefficients.empty());
    EXPECT_TRUE(s.observations.empty());
    EXPECT_FALSE(Predict(FitState{}, s, 1.0, 0.0).value);
}

// Term 5 is ticked after the run, so the ticks say three terms while the fit has two; the
// statistics must follow the fit.
TEST(FitStatistics, take_the_terms_of_the_run_not_the_ticks_since) {
    FitState state = Fitted("pendulum.obs", {1, 2});
    SetTermSelected(state, 5, true);
    EXPECT_EQ(StatisticsOf(state).u, 2);
}

// The option takes effect only when the data has a σ column; otherwise the kind stays Scaled
// although absolute was requested.
TEST(FitStatistics, say_which_sd_they_give) {
    const FitState weighted = Fitted("weighted.obs", {1, 2});
    StatisticsOptions absolute;
    absolute.absoluteSigma = true;
    EXPECT_EQ(StatisticsOf(weighted).sigmaKind, SigmaKind::Scaled);
    EXPECT_EQ(StatisticsOf(weighted, absolute).sigmaKind, SigmaKind::Absolute);
    // Without a σ column the 1s are nobody's measurement: nothing changes.
    EXPECT_EQ(StatisticsOf(Fitted("pendulum.obs", {1, 2}), absolute).sigmaKind, SigmaKind::Scaled);
}

TEST(FitStatistics, predict_with_the_sigma_a_student_gives) {
    const FitState state = Fitted("weighted.obs", {1, 2});
    const FitStatistics s = StatisticsOf(state);
    const Prediction typical = Predict(state, s, 2.5, 0.0);
    // Without a given σ the new observation gets the root mean square of the file's six: √(0.59 /
    // 6), about 0.314.
    EXPECT_NEAR(typical.newSigma, std::sqrt((0.01 + 0.04 + 0.04 + 0.09 + 0.16 + 0.25) / 6), 1e-15);
    // The σ of a new observation bears on the prediction interval alone. The value and the
    // confidence interval describe the fitted curve and must not move, while the prediction
    // interval narrows as σ falls from 0.314 to 0.01.
    const Prediction better = Predict(state, s, 2.5, 0.0, 0.01);
    EXPECT_EQ(better.newSigma, 0.01);
    EXPECT_EQ(*better.value, *typical.value);
    EXPECT_EQ(better.confidence->low, typical.confidence->low);
    EXPECT_LT(better.prediction->high - better.prediction->low,
              typical.prediction->high - typical.prediction->low);
    // Without σ a new observation has the scatter of the old ones: σ0.
    const FitState plain = Fitted("pendulum.obs", {1, 2});
    // The 0.01 passed in is set aside here, and the relative σ stays 1.
    EXPECT_EQ(Predict(plain, StatisticsOf(plain), 1.0, 0.0, 0.01).newSigma, 1.0);
}

// The precise computation far from zero, where the normal equations of the
// raw values lose every digit: the statistics come from its own fit and
// keep their digits, the same as those of the data moved to zero.
TEST(FitStatistics, of_the_precise_computation_keep_their_digits_far_from_zero) {
    // The same ten y values at x = 0 to 9 and at x = 1000000 to 1000009. With a squared term the
    // raw normal equations would sum x⁴, about 1e25, far beyond the sixteen or so digits of a
    // double.
    testing::TempDir folder;
    std::string near = "N\n1\n", far = "F\n1\n";
    const double ys[] = {1.3, 2.1, 2.8, 4.2, 4.9, 6.1, 7.2, 7.8, 9.1, 10.2};
    for (int i = 0; i < 10; ++i) {
        near += std::to_string(i) + ", " + std::to_string(ys[i]) + "\n";
        far += std::to_string(1000000 + i) + ", " + std::to_string(ys[i]) + "\n";
    }
    near += "999, 0\n";
    far += "999, 0\n";
    // Each data set goes to a file of its own name in the shared folder, and both are fitted with
    // the constant, the linear and the squared term.
    auto fit = [&](const std::string& name, const std::string& bytes) {
        FitState state;
        state.InputPath = folder.Write(name, bytes);
        state.PreciseComputation = true;
        for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, k == 1 || k == 2 || k == 5);
        EXPECT_TRUE(RunAdjustment(state, 3).ok());
        return state;
    };
    const FitState a = fit("near.obs", near);
    const FitState b = fit("far.obs", far);
    // Makes sure the far fit really has precise results; without them the comparisons below would
    // test something else.
    ASSERT_TRUE(b.PreciseResults);
    StatisticsOptions at;
    at.at = {{4.5, 0.0}};
    StatisticsOptions atFar;
    // The same place on the curve as 4.5 in the unshifted data.
    atFar.at = {{1000004.5, 0.0}};
    const FitStatistics sa = StatisticsOf(a, at);
    const FitStatistics sb = StatisticsOf(b, atFar);
    EXPECT_TRUE(sb.precise);
    // Only quantities that a shift of x leaves unchanged are compared. The squared coefficient,
    // index 2, keeps its value and p, whereas the constant and the linear coefficient change with
    // the origin and are left out.
    EXPECT_GE(SignificantDigits(*sb.r2, *sa.r2), 9.0);
    EXPECT_GE(SignificantDigits(*sb.aic, *sa.aic), 9.0);
    EXPECT_GE(SignificantDigits(*sb.coefficients[2].p, *sa.coefficients[2].p), 7.0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_GE(SignificantDigits(*sb.observations[i].leverage, *sa.observations[i].leverage),
                  9.0);
        EXPECT_GE(SignificantDigits(*sb.observations[i].cooks, *sa.observations[i].cooks), 7.0);
    }
    EXPECT_GE(SignificantDigits(*sb.predictions[0].sd, *sa.predictions[0].sd), 9.0);
    EXPECT_GE(SignificantDigits(*sb.models[2].fP, *sa.models[2].fP), 7.0);
}

// The distributions against the printed tables.
TEST(Distributions, give_the_tables_values) {
    struct Row {
        double q;
        int dof;
        double t;
    };
    for (const Row& r : {Row{0.975, 1, 12.706}, Row{0.975, 5, 2.571}, Row{0.975, 10, 2.228},
                         Row{0.995, 10, 3.169}, Row{0.95, 20, 1.725}, Row{0.975, 120, 1.980}}) {
        // The tables print three decimals, so half a unit of the last is allowed.
        EXPECT_NEAR(StudentQuantile(r.q, r.dof), r.t, 0.0005) << r.q << ' ' << r.dof;
        // The inverse direction: a quantile at q leaves 1 - q in each tail, so q = 0.975 must give
        // back 0.05 for both together.
        EXPECT_NEAR(StudentTwoSidedP(r.t, r.dof), 2 * (1 - r.q), 2e-4) << r.q << ' ' << r.dof;
    }
    EXPECT_NEAR(NormalQuantile(0.975), 1.959964, 5e-7);
    EXPECT_NEAR(NormalTwoSidedP(1.959964), 0.05, 1e-7);
    // F(0.95; d1, d2): 161.4 for (1, 1), 4.96 for (1, 10), 3.33 for (5, 10).
    EXPECT_NEAR(FUpperP(161.45, 1, 1), 0.05, 1e-4);
    // Three decimals instead of the tables' two, since a value rounded to 4.96 would move the
    // probability by more than the 1e-4 allowed.
    EXPECT_NEAR(FUpperP(4.965, 1, 10), 0.05, 1e-4);
    EXPECT_NEAR(FUpperP(3.326, 5, 10), 0.05, 1e-4);
    // Zero degrees of freedom and a negative F have no meaning, and the answer is NaN rather than
    // a plausible number.
    EXPECT_TRUE(std::isnan(StudentQuantile(0.975, 0)));
    EXPECT_TRUE(std::isnan(FUpperP(-1.0, 1, 1)));
}

}  // namespace
}  // namespace polyfit::stats

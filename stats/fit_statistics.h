#pragma once

// What a completed fit means, each number as R defines it for
// lm(..., weights = 1/σ²): t, p and the interval of every coefficient, R²,
// F, the log-likelihood, AIC and BIC, the covariance and correlation
// matrices, the influence of every observation, predictions with their
// intervals and the chain of models of the first k selected terms.
//
// Use, after a completed RunAdjustment (default or precise):
//
//   polyfit::stats::StatisticsOptions options;       // level 0.95, σ scaled by σ0
//   options.level = 0.99;
//   options.at.push_back({1.5, 0.0});                 // predictions, if any
//   const polyfit::stats::FitStatistics s = polyfit::stats::StatisticsOf(state, options);
//   for (const auto& c : s.coefficients) if (c.p) use(*c.p);   // nullopt: not defined
//   const auto p = polyfit::stats::Predict(state, s, 1.5, 0.0);  // the window's X₀ field
//
// Every number that is not defined (R² without residual freedom, p with
// ν = 0, a standardized residual of an observation with leverage 1) is an
// empty optional, never a number made up. The statistics never change the
// fit state: they are computed beside the run's results, from the run's
// own N⁻¹, coefficients and residuals (the precise computation's when the
// run was precise), in time linear in the number of observations.

#include <optional>
#include <string>
#include <vector>

#include "engine/fit_state.h"
#include "stats/chi_square.h"

namespace polyfit::stats {

using Value = std::optional<double>;

struct PredictionPoint {
    double x = 0.0;
    double y = 0.0;  // read only when the file has two variables (Iopt = 2)
};

struct StatisticsOptions {
    // The confidence level of every interval: 0.90, 0.95 or 0.99 (any value
    // strictly between 0 and 1 works). Also 1 − level is the significance
    // level of the model chain's F-tests.
    double level = 0.95;
    // With a σ column: the σ are absolute («τα σ είναι απόλυτα»), so the
    // standard deviations are √(N⁻¹)ₖₖ, not scaled by σ0, and the intervals
    // come from the normal distribution. Without a σ column it changes
    // nothing (the 1s are nobody's measurement).
    bool absoluteSigma = false;
    // The σ of a new observation, for prediction intervals of a fit with a
    // σ column; nothing: the quadratic mean √(Σσ²/n) of the file's σ, a new
    // measurement as good as a typical one of the file. Without a σ column
    // a new observation has σ0's scatter, as in R.
    std::optional<double> newSigma;
    // Where to predict; the results are FitStatistics::predictions, in order.
    std::vector<PredictionPoint> at;
};

// Which standard deviation a number was computed with.
enum class SigmaKind {
    Scaled,    // σ0·√(N⁻¹)ₖₖ, R's: the scatter of the data sets the scale
    Absolute,  // √(N⁻¹)ₖₖ: the file's σ taken as known; normal intervals
};

struct Interval {
    double low = 0.0;
    double high = 0.0;
};

struct CoefficientStatistics {
    int term = 0;  // 1 … 15: A1 … A15
    double value = 0.0;
    Value sd;  // see FitStatistics::sigmaKind
    Value t;   // value/sd (a z with absolute σ)
    Value p;   // two-sided, Student's t with ν = n − u (normal with absolute σ)
    std::optional<Interval> interval;  // value ± quantile(1 − α/2)·sd
};

struct ObservationStatistics {
    int row = 0;  // the observation's number, 1 … n in file order
    double x = 0.0;
    double y = 0.0;  // meaningful when twoVariables
    double observed = 0.0;
    double fitted = 0.0;
    double residual = 0.0;       // observed − fitted, unweighted, as the run's
    Value leverage;              // R's hatvalues: w·aᵀN⁻¹a
    Value standardized;          // R's rstandard (with 1 in place of σ0 when absolute)
    Value cooks;                 // R's cooks.distance
    bool largeResidual = false;  // |standardized| > 3
    bool influential = false;    // Cook's distance > 4/n
    bool marked() const { return largeResidual || influential; }
};

struct Prediction {
    double x = 0.0;
    double y = 0.0;
    Value value;                         // f(x, y)
    Value sd;                            // standard error of f(x, y), R's se.fit
    std::optional<Interval> confidence;  // of the mean, R's interval = "confidence"
    std::optional<Interval> prediction;  // of a new observation, "prediction"
    double newSigma = 1.0;               // the σ of a new observation used (weighted fits)
};

// The model of the first k selected terms in term order (k = 1 … u).
struct ModelStep {
    std::vector<int> terms;  // term numbers
    int u = 0;
    int dof = 0;  // n − u
    Value sigma0;
    Value r2Adjusted;
    Value aic;
    Value bic;
    Value fP;  // R's anova of this model against the one before; none for the first
};

// Why the chain keeps the model it keeps.
enum class ModelReason {
    OnlyModel,       // one selected term: nothing to compare
    LastAddedHelps,  // every later term's F-test says it adds nothing
    AllTermsHelp,    // the last term still helps: keep everything
    NoTermHelps,     // no added term helps: the first model
    Undetermined,    // no residual freedom for the tests
};

struct CorrelatedPair {
    int first = 0;  // term numbers
    int second = 0;
    double correlation = 0.0;  // beyond ±0.99
};

struct FitStatistics {
    int n = 0;
    int u = 0;
    int dof = 0;                // ν = n − u
    bool twoVariables = false;  // Iopt = 2
    bool weighted = false;      // the file gave a σ column
    bool precise = false;       // from the precise computation
    double level = 0.95;
    SigmaKind sigmaKind = SigmaKind::Scaled;
    Value sigma0;  // none when ν = 0

    std::vector<CoefficientStatistics> coefficients;  // selected terms in order

    bool centred = false;  // A1 in the model: R² about the (weighted) mean
    Value r2;
    Value r2Adjusted;
    Value f;  // against the constant, or against zero without A1
    int fNumeratorDof = 0;
    int fDenominatorDof = 0;
    Value fP;
    Value logLikelihood;  // R's logLik for lm
    Value aic;
    Value bic;

    // u × u, in the order of `coefficients`.
    std::vector<std::vector<Value>> covariance;
    std::vector<std::vector<Value>> correlation;
    std::vector<CorrelatedPair> strongCorrelations;  // |r| > 0.99, each pair once

    std::vector<ObservationStatistics> observations;  // file order
    std::vector<int> marked;  // indices into `observations` of the marked ones

    std::vector<Prediction> predictions;  // at StatisticsOptions::at

    std::vector<ModelStep> models;  // k = 1 … u
    int keptModel = 0;              // index into `models`: the smallest the data support
    ModelReason keptReason = ModelReason::OnlyModel;

    std::optional<ChiSquare> chiSquare;  // with a σ column

    // For Predict: the triangle T with N⁻¹ = T·Tᵀ (T upper, packed by
    // columns), the options' σ of a new observation, and the precise model.
    std::vector<double> inverseFactor;
    double defaultNewSigma = 1.0;
    // The columns T belongs to: the selected terms themselves, or, when
    // every lower power of each selected term is selected too, products of
    // Chebyshev polynomials of (x − centreX)/scaleX and (y − centreY)/scaleY,
    // which span the same polynomials and keep far more digits away from 0.
    bool chebyshevColumns = false;
    double centreX = 0.0, scaleX = 1.0, centreY = 0.0, scaleY = 1.0;
};

// The statistics of the completed fit in `state`. A state without a
// completed run gives n = 0 and nothing else.
FitStatistics StatisticsOf(const FitState& state, const StatisticsOptions& options = {});

// The prediction at (x, y) (y read with two variables) of the fit whose
// statistics are `s`; `newSigma` overrides the σ of a new observation.
Prediction Predict(const FitState& state, const FitStatistics& s, double x, double y,
                   std::optional<double> newSigma = std::nullopt);

// Whether the level is one the program offers: 0.90, 0.95 or 0.99.
bool OfferedLevel(double level);

}  // namespace polyfit::stats

#pragma once

// The one program-wide record of a fit. Every part of the program reads and
// writes these fields directly; the application owns exactly one instance for
// the whole process and nothing of it is ever saved.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/one_based.h"
#include "engine/precise_model.h"
#include "engine/slot_value.h"
#include "engine/terms.h"
#include "problems/diagnosis.h"

namespace polyfit {

constexpr int kYTermCount = 7;
constexpr std::int16_t kInputFlag = 1;   // element of FileChosen for the input file
constexpr std::int16_t kOutputFlag = 2;  // element of FileChosen for the output file

struct FitState {
    // Positions 1 … u: the design values of the observation being worked on;
    // after the solve, the standard deviations of the u unknowns.
    OneBasedArray<double, kTermCount> DesignRow;
    // The u × u normal matrix, lower triangle packed by rows (PackedIndex).
    OneBasedArray<double, kPackedCapacity> NormalMatrix;
    OneBasedArray<double, kTermCount> NormalVector;
    // Indexed by term number, selected or not.
    OneBasedArray<double, kTermCount> Coefficients;
    OneBasedVector<double> ObservationSigmas;
    // The file gave every observation's σ in a column of its own ("Iopt, σ");
    // otherwise each σ is 1.
    bool SigmaColumn = false;
    OneBasedVector<double> Residuals;
    // n × 3 when Iopt = 2 (X, Y, dxy), n × 2 otherwise (X, dx).
    ObservationMatrix ObservationTable;
    double ObservationValue = 0.0;
    double Sigma0 = 0.0;
    double Sigma0Squared = 0.0;
    // The 1-norm condition number of the scaled normal matrix of the last
    // completed run, and whether one of its terms involves Y: what the
    // warning about lost digits says.
    double ConditionNumber = 0.0;
    bool InvolvesY = false;
    // ‖observed/σ‖ / ‖residual/σ‖ of the last completed run, at least 1 (1
    // when every residual is 0): the residuals are differences of values this
    // many times larger, and lose the digits of this ratio to cancellation.
    double ResidualCancellation = 1.0;
    // With a σ column: the lines of the file's first smallest and largest σ
    // (0 when unknown), and, when the warning about lost digits owes them to
    // the σ's spread rather than to X, those extremes.
    std::int64_t SmallestSigmaLine = 0, LargestSigmaLine = 0;
    std::optional<SigmaSpread> SigmaSpreadCause = std::nullopt;
    // The precise computation was asked for (the window's check box
    // «Ακριβής υπολογισμός», polyfit-batch --precise); whether the results
    // above came from it, and how many of their significant digits it
    // leaves trustworthy.
    bool PreciseComputation = false;
    bool PreciseResults = false;
    // It was asked for and could not be made: the results are the
    // default's.
    bool PreciseFailed = false;
    double PreciseDigits = 15.0;
    // With PreciseResults: the fit in the form that evaluates it precisely.
    PreciseModel PreciseFit;
    OneBasedArray<SlotValue, kTermCount> CoefficientSigmas;
    std::int32_t Iopt = 0;
    // 2 = selected, 0 = not; every test compares with kSelected.
    OneBasedArray<std::int32_t, kTermCount> TermSelection;
    std::int32_t ObservationIndex = 0;
    std::int16_t SolverMode = 0;
    OneBasedArray<std::int16_t, kYTermCount> YTermList;
    std::int16_t ObservationCount = 0;
    std::string Title;  // UTF-8
    std::string InputPath;
    std::string OutputPath;
    // Element 1: an input file was chosen; element 2: an output file was chosen.
    OneBasedArray<bool, 2> FileChosen;

    bool InputChosen() const { return FileChosen(kInputFlag); }
    bool OutputChosen() const { return FileChosen(kOutputFlag); }

    friend bool operator==(const FitState&, const FitState&) = default;
};

// The columns of ObservationTable, as the run, the picture and the table all
// read them. X is column 1. The observed value is column 3 when Iopt = 2
// (X, Y, dxy) and column 2 otherwise (X, dx). Y, the value the Y terms take,
// is column 2 whatever Iopt: the file's Y when Iopt = 2; for any other Iopt
// but 1, which refuses Y terms, the observed value itself, so that a fit of
// A3 to such a file gives A3 = 1 and no residual.
constexpr int kXColumn = 1;
constexpr int YColumn(std::int32_t /*iopt*/) { return 2; }
constexpr int ObservedColumn(std::int32_t iopt) { return iopt == 2 ? 3 : 2; }

// The terms that involve Y, in the order the Y-term check walks them.
constexpr std::int16_t kYTerms[kYTermCount] = {3, 4, 6, 8, 10, 12, 14};

// u: how many terms are selected (entries equal to 2).
std::int16_t CountSelectedTerms(const FitState& state);

// Whether a selected term involves Y.
bool SelectionInvolvesY(const FitState& state);

// Stores 2 or 0 for term k as its check box is now ticked or not.
void SetTermSelected(FitState& state, int k, bool ticked);

// What the main window does on load: coefficients 0, no file chosen.
void ResetOnLoad(FitState& state);

}  // namespace polyfit

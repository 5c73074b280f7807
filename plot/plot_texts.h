#pragma once

// The Greek texts of the picture and of its table.

#include <string_view>

namespace polyfit::plot {

inline constexpr std::string_view kUntitled = "(χωρίς τίτλο)";
inline constexpr std::string_view kResidualsAxis = "υπόλοιπα";
inline constexpr std::string_view kFittedAxis = "προσαρμοσμένο f(X, Y)";
inline constexpr std::string_view kObservedTwoAxis = "παρατηρημένο dxy";
inline constexpr std::string_view kObservationNumberAxis = "αριθμός παρατήρησης";
inline constexpr std::string_view kLegendObservations = "παρατηρήσεις";
inline constexpr std::string_view kLegendCurve = "προσαρμογή f(X)";
inline constexpr std::string_view kLegendEquality = "ισότητα dxy = f(X, Y)";
inline constexpr std::string_view kFileCaption = "Αρχείο: ";
inline constexpr std::string_view kTermsCaption = "όροι ";
// The fit came from the precise computation.
inline constexpr std::string_view kPreciseCaption = "ακριβής υπολογισμός";
// It was asked for and could not be made: the fit is the default's.
inline constexpr std::string_view kPreciseFailedCaption =
    "ο ακριβής υπολογισμός δεν έγινε: αποτελέσματα του συνηθισμένου";
inline constexpr std::string_view kObservationCaption = "Παρατήρηση ";
inline constexpr std::string_view kObservedCaption = "παρατηρημένο ";
inline constexpr std::string_view kFittedCaption = "προσαρμοσμένο ";
inline constexpr std::string_view kResidualCaption = "υπόλοιπο";
// The table's column heads.
inline constexpr std::string_view kNumberColumn = "α/α";
inline constexpr std::string_view kResidualColumn = "υπόλοιπο";
// With the file's σ: the residual in units of its σ.
inline constexpr std::string_view kNormalisedResidualColumn = "υπόλοιπο/σ";

}  // namespace polyfit::plot

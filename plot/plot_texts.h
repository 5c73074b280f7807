#pragma once

// The Greek texts of the picture and of its table.

#include <string_view>

namespace polyfit::plot {

inline constexpr std::string_view kUntitled = "(χωρίς τίτλο)";
inline constexpr std::string_view kResidualsAxis = "υπόλοιπα";
inline constexpr std::string_view kFittedAxis = "προσαρμοσμένο f(X, Y)";
inline constexpr std::string_view kObservedTwoAxis = "παρατηρημένο dxy";
// Before the name the observed column was given, «h (m)».
inline constexpr std::string_view kObservedTwoPrefix = "παρατηρημένο ";
inline constexpr std::string_view kObservationNumberAxis = "αριθμός παρατήρησης";
inline constexpr std::string_view kLegendObservations = "παρατηρήσεις";
inline constexpr std::string_view kLegendCurve = "προσαρμογή f(X)";
inline constexpr std::string_view kLegendEquality = "ισότητα dxy = f(X, Y)";
// The bands and the observations the statistics mark; the level follows.
inline constexpr std::string_view kLegendConfidence = "ζώνη εμπιστοσύνης ";
inline constexpr std::string_view kLegendPrediction = "ζώνη πρόβλεψης ";
inline constexpr std::string_view kLegendMarked = "σημειωμένες παρατηρήσεις";
// The views of the residuals.
inline constexpr std::string_view kAgainstFittedHeading =
    "Υπόλοιπα ως προς τις προσαρμοσμένες τιμές";
inline constexpr std::string_view kQuantilesHeading =
    "Κανονικό διάγραμμα Q-Q: τυποποιημένα υπόλοιπα ως προς τα ποσοστημόρια της κανονικής "
    "κατανομής";
inline constexpr std::string_view kFittedValueAxis = "προσαρμοσμένη τιμή";
inline constexpr std::string_view kTheoreticalQuantileAxis = "ποσοστημόριο της κανονικής";
inline constexpr std::string_view kStandardizedAxis = "τυποποιημένα υπόλοιπα";
inline constexpr std::string_view kNoViewPoints =
    "Δεν ορίζονται: η προσαρμογή δεν έχει βαθμούς ελευθερίας.";
inline constexpr std::string_view kFileCaption = "Αρχείο: ";
// In the file's place, for observations typed or pasted into «Δεδομένα» and
// saved nowhere yet.
inline constexpr std::string_view kNoSourceFile = "«Δεδομένα» χωρίς αρχείο";
inline constexpr std::string_view kTermsCaption = "όροι ";
// Under a model written about the middle of the data.
inline constexpr std::string_view kCentredNoteX =
    "Η εξίσωση είναι γραμμένη γύρω από το μέσο των δεδομένων: με δυνάμεις του ίδιου του X οι "
    "συντελεστές θα ήθελαν περισσότερα ψηφία από όσα κρατά ένας πραγματικός αριθμός για να "
    "σχεδιάζουν την καμπύλη.";
inline constexpr std::string_view kCentredNoteXY =
    "Η εξίσωση είναι γραμμένη γύρω από το μέσο των δεδομένων: με δυνάμεις των ίδιων των X και "
    "Y οι συντελεστές θα ήθελαν περισσότερα ψηφία από όσα κρατά ένας πραγματικός αριθμός για "
    "να σχεδιάζουν την καμπύλη.";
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

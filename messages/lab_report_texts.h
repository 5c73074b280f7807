#pragma once

// The Greek of the lab report, the PDF that a student hands in.

#include <string_view>

namespace polyfit {

inline constexpr std::string_view kLabReportHeading = "Αναφορά εργαστηρίου";
inline constexpr std::string_view kLabDateCaption = "Ημερομηνία: ";
inline constexpr std::string_view kLabFileCaption = "Αρχείο δεδομένων: ";
inline constexpr std::string_view kLabProgramCaption = "Πρόγραμμα: ";
inline constexpr std::string_view kLabModelHeading = "Μοντέλο";
inline constexpr std::string_view kLabCoefficientsNote =
    "Κάθε συντελεστής με την τυπική του απόκλιση: η αβεβαιότητα με δύο σημαντικά ψηφία, η "
    "τιμή στο ίδιο δεκαδικό ψηφίο.";
inline constexpr std::string_view kLabFitHeading = "Ποιότητα της προσαρμογής";
inline constexpr std::string_view kLabSigma0Caption = "Variance Factor σ0 = ";
inline constexpr std::string_view kLabCountsCaption = "παρατηρήσεις n = ";
inline constexpr std::string_view kLabTermsCaption = "όροι u = ";
inline constexpr std::string_view kLabRedundancyCaption = "βαθμοί ελευθερίας r = n − u = ";
inline constexpr std::string_view kLabNoSigmaNote =
    "Το αρχείο δεν δίνει τυπικές αποκλίσεις σ: κάθε μέτρηση μετρά με σ = 1 και το σ0 είναι "
    "η τυπική απόκλιση μιας μέτρησης.";
inline constexpr std::string_view kLabIntervalsNote =
    "Σε παρένθεση το διάστημα εμπιστοσύνης κάθε συντελεστή: με αυτή την πιθανότητα περιέχει "
    "την αληθινή τιμή, αν το μοντέλο είναι σωστό.";
inline constexpr std::string_view kLabModelsHeading = "Ποιο μοντέλο να κρατήσεις";
inline constexpr std::string_view kLabPictureHeading = "Γράφημα";
inline constexpr std::string_view kLabTableHeading = "Πίνακας παρατηρήσεων";
inline constexpr std::string_view kLabTableContinued = " (συνέχεια)";
inline constexpr std::string_view kLabStudentCaption = "Φοιτητής/τμήμα: ";
// With the file's σ the program scales the deviations by σ0: the σ give the
// measurements' relative weights, their scale comes from the scatter.
inline constexpr std::string_view kLabScaledNote =
    "Με τα σ του αρχείου, οι τυπικές αποκλίσεις των συντελεστών είναι πολλαπλασιασμένες με "
    "το σ0: τα σ δίνουν τα σχετικά βάρη των μετρήσεων και η κλίμακά τους βγαίνει από τη "
    "διασπορά τους γύρω από την προσαρμογή (όχι από τα σ ως απόλυτες αβεβαιότητες).";
// Under the model line, when it gives a coefficient more digits than its
// deviation supports.
inline constexpr std::string_view kLabModelDigitsNote =
    "Η εξίσωση δίνει σε ορισμένους συντελεστές περισσότερα ψηφία απ' όσα στη λίστα από κάτω: "
    "οι συντελεστές συσχετίζονται, και με λιγότερα ψηφία η καμπύλη που σχεδιάζεται από την "
    "εξίσωση θα απείχε από την προσαρμογή.";
// A table of more rows than about 20 pages hold shows the first of them.
inline constexpr std::string_view kLabTableCutStart = "Ο πίνακας δείχνει τις πρώτες ";
inline constexpr std::string_view kLabTableCutMiddle = " από τις ";
inline constexpr std::string_view kLabTableCutEnd =
    " παρατηρήσεις· όλες τις δίνουν η αναφορά κειμένου («Γράψε στο αρχείο») και η «Αντιγραφή "
    "πίνακα» του γραφήματος.";
inline constexpr std::string_view kLabPageCaption = "Σελίδα ";
inline constexpr std::string_view kLabPageOf = " από ";

}  // namespace polyfit

#pragma once

// The Greek sentences on what a fit's χ² says of its σ.

#include <string_view>

namespace polyfit {

// The verdict is made on P, so each sentence says where P lies: a χ²/ν of
// 0.3 or 2.5 may agree with the σ when ν is small.
inline constexpr std::string_view kAgreesText =
    "Το P είναι από 5 % έως 95 %: η διασπορά των μετρήσεων γύρω από την προσαρμογή συμφωνεί "
    "με τις αβεβαιότητες σ που δόθηκαν.";
inline constexpr std::string_view kTooLargeText =
    "Το P είναι κάτω από 5 %: οι μετρήσεις απέχουν από την προσαρμογή περισσότερο απ' όσο "
    "επιτρέπουν τα σ, άρα είτε το μοντέλο είτε οι αβεβαιότητες είναι λάθος.";
inline constexpr std::string_view kTooSmallText =
    "Το P είναι πάνω από 95 %: οι μετρήσεις απέχουν από την προσαρμογή λιγότερο απ' όσο θα "
    "περίμενε κανείς, άρα οι αβεβαιότητες σ έχουν δοθεί μεγαλύτερες απ' ό,τι είναι.";
// Stands apart from the other three because with ν = 0 the ratio χ²/ν that they speak of does not
// exist.
inline constexpr std::string_view kUnknownText =
    "Με τόσες παρατηρήσεις όσοι και οι όροι (ν = 0) το χ² δεν λέει τίποτα για τις "
    "αβεβαιότητες.";

}  // namespace polyfit

/*
 * Holds the sentences that ChiSquareMeaning hands out as views; being literals, they live as long
 * as the program, so the views never dangle.
 */
#pragma once

// The Greek sentences on what a fit's χ² says of its σ.

#include <string_view>

namespace polyfit {

inline constexpr std::string_view kAgreesText =
    "Το χ²/ν είναι κοντά στο 1: η διασπορά των μετρήσεων γύρω από την προσαρμογή συμφωνεί με "
    "τις αβεβαιότητες σ που δόθηκαν.";
inline constexpr std::string_view kTooLargeText =
    "Το χ²/ν είναι πολύ μεγαλύτερο από 1: οι μετρήσεις απέχουν από την προσαρμογή περισσότερο "
    "απ' όσο επιτρέπουν τα σ, άρα είτε το μοντέλο είτε οι αβεβαιότητες είναι λάθος.";
inline constexpr std::string_view kTooSmallText =
    "Το χ²/ν είναι πολύ μικρότερο από 1: οι μετρήσεις απέχουν από την προσαρμογή λιγότερο απ' "
    "όσο θα περίμενε κανείς, άρα οι αβεβαιότητες σ έχουν δοθεί μεγαλύτερες απ' ό,τι είναι.";
// Stands apart from the other three because with ν = 0 the ratio χ²/ν that they speak of does not
// exist.
inline constexpr std::string_view kUnknownText =
    "Με τόσες παρατηρήσεις όσοι και οι όροι (ν = 0) το χ² δεν λέει τίποτα για τις "
    "αβεβαιότητες.";

}  // namespace polyfit

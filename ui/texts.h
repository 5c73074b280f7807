#pragma once

// The windows' captions live in the texts layer, beside the messages, where
// the browser page reads them too; the windows name them as ui::kMainCaption
// and so on, and a caption only the windows show may still be added here.

#include "messages/captions.h"

namespace polyfit::ui {

using namespace captions;

// Before a write replaces a file that is not the report of the results
// being written: the question, around the file's path, answered «Ναι» or
// «Όχι».
inline constexpr std::string_view kReplaceQuestionStart =
    "Το αρχείο εξόδου υπάρχει ήδη και δεν είναι αναφορά αυτών των αποτελεσμάτων:\n";
inline constexpr std::string_view kReplaceQuestionEnd =
    "\nΑν γραφτεί η αναφορά, ό,τι έχει τώρα το αρχείο θα χαθεί. Να αντικατασταθεί;";

// The status line under the output file: what the last press of «Γράψε στο
// αρχείο» did, with the time, so that a second press shows too.
inline constexpr std::string_view kReportWritten = "Η αναφορά γράφτηκε στο ";
inline constexpr std::string_view kReportNotWritten = "Η αναφορά δεν γράφτηκε.";
// What a compute did, read out after it: «Υπολογίστηκαν 2 συντελεστές· σ0 =
// 0,5439», «Υπολογίστηκε 1 συντελεστής· σ0 = …».
inline constexpr std::string_view kSummaryMany = "Υπολογίστηκαν ";
inline constexpr std::string_view kSummaryManyEnd = " συντελεστές· ";
inline constexpr std::string_view kSummaryOne = "Υπολογίστηκε ";
inline constexpr std::string_view kSummaryOneEnd = " συντελεστής· ";
// Beside the results, while the input file shown is not theirs.
inline constexpr std::string_view kResultsOf = "Τα αποτελέσματα είναι του αρχείου ";

// The lab report's one question, asked before the first report.
inline constexpr std::string_view kStudentQuestionCaption = "Αναφορά εργαστηρίου";
inline constexpr std::string_view kStudentQuestion =
    "Όνομα και τμήμα του φοιτητή, για την αναφορά (προαιρετικά· ρωτιέται μόνο αυτή τη φορά):";

// The plot window's table, to a screen reader.
inline constexpr std::string_view kPlotTableName = "Πίνακας παρατηρήσεων και υπολοίπων";

// The lab report's suggested name: "pendulum" → "pendulum-αναφορά.pdf",
// apart from the picture's "pendulum.pdf".
inline constexpr std::string_view kLabReportNameEnding = "-αναφορά.pdf";

}  // namespace polyfit::ui

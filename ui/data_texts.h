/*
 * Holds the window's wording as compile-time string views, which callers turn into QString with
 * ToQString before use. Texts with %1 or %2 are templates completed by QString::arg, so a
 * rewording has to keep the same markers. The captions namespace is opened here so that names from
 * the texts layer and names from this header are used alike, without a prefix.
 */
#pragma once

// The texts of the «Δεδομένα» window and of its grid's checks.

#include <string_view>

#include "messages/captions.h"

namespace polyfit::ui {

// The names the page shows too are in the texts layer.
using namespace captions;

// %1 takes the column counted from 1, so column index 0 reads «Στήλη 1:».
inline constexpr std::string_view kDataColumnLabel = "Στήλη %1:";
inline constexpr std::string_view kDataRoleLabel = "Ρόλος:";
inline constexpr std::string_view kDataNameLabel = "Όνομα (μονάδα):";
inline constexpr std::string_view kDataOpenButton = "Άνοιγμα αρχείου…";
inline constexpr std::string_view kDataInsertButton = "Εισαγωγή γραμμής";
inline constexpr std::string_view kDataDeleteButton = "Διαγραφή γραμμών";
inline constexpr std::string_view kDataUndoButton = "Αναίρεση";
inline constexpr std::string_view kDataRedoButton = "Επανάληψη";
inline constexpr std::string_view kDataSaveObservationsButton =
    "Αποθήκευση ως αρχείο παρατηρήσεων…";
inline constexpr std::string_view kDataSaveCsvButton = "Αποθήκευση ως CSV…";
// Quotes the confirm button's caption word for word; a new caption there means changing this text
// too.
inline constexpr std::string_view kDataConfirmNote =
    "Έλεγξε τον ρόλο κάθε στήλης (X, Y, παρατήρηση, σ) και πάτησε «Επιβεβαίωση ρόλων»: ως τότε "
    "ο υπολογισμός δεν γίνεται.";
inline constexpr std::string_view kDataCloseButton = "Κλείσιμο";
inline constexpr std::string_view kDataGridName = "Πίνακας δεδομένων";

// The roles as the role chooser and the column headers name them.
inline constexpr std::string_view kRoleObservedShort = "παρατήρηση";
inline constexpr std::string_view kRoleUnusedShort = "—";

// The undo stack's names of the edits.
inline constexpr std::string_view kEditTyping = "πληκτρολόγηση";
inline constexpr std::string_view kEditPaste = "επικόλληση";
// The edit's name follows the button's caption in a tooltip, as in «Αναίρεση: σβήσιμο κελιών».
inline constexpr std::string_view kEditClear = "σβήσιμο κελιών";
inline constexpr std::string_view kEditInsertRows = "εισαγωγή γραμμών";
inline constexpr std::string_view kEditDeleteRows = "διαγραφή γραμμών";
inline constexpr std::string_view kEditColumn = "ρόλος ή όνομα στήλης";

// Why a cell or the grid cannot be used.
inline constexpr std::string_view kFaultPlace = "Δεδομένα, γραμμή %1, στήλη %2: ";
// For a gap in a row that holds something; a wholly empty row is skipped and is no fault.
inline constexpr std::string_view kFaultEmpty = "το κελί είναι κενό, ενώ η στήλη χρησιμοποιείται";
inline constexpr std::string_view kFaultNotANumber = "«%1» δεν είναι αριθμός";
// For text such as 1e999, which is written as a number but is larger than a double can hold.
inline constexpr std::string_view kFaultOutOfRange =
    "ο αριθμός «%1» είναι έξω από τα όρια των πραγματικών αριθμών του προγράμματος";
// A saved row with this X would end the file's data there when it is read back.
inline constexpr std::string_view kFaultTerminatorX =
    "X = 999 κλείνει τα δεδομένα ενός αρχείου παρατηρήσεων και δεν μπορεί να είναι παρατήρηση";
inline constexpr std::string_view kFaultSigmaZero = "το σ πρέπει να είναι θετικό, όχι 0";
inline constexpr std::string_view kFaultSigmaNegative = "το σ πρέπει να είναι θετικό";
// A σ of 1e-200 is a positive double, but its square, 1e-400, becomes 0.
inline constexpr std::string_view kFaultSigmaTooSmall =
    "το σ είναι τόσο μικρό που το τετράγωνό του χάνεται";
// Likewise 1e200 is a valid double, while its square, 1e400, is past the largest one.
inline constexpr std::string_view kFaultSigmaTooLarge =
    "το σ είναι τόσο μεγάλο που το τετράγωνό του υπερχειλίζει";
inline constexpr std::string_view kFaultNoX = "Στα «Δεδομένα» καμία στήλη δεν έχει τον ρόλο X.";
inline constexpr std::string_view kFaultNoObserved =
    "Στα «Δεδομένα» καμία στήλη δεν έχει τον ρόλο της παρατήρησης (dx ή dxy).";
inline constexpr std::string_view kFaultNoRows = "Τα «Δεδομένα» δεν έχουν καμία γραμμή με τιμές.";
// The limit is spelled out in the sentence, so it has to change together with the one the check
// uses.
inline constexpr std::string_view kFaultTooManyRows =
    "Τα «Δεδομένα» έχουν περισσότερες από 32766 γραμμές με τιμές, όσες χωράει ο υπολογισμός.";

inline constexpr std::string_view kConfirmRolesFirst =
    "Επιβεβαίωσε πρώτα τους ρόλους των στηλών στο παράθυρο «Δεδομένα».";

// The questions before unsaved changes are lost.
inline constexpr std::string_view kUnsavedQuestion =
    "Οι αλλαγές στα «Δεδομένα» δεν έχουν αποθηκευτεί και θα χαθούν. Να συνεχίσω;";
// %1 is the full path, on a line of its own.
inline constexpr std::string_view kReplaceQuestion =
    "Το αρχείο\n%1\nυπάρχει ήδη. Να αντικατασταθεί από τα «Δεδομένα»;";
inline constexpr std::string_view kYesButton = "Ναι";
inline constexpr std::string_view kNoButton = "Όχι";

// The dialogs' filters, and what the main window's input label shows when
// the grid is the input.
inline constexpr std::string_view kObservationFileFilter =
    "Αρχείο παρατηρήσεων|*.txt *.dat *.obs|All Files|*";
// Filters alternate a name and its patterns, parted by bars; several patterns are parted by
// blanks.
inline constexpr std::string_view kCsvFilter = "Πίνακας CSV|*.csv|All Files|*";
inline constexpr std::string_view kDataOpenFilter =
    "All Files|*|Πίνακες|*.csv *.tsv *.tab *.txt|Text Files|*.txt";
inline constexpr std::string_view kGridInputUnsaved = "(πίνακας χωρίς αρχείο)";

}  // namespace polyfit::ui

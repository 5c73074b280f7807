#pragma once

// The captions and fixed texts of the windows, each exactly as it must read,
// leading spaces included; their refusals are problem codes, whose texts come
// from message_text.h. The notice is the only one whose wording is ours to
// change. Qt-free, so that the browser page shows the same words as the
// windows without reaching into them.

#include <array>
#include <string_view>

namespace polyfit::captions {

inline constexpr std::string_view kMainCaption = "Πολυωνυμική προσαρμογή δεδομένων";
inline constexpr std::string_view kInputButton = "Βάλε αρχείο εισόδου";
inline constexpr std::string_view kOutputButton = "Βάλε αρχείο εξόδου";
inline constexpr std::string_view kComputeButton = "Υπολόγισε συντελεστές";
inline constexpr std::string_view kResidualsButton = "Δείξε υπόλοιπα";
inline constexpr std::string_view kWriteButton = "Γράψε στο αρχείο";
inline constexpr std::string_view kNoticeButton = "Πληροφορίες/άδεια/περιορισμοί";
inline constexpr std::string_view kHelpButton = "Βοήθεια";
inline constexpr std::string_view kFinishButton = "Τελείωσε";
inline constexpr std::string_view kNoFileCaption = "                      Κανένα";
inline constexpr std::string_view kVarianceFactorCaption = "Variance Factor";
inline constexpr std::string_view kHelpCaption = "Βοήθεια";
inline constexpr std::string_view kResidualsCaption = "Υπόλοιπα";
inline constexpr std::string_view kReturnButton = "Επιστροφή";

inline constexpr std::array<std::string_view, 21> kHelpLines = {
    " Το πρόγραμμα αυτό προσαρμόζει δεδομένα σε πολυώνυμο",
    " Η μέγιστη μορφή πολυωνύμου είναι:",
    " f(X, "
    "Y)=A1+A2X+A3Y+A4XY+A5X^2+A6Y^2+A7X^3+A8Y^3+A9X^4+A10Y^4+A11X^5+A12Y^5+A13X^6+A14Y^6+A15X^7",
    " Η προσαρμογή γίνεται είτε σε μία μεταβλητή X, dx-δεδομένα ή σε δύο X, Y, dxy-δεδομένα",
    " Όπου dx = f(X) και dxy = f(X, Y)",
    " ==========================================",
    " Τίτλος",
    " Iopt (Iopt=1 τότε dx = f(X), Iopt=2 τότε dxy = f(X, Y)",
    " ---> Δεδομένα για Iopt=1",
    "       X1, dx1",
    "       X2, dx2",
    "       ........",
    "       Xn, dxn",
    "       999, 0",
    " ---> Δεδομένα για Iopt=2",
    "       X1, Y1, dxy1",
    "       X2, Y2, dxy2",
    "       .............",
    "       Xn, Yn, dxyn",
    "       999, 0, 0",
    " ==========================================",
};

// The σ column, shown after the help text's own lines.
inline constexpr std::array<std::string_view, 7> kSigmaHelpLines = {
    " ---> Με τυπικές αποκλίσεις σ των μετρήσεων: «, σ» μετά το Iopt",
    "       Iopt, σ",
    "       X1, dx1, σ1   (Iopt=2: X1, Y1, dxy1, σ1)",
    "       ........",
    "       Xn, dxn, σn",
    "       999, 0, 0   (Iopt=2: 999, 0, 0, 0)",
    " ==========================================",
};

// The notice behind the information button: authors and years, terms of
// use, liability, and at the end the address of the packages' maintainer,
// which the build takes from the changelog.
inline constexpr std::string_view kInfoNotice =
    "Δημιουργοί του polyfit: The polyfit authors, 2026. Το πρόγραμμα διατίθεται ελεύθερα με την "
    "άδεια MIT: κάθε πρόσωπο μπορεί να το χρησιμοποιεί, να το αντιγράφει, να το τροποποιεί, "
    "να το δημοσιεύει και να το διανέμει, χωρίς χρέωση, εφόσον κάθε αντίγραφο συνοδεύεται "
    "από τη σημείωση πνευματικών δικαιωμάτων και το κείμενο της άδειας. Το πρόγραμμα "
    "παρέχεται «ως έχει», χωρίς καμία εγγύηση, ρητή ή σιωπηρή. Οι δημιουργοί δεν ευθύνονται "
    "για σφάλματα του προγράμματος ούτε για οποιαδήποτε ζημία προκύψει από τη χρήση του ή "
    "από αποτελέσματα που δεν ελέγχθηκαν. Για παρατηρήσεις, ερωτήσεις και αναφορές σφαλμάτων: ";

// Description and pattern pairs. On Linux "All Files" must match names
// without a dot as well, so its pattern is "*", not "*.*".
inline constexpr std::string_view kFileFilter = "All Files|*|Text Files|*.txt";
// What the report's suggested name adds to the input's: "lab3" →
// "lab3-αναφορά.txt", in the windows and on the page alike.
inline constexpr std::string_view kReportNameEnding = "-αναφορά.txt";

// The plot window and its button.
inline constexpr std::string_view kPlotButton = "Γράφημα";
// The check box that asks for the precise computation, and where its state
// is remembered between runs.
inline constexpr std::string_view kPreciseCheck = "Ακριβής υπολογισμός";
inline constexpr std::string_view kPlotCaption = "Γράφημα";
inline constexpr std::string_view kPlotTab = "Γράφημα";
inline constexpr std::string_view kTableTab = "Πίνακας";
inline constexpr std::string_view kSavePictureButton = "Αποθήκευση εικόνας…";
inline constexpr std::string_view kCopyPictureButton = "Αντιγραφή εικόνας";
inline constexpr std::string_view kCopyTableButton = "Αντιγραφή πίνακα";
inline constexpr std::string_view kCloseButton = "Κλείσιμο";
inline constexpr std::string_view kRefusedRunNote =
    "Ο τελευταίος υπολογισμός δεν ολοκληρώθηκε: φαίνεται η τελευταία προσαρμογή που "
    "ολοκληρώθηκε.";
inline constexpr std::string_view kPictureFilter =
    "Εικόνα PNG|*.png|Εικόνα SVG|*.svg|Έγγραφο PDF|*.pdf";
// The lab report: the plot window's button and its dialog's filter.
inline constexpr std::string_view kLabReportButton = "Αναφορά εργαστηρίου (PDF)…";
inline constexpr std::string_view kLabReportFilter = "Έγγραφο PDF|*.pdf";

// What a screen reader says of the controls whose own text does not say it:
// a result label is named after its term and its quantity («A2 X,
// συντελεστής»), the picture is described.
inline constexpr std::string_view kCoefficientName = ", συντελεστής";
inline constexpr std::string_view kDeviationName = ", τυπική απόκλιση";
inline constexpr std::string_view kSigma0Name = "Variance Factor, σ0";
inline constexpr std::string_view kSigma0Prefix = "σ0 = ";
inline constexpr std::string_view kOneVariablePicture =
    "Επάνω οι παρατηρήσεις dx ως προς X με την καμπύλη της προσαρμογής f(X), κάτω τα "
    "υπόλοιπα ως προς X.";
inline constexpr std::string_view kTwoVariablePicture =
    "Επάνω το παρατηρημένο dxy ως προς το προσαρμοσμένο f(X, Y) με τη γραμμή της ισότητας, "
    "κάτω τα υπόλοιπα ως προς τον αριθμό της παρατήρησης.";

// The «Δεδομένα» grid, in the window and on the page: its button and
// caption, the title field, the confirmation, the input label while the grid
// is the input, and the column roles as the role chooser names them.
inline constexpr std::string_view kDataButton = "Δεδομένα";
inline constexpr std::string_view kDataCaption = "Δεδομένα";
inline constexpr std::string_view kDataTitleLabel = "Τίτλος:";
inline constexpr std::string_view kDataConfirmButton = "Επιβεβαίωση ρόλων";
inline constexpr std::string_view kRoleUnused = "δεν χρησιμοποιείται";
inline constexpr std::string_view kRoleX = "X";
inline constexpr std::string_view kRoleY = "Y";
inline constexpr std::string_view kRoleObserved = "παρατήρηση (dx ή dxy)";
inline constexpr std::string_view kRoleSigma = "σ";
inline constexpr std::string_view kGridInputCaption = "Δεδομένα: ";

}  // namespace polyfit::captions

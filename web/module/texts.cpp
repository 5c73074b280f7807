/*
 * Turns the program's captions, the page's own Greek sentences and the engine's messages into
 * values that JavaScript can read. Texts() gathers the fixed wording into one object under string
 * keys, while the other functions build a sentence on demand from a file name, a size or a count.
 * Wording for problems goes through Diagnosis and MessageText, and shared captions come from
 * captions, so only what is particular to the page is spelled out here. The functions keep no
 * state between calls, so they may be called in any order.
 */
#include "texts.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/problems.h"
#include "engine/terms.h"
#include "messages/message_text.h"
#include "messages/captions.h"

namespace polyfit::page {

namespace {

using emscripten::val;

// The view is copied into an std::string because embind converts that type to a JavaScript string.
// The result no longer depends on the viewed characters, so a view into a temporary is fine as
// long as it lives through the call.
val Text(std::string_view text) { return val(std::string(text)); }

// The page's own texts, for what only a browser page has.
constexpr std::string_view kPrivacy =
    "Η σελίδα δουλεύει εξ ολοκλήρου σε αυτόν τον υπολογιστή: το αρχείο που διαλέγεις "
    "διαβάζεται εδώ και τίποτα δεν στέλνεται πουθενά.";
constexpr std::string_view kInputCaption = "Αρχείο εισόδου:";
constexpr std::string_view kDropHint =
    "ή άφησε ένα αρχείο παρατηρήσεων ή έναν πίνακα CSV πάνω στη σελίδα.";
constexpr std::string_view kTermsCaption = "Όροι του πολυωνύμου";
constexpr std::string_view kTermHead = "Όρος";
constexpr std::string_view kCoefficientHead = "Συντελεστής";
constexpr std::string_view kDeviationHead = "Τυπική απόκλιση";
constexpr std::string_view kSaveSvgButton = "Αποθήκευση εικόνας SVG";
constexpr std::string_view kSavePngButton = "Αποθήκευση εικόνας PNG";
constexpr std::string_view kTableCopied = "Ο πίνακας αντιγράφηκε.";
// While a run or a picture keeps the page busy.
constexpr std::string_view kBusy = "Υπολογισμός…";
constexpr std::string_view kNotAFile =
    "Αυτό που άφησες στη σελίδα δεν είναι αρχείο: άφησε ένα αρχείο παρατηρήσεων.";
constexpr std::string_view kCopyRefused =
    "Ο πίνακας δεν αντιγράφηκε: ο φυλλομετρητής δεν επέτρεψε τη χρήση του προχείρου.";
// This goes out with the other fixed texts, so a page that already holds them can show it without
// calling into the module again.
constexpr std::string_view kModuleFailed =
    "Η σελίδα σταμάτησε από εσωτερικό σφάλμα και δεν μπορεί να συνεχίσει. Φόρτωσε ξανά τη "
    "σελίδα· τα αρχεία σου δεν άλλαξαν.";

// The data grid: a table chosen or dropped, or pasted from a spreadsheet.
constexpr std::string_view kDataNote =
    "Επικόλλησε εδώ στήλες από λογιστικό φύλλο (Ctrl+V σε ένα κελί), ή διάλεξε ή άφησε ένα "
    "αρχείο CSV. Έλεγξε τον ρόλο κάθε στήλης (X, Y, παρατήρηση, σ) και το όνομά της με τη "
    "μονάδα, π.χ. «t (s)», και πάτησε «Επιβεβαίωση ρόλων»: μέχρι τότε ο υπολογισμός "
    "χρησιμοποιεί τα προηγούμενα δεδομένα.";
// The blank at the end of this label and the next is part of the text: whatever is appended to
// them would otherwise run into the last word.
constexpr std::string_view kDataRoleLabel = "Ρόλος της στήλης ";
constexpr std::string_view kDataNameLabel = "Όνομα (μονάδα) της στήλης ";
// %1 stands for the row and %2 for the column. Texts() passes both marks on unfilled, so a
// rewording has to keep them.
constexpr std::string_view kDataCellLabel = "Γραμμή %1, στήλη %2";
constexpr std::string_view kDataAddRow = "Προσθήκη γραμμής";
constexpr std::string_view kDataAddColumn = "Προσθήκη στήλης";
constexpr std::string_view kDataConfirmed = "Οι ρόλοι επιβεβαιώθηκαν: ο υπολογισμός χρησιμοποιεί αυτόν τον πίνακα.";
constexpr std::string_view kDataSaveObservations = "Αποθήκευση ως αρχείο παρατηρήσεων";
constexpr std::string_view kDataSaveCsv = "Αποθήκευση ως CSV";

}  // namespace

// Suits problems whose message needs no detail; CannotReadText passes a file name to Diagnosis::Of
// as well.
std::string CheckText(Problem problem) { return MessageText(Diagnosis::Of(problem)); }

// The keys are plain strings that the compiler cannot check against the script: a key renamed here
// alone reads as undefined there. Each call builds a new object.
val Texts() {
    val texts = val::object();
    texts.set("mainCaption", Text(captions::kMainCaption));
    texts.set("inputButton", Text(captions::kInputButton));
    texts.set("noFile", Text(captions::kNoFileCaption));
    texts.set("computeButton", Text(captions::kComputeButton));
    texts.set("residualsButton", Text(captions::kResidualsButton));
    texts.set("writeButton", Text(captions::kWriteButton));
    texts.set("noticeButton", Text(captions::kNoticeButton));
    texts.set("helpButton", Text(captions::kHelpButton));
    texts.set("varianceFactor", Text(captions::kVarianceFactorCaption));
    texts.set("helpCaption", Text(captions::kHelpCaption));
    texts.set("residualsCaption", Text(captions::kResidualsCaption));
    texts.set("returnButton", Text(captions::kReturnButton));
    // The contact is joined on with nothing between, so any separator has to be part of
    // kInfoNotice or POLYFIT_CONTACT. The joined string is a temporary that lasts until the end of
    // the statement, after Text has copied it.
    texts.set("notice", Text(std::string(captions::kInfoNotice) + POLYFIT_CONTACT));
    texts.set("plotButton", Text(captions::kPlotButton));
    texts.set("plotTab", Text(captions::kPlotTab));
    texts.set("tableTab", Text(captions::kTableTab));
    texts.set("copyTableButton", Text(captions::kCopyTableButton));
    texts.set("refusedRunNote", Text(captions::kRefusedRunNote));
    texts.set("plotCaption", Text(captions::kPlotCaption));
    texts.set("preciseCheck", Text(captions::kPreciseCheck));
    texts.set("labReportButton", Text(captions::kLabReportButton));

    texts.set("privacy", Text(kPrivacy));
    texts.set("inputCaption", Text(kInputCaption));
    texts.set("dropHint", Text(kDropHint));
    texts.set("termsCaption", Text(kTermsCaption));
    texts.set("termHead", Text(kTermHead));
    texts.set("coefficientHead", Text(kCoefficientHead));
    texts.set("deviationHead", Text(kDeviationHead));
    texts.set("saveSvgButton", Text(kSaveSvgButton));
    texts.set("savePngButton", Text(kSavePngButton));
    texts.set("tableCopied", Text(kTableCopied));
    // lab3.txt → lab3-αναφορά.txt, beside the picture's lab3.svg, as the
    // windows suggest it.
    texts.set("reportSuffix", Text(captions::kReportNameEnding));
    texts.set("busy", Text(kBusy));
    texts.set("notAFile", Text(kNotAFile));
    texts.set("copyRefused", Text(kCopyRefused));
    texts.set("moduleFailed", Text(kModuleFailed));
    // Passed as a double so that it arrives as an ordinary JavaScript number rather than a 64-bit
    // integer; 67108864 is held exactly. FileTooLargeText quotes the same constant, which keeps
    // the two figures equal.
    texts.set("maxInputBytes", val(static_cast<double>(kMaxInputBytes)));

    texts.set("dataButton", Text(captions::kDataButton));
    texts.set("dataCaption", Text(captions::kDataCaption));
    texts.set("dataNote", Text(kDataNote));
    texts.set("dataTitleLabel", Text(captions::kDataTitleLabel));
    texts.set("dataRoleLabel", Text(kDataRoleLabel));
    texts.set("dataNameLabel", Text(kDataNameLabel));
    texts.set("dataCellLabel", Text(kDataCellLabel));
    texts.set("dataAddRow", Text(kDataAddRow));
    texts.set("dataAddColumn", Text(kDataAddColumn));
    // kDataNote quotes this button as «Επιβεβαίωση ρόλων», so the caption and the note have to
    // change together.
    texts.set("dataConfirm", Text(captions::kDataConfirmButton));
    texts.set("dataConfirmed", Text(kDataConfirmed));
    texts.set("dataSaveObservations", Text(kDataSaveObservations));
    texts.set("dataSaveCsv", Text(kDataSaveCsv));
    texts.set("dataInputName", Text(captions::kGridInputCaption));
    // The captions carry no identifiers, only their positions: 0 is unused, 1 X, 2 Y, 3 the
    // observation and 4 sigma. Reordering the list changes what each index means.
    val roles = val::array();
    for (std::string_view role : {captions::kRoleUnused, captions::kRoleX, captions::kRoleY,
                                  captions::kRoleObserved, captions::kRoleSigma})
        roles.call<void>("push", Text(role));
    texts.set("roles", roles);

    // Both sets of lines go into one flat array, the sigma lines last, with no mark where they
    // begin.
    val help = val::array();
    for (std::string_view line : captions::kHelpLines) help.call<void>("push", Text(line));
    for (std::string_view line : captions::kSigmaHelpLines) help.call<void>("push", Text(line));
    texts.set("help", help);

    val terms = val::array();
    // The catalogue counts from 1 and the array from 0, so term k lands at index k - 1 and the
    // loop has to include kTermCount itself.
    for (int k = 1; k <= kTermCount; ++k) terms.call<void>("push", Text(TermCatalogue()(k).caption));
    texts.set("terms", terms);

    // CheckText already returns an std::string, so val takes it directly without Text.
    texts.set("noTermSelected", val(CheckText(Problem::NoTermSelected)));
    texts.set("noInputChosen", val(CheckText(Problem::NoInputChosen)));
    texts.set("noFitToPlot", val(CheckText(Problem::NoFitToPlot)));
    return texts;
}

// The name travels inside the diagnosis, and MessageText decides where it appears in the sentence.
std::string CannotReadText(const std::string& name) {
    return MessageText(Diagnosis::Of(Problem::CannotRead, name));
}

std::string FileTooLargeText(const std::string& name, double bytes) {
    constexpr double kMegabyte = 1024.0 * 1024.0;
    // Rounding up keeps the quoted size above the limit: 67108865 bytes, one over, gives 65 MB,
    // where rounding to the nearest would say that 64 MB exceeds 64 MB. The divisor is a double,
    // so the fraction survives until ceil.
    const auto megabytes = static_cast<long long>(std::ceil(bytes / kMegabyte));
    return "Το αρχείο εισόδου είναι πολύ μεγάλο για τη σελίδα (" + std::to_string(megabytes) +
           " MB): η σελίδα διαβάζει αρχεία έως " +
           std::to_string(kMaxInputBytes / (1024 * 1024)) + " MB, πολύ περισσότερα απ' όσα "
           "χρειάζονται οι " + std::to_string(kMaxRecords) +
           " παρατηρήσεις που χωρά ένα αρχείο παρατηρήσεων:\n" + name;
}

// The wording is plural throughout, so it expects a count of two or more.
std::string DroppedFilesText(int count) {
    return "Άφησες " + std::to_string(count) +
           " αρχεία μαζί, και η σελίδα διαβάζει ένα τη φορά: άφησε μόνο το αρχείο παρατηρήσεων.";
}

std::string RunText(int terms, const std::string& varianceFactor) {
    // Greek changes both verb and noun for a single coefficient, hence two whole phrases. Any
    // count other than 1, zero included, takes the plural: 3 gives "Υπολογίστηκαν 3 συντελεστές".
    const std::string computed = terms == 1 ? "Υπολογίστηκε 1 συντελεστής"
                                            : "Υπολογίστηκαν " + std::to_string(terms) +
                                                  " συντελεστές";
    // varianceFactor is inserted as it comes, so the caller has already chosen its digits and
    // decimal mark.
    return computed + "· " + std::string(captions::kVarianceFactorCaption) + " " + varianceFactor;
}

}  // namespace polyfit::page

#include "texts.h"

#include <string>
#include <string_view>

#include "engine/terms.h"
#include "messages/message_text.h"
#include "ui/texts.h"

namespace polyfit::page {

namespace {

using emscripten::val;

val Text(std::string_view text) { return val(std::string(text)); }

// The page's own texts, for what only a browser page has.
constexpr std::string_view kPrivacy =
    "Η σελίδα δουλεύει εξ ολοκλήρου σε αυτόν τον υπολογιστή: το αρχείο που διαλέγεις "
    "διαβάζεται εδώ και τίποτα δεν στέλνεται πουθενά.";
constexpr std::string_view kInputCaption = "Αρχείο εισόδου:";
constexpr std::string_view kDropHint = "ή άφησε ένα αρχείο παρατηρήσεων πάνω στη σελίδα.";
constexpr std::string_view kTermsCaption = "Όροι του πολυωνύμου";
constexpr std::string_view kTermHead = "Όρος";
constexpr std::string_view kCoefficientHead = "Συντελεστής";
constexpr std::string_view kDeviationHead = "Τυπική απόκλιση";
constexpr std::string_view kSaveSvgButton = "Αποθήκευση εικόνας SVG";
constexpr std::string_view kSavePngButton = "Αποθήκευση εικόνας PNG";
constexpr std::string_view kTableCopied = "Ο πίνακας αντιγράφηκε.";
// lab3.txt → lab3-αναφορά.txt, beside the picture's lab3.svg.
constexpr std::string_view kReportSuffix = "-αναφορά.txt";

}  // namespace

std::string CheckText(Problem problem) { return MessageText(Diagnosis::Of(problem)); }

val Texts() {
    val texts = val::object();
    texts.set("mainCaption", Text(ui::kMainCaption));
    texts.set("inputButton", Text(ui::kInputButton));
    texts.set("noFile", Text(ui::kNoFileCaption));
    texts.set("computeButton", Text(ui::kComputeButton));
    texts.set("residualsButton", Text(ui::kResidualsButton));
    texts.set("writeButton", Text(ui::kWriteButton));
    texts.set("noticeButton", Text(ui::kNoticeButton));
    texts.set("helpButton", Text(ui::kHelpButton));
    texts.set("varianceFactor", Text(ui::kVarianceFactorCaption));
    texts.set("helpCaption", Text(ui::kHelpCaption));
    texts.set("residualsCaption", Text(ui::kResidualsCaption));
    texts.set("returnButton", Text(ui::kReturnButton));
    texts.set("notice", Text(std::string(ui::kInfoNotice) + POLYFIT_CONTACT));
    texts.set("plotButton", Text(ui::kPlotButton));
    texts.set("plotTab", Text(ui::kPlotTab));
    texts.set("tableTab", Text(ui::kTableTab));
    texts.set("copyTableButton", Text(ui::kCopyTableButton));
    texts.set("refusedRunNote", Text(ui::kRefusedRunNote));
    texts.set("plotCaption", Text(ui::kPlotCaption));
    texts.set("preciseCheck", Text(ui::kPreciseCheck));
    texts.set("labReportButton", Text(ui::kLabReportButton));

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
    texts.set("reportSuffix", Text(kReportSuffix));

    val help = val::array();
    for (std::string_view line : ui::kHelpLines) help.call<void>("push", Text(line));
    for (std::string_view line : ui::kSigmaHelpLines) help.call<void>("push", Text(line));
    texts.set("help", help);

    val terms = val::array();
    for (int k = 1; k <= kTermCount; ++k) terms.call<void>("push", Text(TermCatalogue()(k).caption));
    texts.set("terms", terms);

    texts.set("noTermSelected", val(CheckText(Problem::NoTermSelected)));
    texts.set("noInputChosen", val(CheckText(Problem::NoInputChosen)));
    texts.set("noFitToPlot", val(CheckText(Problem::NoFitToPlot)));
    return texts;
}

std::string CannotReadText(const std::string& name) {
    return MessageText(Diagnosis::Of(Problem::CannotRead, name));
}

}  // namespace polyfit::page

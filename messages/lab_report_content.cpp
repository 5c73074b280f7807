/*
 * Turns a fit snapshot, the facts of the report and optional statistics into the ordered, finished
 * text lines of a lab report, each tagged with its kind. The lines run from heading and facts
 * through model and coefficients to the quality of the fit, with headings and notes for the
 * picture and the table kept in fields of their own. The helpers above the composer each format
 * one piece; the composer decides which pieces appear. Without statistics the report still comes
 * out, only without intervals, correlations, R² and the choice of models.
 */
#include "messages/lab_report_content.h"

#include <filesystem>

#include "messages/chi_square_meaning.h"
#include "messages/lab_report_texts.h"
#include "messages/statistics_meaning.h"
#include "messages/statistics_texts.h"
#include "numbers/rounded_text.h"
#include "plot/chi_square_text.h"
#include "plot/lab_rounding.h"
#include "plot/model_digits.h"
#include "plot/plot_texts.h"
#include "plot/scene_texts.h"

namespace polyfit {

namespace {

// Keeps only the last component, so "/home/lab/lab3.txt" shows as "lab3.txt" and the folders stay
// out of the report.
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string Joined(std::string_view a, const std::string& b) { return std::string(a) + b; }

// σ0 with the digits the main window shows, four decimals without their
// trailing zeros; four significant digits where those decimals show nothing.
std::string Sigma0Text(double sigma0, char separator) {
    // 0.00005 is half a unit of the fourth decimal: 0.00003 would round to 0.0000. The negated
    // comparison also sends a NaN down this branch.
    if (!(sigma0 >= 0.00005) || sigma0 >= 1e7) return SignificantText(sigma0, 4, separator);
    std::string text = RoundedText(sigma0, -4, separator);
    // Without a separator the zeros belong to the whole part: stripping them would turn "100" into
    // "1".
    if (text.find(separator) == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    // "0.2500" has become "0.25" by now, but "2.0000" has become "2." and still has to lose its
    // separator.
    if (text.back() == separator) text.pop_back();
    return text;
}

// Whether the model line gives a coefficient more digits than its deviation
// supports, which the list under it shows.
bool ModelNeedsMoreDigits(const plot::FitSnapshot& fit) {
    // Runs parallel to fit.terms: the place at index i belongs to the term number at index i.
    const std::vector<int> places = plot::ModelPlaces(fit);
    for (std::size_t i = 0; i < places.size() && i < fit.terms.size(); ++i) {
        const int k = fit.terms[i];
        // A smaller place is a finer digit: -4 in the model line against a default of -2 means two
        // extra decimals. One such term is enough.
        if (places[i] < plot::DefaultPlace(fit.coefficients(k), fit.deviations(k))) return true;
    }
    return false;
}

// " (95 %: 3,864 … 4,204)", the ends at the decimal place of the value's
// rounding; "" without an interval.
std::string IntervalText(const stats::CoefficientStatistics& c, double deviation, double level,
                         char separator) {
    if (!c.interval) return {};
    const int place = PlaceOfDeviation(deviation);
    return " (" + LevelText(level) + ": " + RoundedText(c.interval->low, place, separator) + " … " +
           RoundedText(c.interval->high, place, separator) + ")";
}

// Null both without statistics and when they hold no entry for the term. The pointer refers into s
// and lasts only as long as its coefficients do.
const stats::CoefficientStatistics* CoefficientOf(const stats::FitStatistics* s, int term) {
    if (s == nullptr) return nullptr;
    for (const stats::CoefficientStatistics& c : s->coefficients)
        if (c.term == term) return &c;
    return nullptr;
}

// An absent value prints as the fixed "undefined" text after the name, so the line keeps its form.
std::string Named(std::string_view name, const stats::Value& v, char separator) {
    return std::string(name) + " = " +
           (v ? SignificantText(*v, 6, separator) : std::string(statistics_texts::kUndefined));
}

}  // namespace

// statistics may be null; it is also dropped when its observation count differs from the
// picture's, so the tests below cover both cases.
LabReportContent ComposeLabReport(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                                  char separator, const stats::FitStatistics* statistics) {
    // Statistics of another fit than the picture's are none of this report's.
    if (statistics != nullptr && static_cast<std::size_t>(statistics->n) != fit.size())
        statistics = nullptr;
    LabReportContent c;
    // Appends to the end, so the order of the calls below is the order of the lines in the report.
    auto add = [&c](LabLine kind, std::string text) { c.lines.push_back({kind, std::move(text)}); };
    c.footerTitle = plot::TitleText(fit);
    add(LabLine::Heading, std::string(kLabReportHeading));
    add(LabLine::Title, c.footerTitle);
    if (!facts.student.empty()) add(LabLine::Fact, Joined(kLabStudentCaption, facts.student));
    add(LabLine::Fact, Joined(kLabDateCaption, facts.date));
    add(LabLine::Fact,
        Joined(kLabFileCaption,
               fit.inputPath.empty() ? std::string(plot::kNoSourceFile) : FileName(fit.inputPath)));
    add(LabLine::Fact, Joined(kLabProgramCaption, "polyfit " + facts.version));

    add(LabLine::Section, std::string(kLabModelHeading));
    add(LabLine::Equation, plot::ModelText(fit, separator));
    if (ModelNeedsMoreDigits(fit)) add(LabLine::Note, std::string(kLabModelDigitsNote));
    if (std::string note = plot::ModelNoteText(fit); !note.empty()) add(LabLine::Note, std::move(note));
    // k is the term's number, not its position in the list: it labels the line and indexes
    // coefficients and deviations alike.
    for (int k : fit.terms) {
        std::string line(1, 'A');
        line += std::to_string(k);
        line += " = ";
        line += plot::LabRoundedText(fit.coefficients(k), fit.deviations(k), separator);
        // An entry is found only when statistics is non-null, so its level can be read here.
        if (const stats::CoefficientStatistics* c = CoefficientOf(statistics, k))
            line += IntervalText(*c, fit.deviations(k), statistics->level, separator);
        add(LabLine::Value, std::move(line));
    }
    add(LabLine::Note, std::string(kLabCoefficientsNote));
    // With σ in the file, this note appears unless the statistics take them as absolute; that case
    // gets its own note below.
    if (!fit.sigma.empty() &&
        !(statistics != nullptr && statistics->sigmaKind == stats::SigmaKind::Absolute))
        add(LabLine::Note, std::string(kLabScaledNote));
    if (statistics != nullptr) {
        add(LabLine::Note, std::string(kLabIntervalsNote));
        if (statistics->sigmaKind == stats::SigmaKind::Absolute)
            add(LabLine::Note, std::string(statistics_texts::kAbsoluteSigmaNote));
        for (const stats::CorrelatedPair& pair : statistics->strongCorrelations)
            add(LabLine::Note, CorrelationWarningText(pair, separator));
    }

    add(LabLine::Section, std::string(kLabFitHeading));
    // Signed counts, so that n - u is an ordinary difference: 10 observations and 3 terms give 7.
    const int n = static_cast<int>(fit.size());
    const int u = static_cast<int>(fit.terms.size());
    add(LabLine::Value, Joined(kLabSigma0Caption, Sigma0Text(fit.sigma0, separator)));
    add(LabLine::Value, Joined(kLabCountsCaption, std::to_string(n)) + " · " +
                            Joined(kLabTermsCaption, std::to_string(u)) + " · " +
                            Joined(kLabRedundancyCaption, std::to_string(n - u)));
    if (statistics != nullptr) {
        add(LabLine::Value,
            Named(statistics_texts::kR2Name, statistics->r2, separator) + " · " +
                Named(statistics_texts::kR2AdjustedName, statistics->r2Adjusted, separator));
    }
    // The χ² line and the sentence on its meaning come together; without a χ² a single note takes
    // their place.
    if (fit.chiSquare) {
        add(LabLine::Value, plot::ChiSquareText(*fit.chiSquare, separator));
        add(LabLine::Meaning, std::string(ChiSquareMeaning(stats::AgreementOf(*fit.chiSquare))));
    } else {
        add(LabLine::Note, std::string(kLabNoSigmaNote));
    }
    if (statistics != nullptr) {
        add(LabLine::Meaning, MarkedListText(*statistics));
        add(LabLine::Section, std::string(kLabModelsHeading));
        add(LabLine::Meaning, ModelChoiceText(*statistics, separator));
    }
    c.pictureHeading = kLabPictureHeading;
    c.tableHeading = kLabTableHeading;
    c.tableContinued = kLabTableContinued;
    // Set only when rows are left out: a fit of exactly kLabTableRows observations gets no such
    // note.
    if (fit.size() > kLabTableRows)
        c.tableCut = std::string(kLabTableCutStart) + std::to_string(kLabTableRows) +
                     std::string(kLabTableCutMiddle) + std::to_string(fit.size()) +
                     std::string(kLabTableCutEnd);
    return c;
}

std::string LabPageText(int page, int pages) {
    return std::string(kLabPageCaption) + std::to_string(page) + std::string(kLabPageOf) +
           std::to_string(pages);
}

}  // namespace polyfit

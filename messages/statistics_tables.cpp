/*
 * Turns the results of a fit into text ready for display: five tables, the notes and sentences
 * around them, and the lines of a prediction. Composing a page runs one builder per table, and the
 * builders send their statistics through shared formatters, so rounding and the wording for an
 * undefined value stay the same throughout. Cells, heads and meanings are matched by position
 * only, so a column added to one list must be added to the others in the same place. Parsing goes
 * the opposite way, from typed text to a number.
 */
#include "messages/statistics_tables.h"

#include <charconv>
#include <cmath>

#include "engine/number_conversion.h"
#include "engine/terms.h"
#include "messages/statistics_meaning.h"
#include "messages/statistics_texts.h"
#include "numbers/number_text.h"
#include "numbers/rounded_text.h"

namespace polyfit {

namespace {

using namespace statistics_texts;

std::string TermName(int term) { return std::string(TermCatalogue()(term).caption); }

std::string Whole(int v) { return std::to_string(v); }

// One row per coefficient, in the order of the fit. The kind of sigma decides two things together:
// whether the test column is headed z or t, and which explanation the standard deviation gets. The
// heads of the interval's ends carry the level, such as 95 %.
StatisticsTable Coefficients(const stats::FitStatistics& s, char sep) {
    const bool absolute = s.sigmaKind == stats::SigmaKind::Absolute;
    const std::string level = LevelText(s.level);
    StatisticsTable t;
    t.caption = kCoefficientsTab;
    t.heads = {std::string(kTermColumn),        std::string(kValueColumn),
               std::string(kSdColumn),          std::string(absolute ? kZColumn : kTColumn),
               std::string(kPColumn),           std::string(kLowColumn) + level,
               std::string(kHighColumn) + level};
    t.headMeanings = {"",
                      std::string(kValueMeaning),
                      std::string(absolute ? kSdAbsoluteMeaning : kSdScaledMeaning),
                      std::string(kTMeaning),
                      std::string(kPMeaning),
                      std::string(kIntervalMeaning),
                      std::string(kIntervalMeaning)};
    for (const stats::CoefficientStatistics& c : s.coefficients) {
        // Both ends come from one optional interval, so when it is absent the two cells both show
        // the undefined text and the row keeps its seven cells.
        const auto end = [&](bool high) {
            if (!c.interval) return StatisticText(std::nullopt, sep);
            return StatisticText(high ? c.interval->high : c.interval->low, sep);
        };
        t.rows.push_back({TermName(c.term), StatisticText(c.value, sep), StatisticText(c.sd, sep),
                          StatisticText(c.t, sep, kStatisticShortDigits), ProbabilityText(c.p, sep),
                          end(false), end(true)});
    }
    return t;
}

StatisticsTable Fit(const stats::FitStatistics& s, char sep) {
    StatisticsTable t;
    t.caption = kFitTab;
    t.heads = {std::string(kQuantityColumn), std::string(kNumberColumn)};
    t.headMeanings = {"", ""};
    const auto row = [&](std::string_view name, std::string shown, std::string_view meaning) {
        // The comparison must come before the move on the next line, which may leave the text
        // empty. Working from the finished text lets one helper serve counts, statistics and
        // probabilities: whichever reads as undefined gets the explanation of that instead of its
        // usual meaning.
        const bool undefined = shown == kUndefined;
        t.rows.push_back({std::string(name), std::move(shown)});
        t.rowMeanings.emplace_back(undefined ? kUndefinedMeaning : meaning);
    };
    row(kNName, Whole(s.n), kNMeaning);
    row(kUName, Whole(s.u), kUMeaning);
    row(kDofName, Whole(s.dof), kDofMeaning);
    row(kSigma0Name, StatisticText(s.sigma0, sep), kSigma0Meaning);
    row(kR2Name, StatisticText(s.r2, sep), s.centred ? kR2Meaning : kR2UncentredMeaning);
    row(kR2AdjustedName, StatisticText(s.r2Adjusted, sep), kR2AdjustedMeaning);
    row(kFName, StatisticText(s.f, sep), kFMeaning);
    row(kFPName, ProbabilityText(s.fP, sep), kFPMeaning);
    row(kLogLikelihoodName, StatisticText(s.logLikelihood, sep), kLogLikelihoodMeaning);
    row(kAicName, StatisticText(s.aic, sep), kAicMeaning);
    row(kBicName, StatisticText(s.bic, sep), kBicMeaning);
    // These rows exist only when the fit carries a chi-square, so the table's length varies and
    // rows should not be looked up by a fixed number from the end.
    if (s.chiSquare) {
        const stats::ChiSquare& chi = *s.chiSquare;
        row(kChi2Name, StatisticText(chi.chiSquare, sep), kChi2Meaning);
        row(kChi2DofName, Whole(chi.degrees), kChi2DofMeaning);
        // This probability is a plain double and not an optional, so a NaN or infinity is first
        // turned into an absent value, which then shows as undefined like the other rows.
        row(kChi2PName,
            ProbabilityText(
                std::isfinite(chi.probability) ? stats::Value(chi.probability) : std::nullopt, sep),
            kChi2PMeaning);
    }
    return t;
}

StatisticsTable Correlation(const stats::FitStatistics& s, char sep) {
    StatisticsTable t;
    t.caption = kCorrelationCaption;
    t.meaning = kCorrelationMeaning;
    t.heads = {std::string(kTermColumn)};
    for (const stats::CoefficientStatistics& c : s.coefficients)
        t.heads.push_back(TermName(c.term));
    // Sized from the heads, so the corner column of term names gets a meaning too and the two
    // lists stay equally long for whatever number of terms.
    t.headMeanings.assign(t.heads.size(), std::string(kCorrelationMeaning));
    // Row i of the matrix is named after coefficient i, so the matrix must follow the order of the
    // coefficients and have no more rows than there are of them.
    for (std::size_t i = 0; i < s.correlation.size(); ++i) {
        std::vector<std::string> cells = {TermName(s.coefficients[i].term)};
        for (const stats::Value& r : s.correlation[i])
            cells.push_back(StatisticText(r, sep, kStatisticShortDigits));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

StatisticsTable Models(const stats::FitStatistics& s, char sep) {
    StatisticsTable t;
    t.caption = kModelsTab;
    t.meaning = kModelsMeaning;
    t.heads = {std::string(kTermsColumn),       std::string(kModelUColumn),
               std::string(kModelSigma0Column), std::string(kModelR2Column),
               std::string(kAicName),           std::string(kBicName),
               std::string(kModelPColumn)};
    t.headMeanings = {std::string(kModelsMeaning), "",
                      std::string(kSigma0Meaning), std::string(kR2AdjustedMeaning),
                      std::string(kAicMeaning),    std::string(kBicMeaning),
                      std::string(kModelPMeaning)};
    for (std::size_t k = 0; k < s.models.size(); ++k) {
        const stats::ModelStep& m = s.models[k];
        // The first model has no model before it to be tested against.
        t.rows.push_back({TermsText(m.terms), Whole(m.u), StatisticText(m.sigma0, sep),
                          StatisticText(m.r2Adjusted, sep), StatisticText(m.aic, sep),
                          StatisticText(m.bic, sep), k == 0 ? "" : ProbabilityText(m.fP, sep)});
        // Runs parallel to the rows, one flag for each model. When the choice is undetermined no
        // row is set apart, even though keptModel still holds some index, so the table agrees with
        // the sentence that no model can be chosen.
        t.setApart.push_back(static_cast<int>(k) == s.keptModel &&
                             s.keptReason != stats::ModelReason::Undetermined);
    }
    return t;
}

// Only the marked ones: the page has every observation in its table already.
StatisticsTable Marked(const stats::FitStatistics& s, char sep) {
    StatisticsTable t;
    t.caption = kObservationsTab;
    t.meaning = kMarksMeaning;
    t.heads = {std::string(kRowColumn), "X"};
    if (s.twoVariables) t.heads.emplace_back("Y");
    for (std::string_view head : {kObservedColumn, kFittedColumn, kResidualColumn, kLeverageColumn,
                                  kStandardizedColumn, kCooksColumn, kMarkColumn}) {
        t.heads.emplace_back(head);
    }
    t.headMeanings.assign(t.heads.size(), "");
    // The optional Y column sits third and moves what follows by one. Without it the residual is
    // column 4 and the mark column 8, the last of nine; with it they are 5 and 9, of ten. The
    // fixed positions below depend on the order of the heads above.
    const std::size_t shift = s.twoVariables ? 1 : 0;
    t.headMeanings[4 + shift] = kResidualMeaning;
    t.headMeanings[5 + shift] = kLeverageMeaning;
    t.headMeanings[6 + shift] = kStandardizedMeaning;
    t.headMeanings[7 + shift] = kCooksMeaning;
    t.headMeanings[8 + shift] = kMarksMeaning;
    // The cells follow the order of the heads, Y included under the same condition. With nothing
    // marked the table keeps its heads and has no rows.
    for (int index : s.marked) {
        const stats::ObservationStatistics& o = s.observations[static_cast<std::size_t>(index)];
        std::vector<std::string> cells = {Whole(o.row), StatisticText(o.x, sep)};
        if (s.twoVariables) cells.push_back(StatisticText(o.y, sep));
        for (double v : {o.observed, o.fitted, o.residual}) cells.push_back(StatisticText(v, sep));
        for (const stats::Value& v : {o.leverage, o.standardized, o.cooks})
            cells.push_back(StatisticText(v, sep));
        cells.push_back(MarkReasonText(o));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace

// Rounds to the given number of significant digits, then drops the zeros that end the decimals.
// For example 1,2300 becomes 1,23 and 2,000 becomes 2.
std::string RoundedDigitsText(double value, int digits, char separator) {
    std::string text = SignificantText(value, digits, separator);
    // Without a separator the zeros belong to the whole part and carry value, as in 1200, so the
    // text is returned untouched.
    const std::size_t point = text.find(separator);
    if (point == std::string::npos) return text;
    // A power of ten may follow the decimals; trimming ends before its sign, so zeros in the
    // exponent survive and the power stays attached.
    const std::size_t power = text.find("×", point);
    const std::size_t end = power == std::string::npos ? text.size() : power;
    std::size_t last = end;
    while (last > point + 1 && text[last - 1] == '0') --last;
    // When no decimal is left the separator goes as well. In 2,000 the separator is at 1 and last
    // has walked back from 5 to 2, so it steps to 1 and four characters are erased.
    if (last == point + 1) --last;
    text.erase(last, end - last);
    return text;
}

// The test is for presence and not for zero: a statistic equal to 0 is printed as a number, and
// only an absent one gives the undefined text.
std::string StatisticText(const stats::Value& v, char separator, int digits) {
    return v ? RoundedDigitsText(*v, digits, separator) : std::string(kUndefined);
}

std::string ProbabilityText(const stats::Value& p, char separator) {
    // The spacing of doubles just above 1, 2 to the power -52. A smaller p, including an exact 0,
    // is shown as lying below this bound and not as a figure of its own; an absent p passes on to
    // the undefined text.
    constexpr double kResolution = 2.220446049250313e-16;
    if (p && *p < kResolution) return "< " + RoundedDigitsText(kResolution, 2, separator);
    return StatisticText(p, separator, kStatisticShortDigits);
}

std::string StatisticIntervalText(const std::optional<stats::Interval>& interval, char separator) {
    if (!interval) return std::string(kUndefined);
    return "από " + RoundedDigitsText(interval->low, kStatisticDigits, separator) + " έως " +
           RoundedDigitsText(interval->high, kStatisticDigits, separator);
}

// Accepts a decimal comma or point and returns nothing unless the whole text is one finite number.
// Blanks are trimmed at the ends only, so one left inside the number makes it fail.
std::optional<double> ParseTypedNumber(std::string_view typed) {
    while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t'))
        typed.remove_prefix(1);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.remove_suffix(1);
    std::string text(typed);
    // Every comma becomes a point, so 1,5 reads as 1.5. Commas are not taken as thousands marks:
    // 1.234,5 turns into 1.234.5, which is not one number and is refused.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    // The standard from_chars conversions take no leading plus, so a typed one is removed before
    // reading.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = ReadDouble(text.data(), end, value);
    // Comparing stop with the end refuses trailing characters, as in 12abc, and the finite check
    // refuses infinity and NaN, which can be read without an error.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

StatisticsPage ComposeStatisticsPage(const stats::FitStatistics& s, char separator) {
    StatisticsPage page;
    page.note = s.sigmaKind == stats::SigmaKind::Absolute ? kAbsoluteSigmaNote : kScaledSigmaNote;
    if (s.precise) page.note += " " + std::string(kPreciseNote);
    page.tables = {Coefficients(s, separator), Fit(s, separator), Correlation(s, separator),
                   Models(s, separator), Marked(s, separator)};
    // One warning per line for each strongly correlated pair. The reassuring text is set only
    // after the loop, because the loop uses the emptiness of the string to tell whether a line
    // break is needed.
    for (const stats::CorrelatedPair& pair : s.strongCorrelations) {
        if (!page.correlationWarning.empty()) page.correlationWarning += '\n';
        page.correlationWarning += CorrelationWarningText(pair, separator);
    }
    if (page.correlationWarning.empty()) page.correlationWarning = kNoStrongCorrelation;
    page.modelChoice = ModelChoiceText(s, separator);
    page.marked = MarkedListText(s);
    return page;
}

// Gives four lines in a fixed order: the value, its standard deviation, the confidence interval
// and the prediction interval, each paired with its meaning. A missing deviation or interval keeps
// its line and reads as undefined, so the count never changes.
std::vector<PredictionLine> PredictionLines(const stats::FitStatistics& s,
                                            const stats::Prediction& p, char separator) {
    const std::string level = LevelText(s.level);
    return {
        {(s.twoVariables ? std::string("f(X₀, Y₀) = ") : std::string(kPredictedName)) +
             StatisticText(p.value, separator),
         std::string(kPredictedMeaning)},
        {std::string(kPredictionSdName) + StatisticText(p.sd, separator),
         std::string(kPredictionSdMeaning)},
        {std::string(kConfidenceName) + level + ": " +
             StatisticIntervalText(p.confidence, separator),
         std::string(kConfidenceMeaning)},
        {std::string(kPredictionName) + level + ": " +
             StatisticIntervalText(p.prediction, separator),
         std::string(kPredictionMeaning)},
    };
}

}  // namespace polyfit

/*
 * Builds the Greek sentences that explain a finished fit, taking the facts and verdicts already
 * stored in the statistics and calculating no statistic itself. The sentence on the model is
 * picked by the stored reason and filled in with the kept terms and the significance level. Term
 * lists are written in one place and reused by the model and correlation sentences, just as the
 * reasons for a mark are reused by the list of marked observations. Nothing is kept between calls.
 */
#include "messages/statistics_meaning.h"

#include <cmath>

#include "messages/statistics_texts.h"
#include "numbers/rounded_text.h"

namespace polyfit {

namespace {

using namespace statistics_texts;

// 1 − level, the significance of the chain's tests: "0,05".
std::string AlphaText(double level, char separator) {
    // Rounding to whole hundredths removes the binary noise of the subtraction: for 0.95 the
    // product is about 5.000000000000004, which becomes 5 and, scaled by -2, reads 0,05.
    const long hundredths = std::lround((1.0 - level) * 100);
    return ScaledIntegerText(hundredths, -2, separator);
}

}  // namespace

std::string LevelText(double level) {
    const double percent = level * 100;
    // 90, 95 and 99 whole; any other level with the digits it has.
    const long whole = std::lround(percent);
    // A percent within 1e-9 of a whole number counts as whole, so noise from the multiplication
    // adds no decimals. A level of 0.975 gives 97.5, half a unit from its rounded 98, and takes
    // the other branch.
    std::string text = std::fabs(percent - static_cast<double>(whole)) < 1e-9
                           ? std::to_string(whole)
                           : SignificantText(percent, 4, ',');
    return text + " %";
}

std::string TermsText(const std::vector<int>& terms) {
    std::string text;
    for (int term : terms) {
        if (!text.empty()) text += ", ";
        text += 'A';
        text += std::to_string(term);
    }
    return text;
}

std::string ModelChoiceText(const stats::FitStatistics& s, char separator) {
    const std::string alpha = AlphaText(s.level, separator);
    // Guards the lookup, since keptModel is a valid index only when the chain holds a model; an
    // empty chain yields empty text.
    const auto kept = [&] {
        return s.models.empty() ? std::string()
                                : TermsText(s.models[static_cast<std::size_t>(s.keptModel)].terms);
    };
    switch (s.keptReason) {
        case stats::ModelReason::OnlyModel:
            return "Με έναν μόνο όρο δεν υπάρχει μικρότερο μοντέλο για σύγκριση.";
        case stats::ModelReason::Undetermined:
            return "Χωρίς βαθμούς ελευθερίας τα F-tests δεν ορίζονται: η σύγκριση δεν μπορεί να "
                   "πει ποιο μοντέλο να κρατήσεις.";
        case stats::ModelReason::NoTermHelps:
            return "Τα δεδομένα στηρίζουν μόνο το μικρότερο μοντέλο (" + kept() +
                   "): κανένας όρος που προστέθηκε δεν έχει p του F-test κάτω από " + alpha +
                   ", δηλαδή κανένας δεν βελτιώνει την προσαρμογή περισσότερο απ' όσο θα την "
                   "βελτίωνε τυχαία.";
        case stats::ModelReason::AllTermsHelp:
            return "Τα δεδομένα στηρίζουν όλους τους όρους (" + kept() +
                   "): και ο τελευταίος που προστέθηκε έχει p του F-test κάτω από " + alpha + ".";
        // Leaves the switch for the return below it, which also gives the function a result on the
        // path where no case matches.
        case stats::ModelReason::LastAddedHelps:
            break;
    }
    return "Τα δεδομένα στηρίζουν το μοντέλο με τους όρους " + kept() +
           ": κανένας όρος μετά από αυτούς δεν έχει p του F-test κάτω από " + alpha +
           ", δηλαδή δεν βελτιώνει την προσαρμογή περισσότερο απ' όσο θα την βελτίωνε τυχαία.";
}

std::string CorrelationWarningText(const stats::CorrelatedPair& pair, char separator) {
    std::string text = "Οι συντελεστές των ";
    text += TermsText({pair.first});
    text += " και ";
    text += TermsText({pair.second});
    text += " συσχετίζονται πολύ (r = ";
    text += SignificantText(pair.correlation, 4, separator);
    text +=
        "): τα δεδομένα δύσκολα ξεχωρίζουν τους δύο όρους. Βοηθά να μετατοπιστούν τα X "
        "γύρω από το μηδέν (X − μέση τιμή) ή ο ακριβής υπολογισμός.";
    return text;
}

std::string MarkReasonText(const stats::ObservationStatistics& o) {
    std::string text;
    if (o.largeResidual) text += kLargeResidualMark;
    if (o.influential) {
        if (!text.empty()) text += ", ";
        text += kInfluentialMark;
    }
    return text;
}

// The entries of marked are positions in observations and must be in range, while the number
// printed is the observation's own row.
std::string MarkedListText(const stats::FitStatistics& s) {
    if (s.marked.empty()) return std::string(kNoneMarked);
    std::string text(kMarkedCaption);
    bool first = true;
    for (int index : s.marked) {
        const stats::ObservationStatistics& o = s.observations[static_cast<std::size_t>(index)];
        // The entries are parted by a raised dot because the reasons inside the parentheses may
        // already contain a comma.
        if (!first) text += "· ";
        text += std::to_string(o.row);
        text += " (";
        text += MarkReasonText(o);
        text += ')';
        first = false;
    }
    return text + ".";
}

}  // namespace polyfit

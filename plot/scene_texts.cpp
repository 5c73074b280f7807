#include "plot/scene_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/number_conversion.h"
#include "engine/text_encoding.h"
#include "plot/chi_square_text.h"
#include "plot/model_digits.h"
#include "plot/number_labels.h"
#include "plot/plot_texts.h"
#include "report/number_text.h"

namespace polyfit::plot {

namespace {

// Valid UTF-8 without control characters: a title may hold anything.
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(c);
        if (i + length > text.size() || !IsValidUtf8(std::string_view(text).substr(i, length))) {
            out += "\uFFFD";
            ++i;
            continue;
        }
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            out += ' ';
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

std::string FileName(const std::string& path) {
    return Printable(std::filesystem::path(path).filename().string());
}

std::string TermSymbol(int k) {
    static constexpr const char* kSymbols[kTermCount + 1] = {
        "", "", "X", "Y", "X·Y", "X²", "Y²", "X³", "Y³", "X⁴", "Y⁴", "X⁵", "Y⁵", "X⁶", "Y⁶", "X⁷"};
    return kSymbols[k];
}

std::string CoefficientText(double coefficient, double deviation, char separator) {
    // A deviation below the fifteenth digit is rounding noise of an exact
    // fit: the coefficient is written to its fifteen digits instead.
    if (std::isfinite(deviation) && deviation > std::fabs(coefficient) * 1e-13) {
        return RoundedText(coefficient, PlaceOfDeviation(deviation), separator);
    }
    return WithMinusSign(NumberText(coefficient, separator));
}

int DecimalExponent(double value) {
    return static_cast<int>(std::floor(std::log10(std::fabs(value))));
}

// A value read from the file, in the picture's form with the fewest digits
// that give it back: what the student typed, "1,5" or "8,3×10⁻⁵".
std::string GivenText(double value, char separator) {
    if (!std::isfinite(value)) return NumberText(value, separator);
    if (value == 0.0) return "0";
    char buffer[64];
    const auto result =
        WriteDouble(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = digits.find('e');
    const std::size_t point = digits.find('.');
    const int decimals = point == std::string_view::npos || point > e
                             ? 0
                             : static_cast<int>(e - point - 1);
    return RoundedText(value, DecimalExponent(value) - decimals, separator);
}

// A value the fit computed, to the place of the caption's last digit of σ0 when it
// means something (r > 0), else to six digits; never past the fifteenth.
std::string ComputedText(const FitSnapshot& fit, double value, char separator) {
    if (!std::isfinite(value)) return NumberText(value, separator);
    if (value == 0.0) return "0";
    const bool sigma = Redundancy(fit) > 0 && fit.sigma0 > 0.0 && std::isfinite(fit.sigma0);
    const int own = DecimalExponent(value);
    const int place = sigma ? DecimalExponent(fit.sigma0) - 2 : own - 5;
    return RoundedText(value, std::max(place, own - 14), separator);
}

}  // namespace

long Redundancy(const FitSnapshot& fit) {
    return static_cast<long>(fit.size()) - static_cast<long>(fit.terms.size());
}

std::string TitleText(const FitSnapshot& fit) {
    std::string title = Printable(fit.title);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    while (!title.empty() && title.front() == ' ') title.erase(0, 1);
    if (title.empty()) title = std::string(kUntitled);
    return title;
}

namespace {

// "X", "(X − 1000)", "(X + 2,5)" and its power: "(X − 1000)³".
std::string CentredPower(const char* variable, double centre, int place, int power,
                         char separator) {
    static constexpr const char* kPowers[8] = {"", "", "²", "³", "⁴", "⁵", "⁶", "⁷"};
    std::string base = variable;
    if (centre != 0.0) {
        std::string shift = RoundedText(std::fabs(centre), place, separator);
        base = "(" + base + (centre > 0.0 ? " \u2212 " : " + ") + shift + ")";
    }
    return base + kPowers[power];
}

// A sum of signed terms "a·b": the first sign only when negative.
void AddTerm(std::string& text, std::string number, const std::string& symbol, bool& first) {
    const bool negative = number.rfind("\u2212", 0) == 0;
    if (negative) number.erase(0, std::string("\u2212").size());
    if (first) {
        text += negative ? " \u2212" : " ";
    } else {
        text += negative ? " \u2212 " : " + ";
    }
    text += number;
    if (!symbol.empty()) text += "·" + symbol;
    first = false;
}

std::string CentredModelText(const FitSnapshot& fit, const CentredModel& c, char separator) {
    std::string text = fit.twoVariable ? "dxy =" : "dx =";
    bool first = true;
    for (std::size_t i = 0; i < c.coefficients.size(); ++i) {
        std::string symbol;
        if (c.powerOfX[i] > 0)
            symbol = CentredPower("X", c.centreX, c.centreXPlace, c.powerOfX[i], separator);
        if (c.powerOfY[i] > 0)
            symbol += (symbol.empty() ? "" : "·") +
                      CentredPower("Y", c.centreY, c.centreYPlace, c.powerOfY[i], separator);
        AddTerm(text, RoundedText(c.coefficients[i], c.places[i], separator), symbol, first);
    }
    return text;
}

}  // namespace

std::string ModelNoteText(const FitSnapshot& fit) {
    const std::optional<CentredModel> centred = CentredForm(fit);
    if (!centred) return "";
    bool usesY = false;
    for (int y : centred->powerOfY) usesY = usesY || y > 0;
    return std::string(usesY ? kCentredNoteXY : kCentredNoteX);
}

std::string ModelText(const FitSnapshot& fit, char separator) {
    if (const std::optional<CentredModel> centred = CentredForm(fit))
        return CentredModelText(fit, *centred, separator);
    std::string text = fit.twoVariable ? "dxy =" : "dx =";
    bool first = true;
    const std::vector<int> places = ModelPlaces(fit);
    for (std::size_t i = 0; i < fit.terms.size(); ++i) {
        const int k = fit.terms[i];
        const double c = fit.coefficients(k);
        // More digits only where the curve needs them.
        std::string number = places[i] == DefaultPlace(c, fit.deviations(k))
                                 ? CoefficientText(c, fit.deviations(k), separator)
                                 : RoundedText(c, places[i], separator);
        AddTerm(text, number, k == 1 ? "" : TermSymbol(k), first);
    }
    return text;
}

std::string FitSummaryText(const FitSnapshot& fit, char separator) {
    std::string text(kFileCaption);
    text += fit.inputPath.empty() ? std::string(kNoSourceFile) : FileName(fit.inputPath);
    text += " · ";
    text += kTermsCaption;
    for (std::size_t i = 0; i < fit.terms.size(); ++i) {
        text += (i == 0 ? "A" : ", A") + std::to_string(fit.terms[i]);
    }
    text += " · n = " + std::to_string(fit.size());
    // The redundancy says what σ0 is worth: with r = 0 it is rounding noise.
    text += " · r = " + std::to_string(Redundancy(fit));
    // Three digits say how well the model fits; the labels hold them all.
    const std::string sigma0 =
        fit.sigma0 > 0.0 && std::isfinite(fit.sigma0)
            ? RoundedText(fit.sigma0, static_cast<int>(std::floor(std::log10(fit.sigma0))) - 2,
                          separator)
            : NumberText(fit.sigma0, separator);
    text += " · σ0 = " + sigma0;
    if (fit.chiSquare) text += " · " + ChiSquareText(*fit.chiSquare, separator);
    if (fit.precise) text += " · " + std::string(kPreciseCaption);
    if (fit.preciseFailed) text += " · " + std::string(kPreciseFailedCaption);
    return text;
}

std::string ObservationText(const FitSnapshot& fit, int observation, char separator) {
    if (observation < 1 || static_cast<std::size_t>(observation) > fit.size()) return "";
    const std::size_t i = static_cast<std::size_t>(observation - 1);
    std::string text(kObservationCaption);
    text += std::to_string(observation);
    // The observation as the file gave it; what the fit made of it to the
    // digits the caption gives σ0.
    const auto computed = [&](double value) { return ComputedText(fit, value, separator); };
    text += "\nX = " + GivenText(fit.x[i], separator);
    if (fit.twoVariable) text += "\nY = " + GivenText(fit.y[i], separator);
    text += "\n" + std::string(kObservedCaption) + (fit.twoVariable ? "dxy" : "dx") + " = " +
            GivenText(fit.observed[i], separator);
    if (i < fit.sigma.size()) text += "\nσ = " + GivenText(fit.sigma[i], separator);
    text += "\n" + std::string(kFittedCaption) + (fit.twoVariable ? "f(X, Y)" : "f(X)") + " = " +
            computed(fit.fitted[i]);
    text += "\n" + std::string(kResidualCaption) + " = " + computed(fit.residual[i]);
    return text;
}

}  // namespace polyfit::plot

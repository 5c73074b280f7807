#include "messages/lab_report_content.h"

#include <filesystem>

#include "messages/chi_square_meaning.h"
#include "messages/lab_report_texts.h"
#include "plot/chi_square_text.h"
#include "plot/lab_rounding.h"
#include "plot/plot_texts.h"
#include "plot/scene_texts.h"

namespace polyfit {

namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string Joined(std::string_view a, const std::string& b) { return std::string(a) + b; }

}  // namespace

LabReportContent ComposeLabReport(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                                  char separator) {
    LabReportContent c;
    auto add = [&c](LabLine kind, std::string text) { c.lines.push_back({kind, std::move(text)}); };
    c.footerTitle = plot::TitleText(fit);
    add(LabLine::Heading, std::string(kLabReportHeading));
    add(LabLine::Title, c.footerTitle);
    add(LabLine::Fact, Joined(kLabDateCaption, facts.date));
    add(LabLine::Fact, Joined(kLabFileCaption, fit.inputPath.empty()
                                                   ? std::string(plot::kNoSourceFile)
                                                   : FileName(fit.inputPath)));
    add(LabLine::Fact, Joined(kLabProgramCaption, "polyfit " + facts.version));

    add(LabLine::Section, std::string(kLabModelHeading));
    add(LabLine::Equation, plot::ModelText(fit, separator));
    if (std::string note = plot::ModelNoteText(fit); !note.empty()) add(LabLine::Note, std::move(note));
    for (int k : fit.terms) {
        std::string line(1, 'A');
        line += std::to_string(k);
        line += " = ";
        line += plot::LabRoundedText(fit.coefficients(k), fit.deviations(k), separator);
        add(LabLine::Value, std::move(line));
    }
    add(LabLine::Note, std::string(kLabCoefficientsNote));

    add(LabLine::Section, std::string(kLabFitHeading));
    const int n = static_cast<int>(fit.size());
    const int u = static_cast<int>(fit.terms.size());
    add(LabLine::Value, Joined(kLabSigma0Caption, plot::SignificantText(fit.sigma0, 3, separator)));
    add(LabLine::Value, Joined(kLabCountsCaption, std::to_string(n)) + " · " +
                            Joined(kLabTermsCaption, std::to_string(u)) + " · " +
                            Joined(kLabRedundancyCaption, std::to_string(n - u)));
    if (fit.chiSquare) {
        add(LabLine::Value, plot::ChiSquareText(*fit.chiSquare, separator));
        add(LabLine::Meaning, std::string(ChiSquareMeaning(stats::AgreementOf(*fit.chiSquare))));
    } else {
        add(LabLine::Note, std::string(kLabNoSigmaNote));
    }
    c.pictureHeading = kLabPictureHeading;
    c.tableHeading = kLabTableHeading;
    c.tableContinued = kLabTableContinued;
    return c;
}

std::string LabPageText(int page, int pages) {
    return std::string(kLabPageCaption) + std::to_string(page) + std::string(kLabPageOf) +
           std::to_string(pages);
}

}  // namespace polyfit

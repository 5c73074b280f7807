/*
 * Lays out the fit's results as one in-memory text and hands it to the file replacement in a
 * single piece. Each part is appended in order to the same FileTarget, so the order of calls is
 * the order of the lines. Failures to write leave through the problem hook, and the caller gets
 * only a bool.
 */
#include "report/report_writer.h"

#include "files/replace_file.h"
#include "problems/problem_hook.h"
#include "report/number_text.h"
#include "report/print_line.h"
#include "report/residual_listing.h"

namespace polyfit {

namespace {

// The fixed texts of the report, kept byte for byte, leading and trailing
// spaces included: reports are compared as text.
constexpr const char* kHeading = " Τελικά αποτελέσματα";
constexpr const char* kRule = "====================";
constexpr const char* kBlank = " ";
constexpr const char* kColumns = "     Τιμή παραμέτρου     Τυπική απόκλιση";
constexpr const char* kSigma0Caption = "  Συντελεστής διασποράς = ";
constexpr const char* kResidualsHeading = "       Υπόλοιπα";

// Columns count from 1. The widest term number, " 15 ", ends at column 4, so the tab to 8 stays on
// its line; text already past a stop would push the rest onto the next line.
constexpr int kCoefficientColumn = 8;
constexpr int kSigmaColumn = 30;

}  // namespace

std::string RenderReport(const FitState& state, char separator) {
    const std::size_t residuals = ResidualLineCount(state);
    FileTarget target(separator);
    // About 17 bytes a residual line, 40 a term line: one allocation.
    target.Reserve(state.Title.size() + 1024 + 20 * residuals);

    PrintLine(target, {state.Title}, true);
    PrintLine(target, {kHeading}, true);
    PrintLine(target, {kRule}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kColumns}, true);
    for (int k = 1; k <= kTermCount; ++k) {
        PrintLine(target,
                  {k, Tab{kCoefficientColumn}, state.Coefficients(k), Tab{kSigmaColumn},
                   state.CoefficientSigmas(k)},
                  true);
    }
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kSigma0Caption, FormatNumber(state.Sigma0, Mask::Compact, separator)}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kBlank}, true);
    PrintLine(target, {kResidualsHeading}, true);
    // The heading's line is ended, so the listing starts at column 1, which its quick whole-line
    // path requires.
    PrintResiduals(target, state);
    return target.TakeText();
}

bool WriteReport(const FitState& state, char separator) {
    const Problem problem =
        ReplaceFile(state.OutputPath, RenderReport(state, separator), state.InputPath);
    if (problem == Problem::None) return true;
    RaiseProblem(WriteDiagnosis(problem, state.OutputPath, WrittenFile::Report));
    return false;
}

// After three passes `end` is just past the third line feed. A shorter `existing` yields a shorter
// prefix and compares unequal.
bool BeginsAsReport(std::string_view existing, std::string_view report) {
    std::size_t end = 0;
    for (int line = 0; line < 3; ++line) {
        end = report.find('\n', end);
        if (end == std::string_view::npos) return false;
        ++end;
    }
    return existing.substr(0, end) == report.substr(0, end);
}

}  // namespace polyfit

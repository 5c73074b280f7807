#pragma once

// The lab report of a fit, the PDF a student hands in: A4 pages with the
// title, the date, the data file and the program's version; the model with
// every coefficient ± its standard deviation as lab courses round them; σ0
// with n, u and r, and χ² with what it says when the file gave σ; the
// picture as vectors; and the table of the observations, continued over as
// many pages as it takes under its header. Greek throughout, in a font the
// PDF carries inside it.

#include <functional>
#include <optional>
#include <string>

#include "messages/lab_report_content.h"
#include "plot/snapshot.h"

namespace polyfit::ui {

// The PDF's bytes; with `statistics` of the same fit, the report carries
// them too (see ComposeLabReport).
std::string LabReportPdf(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                         char separator, const stats::FitStatistics* statistics = nullptr);

// Today's date, this program's version and the student's name and group as
// the settings keep them.
LabReportFacts CurrentLabReportFacts();

// The first lab report asks for the student's name and group, once: the
// answer, empty too, is kept in the settings for every later report.
// Nothing: cancelled, which is kept as no name.
using StudentQuestion = std::function<std::optional<std::string>()>;
void AskForTheStudentOnce();

// A test answers the question through a hook of its own, for as long as it
// lives.
class ScopedStudentQuestion {
  public:
    explicit ScopedStudentQuestion(StudentQuestion question);
    ~ScopedStudentQuestion();
    ScopedStudentQuestion(const ScopedStudentQuestion&) = delete;
    ScopedStudentQuestion& operator=(const ScopedStudentQuestion&) = delete;

  private:
    StudentQuestion previous_;
};

}  // namespace polyfit::ui

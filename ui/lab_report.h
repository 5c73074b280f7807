#pragma once

// The lab report of a fit, the PDF a student hands in: A4 pages with the
// title, the date, the data file and the program's version; the model with
// every coefficient ± its standard deviation as lab courses round them; σ0
// with n, u and r, and χ² with what it says when the file gave σ; the
// picture as vectors; and the table of the observations, continued over as
// many pages as it takes under its header. Greek throughout, in a font the
// PDF carries inside it.

#include <string>

#include "messages/lab_report_content.h"
#include "plot/snapshot.h"

namespace polyfit::ui {

// The PDF's bytes; with `statistics` of the same fit, the report carries
// them too (see ComposeLabReport).
std::string LabReportPdf(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                         char separator, const stats::FitStatistics* statistics = nullptr);

// Today's date and this program's version.
LabReportFacts CurrentLabReportFacts();

}  // namespace polyfit::ui

#pragma once

// What the lab report says, line by line, whoever lays it out: the PDF of
// the plot window and the printed page of the browser give the same content
// from here.

#include <cstddef>
#include <string>
#include <vector>

#include "plot/snapshot.h"
#include "stats/fit_statistics.h"

namespace polyfit {

struct LabReportFacts {
    std::string date;     // as the reader's calendar writes it, "24/12/2026"
    std::string version;  // the program's, "1.0"
    std::string student{};  // name and group as the student gave them; empty: no line
};

// The table's rows in the report: about 20 pages of them. A longer table
// shows its first rows and says so.
inline constexpr std::size_t kLabTableRows = 1000;

// The kinds of line, each with a style of its own in every layout.
enum class LabLine {
    Heading,      // «Αναφορά εργαστηρίου»
    Title,        // the file's title
    Fact,         // date, data file, program
    Section,      // a section's heading
    Equation,     // the model as the picture's heading writes it
    Value,        // a coefficient ± its deviation, σ0, the counts, χ²
    Note,         // small print
    Meaning,      // what χ² says
};

struct LabReportLine {
    LabLine kind;
    std::string text;  // UTF-8
};

struct LabReportContent {
    // From the heading to the fit's quality, in reading order.
    std::vector<LabReportLine> lines;
    std::string pictureHeading;
    std::string tableHeading;
    std::string tableContinued;  // appended to the heading on later pages
    std::string tableCut;        // under a table cut at kLabTableRows; empty: not cut
    std::string footerTitle;     // what each page's foot names
};

// With `statistics` (of the same fit) the report also carries each
// coefficient's confidence interval beside its ± sd, R² and adjusted R², the
// marked observations and which model of the chain the data support; without
// them it is what it always was.
LabReportContent ComposeLabReport(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                                  char separator,
                                  const stats::FitStatistics* statistics = nullptr);

// "Σελίδα 2 από 3".
std::string LabPageText(int page, int pages);

}  // namespace polyfit

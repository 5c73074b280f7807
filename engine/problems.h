#pragma once

// Every refusal and failure the user can meet, from any layer: the run, the
// windows' checks, the report write and the batch command's arguments. Each
// has one code here, and MessageText is the one place that turns a code and
// its details into the Greek text the user reads. A new refusal adds its
// code to the enum and its text to MessageText's switch (a write problem's
// to the switch of the texts shared by the report and the picture), nothing
// else.

#include <cstdint>
#include <string>
#include <utility>

namespace polyfit {

enum class Problem {
    None,
    // The file itself.
    NoInputPath,
    FileMissing,
    NotAFile,
    SpecialFile,
    CannotRead,
    InputIsTerminal,  // "-" with no pipe or file behind standard input
    // Its content.
    EmptyFile,
    Utf16File,
    Utf32File,
    MissingIopt,
    IoptNotWhole,
    IoptLineTooLong,
    NotANumber,
    NumberOutOfRange,
    FieldTooLong,
    TitleTooLong,
    TabSeparated,
    EmptyField,
    WrongFieldCount,
    UnclosedQuote,
    TextAfterQuote,
    EndBeforeTerminator,
    TooManyRecords,
    NoData,
    // The fit.
    YTermsForOneVariable,
    TooFewObservations,
    SingularSystem,
    Overflow,
    ValuesTooSmall,
    // Not a refusal: the warning after a completed run whose conditioning
    // leaves fewer digits than are printed.
    DigitsLost,
    // The main window's checks before a run or a write.
    NoTermSelected,
    NoInputChosen,
    NoOutputChosen,
    // The write of a file: the report, or a picture of the plot, as
    // `written` tells; `path` is that file.
    ReportPathEmpty,
    ReportIsInput,
    ReportIsFolder,
    ReportNotAFile,
    ReportFolderMissing,
    ReportNoPermission,
    ReportDiskFull,
    ReportTooLarge,
    ReportCannotWrite,
    ReportCannotReplace,
    ReportNotWritable,  // the file itself is read-only or another user's
    ReportLinkLoop,
    ReportNameEndsInSlash,  // "report.txt/": a folder's name that is no folder
    ReportCutShort,         // standard output took only part of it
    // The batch command's arguments; `field` is the argument concerned, as typed.
    UsageEmptyTermList,
    UsageUnknownTerm,
    UsageUnknownOption,
    UsageOptionWithoutValue,
    UsageOptionTwice,
    UsageEmptyReportName,
    UsageNoTerms,
    UsageNoInput,
    UsageSeveralInputs,
    UsageEmptyPlotName,
    UsagePlotNotSvg,
    UsagePlotIsReport,  // --plot and --output name one file
    // The plot window.
    NoFitToPlot,
    PictureTypeUnknown,
    // Data far from zero: a pivot lost in rounding although the centred
    // terms are independent over the data; `term` is the term whose pivot
    // failed, `involvesY` whether a selected term involves Y.
    IllConditionedSystem,
};

// The file a write problem (Report…) concerns: the report, or a picture of
// the plot (an SVG, PNG or PDF file), which is written the same way.
enum class WrittenFile { Report, Picture };

// The input path that names standard input, on the batch command's line.
inline constexpr const char* kStandardInput = "-";

struct Diagnosis {
    Problem problem = Problem::None;
    std::int64_t line = 0;  // line of the file where it was found, 0 if none
    std::string field;      // the offending text, as found
    int found = 0;          // numbers found on a record's line
    int needed = 0;         // numbers a record needs
    std::int32_t iopt = 0;
    std::string path;         // the file concerned: the input, or the written file for Report…
    int observations = 0;     // n
    int terms = 0;            // u
    int term = 0;             // the term (1 … 15) the message names, 0 if none
    bool termIsZero = false;  // that term is zero in every observation
    // For Report…: whether `path` is the report or a picture.
    WrittenFile written = WrittenFile::Report;
    // A completed run: the condition number of its scaled normal matrix, and
    // whether a selected term involves Y.
    double condition = 0.0;
    bool involvesY = false;

    static Diagnosis Of(Problem problem) {
        Diagnosis d;
        d.problem = problem;
        return d;
    }
    static Diagnosis Of(Problem problem, std::string path) {
        Diagnosis d = Of(problem);
        d.path = std::move(path);
        return d;
    }
    static Diagnosis Of(Problem problem, std::string path, WrittenFile written) {
        Diagnosis d = Of(problem, std::move(path));
        d.written = written;
        return d;
    }
    bool ok() const { return problem == Problem::None; }
};

// The Greek text of the diagnosis, UTF-8; empty for Problem::None.
std::string MessageText(const Diagnosis& diagnosis);

// The limits of the file's fields: they keep a run over a broken or endless
// file short and its memory small.
constexpr int kMaxNumberChars = 4096;
constexpr int kMaxTitleBytes = 65536;
constexpr int kMaxRecords = 32766;

}  // namespace polyfit

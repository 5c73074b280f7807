#pragma once

// Every refusal and failure the user can meet, from any layer: reading and
// running (the engine), writing a file (the report and the picture), the
// windows' checks and the batch command's arguments. Each has one code here
// and the details its text needs; the words are made in messages/, whose
// switch turns every code into Greek. A new problem adds its code here, in
// its layer's block, and its text to that switch; the compiler names a code
// without a text. One vocabulary for every layer lets one Diagnosis travel
// through one hook from whichever layer found the problem.

#include <cstdint>
#include <optional>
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
    InputLinkLoop,
    InputFolderRefused,  // `field` is the folder that may not be searched
    NotATextFile,        // NUL bytes where the title should be
    InputIsPdf,          // a PDF, the lab report say, chosen as the observations
    InputIsReport,       // this program's own text report chosen as the observations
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
    TrailingComma,         // a record ended by a comma
    TerminatorFieldCount,  // "999, 0, 0" in a file of two numbers a record
    // The σ column ("Iopt, σ"): a record's σ that no fit can weigh by.
    SigmaZero,
    SigmaNegative,
    SigmaTooSmall,  // its square underflows
    SigmaTooLarge,  // its square overflows
    // Tables (files/table_file.h); `column` is the field's, counted from 1.
    TableUnclosedQuote,
    TableTextAfterQuote,
    TableTooManyFields,    // `found` fields, `needed` the header's or the first row's
    TableAmbiguousCommas,  // commas for fields and for decimals: `found`, `needed` as above
    TableNoDataRows,
    TableTooLarge,
    TableNoSuchColumn,     // `field` is the choice, as typed
    TableEmptyCell,
    TableWrongDecimalSign,  // a point in a file of decimal commas, or the reverse
    TableNoRole,            // X or the observed value not chosen; `field` which
    TableColumnTwice,       // one column in two roles; `column` is it
    TableTerminatorValue,   // an X of 999 to write; `observations` is the record
    // The run.
    YTermsForOneVariable,
    TooFewObservations,
    SingularSystem,
    Overflow,
    ValuesTooSmall,
    ObservedValuesTooSmall,  // the squares of the residuals underflow
    // Data far from zero: a pivot lost in rounding although the centred
    // terms are independent over the data; `term` is the term whose pivot
    // failed, `involvesY` whether a selected term involves Y.
    IllConditionedSystem,
    // The windows' checks before a run or a write.
    NoTermSelected,
    NoInputChosen,
    NoOutputChosen,
    // The write of a file: the report, or a picture of the plot, as
    // `written` tells; `path` is that file.
    WritePathEmpty,
    WriteIsInput,
    WriteIsFolder,
    WriteNotAFile,
    WriteFolderMissing,
    WriteNoPermission,
    WriteDiskFull,
    WriteTooLarge,
    WriteFailed,
    WriteCannotReplace,
    WriteNotWritable,  // the file itself is read-only or another user's
    WriteLinkLoop,
    WriteNameEndsInSlash,  // "report.txt/": a folder's name that is no folder
    WriteCutShort,         // standard output took only part of it
    WriteReadOnlyDisk,
    WriteLinkOfAnother,  // a link another user planted in a folder open to all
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
    UsagePlotIsReport,          // --plot and --output name one file
    UsagePlotToStandardOutput,  // "--plot -" with the report on standard output too
    UsageTableOptionForFile,    // --x and the like for an observation file; `field` the option
    UsageObservationsIsInput,   // --save-observations names the input or another output
    // The statistics' options (--json, --at, --level, --absolute-sigma, --new-sigma).
    UsageStatisticsWithoutJson,    // `field`: the option given without --json
    UsageLevelNotOffered,          // `field`: the level as typed
    UsagePointNotNumbers,          // `field`: the point as typed
    UsageNewSigmaNotPositive,      // `field`: the σ as typed
    UsageJsonWithReportOnStandardOutput,
    UsageJsonIsAnotherFile,        // `path`: the file --json shares with --output or --plot
    PointNeedsY,                   // `field`: an --at X for data of two variables
    PointHasY,                     // `field`: an --at X,Y for data of one variable
    // The window program started where no window can open: no X display, no
    // Wayland display and no Qt platform chosen.
    NoGraphicalSession,
    // The plot window.
    NoFitToPlot,
    PictureTypeUnknown,
};

// The file a write problem (Write…) concerns: the report, a picture of the
// plot (an SVG, PNG or PDF file), the data window's observations saved as a
// file, or the statistics as JSON; each is written the same way.
enum class WrittenFile { Report, Picture, Data, Statistics };

// The extremes of a σ column whose spread, not the data's X, costs a fit its
// digits: the same terms unweighted keep them. Each is named by its line of
// the file, or, where no line is known (a table), by its observation.
struct SigmaSpread {
    double smallest = 0.0, largest = 0.0;
    std::int64_t smallestLine = 0, largestLine = 0;
    int smallestObservation = 0, largestObservation = 0;
    // Unweighted, the terms would still lose digits: centring X helps too.
    bool centringHelps = false;

    friend bool operator==(const SigmaSpread&, const SigmaSpread&) = default;
};

struct Diagnosis {
    Problem problem = Problem::None;
    std::int64_t line = 0;  // line of the file where it was found, 0 if none
    int column = 0;         // a table's column (from 1) where it was found, 0 if none
    std::string field;      // the offending text, as found
    int found = 0;          // numbers found on a record's line
    int needed = 0;         // numbers a record needs
    std::int32_t iopt = 0;
    bool sigmaColumn = false;  // the file declared a σ column ("Iopt, σ")
    std::string path;          // the file concerned: the input, or the written file for Write…
    int observations = 0;      // n
    int terms = 0;             // u
    int term = 0;              // the term (1 … 15) the message names, 0 if none
    bool termIsZero = false;   // that term is zero in every observation
    bool involvesY = false;    // IllConditionedSystem: a selected term involves Y
    bool preciseFailed = false;  // IllConditionedSystem: the precise computation failed too
    // IllConditionedSystem: the spread of the σ is the cause.
    std::optional<SigmaSpread> sigmaSpread = std::nullopt;
    // For Write…: whether `path` is the report or a picture.
    WrittenFile written = WrittenFile::Report;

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

}  // namespace polyfit

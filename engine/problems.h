#pragma once

// Everything that can stop a run, and the one place that turns each into the
// Greek text the user reads.

#include <cstdint>
#include <string>

namespace polyfit {

enum class Problem {
    None,
    // The file itself.
    NoInputPath,
    FileMissing,
    NotAFile,
    SpecialFile,
    CannotRead,
    FileChanged,
    // Its content.
    Utf16File,
    MissingIopt,
    IoptNotWhole,
    IoptLineTooLong,
    NotANumber,
    NumberOutOfRange,
    FieldTooLong,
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
};

struct Diagnosis {
    Problem problem = Problem::None;
    int line = 0;       // line of the file where it was found, 0 if none
    std::string field;  // the offending text, as found
    int found = 0;      // numbers found on a record's line
    int needed = 0;     // numbers a record needs
    std::int32_t iopt = 0;
    std::string path;      // the input file
    int observations = 0;  // n
    int terms = 0;         // u

    static Diagnosis Of(Problem problem) {
        Diagnosis d;
        d.problem = problem;
        return d;
    }
    bool ok() const { return problem == Problem::None; }
};

std::string MessageText(const Diagnosis& diagnosis);

// The limits of the file's fields: they keep a run over a broken or endless
// file short and its memory small.
constexpr int kMaxNumberChars = 4096;
constexpr int kMaxTitleBytes = 65536;
constexpr int kMaxRecords = 32766;

}  // namespace polyfit

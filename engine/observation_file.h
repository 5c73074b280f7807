#pragma once

// The observation file:
//
//   title                       text; in double quotes it may hold commas
//   Iopt                        2: records X, Y, dxy; anything else: X, dx
//   X1, dx1                     one record a line, fields separated by commas
//   …
//   999, 0                      the first record whose X is exactly 999 ends the data
//
// "Iopt, σ" (or "Iopt, s") on the second line adds a last column to every
// record, the terminator included: the standard deviation of its observed
// value, "X1, dx1, σ1". Every version before refused that line, so no file
// read then changes its meaning now.
//
// An unquoted title ends at its first comma, and what follows becomes Iopt.
// Blanks and tabs around fields are skipped, blank lines are skipped, and
// LF, CR LF and CR all end a line. Nothing after the terminator is read.

#include <cstdint>
#include <string>

#include "engine/fit_state.h"
#include "engine/input_file.h"
#include "engine/problems.h"

namespace polyfit {

struct ObservationData {
    std::string Title;  // UTF-8
    std::int32_t Iopt = 0;
    ObservationMatrix Table;
    std::int16_t n = 0;
    // With the σ column: every observation's σ, each positive and with a
    // square within the doubles' normal range. Empty without it.
    bool sigmaColumn = false;
    OneBasedVector<double> Sigmas;
    // The lines of the first smallest and the first largest σ, 0 when unknown.
    std::int64_t smallestSigmaLine = 0, largestSigmaLine = 0;
};

// Why a σ cannot weigh an observation (zero, negative, a square or inverse
// square near the limits of the doubles), or Problem::None: what the σ column of a file
// and of a table must satisfy.
Problem SigmaRefusal(double sigma);

// The σ a fit accepts: 2^−480 … 2^480, about 3·10⁻¹⁴⁵ … 3·10¹⁴⁴.
constexpr double kSmallestSigma = 0x1p-480;
constexpr double kLargestSigma = 0x1p480;

// How a file is read where a test asks for more than the program's way.
enum class RecordReading {
    // A well-formed record straight from the read buffer; anything else, and
    // every record the other way, field by field. Both give the same values
    // and the same diagnosis, which the tests and the fuzz target check by
    // reading each input both ways.
    InPlace,
    FieldByField,
};
struct ReadingSettings {
    RecordReading records = RecordReading::InPlace;
    // The number of the file's first line: 1, or near 2^31 for a test of
    // line numbers past what 32 bits count, without 2 GiB of input.
    std::int64_t firstLine = 1;
};

// Reads the file in one pass, keeping the values as they are read, so that a
// file changed while it is read can never give a mixture of two versions,
// and a pipe can be read at all. The result goes to `data` only; the fit
// state is not touched, so a file that fails to read costs the user nothing.
Diagnosis ReadObservationFile(const std::string& path, ObservationData& data,
                              InputSource source = InputSource::FilesOnly,
                              const ReadingSettings& settings = {});

}  // namespace polyfit

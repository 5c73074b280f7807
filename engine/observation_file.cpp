#include "engine/observation_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/field_scanner.h"
#include "engine/number_conversion.h"
#include "engine/text_encoding.h"

namespace polyfit {

namespace {

class Reader {
  public:
    Reader(int descriptor, bool pipe, const ReadingSettings& settings, Diagnosis& d)
        : scanner_(descriptor, pipe, settings.firstLine),
          inPlace_(settings.records == RecordReading::InPlace),
          diagnosis_(d) {}

    bool Fail(Problem problem, std::int64_t line, std::string field = {}) {
        if (diagnosis_.ok()) {
            diagnosis_.problem = problem;
            diagnosis_.line = line;
            diagnosis_.field = std::move(field);
        }
        return false;
    }

    bool ReadTitle(std::string& title) {
        switch (scanner_.LookAtStart()) {
            case TextStart::Empty:
                return Fail(Problem::EmptyFile, 0);
            case TextStart::Utf16:
                return Fail(Problem::Utf16File, 1);
            case TextStart::Utf32:
                return Fail(Problem::Utf32File, 1);
            case TextStart::Text:
                break;
        }
        scanner_.SkipByteOrderMark();
        if (scanner_.Peek() == kEof) return Fail(Problem::EmptyFile, 0);
        // No text starts with a NUL byte that is not UTF-16 or UTF-32: a file
        // of them (a disk image, a file a crash left unwritten) would
        // otherwise be told its title is too long.
        if (scanner_.Peek() == 0) return Fail(Problem::NotATextFile, 0);
        // The first line is the title even when it is blank: an empty title
        // is written as an empty line. Blank lines are skipped only after it.
        scanner_.SkipBlanks();
        const std::int64_t line = scanner_.line();
        std::string bytes;
        if (scanner_.Peek() == '"') {
            scanner_.Get();
            for (;;) {
                int c = scanner_.Peek();
                if (c == kEof || FieldScanner::IsLineEnd(c))
                    return Fail(Problem::UnclosedQuote, line);
                scanner_.Get();
                if (c == '"') break;
                if (!AppendToTitle(bytes, c, line)) return false;
            }
            scanner_.SkipBlanks();
            if (!scanner_.AtLineEndOrEof() && scanner_.Peek() != ',') {
                return Fail(Problem::TextAfterQuote, line, RestOfField());
            }
        } else {
            while (!scanner_.AtLineEndOrEof() && scanner_.Peek() != ',') {
                if (!AppendToTitle(bytes, scanner_.Get(), line)) return false;
            }
        }
        if (scanner_.Peek() == ',')
            scanner_.Get();
        else
            scanner_.ConsumeLineEnd();
        pdf_ = bytes.rfind("%PDF-", 0) == 0;
        title = DecodeField(bytes);
        return true;
    }

    // An Iopt that is no number, in a file that is plainly no observation
    // file: a PDF (the lab report, say) or this program's own text report,
    // whose second line is its heading. Said as such, since advice on the
    // digits of an Iopt would send the student the wrong way.
    bool FailIopt(std::int64_t line, const std::string& token, std::string field) {
        if (pdf_) return Fail(Problem::InputIsPdf, 0);
        if (token == "Τελικά") return Fail(Problem::InputIsReport, line);
        return Fail(Problem::IoptNotWhole, line, std::move(field));
    }

    bool ReadIopt(std::int32_t& iopt, bool& sigmaColumn) {
        scanner_.SkipBlankLines();
        const std::int64_t line = scanner_.line();
        if (scanner_.Peek() == kEof) return Fail(Problem::MissingIopt, line);
        std::string token;
        if (!ReadToken(token, line)) return false;
        scanner_.SkipBlanks();
        sigmaColumn = false;
        if (!scanner_.AtLineEndOrEof()) {
            if (scanner_.Peek() != ',') return FailIopt(line, token, token + " " + RestOfField());
            scanner_.Get();
            scanner_.SkipBlanks();
            std::string mark = RestOfLine();
            while (!mark.empty() && FieldScanner::IsBlank(mark.back())) mark.pop_back();
            if (!IsSigmaMark(mark)) return Fail(Problem::IoptLineTooLong, line, mark);
            sigmaColumn = true;
        }
        scanner_.ConsumeLineEnd();
        double value = 0.0;
        bool outOfRange = false;
        if (!ParseReal(token, value, outOfRange) || outOfRange || value != std::floor(value) ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return FailIopt(line, token, token);
        }
        iopt = static_cast<std::int32_t>(value);
        return true;
    }

    // One record of `count` numbers, alone on its line.
    bool ReadRecord(int count, double* values, std::int64_t& line) {
        scanner_.SkipBlankLines();
        line = scanner_.line();
        if (scanner_.Peek() == kEof) return Fail(Problem::EndBeforeTerminator, line);
        if (inPlace_ && scanner_.TakeWellFormedRecord(count, values, kMaxNumberChars)) {
            lastField_ = std::string(scanner_.lastField());
            return true;
        }
        std::string& token = token_;
        for (int f = 0; f < count; ++f) {
            if (!ReadToken(token, line)) return false;
            if (token.empty()) {
                if (scanner_.Peek() == ',') return Fail(Problem::EmptyField, line);
                return WrongCount(f, count, line);
            }
            if (!ParseNumber(token, values[f], line)) return false;
            const bool tab = scanner_.SkipBlanks();
            const bool last = f + 1 == count;
            if (scanner_.Peek() == ',') {
                if (last) return TooManyFields(values[0], count, line);
                scanner_.Get();
            } else if (scanner_.AtLineEndOrEof()) {
                if (!last) return WrongCount(f + 1, count, line);
            } else if (tab) {
                // Columns copied from a spreadsheet: a tab does not separate numbers.
                return Fail(Problem::TabSeparated, line, token + "\t" + RestOfField());
            } else {
                return Fail(Problem::NotANumber, line, token + " " + RestOfField());
            }
        }
        scanner_.ConsumeLineEnd();
        lastField_ = token;
        return true;
    }

    // The last field of the last record read, as the file writes it.
    const std::string& lastField() const { return lastField_; }

    FieldScanner::Failure failure() const { return scanner_.failure(); }

  private:
    bool pdf_ = false;  // the file starts as a PDF does
    // σ in UTF-8 or in Windows-1253, or the Latin s of a keyboard without Greek.
    static bool IsSigmaMark(const std::string& mark) {
        return mark == "\xCF\x83" || mark == "\xF3" || mark == "s" || mark == "S";
    }

    bool AppendToTitle(std::string& title, int c, std::int64_t line) {
        if (title.size() >= static_cast<std::size_t>(kMaxTitleBytes)) {
            diagnosis_.needed = kMaxTitleBytes;
            return Fail(Problem::TitleTooLong, line);
        }
        title.push_back(static_cast<char>(c));
        return true;
    }

    // A number field: after the blanks, up to a comma, a blank or a line end.
    bool ReadToken(std::string& token, std::int64_t line) {
        token.clear();
        scanner_.SkipBlanks();
        if (scanner_.TakeNumberField(token, kMaxNumberChars)) return true;
        diagnosis_.needed = kMaxNumberChars;
        return Fail(Problem::FieldTooLong, line);
    }

    bool ParseNumber(const std::string& token, double& value, std::int64_t line) {
        bool outOfRange = false;
        if (ParseReal(token, value, outOfRange)) {
            if (outOfRange) return Fail(Problem::NumberOutOfRange, line, token);
            return true;
        }
        return Fail(Problem::NotANumber, line, token);
    }

    // A comma after the last number: one too many, ended by nothing (a
    // comma left at the end), or the terminator of a file with more numbers
    // a record, or more numbers.
    bool TooManyFields(double first, int count, std::int64_t line) {
        scanner_.Get();
        scanner_.SkipBlanks();
        if (scanner_.AtLineEndOrEof()) return Fail(Problem::TrailingComma, line);
        const int found = count + 1 + CountRestOfLine();
        if (first != 999.0) return WrongCount(found, count, line);
        diagnosis_.found = found;
        diagnosis_.needed = count;
        return Fail(Problem::TerminatorFieldCount, line);
    }

    bool WrongCount(int found, int needed, std::int64_t line) {
        diagnosis_.found = found;
        diagnosis_.needed = needed;
        return Fail(Problem::WrongFieldCount, line);
    }

    // Only for messages: a bounded look at what stands in the way.
    std::string RestOfField() {
        std::string rest;
        while (!scanner_.AtLineEndOrEof() && scanner_.Peek() != ',' && rest.size() < 64)
            rest.push_back(static_cast<char>(scanner_.Get()));
        return rest;
    }
    std::string RestOfLine() {
        std::string rest;
        while (!scanner_.AtLineEndOrEof() && rest.size() < 64)
            rest.push_back(static_cast<char>(scanner_.Get()));
        return rest;
    }
    int CountRestOfLine() {
        int fields = 0;
        int scanned = 0;
        while (!scanner_.AtLineEndOrEof() && scanned < kMaxNumberChars) {
            if (scanner_.Get() == ',') ++fields;
            ++scanned;
        }
        return fields;
    }

    FieldScanner scanner_;
    bool inPlace_;
    Diagnosis& diagnosis_;
    std::string token_;  // reused: a record's fields cost no allocation
    std::string lastField_;
};

int FieldsPerRecord(std::int32_t iopt) { return iopt == 2 ? 3 : 2; }

}  // namespace

// What is wrong with a record's σ, if anything. Its square divides every
// product of the observation, and its inverse square multiplies them: a
// square within 2^±960 leaves both, and the sums they enter, room in the
// doubles for the data's own range. Beyond, the fit would underflow or
// overflow later, without a line to point at; here it is refused with one.
Problem SigmaRefusal(double sigma) {
    if (sigma == 0.0) return Problem::SigmaZero;
    if (sigma < 0.0) return Problem::SigmaNegative;
    if (!(sigma >= kSmallestSigma)) return Problem::SigmaTooSmall;
    if (!(sigma <= kLargestSigma)) return Problem::SigmaTooLarge;
    return Problem::None;
}

Diagnosis ReadObservationFile(const std::string& path, ObservationData& data, InputSource source,
                              const ReadingSettings& settings) {
    Diagnosis d;
    d.path = path;
    InputFile file;
    d.problem = file.Open(path, source);
    if (!d.ok()) {
        d.field = file.refusingFolder();
        return d;
    }
    Reader reader(file.descriptor(), file.pipe(), settings, d);
    // A file that could not be read to its end is refused for that, whatever
    // its bytes so far looked like.
    const auto refused = [&]() -> Diagnosis {
        switch (reader.failure()) {
            case FieldScanner::Failure::None:
                break;
            case FieldScanner::Failure::WouldWait:
                d = Diagnosis::Of(Problem::SpecialFile, path);
                break;
            case FieldScanner::Failure::Error:
                d = Diagnosis::Of(Problem::CannotRead, path);
                break;
        }
        return d;
    };
    std::string title;
    std::int32_t iopt = 0;
    bool sigmaColumn = false;
    if (!reader.ReadTitle(title) || !reader.ReadIopt(iopt, sigmaColumn)) return refused();
    d.sigmaColumn = sigmaColumn;

    // One pass: the values are kept as they are read, so what is fitted is
    // exactly what was read, even if the file changes meanwhile. The count,
    // a 16-bit number in the file's own terms, is taken before every record,
    // the terminator included.
    const int fields = FieldsPerRecord(iopt);
    const int recordFields = fields + (sigmaColumn ? 1 : 0);
    std::vector<double> values;
    std::vector<double> sigmas;
    // Room for as many records as the file's size allows (a record takes at
    // least a digit and a comma or a line end a field), so that the values
    // are never moved while they are read. Room not written is never touched.
    const std::uint64_t mostRecords = std::min<std::uint64_t>(
        file.size() / (2u * static_cast<unsigned>(recordFields)), kMaxRecords);
    values.reserve(static_cast<std::size_t>(mostRecords) * static_cast<std::size_t>(fields));
    if (sigmaColumn) sigmas.reserve(static_cast<std::size_t>(mostRecords));
    int count = 0;
    double record[4];
    double smallestSigma = 0.0, largestSigma = 0.0;
    std::int64_t line = 0;
    for (;;) {
        ++count;
        if (!reader.ReadRecord(recordFields, record, line)) {
            d.iopt = iopt;
            return refused();
        }
        if (record[0] == 999.0) break;
        if (count > kMaxRecords) {
            d.problem = Problem::TooManyRecords;
            d.line = line;
            return d;
        }
        values.insert(values.end(), record, record + fields);
        if (sigmaColumn) {
            const double sigma = record[fields];
            if (const Problem refusal = SigmaRefusal(sigma); refusal != Problem::None) {
                d.problem = refusal;
                d.line = line;
                d.field = reader.lastField();
                return d;
            }
            if (sigmas.empty() || sigma < smallestSigma) {
                smallestSigma = sigma;
                data.smallestSigmaLine = line;
            }
            if (sigmas.empty() || sigma > largestSigma) {
                largestSigma = sigma;
                data.largestSigmaLine = line;
            }
            sigmas.push_back(sigma);
        }
    }
    const int n = count - 1;
    if (n == 0) {
        d.problem = Problem::NoData;
        d.line = line;
        return d;
    }

    data.Title = std::move(title);
    data.Iopt = iopt;
    data.Table = ObservationMatrix(std::move(values), fields);
    data.n = static_cast<std::int16_t>(n);
    data.sigmaColumn = sigmaColumn;
    data.Sigmas = OneBasedVector<double>(std::move(sigmas));
    return d;
}

}  // namespace polyfit
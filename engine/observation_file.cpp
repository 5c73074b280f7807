#include "engine/observation_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/text_encoding.h"

namespace polyfit {

namespace {

constexpr int kEof = -1;

std::atomic<bool> inPlaceRecords{true};

// Plain decimal numbers with an optional sign and E exponent, read the same
// under every locale.
bool ParseReal(std::string_view token, double& value, bool& outOfRange) {
    outOfRange = false;
    std::string_view t = token;
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars also knows "inf" and "nan"; observations are finite numbers.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.'))
        return false;
    double magnitude = 0.0;
    const auto [end, ec] =
        std::from_chars(t.data(), t.data() + t.size(), magnitude, std::chars_format::general);
    if (end != t.data() + t.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        outOfRange = true;
        return true;
    }
    if (ec != std::errc()) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// Sequential reading of comma- and line-separated fields with line numbers,
// through a buffer of its own: a stream's per-character peek and get cost more
// than the whole fit of a full-size file.
class FieldScanner {
  public:
    FieldScanner(int descriptor, bool pipe) : descriptor_(descriptor), pipe_(pipe) {}

    std::int64_t line() const { return line_; }

    // Only at the start of the file, where the buffer's first fill holds at
    // least the three bytes of a mark if the file has them.
    void SkipByteOrderMark() {
        Peek();
        if (end_ - next_ >= 3 && static_cast<unsigned char>(buffer_[next_]) == 0xEF &&
            static_cast<unsigned char>(buffer_[next_ + 1]) == 0xBB &&
            static_cast<unsigned char>(buffer_[next_ + 2]) == 0xBF) {
            next_ += 3;
        }
    }

    // What the first bytes say of the file. Editors that save "Unicode" text
    // write UTF-16 or UTF-32, with a mark (FF FE, FE FF, FF FE 00 00,
    // 00 00 FE FF) or without one; either way the ASCII letters of the first
    // line come with NUL bytes between them. Looked at in the first fill.
    enum class Start { Empty, Text, Utf16, Utf32 };
    Start LookAtStart() {
        if (Peek() == kEof) return Start::Empty;
        const std::size_t have = end_ - next_;
        const auto at = [&](std::size_t k) {
            return k < have ? static_cast<int>(static_cast<unsigned char>(buffer_[next_ + k])) : -1;
        };
        const int b0 = at(0), b1 = at(1), b2 = at(2), b3 = at(3);
        if ((b0 == 0xFF && b1 == 0xFE && b2 == 0 && b3 == 0) ||
            (b0 == 0 && b1 == 0 && b2 == 0xFE && b3 == 0xFF))
            return Start::Utf32;
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return Start::Utf16;
        if (have < 4) return Start::Text;
        const bool z0 = b0 == 0, z1 = b1 == 0, z2 = b2 == 0, z3 = b3 == 0;
        if ((!z0 && z1 && z2 && z3) || (z0 && z1 && z2 && !z3)) return Start::Utf32;
        if ((!z0 && z1 && !z2 && z3) || (z0 && !z1 && z2 && !z3)) return Start::Utf16;
        return Start::Text;
    }

    int Peek() {
        if (next_ == end_ && !Fill()) return kEof;
        return static_cast<unsigned char>(buffer_[next_]);
    }
    int Get() {
        const int c = Peek();
        if (c != kEof) ++next_;
        return c;
    }

    static bool IsBlank(int c) { return c == ' ' || c == '\t'; }
    static bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
    static bool IsFieldEnd(int c) { return c == ',' || IsBlank(c) || IsLineEnd(c); }

    bool AtLineEndOrEof() {
        int c = Peek();
        return c == kEof || IsLineEnd(c);
    }

    // True when the blanks skipped held a tab.
    bool SkipBlanks() {
        bool tab = false;
        while (IsBlank(Peek())) tab |= Get() == '\t';
        return tab;
    }

    // Consumes one line end (LF, CR LF or CR) if one is next.
    bool ConsumeLineEnd() {
        int c = Peek();
        if (c == '\n') {
            Get();
            ++line_;
            return true;
        }
        if (c == '\r') {
            Get();
            if (Peek() == '\n') Get();
            ++line_;
            return true;
        }
        return false;
    }

    // Skips blanks and whole blank lines; stops at the first other character.
    // A buffer's stretch at a time: a file may hold any number of them.
    void SkipBlankLines() {
        for (;;) {
            while (next_ < end_) {
                const char c = buffer_[next_];
                if (c == '\n')
                    ++line_;
                else if (!IsBlank(c))
                    break;
                ++next_;
            }
            if (next_ == end_) {
                if (!Fill()) return;
            } else if (!ConsumeLineEnd()) {  // a CR, or CR LF across the buffer's end
                return;
            }
        }
    }

    // Appends the characters up to a comma, a blank, a line end or the end
    // of the file, a buffer's stretch at a time. False when there are more
    // than `limit` of them.
    bool TakeNumberField(std::string& out, std::size_t limit) {
        for (;;) {
            if (next_ == end_ && !Fill()) return true;
            std::size_t stop = next_;
            while (stop < end_) {
                const char c = buffer_[stop];
                if (c == ',' || IsBlank(c) || IsLineEnd(c)) break;
                ++stop;
            }
            if (out.size() + (stop - next_) > limit) return false;
            out.append(buffer_ + next_, stop - next_);
            const bool ended = stop < end_;
            next_ = stop;
            if (ended) return true;
        }
    }

    // A well-formed record of `count` numbers read in place, straight from
    // the buffer: the fields, their blanks and commas and the line end, all
    // within what the buffer holds. Takes exactly what the field-by-field
    // reading would take and gives the same values, since both parse the
    // same characters with ParseReal. Anything else, a line across the
    // buffer's end included, is left untouched for that reading, which also
    // finds the words for what is wrong: then false.
    bool TakeWellFormedRecord(int count, double* values, std::size_t limit) {
        const char* p = buffer_ + next_;
        const char* const end = buffer_ + end_;
        for (int f = 0; f < count; ++f) {
            while (p < end && IsBlank(*p)) ++p;
            const char* const start = p;
            while (p < end && !IsFieldEnd(*p)) ++p;
            if (p == end || p == start || static_cast<std::size_t>(p - start) > limit) return false;
            bool outOfRange = false;
            double value = 0.0;
            if (!ParseReal(std::string_view(start, static_cast<std::size_t>(p - start)), value,
                           outOfRange) ||
                outOfRange) {
                return false;
            }
            values[f] = value;
            while (p < end && IsBlank(*p)) ++p;
            if (p == end) return false;
            if (f + 1 < count) {
                if (*p != ',') return false;
                ++p;
            } else if (!IsLineEnd(*p)) {
                return false;
            }
        }
        // p is at the line end: LF, CR LF, or a CR whose next byte is here to
        // show that it is no CR LF.
        if (*p == '\r') {
            if (p + 1 == end) return false;
            if (p[1] == '\n') ++p;
        }
        next_ = static_cast<std::size_t>(p + 1 - buffer_);
        ++line_;
        return true;
    }

    // Why reading stopped before the end, if it did.
    enum class Failure { None, WouldWait, Error };
    Failure failure() const { return failure_; }

  private:
    // The descriptor is non-blocking: a file that has nothing to give now
    // (some files under /proc never do) is refused instead of waited on. A
    // pipe is waited on, for its writer to come and then for each piece: that
    // is what a pipe is for.
    bool Fill() {
        if (ended_ || failure_ != Failure::None) return false;
        next_ = 0;
        end_ = 0;
        for (;;) {
            if (pipe_) {
                pollfd ready{descriptor_, POLLIN, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                    failure_ = Failure::Error;
                    return false;
                }
            }
            const ssize_t got = ::read(descriptor_, buffer_, sizeof buffer_);
            if (got > 0) {
                end_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0) {
                ended_ = true;
                return false;
            }
            if (errno == EINTR || (pipe_ && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
            failure_ =
                errno == EAGAIN || errno == EWOULDBLOCK ? Failure::WouldWait : Failure::Error;
            return false;
        }
    }

    int descriptor_;
    bool pipe_;
    char buffer_[1 << 16];
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    Failure failure_ = Failure::None;
    std::int64_t line_ = 1;  // blank lines come without limit
};

class Reader {
  public:
    Reader(int descriptor, bool pipe, Diagnosis& d) : scanner_(descriptor, pipe), diagnosis_(d) {}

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
            case FieldScanner::Start::Empty:
                return Fail(Problem::EmptyFile, 0);
            case FieldScanner::Start::Utf16:
                return Fail(Problem::Utf16File, 1);
            case FieldScanner::Start::Utf32:
                return Fail(Problem::Utf32File, 1);
            case FieldScanner::Start::Text:
                break;
        }
        scanner_.SkipByteOrderMark();
        if (scanner_.Peek() == kEof) return Fail(Problem::EmptyFile, 0);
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
        title = DecodeField(bytes);
        return true;
    }

    bool ReadIopt(std::int32_t& iopt) {
        scanner_.SkipBlankLines();
        const std::int64_t line = scanner_.line();
        if (scanner_.Peek() == kEof) return Fail(Problem::MissingIopt, line);
        std::string token;
        if (!ReadToken(token, line)) return false;
        scanner_.SkipBlanks();
        if (!scanner_.AtLineEndOrEof()) {
            if (scanner_.Peek() == ',') return Fail(Problem::IoptLineTooLong, line, RestOfLine());
            return Fail(Problem::IoptNotWhole, line, token + " " + RestOfField());
        }
        scanner_.ConsumeLineEnd();
        double value = 0.0;
        bool outOfRange = false;
        if (!ParseReal(token, value, outOfRange) || outOfRange || value != std::floor(value) ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return Fail(Problem::IoptNotWhole, line, token);
        }
        iopt = static_cast<std::int32_t>(value);
        return true;
    }

    // One record of `count` numbers, alone on its line.
    bool ReadRecord(int count, double* values, std::int64_t& line) {
        scanner_.SkipBlankLines();
        line = scanner_.line();
        if (scanner_.Peek() == kEof) return Fail(Problem::EndBeforeTerminator, line);
        if (inPlaceRecords.load(std::memory_order_relaxed) &&
            scanner_.TakeWellFormedRecord(count, values, kMaxNumberChars)) {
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
                if (last) return WrongCount(count + CountRestOfLine(), count, line);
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
        return true;
    }

    FieldScanner::Failure failure() const { return scanner_.failure(); }

  private:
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
    Diagnosis& diagnosis_;
    std::string token_;  // reused: a record's fields cost no allocation
};

// What a file of this type is to the reader: None when it can be read.
// Opening a pipe or a socket would wait for a writer that never comes, and
// reading a terminal for a typist; a device is no text file either. Only a
// command line, whose user is there to start the writer, reads pipes.
Problem TypeRefusal(mode_t mode, InputSource source) {
    if (S_ISREG(mode)) return Problem::None;
    if (S_ISFIFO(mode) && source == InputSource::FilesAndPipes) return Problem::None;
    if (S_ISDIR(mode)) return Problem::NotAFile;
    return Problem::SpecialFile;
}

// The open descriptor of the input, closed when the read ends (standard
// input excepted: it belongs to the process).
class InputFile {
  public:
    InputFile() = default;
    ~InputFile() {
        if (descriptor_ > STDIN_FILENO) ::close(descriptor_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int descriptor() const { return descriptor_; }
    bool pipe() const { return pipe_; }

    // The type is looked at twice: on the path, so that a device is never
    // even opened, and on the descriptor that was opened, since the path may
    // name another file by then. The open itself cannot block: a pipe put in
    // the file's place opens at once, and is then refused by its type.
    Problem Open(const std::string& path, InputSource source) {
        if (path.empty()) return Problem::NoInputPath;
        struct stat status {};
        if (path == kStandardInput && source == InputSource::FilesAndPipes) {
            if (::fstat(STDIN_FILENO, &status) != 0) return Problem::CannotRead;
            descriptor_ = STDIN_FILENO;
            if (S_ISCHR(status.st_mode) && ::isatty(STDIN_FILENO)) return Problem::InputIsTerminal;
            return Accept(status.st_mode, source);
        }
        if (::stat(path.c_str(), &status) != 0) return OpenFailure(errno);
        if (const Problem refusal = TypeRefusal(status.st_mode, source); refusal != Problem::None)
            return refusal;
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) return OpenFailure(errno);
        if (::fstat(descriptor_, &status) != 0) return Problem::CannotRead;
        return Accept(status.st_mode, source);
    }

  private:
    Problem Accept(mode_t mode, InputSource source) {
        pipe_ = S_ISFIFO(mode);
        return TypeRefusal(mode, source);
    }

    static Problem OpenFailure(int error) {
        if (error == ENOENT || error == ENOTDIR) return Problem::FileMissing;
        if (error == ENXIO) return Problem::SpecialFile;  // a socket
        return Problem::CannotRead;
    }

    int descriptor_ = -1;
    bool pipe_ = false;
};

int FieldsPerRecord(std::int32_t iopt) { return iopt == 2 ? 3 : 2; }

}  // namespace

void SetInPlaceRecords(bool inPlace) { inPlaceRecords.store(inPlace, std::memory_order_relaxed); }

Diagnosis ReadObservationFile(const std::string& path, ObservationData& data, InputSource source) {
    Diagnosis d;
    d.path = path;
    InputFile file;
    d.problem = file.Open(path, source);
    if (!d.ok()) return d;
    Reader reader(file.descriptor(), file.pipe(), d);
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
    if (!reader.ReadTitle(title) || !reader.ReadIopt(iopt)) return refused();

    // One pass: the values are kept as they are read, so what is fitted is
    // exactly what was read, even if the file changes meanwhile. The count,
    // a 16-bit number in the file's own terms, is taken before every record,
    // the terminator included.
    const int fields = FieldsPerRecord(iopt);
    std::vector<double> values;
    int count = 0;
    double record[3];
    std::int64_t line = 0;
    for (;;) {
        ++count;
        if (!reader.ReadRecord(fields, record, line)) {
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
    }
    const int n = count - 1;
    if (n == 0) {
        d.problem = Problem::NoData;
        d.line = line;
        return d;
    }

    // The table is allocated once, at its final size.
    ObservationMatrix table(n, fields);
    const double* value = values.data();
    for (int i = 1; i <= n; ++i) {
        for (int c = 1; c <= fields; ++c) table(i, c) = *value++;
    }

    data.Title = std::move(title);
    data.Iopt = iopt;
    data.Table = std::move(table);
    data.n = static_cast<std::int16_t>(n);
    return d;
}

}  // namespace polyfit

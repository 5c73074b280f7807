#include "engine/observation_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/number_conversion.h"
#include "engine/text_encoding.h"

namespace polyfit {

namespace {

constexpr int kEof = -1;

std::atomic<bool> inPlaceRecords{true};

// Plain decimal numbers with an optional sign and E exponent, read the same
// under every locale: the longest such number at the start of [first, last).
// Returns where it ends, or nullptr when none starts there; outOfRange when
// it is one but no double holds it.
const char* ParseRealPrefix(const char* first, const char* last, double& value, bool& outOfRange) {
    outOfRange = false;
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars also knows "inf" and "nan"; observations are finite numbers.
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return nullptr;
    double magnitude = 0.0;
    const auto [end, ec] = ReadDouble(first, last, magnitude);
    if (ec == std::errc::result_out_of_range) {
        outOfRange = true;
        return end;
    }
    if (ec != std::errc()) return nullptr;
    value = negative ? -magnitude : magnitude;
    return end;
}

// A whole token as such a number.
bool ParseReal(std::string_view token, double& value, bool& outOfRange) {
    const char* const last = token.data() + token.size();
    return ParseRealPrefix(token.data(), last, value, outOfRange) == last;
}

// The bytes that end a number field, by kind, for the in-place reading.
enum : unsigned char { kOther = 0, kBlank = 1, kLineEnd = 2, kComma = 4 };
constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[' '] = kinds['\t'] = kBlank;
    kinds['\n'] = kinds['\r'] = kLineEnd;
    kinds[','] = kComma;
    return kinds;
}();
unsigned char KindOf(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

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
    // line come with NUL bytes between them. Looked at before the title is
    // read.
    enum class Start { Empty, Text, Utf16, Utf32 };
    Start LookAtStart() {
        if (Peek() == kEof) return Start::Empty;
        // A pipe may hand the start over in pieces, a byte at a time even:
        // the judgement waits for four bytes and the first line feed, or a
        // full buffer, or the end.
        while ((end_ - next_ < 4 || std::memchr(buffer_ + next_, '\n', end_ - next_) == nullptr) &&
               Append()) {
        }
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
        // A title of Greek letters has no NUL byte to show, but its line feed
        // does. In UTF-16 the feed's unit is 0A 00 at an even offset, or
        // 00 0A at an odd one, and a NUL starts the next unit; in UTF-32
        // three NULs stand beside it. In a text file that NUL would begin
        // the Iopt line, which is refused whatever the encoding.
        const auto* const feed = static_cast<const char*>(std::memchr(buffer_ + next_, '\n', have));
        if (feed == nullptr) return Start::Text;
        const std::size_t f = static_cast<std::size_t>(feed - (buffer_ + next_));
        const auto zeros = [&](std::size_t from, std::size_t count) {
            for (std::size_t k = from; k < from + count; ++k) {
                if (at(k) != 0) return false;
            }
            return true;
        };
        if ((f % 4 == 0 && zeros(f + 1, 3)) || (f % 4 == 3 && zeros(f - 3, 3) && zeros(f + 1, 3)))
            return Start::Utf32;
        if ((f % 2 == 0 && zeros(f + 1, 1)) || (f % 2 == 1 && zeros(f - 1, 1) && zeros(f + 1, 1)))
            return Start::Utf16;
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
            while (p < end && KindOf(*p) == kBlank) ++p;
            // The number must fill its whole field: where it stops, the field
            // must end, as the field-by-field reading would find it.
            const char* const start = p;
            bool outOfRange = false;
            p = ParseRealPrefix(start, end, values[f], outOfRange);
            if (p == nullptr || outOfRange || p == end || KindOf(*p) == kOther ||
                static_cast<std::size_t>(p - start) > limit) {
                return false;
            }
            while (p < end && KindOf(*p) == kBlank) ++p;
            if (p == end) return false;
            if (f + 1 < count) {
                if (*p != ',') return false;
                ++p;
            } else if (KindOf(*p) != kLineEnd) {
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
        next_ = 0;
        end_ = 0;
        return Append();
    }

    // Reads more after what the buffer holds; false at the end or on failure.
    bool Append() {
        if (ended_ || failure_ != Failure::None || end_ == sizeof buffer_) return false;
        for (;;) {
            if (pipe_) {
                pollfd ready{descriptor_, POLLIN, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                    failure_ = Failure::Error;
                    return false;
                }
            }
            const ssize_t got = ::read(descriptor_, buffer_ + end_, sizeof buffer_ - end_);
            if (got > 0) {
                end_ += static_cast<std::size_t>(got);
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
        title = DecodeField(bytes);
        return true;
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
            if (scanner_.Peek() != ',')
                return Fail(Problem::IoptNotWhole, line, token + " " + RestOfField());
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
        return true;
    }

    FieldScanner::Failure failure() const { return scanner_.failure(); }

  private:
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
// input excepted: it belongs to the process). With standard input closed, a
// file opened here gets descriptor 0 all the same, and is closed like any
// other: left open, it would keep a USB stick from being ejected.
class InputFile {
  public:
    InputFile() = default;
    ~InputFile() {
        if (opened_) ::close(descriptor_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int descriptor() const { return descriptor_; }
    bool pipe() const { return pipe_; }
    // The size when it was opened, 0 for what is not a regular file.
    std::uint64_t size() const { return size_; }
    // The folder an EACCES came from, when it came from one.
    const std::string& refusingFolder() const { return refusingFolder_; }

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
            return Accept(status, source);
        }
        if (::stat(path.c_str(), &status) != 0) return OpenFailure(errno, path);
        if (const Problem refusal = TypeRefusal(status.st_mode, source); refusal != Problem::None)
            return refusal;
        descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) return OpenFailure(errno, path);
        opened_ = true;
        if (::fstat(descriptor_, &status) != 0) return Problem::CannotRead;
        return Accept(status, source);
    }

  private:
    Problem Accept(const struct stat& status, InputSource source) {
        pipe_ = S_ISFIFO(status.st_mode);
        if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
        return TypeRefusal(status.st_mode, source);
    }

    Problem OpenFailure(int error, const std::string& path) {
        if (error == ENOENT || error == ENOTDIR) return Problem::FileMissing;
        if (error == ENXIO) return Problem::SpecialFile;  // a socket
        if (error == ELOOP) return Problem::InputLinkLoop;
        if (error == EACCES) {
            refusingFolder_ = FolderThatRefusesSearch(path);
            if (!refusingFolder_.empty()) return Problem::InputFolderRefused;
        }
        return Problem::CannotRead;
    }

    // The first folder on the way to `path` that may not be searched, as
    // the path names it; empty when every one may.
    static std::string FolderThatRefusesSearch(const std::string& path) {
        std::size_t slash = path.find('/', path.front() == '/' ? 1 : 0);
        while (slash != std::string::npos) {
            const std::string folder = path.substr(0, slash);
            if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
                return folder;
            slash = path.find('/', slash + 1);
        }
        return {};
    }

    int descriptor_ = -1;
    bool opened_ = false;  // by this reader, not inherited
    std::string refusingFolder_;
    bool pipe_ = false;
    std::uint64_t size_ = 0;
};

int FieldsPerRecord(std::int32_t iopt) { return iopt == 2 ? 3 : 2; }

// What is wrong with a record's σ, if anything. Its square divides every
// product of the observation, so a square that underflows or overflows is
// refused here, with the line, rather than as a broken fit later.
Problem SigmaRefusal(double sigma) {
    if (sigma == 0.0) return Problem::SigmaZero;
    if (sigma < 0.0) return Problem::SigmaNegative;
    const double square = std::pow(sigma, 2.0);
    if (square < std::numeric_limits<double>::min()) return Problem::SigmaTooSmall;
    if (!std::isfinite(square)) return Problem::SigmaTooLarge;
    return Problem::None;
}

// The shortest text that reads back as `value`, for a message.
std::string ShortestText(double value) {
    char text[32];
    const auto [end, ec] = WriteDouble(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

void SetInPlaceRecords(bool inPlace) { inPlaceRecords.store(inPlace, std::memory_order_relaxed); }

Diagnosis CheckInputFile(const std::string& path, InputSource source) {
    InputFile file;
    Diagnosis d = Diagnosis::Of(file.Open(path, source), path);
    d.field = file.refusingFolder();
    return d;
}

Diagnosis ReadObservationFile(const std::string& path, ObservationData& data, InputSource source) {
    Diagnosis d;
    d.path = path;
    InputFile file;
    d.problem = file.Open(path, source);
    if (!d.ok()) {
        d.field = file.refusingFolder();
        return d;
    }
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
                d.field = ShortestText(sigma);
                return d;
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

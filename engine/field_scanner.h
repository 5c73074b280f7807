#pragma once

// The observation file as a sequence of bytes: buffered reading from a
// descriptor, line counting, the fields between commas and line ends, and
// the numbers in them. The grammar of the file (observation_file.cpp) reads
// through this and nothing else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/text_encoding.h"

namespace polyfit {

inline constexpr int kEof = -1;

// Plain decimal numbers with an optional sign and E exponent, read the same
// under every locale: the longest such number at the start of [first, last).
// Returns where it ends, or nullptr when none starts there; outOfRange when
// it is one but no double holds it.
const char* ParseRealPrefix(const char* first, const char* last, double& value, bool& outOfRange);

// A whole token as such a number.
inline bool ParseReal(std::string_view token, double& value, bool& outOfRange) {
    const char* const last = token.data() + token.size();
    return ParseRealPrefix(token.data(), last, value, outOfRange) == last;
}

// The bytes that end a number field, by kind, for the in-place reading.
enum : unsigned char { kOther = 0, kBlank = 1, kLineEnd = 2, kComma = 4 };
inline constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[' '] = kinds['\t'] = kBlank;
    kinds['\n'] = kinds['\r'] = kLineEnd;
    kinds[','] = kComma;
    return kinds;
}();
inline unsigned char KindOf(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

// Sequential reading of comma- and line-separated fields with line numbers,
// through a buffer of its own: a stream's per-character peek and get cost more
// than the whole fit of a full-size file.
class FieldScanner {
  public:
    // `firstLine` is the number of the file's first line: 1, or for a test of
    // line numbers past what 32 bits count, one near 2^31.
    FieldScanner(int descriptor, bool pipe, std::int64_t firstLine = 1)
        : descriptor_(descriptor), pipe_(pipe), line_(firstLine) {}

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

    // What the first bytes say of the file's encoding. A pipe may hand the
    // start over in pieces, a byte at a time even: the judgement waits for
    // four bytes and the first line feed, or a full buffer, or the end.
    TextStart LookAtStart() {
        if (Peek() == kEof) return TextStart::Empty;
        while ((end_ - next_ < 4 || std::memchr(buffer_ + next_, '\n', end_ - next_) == nullptr) &&
               Append()) {
        }
        return SniffTextStart(std::string_view(buffer_ + next_, end_ - next_));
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
            lastField_ = std::string_view(start, static_cast<std::size_t>(p - start));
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

    // The last field of the record TakeWellFormedRecord took, as the file
    // writes it; valid until the scanner reads on.
    std::string_view lastField() const { return lastField_; }

    // Why reading stopped before the end, if it did.
    enum class Failure { None, WouldWait, Error };
    Failure failure() const { return failure_; }

  private:
    // The descriptor is non-blocking: a file that has nothing to give now
    // (some files under /proc never do) is refused instead of waited on. A
    // pipe is waited on, for its writer to come and then for each piece: that
    // is what a pipe is for.
    bool Fill();
    // Reads more after what the buffer holds; false at the end or on failure.
    bool Append();

    int descriptor_;
    bool pipe_;
    char buffer_[1 << 16];
    std::string_view lastField_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    Failure failure_ = Failure::None;
    std::int64_t line_;  // blank lines come without limit
};

}  // namespace polyfit

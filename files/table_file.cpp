/*
 * Turns the bytes of a delimited text table into cells, cells into numbers by the role of their
 * column, and numbers into observations; observations also go back out as text. The whole-table
 * path decodes the bytes to UTF-8, chooses a separator from the first lines, splits rows and
 * fields, then judges the header and the decimal sign before the roles are settled.
 * ReadTableObservations first tries a buffered path for plain files and falls back to the whole
 * table when that path gives up, so both must judge separator, header, decimal sign and roles
 * alike. Cells are mostly offsets into the text, which is why a table shares ownership of the text
 * it was parsed from. Results are built aside and handed over at the end, so a failed read leaves
 * the caller's observations as they were.
 */
#include "files/table_file.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/field_scanner.h"
#include "engine/number_conversion.h"
#include "engine/problems.h"
#include "engine/text_encoding.h"

namespace polyfit {

// The reader's access to the table's inside.
struct TableBuilder {
    // Held by reference: the builder owns nothing and must not outlive the table it fills.
    Table& table;
    // A cell that is the text's stretch [offset, offset + size).
    void AddStretch(std::size_t offset, std::size_t size) {
        // The casts lose nothing: a file is capped at 64 MiB, and UTF-16 grows by at most half on
        // its way to UTF-8, far below what 32 bits can count.
        table.cells_.push_back(
            Table::Span{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)});
        // A row is its first cell's index and a count, so cells must be added in order, after
        // AddRow has opened their row; without a row, back() would be undefined.
        ++table.rows_.back().count;
    }
    // ParseTable on bytes it may keep as the table's text.
    static Diagnosis Parse(std::shared_ptr<char> bytes, std::size_t size, Table& result);
    // The buffered reading of ReadTableObservations; false (and nothing
    // changed) when the file is not one it reads, or has anything to refuse:
    // then the whole table is read, to the same result or the same refusal.
    static bool Stream(const InputFile& file, const TableChoices& choices, const std::string& title,
                       ObservationData& data, AxisNames& names);
    // The rows of `text`, a stretch of whole lines, in place of the table's.
    void Reset(std::string_view text) {
        // The text is a view of the caller's buffer, and with the storage dropped nothing here
        // keeps it alive: cells are good until that buffer is overwritten or freed.
        table.text_ = text;
        table.storage_.reset();
        // Clearing keeps the vectors' capacity, so each further buffer of a streamed file fills
        // the same memory again instead of allocating anew.
        table.rows_.clear();
        table.cells_.clear();
        table.extra_.clear();
    }
};

namespace {

// A table larger than this is no student's measurements: the records alone
// would pass kMaxRecords long before.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// How many lines the separator is judged by.
constexpr int kSampleLines = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    // Enough for ASCII, which shrinks from two bytes to one, and for Greek, which takes two in
    // both forms. Characters from U+0800 up to U+FFFF need three bytes, and then the string may
    // have to grow.
    out.reserve(bytes.size());
    // Reads the two bytes at `at` and `at + 1`; the caller checks that both exist.
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate joins the low one after it when that unit is complete. For D83D DE00:
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step over the low unit comes on top
        // of the loop's own.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair lies above U+FFFF, so what is still in the surrogate range here stood
        // alone. The unit after a lone high surrogate was not consumed and is decoded in its own
        // turn.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

// A problem tied to its place in the table. Lines and columns count from 1; 0 is passed where the
// problem has no line or no column.
Diagnosis At(Problem problem, std::int64_t line, int column = 0, std::string field = {}) {
    Diagnosis d = Diagnosis::Of(problem);
    d.line = line;
    d.column = column;
    d.field = std::move(field);
    return d;
}

// Whether every byte is ASCII, eight at a time: the common case, which
// needs no further look at UTF-8.
bool AllAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // memcpy, because the bytes need not be aligned for a 64-bit read. The byte order does not
        // matter here: the mask tests the same top bit in each byte.
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    // The last bytes, fewer than eight, one at a time.
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) & 0x80) return false;
    }
    return true;
}

// The file's text as UTF-8, and how it was written; the text starts at
// `start` (after a UTF-8 byte-order mark). UTF-8 bytes are the text as
// they are (`same`), without a copy; anything else becomes `text`.
Diagnosis Decode(std::string_view bytes, TableDialect& dialect, std::string& text, bool& same,
                 std::size_t& start) {
    if (bytes.empty()) return Diagnosis::Of(Problem::EmptyFile);
    // Past the end this gives 0x100, which equals no byte, so the tests for a byte-order mark need
    // no length checks of their own.
    const auto byte = [&](std::size_t k) {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0x100u;
    };
    dialect.byteOrderMark = false;
    start = 0;
    same = false;
    const std::string_view view(bytes);
    // The kind of text is judged by the first 4096 bytes at most; the choice between UTF-8 and the
    // code page below looks at the whole body.
    switch (SniffTextStart(view.substr(0, std::min<std::size_t>(bytes.size(), 4096)))) {
        case TextStart::Empty:
            return Diagnosis::Of(Problem::EmptyFile);
        case TextStart::Utf32:
            return At(Problem::Utf32File, 1);
        case TextStart::Utf16: {
            bool big = false;
            if (byte(0) == 0xFE && byte(1) == 0xFF) {
                big = true;
                dialect.byteOrderMark = true;
            } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
                dialect.byteOrderMark = true;
            } else {
                // Without a mark, the NUL of an ASCII character comes first in big endian.
                big = byte(0) == 0;
            }
            dialect.encoding =
                big ? TableEncoding::Utf16BigEndian : TableEncoding::Utf16LittleEndian;
            // The mark is left out of the conversion, otherwise it would become the first
            // character of the first cell.
            text = FromUtf16(view.substr(dialect.byteOrderMark ? 2 : 0), big);
            break;
        }
        case TextStart::Text: {
            if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
                dialect.byteOrderMark = true;
                start = 3;
            }
            // The whole file in one encoding: UTF-8 when all of it is, the
            // Greek code page otherwise.
            const std::string_view body = view.substr(start);
            // The ASCII test comes first because it is the cheaper one; the full UTF-8 check runs
            // when it finds a byte of 0x80 or more.
            if (AllAscii(body) || IsValidUtf8(body)) {
                dialect.encoding = TableEncoding::Utf8;
                same = true;
            } else {
                dialect.encoding = TableEncoding::Windows1253;
                text = DecodeField(body);
                // The converted text was made from the body, after any mark, so its content begins
                // at 0 and no longer at the offset in the file.
                start = 0;
            }
            break;
        }
    }
    const std::string_view result = same ? view : std::string_view(text);
    // Searched after decoding: in UTF-16 an ASCII character carries a zero byte of its own, so
    // looking at the raw bytes would refuse such files.
    if (std::memchr(result.data(), '\0', result.size()) != nullptr)
        return Diagnosis::Of(Problem::NotATextFile);
    return {};
}

// The content lines' starts: no blank lines, no comments.
struct Cursor {
    std::string_view text;
    // The offset of the next byte to look at; it may equal the text's size, which is the end.
    std::size_t at = 0;
    // Stays right as long as line ends are passed through TakeLineEnd, also those inside quotes.
    std::int64_t line = 1;

    bool AtEnd() const { return at >= text.size(); }
    // Past one line end, counting it.
    void TakeLineEnd() {
        // CR, LF and CR LF each count as one line end. The line number goes up even when there is
        // nothing left to take, so callers test for the end first.
        if (at < text.size() && text[at] == '\r') {
            ++at;
            if (at < text.size() && text[at] == '\n') ++at;
        } else if (at < text.size()) {
            ++at;
        }
        ++line;
    }
    void SkipToLineEnd() {
        while (at < text.size() && !IsLineEnd(text[at])) ++at;
    }
    // To the start of the next line that holds a field; false at the end.
    bool NextContentLine() {
        for (;;) {
            // A look ahead with its own index: on success `at` stays at the line's start, before
            // any blanks. In a tab-separated row a leading tab is thus still there to mark an
            // empty first field.
            std::size_t p = at;
            while (p < text.size() && IsBlank(text[p])) ++p;
            if (p >= text.size()) {
                // Moves past trailing blanks too, so that AtEnd holds for the caller after a
                // false.
                at = p;
                return false;
            }
            // A comment may be indented. Since this is asked at the start of a row, a line
            // beginning with '#' inside a quoted field remains part of that field.
            if (IsLineEnd(text[p]) || text[p] == '#') {
                at = p;
                SkipToLineEnd();
                if (AtEnd()) return false;
                TakeLineEnd();
                continue;
            }
            return true;
        }
    }
};

// What the first content lines hold, outside quotes.
struct LineCounts {
    int tabs = 0;
    int semicolons = 0;
    int commas = 0;
    int blankRuns = 0;  // separated runs of blanks between fields
    // Starts true, so a line without commas passes as well; it takes one comma lacking a digit on
    // either side to clear it.
    bool commasAllBetweenDigits = true;
    // The letter e, small or capital, does not count, as it may be an exponent. A quote or a byte
    // outside ASCII does.
    bool hasLetters = false;
};

// Counts one line from `at`, which must be its start, and leaves `at` on the line end, not past
// it. For "1,5 2,5" it gives two commas, both between digits, and one run of blanks.
LineCounts CountLine(std::string_view text, std::size_t& at) {
    LineCounts counts;
    bool quoted = false;
    bool inField = false;
    bool blanksPending = false;
    while (at < text.size()) {
        const char c = text[at];
        if (quoted) {
            if (c == '"') {
                // A doubled quote is a quote character within the field, so the field goes on; the
                // second one is stepped over here.
                if (at + 1 < text.size() && text[at + 1] == '"')
                    ++at;
                else
                    quoted = false;
            }
            ++at;
            continue;
        }
        if (IsLineEnd(c)) break;
        if (c == '"') {
            quoted = true;
            counts.hasLetters = true;
        } else if (c == '\t') {
            ++counts.tabs;
        } else if (c == ';') {
            ++counts.semicolons;
        } else if (c == ',') {
            ++counts.commas;
            // "1,5" could be a decimal comma; in "1, 5" or ",5" a neighbour is no digit, and the
            // comma is taken as a separator.
            if (at == 0 || !IsDigit(text[at - 1]) || at + 1 >= text.size() ||
                !IsDigit(text[at + 1]))
                counts.commasAllBetweenDigits = false;
        } else if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z' && c != 'E') ||
                   (c >= 'a' && c <= 'z' && c != 'e')) {
            counts.hasLetters = true;
        }
        // A run is counted when the next field begins, not when the blank is met, so blanks at the
        // start and the end of a line add nothing: "  1  2 " has one run.
        if (IsBlank(c)) {
            if (inField) blanksPending = true;
        } else {
            if (blanksPending) ++counts.blankRuns;
            blanksPending = false;
            inField = true;
        }
        ++at;
    }
    return counts;
}

// The separator, from the first content lines: a tab, a semicolon or a
// comma on every one, in that order; runs of blanks when every data line has
// the same number of them (and its commas, if any, are decimal commas);
// otherwise one column.
TableSeparator ChooseSeparator(std::string_view text) {
    Cursor cursor{text};
    std::vector<LineCounts> lines;
    // The same limit and the same walk over content lines stand in TableBuilder::Stream, which
    // must see the very lines that decide here.
    while (static_cast<int>(lines.size()) < kSampleLines && cursor.NextContentLine()) {
        lines.push_back(CountLine(text, cursor.at));
        if (cursor.AtEnd()) break;
        cursor.TakeLineEnd();
    }
    // Without content lines the choice does not matter: Tokenize then finds no rows, and the parse
    // ends in TableNoDataRows.
    if (lines.empty()) return TableSeparator::Comma;
    const auto all = [&](auto has) { return std::all_of(lines.begin(), lines.end(), has); };
    // Tabs and semicolons are asked before commas, because in such files a comma may well be the
    // decimal sign: "1,5;2,5" has both and is separated by the semicolon.
    if (all([](const LineCounts& l) { return l.tabs > 0; })) return TableSeparator::Tab;
    if (all([](const LineCounts& l) { return l.semicolons > 0; })) return TableSeparator::Semicolon;
    // A header with names of several words does not count its blanks alike.
    const std::size_t firstData = lines.size() > 1 && lines.front().hasLetters ? 1 : 0;
    bool blanksAlike = lines[firstData].blankRuns > 0;
    bool decimalCommas = true;
    for (std::size_t k = firstData; k < lines.size(); ++k) {
        blanksAlike = blanksAlike && lines[k].blankRuns == lines[firstData].blankRuns;
        decimalCommas = decimalCommas && lines[k].commasAllBetweenDigits;
    }
    if (all([](const LineCounts& l) { return l.commas > 0; })) {
        // "1,5 2,5" on each line means two numbers with decimal commas. "1, 2" has a run of blanks
        // as well, but its comma has no digit after it, so there the comma separates.
        if (blanksAlike && decimalCommas) return TableSeparator::Blanks;
        return TableSeparator::Comma;
    }
    if (blanksAlike) return TableSeparator::Blanks;
    return TableSeparator::Comma;
}

char SeparatorChar(TableSeparator s) {
    switch (s) {
        case TableSeparator::Comma:
            return ',';
        case TableSeparator::Semicolon:
            return ';';
        case TableSeparator::Tab:
            return '\t';
        case TableSeparator::Blanks:
            break;
    }
    // Blanks has no single character of its own. Tokenize handles that case apart and takes tabs
    // as well as spaces.
    return ' ';
}

// Where an unquoted field ends: at the first of four bytes, found eight
// bytes at a time (a field of a full-size table is read in a few word
// steps instead of a byte at a time).
class FieldStops {
  public:
    explicit FieldStops(const std::array<char, 4>& stops) {
        for (std::size_t k = 0; k < 4; ++k) {
            // The stop repeated in all eight bytes: XOR with a word of text then gives a zero byte
            // exactly where the stop stands. A stop may be listed twice when fewer than four are
            // needed.
            masks_[k] = 0x0101010101010101u * static_cast<unsigned char>(stops[k]);
            stops_[k] = stops[k];
        }
    }
    // Gives the index of the first stop at or after `from`, or the text's size when there is none,
    // so the result can be used as an end without a further test.
    std::size_t Find(std::string_view text, std::size_t from) const {
        std::size_t at = from;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            // After this the lowest byte is the first in the text on either kind of machine. A
            // stop in the third byte marks bit 23, and 23 / 8 gives the offset 2.
            word = LittleEndian(word);
            std::uint64_t found = 0;
            for (const std::uint64_t mask : masks_) found |= ZeroBytes(word ^ mask);
            // The lowest marked byte is exact: the marks' borrows only run upwards.
            if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found) / 8);
        }
        // The last bytes do not fill a word and must not be read as one, since that would run past
        // the text.
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (c == stops_[0] || c == stops_[1] || c == stops_[2] || c == stops_[3]) break;
        }
        return at;
    }

  private:
    static std::uint64_t ZeroBytes(std::uint64_t x) {
        // Subtracting 1 from each byte sets the top bit of a zero byte, and ~x drops bytes that
        // had it set before. A byte of 1 just above a zero byte can be marked too, through the
        // borrow, so no mark but the lowest may be relied on.
        return (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
    }
    static std::uint64_t LittleEndian(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(word);
        return word;
    }
    // The masks serve the word steps, the plain characters the remaining bytes; both hold the same
    // four stops.
    std::uint64_t masks_[4];
    char stops_[4];
};

// Splits the text into rows and fields, RFC 4180's way with the extensions
// the file's top describes.
Diagnosis Tokenize(std::string_view text, std::size_t start, TableSeparator separator, Table& table,
                   bool& anyComma, std::int64_t firstLine = 1, std::int64_t* endLine = nullptr) {
    const char sep = SeparatorChar(separator);
    const bool blanks = separator == TableSeparator::Blanks;
    // Blanks around a field are no part of it, unless they separate.
    const auto isPad = [&](char c) { return c == ' ' || (c == '\t' && sep != '\t'); };
    // A streamed file continues here with the line number its previous buffer ended on, so rows
    // keep their lines in the file.
    Cursor cursor{text, start, firstLine};
    TableBuilder builder{table};
    const FieldStops stops(blanks ? std::array<char, 4>{' ', '\t', '\n', '\r'}
                                  : std::array<char, 4>{sep, sep, '\n', '\r'});
    std::string field;
    while (cursor.NextContentLine()) {
        // The line on which the row begins; a quoted field can carry the row over several more.
        table.AddRow(cursor.line);
        int column = 0;
        for (;;) {
            // Counted apart from the cells because a refusal inside a field is reported before
            // that field is added.
            ++column;
            while (!cursor.AtEnd() && isPad(text[cursor.at])) ++cursor.at;
            if (!cursor.AtEnd() && text[cursor.at] == '"') {
                const std::int64_t line = cursor.line;
                ++cursor.at;
                const std::size_t content = cursor.at;
                bool doubled = false;
                for (;;) {
                    // Reported at the opening quote: the search has run to the end of the text by
                    // now, which would tell the user nothing about where the quote was left open.
                    if (cursor.AtEnd()) return At(Problem::TableUnclosedQuote, line, column);
                    const char c = text[cursor.at];
                    if (c == '"') {
                        if (cursor.at + 1 < text.size() && text[cursor.at + 1] == '"') {
                            // Remembered so that a field without doubled quotes, the usual one,
                            // can stay a stretch of the text and needs no copy.
                            doubled = true;
                            cursor.at += 2;
                            continue;
                        }
                        break;
                    }
                    if (IsLineEnd(c)) {
                        cursor.TakeLineEnd();  // a line end inside quotes is the field's
                        continue;
                    }
                    ++cursor.at;
                }
                const std::string_view inside = text.substr(content, cursor.at - content);
                ++cursor.at;
                // After the closing quote: the separator or the line's end.
                const std::size_t closed = cursor.at;
                // With blanks as the separator they are left in place: the check below needs to
                // see one of them, or a line end, after the quote.
                if (!blanks) {
                    while (!cursor.AtEnd() && isPad(text[cursor.at])) ++cursor.at;
                }
                if (!cursor.AtEnd() && !IsLineEnd(text[cursor.at]) &&
                    (blanks ? !IsBlank(text[cursor.at]) : text[cursor.at] != sep)) {
                    // Quotes at most 64 bytes of what follows the closing quote, and stops at the
                    // line's end, to keep the message short.
                    std::size_t end = closed;
                    while (end < text.size() && !IsLineEnd(text[end]) && end - closed < 64) ++end;
                    return At(Problem::TableTextAfterQuote, cursor.line, column,
                              std::string(text.substr(closed, end - closed)));
                }
                anyComma |= inside.find(',') != std::string_view::npos;
                if (doubled) {
                    // The field's value is not a stretch of the text, as one quote of each pair
                    // must go: a""b becomes a\"b without the backslash. It is built in `field` and
                    // copied into the table.
                    field.clear();
                    for (std::size_t k = 0; k < inside.size(); ++k) {
                        field.push_back(inside[k]);
                        if (inside[k] == '"') ++k;  // the second of a doubled quote
                    }
                    table.AddCell(field);
                } else {
                    builder.AddStretch(content, inside.size());
                }
            } else {
                const std::size_t start = cursor.at;
                std::size_t end = stops.Find(text, start);
                // With a comma as the separator an unquoted field cannot hold one, so there is
                // nothing to look for. After the first comma found the search is spared for the
                // remaining fields.
                if (!anyComma && sep != ',')
                    anyComma = std::memchr(text.data() + start, ',', end - start) != nullptr;
                // The cursor goes to the stop itself before the padding is cut from the cell;
                // otherwise the trailing blanks would be read again as the next field's.
                cursor.at = end;
                while (end > start && isPad(text[end - 1])) --end;
                builder.AddStretch(start, end - start);
            }
            // A whole run of blanks is one separator, and blanks before the line end separate
            // nothing, so they add no empty last cell.
            if (blanks) {
                while (!cursor.AtEnd() && IsBlank(text[cursor.at])) ++cursor.at;
                if (cursor.AtEnd() || IsLineEnd(text[cursor.at])) break;
            } else {
                // Here each separator has a field after it, even an empty one: "1,2," gives three
                // cells, the last of size zero.
                if (cursor.AtEnd() || IsLineEnd(text[cursor.at])) break;
                ++cursor.at;  // the separator
            }
        }
        if (cursor.AtEnd()) break;
        cursor.TakeLineEnd();
    }
    // The number of the line after the last one taken, which is where the next buffer starts. It
    // is not set when the text is refused.
    if (endLine != nullptr) *endLine = cursor.line;
    return {};
}

// A number written with a decimal comma: digits, one comma, digits, an
// optional exponent; the sign and the blanks around aside.
bool IsDecimalCommaNumber(std::string_view cell) {
    // Accepts "1,5", ",5", "5," and "-2,5e-3". Refuses "15" for want of a comma, "," for want of
    // digits, and "1,5,0" because the second comma is left over at the end. The cell must come
    // without blanks around it.
    std::size_t i = 0;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < cell.size() && IsDigit(cell[i])) ++i, ++digits;
    if (i >= cell.size() || cell[i] != ',') return false;
    ++i;
    while (i < cell.size() && IsDigit(cell[i])) ++i, ++digits;
    if (digits == 0) return false;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < cell.size() && IsDigit(cell[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == cell.size();
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Any answer but NotANumber counts, so an empty, an out-of-range or a \"1,5\" cell is no heading.
// A first row with a number too large is thus kept as data and refused as such, not swallowed as a
// header.
bool IsNumberEither(std::string_view cell) {
    double value = 0.0;
    return ParseTableNumber(cell, '.', value) != Problem::NotANumber ||
           ParseTableNumber(cell, ',', value) != Problem::NotANumber;
}

// Lower case for the names the roles are told by: ASCII, and the Greek
// capitals (two bytes in UTF-8, U+0391 … U+03A9).
std::string Folded(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c == 0xCE && i + 1 < name.size()) {
            const auto d = static_cast<unsigned char>(name[i + 1]);
            ++i;
            // The small letters are split over two lead bytes, so the capitals need two rules:
            // alpha to omicron stay under 0xCE and move up by 0x20, pi to omega go to 0xCF and
            // down by 0x20. Sigma, CE A3, becomes CF 83.
            if (d >= 0x91 && d <= 0x9F) {  // Α … Ο
                out.push_back(static_cast<char>(0xCE));
                out.push_back(static_cast<char>(d + 0x20));
            } else if (d >= 0xA0 && d <= 0xA9) {  // Π … Ω
                out.push_back(static_cast<char>(0xCF));
                out.push_back(static_cast<char>(d - 0x20));
            } else {
                // Other letters under this lead byte, small ones and accented capitals among them,
                // pass unchanged. Both bytes are copied together so that the second is not
                // examined as a character of its own.
                out.push_back(static_cast<char>(c));
                out.push_back(static_cast<char>(d));
            }
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The name must be folded beforehand. \"Error\" folds to \"error\" and matches \"err\"; a name
// shorter than a prefix does not match it.
bool StartsWithOneOf(const std::string& name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return name.compare(0, p.size(), p) == 0; });
}

// The shortest text that reads back as `value`.
std::string Shortest(double value) {
    char text[32];
    const auto [end, ec] = WriteDouble(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// Memory for a file's bytes, not cleared: the read fills it.
std::shared_ptr<char> NewBytes(std::size_t size) {
    // The array deleter is needed because a shared_ptr<char> would by itself call plain delete on
    // memory from new[].
    return std::shared_ptr<char>(new char[std::max<std::size_t>(size, 1)],
                                 std::default_delete<char[]>());
}

// The whole input, from a descriptor that may be a pipe.
Problem ReadAll(const InputFile& file, std::shared_ptr<char>& bytes, std::size_t& have) {
    // One byte more than the file's size leaves room for the read that returns 0 and so shows the
    // end, without growing first. The cap also has one byte extra, which tells a file of exactly
    // 64 MiB from a larger one.
    std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size() + 1, kMaxTableBytes + 1));
    // At least 64 KiB, for inputs whose size says little about how much will come, such as a pipe.
    room = std::max<std::size_t>(room, 1 << 16);
    bytes = NewBytes(room);
    have = 0;
    for (;;) {
        if (have == room) {
            // The room passes the limit by one byte at most, so a full buffer of that size proves
            // the input too large, and reading stops there.
            if (room > kMaxTableBytes) return Problem::TableTooLarge;
            const std::size_t larger = std::min(room * 2, kMaxTableBytes + 1);
            std::shared_ptr<char> grown = NewBytes(larger);
            std::memcpy(grown.get(), bytes.get(), have);
            bytes = std::move(grown);
            room = larger;
        }
        if (file.pipe()) {
            // Waits without a time limit until the pipe has data or is closed, so that a
            // non-blocking pipe does not keep this loop spinning. An interrupted wait goes on to
            // the read, which settles what to do.
            pollfd ready{file.descriptor(), POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return Problem::CannotRead;
        }
        const ssize_t got = ::read(file.descriptor(), bytes.get() + have, room - have);
        if (got > 0) {
            have += static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0) return have > kMaxTableBytes ? Problem::TableTooLarge : Problem::None;
        // For a pipe, nothing to read yet means waiting again; for another descriptor it is
        // refused as a special file on the next line.
        if (errno == EINTR || (file.pipe() && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Problem::SpecialFile : Problem::CannotRead;
    }
}

}  // namespace

std::string ColumnName::Label() const {
    if (unit.empty()) return name;
    return name + " (" + unit + ")";
}

ColumnName SplitHeading(std::string_view heading) {
    ColumnName column;
    column.heading = std::string(heading);
    const std::string_view trimmed = Trimmed(heading);
    column.name = std::string(trimmed);
    // Two brackets and something between them take three characters, so a shorter heading is all
    // name.
    if (trimmed.size() < 3) return column;
    const char close = trimmed.back();
    const char open = close == ')' ? '(' : close == ']' ? '[' : '\0';
    if (open == '\0') return column;
    // The last opening bracket is the one that counts: \"f(x) (m)\" gives the name \"f(x)\" and
    // the unit \"m\". At position 0, as in \"(s)\", there would be no name, and the heading stays
    // whole.
    const std::size_t at = trimmed.rfind(open);
    if (at == std::string_view::npos || at == 0) return column;
    // The length leaves out both brackets: in \"Time (s)\" the bracket is at 5 of 8 characters,
    // and 8 - 5 - 2 = 1 leaves \"s\".
    const std::string_view unit = Trimmed(trimmed.substr(at + 1, trimmed.size() - at - 2));
    const std::string_view name = Trimmed(trimmed.substr(0, at));
    if (unit.empty() || name.empty()) return column;
    column.name = std::string(name);
    column.unit = std::string(unit);
    return column;
}

void Table::AddRow(std::int64_t line) {
    // The row's first cell is the next one to be added, so a row must be opened before its cells
    // and filled before the next row is opened.
    rows_.push_back(Row{line, static_cast<std::uint32_t>(cells_.size()), 0});
}

void Table::AddCell(std::string_view text) {
    // The text is copied to the table's own pool, and kExtra in the offset says that the cell lies
    // there and not in the file's text. An offset stays right when the pool grows and moves, where
    // a pointer would not.
    cells_.push_back(Span{static_cast<std::uint32_t>(extra_.size()) | kExtra,
                          static_cast<std::uint32_t>(text.size())});
    extra_.append(text);
    ++rows_.back().count;
}

void Table::Clear() { *this = Table(); }

Diagnosis ParseTable(std::string_view bytes, Table& result) {
    if (bytes.size() > kMaxTableBytes) return Diagnosis::Of(Problem::TableTooLarge);
    // A copy the table can hold on to: its cells go on viewing the text after this call, when the
    // caller's bytes may be gone. The size is checked first so that an oversized input is not
    // copied.
    std::shared_ptr<char> copy(new char[std::max<std::size_t>(bytes.size(), 1)],
                               std::default_delete<char[]>());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return TableBuilder::Parse(std::move(copy), bytes.size(), result);
}

Diagnosis TableBuilder::Parse(std::shared_ptr<char> bytes, std::size_t size, Table& result) {
    // Filled aside and moved to `result` at the very end, so a refusal leaves the caller's table
    // untouched.
    Table table;
    std::size_t start = 0;
    std::string converted;
    bool same = false;
    if (Diagnosis d =
            Decode(std::string_view(bytes.get(), size), table.dialect, converted, same, start);
        !d.ok())
        return d;
    if (same) {
        // Moving the pointer does not move the bytes, so the view taken from the storage stays
        // good for as long as the table shares it.
        table.storage_ = std::move(bytes);
        table.text_ = std::string_view(table.storage_.get(), size);
    } else {
        // The string lives in a shared object of its own because its characters must not move with
        // the table: a short string keeps them inside itself, and moving it would leave text_
        // pointing at the old place.
        auto owned = std::make_shared<const std::string>(std::move(converted));
        table.text_ = *owned;
        // Shares ownership of the whole string while pointing at its characters, so both kinds of
        // text are held by one type of pointer.
        table.storage_ = std::shared_ptr<const char>(owned, owned->data());
    }
    const std::string_view text = table.text_;
    // Begins after the mark, whose bytes would otherwise count as letters and make the first line
    // look like a header.
    table.dialect.separator = ChooseSeparator(text.substr(start));
    // An estimate to spare reallocations, one row per LF and two cells per row; more of either is
    // still accepted.
    table.rows_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    table.cells_.reserve(table.rows_.capacity() * 2);
    bool anyComma = false;  // in a cell: only then may the decimal sign be one
    if (Diagnosis d = Tokenize(text, start, table.dialect.separator, table, anyComma); !d.ok())
        return d;
    if (table.rows_.empty()) return At(Problem::TableNoDataRows, 0);

    // A header: a first row with a cell that is no number.
    bool header = false;
    // An empty cell decides nothing, so a first row of \"1,,3\" is data. One cell of other text,
    // as in \"1,abc\", makes the row a header.
    for (std::size_t c = 0; c < table.FieldCount(0); ++c) {
        const std::string_view cell = Trimmed(table.Cell(0, c));
        if (!cell.empty() && !IsNumberEither(cell)) header = true;
    }
    table.dialect.header = header;
    std::size_t width = 0;
    if (header) {
        table.headerLine = table.rows_.front().line;
        for (std::size_t c = 0; c < table.FieldCount(0); ++c)
            table.columns.push_back(SplitHeading(table.Cell(0, c)));
        // The header's cells stay in the pool; only the row goes.
        table.rows_.erase(table.rows_.begin());
        width = table.columns.size();
    }
    if (table.rows_.empty()) return At(Problem::TableNoDataRows, table.headerLine);

    // The decimal sign: a comma when any cell is a number written with one.
    char decimal = '.';
    // One such number settles the sign for the whole table, so the search ends there. The header
    // row is gone by now, and a comma in a heading cannot decide. A later \"2.5\" is then refused
    // as the wrong decimal sign.
    for (std::size_t r = 0; anyComma && r < table.RowCount() && decimal == '.'; ++r) {
        for (std::size_t c = 0; c < table.FieldCount(r); ++c) {
            const std::string_view cell = table.Cell(r, c);
            if (std::memchr(cell.data(), ',', cell.size()) != nullptr &&
                IsDecimalCommaNumber(Trimmed(cell))) {
                decimal = ',';
                break;
            }
        }
    }
    table.dialect.decimalSign = decimal;

    // Without a header the first row sets the width that the other rows are measured by.
    if (!header) width = table.FieldCount(0);
    // Here surplus fields may be decimal commas taken for separators: under the header \"x,y\" the
    // row \"1,5,2,5\" has four fields for two columns. The problem told is a different one for
    // that reason.
    const bool ambiguous =
        header && decimal == '.' && table.dialect.separator == TableSeparator::Comma;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::size_t count = table.FieldCount(r);
        // A shorter row passes as well: a missing cell matters when its column has a role, and
        // TableObservations reports it then.
        if (count <= width) continue;
        // Empty fields at the end of a row are a spreadsheet's trailing
        // separators, not data.
        std::size_t used = count;
        while (used > width && Trimmed(table.Cell(r, used - 1)).empty()) --used;
        if (used <= width) continue;
        // The column named is the first one beyond the width; `found` leaves out the empty fields
        // at the row's end.
        Diagnosis d = At(ambiguous ? Problem::TableAmbiguousCommas : Problem::TableTooManyFields,
                         table.LineOf(r), static_cast<int>(width + 1));
        d.found = static_cast<int>(used);
        d.needed = static_cast<int>(width);
        return d;
    }
    // Columns with empty names, so that ColumnCount is right and roles can be given by number.
    if (!header) table.columns.resize(width);
    result = std::move(table);
    return {};
}

Diagnosis ReadTableFile(const std::string& path, Table& table, InputSource source) {
    InputFile file;
    Diagnosis d = Diagnosis::Of(file.Open(path, source), path);
    if (!d.ok()) {
        d.field = file.refusingFolder();
        return d;
    }
    std::shared_ptr<char> bytes;
    std::size_t size = 0;
    if (const Problem problem = ReadAll(file, bytes, size); problem != Problem::None)
        return Diagnosis::Of(problem, path);
    // The bytes are handed over, not copied: a UTF-8 file becomes the table's text in the memory
    // it was read into.
    d = TableBuilder::Parse(std::move(bytes), size, table);
    d.path = path;
    return d;
}

bool IsTableFileName(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ending(path.substr(path.size() - 4));
    // Through unsigned char, since tolower is undefined for the negative values a plain char may
    // have. \"DATA.CSV\" passes.
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".csv" || ending == ".tsv" || ending == ".tab";
}

Problem ParseTableNumber(std::string_view cell, char decimalSign, double& value) {
    // Blanks around the number are allowed, and a cell of nothing else is an empty cell, told
    // apart from one that holds no number. Callers use `value` after Problem::None alone.
    cell = Trimmed(cell);
    if (cell.empty()) return Problem::TableEmptyCell;
    if (cell.size() > static_cast<std::size_t>(kMaxNumberChars)) return Problem::NotANumber;
    bool outOfRange = false;
    if (decimalSign != ',') {
        if (ParseReal(cell, value, outOfRange))
            return outOfRange ? Problem::NumberOutOfRange : Problem::None;
        // A number of the other decimal sign is told apart from junk.
        return IsDecimalCommaNumber(cell) ? Problem::TableWrongDecimalSign : Problem::NotANumber;
    }
    std::size_t comma = std::string_view::npos;
    bool point = false;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        // Keeps the last comma. With two of them the earlier one stays in the text that goes to
        // ParseReal.
        if (cell[i] == ',') comma = i;
        point |= cell[i] == '.';
    }
    if (point) {
        // Asks whether the cell would be a number had its point been a comma: \"1.5\" would, and
        // is told as the wrong decimal sign. \"1.234,5\" has two signs after the exchange and is
        // no number. The inner call sees no point, so it goes no deeper.
        std::string swapped(cell);
        std::replace(swapped.begin(), swapped.end(), '.', ',');
        double ignored = 0.0;
        return std::count(swapped.begin(), swapped.end(), ',') == 1 &&
                       ParseTableNumber(swapped, ',', ignored) != Problem::NotANumber
                   ? Problem::TableWrongDecimalSign
                   : Problem::NotANumber;
    }
    // The digits with a point for the comma, for the same parse as the
    // observation file's numbers.
    char digits[64];
    std::string longer;
    std::string_view number = cell;
    if (comma != std::string_view::npos) {
        // The comma is replaced in a copy because the cell is a view of the table's text. Cells of
        // up to 64 characters fit the array and cost no allocation.
        char* copy = digits;
        if (cell.size() > sizeof digits) {
            longer.assign(cell);
            copy = longer.data();
        } else {
            std::memcpy(digits, cell.data(), cell.size());
        }
        copy[comma] = '.';
        number = std::string_view(copy, cell.size());
    }
    if (!ParseReal(number, value, outOfRange)) return Problem::NotANumber;
    return outOfRange ? Problem::NumberOutOfRange : Problem::None;
}

TableRoles ProposeRoles(const Table& table) {
    TableRoles roles;
    const int columns = static_cast<int>(table.ColumnCount());
    // Judged by the first data row alone; a later cell that is no number is found when the
    // observations are read.
    std::vector<bool> numeric(static_cast<std::size_t>(columns), false);
    for (int c = 0; c < columns; ++c) {
        double value = 0.0;
        numeric[static_cast<std::size_t>(c)] =
            table.RowCount() > 0 &&
            ParseTableNumber(table.Cell(0, static_cast<std::size_t>(c)), table.dialect.decimalSign,
                             value) == Problem::None;
    }
    int zColumn = 0;
    int yColumn = 0;
    for (int c = 0; c < columns; ++c) {
        // A column without a number in the first row gets no role, whatever its heading says.
        if (!numeric[static_cast<std::size_t>(c)]) continue;
        const std::string name = Folded(table.columns[static_cast<std::size_t>(c)].name);
        // Roles are column numbers from 1, with 0 for none, and the leftmost match keeps its role.
        // The tests run in order, so a name is asked for the uncertainty before it can be y or the
        // value.
        if (roles.x == 0 && OneOf(name, {"x", "t", "time", "χ", "χρόνος", "t_s", "time_s"})) {
            roles.x = c + 1;
        } else if (roles.sigma == 0 &&
                   StartsWithOneOf(name, {"σ", "sigma", "err", "dy", "δ", "sd", "stdev", "std",
                                          "uncertainty", "αβεβαιότητα", "σφάλμα"})) {
            roles.sigma = c + 1;
        } else if (yColumn == 0 && name == "y") {
            yColumn = c + 1;
        } else if (zColumn == 0 && OneOf(name, {"z", "value", "τιμή", "f"})) {
            zColumn = c + 1;
        }
    }
    // A column y is the second variable if there is also one for the value, and otherwise the
    // value itself. \"x, y, z\" gives x = 1, y = 2, value = 3; \"t, y, sigma\" gives x = 1, value
    // = 2, sigma = 3.
    if (yColumn != 0 && zColumn != 0) {
        roles.y = yColumn;
        roles.value = zColumn;
    } else if (yColumn != 0) {
        roles.value = yColumn;
    } else if (zColumn != 0) {
        roles.value = zColumn;
    }
    const auto taken = [&](int c) {
        return c == roles.x || c == roles.y || c == roles.value || c == roles.sigma;
    };
    // Numeric columns without a role fill the gaps from the left, x first: \"a, b, c\" gives x =
    // 1, value = 2 and leaves c unused. A second variable or an uncertainty is not guessed this
    // way. A role still at 0 is refused later by TableObservations.
    for (int c = 1; c <= columns && roles.x == 0; ++c) {
        if (numeric[static_cast<std::size_t>(c - 1)] && !taken(c)) roles.x = c;
    }
    for (int c = 1; c <= columns && roles.value == 0; ++c) {
        if (numeric[static_cast<std::size_t>(c - 1)] && !taken(c)) roles.value = c;
    }
    return roles;
}

Diagnosis FindColumn(const Table& table, std::string_view choice, int& column) {
    const std::string_view wanted = Trimmed(choice);
    // A choice of up to eight digits is a column number, which fits an int, and is not looked for
    // among the headings even when no such column exists.
    if (!wanted.empty() && std::all_of(wanted.begin(), wanted.end(), IsDigit) &&
        wanted.size() < 9) {
        int number = 0;
        std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
        if (number >= 1 && static_cast<std::size_t>(number) <= table.ColumnCount()) {
            column = number;
            return {};
        }
    } else if (!wanted.empty()) {
        const std::string folded = Folded(wanted);
        for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
            const ColumnName& name = table.columns[c];
            // \"Time (s)\" can be chosen by the whole heading or by \"time\" alone, in either case
            // of letters; the leftmost match wins.
            if (Folded(Trimmed(name.heading)) == folded || Folded(name.name) == folded) {
                column = static_cast<int>(c) + 1;
                return {};
            }
        }
    }
    Diagnosis d = Diagnosis::Of(Problem::TableNoSuchColumn);
    d.field = std::string(choice);
    d.needed = static_cast<int>(table.ColumnCount());
    return d;
}

Diagnosis TableObservations(const Table& table, const TableRoles& roles, const std::string& title,
                            ObservationData& data) {
    const int width = static_cast<int>(table.ColumnCount());
    if (roles.x == 0) return At(Problem::TableNoRole, 0, 0, "X");
    if (roles.value == 0) return At(Problem::TableNoRole, 0, 0, "value");
    const int used[4] = {roles.x, roles.y, roles.value, roles.sigma};
    // A role of 0 is not in use and is skipped, so two unused roles are not taken for the same
    // column.
    for (int k = 0; k < 4; ++k) {
        if (used[k] == 0) continue;
        if (used[k] < 0 || used[k] > width) {
            Diagnosis d = Diagnosis::Of(Problem::TableNoSuchColumn);
            d.field = std::to_string(used[k]);
            d.needed = width;
            return d;
        }
        for (int j = 0; j < k; ++j) {
            if (used[j] == used[k]) return At(Problem::TableColumnTwice, 0, used[k]);
        }
    }
    const bool twoVariables = roles.y != 0;
    const bool sigma = roles.sigma != 0;
    int columns[3];
    int fields = 0;
    // The order of a record in the matrix: x, then the second variable if there is one, then the
    // value. The uncertainty is kept apart from it.
    columns[fields++] = roles.x;
    if (twoVariables) columns[fields++] = roles.y;
    columns[fields++] = roles.value;
    const std::size_t rows = table.RowCount();
    if (rows == 0) return At(Problem::TableNoDataRows, table.headerLine);
    // Rows count from 0, so this index names the first row beyond the limit.
    if (rows > static_cast<std::size_t>(kMaxRecords))
        return At(Problem::TooManyRecords, table.LineOf(static_cast<std::size_t>(kMaxRecords)));
    std::vector<double> values;
    values.reserve(rows * static_cast<std::size_t>(fields));
    std::vector<double> sigmas;
    if (sigma) sigmas.reserve(rows);
    const char decimal = table.dialect.decimalSign;
    const auto cellProblem = [&](Problem problem, std::size_t row, int column) {
        Diagnosis d =
            At(problem, table.LineOf(row), column,
               std::string(Trimmed(table.Cell(row, static_cast<std::size_t>(column - 1)))));
        // Carries the decimal sign expected in the table, as a character code, for the message.
        d.needed = decimal;
        // A row cut short: the cell is missing rather than empty.
        if (static_cast<std::size_t>(column) > table.FieldCount(row))
            d.found = static_cast<int>(table.FieldCount(row));
        return d;
    };
    for (std::size_t r = 0; r < rows; ++r) {
        for (int f = 0; f < fields; ++f) {
            double value = 0.0;
            const Problem problem = ParseTableNumber(
                table.Cell(r, static_cast<std::size_t>(columns[f] - 1)), decimal, value);
            if (problem != Problem::None) return cellProblem(problem, r, columns[f]);
            // Stored record after record: for x and value this gives x1, v1, x2, v2 and so on,
            // which `fields` lets the matrix cut apart again.
            values.push_back(value);
        }
        if (sigma) {
            double value = 0.0;
            Problem problem = ParseTableNumber(
                table.Cell(r, static_cast<std::size_t>(roles.sigma - 1)), decimal, value);
            // The rules for an uncertainty apply once the cell is known to be a number; a failed
            // parse keeps its own problem.
            if (problem == Problem::None) problem = SigmaRefusal(value);
            if (problem != Problem::None) {
                Diagnosis d = cellProblem(problem, r, roles.sigma);
                // Relies on the refusals of an uncertainty standing together in the enum, from
                // SigmaZero to SigmaTooLarge. For these the message gets the value as it was read
                // instead of the cell's text.
                if (problem >= Problem::SigmaZero && problem <= Problem::SigmaTooLarge)
                    d.field = Shortest(value);
                return d;
            }
            sigmas.push_back(value);
        }
    }
    // Reached when every row has passed, so a refusal above leaves `data` as it was.
    data.Title = title;
    data.Iopt = twoVariables ? 2 : 1;
    data.Table = ObservationMatrix(std::move(values), fields);
    // The row count was held to kMaxRecords above; that limit must stay within 16 bits for this
    // cast.
    data.n = static_cast<std::int16_t>(rows);
    data.sigmaColumn = sigma;
    data.Sigmas = OneBasedVector<double>(std::move(sigmas));
    return {};
}

AxisNames AxisNamesOf(const Table& table, const TableRoles& roles) {
    const auto of = [&](int column) {
        // A role of 0, not in use, gives an empty name.
        return column >= 1 && static_cast<std::size_t>(column) <= table.ColumnCount()
                   ? table.columns[static_cast<std::size_t>(column - 1)]
                   : ColumnName{};
    };
    return AxisNames{of(roles.x), of(roles.y), of(roles.value), of(roles.sigma)};
}

Diagnosis ObservationFileText(const ObservationData& data, std::string& text) {
    // The title line: a comma would end an unquoted title, and a quote
    // cannot stand inside a quoted one; such a quote becomes a typographic one.
    std::string title;
    // A line end in the title would push the rest of it into the next line of the file, so it
    // becomes a space.
    for (char c : data.Title) title.push_back(IsLineEnd(c) ? ' ' : c);
    const std::string_view trimmed = Trimmed(title);
    // Quotes are also needed for blanks at either end, and for a title that begins with a quote
    // and would be read as a quoted one.
    const bool quote = title.find(',') != std::string::npos ||
                       (!trimmed.empty() && trimmed.front() == '"') ||
                       trimmed.size() != title.size();
    if (quote) {
        std::string safe;
        for (char c : title) {
            if (c == '"')
                safe += "\u201D";
            else
                safe.push_back(c);
        }
        title = "\"" + safe + "\"";
    }
    // Measured after the quoting: the two quotes count, and each replaced one takes three bytes
    // instead of one.
    if (title.size() > static_cast<std::size_t>(kMaxTitleBytes)) {
        Diagnosis d = Diagnosis::Of(Problem::TitleTooLong);
        d.needed = kMaxTitleBytes;
        return d;
    }
    const int fields = data.Iopt == 2 ? 3 : 2;
    std::string out;
    out.reserve(title.size() + 16 +
                static_cast<std::size_t>(data.n) * 24 * static_cast<std::size_t>(fields + 1));
    out += title;
    out += '\n';
    out += std::to_string(data.Iopt);
    if (data.sigmaColumn) out += ", \u03C3";
    out += '\n';
    char number[32];
    for (int o = 1; o <= data.n; ++o) {
        // The file ends its records with a line whose first number is 999, so a record with that x
        // would be read as the end of the data. It is refused with its number instead of being
        // written.
        if (data.Table(o, 1) == 999.0) {
            Diagnosis d = Diagnosis::Of(Problem::TableTerminatorValue);
            d.observations = o;
            return d;
        }
        for (int f = 1; f <= fields + (data.sigmaColumn ? 1 : 0); ++f) {
            const double value = f <= fields ? data.Table(o, f) : data.Sigmas(o);
            const auto [end, ec] = WriteDouble(number, number + sizeof number, value);
            if (f > 1) out += ", ";
            // If the number could not be written, `number` serves as both ends and nothing is
            // appended.
            out.append(number, ec == std::errc() ? end : number);
        }
        out += '\n';
    }
    // The closing line has as many fields as a record, the uncertainty included.
    out += fields == 3 ? "999, 0, 0" : "999, 0";
    if (data.sigmaColumn) out += ", 0";
    out += '\n';
    // Handed over last, so the caller's text is unchanged when a title or a record is refused.
    text = std::move(out);
    return {};
}

std::string CsvField(std::string_view text, char separator) {
    // Blanks at the ends need quotes too, since Tokenize cuts them from an unquoted field. With
    // neither these nor a separator, quote or line end, the text goes out as it is.
    if (text.find_first_of(std::string("\"\n\r") + separator) == std::string_view::npos &&
        Trimmed(text).size() == text.size())
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote is doubled, as Tokenize expects it: 5\" becomes \"5\"\"\" in the file.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ObservationTableText(const ObservationData& data,
                                 const std::vector<std::string>& headings, char decimalSign) {
    // With decimal commas the comma is taken, so the semicolon separates: 1.5 and 2 are written as
    // 1,5;2.
    const char sep = decimalSign == ',' ? ';' : ',';
    const auto cell = [&](const std::string& s) { return CsvField(s, sep); };
    // The UTF-8 byte-order mark, by which spreadsheet programs recognise the encoding; Decode
    // skips it when such a file is read back.
    std::string out = "\xEF\xBB\xBF";
    const int fields = data.Iopt == 2 ? 3 : 2;
    const int total = fields + (data.sigmaColumn ? 1 : 0);
    for (int f = 0; f < total; ++f) {
        if (f > 0) out += sep;
        // Missing headings are written as empty cells, so the first line has as many fields as the
        // rows below.
        out += cell(static_cast<std::size_t>(f) < headings.size()
                        ? headings[static_cast<std::size_t>(f)]
                        : std::string());
    }
    out += '\n';
    char number[32];
    for (int o = 1; o <= data.n; ++o) {
        for (int f = 1; f <= total; ++f) {
            const double value = f <= fields ? data.Table(o, f) : data.Sigmas(o);
            const auto [end, ec] = WriteDouble(number, number + sizeof number, value);
            if (f > 1) out += sep;
            // The number is written with a point, which is exchanged on the way out. One that
            // could not be written leaves its cell empty.
            for (const char* p = number; ec == std::errc() && p < end; ++p)
                out += *p == '.' ? decimalSign : *p;
        }
        out += '\n';
    }
    return out;
}

namespace {

// Where the whole lines of `text` end: after its last LF, or after its last
// CR that the buffer shows is not the first half of CR LF.
std::size_t WholeLines(std::string_view text) {
    for (std::size_t k = text.size(); k > 0; --k) {
        const char c = text[k - 1];
        if (c == '\n') return k;
        // A CR as the buffer's last byte may have its LF in the next read; cutting between them
        // would count one line end twice. 0 means that no whole line is there.
        if (c == '\r' && k < text.size()) return k;
    }
    return 0;
}

}  // namespace

bool TableBuilder::Stream(const InputFile& file, const TableChoices& choices,
                          const std::string& title, ObservationData& result, AxisNames& names) {
    // Also the longest line this way can read, since a line must fit into the buffer whole.
    constexpr std::size_t kBuffer = std::size_t{1} << 16;
    std::string buffer(kBuffer, '\0');
    std::size_t have = 0;
    std::size_t total = 0;
    bool ended = false;
    // Fills the buffer after its first `have` bytes; false on a read error,
    // and past the size the whole table's reading refuses.
    const auto fill = [&]() {
        // Reads until the buffer is full or the file ends, so a short read is not mistaken for the
        // end.
        while (!ended && have < buffer.size()) {
            const ssize_t got =
                ::read(file.descriptor(), buffer.data() + have, buffer.size() - have);
            if (got > 0) {
                have += static_cast<std::size_t>(got);
                total += static_cast<std::size_t>(got);
                if (total > kMaxTableBytes) return false;
            } else if (got == 0) {
                ended = true;
            } else if (errno != EINTR) {
                return false;
            }
        }
        return true;
    };
    // Giving up after bytes were read costs nothing but time: the caller opens the file again and
    // reads it from the start. An empty file goes that way to get its proper message.
    if (!fill() || have == 0) return false;
    std::string_view first(buffer.data(), have);
    if (SniffTextStart(first.substr(0, 4096)) != TextStart::Text) return false;
    const std::size_t start = first.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;

    Table table;
    TableBuilder scratch{table};
    std::size_t whole = ended ? have : WholeLines(first);
    std::string_view text = first.substr(0, whole);
    // Quotes, NULs and anything but ASCII after the first line go the whole way.
    if (text.find('"') != std::string_view::npos || text.find('\0') != std::string_view::npos)
        return false;
    // The separator as the whole file's first lines choose it: all of them here.
    {
        Cursor lines{text, start};
        int count = 0;
        // ChooseSeparator judges by up to kSampleLines content lines. If the buffer holds fewer
        // and the file goes on, the choice could differ from the whole table's, so this way is
        // left.
        while (count < kSampleLines && lines.NextContentLine()) {
            ++count;
            lines.SkipToLineEnd();
            if (lines.AtEnd()) break;
            lines.TakeLineEnd();
        }
        if (count < kSampleLines && !ended) return false;
    }
    const TableSeparator separator = ChooseSeparator(text.substr(start));
    table.dialect.separator = separator;
    table.dialect.byteOrderMark = start == 3;
    scratch.Reset(text);
    bool anyComma = false;
    std::int64_t line = 1;
    // `line` now holds the number of the line that the next buffer begins with.
    if (!Tokenize(text, start, separator, table, anyComma, 1, &line).ok() || table.RowCount() == 0)
        return false;

    // The header, as ParseTable takes it; its line must be UTF-8, the rest ASCII.
    bool header = false;
    for (std::size_t c = 0; c < table.FieldCount(0); ++c) {
        const std::string_view cell = Trimmed(table.Cell(0, c));
        if (!cell.empty() && !IsNumberEither(cell)) header = true;
    }
    const std::size_t firstData = header ? 1 : 0;
    if (table.RowCount() <= firstData) return false;
    {
        // There were no quotes, so each cell is a stretch of the text and its offset can be used
        // as a position. What comes before the first data cell may be Greek in UTF-8; with ASCII
        // after it, the whole file is UTF-8, as Decode would find.
        const std::size_t dataStart =
            static_cast<std::size_t>(table.cells_[table.rows_[firstData].first].offset);
        if (!IsValidUtf8(text.substr(0, dataStart)) || !AllAscii(text.substr(dataStart)))
            return false;
    }
    // The decimal sign: a comma can stand in no cell of a comma-separated
    // file without quotes; in another, a decimal comma in the first buffer
    // decides, and a comma met later, when it did not, goes the whole way.
    char decimal = '.';
    for (std::size_t r = firstData; anyComma && r < table.RowCount() && decimal == '.'; ++r) {
        for (std::size_t c = 0; c < table.FieldCount(r); ++c) {
            if (IsDecimalCommaNumber(Trimmed(table.Cell(r, c)))) {
                decimal = ',';
                break;
            }
        }
    }

    // The roles, from a table of the header and the first row.
    Table named;
    named.dialect = table.dialect;
    named.dialect.header = header;
    named.dialect.decimalSign = decimal;
    const std::size_t width = header ? table.FieldCount(0) : table.FieldCount(firstData);
    if (header) {
        named.headerLine = table.LineOf(0);
        for (std::size_t c = 0; c < width; ++c)
            named.columns.push_back(SplitHeading(table.Cell(0, c)));
    } else {
        named.columns.resize(width);
    }
    // AddCell copies the cells and SplitHeading the names, so `named` stays good when the buffer
    // is overwritten; it is needed again at the end for the axis names.
    named.AddRow(table.LineOf(firstData));
    for (std::size_t c = 0; c < table.FieldCount(firstData); ++c)
        named.AddCell(table.Cell(firstData, c));
    TableRoles roles;
    ObservationData probe;
    // A trial on the first row: it checks that the roles are set, exist and differ, by the same
    // rules as the whole table. The observations in `probe` are dropped; the row is read again
    // below.
    if (!RolesOf(named, choices, roles).ok() || !TableObservations(named, roles, title, probe).ok())
        return false;

    const bool twoVariables = roles.y != 0;
    int columns[4];
    int fields = 0;
    columns[fields++] = roles.x;
    if (twoVariables) columns[fields++] = roles.y;
    columns[fields++] = roles.value;
    // The uncertainty comes last, at index `fields`, so the loop below tells it from the record's
    // own numbers by the index alone.
    if (roles.sigma != 0) columns[fields] = roles.sigma;
    const int read = fields + (roles.sigma != 0 ? 1 : 0);
    std::vector<double> values;
    std::vector<double> sigmas;
    // An upper bound for the rows: a number takes at least a digit and a separator or line end,
    // two bytes. With two columns read, 4000 bytes hold at most 4000 / 4 + 1 = 1001 rows.
    const std::size_t most = std::min<std::size_t>(
        static_cast<std::size_t>(file.size() / (2u * static_cast<unsigned>(read))) + 1,
        kMaxRecords);
    values.reserve(most * static_cast<std::size_t>(fields));
    if (roles.sigma != 0) sigmas.reserve(most);
    std::size_t count = 0;
    std::size_t from = firstData;
    for (;;) {
        for (std::size_t r = from; r < table.RowCount(); ++r) {
            std::size_t used = table.FieldCount(r);
            while (used > width && Trimmed(table.Cell(r, used - 1)).empty()) --used;
            // Too many fields or records end this way without a message; the whole table's reading
            // meets the same row and words the refusal.
            if (used > width || ++count > static_cast<std::size_t>(kMaxRecords)) return false;
            for (int f = 0; f < read; ++f) {
                double value = 0.0;
                if (ParseTableNumber(table.Cell(r, static_cast<std::size_t>(columns[f] - 1)),
                                     decimal, value) != Problem::None)
                    return false;
                if (f < fields) {
                    values.push_back(value);
                } else {
                    if (SigmaRefusal(value) != Problem::None) return false;
                    sigmas.push_back(value);
                }
            }
        }
        if (ended && whole == have) break;
        // The next buffer: the unfinished line, then what follows it.
        std::memmove(buffer.data(), buffer.data() + whole, have - whole);
        have -= whole;
        if (!fill()) return false;
        text = std::string_view(buffer.data(), have);
        whole = ended ? have : WholeLines(text);
        if (whole == 0) return false;  // a line longer than the buffer
        text = text.substr(0, whole);
        if (text.find('"') != std::string_view::npos || text.find('\0') != std::string_view::npos ||
            !AllAscii(text))
            return false;
        // Must follow the read: the old cells refer to bytes that have just been overwritten.
        scratch.Reset(text);
        anyComma = false;
        if (!Tokenize(text, 0, separator, table, anyComma, line, &line).ok()) return false;
        if (anyComma && decimal == '.' && separator != TableSeparator::Comma) return false;
        // The header stood in the first buffer; from here on each row is data.
        from = 0;
    }
    if (count == 0) return false;
    // Nothing of the caller's has been changed before this point, which is what lets every return
    // of false above hand over to the whole table's reading.
    result.Title = title;
    result.Iopt = twoVariables ? 2 : 1;
    result.Table = ObservationMatrix(std::move(values), fields);
    result.n = static_cast<std::int16_t>(count);
    result.sigmaColumn = roles.sigma != 0;
    result.Sigmas = OneBasedVector<double>(std::move(sigmas));
    names = AxisNamesOf(named, roles);
    return true;
}

Diagnosis RolesOf(const Table& table, const TableChoices& choices, TableRoles& roles) {
    roles = {};
    // One choice by the user turns the proposals off altogether: roles not chosen stay 0, and a
    // missing x or value is refused later, not guessed.
    if (!choices.Any()) {
        roles = ProposeRoles(table);
        return {};
    }
    const std::pair<const std::optional<std::string>*, int*> named[] = {
        {&choices.x, &roles.x},
        {&choices.y, &roles.y},
        {&choices.value, &roles.value},
        {&choices.sigma, &roles.sigma},
    };
    // Taken in the order x, y, value, sigma, so the first choice that names no column is the one
    // reported.
    for (const auto& [choice, column] : named) {
        if (!*choice) continue;
        if (Diagnosis d = FindColumn(table, **choice, *column); !d.ok()) return d;
    }
    return {};
}

Diagnosis ReadTableObservations(const std::string& path, const TableChoices& choices,
                                const std::string& title, ObservationData& data, AxisNames& names,
                                InputSource source) {
    {
        // The block ends this file's use before ReadTableFile opens the path anew.
        InputFile file;
        Diagnosis d = Diagnosis::Of(file.Open(path, source), path);
        if (!d.ok()) {
            d.field = file.refusingFolder();
            return d;
        }
        // Bytes taken from a pipe or from standard input cannot be read a second time, and the
        // buffered way must be able to give up and start over, so these go straight to the whole
        // table.
        if (!file.pipe() && path != kStandardInput &&
            TableBuilder::Stream(file, choices, title, data, names))
            return {};
    }
    // Anything else, the whole table: a pipe, a file of another encoding,
    // quotes, or something to refuse with its words.
    Table table;
    Diagnosis d = ReadTableFile(path, table, source);
    TableRoles roles;
    if (d.ok()) d = RolesOf(table, choices, roles);
    ObservationData read;
    if (d.ok()) d = TableObservations(table, roles, title, read);
    if (!d.ok()) {
        // Problems found in the roles or the cells come without a path, as those functions know
        // the table alone.
        if (d.path.empty()) d.path = path;
        return d;
    }
    data = std::move(read);
    names = AxisNamesOf(table, roles);
    return {};
}

}  // namespace polyfit

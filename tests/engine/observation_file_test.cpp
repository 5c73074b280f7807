/*
 * Feeds short texts to the observation reader and checks the title, Iopt, record count and table
 * that come back, or the diagnosis. The tests go through ReadText, except that one times its watch
 * around ReadObservationFile on a real file and another also calls DecodeField directly. The texts
 * share one layout: a title, an Iopt, comma-separated records, and a record whose x is 999 to end
 * the data. The last test reads awkward records by both record-reading routes and holds each route
 * to the other's result.
 */
#include "engine/observation_file.h"
#include "engine/text_encoding.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::TempDir;

using testing::Read;
using testing::ReadText;

// Table indices start at 1 for rows and columns alike, so the loop runs from 1 to rows()
// inclusive. The returned vector starts at 0, and comparing it whole also checks the row count.
std::vector<double> Column(const ObservationMatrix& table, int column) {
    std::vector<double> values;
    for (std::size_t i = 1; i <= table.rows(); ++i) values.push_back(table(i, column));
    return values;
}

TEST(ObservationFile, reads_one_variable_records_into_a_two_column_table) {
    // The 999 record ends the data without being stored: four records stand in the text, but n and
    // rows() are 3.
    Read r = ReadText("Δοκιμή\n1\n1, 2\n2, 4\n3, 6\n999, 0\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.Title, "Δοκιμή");
    EXPECT_EQ(r.data.Iopt, 1);
    EXPECT_EQ(r.data.n, 3);
    EXPECT_EQ(r.data.Table.rows(), 3u);
    EXPECT_EQ(r.data.Table.columns(), 2u);
    EXPECT_EQ(Column(r.data.Table, 1), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Column(r.data.Table, 2), (std::vector<double>{2, 4, 6}));
}

TEST(ObservationFile, reads_two_variable_records_into_a_three_column_table) {
    // With Iopt 2 a record is x, y and the observed value, so the value moves to column 3. The
    // closing record carries three fields as well.
    Read r = ReadText("T\n2\n1, 2, 3\n4, 5, 6\n7, 8, 9\n999, 0, 0\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.n, 3);
    EXPECT_EQ(r.data.Table.columns(), 3u);
    EXPECT_EQ(Column(r.data.Table, 3), (std::vector<double>{3, 6, 9}));
}

TEST(ObservationFile, any_iopt_but_two_reads_pairs) {
    // Only 2 selects three columns. Zero, a negative number and "1.0" are accepted and read as
    // pairs, so Iopt is not limited to 1 and 2.
    for (const char* iopt : {"0", "3", "-5", "1.0"}) {
        Read r = ReadText(std::string("T\n") + iopt + "\n1, 2\n999, 0\n");
        ASSERT_TRUE(r.diagnosis.ok()) << iopt << ": " << MessageText(r.diagnosis);
        EXPECT_EQ(r.data.Table.columns(), 2u) << iopt;
    }
}

TEST(ObservationFile, the_first_x_equal_to_999_ends_the_data_and_nothing_after_it_is_read) {
    // The end is decided by the number, not by its spelling: 999.5 is an ordinary x, while 999.0
    // ends the data and its 7 is dropped. The last two lines prove that reading stops there, since
    // "not even numbers" would otherwise fail.
    Read r = ReadText("T\n1\n1, 1\n999.5, 2\n999.0, 7\n3, 3\nnot even numbers\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.n, 2);
    EXPECT_EQ(Column(r.data.Table, 1), (std::vector<double>{1, 999.5}));
}

TEST(ObservationFile, a_quoted_title_keeps_its_commas_and_an_unquoted_one_ends_at_the_first) {
    Read quoted = ReadText("\"Σειρά 2, Τρίτη\"\n1\n1, 1\n999, 0\n");
    ASSERT_TRUE(quoted.diagnosis.ok()) << MessageText(quoted.diagnosis);
    EXPECT_EQ(quoted.data.Title, "Σειρά 2, Τρίτη");

    // The unquoted title stops at its comma, and the rest of that line is still input: the 2 after
    // it is taken as Iopt, so the next line is already a record with three fields.
    Read sameLine = ReadText("Σειρά, 2\n1, 2, 3\n999, 0, 0\n");
    ASSERT_TRUE(sameLine.diagnosis.ok()) << MessageText(sameLine.diagnosis);
    EXPECT_EQ(sameLine.data.Title, "Σειρά");
    EXPECT_EQ(sameLine.data.Iopt, 2);
}

TEST(ObservationFile, line_ends_blanks_tabs_and_blank_lines_do_not_change_the_data) {
    const std::string plain = "T\n1\n1.5, -2\n3, 4E-3\n999, 0\n";
    // In turn: CR LF line ends; bare CR with no line end after the last record; blanks, tabs and
    // blank lines around every part; and a byte order mark with the same values spelled
    // differently, such as 0.004 for 4E-3.
    const std::string variants[] = {
        "T\r\n1\r\n1.5, -2\r\n3, 4E-3\r\n999, 0\r\n",
        "T\r1\r1.5, -2\r3, 4E-3\r999, 0",
        "  T\n\n\n1\n  \n\t1.5 ,\t-2  \n\n3,4e-3\n999, 0",
        "\xEF\xBB\xBFT\n1\n+1.5, -2.0\n3, 0.004\n999, 0\n",
    };
    Read expected = ReadText(plain);
    ASSERT_TRUE(expected.diagnosis.ok());
    for (const std::string& text : variants) {
        Read r = ReadText(text);
        ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
        EXPECT_EQ(r.data.Title, "T");
        EXPECT_EQ(r.data.Table, expected.data.Table);
    }
}

TEST(ObservationFile, a_blank_first_line_is_an_empty_title) {
    // Blank lines are skipped elsewhere, but the first line is the title even when it holds
    // nothing or only blanks. In the second text the first line is the title and the empty line
    // after it is skipped, so 1 is still found as Iopt.
    for (const char* text :
         {"\n1\n1, 1\n999, 0\n", " \t\n\n1\n1, 1\n999, 0\n", "\r\n1\r\n1, 1\r\n999, 0\r\n",
          "\xEF\xBB\xBF\n2\n1, 1, 1\n999, 0, 0\n", "\"\"\n1\n1, 1\n999, 0\n"}) {
        Read r = ReadText(text);
        ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
        EXPECT_EQ(r.data.Title, "");
        EXPECT_EQ(r.data.n, 1);
        EXPECT_EQ(r.data.Table(1, 1), 1.0);
    }
}

TEST(ObservationFile, numbers_are_read_exactly_whatever_the_locale) {
    // The values are compared with == against literals, so a reading off by one unit in the last
    // place fails. 123456789012345678 lies above 2^53 and has no exact double; both sides must
    // round to the same neighbour.
    Read r = ReadText("T\n1\n0.1, 1e-300\n-1.7976931348623157e308, 123456789012345678\n999, 0\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.Table(1, 1), 0.1);
    EXPECT_EQ(r.data.Table(1, 2), 1e-300);
    EXPECT_EQ(r.data.Table(2, 1), -1.7976931348623157e308);
    EXPECT_EQ(r.data.Table(2, 2), 123456789012345678.0);
}

TEST(ObservationFile, a_title_that_is_not_utf8_is_read_as_windows_1253) {
    // "Δοκιμή" in Windows-1253.
    Read r = ReadText("\xC4\xEF\xEA\xE9\xEC\xDE\n1\n1, 1\n999, 0\n");
    ASSERT_TRUE(r.diagnosis.ok()) << MessageText(r.diagnosis);
    EXPECT_EQ(r.data.Title, "Δοκιμή");
    EXPECT_EQ(DecodeField("\x80 \xA2"), "€ Ά");
    EXPECT_EQ(DecodeField("\xFF"), "\xEF\xBF\xBD");  // undefined byte
}

// A file that is read twice can change between the readings, and the fit
// would then be of neither version: the file is opened once and read once.
TEST(ObservationFile, is_opened_and_read_once_so_a_change_while_reading_cannot_mix_versions) {
    TempDir dir;
    const std::string path = dir.Write("obs.txt", "T\n1\n1, 1\n2, 4\n999, 0\n");
    // The watch is added after the file is written, so that writing it is not counted. IN_NONBLOCK
    // lets the loop below end: once the queue is empty, read returns -1 instead of waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes are watched too: inotify merges an event with an identical one
    // still unread, so two opens in a row would show as one.
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE), 0);
    ObservationData data;
    ASSERT_TRUE(ReadObservationFile(path, data).ok());
    EXPECT_EQ(data.n, 2);

    int opens = 0;
    // The bytes are viewed as inotify_event below, so the buffer needs that type's alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_OPEN) ++opens;
            // Events vary in length: a name of len bytes may follow the fixed part, so stepping by
            // the struct size alone could land inside an event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_EQ(opens, 1);
}

// Reads the bytes once with well-formed records taken in place and once field
// by field; the two must agree to the bit and to the word of the message.
void ExpectSameBothWays(const std::string& bytes, const std::string& label) {
    const Read fast = ReadText(bytes, {.records = RecordReading::InPlace});
    const Read general = ReadText(bytes, {.records = RecordReading::FieldByField});
    EXPECT_EQ(fast.diagnosis.problem, general.diagnosis.problem) << label;
    EXPECT_EQ(fast.diagnosis.line, general.diagnosis.line) << label;
    EXPECT_EQ(MessageText(fast.diagnosis), MessageText(general.diagnosis)) << label;
    // Differing sizes must stop the comparison here, because the loops below index both tables
    // with the bounds of the first.
    ASSERT_EQ(fast.data.Table.rows(), general.data.Table.rows()) << label;
    ASSERT_EQ(fast.data.Table.columns(), general.data.Table.columns()) << label;
    for (std::size_t i = 1; i <= fast.data.Table.rows(); ++i) {
        for (std::size_t c = 1; c <= fast.data.Table.columns(); ++c) {
            // Comparing bit patterns tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.data.Table(i, c)),
                      std::bit_cast<std::uint64_t>(general.data.Table(i, c)))
                << label << ", row " << i << ", column " << c;
        }
    }
}

TEST(ObservationFile, a_record_read_in_place_reads_as_field_by_field) {
    // The list mixes records that are well formed, have too few or too many fields, or hold text
    // that is no plain number, so failures are compared as well as values. The record with an
    // embedded NUL is given its length, 9, because a plain literal would end at the NUL. The two
    // runs of ones sit at kMaxNumberChars and one past it.
    const std::string records[] = {
        "1, 2, 3\n",
        "1,2,3\r\n",
        "1,2,3\r",
        "\t-1.5e3 ,\t+.25, 5.\n",
        "1, 2, 3 \t\n",
        "0.50877060830571597, 0.89860240578528838, -0.76517143793096376\n",
        "-0, 1E+2, 2.5e-310\n",
        "1, 2\n",
        "1, 2, 3, 4\n",
        "1,,3\n",
        ", 1, 2\n",
        "1, 2, x\n",
        "1, 2, 3x\n",
        "1 2, 3, 4\n",
        "1e999, 2, 3\n",
        "1e-999, 2, 3\n",
        "nan, 1, 2\n",
        "inf, 1, 2\n",
        "0x1p3, 1, 2\n",
        "-, 1, 2\n",
        "., 1, 2\n",
        "1.5.5, 1, 2\n",
        std::string("1, 2, 3\0\n", 9),
        std::string(kMaxNumberChars, '1') + ", 2, 3\n",
        std::string(kMaxNumberChars + 1, '1') + ", 2, 3\n",
        "999, 0, 0\n",
    };
    // The read buffer holds 65 536 bytes: a blank first line of the right
    // length puts the record's end on its last bytes and across them.
    constexpr std::size_t kBuffer = 65536;
    // One tail ends the data, so that the values are compared; the other
    // fails on a line of its own, so that the line count is.
    const std::string tails[] = {"7, 8, 9\n999, 0, 0\n", "7, 8, 9\n7, 8\n"};
    const std::string head = "T\n2\n";
    for (const std::string& record : records) {
        for (const std::string& tail : tails) {
            ExpectSameBothWays(head + record + tail, "alone: " + record);
            for (std::size_t before = 1; before <= 4; ++before) {
                // Head, padding, its line end and the record add up to kBuffer + before - 2 bytes.
                // The record thus ends one byte short of the buffer's end for before = 1, exactly
                // on it for 2, and one and two bytes past it for 3 and 4.
                const std::size_t padding = kBuffer - head.size() - record.size() - 1 + before - 2;
                ExpectSameBothWays(
                    head + std::string(padding, ' ') + "\n" + record + tail,
                    "at the buffer's end - " + std::to_string(before) + ": " + record);
            }
        }
    }
}

}  // namespace
}  // namespace polyfit

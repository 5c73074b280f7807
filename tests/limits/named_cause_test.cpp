// Messages that name the real cause where a vaguer one used to stand: a
// control character in a number, a file of NUL bytes, a comma left at a
// record's end, the terminator of the other kind of file, a loop of links or
// a folder that refuses, and an input that comes in pieces.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/observation_file.h"
#include "engine/problems.h"
#include "messages/message_text.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;
using limits::ScratchFolder;
using namespace std::string_literals;

struct NamedCause {
    const char* name;
    std::string bytes;
    std::string text;  // the message, whole; "PATH" stands for the file's path
};

void PrintTo(const NamedCause& c, std::ostream* os) { *os << c.name; }

std::string ControlInANumber(const std::string& shown, const std::string& code) {
    return "Γραμμή 3: το «" + shown + "» δεν είναι αριθμός: περιέχει τον χαρακτήρα " + code +
           " (αόρατος χαρακτήρας ελέγχου)· σβήσε τον.";
}

const NamedCause kCauses[] = {
    {"nul_in_a_number", "T\n1\n1, 2\0\n999, 0\n"s, ControlInANumber("2?", "U+0000")},
    {"escape_in_a_number", "T\n1\n1, 2\x1b[0m\n999, 0\n", ControlInANumber("2?[0m", "U+001B")},
    {"delete_in_a_number",
     "T\n1\n1, \x7f"
     "2\n999, 0\n",
     ControlInANumber("?2", "U+007F")},
    {"form_feed_in_a_number", "T\n1\n1, 2\f\n999, 0\n", ControlInANumber("2?", "U+000C")},
    {"vertical_tab_in_a_number", "T\n1\n1\v, 2\n999, 0\n", ControlInANumber("1?", "U+000B")},
    {"only_nul_bytes", std::string(1000, '\0'),
     "Το αρχείο εισόδου δεν είναι αρχείο κειμένου (αρχίζει με byte μηδέν, NUL):\nPATH"},
    {"more_nul_bytes_than_a_title_may_hold", std::string(100000, '\0'),
     "Το αρχείο εισόδου δεν είναι αρχείο κειμένου (αρχίζει με byte μηδέν, NUL):\nPATH"},
    {"comma_at_a_records_end", "T\n1\n1, 2, \n999, 0\n",
     "Γραμμή 3: η εγγραφή τελειώνει σε κόμμα· σβήσε το κόμμα στο τέλος της γραμμής."},
    {"comma_at_the_terminators_end", "T\n2\n1, 2, 3\n999, 0, 0,\n",
     "Γραμμή 4: η εγγραφή τελειώνει σε κόμμα· σβήσε το κόμμα στο τέλος της γραμμής."},
    {"terminator_of_two_variables_in_a_file_of_one", "T\n1\n1, 2\n2, 3\n999, 0, 0\n",
     "Γραμμή 5: η εγγραφή τερματισμού έχει 3 αριθμούς, ενώ με Iopt = 1 χρειάζονται 2: "
     "«999, 0»."},
    // Still the decimal comma, where it is one.
    {"decimal_comma", "T\n1\n1, 2,5\n999, 0\n",
     "Γραμμή 3: η εγγραφή έχει 3 αριθμούς, ενώ με Iopt = 1 χρειάζονται 2. Οι δεκαδικοί αριθμοί "
     "γράφονται με τελεία, όχι με κόμμα."},
};

class NamedCauseTest : public ::testing::TestWithParam<NamedCause> {};

TEST_P(NamedCauseTest, is_said_in_the_message) {
    const NamedCause& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.Write("obs.txt", c.bytes);
    std::string expected = c.text;
    if (const auto at = expected.find("PATH"); at != std::string::npos)
        expected.replace(at, 4, path);
    for (const RecordReading records : {RecordReading::InPlace, RecordReading::FieldByField}) {
        ObservationData data;
        EXPECT_EQ(MessageText(ReadObservationFile(path, data, InputSource::FilesOnly,
                                                  {.records = records})),
                  expected)
            << (records == RecordReading::InPlace ? "in place" : "field by field");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, NamedCauseTest, ::testing::ValuesIn(kCauses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NamedCause, a_loop_of_links_as_the_input_is_called_one) {
    ScratchFolder folder;
    fs::create_symlink("b.txt", folder.path() / "a.txt");
    fs::create_symlink("a.txt", folder.path() / "b.txt");
    const std::string path = (folder.path() / "a.txt").string();
    const std::string expected =
        "Το αρχείο εισόδου είναι σύνδεσμος που οδηγεί σε κύκλο συνδέσμων και όχι σε αρχείο:\n" +
        path;
    ObservationData data;
    EXPECT_EQ(MessageText(ReadObservationFile(path, data)), expected);
    EXPECT_EQ(MessageText(CheckInputFile(path)), expected);
}

// Root may enter every folder, so the read is made as nobody.
TEST(NamedCause, a_folder_that_may_not_be_entered_is_named) {
    if (geteuid() != 0) GTEST_SKIP() << "a folder nobody may not enter needs root to make";
    ScratchFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    fs::create_directories(folder.path() / "closed" / "inner");
    const std::string path = folder.Write("closed/inner/obs.txt", "T\n1\n1, 2\n999, 0\n");
    ASSERT_EQ(chmod((folder.path() / "closed").c_str(), 0700), 0);
    const testing::ChildEnd child = testing::RunInChild([&] {
        if (!testing::DropRootToNobody()) return std::string("cannot become nobody");
        ObservationData data;
        return MessageText(ReadObservationFile(path, data));
    });
    EXPECT_EQ(child.sent,
              "Το αρχείο εισόδου δεν μπορεί να διαβαστεί: δεν επιτρέπεται η πρόσβαση στον "
              "φάκελο\n" +
                  (folder.path() / "closed").string() + "\nόπου βρίσκεται:\n" + path);
}

// Escape sequences in a name would reach the terminal of the batch command's
// user through standard error. A lone byte 0x9B is CSI to a terminal set to
// an 8-bit code.
TEST(NamedCause, control_characters_in_a_name_are_shown_by_code) {
    EXPECT_EQ(MessageText(Diagnosis::Of(Problem::FileMissing, "a\x1b]0;owned\x07\x9b\n.txt")),
              "Το αρχείο εισόδου δεν βρέθηκε:\na<U+001B>]0;owned<U+0007><U+009B><U+000A>.txt");
    EXPECT_EQ(MessageText(Diagnosis::Of(Problem::WriteIsFolder,
                                        "r\xc2\x9b"
                                        "1m")),
              "Το αρχείο εξόδου είναι φάκελος και όχι αρχείο:\nr<U+009B>1m\nΗ αναφορά δεν "
              "γράφτηκε.");
}

// A UTF-16 file through a pipe whose writer sends its first byte alone: the
// encoding was judged on that byte.
TEST(NamedCause, a_utf16_file_through_a_slow_pipe_is_told_utf16) {
    ScratchFolder folder;
    const std::string fifo = (folder.path() / "slow").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string utf16 = "\xFF\xFET\0\n\0001\0\n\0001\0,\0 \0002\0\n\0"s;
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        [[maybe_unused]] ssize_t n = ::write(fd, utf16.data(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        n = ::write(fd, utf16.data() + 1, utf16.size() - 1);
        ::close(fd);
    });
    ObservationData data;
    const Diagnosis d = ReadObservationFile(fifo, data, InputSource::FilesAndPipes);
    writer.join();
    EXPECT_EQ(d.problem, Problem::Utf16File) << MessageText(d);
}

}  // namespace
}  // namespace polyfit

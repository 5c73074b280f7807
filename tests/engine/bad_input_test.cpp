// Whatever a student opens, a refused run shows exactly one message that names
// the cause (and the line), and the previous fit survives untouched.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

using testing::Compute;
using testing::ComputeRun;
using testing::FittedState;
using testing::TempDir;

// How the input path of a case is made. Only File and Unreadable write the case's bytes to disk;
// the others need no contents, so their rows leave bytes empty.
enum class Where { File, NoPath, Missing, Folder, Pipe, Socket, Unreadable };

// One row of the table: how to make the input, which terms to select, and the problem, line and
// wording the refusal must show. The fields are filled by position, so a new field in the middle
// shifts every row of kCases.
struct BadInput {
    const char* name;
    Where where;
    std::string bytes;
    std::vector<int> terms;
    Problem problem;
    int line;              // 0: the message names no line
    const char* mentions;  // a piece of the message
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// output; without it a failing case would be shown as a dump of raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// `count` records X = first + i·step, written with `decimals` decimals, and
// dx = i mod 3: data far from zero with as many distinct X as records.
std::string FarFromZero(double first, double step, int count, int decimals) {
    // The second line, an Iopt of 1, makes each record a pair, X and dx. With an Iopt of 2 a
    // record has three numbers, as the triples in the table below show.
    std::string text = "Μακριά από το μηδέν\n1\n";
    char line[64];
    for (int i = 0; i < count; ++i) {
        // The decimals must resolve the step, or neighbouring X print alike and the data really
        // become singular. With first = 1, step = 1e-5 and 5 decimals, the records start 1.00000,
        // 1.00001, 1.00002; with 4 decimals the first ones would all read 1.0000.
        std::snprintf(line, sizeof line, "%.*f, %d\n", decimals, first + i * step, i % 3);
        text += line;
    }
    // An X of 999 ends the data, so a range passed in must not reach that value before its last
    // record: 1000 to 1010 and 1990 to 2020 both keep clear of it.
    return text + "999, 0\n";
}

const BadInput kCases[] = {
    {"no_path", Where::NoPath, "", {1}, Problem::NoInputPath, 0, "αρχείο εισόδου"},
    {"missing_file", Where::Missing, "", {1}, Problem::FileMissing, 0, "δεν βρέθηκε"},
    {"folder", Where::Folder, "", {1}, Problem::NotAFile, 0, "φάκελος"},
    {"unreadable",
     Where::Unreadable,
     "T\n1\n1, 1\n999, 0\n",
     {1},
     Problem::CannotRead,
     0,
     "δεν μπορεί να διαβαστεί"},
    {"empty_file", Where::File, "", {1}, Problem::EmptyFile, 0, "είναι κενό"},
    {"blanks_only", Where::File, "\n \n\t\n", {1}, Problem::MissingIopt, 4, "Iopt"},
    {"pipe", Where::Pipe, "", {1}, Problem::SpecialFile, 0, "κανονικό αρχείο"},
    {"socket", Where::Socket, "", {1}, Problem::SpecialFile, 0, "κανονικό αρχείο"},
    {"no_terminator",
     Where::File,
     "T\n1\n1, 1\n2, 2\n",
     {1},
     Problem::EndBeforeTerminator,
     5,
     "999"},
    {"short_terminator",
     Where::File,
     "T\n1\n1, 1\n2, 2\n999\n",
     {1},
     Problem::WrongFieldCount,
     5,
     "1 αριθμό,"},
    {"short_terminator_of_triples",
     Where::File,
     "T\n2\n1, 1, 1\n999, 0\n",
     {1},
     Problem::WrongFieldCount,
     4,
     "χρειάζονται 3"},
    {"record_too_long",
     Where::File,
     "T\n1\n1, 2, 3\n999, 0\n",
     {1},
     Problem::WrongFieldCount,
     3,
     "3 αριθμούς"},
    {"word_for_a_number",
     Where::File,
     "T\n1\n1, 1\n2, abc\n999, 0\n",
     {1},
     Problem::NotANumber,
     4,
     "«abc»"},
    {"junk_after_a_number",
     Where::File,
     "T\n1\n1.5x, 1\n999, 0\n",
     {1},
     Problem::NotANumber,
     3,
     "«1.5x»"},
    {"two_numbers_in_one_field",
     Where::File,
     "T\n1\n1 2, 1\n999, 0\n",
     {1},
     Problem::NotANumber,
     3,
     "«1 2»"},
    {"infinity", Where::File, "T\n1\ninf, 1\n999, 0\n", {1}, Problem::NotANumber, 3, "«inf»"},
    {"comma_as_decimal_mark",
     Where::File,
     "T\n1\n1,5, 2\n999, 0\n",
     {1},
     Problem::WrongFieldCount,
     3,
     "3 αριθμούς"},
    {"doubled_comma",
     Where::File,
     "T\n1\n1,, 2\n999, 0\n",
     {1},
     Problem::EmptyField,
     3,
     "κενό πεδίο"},
    {"number_beyond_doubles",
     Where::File,
     "T\n1\n1e999, 1\n999, 0\n",
     {1},
     Problem::NumberOutOfRange,
     3,
     "«1e999»"},
    {"unquoted_title_with_comma",
     Where::File,
     "Σειρά 2, Τρίτη\n1\n1, 1\n999, 0\n",
     {1},
     Problem::IoptNotWhole,
     1,
     "«Τρίτη»"},
    // Chosen by mistake: the program's own report, and a PDF. Neither gets
    // advice on the digits of an Iopt.
    {"the_programs_own_report",
     Where::File,
     "Τρεις μετρήσεις\r\n Τελικά αποτελέσματα\r\n====================\r\n \r\n",
     {1},
     Problem::InputIsReport,
     2,
     "αναφορά αποτελεσμάτων αυτού του προγράμματος"},
    {"a_pdf",
     Where::File,
     std::string("%PDF-1.5\n%\xD0\xD4\xC5\xD8\n10 0 obj\n<<\n/Length 1142\n>>\n"),
     {1},
     Problem::InputIsPdf,
     0,
     "έγγραφο PDF"},
    {"iopt_with_fraction",
     Where::File,
     "T\n1.5\n1, 1\n999, 0\n",
     {1},
     Problem::IoptNotWhole,
     2,
     "«1.5»"},
    {"iopt_beyond_32_bits",
     Where::File,
     "T\n3000000000\n1, 1\n999, 0\n",
     {1},
     Problem::IoptNotWhole,
     2,
     "3000000000"},
    {"unclosed_quote",
     Where::File,
     "\"Τίτλος\n1\n1, 1\n999, 0\n",
     {1},
     Problem::UnclosedQuote,
     1,
     "εισαγωγικά"},
    {"first_record_is_the_terminator",
     Where::File,
     "T\n1\n999, 0\n1, 1\n",
     {1},
     Problem::NoData,
     3,
     "δεν έχει δεδομένα"},
    {"fewer_observations_than_terms",
     Where::File,
     "T\n1\n1, 1\n2, 3\n999, 0\n",
     {1, 2, 5},
     Problem::TooFewObservations,
     0,
     "(2)"},
    // A singular system names the term the earlier ones already explain.
    {"one_x_for_a_line",
     Where::File,
     "T\n1\n2, 1\n2, 2\n2, 3\n999, 0\n",
     {1, 2},
     Problem::SingularSystem,
     0,
     "ιδιάζουσες και δεν λύνονται: σε αυτά τα δεδομένα ο όρος A2 X εξηγείται ήδη"},
    {"two_terms_equal_over_the_data",
     Where::File,
     "T\n2\n1, 1, 1\n2, 2, 3\n3, 3, 2\n999, 0, 0\n",
     {1, 2, 3},
     Problem::SingularSystem,
     0,
     "ο όρος A3 Y εξηγείται ήδη από τους τσεκαρισμένους όρους πριν από αυτόν"},
    {"fewer_distinct_x_than_terms",
     Where::File,
     "T\n1\n1, 1\n2, 3\n1, 2\n2, 4\n999, 0\n",
     {1, 2, 5, 9},
     Problem::SingularSystem,
     0,
     "ο όρος A5 X^2 εξηγείται ήδη"},
    // Far from zero the pivot is lost in rounding, not in the data: the
    // message says so, with the cure.
    {"quadratic_a_million_away",
     Where::File,
     FarFromZero(1e6, 1, 11, 0),
     {1, 2, 5},
     Problem::IllConditionedSystem,
     0,
     "πολύ κακής κατάστασης και δεν λύνονται με ακρίβεια: η λύση υπάρχει"},
    {"cubic_a_thousand_away",
     Where::File,
     FarFromZero(1000, 1, 11, 0),
     {1, 2, 5, 7},
     Problem::IllConditionedSystem,
     0,
     "όμως στον όρο A7 X^3 οι πράξεις χάνουν όλα τα ψηφία της"},
    {"quartic_over_the_years",
     Where::File,
     FarFromZero(1990, 1, 31, 0),
     {1, 2, 5, 7, 9},
     Problem::IllConditionedSystem,
     0,
     "Μετατόπισε το X ώστε να κεντραριστεί"},
    {"quadratic_over_a_hundred_thousandth",
     Where::File,
     FarFromZero(1, 1e-5, 20, 5),
     {1, 2, 5},
     Problem::IllConditionedSystem,
     0,
     "αρκετές διαφορετικές τιμές του X"},
    {"a_term_zero_over_the_data",
     Where::File,
     "T\n1\n0, 1\n0, 3\n999, 0\n",
     {2},
     Problem::SingularSystem,
     0,
     "ο όρος A2 X είναι μηδέν σε όλα τα δεδομένα"},
    {"a_later_term_zero_over_the_data",
     Where::File,
     "T\n1\n0, 1\n0, 3\n0, 2\n999, 0\n",
     {1, 2},
     Problem::SingularSystem,
     0,
     "ο όρος A2 X είναι μηδέν σε όλα τα δεδομένα"},
    {"y_zero_over_the_data",
     Where::File,
     "T\n2\n1, 0, 1\n2, 0, 3\n3, 0, 2\n999, 0, 0\n",
     {1, 2, 3},
     Problem::SingularSystem,
     0,
     "ο όρος A3 Y είναι μηδέν σε όλα τα δεδομένα"},
    {"overflow_in_a_power",
     Where::File,
     "T\n1\n1e44, 1\n2, 2\n999, 0\n",
     {15},
     Problem::Overflow,
     0,
     "υπερχείλιση"},
    {"overflow_in_a_product",
     Where::File,
     "T\n1\n1e200, 1e200\n-1e200, 1\n999, 0\n",
     {1, 2},
     Problem::Overflow,
     0,
     "υπερχείλιση"},
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

// Each case starts from a completed fit, points the run at a bad input and compares what came back
// with the row: the problem, the line, the single message and the untouched state. The input is
// built first, the run happens in this process or in a child, and both ways fill the same record,
// so the checks at the end are shared.
TEST_P(BadInputTest, shows_one_message_naming_the_cause_and_keeps_the_previous_fit) {
    const BadInput& c = GetParam();
    TempDir dir;
    FitState state = FittedState(dir);
    int listener = -1;  // a socket that listens, as a reader would wait on it

    std::string path;
    switch (c.where) {
        case Where::File:
            path = dir.Write("bad.txt", c.bytes);
            break;
        case Where::NoPath:
            // The path stays empty, which is how this case says that no file was chosen.
            break;
        case Where::Missing:
            path = (dir.path() / "nowhere.txt").string();
            break;
        case Where::Folder:
            path = dir.path().string();
            break;
        case Where::Pipe:
            path = (dir.path() / "pipe").string();
            // Opening a pipe for reading normally blocks until a writer appears, and none ever
            // does here. A run that opened the path before looking at its type would hang instead
            // of failing.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Where::Socket: {
            path = (dir.path() / "socket").string();
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The address holds the path in a small fixed array. Strictly less leaves room for the
            // terminating null that the copy below writes, so a very long temporary folder stops
            // the test here.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, path.c_str());
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            // It is bind that creates the socket's entry in the folder, so the path exists only
            // from here on.
            ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                      0);
            ASSERT_EQ(listen(listener, 1), 0);
            break;
        }
        case Where::Unreadable:
            path = dir.Write("bad.txt", c.bytes);
            std::filesystem::permissions(path, std::filesystem::perms::none);
            break;
    }

    // Root reads every file: an unreadable one is tried as nobody, in a
    // process of its own, which sends back what the run saw.
    struct Seen {
        // These defaults describe a run that reported nothing and kept nothing, so a field left
        // unfilled cannot pass for a correct refusal.
        Problem problem = Problem::None;
        std::int64_t line = 0;
        std::vector<std::string> messages;
        bool kept = false;
    } seen;
    if (c.where == Where::Unreadable && geteuid() == 0) {
        // The child works on its own copy of the state, and its changes never reach this process.
        // The comparison with the state before the run therefore has to be made in the child and
        // sent back as a flag.
        const testing::ChildEnd child = testing::RunInChild([&]() -> std::string {
            // An empty reply splits into one empty part, fewer than the three required below, so a
            // failed change of user is reported as such.
            if (!testing::DropRootToNobody()) return {};
            const ComputeRun run = Compute(state, path, c.terms);
            // The reply is the problem's number, the line, the flag and then the messages, with a
            // null character between them, since a message may hold spaces and punctuation. The
            // separator is a char on purpose: appended as the literal "\0" it would add nothing.
            std::string sent = std::to_string(static_cast<int>(run.diagnosis.problem)) + '\0' +
                               std::to_string(run.diagnosis.line) + '\0' +
                               (state == run.before ? "1" : "0");
            // Each message brings its own separator, so a run without messages adds no part and
            // the count arrives intact.
            for (const std::string& m : run.messages) sent += '\0' + m;
            return sent;
        });
        ASSERT_EQ(child.exitCode, 0);
        std::vector<std::string> parts;
        // Splits at every null character. The last piece has none after it: find gives npos,
        // substr stops at the end of the text, and the piece is stored before the loop ends. A
        // reply with one message gives four parts.
        for (std::size_t start = 0;;) {
            const std::size_t end = child.sent.find('\0', start);
            parts.push_back(child.sent.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // Fatal, because the lines below index the first three parts and convert two of them to
        // numbers.
        ASSERT_GE(parts.size(), 3u) << "the child could not become nobody";
        seen.problem = static_cast<Problem>(std::stoi(parts[0]));
        seen.line = std::stoll(parts[1]);
        seen.kept = parts[2] == "1";
        seen.messages.assign(parts.begin() + 3, parts.end());
    } else {
        const ComputeRun run = Compute(state, path, c.terms);
        seen = {run.diagnosis.problem, run.diagnosis.line, run.messages, state == run.before};
    }
    EXPECT_EQ(seen.problem, c.problem);
    EXPECT_EQ(seen.line, c.line);
    // Fatal, because front() on an empty list is undefined. Two messages for one refusal fail here
    // as well.
    ASSERT_EQ(seen.messages.size(), 1u);
    const std::string& text = seen.messages.front();
    EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    if (c.line > 0) {
        EXPECT_EQ(text.rfind("Γραμμή " + std::to_string(c.line) + ":", 0), 0u) << text;
    }
    EXPECT_TRUE(seen.kept) << "the refused run changed the fit state";
    // The socket has to stay open and listening until the run is over, so it is closed only here;
    // the other cases still hold -1.
    if (listener >= 0) close(listener);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit

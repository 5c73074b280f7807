// The batch command reads a pipe, named or as its standard input ("-"), like
// a file: it waits for the writer and for every piece, keeps the limits of a
// file, and counts lines without limit. A terminal behind "-" is refused.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/observation_file.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

using limits::ScratchFolder;

enum class Through { NamedPipe, StandardInput };

// What the writer sends: `head`, then `pattern` `repeats` times (or until the
// reader stops reading, for 0), then `tail`.
struct Feed {
    std::string head;
    std::string pattern;
    std::int64_t repeats;
    std::string tail;
};

// Writes the feed in pieces of at most 1 MB, pausing before the first and
// after the second so that the reader meets an empty pipe with and without a
// writer.
void Write(int out, const Feed& feed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto send = [out](const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t put = write(out, bytes.data() + at, bytes.size() - at);
            if (put <= 0) return false;  // the reader has stopped
            at += static_cast<std::size_t>(put);
        }
        return true;
    };
    if (!send(feed.head)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!feed.pattern.empty()) {
        std::string piece;
        while (piece.size() + feed.pattern.size() <= (1u << 20)) piece += feed.pattern;
        const std::int64_t perPiece = static_cast<std::int64_t>(piece.size() / feed.pattern.size());
        std::int64_t left = feed.repeats;
        while (feed.repeats == 0 || left > 0) {
            if (feed.repeats != 0 && left < perPiece) {
                std::string rest;
                for (std::int64_t i = 0; i < left; ++i) rest += feed.pattern;
                if (!send(rest)) return;
                break;
            }
            if (!send(piece)) return;
            left -= perPiece;
        }
    }
    send(feed.tail);
}

struct Read {
    Diagnosis diagnosis;
    ObservationData data;
};

Read ThroughPipe(Through through, const Feed& feed, const ReadingSettings& settings = {}) {
    signal(SIGPIPE, SIG_IGN);  // the writer learns of a reader that stopped from EPIPE
    Read r;
    ScratchFolder folder;
    if (through == Through::NamedPipe) {
        const std::string path = (folder.path() / "pipe").string();
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] {
            const int out = open(path.c_str(), O_WRONLY);
            Write(out, feed);
            close(out);
        });
        r.diagnosis = ReadObservationFile(path, r.data, InputSource::FilesAndPipes, settings);
        writer.join();
        return r;
    }
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    std::thread writer([&] {
        Write(ends[1], feed);
        close(ends[1]);
    });
    r.diagnosis = ReadObservationFile(kStandardInput, r.data, InputSource::FilesAndPipes, settings);
    dup2(savedInput, STDIN_FILENO);  // the reader's end closes here: a writer still going stops
    close(savedInput);
    writer.join();
    return r;
}

struct PipeCase {
    const char* name;
    Feed feed;
    Problem problem;
    std::int64_t line;  // of the refusal
    int n;              // records read, when accepted
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

const PipeCase kCases[] = {
    {"records", {"Σωλήνας\n1\n", "1, 2\n2, 5\n", 1000, "999, 0\n"}, Problem::None, 0, 2000},
    {"endless_records", {"T\n1\n", "1, 2\n", 0, ""}, Problem::TooManyRecords, 32769, 0},
    {"endless_digits", {"T\n1\n", "0123456789", 0, ""}, Problem::FieldTooLong, 3, 0},
    {"no_terminator", {"T\n1\n", "1, 2\n", 3, ""}, Problem::EndBeforeTerminator, 6, 0},
    {"nothing_at_all", {"", "", 0, ""}, Problem::EmptyFile, 0, 0},
};

class PipeInputTest : public ::testing::TestWithParam<std::tuple<PipeCase, Through>> {};

TEST_P(PipeInputTest, is_read_like_a_file_with_a_files_limits) {
    const auto& [c, through] = GetParam();
    const Read r = ThroughPipe(through, c.feed);
    EXPECT_EQ(r.diagnosis.problem, c.problem) << MessageText(r.diagnosis);
    EXPECT_EQ(r.diagnosis.line, c.line);
    if (c.problem == Problem::None) {
        EXPECT_EQ(r.data.Title, "Σωλήνας");
        ASSERT_EQ(r.data.n, c.n);
        EXPECT_EQ(r.data.Table(1, 2), 2.0);
        EXPECT_EQ(r.data.Table(c.n, 1), 2.0);
        EXPECT_EQ(r.data.Table(c.n, 2), 5.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, PipeInputTest,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(Through::NamedPipe, Through::StandardInput)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Through::NamedPipe ? "_named" : "_standard_input");
    });

// Line numbers past what a 32-bit counter holds are named right. The count
// starts a few lines short of 2^31, so that the lines before the refusal,
// blank and not, cross it without 2 GiB of input.
TEST(PipeInput, lines_beyond_two_to_the_31_are_counted_right) {
    constexpr std::int64_t kFirstLine = (std::int64_t{1} << 31) - 3;
    for (const Through through : {Through::NamedPipe, Through::StandardInput}) {
        const Read r =
            ThroughPipe(through, {"T\n", "\n", 2, "1\n1, 1\n\n2, x\n"}, {.firstLine = kFirstLine});
        EXPECT_EQ(r.diagnosis.problem, Problem::NotANumber);
        EXPECT_EQ(r.diagnosis.line, kFirstLine + 6);
        EXPECT_EQ(MessageText(r.diagnosis).rfind("Γραμμή 2147483651: ", 0), 0u)
            << MessageText(r.diagnosis);
    }
}

// The same through 2 GiB of real blank lines, once: seconds in a release
// build, a minute under the sanitizers, which the seam above stands in for.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYFIT_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define POLYFIT_TEST_SANITIZED 1
#endif
#if defined(NDEBUG) && !defined(POLYFIT_TEST_SANITIZED)
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

TEST(PipeInput, two_gigabytes_of_blank_lines_are_counted_right) {
    if (!kReleaseBuild) GTEST_SKIP() << "the release build runs this";
    constexpr std::int64_t kBlankLines = (std::int64_t{1} << 31) + 5;
    const Read r =
        ThroughPipe(Through::StandardInput, {"T\n", "\n", kBlankLines, "1\n1, 1\n2, x\n"});
    EXPECT_EQ(r.diagnosis.problem, Problem::NotANumber);
    EXPECT_EQ(r.diagnosis.line, kBlankLines + 4);
    EXPECT_EQ(MessageText(r.diagnosis).rfind("Γραμμή 2147483657: ", 0), 0u)
        << MessageText(r.diagnosis);
}

TEST(PipeInput, a_terminal_behind_standard_input_is_refused_not_waited_on) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminals on this machine";
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        dup2(terminal, STDIN_FILENO);
        ObservationData data;
        const Diagnosis d = ReadObservationFile(kStandardInput, data, InputSource::FilesAndPipes);
        _exit(d.problem == Problem::InputIsTerminal ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the reader waited on the terminal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The window picks files only: "-" is a file of that name there, and a pipe
// is refused (see device_input_test.cpp).
TEST(PipeInput, the_window_reads_a_dash_as_a_file_name) {
    ScratchFolder folder;
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.path());
    ObservationData data;
    const Diagnosis missing = ReadObservationFile(kStandardInput, data);
    folder.Write("-", "Παύλα\n1\n1, 1\n999, 0\n");
    const Diagnosis read = ReadObservationFile(kStandardInput, data);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(missing.problem, Problem::FileMissing);
    ASSERT_TRUE(read.ok()) << MessageText(read);
    EXPECT_EQ(data.Title, "Παύλα");
}

}  // namespace
}  // namespace polyfit

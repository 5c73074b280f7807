// A report that cannot be written: the folder refuses, the target is a
// folder, the disk is full, the file may grow no further. Each time the user
// is told, and the report already on disk survives byte for byte.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "messages/message.h"
#include "report/report_writer.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

namespace fs = std::filesystem;
using limits::ReadBytes;
using limits::ScratchFolder;

const std::string kOldReport = "the report of yesterday\r\nwhich must survive\r\n";

// A fitted state with `residuals` residual lines, to be written to `output`.
FitState ReportState(const fs::path& output, int residuals) {
    FitState state;
    ResetOnLoad(state);
    state.Title = "Νέα";
    state.ObservationCount = static_cast<std::int16_t>(residuals);
    state.Residuals = OneBasedVector<double>(residuals, -1234.5678);
    state.OutputPath = output.string();
    state.FileChosen(kOutputFlag) = true;
    return state;
}

struct Attempt {
    bool written = false;
    std::vector<std::string> messages;
};

Attempt Write(const FitState& state) {
    Attempt attempt;
    const ScopedMessageHook recorder(
        [&](const std::string& text) { attempt.messages.push_back(text); });
    attempt.written = WriteReport(state, '.');
    return attempt;
}

// An attempt as one text: "1" or "0", then each message ended by a NUL.
std::string Encode(const Attempt& attempt) {
    std::string out(1, attempt.written ? '1' : '0');
    for (const std::string& m : attempt.messages) out += m + '\0';
    return out;
}

Attempt Decode(const std::string& sent) {
    Attempt attempt;
    if (sent.empty()) return attempt;
    attempt.written = sent[0] == '1';
    std::size_t start = 1;
    for (std::size_t end; (end = sent.find('\0', start)) != std::string::npos; start = end + 1)
        attempt.messages.push_back(sent.substr(start, end - start));
    return attempt;
}

TEST(ReportFailure, a_target_that_is_a_folder_is_refused_and_the_folder_kept) {
    ScratchFolder folder;
    const fs::path target = folder.path() / "report.txt";
    fs::create_directory(target);
    const std::string inside = folder.Write("report.txt/kept.txt", kOldReport);
    const Attempt attempt = Write(ReportState(target, 3));
    EXPECT_FALSE(attempt.written);
    ASSERT_EQ(attempt.messages.size(), 1u);
    EXPECT_NE(attempt.messages[0].find("φάκελος"), std::string::npos) << attempt.messages[0];
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadBytes(inside), kOldReport);
}

// A small file system of its own, in a private mount namespace, so that
// nothing outside this test sees it.
bool MountSmallFileSystem(const fs::path& where, const std::string& oldReport, bool readOnly) {
    const uid_t uid = geteuid();
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount("none", where.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    std::FILE* f = std::fopen((where / "report.txt").c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(oldReport.data(), 1, oldReport.size(), f) == oldReport.size();
    if (std::fclose(f) != 0 || !written) return false;
    if (readOnly && mount("none", where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return false;
    return true;
}

// Each failure needs what only a process of its own may change: another
// user, a file size limit, a private mount. `setUp` makes it in the child,
// in `folder`, which holds the old report; false when this machine does not
// allow it.
struct WriteFailure {
    const char* name;
    std::function<bool(const fs::path& folder)> setUp;
    int residuals;
    const char* cause;  // a piece of the message
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

bool FileSizeLimit(rlim_t bytes) {
    // The signal that would end the process is ignored, so the write fails.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

const WriteFailure kFailures[] = {
    // The superuser writes anywhere: the attempt is made as nobody.
    {"folder_without_write_permission",
     [](const fs::path& folder) {
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
         return testing::DropRootToNobody();
     },
     3, "Δεν επιτρέπεται"},
    // The limit stops the write well inside the new report, as a full disk
    // would, or before its first lines.
    {"file_size_limit_mid_write", [](const fs::path&) { return FileSizeLimit(4096); }, 5000,
     "μέγεθος"},
    {"file_size_limit_at_the_start", [](const fs::path&) { return FileSizeLimit(200); }, 3,
     "μέγεθος"},
    // About 17 bytes a residual line: 5000 lines do not fit in 64 KiB.
    {"full_disk",
     [](const fs::path& folder) { return MountSmallFileSystem(folder, kOldReport, false); }, 5000,
     "γέμισε"},
    {"read_only_disk",
     [](const fs::path& folder) { return MountSmallFileSystem(folder, kOldReport, true); }, 3,
     "μόνο για ανάγνωση"},
};

constexpr const char* kCannotSetUp = "cannot set up";

class WriteFailureTest : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, tells_the_user_and_keeps_the_old_report_with_nothing_beside_it) {
    const WriteFailure& c = GetParam();
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "disk";
    fs::create_directory(folder);
    const fs::path report = folder / "report.txt";
    ASSERT_FALSE(scratch.Write("disk/report.txt", kOldReport).empty());

    // A mount exists only in the child, so the child looks at the files too
    // and sends back the attempt, the old report's bytes and the names in
    // the folder.
    const testing::ChildEnd child = testing::RunInChild([&] {
        if (!c.setUp(folder)) return std::string(kCannotSetUp);
        std::string out = Encode(Write(ReportState(report, c.residuals)));
        out += '\0' + ReadBytes(report) + '\0';
        for (const auto& entry : fs::directory_iterator(folder))
            out += entry.path().filename().string() + '/';
        return out;
    });
    if (child.sent == kCannotSetUp) GTEST_SKIP() << "this machine cannot set up " << c.name;
    ASSERT_EQ(child.exitCode, 0);
    const std::size_t end = child.sent.rfind('\0');
    const std::size_t old = child.sent.rfind('\0', end - 1);
    ASSERT_NE(old, std::string::npos);
    const Attempt attempt = Decode(child.sent.substr(0, old));
    EXPECT_FALSE(attempt.written);
    ASSERT_EQ(attempt.messages.size(), 1u);
    EXPECT_NE(attempt.messages[0].find(c.cause), std::string::npos) << attempt.messages[0];
    EXPECT_NE(attempt.messages[0].find("Η αναφορά δεν γράφτηκε"), std::string::npos)
        << attempt.messages[0];
    EXPECT_EQ(child.sent.substr(old + 1, end - old - 1), kOldReport);
    EXPECT_EQ(child.sent.substr(end + 1), "report.txt/") << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Failures, WriteFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit

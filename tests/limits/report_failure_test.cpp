// A report that cannot be written: the folder refuses, the target is a
// folder, the disk is full, the file may grow no further. Each time the user
// is told, and the report already on disk survives byte for byte.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "engine/message.h"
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

// Some failures need what only a process of its own may change: another
// user, a file size limit, a private mount. The child runs `setUp`, then
// `body`, and sends back what `body` returns; it exits 77 when the machine
// does not allow the setting up.
constexpr int kCannotSetUp = 77;

struct ChildResult {
    int exitCode = -1;
    std::string sent;
};

ChildResult InChild(const std::function<bool()>& setUp, const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        if (!setUp()) _exit(kCannotSetUp);
        const std::string out = body();
        const bool sent = write(channel[1], out.data(), out.size()) == ssize_t(out.size());
        _exit(sent ? 0 : 2);
    }
    close(channel[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.sent.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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

Attempt WriteInChild(const std::function<bool()>& setUp, const FitState& state) {
    const ChildResult child = InChild(setUp, [&] { return Encode(Write(state)); });
    EXPECT_EQ(child.exitCode, 0);
    return Decode(child.sent);
}

// The message names the cause, the old file is untouched and no temporary
// file is left beside it.
void ExpectRefusedAndOldReportKept(const Attempt& attempt, const fs::path& report,
                                   const std::string& cause) {
    EXPECT_FALSE(attempt.written);
    ASSERT_EQ(attempt.messages.size(), 1u);
    EXPECT_NE(attempt.messages[0].find(cause), std::string::npos) << attempt.messages[0];
    EXPECT_NE(attempt.messages[0].find("δεν γράφτηκε"), std::string::npos) << attempt.messages[0];
    EXPECT_EQ(ReadBytes(report), kOldReport);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(report.parent_path())) {
        EXPECT_EQ(entry.path(), report) << "left behind";
        ++files;
    }
    EXPECT_EQ(files, 1);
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

TEST(ReportFailure, a_folder_without_write_permission_keeps_the_old_report) {
    ScratchFolder folder;
    const fs::path report = folder.Write("report.txt", kOldReport);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // The superuser writes anywhere: the attempt is made as nobody.
    const Attempt attempt = WriteInChild(
        [] {
            if (geteuid() != 0) return true;
            return setgid(65534) == 0 && setuid(65534) == 0;
        },
        ReportState(report, 3));
    ExpectRefusedAndOldReportKept(attempt, report, "Δεν επιτρέπεται");
}

TEST(ReportFailure, a_file_size_limit_mid_write_keeps_the_old_report) {
    ScratchFolder folder;
    const fs::path report = folder.Write("report.txt", kOldReport);
    // The limit stops the write well inside the new report, as a full disk
    // would; the signal that would end the process is ignored, so the write
    // fails instead.
    const Attempt attempt = WriteInChild(
        [] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        ReportState(report, 5000));
    ExpectRefusedAndOldReportKept(attempt, report, "μέγεθος");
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

struct SmallFileSystem {
    const char* name;
    bool readOnly;
    int residuals;
    const char* cause;
};

void PrintTo(const SmallFileSystem& c, std::ostream* os) { *os << c.name; }

const SmallFileSystem kFileSystems[] = {
    // About 17 bytes a residual line: 5000 lines do not fit in 64 KiB.
    {"full_disk", false, 5000, "γέμισε"},
    {"read_only_disk", true, 3, "Δεν επιτρέπεται"},
};

class SmallFileSystemTest : public ::testing::TestWithParam<SmallFileSystem> {};

TEST_P(SmallFileSystemTest, keeps_the_old_report_and_tells_the_user) {
    const SmallFileSystem& c = GetParam();
    ScratchFolder folder;
    const fs::path mountPoint = folder.path() / "disk";
    fs::create_directory(mountPoint);
    const fs::path report = mountPoint / "report.txt";

    // The mount exists only in the child, so the child looks at the files too
    // and sends back the old report's bytes and the names in the folder.
    const ChildResult child =
        InChild([&] { return MountSmallFileSystem(mountPoint, kOldReport, c.readOnly); },
                [&] {
                    std::string out = Encode(Write(ReportState(report, c.residuals)));
                    out += '\0' + ReadBytes(report) + '\0';
                    for (const auto& entry : fs::directory_iterator(mountPoint))
                        out += entry.path().filename().string() + '/';
                    return out;
                });
    if (child.exitCode == kCannotSetUp) GTEST_SKIP() << "no private mounts on this machine";
    ASSERT_EQ(child.exitCode, 0);
    const std::size_t end = child.sent.rfind('\0');
    const std::size_t old = child.sent.rfind('\0', end - 1);
    ASSERT_NE(old, std::string::npos);
    const Attempt attempt = Decode(child.sent.substr(0, old));
    EXPECT_FALSE(attempt.written);
    ASSERT_EQ(attempt.messages.size(), 1u);
    EXPECT_NE(attempt.messages[0].find(c.cause), std::string::npos) << attempt.messages[0];
    EXPECT_EQ(child.sent.substr(old + 1, end - old - 1), kOldReport);
    EXPECT_EQ(child.sent.substr(end + 1), "report.txt/") << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SmallFileSystemTest, ::testing::ValuesIn(kFileSystems),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace polyfit

// A pipe, a socket, a terminal or a device picked as the input file: each
// would wait for a writer or a typist that never comes, or never end, so each
// is refused, never waited on.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/observation_file.h"
#include "tests/limits/limits_support.h"

namespace polyfit {
namespace {

using limits::ScratchFolder;

// Makes the input in `folder` and returns its path, or an empty path (with
// the reason in `skip`) where this machine cannot make it.
using MakeInput = std::function<std::string(const ScratchFolder& folder, std::string& skip)>;

struct Special {
    const char* name;
    MakeInput make;
    bool batchReadsIt;  // the batch command reads pipes; everything else it refuses too
    // What only the child may set up, for its own eyes; false where this
    // machine does not allow it.
    std::function<bool(const std::string& path)> setUpInChild = {};
};

void PrintTo(const Special& c, std::ostream* os) { *os << c.name; }

std::string Pipe(const ScratchFolder& folder, std::string&) {
    const std::string path = (folder.path() / "pipe").string();
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    return path;
}

std::string Socket(const ScratchFolder& folder, std::string& skip) {
    const std::string path = (folder.path() / "socket").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        skip = "the scratch folder's path is too long for a socket";
        return {};
    }
    std::strcpy(address.sun_path, path.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    // Left open: a socket that listens is what a reader would wait on.
    return path;
}

int g_terminal = -1;  // the master side, kept open for the test's length

std::string Terminal(const ScratchFolder&, std::string& skip) {
    g_terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (g_terminal < 0 || grantpt(g_terminal) != 0 || unlockpt(g_terminal) != 0) {
        skip = "no pseudo-terminals on this machine";
        return {};
    }
    return ptsname(g_terminal);
}

std::string EndlessDevice(const ScratchFolder&, std::string&) { return "/dev/zero"; }

// A file that calls itself regular but has nothing to give until something
// is traced: the kernel's trace pipe, on a tracing file system mounted in a
// mount namespace of the child's own. A read would wait.
std::string TracePipe(const ScratchFolder& folder, std::string&) {
    const std::filesystem::path mountPoint = folder.path() / "tracing";
    std::filesystem::create_directory(mountPoint);
    return (mountPoint / "trace_pipe").string();
}

bool MountTracing(const std::string& tracePipe) {
    const std::string mountPoint = std::filesystem::path(tracePipe).parent_path().string();
    struct stat status {};
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("nodev", mountPoint.c_str(), "tracefs", 0, nullptr) == 0 &&
           stat(tracePipe.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

const Special kSpecials[] = {
    {"pipe", Pipe, true},
    {"socket", Socket, false},
    {"terminal", Terminal, false},
    {"endless_device", EndlessDevice, false},
    {"regular_file_that_would_wait", TracePipe, false, MountTracing},
};

constexpr int kCannotSetUp = 77;

class SpecialInputTest : public ::testing::TestWithParam<Special> {
  protected:
    void TearDown() override {
        if (g_terminal >= 0) close(g_terminal);
        g_terminal = -1;
    }
};

TEST_P(SpecialInputTest, is_refused_at_once_naming_the_path) {
    ScratchFolder folder;
    std::string skip;
    const std::string path = GetParam().make(folder, skip);
    if (path.empty()) GTEST_SKIP() << skip;

    // In a child with an alarm, so that a reader that waits fails this test
    // instead of hanging the whole run.
    const pid_t pid = fork();
    if (pid == 0) {
        if (GetParam().setUpInChild && !GetParam().setUpInChild(path)) _exit(kCannotSetUp);
        alarm(10);
        const auto refused = [&](InputSource source) {
            ObservationData data;
            const Diagnosis d = ReadObservationFile(path, data, source);
            return d.problem == Problem::SpecialFile &&
                   MessageText(d).find(path) != std::string::npos;
        };
        const bool batchRefuses = GetParam().batchReadsIt || refused(InputSource::FilesAndPipes);
        _exit(refused(InputSource::FilesOnly) && batchRefuses ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the reader waited on " << path;
    if (WEXITSTATUS(status) == kCannotSetUp) GTEST_SKIP() << "this machine cannot set up " << path;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << path << " was not refused as a special file by its path, in the window or the batch";
}

INSTANTIATE_TEST_SUITE_P(Inputs, SpecialInputTest, ::testing::ValuesIn(kSpecials),
                         [](const auto& info) { return std::string(info.param.name); });

// With standard input closed the file is opened as descriptor 0, which the
// reader must close like any other: left open, a window process would keep
// the file (and the USB stick it is on) busy.
TEST(InputFile, opened_as_descriptor_zero_is_closed_after_the_read) {
    ScratchFolder folder;
    const std::string path = folder.Write("obs.txt", "T\n1\n1, 1\n2, 3\n999, 0\n");
    const testing::ChildEnd child = testing::RunInChild([&] {
        ::close(STDIN_FILENO);
        ObservationData data;
        const bool read = ReadObservationFile(path, data).ok();
        const bool open = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
        return std::string(read ? "read" : "refused") + (open ? ", still open" : ", closed");
    });
    EXPECT_EQ(child.sent, "read, closed");
}

}  // namespace
}  // namespace polyfit

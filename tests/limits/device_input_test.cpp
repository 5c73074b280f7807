// A device picked as the input file: a terminal would wait for a typist that
// never comes, so it is refused like a pipe, never read.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/observation_file.h"

namespace polyfit {
namespace {

TEST(DeviceInput, a_terminal_is_refused_instead_of_waiting_for_input) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminals on this machine";
    const std::string terminal = ptsname(master);

    // In a child with an alarm, so that a reader that waits fails this test
    // instead of hanging the whole run.
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        ObservationData data;
        const Diagnosis d = ReadObservationFile(terminal, data);
        _exit(d.problem == Problem::SpecialFile ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the reader waited on the terminal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the terminal was not refused as a special file";
}

TEST(DeviceInput, an_endless_device_is_refused_too) {
    ObservationData data;
    const Diagnosis d = ReadObservationFile("/dev/zero", data);
    EXPECT_EQ(d.problem, Problem::SpecialFile);
    EXPECT_NE(MessageText(d).find("/dev/zero"), std::string::npos);
}

}  // namespace
}  // namespace polyfit

/*
 * Gives tests temporary files, runs of the engine and child processes. Observation text is written
 * into a TempDir and read back by the engine from its path; ReadText stops at the parsed data,
 * while Compute selects the terms, runs the adjustment and collects the messages shown meanwhile.
 * FittedState uses Compute to reach a state with a finished fit. RunInChild forks and brings a
 * string back through a pipe, which lets a test give up root in the child and keep its own rights.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/adjustment.h"
#include "messages/message.h"

namespace polyfit::testing {

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("polyfit-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    namespace fs = std::filesystem;
    // The overloads taking an error code do not throw, so a failed clean-up cannot end the test
    // program from this destructor.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator enters a folder only on increment, after the body has restored the owner's
    // rights to it, so a folder the test locked can still be opened. increment sets ec anew, so a
    // single failed permissions call does not end the walk.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return file.string();
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << file;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Read ReadText(const std::string& bytes, const ReadingSettings& settings) {
    TempDir dir;
    Read r;
    r.diagnosis =
        ReadObservationFile(dir.Write("obs.txt", bytes), r.data, InputSource::FilesOnly, settings);
    return r;
}

MessageRecorder::MessageRecorder()
    : hook_([this](const std::string& text) { texts_.push_back(text); }) {}

void SelectTerms(FitState& state, std::initializer_list<int> terms) {
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
    for (int k : terms) SetTermSelected(state, k, true);
}

std::string DataPath(const std::string& relative) {
    return std::string(POLYFIT_TEST_DATA) + "/" + relative;
}

double SignificantDigits(double computed, double reference) {
    if (computed == reference) return 15.0;
    if (reference == 0.0) return std::min(15.0, -std::log10(std::abs(computed)));
    // For example, 1.001 against 1.0 differs by 0.001 of the reference, which gives 3 digits.
    return std::min(15.0, -std::log10(std::abs(computed - reference) / std::abs(reference)));
}

ChildEnd RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe for the child";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const std::string out = body();
        std::size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = write(channel[1], out.data() + sent, out.size() - sent);
            if (n <= 0) _exit(2);
            sent += static_cast<std::size_t>(n);
        }
        // _exit runs no destructors and no exit handlers, so the child's copies of the parent's
        // objects, a TempDir among them, do not clean up what the parent still uses.
        _exit(0);
    }
    // While the parent held its own writing end open, read would never report the end of the data.
    close(channel[1]);
    ChildEnd end;
    char buffer[4096];
    // Reading comes before waitpid: a child that sends more than the pipe holds blocks until
    // someone reads, and waiting for it first would never end.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) end.sent.append(buffer, n);
    close(channel[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "the child could not be started or waited for";
        return end;
    }
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

bool DropRootTo(unsigned id) {
    if (geteuid() != 0) return true;
    const gid_t group = id;
    // The groups go first because a process that has given up root may no longer change them.
    // Setting the real, effective and saved ids together leaves no root id to return to.
    return setgroups(1, &group) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0;
}

bool DropRootToNobody() { return DropRootTo(kNobody); }

ComputeRun Compute(FitState& state, const std::string& path, const std::vector<int>& terms) {
    ComputeRun run;
    const ScopedMessageHook recorder(
        [&](const std::string& text) { run.messages.push_back(text); });
    state.InputPath = path;
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
    for (int k : terms) SetTermSelected(state, k, true);
    std::int16_t u = CountSelectedTerms(state);
    // Taken after the path and the terms are set, so any difference from the state afterwards is
    // the work of RunAdjustment alone.
    run.before = state;
    run.diagnosis = RunAdjustment(state, u);
    return run;
}

FitState FittedState(const TempDir& folder) {
    FitState state;
    ResetOnLoad(state);
    // Three records for two terms leave one degree of freedom.
    const ComputeRun run =
        Compute(state, folder.Write("previous.txt", "Πριν\n1\n1, 1\n2, 3\n3, 4\n999, 0\n"), {1, 2});
    EXPECT_TRUE(run.diagnosis.ok()) << MessageText(run.diagnosis);
    return state;
}

std::string RecordsFile(int n) {
    std::string text = "Πολλές\n1\n";
    text.reserve(16 * static_cast<std::size_t>(n) + 32);
    for (int i = 1; i <= n; ++i) {
        // The first number stays within 0 to 96, so no record can be taken for the 999 that ends
        // the file. As 97 and 89 share no factor, a pair returns only after 8633 records.
        text += std::to_string(i % 97);
        text += ", ";
        text += std::to_string(i % 89);
        text += '\n';
    }
    return text + "999, 0\n";
}

}  // namespace polyfit::testing

/*
 * Gives engine tests a scratch folder, a recorder of shown messages, a term selection and paths to
 * test data. The folder and the recorder undo in their destructors what their constructors did, so
 * a test cleans up by leaving scope.
 */
#include "tests/engine/test_support.h"

#include <fstream>
#include <random>

namespace polyfit::testing {

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("polyfit-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away the owner's rights, without which the removal would fail. Both
    // calls report through ec, so the destructor does not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return file.string();
}

// The hook holds this object's address, so it must not outlive the recorder.
MessageRecorder::MessageRecorder()
    : previous_(SetMessageHook([this](const std::string& text) { texts_.push_back(text); })) {}

// Nested recorders must end in reverse order, or an older hook comes back too early.
MessageRecorder::~MessageRecorder() { SetMessageHook(std::move(previous_)); }

void SelectTerms(FitState& state, std::initializer_list<int> terms) {
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, false);
    for (int k : terms) SetTermSelected(state, k, true);
}

std::string DataPath(const std::string& relative) {
    return std::string(POLYFIT_TEST_DATA) + "/" + relative;
}

}  // namespace polyfit::testing

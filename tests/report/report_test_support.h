#pragma once

// What the report tests share: a fresh folder per test, the messages shown
// during it, and whole-file reads and writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/message.h"

namespace polyfit {

inline std::filesystem::path DataPath(const std::string& name) {
    return std::filesystem::path(POLYFIT_TEST_DATA) / "report" / name;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.flush()) << "cannot write " << path;
}

class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("polyfit-report-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        previousHook_ =
            SetMessageHook([this](const std::string& text) { messages_.push_back(text); });
    }
    void TearDown() override {
        SetMessageHook(previousHook_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    const std::filesystem::path& folder() const { return folder_; }
    std::vector<std::string>& messages() { return messages_; }
    int FileCount() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) {
            ++count;
        }
        return count;
    }

  private:
    std::filesystem::path folder_;
    std::vector<std::string> messages_;
    MessageHook previousHook_;
};

}  // namespace polyfit

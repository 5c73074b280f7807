/*
 * Common ground for tests that write a report and look at what reached the disk. GoogleTest builds
 * a new TempFolderTest object for each test, so neither files nor recorded messages carry over
 * from one test to the next.
 */
#pragma once

// What the report tests share: a fresh folder per test, the messages shown
// during it, and whole-file reads and writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "messages/message.h"
#include "tests/support/test_support.h"

namespace polyfit {

inline std::filesystem::path DataPath(const std::string& name) {
    return std::filesystem::path(POLYFIT_TEST_DATA) / "report" / name;
}

using testing::ReadBytes;

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // The flush brings a failed write to light while the stream can still be asked. ASSERT_TRUE
    // leaves this function only, so the calling test goes on.
    ASSERT_TRUE(out.flush()) << "cannot write " << path;
}

class TempFolderTest : public ::testing::Test {
  protected:
    const std::filesystem::path& folder() const { return folder_.path(); }
    std::vector<std::string>& messages() { return messages_.texts(); }
    int FileCount() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) {
            ++count;
        }
        return count;
    }

  private:
    testing::TempDir folder_;
    testing::MessageRecorder messages_;
};

}  // namespace polyfit

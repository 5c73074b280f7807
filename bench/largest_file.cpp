/*
 * Writes the same seeded pseudo-random records either as an observation file or as a table, which
 * differ only in their heading and terminator. The two path functions write their file on the
 * first call in a process, replacing one left by an earlier run, and afterwards return the stored
 * path.
 */
#include "bench/largest_file.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/problems.h"

namespace polyfit::bench {

namespace {

// The records, after `head`; the terminator only for the observation file.
bool WriteRecords(const std::string& path, const char* head, bool terminator) {
    // Binary mode keeps each line end a single byte on Windows too.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    // Seeded afresh on each call, so both formats get identical records.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::fputs(head, out);
    for (int i = 1; i <= kMaxRecords; ++i) {
        // Three separate statements: the order of the draws is fixed.
        const double x = value(random);
        const double y = value(random);
        const double dxy = value(random);
        // Seventeen significant digits let a correctly rounding reader recover each double
        // exactly.
        std::fprintf(out, "%.17g, %.17g, %.17g\n", x, y, dxy);
    }
    // No drawn x can equal 999, since all lie within −1 and 1.
    if (terminator) std::fputs("999, 0, 0\n", out);
    return std::fclose(out) == 0;
}

}  // namespace

bool WriteLargestFile(const std::string& path) {
    return WriteRecords(path, "\"Μέγιστο αρχείο, 32766 εγγραφές\"\n2\n", true);
}

bool WriteLargestTable(const std::string& path) { return WriteRecords(path, "x, y, z\n", false); }

const std::string& LargestTable() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "polyfit-bench-largest.csv";
        WriteLargestTable(file.string());
        return file.string();
    }();
    return path;
}

const std::string& LargestFile() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "polyfit-bench-largest.txt";
        WriteLargestFile(file.string());
        return file.string();
    }();
    return path;
}

}  // namespace polyfit::bench

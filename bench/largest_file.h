#pragma once

// The largest observation file the format allows: 32 766 two-variable records
// of seventeen-digit values in (−1, 1), the same bytes on every machine, so
// that the benchmarks and the whole-process comparison read the same data.

#include <string>

namespace polyfit::bench {

// Writes the file to `path`; false when it cannot be written.
bool WriteLargestFile(const std::string& path);

// The file in the temporary folder, written on first use.
const std::string& LargestFile();

// The same records as a table (CSV): a header row «x, y, z» instead of the
// title and Iopt, and no terminator.
bool WriteLargestTable(const std::string& path);
const std::string& LargestTable();

}  // namespace polyfit::bench

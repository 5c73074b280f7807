// Writes the benchmarks' largest observation file to the path given, for the
// whole-process comparison.

#include <cstdio>

#include "bench/largest_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_largest_file FILE\n");
        return 2;
    }
    return polyfit::bench::WriteLargestFile(argv[1]) ? 0 : 1;
}

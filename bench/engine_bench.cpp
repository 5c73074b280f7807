// The largest file the format allows (32 766 two-variable records) with all
// fifteen terms, read and fitted; and the solver alone at its full order.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/adjustment.h"
#include "engine/message.h"
#include "engine/observation_file.h"
#include "engine/packed_solver.h"

namespace polyfit {
namespace {

const std::string& LargestFile() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "polyfit-bench-largest.txt";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        out << "\"Μέγιστο αρχείο, 32766 εγγραφές\"\n2\n";
        char line[96];
        for (int i = 1; i <= kMaxRecords; ++i) {
            std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g\n", value(random), value(random),
                          value(random));
            out << line;
        }
        out << "999, 0, 0\n";
        return file.string();
    }();
    return path;
}

void BM_ReadLargestFile(benchmark::State& bench) {
    for (auto _ : bench) {
        ObservationData data;
        benchmark::DoNotOptimize(ReadObservationFile(LargestFile(), data));
    }
}
BENCHMARK(BM_ReadLargestFile)->Unit(benchmark::kMillisecond);

void BM_RunAdjustmentLargestFileAllTerms(benchmark::State& bench) {
    SetMessageHook({});
    FitState state;
    state.InputPath = LargestFile();
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, true);
    for (auto _ : bench) {
        std::int16_t u = kTermCount;
        const Diagnosis d = RunAdjustment(state, u);
        if (!d.ok()) bench.SkipWithError("the run was refused");
    }
}
BENCHMARK(BM_RunAdjustmentLargestFileAllTerms)->Unit(benchmark::kMillisecond);

void BM_SolveOrder15(benchmark::State& bench) {
    FixedArray<double, kPackedCapacity> A;
    for (int i = 1; i <= kTermCount; ++i) {
        for (int j = 1; j <= i; ++j) A(PackedIndex(i, j)) = (i == j) ? 16.0 : 1.0 / (i + j);
    }
    FixedArray<double, kTermCount> b;
    b.fill(1.0);
    for (auto _ : bench) {
        auto N = A;
        auto v = b;
        SolverStatus status = 0;
        SolvePackedSystem(N, v, kTermCount, 3, status);
        benchmark::DoNotOptimize(N);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_SolveOrder15);

}  // namespace
}  // namespace polyfit

// The largest file the format allows (32 766 two-variable records) with all
// fifteen terms, read and fitted; and the solver alone at its full order.

#include <benchmark/benchmark.h>

#include "bench/largest_file.h"
#include "engine/adjustment.h"
#include "engine/observation_file.h"
#include "engine/packed_solver.h"
#include "files/table_file.h"
#include "problems/problem_hook.h"

namespace polyfit {
namespace {

using bench::LargestFile;
using bench::LargestTable;

void BM_ReadLargestFile(benchmark::State& bench) {
    for (auto _ : bench) {
        ObservationData data;
        benchmark::DoNotOptimize(ReadObservationFile(LargestFile(), data));
    }
}
BENCHMARK(BM_ReadLargestFile)->Unit(benchmark::kMillisecond);

// The same records as a table, to the same observations: at most 1.2 times
// the observation file's reading.
void BM_ReadLargestTable(benchmark::State& bench) {
    for (auto _ : bench) {
        ObservationData data;
        AxisNames names;
        if (!ReadTableObservations(LargestTable(), {}, "", data, names).ok())
            bench.SkipWithError("the table was refused");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ReadLargestTable)->Unit(benchmark::kMillisecond);

// The whole table kept, as the grid and the page read it.
void BM_ReadLargestTableWhole(benchmark::State& bench) {
    for (auto _ : bench) {
        Table table;
        ObservationData data;
        if (!ReadTableFile(LargestTable(), table).ok() ||
            !TableObservations(table, ProposeRoles(table), "", data).ok()) {
            bench.SkipWithError("the table was refused");
        }
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ReadLargestTableWhole)->Unit(benchmark::kMillisecond);

// Read and run; the argument is the thread limit (0: the machine decides).
// Real time, since the helper threads' work is not the caller's CPU time.
void RunLargestFile(benchmark::State& bench, bool precise) {
    const ScopedProblemHook quiet({});
    SetAdjustmentThreads(static_cast<int>(bench.range(0)));
    FitState state;
    state.InputPath = LargestFile();
    state.PreciseComputation = precise;
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, true);
    for (auto _ : bench) {
        std::int16_t u = kTermCount;
        const Diagnosis d = RunAdjustment(state, u);
        if (!d.ok()) bench.SkipWithError("the run was refused");
    }
    SetAdjustmentThreads(0);
}

void BM_RunAdjustmentLargestFileAllTerms(benchmark::State& bench) { RunLargestFile(bench, false); }
BENCHMARK(BM_RunAdjustmentLargestFileAllTerms)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same run with the precise computation, to set its cost beside the
// default's.
void BM_RunPreciseLargestFileAllTerms(benchmark::State& bench) { RunLargestFile(bench, true); }
BENCHMARK(BM_RunPreciseLargestFileAllTerms)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_SolveOrder15(benchmark::State& bench) {
    OneBasedArray<double, kPackedCapacity> A;
    for (int i = 1; i <= kTermCount; ++i) {
        for (int j = 1; j <= i; ++j) A(PackedIndex(i, j)) = (i == j) ? 16.0 : 1.0 / (i + j);
    }
    OneBasedArray<double, kTermCount> b;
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

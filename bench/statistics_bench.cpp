// What --json costs on the largest file the format allows (32 766
// two-variable records, all fifteen terms): the run and its report as
// polyfit-batch makes them, without and with the statistics and their JSON,
// which may cost at most 1.3 times the first. And the statistics alone.

#include <benchmark/benchmark.h>

#include "bench/largest_file.h"
#include "engine/adjustment.h"
#include "problems/problem_hook.h"
#include "report/report_writer.h"
#include "report/statistics_json.h"
#include "stats/fit_statistics.h"

namespace polyfit {
namespace {

FitState LargestFit() {
    FitState state;
    state.InputPath = bench::LargestFile();
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, true);
    return state;
}

// Read, run and report; with `json`, the statistics and their text too.
void RunAndReport(benchmark::State& bench, bool json) {
    const ScopedProblemHook quiet({});
    FitState state = LargestFit();
    stats::StatisticsOptions options;
    options.at = {{0.5, 0.25}};
    for (auto _ : bench) {
        if (!RunAdjustment(state, kTermCount).ok()) bench.SkipWithError("the run was refused");
        benchmark::DoNotOptimize(RenderReport(state, '.'));
        if (json) benchmark::DoNotOptimize(StatisticsJson(stats::StatisticsOf(state, options)));
    }
}

void BM_BatchRunLargestFile(benchmark::State& bench) { RunAndReport(bench, false); }
BENCHMARK(BM_BatchRunLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchRunLargestFileWithJson(benchmark::State& bench) { RunAndReport(bench, true); }
BENCHMARK(BM_BatchRunLargestFileWithJson)->Unit(benchmark::kMillisecond)->UseRealTime();

// Leverages, Cook's distances and the model chain from the factor: linear in n.
void BM_StatisticsOfLargestFit(benchmark::State& bench) {
    const ScopedProblemHook quiet({});
    FitState state = LargestFit();
    if (!RunAdjustment(state, kTermCount).ok()) bench.SkipWithError("the run was refused");
    for (auto _ : bench) benchmark::DoNotOptimize(stats::StatisticsOf(state));
}
BENCHMARK(BM_StatisticsOfLargestFit)->Unit(benchmark::kMillisecond);

void BM_StatisticsJsonOfLargestFit(benchmark::State& bench) {
    const ScopedProblemHook quiet({});
    FitState state = LargestFit();
    if (!RunAdjustment(state, kTermCount).ok()) bench.SkipWithError("the run was refused");
    const stats::FitStatistics s = stats::StatisticsOf(state);
    for (auto _ : bench) benchmark::DoNotOptimize(StatisticsJson(s));
}
BENCHMARK(BM_StatisticsJsonOfLargestFit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace polyfit

// The largest report a file allows: 32 766 residuals, rendered and written.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/fit_state.h"
#include "engine/problems.h"
#include "report/report_writer.h"

namespace {

using namespace polyfit;

// Assigns the fields directly instead of running a fit, so neither benchmark times an adjustment,
// and each call gives the same values.
FitState LargestState() {
    FitState state;
    state.Title = "Μετρήσεις εργαστηρίου";
    for (int k = 1; k <= kTermCount; ++k) {
        state.Coefficients(k) = std::sin(k) * 1000.0;
        state.CoefficientSigmas(k) = SlotValue::Real(std::cos(k) / 3.0);
    }
    state.Sigma0 = 1.0 / 7.0;
    state.ObservationCount = kMaxRecords;
    state.Residuals = OneBasedVector<double>(kMaxRecords, 0.0);
    // Residuals of every sign and size a fit gives, none of them a round number.
    for (int i = 1; i <= kMaxRecords; ++i) state.Residuals(i) = std::sin(i * 0.37) * (i % 97);
    return state;
}

void RenderLargestReport(benchmark::State& bench) {
    const FitState state = LargestState();
    // The state is built before the loop and stays out of the timing; DoNotOptimize keeps the
    // compiler from dropping a report that nothing reads.
    for (auto _ : bench) benchmark::DoNotOptimize(RenderReport(state, ','));
    // Items are residuals, so the rate shown is residuals per second, not reports.
    bench.SetItemsProcessed(bench.iterations() * kMaxRecords);
}
BENCHMARK(RenderLargestReport)->Unit(benchmark::kMillisecond);

void WriteLargestReport(benchmark::State& bench) {
    FitState state = LargestState();
    const auto path = std::filesystem::temp_directory_path() / "polyfit_report_bench.txt";
    state.OutputPath = path.string();
    for (auto _ : bench) {
        // A failed write marks the benchmark as an error, so its time does not pass for that of a
        // written report.
        if (!WriteReport(state, ',')) bench.SkipWithError("the report could not be written");
    }
    // Removed after the loop, where the clock has stopped.
    std::filesystem::remove(path);
    bench.SetItemsProcessed(bench.iterations() * kMaxRecords);
}
BENCHMARK(WriteLargestReport)->Unit(benchmark::kMillisecond);

}  // namespace

// The picture of the largest fit: building its scene, painting it at
// 1000 × 700, writing its SVG, and opening the plot window on it. Resizing
// rebuilds and repaints the scene, so the first two must stay well below a
// frame's worth of a smooth resize.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/largest_file.h"
#include "engine/adjustment.h"
#include "messages/message.h"
#include "engine/problems.h"
#include "plot/scene.h"
#include "plot/snapshot.h"
#include "plot/svg_writer.h"
#include "plot/table_text.h"
#include "ui/plot_window.h"
#include "ui/scene_painter.h"

namespace {

using namespace polyfit;

// The fit of `terms` over the file at `path`.
plot::FitSnapshot FitOf(const std::string& path, std::initializer_list<int> terms) {
    const ScopedMessageHook quiet(
        [](const std::string& text) { std::fputs(text.c_str(), stderr); });
    FitState state;
    ResetOnLoad(state);
    for (int k : terms) SetTermSelected(state, k, true);
    state.InputPath = path;
    state.FileChosen(kInputFlag) = true;
    std::int16_t u = CountSelectedTerms(state);
    RunAdjustment(state, u);
    return plot::TakeSnapshot(state).value();
}

// 32 766 one-variable observations of a cubic with a wobble.
const plot::FitSnapshot& LargestCubic() {
    static const plot::FitSnapshot fit = [] {
        const auto path = std::filesystem::temp_directory_path() / "polyfit_plot_bench.txt";
        {
            std::ofstream out(path);
            out << "Κυβική\n1\n";
            for (int i = 0; i < kMaxRecords; ++i) {
                const double x = -3.0 + 6.0 * i / (kMaxRecords - 1);
                out << x << ", " << 0.5 * x * x * x - x + 2 + 0.3 * std::sin(17.0 * i) << "\n";
            }
            out << "999, 0\n";
        }
        plot::FitSnapshot snapshot = FitOf(path.string(), {1, 2, 5, 7});
        std::filesystem::remove(path);
        return snapshot;
    }();
    return fit;
}

// The largest two-variable file, all fifteen terms.
const plot::FitSnapshot& LargestPlane() {
    static const plot::FitSnapshot fit =
        FitOf(bench::LargestFile(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    return fit;
}

void BuildScene(benchmark::State& bench, const plot::FitSnapshot& fit) {
    for (auto _ : bench) benchmark::DoNotOptimize(plot::BuildScene(fit, 1000, 700, ','));
}
BENCHMARK_CAPTURE(BuildScene, one_variable, LargestCubic())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildScene, two_variables, LargestPlane())->Unit(benchmark::kMillisecond);

// What a resize costs: the scene built anew and painted at 1000 × 700.
void BuildAndPaintScene(benchmark::State& bench, const plot::FitSnapshot& fit) {
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : bench) {
        const plot::Scene scene = plot::BuildScene(fit, 1000, 700, ',');
        QPainter painter(&image);
        ui::PaintScene(painter, scene);
    }
}
BENCHMARK_CAPTURE(BuildAndPaintScene, one_variable, LargestCubic())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndPaintScene, two_variables, LargestPlane())->Unit(benchmark::kMillisecond);

void RenderSvg(benchmark::State& bench) {
    const plot::Scene scene = plot::BuildScene(LargestCubic(), 1000, 700, ',');
    for (auto _ : bench) benchmark::DoNotOptimize(plot::RenderSvg(scene));
}
BENCHMARK(RenderSvg)->Unit(benchmark::kMillisecond);

// Ctrl+C with nothing selected: every row as tab-separated text.
void CopyWholeTable(benchmark::State& bench) {
    for (auto _ : bench) benchmark::DoNotOptimize(plot::TableText(LargestCubic(), {}, ','));
    bench.SetItemsProcessed(bench.iterations() * kMaxRecords);
}
BENCHMARK(CopyWholeTable)->Unit(benchmark::kMillisecond);

// The snapshot the main window takes after the run.
void TakeSnapshotOfLargestFit(benchmark::State& bench) {
    const plot::FitSnapshot& fit = LargestCubic();
    FitState state;
    state.Iopt = 1;
    state.ObservationCount = static_cast<std::int16_t>(fit.size());
    state.ObservationTable = ObservationMatrix(fit.size(), 2);
    state.Residuals = OneBasedVector<double>(fit.size(), 0.0);
    for (std::size_t i = 0; i < fit.size(); ++i) {
        state.ObservationTable(i + 1, 1) = fit.x[i];
        state.ObservationTable(i + 1, 2) = fit.observed[i];
        state.Residuals(i + 1) = fit.residual[i];
    }
    for (int k : fit.terms) {
        state.Coefficients(k) = fit.coefficients(k);
        state.CoefficientSigmas(k) = SlotValue::Real(fit.deviations(k));
    }
    for (auto _ : bench) benchmark::DoNotOptimize(plot::TakeSnapshot(state));
}
BENCHMARK(TakeSnapshotOfLargestFit)->Unit(benchmark::kMillisecond);

// From the button to the first picture: the window made, shown at its
// size, laid out and painted once.
void OpenPlotWindow(benchmark::State& bench) {
    auto fit = std::make_shared<const plot::FitSnapshot>(LargestCubic());
    for (auto _ : bench) {
        auto* window = new ui::PlotWindow(',');
        window->ShowFit(fit);
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
        bench.PauseTiming();
        delete window;
        bench.ResumeTiming();
    }
}
BENCHMARK(OpenPlotWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's size goes to a scratch folder, never the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

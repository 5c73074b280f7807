// The time from a click on «Υπολόγισε συντελεστές» to the new labels, with
// the largest file the format allows and all fifteen terms, on Qt's offscreen
// platform: the run, the labels' texts and the repaint they cause.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/largest_file.h"
#include "engine/fit_state.h"
#include "messages/message.h"
#include "ui/form1.h"

namespace {

using namespace polyfit;

void ClickToLabelsLargestFile(benchmark::State& bench) {
    const ScopedMessageHook quiet({});
    FitState state;
    ResetOnLoad(state);
    ui::Form1 form(state, ',');
    form.SetFinish([] {});
    form.show();
    state.InputPath = bench::LargestFile();
    state.FileChosen(kInputFlag) = true;
    for (int k = 1; k <= kTermCount; ++k) form.Check(k)->click();
    if (CountSelectedTerms(state) != kTermCount) bench.SkipWithError("the terms are not ticked");
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        form.Label(2)->clear();
        form.Command3->click();
        QCoreApplication::processEvents();
        if (form.Label(2)->text().isEmpty()) bench.SkipWithError("no coefficient shown");
    }
}
BENCHMARK(ClickToLabelsLargestFile)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own settings stay untouched.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settings;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    }
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

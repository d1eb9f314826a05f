// From the end of a capture to the contact panel on screen with its fields filled (offscreen): the
// record of a typical signature shown, its buttons and title set. The capture's analysis is
// measured apart, as the whole way from the text to the panel.
#include "BenchSupport.h"
#include "StartedProgram.h"

#include "app/CaptureFeature.h"
#include "app/ui/ContactPanelFeature.h"
#include "capture/panel/CarvelloContactPanel.h"
#include "capture/panel/ContactPanelController.h"
#include "capture/panel/ContactPanelPresenter.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace carvello;

// Wires the capture feature to the panel over a started program. The lambdas capture this, so the
// object must keep its address; the benchmarks hold it as a local and never move it.
struct PanelProgram {
    PanelProgram()
    {
        app::CaptureFeature::Services services;
        // Looks the engine up at the time of use, so building the services does not touch it
        // before the caller has checked ready().
        services.engine = [this] { return &program.tool(); };
        services.formatPhone = [this](const QString& phone) { return program.delegate().formatAsPhoneNumber(phone); };
        feature = std::make_unique<app::CaptureFeature>(program.defaults(), std::move(services));
        panel = std::make_unique<app::ContactPanelFeature>(program.defaults(), *feature,
                                                           [this] { return &program.delegate(); });
    }
    capture::panel::ContactPanelController& controller() { return panel->panel(); }
    bool filled()
    {
        // The cast gives null if the control is missing or is not a line edit, which counts as not
        // filled. The first name stands for the whole record.
        auto* first = qobject_cast<QLineEdit*>(controller().window().controlWithTag(capture::panel::Tag::firstName));
        return controller().isPanelVisible() && first && !first->text().isEmpty();
    }

    // Declared first and so destroyed last: the feature and the panel refer to its defaults, and
    // the panel also to the feature.
    bench::StartedProgram program;
    std::unique_ptr<app::CaptureFeature> feature;
    std::unique_ptr<app::ContactPanelFeature> panel;
};

QString signature() { return bench::typicalSignatureLines().join(QLatin1Char('\n')); }

void BM_CaptureEndToPanelShown(benchmark::State& state)
{
    PanelProgram p;
    if (!p.program.ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    p.feature->carvelloScriptFromStringVacuumAutoSave(signature(), false, false);
    // A copy, not a reference, since the loop overwrites the live state with it.
    const capture::CaptureState captured = p.feature->state();
    for (auto _ : state) {
        state.PauseTiming();
        p.controller().closeCarvello();
        // Handles the events left by closing while the clock is stopped; otherwise they would be
        // counted in the next showing.
        QCoreApplication::processEvents();
        // Starts each showing from the same captured record, whatever closing did to the state.
        p.feature->state() = captured;
        state.ResumeTiming();
        p.controller().showRecord(false);
        // Part of the measured time: work the showing has queued is done here.
        QCoreApplication::processEvents();
    }
    // Checked once after the loop, so a fast time for a panel that stayed empty is reported as an
    // error.
    if (!p.filled())
        state.SkipWithError("the panel did not show the record");
}
BENCHMARK(BM_CaptureEndToPanelShown)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SignatureTextToPanelShown(benchmark::State& state)
{
    PanelProgram p;
    if (!p.program.ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const QString text = signature();
    for (auto _ : state) {
        state.PauseTiming();
        p.controller().closeCarvello();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // No call shows the panel here; the capture itself has to bring it up, which the check
        // after the loop confirms.
        p.feature->carvelloScriptFromStringVacuumAutoSave(text, false, false);
        QCoreApplication::processEvents();
    }
    if (!p.filled())
        state.SkipWithError("the panel did not show the record");
}
BENCHMARK(BM_SignatureTextToPanelShown)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return bench::runBenchmarksQuietly(argc, argv);
}

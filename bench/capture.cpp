// Speed of a capture over the shipped reference data: the clipboard read through the record being
// ready, against the analysis of the same text alone (the capture's own work is small beside the
// analysis), also in turns within one loop, and tab-separated rows through the row table, at 10, 100 and 1,000 rows so that
// growth faster than linear shows. The panel and the save are do-nothing stand-ins; the citation
// script host answers at once (running the script is another program's time).
#include "BenchSupport.h"
#include "StartedProgram.h"

#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/TextPreparation.h"
#include "platform/FrontApplication.h"
#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/UserDefaults.h"
#include "platform/gui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <memory>

namespace {

using namespace carvello;

// Answers every handler call with the empty text.
class EmptyCitationHost : public platform::ScriptHost {
public:
    platform::ScriptRun executeSource(const QString&) override { return answer(); }
    bool canLoadScript(const QString&) override { return true; }
    platform::ScriptRun executeAppleEvent(const QString&, const platform::AppleEventDescriptor&) override
    {
        return answer();
    }
    qint32 sendAppleEvent(const platform::AppleEventDescriptor&) override { return 0; }

private:
    static platform::ScriptRun answer()
    {
        platform::ScriptRun run;
        run.result = platform::AppleEventDescriptor::descriptorWithString(QStringLiteral(""));
        return run;
    }
};

// A temporary home with the started data layer, one engine and the capture components.
class Setting {
public:
    Setting()
    {
        if (!program_.ready())
            return;
        model::ManagedObjectContext* context = program_.delegate().dataLayer().managedObjectContext();
        platform::UserDefaults& ud = program_.defaults();
        analyzer_ = std::make_unique<capture::CarvelloToolAnalyzer>(program_.tool());
        record_ = std::make_unique<capture::ContactRecord>(ud, *analyzer_, display_, hooks_);
        application_ = std::make_unique<capture::ResultApplication>(
            ud, *record_, *analyzer_, capture::storePhoneFormatter(context, ud), sms_);
        preparation_ = std::make_unique<capture::TextPreparation>(ud, *record_, *application_, noteFlags_,
                                                                  display_, saver_, hooks_);
        clipboard_ = platform::makeQtClipboardReader();
        sources_ = std::make_unique<capture::CaptureSources>(
            ud, *record_, *preparation_,
            capture::CaptureSources::Seams{*clipboard_, front_, citations_, keys_, display_}, hooks_);
    }
    ~Setting()
    {
        sources_.reset();
        preparation_.reset();
        application_.reset();
        record_.reset();
    }

    bool ready() const { return program_.ready(); }
    engine::CarvelloTool& tool() const { return program_.tool(); }
    capture::CaptureSources& sources() const { return *sources_; }
    capture::TextPreparation& preparation() const { return *preparation_; }
    capture::CaptureState& state() const { return record_->state(); }

private:
    bench::StartedProgram program_;
    std::unique_ptr<capture::CarvelloToolAnalyzer> analyzer_;
    capture::NoRecordDisplay display_;
    capture::NoRecordSaver saver_;
    capture::NoSmsLookup sms_;
    capture::FixedNoteFlagSource noteFlags_;
    capture::CaptureHooks hooks_;
    platform::NoFrontApplicationSource front_;
    EmptyCitationHost citations_;
    platform::NothingHeldModifierKeySource keys_;
    std::unique_ptr<platform::ClipboardReader> clipboard_;
    std::unique_ptr<capture::ContactRecord> record_;
    std::unique_ptr<capture::ResultApplication> application_;
    std::unique_ptr<capture::TextPreparation> preparation_;
    std::unique_ptr<capture::CaptureSources> sources_;
};

Setting* setting = nullptr;

QString signature() { return bench::typicalSignatureLines().join(QLatin1Char('\n')); }

// One capture outside the timing: the engine's tables and the record's template are made at the
// first capture, which the analysis alone below does not pay for either.
void warmUp()
{
    QGuiApplication::clipboard()->setText(signature());
    setting->state().contactPanelIsOpen = false;
    setting->sources().carvelloFromClipboard();
}

// The clipboard capture of a typical signature up to the record being ready.
void BM_ClipboardToRecord(benchmark::State& state)
{
    warmUp();
    for (auto _ : state) {
        setting->state().contactPanelIsOpen = false;
        setting->sources().carvelloFromClipboard();
        benchmark::DoNotOptimize(setting->state().currentCVContact);
    }
}
BENCHMARK(BM_ClipboardToRecord)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The analysis alone of the text the capture hands the engine.
void BM_AnalyzeStringAlone(benchmark::State& state)
{
    warmUp();
    const QString prepared = setting->state().sourceData;
    for (auto _ : state)
        benchmark::DoNotOptimize(setting->tool().analyzeString(prepared));
}
BENCHMARK(BM_AnalyzeStringAlone)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The two above in turns, each timed on its own, so that both meet the same load of the machine;
// "ratio" is the capture's time over the analysis's.
void BM_CaptureOverAnalysis(benchmark::State& state)
{
    warmUp();
    const QString prepared = setting->state().sourceData;
    using Clock = std::chrono::steady_clock;
    Clock::duration capture{};
    Clock::duration analysis{};
    for (auto _ : state) {
        setting->state().contactPanelIsOpen = false;
        const auto start = Clock::now();
        setting->sources().carvelloFromClipboard();
        benchmark::DoNotOptimize(setting->state().currentCVContact);
        const auto captured = Clock::now();
        benchmark::DoNotOptimize(setting->tool().analyzeString(prepared));
        const auto analysed = Clock::now();
        capture += captured - start;
        analysis += analysed - captured;
    }
    const auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations());
    };
    state.counters["capture_us"] = us(capture);
    state.counters["analysis_us"] = us(analysis);
    state.counters["ratio"] = us(capture) / us(analysis);
}
BENCHMARK(BM_CaptureOverAnalysis)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// n tab-separated rows through the row verdict and one record per row.
void BM_TabRows(benchmark::State& state)
{
    QStringList rows;
    for (int i = 0; i < state.range(0); ++i)
        rows << QStringLiteral("Jane Doe%1\tAcme Widgets %1 Inc.\t617-555-%2\tjane%1@acmewidgets.example.com")
                    .arg(i)
                    .arg(1000 + i % 9000);
    const QString text = rows.join(QLatin1Char('\n'));
    for (auto _ : state) {
        setting->preparation().preflightPanelString(text);
        if (setting->state().tabDataArray.size() != state.range(0))
            state.SkipWithError("not one record per row");
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TabRows)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::freopen("/dev/null", "w", stderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setting = new Setting;
    if (!setting->ready())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete setting;
    return 0;
}

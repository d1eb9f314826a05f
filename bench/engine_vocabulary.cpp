// The vocabulary operations of the engine over the full shipped lexicon, as the first start's
// import leaves it in the store, on the lines of a typical signature; and whole analyses.
#include "BenchStore.h"
#include "BenchSupport.h"

#include "app/FactoryDefaults.h"
#include "engine/CarvelloTool.h"
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/Support.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "tests/support/SavingImportController.h"
#include "utilities/Log.h"

#include <benchmark/benchmark.h>

#include <unicode/locid.h>

#include <memory>

namespace {

using namespace carvello;

// Row order matters to the readers below: parseName gets row 0 and the address reader rows 3 to 5.
// A change to the shared list must keep at least six rows, as at() requires a valid index.
const QStringList& kSignature = bench::typicalSignatureLines();

// A store filled by the reference import in a temporary home, and an engine over it under en_US.
class ShippedLexicon {
public:
    // The steps build on each other: locale and environment, then the defaults with their factory
    // values, then the import that is handed those defaults, and last the engine over the filled
    // store. Moving the import or the engine up would run it on missing settings or an empty
    // store.
    ShippedLexicon()
    {
        UErrorCode status = U_ZERO_ERROR;
        // ICU's default locale is process wide. Setting it here keeps code that asks for the
        // default from following the language of the machine the benchmark runs on.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // No backup in the temporary support folder, so the shipped files are read.
        qputenv("XDG_DATA_HOME", store_.filePath("data").toUtf8());
        defaults_ = std::make_unique<platform::UserDefaults>(store_.filePath("defaults.plist"));
        // The log is lent a raw pointer; ownership stays with defaults_.
        carvello::utilities::Log::setSettings(defaults_.get());
        // The factory values an analysis reads, as the shell registers them at start-up.
        defaults_->registerDefaults(app::FactoryDefaults::factoryDefaults());
        // Also lent by address, so this object must stay where it is. It does, as the static
        // instance in lexicon() is neither copied nor moved.
        platform::setModifierKeySource(&keys_);
        testing::SavingImportController controller(store_.context());
        // Runs to its end before the engine gets the same context below, so the engine's lists
        // come from a filled store. The controller is a local and is needed just for this call.
        model::DataImporter::importAllInContextVersionLimitation(store_.context(), QStringLiteral("Y"), QVariant(),
                                                                controller, *defaults_);
        tool_ = std::make_unique<engine::CarvelloTool>(*defaults_);
        tool_->setManagedObjectContext(store_.context());
    }

    engine::CarvelloTool& tool() { return *tool_; }

private:
    // Members are destroyed from the bottom up, so the declaration order is a rule: the engine
    // goes before the defaults it was built on, and both go before the store that owns the context
    // and the temporary folder.
    bench::BenchStore store_;
    platform::FakeModifierKeySource keys_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<engine::CarvelloTool> tool_;
};

// Builds the lexicon on the first call and hands out the same one afterwards. The library may call
// a benchmark function several times while it looks for an iteration count, and the import must
// not be repeated for each of those calls.
ShippedLexicon& lexicon()
{
    static ShippedLexicon instance;
    return instance;
}

// Puts the list sizes next to the timings in the report. Times can be compared between two runs
// only if the lists were equally long, and a zero here shows that an import left a list empty.
void countLists(benchmark::State& state, const engine::CarvelloTool& tool)
{
    state.counters["org"] = double(tool.orgHints().size());
    state.counters["job"] = double(tool.jobHints().size());
    state.counters["labels"] = double(tool.labels().size());
    state.counters["street"] = double(tool.streetHints().size());
}

// Every vocabulary operation once on every line: what one analysis costs at least.
void BM_AllVocabularyOperations_Signature(benchmark::State& state)
{
    // Fetched ahead of the loop because timing starts when the loop is entered; the import behind
    // the first call is therefore not charged to the measurement.
    engine::CarvelloTool& tool = lexicon().tool();
    for (auto _ : state) {
        for (const QString& line : kSignature) {
            // The results are not used, so DoNotOptimize keeps the compiler from dropping the
            // calls. Thirteen calls are made per line: a signature of 15 lines gives 195 calls in
            // one iteration.
            benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "org"));
            benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "job"));
            benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "label"));
            benchmark::DoNotOptimize(tool.firstMatchingTagOfTypeInPhrase("job", line));
            benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(line, true));
            benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(line, false));
            benchmark::DoNotOptimize(tool.stringIsNotToken(line));
            benchmark::DoNotOptimize(tool.lowLabelLocInString(line));
            benchmark::DoNotOptimize(tool.labeledValueFromPhrase(line));
            benchmark::DoNotOptimize(tool.containsStreetHintIncludeAbbreviations(line, true));
            benchmark::DoNotOptimize(tool.streetEndInPhrase(line));
            benchmark::DoNotOptimize(tool.maxPosPhoneLabel(line));
            benchmark::DoNotOptimize(tool.removePhoneLabelsFromPhrase(line));
        }
    }
    // An item is a line, not a call: 1000 iterations over 15 lines count as 15,000 items, whatever
    // number of operations ran on each line.
    state.SetItemsProcessed(state.iterations() * kSignature.size());
    // Called after the loop, so reading the sizes costs no measured time.
    countLists(state, tool);
}
BENCHMARK(BM_AllVocabularyOperations_Signature)->Unit(benchmark::kMicrosecond);

// One operation on every line.
template <int Op>
void BM_Operation_Signature(benchmark::State& state)
{
    engine::CarvelloTool& tool = lexicon().tool();
    for (auto _ : state) {
        for (const QString& line : kSignature) {
            // Op is a template argument, so the branch is chosen at compile time and no dispatch
            // is timed. A number outside 0 to 10 would still compile, but would measure an empty
            // loop.
            if constexpr (Op == 0)
                benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "org"));
            if constexpr (Op == 1)
                benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "job"));
            if constexpr (Op == 2)
                benchmark::DoNotOptimize(tool.firstMatchingTagOfTypeInPhrase("job", line));
            if constexpr (Op == 3)
                benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(line, true));
            if constexpr (Op == 4)
                benchmark::DoNotOptimize(tool.stringIsNotToken(line));
            if constexpr (Op == 5)
                benchmark::DoNotOptimize(tool.lowLabelLocInString(line));
            if constexpr (Op == 6)
                benchmark::DoNotOptimize(tool.labeledValueFromPhrase(line));
            if constexpr (Op == 7)
                benchmark::DoNotOptimize(tool.containsStreetHintIncludeAbbreviations(line, true));
            if constexpr (Op == 8)
                benchmark::DoNotOptimize(tool.streetEndInPhrase(line));
            if constexpr (Op == 9)
                benchmark::DoNotOptimize(tool.maxPosPhoneLabel(line));
            if constexpr (Op == 10)
                benchmark::DoNotOptimize(tool.removePhoneLabelsFromPhrase(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
// The number must match the branch in the template and the name must say what that branch calls,
// as nothing checks the pairing. The eleven entries leave out the "label" tag test and the label
// removal with false, so their times do not add up to the combined benchmark above.
BENCHMARK(BM_Operation_Signature<0>)->Name("BM_ContainsOrgTag_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<1>)->Name("BM_ContainsJobTag_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<2>)->Name("BM_FirstMatchingJobTag_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<3>)->Name("BM_RemoveLabels_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<4>)->Name("BM_StringIsNotToken_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<5>)->Name("BM_LowLabelLoc_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<6>)->Name("BM_LabeledValue_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<7>)->Name("BM_ContainsStreetHint_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<8>)->Name("BM_StreetEnd_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<9>)->Name("BM_MaxPosPhoneLabel_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Operation_Signature<10>)->Name("BM_RemovePhoneLabels_Signature")->Unit(benchmark::kMicrosecond);

// The row clean-up, the biggest user of the label operations, on the signature's rows.
void BM_CleanupArray_Signature(benchmark::State& state)
{
    // The operation takes the whole list in one call, yet the items below are still rows, which
    // keeps its rate comparable with the line by line benchmarks.
    engine::CarvelloTool& tool = lexicon().tool();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.cleanupArray(kSignature));
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
BENCHMARK(BM_CleanupArray_Signature)->Unit(benchmark::kMicrosecond);

// The name and address readers, which consult the hint, title and street lists.
void BM_NamesAndAddress_Signature(benchmark::State& state)
{
    engine::CarvelloTool& tool = lexicon().tool();
    // Put together once outside the loop, so that building the list is not measured.
    const QStringList address = {kSignature.at(3), kSignature.at(4), kSignature.at(5)};
    for (auto _ : state) {
        for (const QString& line : kSignature) {
            benchmark::DoNotOptimize(tool.mightBeNameOfType(line, "first"));
            benchmark::DoNotOptimize(tool.phraseBusterUseComma(line, true));
        }
        // These two run once per iteration, outside the loop over the lines, though the item count
        // is still lines. The time per iteration is the figure to read here.
        benchmark::DoNotOptimize(tool.parseName(kSignature.at(0)));
        benchmark::DoNotOptimize(tool.extractAddressOfType(address, 0));
    }
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
BENCHMARK(BM_NamesAndAddress_Signature)->Unit(benchmark::kMicrosecond);

// Whole analyses: a ten-line signature and the fifteen lines above as one text.
void BM_AnalyzeString(benchmark::State& state, const QString& text)
{
    // No item count is set, so the report gives the time of one whole analysis. The text is a
    // temporary of the calling expression and lives until this function returns.
    engine::CarvelloTool& tool = lexicon().tool();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.analyzeString(text));
}
BENCHMARK_CAPTURE(BM_AnalyzeString, TenLineSignature,
                  QStringLiteral("Jane Doe\nSales Manager\nAcme Widgets Inc.\n123 Main Street\nSpringfield, IL 62701\n"
                                 "Phone: (217) 555-0123\nFax: (217) 555-0199\nMobile: (217) 555-0142\n"
                                 "jane.doe@acme.com\nwww.acme.com"))
    ->Unit(benchmark::kMicrosecond);
// The macro places its arguments inside the function it registers, so the join happens when the
// benchmark is called, before the timed loop. The report shows the case as
// BM_AnalyzeString/FifteenLineSignature.
BENCHMARK_CAPTURE(BM_AnalyzeString, FifteenLineSignature, kSignature.join(QLatin1Char('\n')))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return carvello::bench::runBenchmarksQuietly(argc, argv);
}

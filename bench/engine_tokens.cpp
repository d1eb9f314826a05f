// Token recognisers and label operations on a typical signature and on texts of growing length;
// each should cost time linear in the text's length.
#include "BenchStore.h"
#include "BenchSupport.h"

#include "engine/CarvelloTool.h"
#include "engine/LabelText.h"
#include "engine/TokenRecognisers.h"
#include "model/Support.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <unicode/locid.h>

#include <memory>

namespace {

using namespace carvello;

// A reference, not a copy: the _Signature benchmarks all read this one list, so their rates per
// line can be compared.
const QStringList& kSignature = bench::typicalSignatureLines();

// The shipped English lexicon in a temporary store, and an engine over it.
class Vocabulary {
public:
    Vocabulary()
    {
        UErrorCode status = U_ZERO_ERROR;
        // Sets ICU's default locale for the whole process, not just for this engine.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        model::ManagedObjectContext* context = store_.context();
        QFile file(platform::Bundle::resourcePath() + "/TextFiles/SupportData.txt");
        // If the file cannot be opened, the store simply stays without words and the set-up goes
        // on, so the label figures would then describe an empty lexicon.
        if (file.open(QIODevice::ReadOnly)) {
            // Carriage returns become line feeds and empty parts are skipped, so files with CR, LF
            // or CRLF line ends all give the same lines.
            for (const QString& line : QString::fromUtf8(file.readAll()).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts)) {
                // Empty fields are kept here, unlike empty lines above, because the columns are
                // found by position: a row without a code must still have its word in field 3.
                const QStringList fields = line.split('\t');
                // The size is tested first, so that field 5, the language, exists when it is read.
                // Short lines and other languages are passed over; field 4 is not used.
                if (fields.size() < 6 || fields.at(5) != "en")
                    continue;
                model::Support* row = context->insertNewObject<model::Support>();
                row->setType(fields.at(0));
                // Text that is no number gives 0 here, and the row is still kept.
                row->setIntVal(fields.at(1).toLongLong());
                row->setCode(fields.at(2));
                row->setStringVal(fields.at(3));
                row->setLanguageCode("en");
                row->setSource("dataBootstrap");
            }
        }
        defaults_ = std::make_unique<platform::UserDefaults>(store_.filePath("defaults.plist"));
        // A registered default, so a value stored in the settings file would win over it; the file
        // lies in the temporary store's folder.
        defaults_->registerDefaults({{"maxWordsInJobOrOrgName", 6}});
        tool_ = std::make_unique<engine::CarvelloTool>(*defaults_);
        tool_->setManagedObjectContext(context);
    }

    engine::CarvelloTool& tool() { return *tool_; }
    platform::UserDefaults& defaults() { return *defaults_; }

private:
    // Reverse order of destruction takes the engine down first, then the settings it was built on,
    // then the store whose context it was given.
    bench::BenchStore store_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<engine::CarvelloTool> tool_;
};

Vocabulary& vocabulary()
{
    // Reading the lexicon happens at the first call. The benchmarks that need it ask for it before
    // their loops, so the reading is not timed.
    static Vocabulary instance;
    return instance;
}

// About n characters of signature-like words without "@" or web addresses.
QString growingText(qsizetype n, const QString& tail = QString())
{
    static const QString words = QStringLiteral("Acme Sales Office phone 555 0134 Market Street Suite ");
    QString text;
    text.reserve(n + tail.size());
    while (text.size() < n)
        text += words;
    // The cut comes before the tail is added, so the tail is always whole. For n = 256 five copies
    // of the 53 characters make 265, cut back to end in "Stre"; the tails passed in begin with a
    // space, which keeps them apart from such a broken word.
    text.truncate(n);
    return text + tail;
}

void BM_ContainsEmailAddress_Signature(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& line : kSignature)
            benchmark::DoNotOptimize(engine::containsEmailAddress(line));
    }
    // One item is one line of the signature, so the rate reads as lines per second, whatever the
    // number of calls made on a line.
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
BENCHMARK(BM_ContainsEmailAddress_Signature);

void BM_ExtractURL_Signature(benchmark::State& state)
{
    platform::UserDefaults& defaults = vocabulary().defaults();
    for (auto _ : state) {
        for (const QString& line : kSignature)
            benchmark::DoNotOptimize(engine::extractURL(line, defaults));
    }
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
BENCHMARK(BM_ExtractURL_Signature);

void BM_LabelOperations_Signature(benchmark::State& state)
{
    engine::CarvelloTool& tool = vocabulary().tool();
    const QString joined = kSignature.join(' ');
    // Each line goes through seven calls, and the joined text through one more, so this is the
    // cost of the whole set; the benchmark below times six of the calls singly.
    for (auto _ : state) {
        for (const QString& line : kSignature) {
            benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(line, true));
            benchmark::DoNotOptimize(tool.labeledValueFromPhrase(line));
            benchmark::DoNotOptimize(tool.lowLabelLocInString(line));
            benchmark::DoNotOptimize(tool.stringIsNotToken(line));
            benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "org"));
            benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "job"));
            benchmark::DoNotOptimize(tool.firstMatchingTagOfTypeInPhrase("job", line));
        }
        // The list of phone labels is asked for inside the loop, so the cost of getting it is part
        // of the figure.
        benchmark::DoNotOptimize(engine::arrayForLabels(joined, tool.phoneLabels()));
    }
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
BENCHMARK(BM_LabelOperations_Signature)->Unit(benchmark::kMicrosecond);

// Op picks the call at compile time: if constexpr drops the other branches, so no choice is made
// inside the timed loop. A number outside 0 to 5 would compile and time an empty loop.
template <int Op>
void BM_LabelOperation_Signature(benchmark::State& state)
{
    engine::CarvelloTool& tool = vocabulary().tool();
    for (auto _ : state) {
        for (const QString& line : kSignature) {
            if constexpr (Op == 0)
                benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(line, true));
            if constexpr (Op == 1)
                benchmark::DoNotOptimize(tool.labeledValueFromPhrase(line));
            if constexpr (Op == 2)
                benchmark::DoNotOptimize(tool.lowLabelLocInString(line));
            if constexpr (Op == 3)
                benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(line, "job"));
            if constexpr (Op == 4)
                benchmark::DoNotOptimize(tool.firstMatchingTagOfTypeInPhrase("job", line));
            if constexpr (Op == 5)
                benchmark::DoNotOptimize(tool.stringIsNotToken(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSignature.size());
}
// The names replace the template's numbers in the report and are tied to them only by hand, so a
// change to the numbering above must be followed here.
BENCHMARK(BM_LabelOperation_Signature<0>)->Name("BM_RemoveLabels_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelOperation_Signature<1>)->Name("BM_LabeledValue_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelOperation_Signature<2>)->Name("BM_LowLabelLoc_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelOperation_Signature<3>)->Name("BM_ContainsJobTag_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelOperation_Signature<4>)->Name("BM_FirstMatchingJobTag_Signature")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelOperation_Signature<5>)->Name("BM_StringIsNotToken_Signature")->Unit(benchmark::kMicrosecond);

void BM_ContainsEmailAddress_Growing(benchmark::State& state)
{
    // The only address stands at the very end, so a search from the left has to pass all the
    // filler first. N leaves out the 26 characters of the tail: 256 stands for a text of 282.
    const QString text = growingText(state.range(0), QStringLiteral(" jane.roe@acme.example.com"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::containsEmailAddress(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContainsEmailAddress_Growing)->RangeMultiplier(4)->Range(256, 1 << 18)->Complexity(benchmark::oN);

void BM_ExtractEmailAddress_Growing(benchmark::State& state)
{
    // Here the address follows a label, unlike in the benchmark above, and again nothing before
    // the tail holds an "@".
    const QString text = growingText(state.range(0), QStringLiteral(" Email: jane.roe@acme.example.com"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::extractEmailAddress(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractEmailAddress_Growing)->RangeMultiplier(4)->Range(256, 1 << 18)->Complexity(benchmark::oN);

void BM_ExtractURL_Growing(benchmark::State& state)
{
    platform::UserDefaults& defaults = vocabulary().defaults();
    // The address has neither a scheme nor "www", so it must be known by its host name and path
    // alone.
    const QString text = growingText(state.range(0), QStringLiteral(" acme.example.com/people/jroe"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::extractURL(text, defaults));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractURL_Growing)->RangeMultiplier(4)->Range(256, 1 << 18)->Complexity(benchmark::oN);

void BM_ExtractIM_Growing(benchmark::State& state)
{
    // The filler has no service name, so the one label and its handle come last.
    const QString text = growingText(state.range(0), QStringLiteral(" AIM: janeroe42"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::extractIM(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractIM_Growing)->RangeMultiplier(4)->Range(256, 1 << 18)->Complexity(benchmark::oN);

void BM_RemoveLabels_Growing(benchmark::State& state)
{
    engine::CarvelloTool& tool = vocabulary().tool();
    // No tail is given, so the text is exactly n characters and may end in the middle of a word.
    const QString text = growingText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.removeLabelsFromPhraseIncludePhoneLabels(text, true));
    state.SetComplexityN(state.range(0));
}
// The largest size is 65,536, a quarter of that for the recognisers above, and times are shown in
// milliseconds.
BENCHMARK(BM_RemoveLabels_Growing)->RangeMultiplier(4)->Range(256, 1 << 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_LabelSearches_Growing(benchmark::State& state)
{
    engine::CarvelloTool& tool = vocabulary().tool();
    const QString text = growingText(state.range(0));
    // The four searches are timed as one sum, so a faster than linear one among them shows in the
    // fit but is not singled out.
    for (auto _ : state) {
        benchmark::DoNotOptimize(tool.labeledValueFromPhrase(text));
        benchmark::DoNotOptimize(tool.lowLabelLocInString(text));
        benchmark::DoNotOptimize(tool.phraseContainsAnyTagOfType(text, "org"));
        benchmark::DoNotOptimize(tool.firstMatchingTagOfTypeInPhrase("job", text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LabelSearches_Growing)->RangeMultiplier(4)->Range(256, 1 << 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ArrayForLabels_Growing(benchmark::State& state)
{
    engine::CarvelloTool& tool = vocabulary().tool();
    // The label "phone" comes once in 53 characters, so the number of labels grows with the text:
    // 5 at 256 characters and 1,237 at 65,536.
    const QString text = growingText(state.range(0)); // a phone label every few words
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::arrayForLabels(text, tool.phoneLabels()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArrayForLabels_Growing)->RangeMultiplier(4)->Range(256, 1 << 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

// The macro supplies main, so one run shares a single vocabulary, which is destroyed only when the
// process ends.
BENCHMARK_MAIN();

// Speed of phone recognition: the rows of one realistic signature as the analysis tests and reads
// them, and the plausibility test, the recogniser and the keypad form over growing texts up to
// 1 MB, so that growth faster than linear shows.
#include "BenchStore.h"

#include "engine/PhoneRecognition.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace carvello;

// A US country in a store kept in memory, and settings in a temporary file, for the whole run.
class Setting {
public:
    Setting()
    {
        defaults_ = std::make_unique<platform::UserDefaults>(store_.filePath("defaults.plist"));
        defaults_->setBoolForKey(true, "internationalizePhoneNumbers");
        us_ = store_.context()->insertNewObject<model::Country>();
        // Minimum and maximum are equal, so the country allows just one shape: code 1, a
        // three-digit area code and a seven-digit number, as in +1 (617) 555-1212.
        us_->setIsoCode("US");
        us_->setCountryCode("1");
        us_->setMinAreaCode(3);
        us_->setMaxAreaCode(3);
        us_->setMinPhoneNumber(7);
        us_->setMaxPhoneNumber(7);
    }

    const model::Country* us() const { return us_; }
    const platform::UserDefaults& defaults() const { return *defaults_; }

private:
    // Declared before the settings and the country pointer, so it is destroyed after them: the
    // settings file's path and the country both come from it, and us_ is not deleted here.
    bench::BenchStore store_{bench::BenchStore::Kept::InMemory};
    std::unique_ptr<platform::UserDefaults> defaults_;
    model::Country* us_ = nullptr;
};

const Setting& setting()
{
    // Built at the first call. The benchmarks make that call before their loops, so the set-up
    // stays out of the timing.
    static const Setting instance;
    return instance;
}

const QStringList& signatureRows()
{
    static const QStringList rows{
        "Jane Roe",
        "Senior Account Manager, Sales Office",
        "Acme Widgets Inc.",
        "123 Main Street, Suite 400",
        "Boston, MA 02110",
        "USA",
        "Tel: +1 (617) 555-1212 ext. 204",
        "Fax: 617 555 1213",
        "Mobile:  617.555.1214",
        "Toll free 1-800-FLOWERS",
        "Home (h) 617-555-1215",
        "Email: jane.roe@acme-widgets.example",
        "Web: www.acme-widgets.example/contact",
        "Skype: jane.roe.acme",
        "\u201CQuality first\u201D",
    };
    return rows;
}

// A text of the given length made of phone rows and the words around them.
QString textOfLength(qsizetype length)
{
    static const QString unit = QStringLiteral("Tel: +1 (617) 555-1212 x204 office 617.555.1213 Fax ");
    QString text;
    text.reserve(length + unit.size());
    // The unit is 52 characters, so a length of 64 takes two units, 104 characters, and the cut
    // below leaves a last row ending in "Tel: +1 (617".
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    return text;
}

void BM_SignatureRows(benchmark::State& state)
{
    const model::Country* us = setting().us();
    for (auto _ : state) {
        for (const QString& row : signatureRows()) {
            // Extraction runs only on rows that pass the plausibility test, while the keypad form
            // below is taken of every row, plausible or not.
            if (engine::containsPhoneNumberForCountry(row, us))
                benchmark::DoNotOptimize(engine::extractPhoneNumberForCountry(row, us, setting().defaults()));
            benchmark::DoNotOptimize(engine::asPhoneNumberForCountry(row, us, setting().defaults()));
        }
    }
    // One item is one row, so the rate reads as rows per second, with fifteen rows to an
    // iteration.
    state.SetItemsProcessed(state.iterations() * signatureRows().size());
}
BENCHMARK(BM_SignatureRows);

// The text is made before the loop, and the operation's result goes to DoNotOptimize so that the
// call is not dropped; an operation must therefore return a value.
template <typename Operation>
void overGrowingText(benchmark::State& state, Operation operation)
{
    const QString text = textOfLength(state.range(0));
    const model::Country* us = setting().us();
    for (auto _ : state)
        benchmark::DoNotOptimize(operation(text, us));
    state.SetComplexityN(state.range(0));
    // A QChar is two bytes, so the longest text, 1 << 19 = 524,288 characters, counts as 1,048,576
    // bytes.
    state.SetBytesProcessed(state.iterations() * state.range(0) * qsizetype(sizeof(QChar)));
}

void BM_ContainsPhoneNumber(benchmark::State& state)
{
    overGrowingText(state, [](const QString& text, const model::Country* country) {
        return engine::containsPhoneNumberForCountry(text, country);
    });
}
// The sizes are 64, 512, 4,096, 32,768, 262,144 and 524,288: the last step only doubles, because
// the upper bound is no power of eight.
BENCHMARK(BM_ContainsPhoneNumber)->RangeMultiplier(8)->Range(64, 1 << 19)->Complexity(benchmark::oN);

void BM_ExtractPhoneNumber(benchmark::State& state)
{
    overGrowingText(state, [](const QString& text, const model::Country* country) {
        return engine::extractPhoneNumberForCountry(text, country, setting().defaults()).raw.size();
    });
}
BENCHMARK(BM_ExtractPhoneNumber)->RangeMultiplier(8)->Range(64, 1 << 19)->Complexity(benchmark::oN);

void BM_KeypadForm(benchmark::State& state)
{
    overGrowingText(state, [](const QString& text, const model::Country* country) {
        return engine::asPhoneNumberForCountry(text, country, setting().defaults());
    });
}
BENCHMARK(BM_KeypadForm)->RangeMultiplier(8)->Range(64, 1 << 19)->Complexity(benchmark::oN);

} // namespace
BENCHMARK_MAIN();

// Lookups on a store of a realistic size: a few hundred countries and a few thousand lexicon words.
#include "model/Country.h"
#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"
#include "model/Support.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using carvello::model::Country;
using carvello::model::ManagedObjectContext;
using carvello::model::ManagedObjectModel;
using carvello::model::PersistentStoreCoordinator;
using carvello::model::Support;

// isoCodeOf has two letters to work with, so this may go up to 676 before codes run past "ZZ". The
// lookup loops also count on it sharing no factor with their step of 37.
constexpr int kCountries = 300;
const QStringList kKinds{"company", "job", "street", "name", "address", "email", "url", "phone", "trigger"};
const QStringList kLanguages{"en", "fr", "de"};
constexpr int kWordsPerKindAndLanguage = 150; // 9 kinds x 3 languages x 150 = 4050 words

// Counts in base 26 with the letters as digits, so each index below 676 has its own code: 0 gives
// "AA", 27 gives "BB" and 299 gives "LN" (299 = 11 * 26 + 13).
QString isoCodeOf(int i)
{
    return QString(QChar('A' + i / 26)) + QChar('A' + i % 26);
}

// A saved store of synthetic rows, reopened so that lookups start from the file.
class SyntheticStore {
public:
    SyntheticStore()
    {
        model_ = ManagedObjectModel::mergedModel();
        path_ = dir_.filePath("bench.data");
        open();
        for (int i = 0; i < kCountries; ++i) {
            Country* country = context_->insertNewObject<Country>();
            country->setIsoCode(isoCodeOf(i));
            country->setName(QStringLiteral("Republic of Country %1").arg(i));
            country->setLocaleName(QStringLiteral("République du pays %1").arg(i));
            country->setSource("dataBootstrap");
        }
        // The word text depends on the kind and the number but not on the language, so
        // "streetword14" is stored three times, once each for en, fr and de. A lookup therefore
        // has to use the language to pick its row.
        for (const QString& kind : kKinds) {
            for (const QString& language : kLanguages) {
                for (int i = 0; i < kWordsPerKindAndLanguage; ++i) {
                    Support* word = context_->insertNewObject<Support>();
                    word->setType(kind);
                    word->setLanguageCode(language);
                    word->setStringVal(QStringLiteral("%1word%2").arg(kind).arg(i));
                    word->setCode(QString());
                    word->setSource("dataBootstrap");
                }
            }
        }
        context_->save();
        // The context was built on a raw pointer to the coordinator, so it goes first. Both are
        // then built anew on the same path, and the rows inserted above are no longer at hand in
        // the context that the benchmarks use.
        context_.reset();
        coordinator_.reset();
        open();
    }

    ManagedObjectContext* context() const { return context_.get(); }

private:
    void open()
    {
        coordinator_ = std::make_unique<PersistentStoreCoordinator>(*model_);
        coordinator_->addSQLiteStore(path_);
        context_ = std::make_unique<ManagedObjectContext>(coordinator_.get());
    }

    // Members are destroyed in reverse order, so the context goes before the coordinator, the
    // coordinator before the model it was given by reference, and the directory with the store
    // file last. Keep this order when adding members.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<ManagedObjectModel> model_;
    std::unique_ptr<PersistentStoreCoordinator> coordinator_;
    std::unique_ptr<ManagedObjectContext> context_;
};

// The store is built on the first call and shared by the benchmarks after that. Each benchmark
// fetches its context before its timed loop, so filling 300 countries and 4050 words does not
// count towards a lookup.
SyntheticStore& store()
{
    static SyntheticStore instance;
    return instance;
}

void BM_CountryLookupByCode(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int i = 0;
    for (auto _ : state) {
        // The codes are stored in capitals, so the lower-case query needs a match that ignores
        // case. Building the query string is part of the measured time.
        benchmark::DoNotOptimize(Country::lookupInContext(isoCodeOf(i).toLower(), context));
        // 37 and 300 share no factor, so the index visits all 300 countries before it repeats: 0,
        // 37, 74 and so on to 296, then 33.
        i = (i + 37) % kCountries;
    }
}
BENCHMARK(BM_CountryLookupByCode)->Unit(benchmark::kMicrosecond);

void BM_CountryLookupByName(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int i = 0;
    for (auto _ : state) {
        // Lower case: found by the case-insensitive index.
        benchmark::DoNotOptimize(Country::lookupInContext(QStringLiteral("republic of country %1").arg(i), context));
        i = (i + 37) % kCountries;
    }
}
BENCHMARK(BM_CountryLookupByName)->Unit(benchmark::kMicrosecond);

void BM_CountryLookupByLocaleName(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int i = 0;
    for (auto _ : state) {
        // Misses the English names, then finds the name in the user's language.
        benchmark::DoNotOptimize(Country::lookupInContext(QStringLiteral("RÉPUBLIQUE DU PAYS %1").arg(i), context));
        i = (i + 37) % kCountries;
    }
}
BENCHMARK(BM_CountryLookupByLocaleName)->Unit(benchmark::kMicrosecond);

void BM_LexiconListForTypeAndLanguage(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int i = 0;
    for (auto _ : state) {
        // The kind changes with each pass through the nine kinds while the language stays French,
        // so each query has 150 matching rows among the 4050.
        benchmark::DoNotOptimize(
            Support::allStringValuesForTypeUserOnlyInLanguageInContext(kKinds[i % kKinds.size()], false, "fr", context));
        ++i;
    }
}
BENCHMARK(BM_LexiconListForTypeAndLanguage)->Unit(benchmark::kMicrosecond);

void BM_LexiconWordLookup(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Support::lookupInLanguageOfTypeInContext(QStringLiteral("STREETWORD%1").arg(i), "de", "street", context));
        // 7 and 150 share no factor, so all 150 numbers come up before one repeats.
        i = (i + 7) % kWordsPerKindAndLanguage;
    }
}
BENCHMARK(BM_LexiconWordLookup)->Unit(benchmark::kMicrosecond);

void BM_LexiconPatternLookup(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    // With the asterisk standing for a run of characters, the pattern fits 12 of the 150 German
    // street words: 14, 114 and 140 to 149.
    for (auto _ : state)
        benchmark::DoNotOptimize(Support::lookupInLanguageOfTypeInContext(QStringLiteral("street*14*"), "de", "street", context));
}
BENCHMARK(BM_LexiconPatternLookup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Speed of reading postal lines and address rows, over growing texts so that growth faster than
// linear in the text's length shows.
#include "BenchStore.h"

#include "engine/CarvelloTool.h"
#include "engine/PostalLine.h"
#include "model/Country.h"
#include "model/Support.h"
#include "platform/AddressLabels.h"
#include "platform/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <unicode/locid.h>

#include <memory>

namespace {

using namespace carvello;

// The English street words and abbreviations of the shipped lexicon.
const char* const kStreetWords[][2] = {
    {"Alley", "Aly"},     {"Apartment", "Apt"}, {"Avenue", "Ave"},    {"Boulevard", "Blvd"}, {"Broadway", "Bdwy"},
    {"Building", "Bldg"}, {"Bypass", "Byp"},    {"Causeway", "Cswy"}, {"Circle", "Cir"},     {"Close", "Cl"},
    {"Court", "Ct"},      {"Crescent", "Cres"}, {"Crossing", "Xing"}, {"Drive", "Dr"},       {"Esplanade", "Esp"},
    {"Expressway", "Expy"}, {"Freeway", "Fwy"}, {"Gardens", "Gdns"},  {"Grove", "Gr"},       {"Heights", "Hts"},
    {"Highway", "Hwy"},   {"Junction", "Jct"},  {"Lane", "Ln"},       {"Mews", ""},          {"Motorway", "Mwy"},
    {"Parade", "Pde"},    {"Parkway", "Pkwy"},  {"Place", "Pl"},      {"Plaza", "Plz"},      {"PO Box", ""},
    {"Promenade", "Prom"}, {"Quay", ""},        {"Road", "Rd"},       {"Route", "Rte"},      {"Row", ""},
    {"Square", "Sq"},     {"Street", "St"},     {"Suite", "Ste"},     {"Terrace", "Ter"},    {"Trail", "Trl"},
    {"Turnpike", "Tpke"}, {"Walk", ""},         {"Way", ""},          {"Wharf", "Whf"},
};

// Each row is an ISO code and a name; the constructor stores the name twice, as the country's name
// and as its locale name.
const char* const kCountries[][2] = {
    {"US", "United States"}, {"CA", "Canada"}, {"GB", "United Kingdom"}, {"DE", "Germany"}, {"FR", "France"},
    {"IT", "Italy"},         {"ES", "Spain"},  {"BR", "Brazil"},         {"AU", "Australia"}, {"IE", "Ireland"},
};

// An engine on a small store in a temporary folder, with its own settings, under en_US.
class Environment {
public:
    // The countries and street words are all in the context before the engine receives it, so the
    // engine never meets a half-filled lexicon.
    Environment()
    {
        UErrorCode status = U_ZERO_ERROR;
        // This sets ICU's default for the whole process, so code that asks ICU for the default
        // locale gets en_US whatever the machine is set to.
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        defaults_ = std::make_unique<platform::UserDefaults>(store_.filePath("defaults.plist"));
        defaults_->registerDefaults(platform::addressSlotLabelDefaults());
        model::ManagedObjectContext* context = store_.context();
        for (const auto& row : kCountries) {
            model::Country* country = context->insertNewObject<model::Country>();
            country->setIsoCode(row[0]);
            country->setName(row[1]);
            country->setLocaleName(row[1]);
        }
        for (const auto& row : kStreetWords) {
            model::Support* word = context->insertNewObject<model::Support>();
            word->setType("street");
            word->setStringVal(row[0]);
            // Words without an abbreviation, such as Mews or Quay, get an empty code rather than
            // being left out.
            word->setCode(row[1]);
            word->setLanguageCode("en");
        }
        tool_ = std::make_unique<engine::CarvelloTool>(*defaults_);
        tool_->setManagedObjectContext(context);
    }

    engine::CarvelloTool& tool() { return *tool_; }
    platform::UserDefaults& defaults() { return *defaults_; }

private:
    // The order of these three members matters: the engine is built on the settings and the
    // store's context, and members are destroyed in reverse, so the engine goes first and the
    // store last.
    bench::BenchStore store_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<engine::CarvelloTool> tool_;
};

Environment& environment()
{
    // Built at the first call, which each benchmark makes before its loop, so filling the store is
    // not timed.
    static Environment env;
    return env;
}

// The piece repeated to the given length.
QString repeated(const QString& piece, qsizetype length)
{
    // Whole pieces only, with no cut at the end, so the text can run past the length by up to one
    // piece less a character: 64 asked of a 21-character piece gives four pieces, 84 characters.
    // The piece must not be empty, or the loop would not end for a positive length.
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    return text;
}

const QString kPostalLine = QStringLiteral("Springfield IL 62701 ");
// "Stanford" begins with the letters of the abbreviation St without being that word, so a search
// for street words meets a false start in every 44-character piece.
const QString kStreetAndPostal = QStringLiteral("12 Main Street, Maplewood NJ 07040 Stanford ");

void BM_ParseCSZ(benchmark::State& state)
{
    Environment& env = environment();
    const QString line = repeated(kPostalLine, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseCSZ(line, env.defaults()));
    // N is the length asked for, not the exact length of the line. The gap stays under one piece,
    // so it matters less as the text grows: at 65,536 the line has 65,541 characters.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseCSZ)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

void BM_ParseCSZWithCommas(benchmark::State& state)
{
    Environment& env = environment();
    // The only comma stands near the front, with the whole growing part after it. The 13
    // characters of this prefix are not counted in N.
    const QString line = QStringLiteral("Springfield, ") + repeated(kPostalLine, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::parseCSZ(line, env.defaults()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseCSZWithCommas)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

void BM_PostalLineByType(benchmark::State& state)
{
    engine::CarvelloTool& tool = environment().tool();
    const QString line = repeated(kPostalLine, state.range(0));
    for (auto _ : state) {
        // One iteration parses the same line four times, once for each type from 0 to 3. That
        // multiplies the time by a constant number of calls and leaves the growth with length to
        // be seen.
        for (int type = 0; type < 4; ++type)
            benchmark::DoNotOptimize(tool.parseCSZFromPhraseOfType(line, type));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PostalLineByType)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

void BM_StreetAndPostalLine(benchmark::State& state)
{
    engine::CarvelloTool& tool = environment().tool();
    const QString phrase = repeated(kStreetAndPostal, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.parseSCSZFromPhraseOfType(phrase, 0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StreetAndPostalLine)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

void BM_ExtractAddress(benchmark::State& state)
{
    engine::CarvelloTool& tool = environment().tool();
    // The size is shared among three rows, so the number of rows stays fixed while their length
    // grows. For 64 a third is 21, and rounding up to whole pieces gives rows of 22, 34 and 21
    // characters.
    const qsizetype third = state.range(0) / 3;
    const QStringList rows = {repeated(QStringLiteral("Acme Widgets Stanford "), third),
                              repeated(QStringLiteral("12 Main St Ste 5 "), third), repeated(kPostalLine, third)};
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.extractAddressOfType(rows, 0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExtractAddress)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

void BM_ContainsCountry(benchmark::State& state)
{
    engine::CarvelloTool& tool = environment().tool();
    // No country name or code of the table stands here as a word of its own, yet codes do occur
    // inside words: "us" and "it" in "usability", "es" in "Walesville".
    const QString phrase = repeated(QStringLiteral("Ohio usability Walesville Scotlandia "), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.containsCountry(phrase));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContainsCountry)->RangeMultiplier(4)->Range(64, 1 << 16)->Complexity(benchmark::oN);

} // namespace

// The macro supplies main, so the static environment lives until the process ends and serves all
// the benchmarks of a run.
BENCHMARK_MAIN();

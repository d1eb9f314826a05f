// The first start's reference import: every shipped country, region, state, title, suffix and
// lexicon word into a fresh store file, saved in one unit of work.
#include "BenchSupport.h"

#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "model/PersistentStoreCoordinator.h"
#include "model/Support.h"
#include "platform/UserDefaults.h"
#include "tests/support/SavingImportController.h"
#include "utilities/Log.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using carvello::model::DataImporter;
using carvello::model::ManagedObjectContext;
using carvello::model::ManagedObjectModel;
using carvello::model::PersistentStoreCoordinator;

void BM_FirstImportIntoFreshStore(benchmark::State& state)
{
    QTemporaryDir home;
    // Settings and support folder inside the temporary folder: no backup there, so the full import runs.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    carvello::platform::UserDefaults defaults(home.filePath("defaults.plist"));
    carvello::utilities::Log::setSettings(&defaults);
    const std::unique_ptr<ManagedObjectModel> model = ManagedObjectModel::mergedModel();
    qlonglong rows = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto coordinator = std::make_unique<PersistentStoreCoordinator>(*model);
        coordinator->addSQLiteStore(home.filePath(QStringLiteral("store%1.data").arg(run++)));
        auto context = std::make_unique<ManagedObjectContext>(coordinator.get());
        carvello::testing::SavingImportController controller(context.get());
        state.ResumeTiming();

        DataImporter::importAllInContextVersionLimitation(context.get(), QStringLiteral("Y"), QVariant(), controller, defaults);

        state.PauseTiming();
        rows = carvello::model::Support::allInContext(context.get()).size()
            + carvello::model::Country::allInContext(context.get()).size();
        context.reset();
        coordinator.reset();
        state.ResumeTiming();
    }
    state.counters["countries+words"] = double(rows);
    carvello::utilities::Log::setSettings(nullptr);
}

BENCHMARK(BM_FirstImportIntoFreshStore)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return carvello::bench::runBenchmarksQuietly(argc, argv);
}

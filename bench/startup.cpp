// The data layer's start-up as a launch runs it: a first start into an empty support folder
// (store created, owner made, full reference import) and a warm start over a filled store.
#include "BenchSupport.h"

#include "app/CarvelloAppDelegate.h"
#include "model/CarvelloDataLayer.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unicode/locid.h>

#include <memory>

namespace {

using carvello::app::CarvelloAppDelegate;
using carvello::app::StartupStatus;
using carvello::platform::AddressBook;
using carvello::platform::UserDefaults;

// A home of its own for the settings, the support folder and the logs.
class BenchHome {
public:
    // Points the variables at subfolders named after them, such as XDG_DATA_HOME inside the
    // temporary folder; clearSupportFolder relies on that name. They are process wide, so only one
    // home should be in use at a time.
    BenchHome()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DESKTOP_DIR"})
            qputenv(name, dir_.filePath(QString::fromLatin1(name)).toUtf8());
        // Replaces the HOME subfolder set by the loop with the temporary folder itself.
        qputenv("HOME", dir_.path().toUtf8());
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("fr_FR"), status);
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    // Removes the support folder and its store: the next start is a first one.
    void clearSupportFolder() const { QDir(dir_.filePath(QStringLiteral("XDG_DATA_HOME"))).removeRecursively(); }

private:
    QTemporaryDir dir_;
};

// Drops the old delegate before making the new one, as assigning directly would build the second
// while the first still existed. Clearing the shared address book keeps the new start from picking
// up the previous one's.
StartupStatus launch(std::unique_ptr<CarvelloAppDelegate>& delegate, UserDefaults& defaults)
{
    delegate.reset();
    AddressBook::setSharedAddressBook(nullptr);
    delegate = std::make_unique<CarvelloAppDelegate>(defaults);
    return delegate->init();
}

void BM_FirstStart(benchmark::State& state)
{
    BenchHome home;
    std::unique_ptr<CarvelloAppDelegate> delegate;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The delegate must be gone before its support folder is deleted.
        delegate.reset();
        home.clearSupportFolder();
        // A new file name per run, settings0.plist, then settings1.plist, so no start reads the
        // settings of an earlier one.
        auto defaults = std::make_unique<UserDefaults>(home.path(QStringLiteral("settings%1.plist").arg(run++)));
        carvello::utilities::Log::setSettings(defaults.get());
        state.ResumeTiming();

        if (launch(delegate, *defaults) != StartupStatus::Ready)
            state.SkipWithError("start-up aborted");

        state.PauseTiming();
        // The delegate and the log refer to defaults, which ends with this iteration, so both let
        // go of it first.
        delegate.reset();
        carvello::utilities::Log::setSettings(nullptr);
        // The clock has to be running again before the next iteration pauses it.
        state.ResumeTiming();
    }
    AddressBook::setSharedAddressBook(nullptr);
}

void BM_WarmStart(benchmark::State& state)
{
    BenchHome home;
    UserDefaults defaults(home.path(QStringLiteral("settings.plist")));
    carvello::utilities::Log::setSettings(&defaults);
    std::unique_ptr<CarvelloAppDelegate> delegate;
    // The unmeasured first start that fills the store. The data layer is asked for its update only
    // if the start reported Ready.
    if (launch(delegate, defaults) != StartupStatus::Ready || !delegate->dataLayer().updateCoreData()) {
        state.SkipWithError("first start failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Ends the previous program off the clock; the reset inside launch then finds an empty
        // pointer.
        delegate.reset();
        state.ResumeTiming();
        if (launch(delegate, defaults) != StartupStatus::Ready)
            state.SkipWithError("start-up aborted");
    }
    delegate.reset();
    AddressBook::setSharedAddressBook(nullptr);
    carvello::utilities::Log::setSettings(nullptr);
}

// Fixed counts keep the library from searching for its own number of iterations, which would
// repeat these slow starts many times.
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return carvello::bench::runBenchmarksQuietly(argc, argv);
}

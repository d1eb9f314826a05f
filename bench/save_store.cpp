// The save path over the vCard folder: opening a folder of 10,000 cards, one auto-saved contact
// into it, and rows of tab-separated input saved with one book save after the last row.
#include "BenchSupport.h"

#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/AddressBookStore.h"
#include "tests/support/QuietSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace carvello;

constexpr int kCards = 10000;

QVariantMap contact(int n)
{
    const QString id = QString::number(n);
    QVariantMap record{{"nameDict", QVariantMap{{"first", "First" + id}, {"last", "Last" + id}, {"nick", ""}}},
                       {"org", "Org " + id}, {"job", "Manager"}, {"workEmail", "person" + id + "@example.com"},
                       {"workPhone", "+1 415 555 " + id}, {"mobilePhone", "+1 415 556 " + id},
                       {"workURL", "www.example.com/" + id}, {"storeInAddressBook", true},
                       {"group1Name", "- No Group -"}, {"group2Name", "- No Group -"}, {"group3Name", "- No Group -"}};
    record["workAddrDict"] = QVariantMap{{"street1", id + " Market Street"}, {"street2", ""}, {"city", "San Francisco"},
                                         {"state", "CA"}, {"postal", "94102"}, {"country", "United States"}};
    record["homeAddrDict"] = QVariantMap{{"street1", ""}, {"street2", ""}, {"city", ""}, {"state", ""}, {"postal", ""}, {"country", ""}};
    return record;
}

// A folder of 10,000 cards, made once.
const QString& folderOf10000Cards()
{
    // Static, so the folder lasts until the program ends and is then removed. It must be declared
    // before the path that is made from it.
    static QTemporaryDir dir;
    // The lambda runs on the first call only; later calls, from either benchmark, get the finished
    // folder. Its settings live in a second temporary folder that is gone once the cards are
    // written.
    static const QString folder = [] {
        const QString path = dir.filePath("book");
        QTemporaryDir settingsDir;
        platform::UserDefaults ud(settingsDir.filePath("prefs.plist"));
        platform::AddressBook book(path);
        stores::AddressBookStore store(book, ud);
        for (int i = 0; i < kCards; ++i)
            store.saveRecord(contact(i), true);
        // Called once after the last row, not once per card.
        store.finishRows();
        return path;
    }();
    return folder;
}

void BM_OpenFolderOf10000Cards(benchmark::State& state)
{
    // Fetched before the loop, so making the cards is not measured.
    const QString folder = folderOf10000Cards();
    for (auto _ : state) {
        platform::AddressBook book(folder);
        // Asking for the people inside the loop also times any loading put off until first use.
        benchmark::DoNotOptimize(book.people().size());
    }
}
BENCHMARK(BM_OpenFolderOf10000Cards)->Unit(benchmark::kMillisecond);

// One auto-saved contact, with the duplicate search, into the folder of 10,000 cards.
void BM_AutoSaveIntoFolderOf10000Cards(benchmark::State& state)
{
    // Works on a copy because the saves below add cards, and the shared folder must stay at its
    // 10,000 for the other benchmark.
    QTemporaryDir copy;
    const QString folder = copy.filePath("book");
    {
        platform::AddressBook source(folderOf10000Cards());
        // QFile::copy does not create directories, so the target has to exist first.
        QDir().mkpath(folder);
        for (const auto& person : source.people())
            QFile::copy(source.filePathForUniqueId(person->uniqueId()), folder + '/' + QFileInfo(source.filePathForUniqueId(person->uniqueId())).fileName());
    }
    platform::UserDefaults ud(copy.filePath("prefs.plist"));
    ud.setBoolForKey(true, "autoSaveMode");
    ud.setBoolForKey(true, "matchInAB");
    ud.setBoolForKey(true, "matchABByName");
    ud.setBoolForKey(true, "matchABByPhone");
    // Opened only after the copying is done, so that it finds the cards.
    platform::AddressBook book(folder);
    testing::QuietSaveSeams seams;
    testing::QuietSaveOutputs outputs;
    // Declared after the settings, seams and outputs it is given, so it is destroyed before them.
    capture::SaveSequence sequence(ud, seams, outputs);
    sequence.addStore(std::make_unique<stores::AddressBookStore>(book, ud));
    // The folder holds the numbers 0 to 9999, so the first new contact is 10000 and repeats none
    // of them.
    int n = kCards;
    for (auto _ : state) {
        QVariantMap record = contact(n++);
        sequence.saveNewCVContact(record);
    }
    // Tells added from merged: if each contact became a new card, this is 10,000 plus the number
    // of iterations.
    state.counters["cards"] = double(book.people().size());
}
BENCHMARK(BM_AutoSaveIntoFolderOf10000Cards)->Unit(benchmark::kMillisecond);

// Rows saved into an empty folder, with the duplicate search on.
void BM_SaveRows(benchmark::State& state)
{
    const int rowCount = int(state.range(0));
    // Built once, outside the timing, and shared by the iterations.
    QVariantList rows;
    for (int i = 0; i < rowCount; ++i)
        rows << contact(i);
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder, settings and book for each iteration, so the rows meet an empty book.
        QTemporaryDir dir;
        platform::UserDefaults ud(dir.filePath("prefs.plist"));
        ud.setBoolForKey(true, "matchInAB");
        platform::AddressBook book(dir.filePath("book"));
        testing::QuietSaveSeams seams;
        testing::QuietSaveOutputs outputs;
        capture::SaveSequence sequence(ud, seams, outputs);
        sequence.addStore(std::make_unique<stores::AddressBookStore>(book, ud));
        // The sequence gets its own list and rows stays as built. Qt shares the data until one
        // side changes it, so this costs little.
        QVariantList copy = rows;
        state.ResumeTiming();
        sequence.saveAllTabContacts(copy);
    }
    // Gives the library the N for its linear fit: if saving is linear, 10,000 rows take about ten
    // times as long as 1,000, and a poor fit shows that the cost per row grows.
    state.SetComplexityN(rowCount);
}
BENCHMARK(BM_SaveRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return carvello::bench::runBenchmarksQuietly(argc, argv); }

// One contact from the arrival of the contactFromString command with auto-save to its card on
// disk, in a vCard folder that already holds 10,000 cards: the analysis, the record, the duplicate
// search and the card's write, as the running program does them (the program's start and the bus
// are left out).
#include "BenchSupport.h"
#include "StartedProgram.h"

#include "app/CaptureFeature.h"
#include "capture/ScriptingCommands.h"
#include "platform/AddressBook.h"
#include "stores/addressbook/AddressBookStore.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace carvello;

constexpr int kCards = 10000;

// Letters only, so that the engine reads each one as a surname: 0 -> "Ab", 1 -> "Ac", ...
QString surname(int n)
{
    QString name = QStringLiteral("A");
    do {
        name += QChar(u'b' + n % 25);
        n /= 25;
    } while (n > 0);
    return name;
}

QVariantMap card(int n)
{
    return {{"nameDict", QVariantMap{{"first", "Person"}, {"last", surname(n)}, {"nick", ""}}},
            {"org", "Org " + QString::number(n)},
            {"workEmail", "person" + QString::number(n) + "@example.com"},
            {"storeInAddressBook", true},
            {"group1Name", "- No Group -"},
            {"group2Name", "- No Group -"},
            {"group3Name", "- No Group -"}};
}

void BM_CommandToCardInFolderOf10000Cards(benchmark::State& state)
{
    bench::StartedProgram program;
    if (!program.ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    platform::UserDefaults& ud = program.defaults();
    platform::AddressBook book(program.home() + QStringLiteral("/book"));
    {
        stores::AddressBookStore store(book, ud);
        for (int i = 0; i < kCards; ++i)
            store.saveRecord(card(i), true);
        store.finishRows();
    }
    app::CaptureFeature::Services services;
    services.engine = [&program] { return &program.tool(); };
    services.formatPhone = [&program](const QString& phone) { return program.delegate().formatAsPhoneNumber(phone); };
    services.book = &book;
    app::CaptureFeature feature(ud, std::move(services));

    int n = kCards;
    const QVariantMap autoSave{{QStringLiteral("autoSave"), true}};
    for (auto _ : state) {
        const QString text = QStringLiteral("Jane %1\nDirector of Sales\nAcme Widgets, Inc.\n123 Main Street\n"
                                            "Springfield, IL 62701\nPhone: (217) 555-0142\njane%2@acme.example.com\n")
                                 .arg(surname(n), QString::number(n));
        ++n;
        feature.scriptingCommands().perform(QStringLiteral("contactFromString"), {text, autoSave});
    }
    state.counters["cards"] = double(book.people().size());
    if (book.people().size() != kCards + state.iterations())
        state.SkipWithError("not one new card per command");
}
BENCHMARK(BM_CommandToCardInFolderOf10000Cards)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return bench::runBenchmarksQuietly(argc, argv);
}

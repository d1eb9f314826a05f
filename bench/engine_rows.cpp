// Row clean-up and de-duplication over pasted texts of growing length: both should grow linearly.
#include "BenchStore.h"

#include "engine/CarvelloTool.h"
#include "model/Gender.h"
#include "model/Support.h"
#include "platform/UserDefaults.h"

#include <unicode/locid.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using carvello::engine::CarvelloTool;
using carvello::model::Gender;
using carvello::model::Support;
using carvello::platform::UserDefaults;

// An engine over a small English lexicon in a temporary store.
class BenchEngine {
public:
    BenchEngine()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        defaults_ = std::make_unique<UserDefaults>(store_.filePath("defaults.plist"));
        // Written as a set value, not registered as a default, so it holds for this settings file
        // before the engine is made.
        defaults_->setIntegerForKey(4, "maxWordsInJobOrOrgName");
        for (const char* word : {"inc", "corp", "ltd", "llc", "company", "group"})
            addWord("company", word);
        for (const char* word : {"manager", "director", "president", "engineer", "sales"})
            addWord("job", word);
        addWord("street", "street", "st");
        addWord("street", "avenue", "ave");
        addWord("street", "road", "rd");
        for (const char* word : {"first name", "last name", "contact"})
            addWord("name", word);
        addWord("email", "email");
        addWord("url", "web");
        addWord("address", "address");
        for (const char* word : {"phone", "fax", "mobile", "work phone", "cell"})
            addWord("phone", word);
        // Titles and suffixes are stored as Gender rows, while the words above are Support rows;
        // the type text then tells the kinds apart within each.
        for (const char* word : {"Dr.", "Mr.", "Mrs."})
            addGender("title", word);
        for (const char* word : {"Jr.", "PhD", "MD"})
            addGender("suffix", word);
        tool_ = std::make_unique<CarvelloTool>(*defaults_);
        tool_->setManagedObjectContext(store_.context());
    }

    CarvelloTool& tool() { return *tool_; }

private:
    // Only the street words pass a code. For the others it stays a null string, which is still set
    // on the row.
    void addWord(const QString& type, const QString& word, const QString& code = QString())
    {
        Support* row = store_.context()->insertNewObject<Support>();
        row->setType(type);
        row->setStringVal(word);
        row->setLanguageCode("en");
        row->setCode(code);
        row->setSource("dataBootstrap");
    }

    void addGender(const QString& type, const QString& word)
    {
        Gender* row = store_.context()->insertNewObject<Gender>();
        row->setType(type);
        row->setStringVal(word);
        row->setLanguageCode("en");
        row->setSource("dataBootstrap");
    }

    // Declared first and so destroyed last, after the engine that was given its context and the
    // settings whose file lies in its folder.
    carvello::bench::BenchStore store_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<CarvelloTool> tool_;
};

BenchEngine& engine()
{
    // The first call builds the engine and its lexicon; both benchmarks make it before their
    // loops.
    static BenchEngine instance;
    return instance;
}

// Rows of pasted signatures and page text; about half repeat an earlier row.
QStringList pastedRows(int count)
{
    const QStringList shapes{
        "John Smith %1",
        "Sales Manager | Acme Corp",
        "Phone",
        "555-%1",
        "%1 Main Street",
        "Springfield, IL 627%1",
        "www.acme%1.com",
        "john%1@acme.com",
        "=========",
        "Acme      Boston      Sales",
        "Visit us at http://acme.com for the best deals in town",
        "Phone 555-123-%1 Fax 555-123-9999",
    };
    QStringList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The shapes come round every twelve rows. Seven carry a number and five do not, so from
        // the second round on those five repeat exactly: 1,000 rows hold 412 repeats, while 10
        // rows hold none.
        const QString shape = shapes[i % shapes.size()];
        // The number is half the row's index, so row 15 takes shape 3 and becomes "555-7". It
        // wraps at 10,000, which is row 20,000, beyond the largest size used. The test for the
        // place marker is needed because arg() on a text without one prints a warning.
        rows << (shape.contains("%1") ? shape.arg((i / 2) % 10000) : shape);
    }
    return rows;
}

void BM_CleanupArray(benchmark::State& state)
{
    CarvelloTool& tool = engine().tool();
    // Made once before the loop and const, so every iteration starts from the same rows and not
    // from an already cleaned list.
    const QStringList rows = pastedRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.cleanupArray(rows));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CleanupArray)->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

void BM_RemoveDuplicates(benchmark::State& state)
{
    CarvelloTool& tool = engine().tool();
    const QStringList rows = pastedRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.removeDuplicates(rows));
    // N is the number of rows, not characters; the rows differ little in length, so the text grows
    // in step with it.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveDuplicates)->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

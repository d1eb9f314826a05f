// Speed of the whole analysis over the shipped reference data, started once in a temporary home as
// carvello-extract starts it: a corpus of typical signatures (the median of nine runs, per
// signature), texts of 10, 100 and 1,000 rows, and of 1, 4 and 16 MB, so that growth faster than
// linear shows.
#include "StartedProgram.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace carvello;

bench::StartedProgram* setting = nullptr;

const QStringList& signatures()
{
    static const QStringList texts{
        "Jane Q. Roe\nDirector of Sales\nAcme Widgets, Inc.\n123 Main Street, Suite 400\nSpringfield, IL 62701\n"
        "Phone: (217) 555-0142\nMobile: (217) 555-0199\nFax: (217) 555-0143\njane.roe@acmewidgets.example.com\n"
        "www.acmewidgets.example.com\n",
        "Maria Gonzalez\nGonzalez & Sons Plumbing\n77 Oak Avenue\nAustin, TX 78701\n(512) 555-0123\n"
        "maria@gonzalezplumbing.example.com\n",
        "Oliver Bennett\nManaging Director\nBennett & Hale Ltd\n14 Kingsway\nLondon WC2B 6XF\nUnited Kingdom\n"
        "Tel: +44 20 7946 0321\noliver.bennett@bennetthale.example.co.uk\n",
        "Dr. Klaus Weber\nGeschäftsführer\nWeber Maschinenbau GmbH\nHauptstraße 12\n80331 München\nGermany\n"
        "Tel. +49 89 12345678\nklaus.weber@weber-maschinenbau.example.de\n",
        "Sophie Martin\nResponsable Marketing\nSociété Lumière SARL\n25 rue de la Paix\n75002 Paris\nFrance\n"
        "Tél : +33 1 42 68 53 00\nsophie.martin@lumiere.example.fr\n",
        "Liam O'Connor\nOperations Manager\nSouthern Cross Logistics Pty Ltd\nLevel 5, 100 George Street\n"
        "Sydney NSW 2000\nAustralia\nPh: (02) 9876 5432\nMob: 0412 345 678\nliam.oconnor@southerncross.example.com.au\n",
        "Blue Harbor Books\n210 Harbor Road\nPortland, ME 04101\n(207) 555-0100\ninfo@blueharborbooks.example.com\n"
        "www.blueharborbooks.example.com\n",
        "Emily Chen, Product Designer, Pixel Forge Studio, 415-555-0136, emily@pixelforge.example.com\n",
    };
    return texts;
}

// A text of n rows made of the rows of typical signatures, numbers varied so no two rows repeat.
QString textOfRows(int rows)
{
    static const char* const patterns[] = {
        "Robert Smith %1",       "Senior Account Manager", "Northwind Traders LLC", "%1 Lakeshore Drive",
        "Chicago, IL 606%1",     "Tel: 312-555-%1",         "Fax: 312-555-%1",       "r%1@northwind.example.com",
        "www.northwind%1.example.com", "\u201CService first\u201D",
    };
    QStringList lines;
    for (int i = 0; i < rows; ++i) {
        const QString pattern = QString::fromUtf8(patterns[i % std::size(patterns)]);
        lines.append(pattern.contains(QStringLiteral("%1")) ? pattern.arg(1000 + i) : pattern);
    }
    return lines.join(QLatin1Char('\n'));
}

// One iteration analyses the whole corpus; "per_signature" is the time of one signature.
void BM_TypicalSignatures(benchmark::State& state)
{
    const QStringList& texts = signatures();
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(setting->tool().analyzeString(text));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
    state.counters["per_signature"] = benchmark::Counter(double(texts.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypicalSignatures)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_Rows(benchmark::State& state)
{
    const QString text = textOfRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(setting->tool().analyzeString(text));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Rows)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// A text of about n megabytes of signature rows (as textOfRows makes them), the largest input
// carvello-extract takes being 16 MB: the time must grow linearly (16 MB within 20 times 1 MB).
void BM_SignatureMegabytes(benchmark::State& state)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024 * 1024;
    // Rows average more than 16 characters, so this is enough rows to cut the text from.
    QString text = textOfRows(int(bytes / 16));
    text.truncate(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(setting->tool().analyzeString(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SignatureMegabytes)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setting = new bench::StartedProgram;
    if (!setting->ready()) {
        std::fprintf(stderr, "bench_analyze: the data layer did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete setting;
    return 0;
}

#pragma once

// What several benchmark programs share: a typical signature's lines, and a main that keeps the
// log lines of the reference import out of the benchmark's own report.
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace carvello::bench {

// A fifteen-line signature with labels, an address, phones, web and messaging handles and a slogan.
inline const QStringList& typicalSignatureLines()
{
    static const QStringList lines = {
        "Jane Q. Roe, PhD",
        "Senior Sales Manager, EMEA",
        "Acme Widgets International Inc.",
        "Street Address: 1200 Market Street, Suite 400",
        "San Francisco, CA 94102",
        "United States",
        "Work Phone: +1 (415) 555-0134 x 220",
        "Mobile: 415.555.0199",
        "Fax: (415) 555-0100",
        "Email: jane.roe@acmewidgets.example.com",
        "Web: http://www.acmewidgets.example.com/people/jroe",
        "AIM: janeroe42 | Skype: jane.roe",
        "Twitter: jqroe",
        "\u201CBuilding better widgets since 1921\u201D",
        "Please consider the environment before printing this e-mail.",
    };
    return lines;
}

// Runs the registered benchmarks with standard error silenced (the import logs every country).
inline int runBenchmarksQuietly(int argc, char** argv)
{
    std::freopen("/dev/null", "w", stderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace carvello::bench

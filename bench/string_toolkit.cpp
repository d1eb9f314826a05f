// Speed of the text operations the extraction runs on every captured text: on one realistic
// signature, and over growing texts up to 1 MB so that growth faster than linear shows.
#include "utilities/StringToolkit.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace carvello::utilities;

namespace {

// The text is built once and handed out by reference. It mixes what captured text can hold:
// carriage returns as line ends, tabs, double blanks, a no-break space and curly quotes.
const QString& signature()
{
    static const QString text = QStringLiteral(
        "  Jane  Roe\t\r"
        "Senior Account Manager,\u00A0Sales Office\r"
        "Acme Widgets Inc.  \r"
        "123 Main Street,  Suite 400\r"
        "Boston,\tMA 02110\r"
        "USA\r"
        "Tel: +1 (617) 555-1212\r"
        "Fax: +1 617 555 1213\r"
        "Mobile:  617.555.1214\r"
        "Email: jane.roe(at)acme-widgets.example\r"
        "Web: www.acme-widgets.example/St./contact\r"
        "Skype: jane.roe.acme\r"
        "Twitter: @janeroe\r"
        "\u201CQuality first\u201D\r"
        "-- sent from the St. Louis office --  ");
    return text;
}

// The signature repeated to the given length.
QString textOfLength(qsizetype length)
{
    QString text;
    text.reserve(length);
    // Whole signatures are added until the length is reached or passed, then the surplus is cut.
    // The result has exactly the wanted length, and its last signature may stop in the middle of a
    // line.
    while (text.size() < length)
        text += signature();
    text.truncate(length);
    return text;
}

// A field value whose frame and comma runs at both ends grow with the text.
QString framedValueOfLength(qsizetype length)
{
    // A quarter of the length goes to each run and the rest to the text. For 1024 that is 256
    // dashes, 512 characters of text and 256 commas, and the two "==" marks with their blanks
    // bring the total to 1030.
    const qsizetype run = length / 4;
    return QString(run, u'-') + QStringLiteral("== ") + textOfLength(length - 2 * run) + QStringLiteral(" ==")
        + QString(run, u',');
}

template <typename Operation>
void runOnSignature(benchmark::State& state, Operation operation)
{
    const QString text = signature();
    for (auto _ : state)
        benchmark::DoNotOptimize(operation(text));
    // A QString holds UTF-16 units of two bytes each, hence the factor 2. The iteration count is
    // complete only after the loop.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The caller builds the text before this runs, so its construction is not timed.
template <typename Operation>
void runOnLength(benchmark::State& state, const QString& text, Operation operation)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(operation(text));
    // The real size is reported instead of the requested one, because some texts are a little
    // longer than their range value, such as 1030 for 1024.
    state.SetComplexityN(text.size());
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// This and the following small functions fix the extra arguments of a toolkit call, so that both
// runners can call each operation with the text alone.
QString cleanText(const QString& text)
{
    return clean(text);
}

QString scrubText(const QString& text)
{
    return scrub(text);
}

// Pattern path: a lexicon abbreviation read as a case-insensitive pattern.
QString replacePattern(const QString& text)
{
    // The signature holds "St." twice, in the web address and before "Louis".
    return replaceAllXWithYIgnoreCase(text, QStringLiteral("St."), QStringLiteral("Street"), true);
}

// Literal path: a parenthesis keeps it off the pattern path.
QString replaceLiteralPath(const QString& text)
{
    return replaceAllXWithYIgnoreCase(text, QStringLiteral("(at)"), QStringLiteral("@"), true);
}

// Literal path where each removal joins the next occurrence ("((bb" -> "(b" -> "").
QString replaceLiteralRepeating(const QString& text)
{
    return replaceAllXWithYIgnoreCase(text, QStringLiteral("(b"), QString(), false);
}

QString replaceLiteralForOutsideText(const QString& text)
{
    return replaceAllLiteral(text, QStringLiteral("st."), QStringLiteral("Street"), true);
}

qsizetype searchIgnoringCase(const QString& text)
{
    // The capitals match nothing letter for letter, so the search has to ignore case. Each full
    // signature has two matches, in the e-mail and web addresses; "Acme Widgets" with a blank is
    // not one.
    return occurencesOfSubstringOptions(text, QStringLiteral("ACME-WIDGETS"), SearchOption::CaseInsensitive);
}

qsizetype indexOfIgnoringCase(const QString& text)
{
    // The plain signature does not contain this text, so there the search runs to the end and
    // misses.
    return text.indexOf(QStringLiteral("end of CAPTURE"), 0, Qt::CaseInsensitive);
}

// Nested "((((bbbb": each removal of "(b" forms the next one.
QString nestedOfLength(qsizetype length)
{
    // An odd length gives the extra character to the "b" half. For 1024 there are 512 removals,
    // each possible only after the one inside it, so a replacement that starts again from the
    // front after every removal would show quadratic growth.
    return QString(length / 2, u'(') + QString(length - length / 2, u'b');
}

} // namespace

static void BM_Clean_Signature(benchmark::State& state) { runOnSignature(state, cleanText); }
static void BM_Scrub_Signature(benchmark::State& state) { runOnSignature(state, scrubText); }
static void BM_ReplaceAllPattern_Signature(benchmark::State& state) { runOnSignature(state, replacePattern); }
static void BM_ReplaceAllLiteralPath_Signature(benchmark::State& state) { runOnSignature(state, replaceLiteralPath); }
static void BM_ReplaceAllLiteral_Signature(benchmark::State& state) { runOnSignature(state, replaceLiteralForOutsideText); }
static void BM_SearchIgnoringCase_Signature(benchmark::State& state) { runOnSignature(state, searchIgnoringCase); }
static void BM_IndexOfIgnoringCase_Signature(benchmark::State& state) { runOnSignature(state, indexOfIgnoringCase); }
BENCHMARK(BM_Clean_Signature);
BENCHMARK(BM_Scrub_Signature);
BENCHMARK(BM_ReplaceAllPattern_Signature);
BENCHMARK(BM_ReplaceAllLiteralPath_Signature);
BENCHMARK(BM_ReplaceAllLiteral_Signature);
BENCHMARK(BM_SearchIgnoringCase_Signature);
BENCHMARK(BM_IndexOfIgnoringCase_Signature);

static void BM_Clean(benchmark::State& state) { runOnLength(state, textOfLength(state.range(0)), cleanText); }
// Scrub gets the framed value instead of the plain text, so that the work at both ends grows along
// with the length.
static void BM_Scrub(benchmark::State& state) { runOnLength(state, framedValueOfLength(state.range(0)), scrubText); }
static void BM_ReplaceAllPattern(benchmark::State& state)
{
    runOnLength(state, textOfLength(state.range(0)), replacePattern);
}
static void BM_ReplaceAllLiteralPath(benchmark::State& state)
{
    runOnLength(state, textOfLength(state.range(0)), replaceLiteralPath);
}
static void BM_ReplaceAllLiteralRepeating(benchmark::State& state)
{
    runOnLength(state, nestedOfLength(state.range(0)), replaceLiteralRepeating);
}
static void BM_ReplaceAllLiteral(benchmark::State& state)
{
    runOnLength(state, textOfLength(state.range(0)), replaceLiteralForOutsideText);
}
static void BM_SearchIgnoringCase(benchmark::State& state)
{
    runOnLength(state, textOfLength(state.range(0)), searchIgnoringCase);
}
static void BM_IndexOfIgnoringCase(benchmark::State& state)
{
    // The needle sits at the very end, so the whole text is searched.
    runOnLength(state, textOfLength(state.range(0)) + QStringLiteral("End of capture"), indexOfIgnoringCase);
}

// Gives six sizes, each four times the last: 1024, 4096, 16384, 65536, 262144 and 1048576
// characters. The times are fitted to a straight line over the size set by runOnLength, so faster
// growth shows as a poor fit. The macro begins with a method name and belongs after an arrow.
#define CARVELLO_SIZES RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN)
BENCHMARK(BM_Clean)->CARVELLO_SIZES;
BENCHMARK(BM_Scrub)->CARVELLO_SIZES;
BENCHMARK(BM_ReplaceAllPattern)->CARVELLO_SIZES;
BENCHMARK(BM_ReplaceAllLiteralPath)->CARVELLO_SIZES;
BENCHMARK(BM_ReplaceAllLiteralRepeating)->CARVELLO_SIZES;
BENCHMARK(BM_ReplaceAllLiteral)->CARVELLO_SIZES;
BENCHMARK(BM_SearchIgnoringCase)->CARVELLO_SIZES;
BENCHMARK(BM_IndexOfIgnoringCase)->CARVELLO_SIZES;

BENCHMARK_MAIN();

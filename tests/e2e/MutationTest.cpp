// Thousands of damaged signatures through the engine: deletions, duplications, random characters
// (non-BMP ones and lone surrogates among them) and storms of line breaks. Every analysis must end
// and give a result that keeps the rules of every result. A watchdog ends the program with the
// input that hangs, instead of letting the test time out without a word.
//
// To see what an engine change does to the readings, CARVELLO_MUTATION_SIGNATURES names another
// folder of signatures (the same folder before and after the change gives the same inputs) and
// CARVELLO_MUTATION_DUMP a file that receives every input and its result, one JSON line each;
// tools/mutation-diff compares two such files.
#include "ShippedStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace carvello::testing {
namespace {

using namespace std::chrono_literals;

// Under the sanitizers an analysis is several times slower; fewer inputs keep the run short.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kInputs = 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kInputs = 1000;
#else
constexpr int kInputs = 3000;
#endif
#else
constexpr int kInputs = 3000;
#endif

// A small deterministic generator (SplitMix64), the same sequence on every platform.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint64 next()
    {
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1; 0 for a bound of 0.
    qsizetype below(qsizetype bound) { return bound > 0 ? static_cast<qsizetype>(next() % quint64(bound)) : 0; }

private:
    quint64 state_;
};

// Aborts the program when one analysis runs longer than the limit, naming the input.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void begin(int number, const QString& input)
    {
        std::lock_guard lock(mutex_);
        number_ = number;
        input_ = input.toUtf8();
        started_ = std::chrono::steady_clock::now();
        busy_ = true;
    }
    void end()
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, 1s);
            if (busy_ && std::chrono::steady_clock::now() - started_ > limit_) {
                std::fprintf(stderr, "Analysis of mutated input %d has run for more than %lld s; its text:\n%s\n",
                             number_, static_cast<long long>(limit_.count()), input_.constData());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool busy_ = false;
    int number_ = 0;
    QByteArray input_;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

QStringList signatures()
{
    QStringList texts;
    const QString other = qEnvironmentVariable("CARVELLO_MUTATION_SIGNATURES");
    const QDir folder(other.isEmpty() ? QStringLiteral(CARVELLO_TEST_DATA_DIR "/e2e") : other);
    for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts.append(QString::fromUtf8(file.readAll()));
    }
    return texts;
}

QString codePoint(char32_t value)
{
    return QString::fromUcs4(&value, 1);
}

// One character or a short run that captured text may hold, from plain letters to text the engine
// should never meet.
QString randomPiece(Random& random)
{
    static const QString punctuation = QStringLiteral("@.:,;()[]{}<>-/\\+#*=|\"'&%$!?_~^");
    switch (random.below(9)) {
    case 0: return QString(QChar(char16_t(0x20 + random.below(0x5F))));           // printable ASCII
    case 1: return QString(punctuation.at(random.below(punctuation.size())));
    case 2: return QString(QChar(char16_t(0xA0 + random.below(0x1E0))));          // Latin-1 and Latin Extended
    case 3: return QString(QChar(char16_t(0x4E00 + random.below(0x5000))));       // CJK
    case 4: return codePoint(char32_t(0x1F300 + random.below(0x300)));            // emoji
    case 5: return codePoint(char32_t(0x10000 + random.below(0xFFFF0)));          // any non-BMP
    case 6: return QString(QChar(char16_t(0x0300 + random.below(0x70))));         // combining marks
    case 7: {
        static const char16_t odd[] = {0x00A0, 0x200B, 0x2028, 0x2029, 0x2022, 0x25AA, 0x201C, 0x201D, 0xFEFF, 0xFFFD, 0x0000};
        return QString(QChar(odd[random.below(std::size(odd))]));
    }
    default: return QString(QChar(char16_t(0xD800 + random.below(0x800))));       // a lone surrogate
    }
}

// A run of line breaks and separators, the kind a badly pasted text carries.
QString lineBreakStorm(Random& random)
{
    static const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"),
                                     QStringLiteral("\t"), QStringLiteral(" // "), QStringLiteral(","),
                                     QStringLiteral(" "), QStringLiteral("\n\n\n")};
    QString storm;
    const qsizetype length = 5 + random.below(120);
    for (qsizetype i = 0; i < length; ++i)
        storm += breaks[random.below(std::size(breaks))];
    return storm;
}

QString mutated(const QString& original, const QString& other, Random& random)
{
    QString text = original;
    const qsizetype steps = 1 + random.below(6);
    for (qsizetype step = 0; step < steps; ++step) {
        const qsizetype at = random.below(text.size() + 1);
        const qsizetype span = 1 + random.below(qMax<qsizetype>(1, text.size() / 4));
        switch (random.below(7)) {
        case 0: text.remove(at, span); break;
        case 1: text.insert(at, text.mid(at, span)); break;
        case 2: {
            QString pieces;
            for (qsizetype i = 1 + random.below(12); i > 0; --i)
                pieces += randomPiece(random);
            text.insert(at, pieces);
            break;
        }
        case 3: text.insert(at, lineBreakStorm(random)); break;
        case 4: text.insert(at, other.mid(random.below(other.size()), span)); break;
        case 5: text = text.left(at).toUpper() + text.mid(at); break;
        default: text.replace(at, span, randomPiece(random)); break;
        }
    }
    return text;
}

QString shown(const QString& text)
{
    QString copy = text;
    return copy.replace('\r', QStringLiteral("\\r")).replace('\n', QStringLiteral("\\n"));
}

TEST(MutatedSignatures, EveryAnalysisEndsWithAWellFormedResult)
{
    const QStringList originals = signatures();
    ASSERT_FALSE(originals.isEmpty());
    auto tool = ShippedStore::makeEngine();
    Random random(20240611);
    Watchdog watchdog(20s);
    QFile dump(qEnvironmentVariable("CARVELLO_MUTATION_DUMP"));
    if (!dump.fileName().isEmpty()) {
        ASSERT_TRUE(dump.open(QIODevice::WriteOnly | QIODevice::Truncate)) << dump.fileName().toStdString();
    }
    int broken = 0;
    for (int number = 0; number < kInputs; ++number) {
        const QString& original = originals.at(random.below(originals.size()));
        const QString& other = originals.at(random.below(originals.size()));
        const QString input = mutated(original, other, random);
        watchdog.begin(number, input);
        const QVariantMap result = tool->analyzeString(input);
        watchdog.end();
        if (dump.isOpen()) {
            const QJsonObject line{{QStringLiteral("number"), number},
                                   {QStringLiteral("input"), input},
                                   {QStringLiteral("result"), QJsonObject::fromVariantMap(result)}};
            dump.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
        const QString rule = resultRuleBreak(result);
        if (!rule.isEmpty() && ++broken <= 5)
            ADD_FAILURE() << "mutated input " << number << ": " << rule.toStdString() << "\n  input: "
                          << shown(input).toStdString();
    }
    EXPECT_EQ(broken, 0) << "results that break the rules";
}

} // namespace
} // namespace carvello::testing
